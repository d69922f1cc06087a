// ImageTools::StretchCanvas (HALFTONE into a surface of its own) and ImageTools::DrawBorder (the
// rings with the canvas's pen, bounded to those that can touch the canvas) on the raster library.
#include <gtest/gtest.h>

#include <climits>
#include <new>
#include <random>
#include <stdexcept>

#include "ImagingTestSupport.h"
#include "imaging/ImageTools.h"
#include "platform/raster/Gdi.h"
#include "platform/raster/PictureBoxPrimitives.h"

namespace {

using imaging_test::Grey;
using imaging_test::Make;
using imaging_test::Px;
using imaging_test::SameImage;

TEST(StretchCanvas, SameSizeKeepsThePictureAndLeavesTheCanvasAlone) {
    std::mt19937 rng(1);
    const raster::Surface canvas = imaging_test::RandomSurface(23, 17, rng);
    const raster::Surface copy = canvas;
    const raster::Surface out = ImageTools::StretchCanvas(canvas, 23, 17);
    EXPECT_TRUE(SameImage(out, canvas));
    EXPECT_TRUE(SameImage(canvas, copy));
}

// Each target pixel covers exactly one 2 x 2 block, so averaging has only equal values to mix and
// no tolerance is needed. Target (1, 2) covers columns 2..3 and rows 4..5, whose colour index is
// (1 + 2) % 4 = 3, the grey.
TEST(StretchCanvas, HalfOfUniformBlocksGivesTheBlocksAndBackKeepsUniformAreas) {
    const std::uint32_t colours[] = {Px(255, 0, 0), Px(0, 200, 0), Px(10, 20, 250), Grey(77)};
    const raster::Surface canvas = Make(8, 6, [&](int x, int y) { return colours[(x / 2 + y / 2) % 4]; });
    const raster::Surface half = ImageTools::StretchCanvas(canvas, 4, 3);
    EXPECT_TRUE(SameImage(half, Make(4, 3, [&](int x, int y) { return colours[(x + y) % 4]; })));

    // One colour must survive shrinking and enlarging exactly; a rounding error in the weights
    // would show as a shifted component.
    const raster::Surface flat = Make(50, 40, [](int, int) { return Px(30, 60, 90); });
    const raster::Surface back = ImageTools::StretchCanvas(ImageTools::StretchCanvas(flat, 25, 20), 50, 40);
    EXPECT_TRUE(SameImage(back, flat));
}

TEST(StretchCanvas, ScalesWidthAndHeightIndependently) {
    const raster::Surface canvas = Make(10, 10, [](int x, int) { return x < 5 ? Grey(0) : Grey(255); });
    const raster::Surface out = ImageTools::StretchCanvas(canvas, 20, 3);
    ASSERT_EQ(out.width(), 20);
    ASSERT_EQ(out.height(), 3);
    // Only the outermost columns are compared, so the result does not depend on how the edge
    // between source columns 4 and 5 is blended.
    EXPECT_EQ(out.at(0, 1), Grey(0));
    EXPECT_EQ(out.at(19, 1), Grey(255));
}

// A zero or negative side must be refused as an invalid argument, while a positive size too large
// to hold must surface as an allocation failure. The two exception types are part of what callers
// can rely on.
TEST(StretchCanvas, RefusesBadSizesWithoutTouchingTheCanvas) {
    const raster::Surface canvas = Make(4, 4, [](int x, int y) { return Grey(x * 16 + y); });
    const raster::Surface copy = canvas;
    EXPECT_THROW(ImageTools::StretchCanvas(canvas, 0, 4), std::invalid_argument);
    EXPECT_THROW(ImageTools::StretchCanvas(canvas, 4, -2), std::invalid_argument);
    EXPECT_THROW(ImageTools::StretchCanvas(canvas, INT_MAX, INT_MAX), std::bad_alloc);
    EXPECT_TRUE(SameImage(canvas, copy));
}

// The rings drawn one by one, without any bound: what DrawBorder must equal.
void LiteralBorder(raster::HDC dc, int n, raster::COLORREF color, raster::LineAttributes pen) {
    pen.color = color;
    pen.fillStyle = 1;
    const int w = dc->target()->width(), h = dc->target()->height();
    // Ring 0 runs from (-1, -1) to (w, h), just outside the canvas, so only a pen wider than one
    // pixel can leave a trace of it; ring 1 follows the outermost pixels. Past the middle the
    // corners swap and the boxes grow again: at width 9, i = 9 spans columns 8 to 0. A negative n
    // draws nothing.
    for (int i = 0; i <= n; ++i) raster::PBBox(dc, i - 1, i - 1, w - i, h - i, pen);
}

// Draws one border on a fresh white canvas and returns the result. The green set on the pen would
// show up in the comparisons if DrawBorder used it instead of its colour argument.
raster::Surface Bordered(int w, int h, int n, int penWidth, int style = raster::PS_SOLID) {
    raster::Surface s(w, h, raster::RGB(255, 255, 255));
    raster::DeviceContext dc(&s);
    raster::LineAttributes pen;
    pen.width = penWidth;
    pen.style = style;
    pen.color = raster::RGB(0, 255, 0);  // the pen's own colour is not used
    ImageTools::DrawBorder(&dc, n, raster::RGB(200, 0, 0), pen);
    return s;
}

TEST(DrawBorder, ThinPenColoursExactlyNRings) {
    struct Case {
        int w, h, n;
    };
    // Width 4 on 9 x 8 reaches half the shorter side: the whole canvas; 0 and negative change nothing.
    const Case cases[] = {{9, 8, 1},  {9, 8, 3},     {9, 8, 4}, {9, 8, 0},
                          {9, 8, -1}, {9, 8, -1000}, {1, 1, 1}, {6, 2, 2}};
    for (const Case& c : cases) {
        const raster::Surface expected = Make(c.w, c.h, [&](int x, int y) {
            // The ring number is the distance to the nearest edge, counted from 0. On 9 x 8 with n
            // = 3, pixel (2, 4) has ring 2 and is coloured, while (3, 4) has ring 3 and stays
            // white.
            const int ring = std::min({x, y, c.w - 1 - x, c.h - 1 - y});
            return ring < c.n ? Px(200, 0, 0) : Grey(255);
        });
        EXPECT_TRUE(SameImage(Bordered(c.w, c.h, c.n, 1), expected)) << c.w << "x" << c.h << " n=" << c.n;
    }
}

TEST(DrawBorder, AnyWidthEqualsTheUnboundedRingsAndEndsQuickly) {
    struct Case {
        int penWidth, style;
    };
    const Case pens[] = {
        {1, raster::PS_SOLID}, {1, raster::PS_DOT}, {3, raster::PS_SOLID}, {8, raster::PS_SOLID}};
    for (const Case& p : pens) {
        for (auto [w, h] : {std::pair{9, 8}, {3, 14}, {1, 5}}) {
            raster::Surface literal(w, h, raster::RGB(255, 255, 255));
            raster::DeviceContext dc(&literal);
            raster::LineAttributes pen;
            pen.width = p.penWidth;
            pen.style = p.style;
            // By this count the swapped corners have moved far beyond the canvas: on 9 x 8 it is
            // 91, whose box has corners at 90 and about -82. Further rings add nothing, so the
            // same picture also serves as the expectation for INT_MAX, which is impractical to
            // draw ring by ring.
            LiteralBorder(&dc, 3 * (w + h) + 40, raster::RGB(200, 0, 0), pen);
            for (int n : {3 * (w + h) + 40, INT_MAX})
                EXPECT_TRUE(SameImage(Bordered(w, h, n, p.penWidth, p.style), literal))
                    << "pen " << p.penWidth << " on " << w << "x" << h << " n=" << n;
        }
    }
}

TEST(DrawBorder, WiderPenGivesAWiderBand) {
    const raster::Surface thin = Bordered(21, 21, 2, 1), wide = Bordered(21, 21, 2, 5);
    // With the thin pen, two rings colour columns 0 and 1 and leave column 2 white; the pen of
    // width 5 spreads around the same lines and covers it, yet stays clear of the centre.
    EXPECT_EQ(thin.at(2, 10), Grey(255));
    EXPECT_EQ(wide.at(2, 10), Px(200, 0, 0));
    EXPECT_EQ(wide.at(10, 10), Grey(255));
    // Starting at 0 matters: ring 0 lies one pixel outside, where a wide pen can still reach the
    // canvas, so n = 0 need not mean an unchanged picture.
    for (int n = 0; n <= 2; ++n) {
        raster::Surface literal(21, 21, raster::RGB(255, 255, 255));
        raster::DeviceContext dc(&literal);
        raster::LineAttributes pen;
        pen.width = 5;
        LiteralBorder(&dc, n, raster::RGB(200, 0, 0), pen);
        EXPECT_TRUE(SameImage(Bordered(21, 21, n, 5), literal)) << n;
    }
}

}  // namespace
