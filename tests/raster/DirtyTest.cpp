// Every operation reports what it changed: on seeded random calls of every drawing operation, each
// pixel that changed lies inside the context's dirty rectangle, which lies inside the surface.
#include <gtest/gtest.h>

#include <random>

#include "RandomDrawing.h"
#include "RasterTestUtil.h"
#include "platform/raster/Gdi.h"
#include "platform/raster/PictureBoxPrimitives.h"

using namespace raster;
using rastertest::kOperations;
using rastertest::RandomOperation;

TEST(RasterDirty, EveryChangedPixelIsInsideTheDirtyRectangle) {
    std::mt19937 rng(2024);
    for (int iter = 0; iter < 6000; ++iter) {
        Surface s = rastertest::RandomSurface(rng, 24, 20, /*palette=*/3),
                src = rastertest::RandomSurface(rng, 9, 8, 3);
        const Surface before = s;
        DeviceContext dc(&s), other(&src);
        const int op = iter % kOperations;
        RandomOperation(op, rng, &dc, &other);
        ASSERT_TRUE(Intersect(dc.dirty, s.bounds()) == dc.dirty)
            << "operation " << op << " iteration " << iter;
        for (int y = 0; y < s.height(); ++y)
            for (int x = 0; x < s.width(); ++x)
                if (s.at(x, y) != before.at(x, y)) {
                    ASSERT_TRUE(dc.dirty.contains(x, y))
                        << "operation " << op << " iteration " << iter << " pixel " << x << "," << y
                        << " changed outside " << rastertest::Str(dc.dirty);
                }
    }
}
