// ImageTools::FlipCanvas: the exact pixel mapping of the three modes on odd, even and 1-pixel sizes,
// flips twice are the identity, and both ways equals the two flips one after the other.
#include <gtest/gtest.h>

#include <random>

#include "ImagingTestSupport.h"
#include "imaging/ImageTools.h"

namespace {

using imaging_test::SameImage;

TEST(FlipCanvas, MapsEveryPixelExactly) {
    struct Mode {
        int mode;
        bool mirrorX, mirrorY;
    };
    // Mode 0 mirrors x and mode 1 mirrors y; any other number is expected to act like 2, which -3
    // and 7 check from either side.
    const Mode modes[] = {
        {0, true, false}, {1, false, true}, {2, true, true}, {-3, true, true}, {7, true, true}};
    std::mt19937 rng(9);
    for (auto [w, h] : {std::pair{1, 1}, {2, 1}, {1, 2}, {5, 3}, {8, 4}, {9, 7}, {13, 2}, {0, 3}}) {
        const raster::Surface before = imaging_test::RandomSurface(w, h, rng);
        for (const Mode& m : modes) {
            raster::Surface s = before;
            ImageTools::FlipCanvas(s, m.mode);
            // The expected pixel is read from the mirrored place in the untouched picture: at
            // width 5, column 0 takes column 4 and the middle column 2 keeps its own. For the 0 x
            // 3 picture the callback never runs, so only the size is compared.
            const raster::Surface expected = imaging_test::Make(w, h, [&](int x, int y) {
                return before.at(m.mirrorX ? w - 1 - x : x, m.mirrorY ? h - 1 - y : y);
            });
            EXPECT_TRUE(SameImage(s, expected)) << "mode " << m.mode << " on " << w << "x" << h;
        }
    }
}

TEST(FlipCanvas, TwiceRestoresAndBothEqualsTheTwoFlips) {
    std::mt19937 rng(10);
    const raster::Surface before = imaging_test::RandomSurface(31, 17, rng);
    for (int mode : {0, 1, 2}) {
        raster::Surface s = before;
        ImageTools::FlipCanvas(s, mode);
        // A flip that did nothing would also pass the restore check below, so the first call must
        // be seen to change the picture.
        EXPECT_FALSE(SameImage(s, before)) << mode;
        ImageTools::FlipCanvas(s, mode);
        EXPECT_TRUE(SameImage(s, before)) << mode;
    }
    raster::Surface both = before, two = before;
    ImageTools::FlipCanvas(both, ImageTools::kFlipBoth);
    ImageTools::FlipCanvas(two, ImageTools::kFlipLeftRight);
    ImageTools::FlipCanvas(two, ImageTools::kFlipUpsideDown);
    EXPECT_TRUE(SameImage(both, two));
}

}  // namespace
