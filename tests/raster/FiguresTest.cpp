// Figures: Rectangle, Ellipse and RoundRect (right/bottom exclusive), the picture-box box, filled
// box and Circle (both corners included), and the span-based drawing against a per-pixel reference.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "RasterTestUtil.h"
#include "platform/raster/Figure.h"
#include "platform/raster/Gdi.h"
#include "platform/raster/PictureBoxPrimitives.h"
#include "platform/raster/Stroke.h"

using namespace raster;
using rastertest::At;
using rastertest::Painted;
using rastertest::Picture;
using rastertest::Str;

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kInk = RGB(200, 0, 0);
constexpr COLORREF kFill = RGB(0, 0, 200);

// A white surface with its context. The context is built on the address of s, so s has to be
// declared first and the two must stay together in place. The pen is always set; without fill the
// brush is null and interiors remain white.
struct Canvas {
    Surface s;
    DeviceContext dc;
    Canvas(int w, int h, int penWidth = 1, bool fill = false) : s(w, h, kWhite), dc(&s) {
        dc.pen = CreatePen(PS_SOLID, penWidth, kInk);
        dc.brush = fill ? CreateSolidBrush(kFill) : NullBrush();
    }
};

// Attributes for the picture-box calls, with the same colours as Canvas. A fillStyle of 0 fills
// the interior with kFill and 1 leaves it alone.
LineAttributes Attr(int width, bool fill = false, int style = PS_SOLID) {
    LineAttributes a;
    a.color = kInk;
    a.width = width;
    a.style = style;
    a.fillStyle = fill ? 0 : 1;
    a.fillColor = kFill;
    return a;
}

}  // namespace

TEST(RasterRectangle, OutlineAndInteriorExactly) {
    Canvas c(7, 6, 1, /*fill=*/true);
    // Right 6 and bottom 5 are exclusive, so the last painted column is 5 and the last row 4.
    EXPECT_TRUE(Rectangle(&c.dc, 1, 1, 6, 5));
    EXPECT_EQ(Picture(c.s, kWhite, kInk, '#', kFill, 'o'),
              ".......\n"
              ".#####.\n"
              ".#ooo#.\n"
              ".#ooo#.\n"
              ".#####.\n"
              ".......\n");
    EXPECT_TRUE(c.dc.dirty == (RECT{1, 1, 6, 5}));
}

TEST(RasterFigures, GdiBoundsAreRightBottomExclusive) {
    const struct {
        int l, t, r, b;
        const char* bounds;
    } cases[] = {
        {2, 3, 12, 9, "[2,3 - 12,9)"},   {12, 9, 2, 3, "[2,3 - 12,9)"},  // corners in either order
        {4, 4, 5, 5, "[4,4 - 5,5)"},     {4, 4, 6, 6, "[4,4 - 6,6)"},   {1, 2, 20, 3, "[1,2 - 20,3)"},
        {0, 0, 21, 17, "[0,0 - 21,17)"}, {5, 5, 5, 9, "[0,0 - 0,0)"},  // an empty box draws nothing
    };
    for (const auto& k : cases) {
        // Both ellipses and the round rectangle must keep to the same box. The 12 x 12 corners are
        // larger than several of these boxes, down to a single pixel, so they also have to be cut
        // to fit.
        for (int shape = 0; shape < 3; ++shape) {
            Canvas c(24, 20, 1, shape == 1);
            if (shape <= 1) Ellipse(&c.dc, k.l, k.t, k.r, k.b);  // hollow, filled
            if (shape == 2) RoundRect(&c.dc, k.l, k.t, k.r, k.b, 12, 12);
            EXPECT_EQ(Str(Painted(c.s, kWhite)), k.bounds)
                << "shape " << shape << " box " << k.l << "," << k.t << "," << k.r << "," << k.b;
        }
    }
}

TEST(RasterFigures, EllipseIsSymmetricAndClosed) {
    for (const RECT box : {RECT{1, 1, 30, 20}, RECT{2, 3, 26, 27}, RECT{0, 0, 31, 8}, RECT{3, 1, 9, 29}}) {
        Canvas c(32, 32);
        Ellipse(&c.dc, box.left, box.top, box.right, box.bottom);
        for (int y = box.top; y < box.bottom; ++y)
            for (int x = box.left; x < box.right; ++x) {
                // The right edge is exclusive, hence the - 1: in the box from 1 to 30, column 1
                // mirrors to column 29.
                ASSERT_EQ(At(c.s, x, y), At(c.s, box.left + box.right - 1 - x, y)) << x << "," << y;
                ASSERT_EQ(At(c.s, x, y), At(c.s, x, box.top + box.bottom - 1 - y)) << x << "," << y;
            }
        // The outline is closed: a fill of the inside does not reach the corner outside.
        c.dc.brush = CreateSolidBrush(kFill);
        const int cx = (box.left + box.right) / 2, cy = (box.top + box.bottom) / 2;
        // The ellipse was drawn hollow and the brush is set just for this fill. The centre is
        // tested first, since a fill can start only on a white pixel. Pixel (31, 31) is outside
        // all four boxes, so a gap in the outline would let the colour run out to it.
        if (At(c.s, cx, cy) == kWhite) ExtFloodFill(&c.dc, cx, cy, kWhite, FLOODFILLSURFACE);
        EXPECT_EQ(At(c.s, 31, 31), kWhite) << Str(box);
    }
}

TEST(RasterFigures, WidePenIsCentredOnTheOutline) {
    Canvas c(30, 30, 5, /*fill=*/true);
    Ellipse(&c.dc, 5, 5, 25, 25);
    // The path runs through pixels 5 to 24. Two more on each side give 3 to 26, and with the
    // exclusive end 27. At the top the pen therefore covers rows 3 to 7, and the fill begins at
    // row 8.
    EXPECT_EQ(Str(Painted(c.s, kWhite)), "[3,3 - 27,27)");  // 2 pixels out, 2 in, 1 on the path
    EXPECT_EQ(At(c.s, 15, 15), kFill);
    EXPECT_EQ(At(c.s, 15, 3), kInk);
    EXPECT_EQ(At(c.s, 15, 7), kInk);
    EXPECT_EQ(At(c.s, 15, 8), kFill);
}

TEST(RasterFigures, NullPenAndSharpRoundRect) {
    Canvas plain(10, 8, 1, /*fill=*/true), round(10, 8, 1, /*fill=*/true), nopen(10, 8, 1, /*fill=*/true);
    Rectangle(&plain.dc, 1, 1, 9, 7);
    RoundRect(&round.dc, 1, 1, 9, 7, 1, 1);  // a one-pixel corner ellipse is a sharp corner
    EXPECT_TRUE(rastertest::SameSurface(plain.s, round.s));
    // Without a pen the brush takes over the outline's pixels: the painted box keeps its size and
    // its corner has the fill colour.
    nopen.dc.pen = CreatePen(PS_NULL, 1, kInk);
    Rectangle(&nopen.dc, 1, 1, 9, 7);
    EXPECT_EQ(Str(Painted(nopen.s, kWhite)), "[1,1 - 9,7)");
    EXPECT_EQ(At(nopen.s, 1, 1), kFill);
}

TEST(RasterFigures, RoundRectCutsItsCorners) {
    Canvas c(24, 16, 1, /*fill=*/true);
    RoundRect(&c.dc, 0, 0, 24, 16, 12, 12);
    EXPECT_EQ(At(c.s, 0, 0), kWhite);
    EXPECT_EQ(At(c.s, 1, 1), kWhite);
    EXPECT_EQ(At(c.s, 12, 0), kInk);  // straight top edge
    EXPECT_EQ(At(c.s, 0, 8), kInk);   // straight left edge
    // This is the point (0, 8) turned half way round the centre of the 24 x 16 box: 23 - 0 and 15
    // - 8.
    EXPECT_EQ(At(c.s, 23, 15 - 8), kInk);
    EXPECT_EQ(At(c.s, 12, 8), kFill);
    EXPECT_EQ(At(c.s, 23, 15), kWhite);
}

// The second corner is painted too, so x2 = 9 ends at 10 in the exclusive bounds. A width of 3
// adds one pixel on each side, taking columns 2 to 9 to columns 1 to 10. With a corner at -1 the
// left and top edges fall off the canvas, and the bounds begin at 0.
TEST(RasterPictureBoxBox, BothCornersIncluded) {
    const struct {
        int x1, y1, x2, y2, width;
        const char* bounds;
    } cases[] = {
        {2, 3, 9, 7, 1, "[2,3 - 10,8)"},
        {9, 7, 2, 3, 1, "[2,3 - 10,8)"},
        {4, 4, 4, 4, 1, "[4,4 - 5,5)"},
        {2, 3, 9, 7, 3, "[1,2 - 11,9)"},
        {-1, -1, 10, 10, 1, "[0,0 - 11,11)"},
        {4, 2, 4, 9, 1, "[4,2 - 5,10)"},  // a box shrunk to a line is that line
    };
    for (const auto& k : cases) {
        // Kind 0 is the hollow box, kind 1 the same call with a fill colour, and kind 2 the filled
        // box, whose interior takes the pen colour. All three must cover the same bounds.
        for (int kind = 0; kind < 3; ++kind) {
            Canvas c(12, 12);
            if (kind == 0) PBBox(&c.dc, k.x1, k.y1, k.x2, k.y2, Attr(k.width));
            if (kind == 1) PBBox(&c.dc, k.x1, k.y1, k.x2, k.y2, Attr(k.width, /*fill=*/true));
            if (kind == 2) PBFilledBox(&c.dc, k.x1, k.y1, k.x2, k.y2, Attr(k.width));
            SCOPED_TRACE(testing::Message() << "kind " << kind << " corners " << k.x1 << "," << k.y1 << " "
                                            << k.x2 << "," << k.y2 << " width " << k.width);
            EXPECT_EQ(Str(Painted(c.s, kWhite)), k.bounds);
            const int mx = (k.x1 + k.x2) / 2, my = (k.y1 + k.y2) / 2;
            // The middle says something about the interior only where there is one: in boxes
            // shrunk to a line or a point it lies on the outline.
            if (k.x1 != k.x2 && k.width == 1 && mx >= 0) {
                EXPECT_EQ(At(c.s, mx, my), kind == 0 ? kWhite : kind == 1 ? kFill : kInk);
            }
        }
    }
}

TEST(RasterPictureBoxBox, RingsOfABorderCoverOnlyTheirOwnPixels) {
    // Rings i = 1..n with corners (i-1, i-1) and (W-i, H-i) colour exactly the n outer rings.
    Canvas c(9, 7);
    // For i = 0 the corners are (-1, -1) and (9, 7), just outside the 9 x 7 canvas, so that ring
    // must draw nothing. Rings 1 and 2 start at (0, 0) and (1, 1) and give the two-pixel border.
    for (int i = 0; i <= 2; ++i) PBBox(&c.dc, i - 1, i - 1, 9 - i, 7 - i, Attr(1));
    EXPECT_EQ(Picture(c.s, kWhite, kInk),
              "#########\n"
              "#########\n"
              "##.....##\n"
              "##.....##\n"
              "##.....##\n"
              "#########\n"
              "#########\n");
}

TEST(RasterPictureBoxCircle, RadiusOutlineAndFill) {
    // A circle of radius r spans 2r + 1 pixels: r = 5 around 10 covers 5 to 15, written with the
    // exclusive end 16. Width 3 adds one pixel all round, and radius 0 still paints a dot as wide
    // as the pen.
    const struct {
        int r, width;
        bool fill;
        const char* bounds;
    } cases[] = {
        {5, 1, false, "[5,5 - 16,16)"}, {5, 1, true, "[5,5 - 16,16)"},  {0, 1, false, "[10,10 - 11,11)"},
        {0, 3, false, "[9,9 - 12,12)"}, {5, 3, false, "[4,4 - 17,17)"}, {9, 1, false, "[1,1 - 20,20)"},
    };
    for (const auto& k : cases) {
        Canvas c(21, 21);
        PBCircle(&c.dc, 10, 10, k.r, Attr(k.width, k.fill));
        SCOPED_TRACE(testing::Message() << "radius " << k.r << " width " << k.width << " fill " << k.fill);
        EXPECT_EQ(Str(Painted(c.s, kWhite)), k.bounds);
        // With radius 0 the centre is itself part of the outline, so the separate checks of
        // outline and interior do not apply.
        if (k.r >= 3) {
            EXPECT_EQ(At(c.s, 10 + k.r, 10), kInk);
            EXPECT_EQ(At(c.s, 10, 10 - k.r), kInk);
            EXPECT_EQ(At(c.s, 10, 10), k.fill ? kFill : kWhite);
        }
    }
    Canvas c(5, 5);
    // A negative radius draws nothing, unlike radius 0, which draws a dot.
    PBCircle(&c.dc, 2, 2, -1, Attr(1));
    EXPECT_TRUE(Painted(c.s, kWhite).empty());
}

TEST(RasterFigures, StyledOutlineIsPartOfTheSolidOne) {
    Canvas solid(40, 30), dashed(40, 30);
    Ellipse(&solid.dc, 1, 1, 39, 29);
    dashed.dc.pen = CreatePen(PS_DASH, 1, kInk);
    Ellipse(&dashed.dc, 1, 1, 39, 29);
    int on = 0, off = 0;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) {
            // Dashing may leave pixels out but must not move any: each dashed pixel has to be on
            // the solid outline, and the solid pixels without a dash are counted as gaps.
            if (At(dashed.s, x, y) == kInk) {
                ASSERT_EQ(At(solid.s, x, y), kInk) << x << "," << y;
                ++on;
            } else if (At(solid.s, x, y) == kInk) {
                ++off;
            }
        }
    // The pattern itself gives three inked pixels for each one left out. Asking for more than two
    // leaves room for the incomplete period where the outline ends.
    EXPECT_GT(on, 2 * off);  // dashes of 18 with gaps of 6
    EXPECT_GT(off, 0);
}

TEST(RasterFigures, RectangleDashesRunOnAroundTheCorners) {
    // Clockwise from the top-left pixel, one step per outline pixel, the pattern never restarts.
    for (int style : {PS_DASH, PS_DOT, PS_DASHDOT, PS_DASHDOTDOT}) {
        Canvas c(14, 10);
        c.dc.pen = CreatePen(style, 1, kInk);
        Rectangle(&c.dc, 0, 0, 13, 9);
        // Exclusive corners 13 and 9 make an outline over columns 0 to 12 and rows 0 to 8. The
        // four loops take each corner once, giving 13 + 8 + 12 + 7 = 40 steps, and the index in
        // walk is the position in the dash pattern.
        std::vector<POINT> walk;
        for (int x = 0; x <= 12; ++x) walk.push_back({x, 0});
        for (int y = 1; y <= 8; ++y) walk.push_back({12, y});
        for (int x = 11; x >= 0; --x) walk.push_back({x, 8});
        for (int y = 7; y >= 1; --y) walk.push_back({0, y});
        std::string want, got;
        for (std::size_t i = 0; i < walk.size(); ++i) {
            want += detail::DashOn(style, static_cast<std::int64_t>(i)) ? '#' : '.';
            got += At(c.s, walk[i].x, walk[i].y) == kInk ? '#' : '.';
        }
        EXPECT_EQ(got, want) << "style " << style;
    }
}

namespace {

// Reference drawing of a figure: per pixel, from the exact membership test alone.
void ReferenceFigure(Surface& s, const detail::Figure& path, int width, bool fill) {
    // The path is grown and shrunk by the same amount, so the pen's ring between the two figures
    // is centred on the path.
    const detail::Figure outer = path.offset(width == 1 ? 1 : width), inner = path.offset(-width);
    for (int y = 0; y < s.height(); ++y)
        for (int x = 0; x < s.width(); ++x) {
            if (!outer.contains(x, y)) continue;
            bool ring;
            if (width == 1) {
                // A one-pixel outline is made of the pixels of the grown figure with a neighbour
                // outside it to the left, right, above or below. A pixel with just a diagonal
                // neighbour outside does not count, which keeps the line thin at its steps.
                ring = !outer.contains(x - 1, y) || !outer.contains(x + 1, y) || !outer.contains(x, y - 1) ||
                       !outer.contains(x, y + 1);
            } else {
                // When the pen is wider than the figure nothing is left inside, and the whole
                // outer figure is ink.
                ring = inner.empty() || !inner.contains(x, y);
            }
            if (ring)
                s.at(x, y) = ToPixel(kInk);
            else if (fill)
                s.at(x, y) = ToPixel(kFill);
        }
}

}  // namespace

TEST(RasterFigures, SpansMatchPerPixelReference) {
    std::mt19937 rng(4321);
    // Coordinates go beyond the 29 x 31 surface on all sides and come in either order, so clipped,
    // reversed and empty figures all occur.
    std::uniform_int_distribution<int> coord(-12, 40), radius(0, 25), corner(0, 20), widthOf(1, 9);
    for (int iter = 0; iter < 2000; ++iter) {
        detail::Figure path;
        const int kind = iter % 3;
        if (kind == 0) path = detail::EllipseFigure(coord(rng), coord(rng), coord(rng), coord(rng));
        if (kind == 1)
            path =
                detail::BoxFigure(coord(rng), coord(rng), coord(rng), coord(rng), corner(rng), corner(rng));
        if (kind == 2) path = detail::CircleFigure(coord(rng), coord(rng), radius(rng));
        // Width 1 has its own outline rule, so a quarter of the iterations force it. Those are all
        // even and therefore filled; a hollow one-pixel outline occurs when widthOf happens to
        // give 1.
        const int width = iter % 4 == 0 ? 1 : widthOf(rng);
        const bool fill = iter % 2 == 0;
        Surface fast(29, 31, kWhite), ref(29, 31, kWhite);
        DeviceContext fastDc(&fast);
        detail::SpanPainter pen(&fastDc, kInk);
        detail::SpanPainter brush(&fastDc, fill ? CreateSolidBrush(kFill) : NullBrush());
        // Pen and brush paint through the same context, and DrawFigure decides which spans each
        // one gets. The pen is solid and not null because the reference models no dashes and no
        // missing outline.
        detail::DrawFigure(pen, brush, path, width, PS_SOLID, /*penNull=*/false);
        ReferenceFigure(ref, path, width, fill);
        ASSERT_TRUE(rastertest::SameSurface(ref, fast))
            << "kind " << kind << " path " << path.left2 << "," << path.top2 << "," << path.right2 << ","
            << path.bottom2 << " corner " << path.a2 << "," << path.b2 << " width " << width;
    }
}

TEST(RasterFigures, WiderThanQPaintersCoordinateRange) {
    // 40000 columns: nothing of the raster layer is limited to 16-bit coordinates.
    Canvas c(40000, 42, 1, /*fill=*/true);
    // The line has row 41 to itself, below the ellipse in rows 0 to 40. Both columns checked are
    // beyond 32767, the largest signed 16-bit value.
    PBLine(&c.dc, 0, 41, 39999, 41, Attr(1));
    EXPECT_EQ(At(c.s, 39999, 41), kInk);
    EXPECT_EQ(At(c.s, 33000, 41), kInk);
    Ellipse(&c.dc, 0, 0, 40000, 41);
    // The height of 41 is odd, so row 20 is the exact middle, the one place where the ellipse is
    // sure to reach column 39999.
    EXPECT_EQ(At(c.s, 39999, 20), kInk);  // the middle row reaches both ends of the box
    EXPECT_EQ(At(c.s, 36000, 20), kFill);
    EXPECT_EQ(Str(Painted(c.s, kWhite)), "[0,0 - 40000,42)");
}

TEST(RasterFigures, HugeFiguresCrossingTheSurfaceMatchReference) {
    // Circles and ellipses millions of pixels across whose outline passes through the surface.
    std::mt19937 rng(8765);
    // The largest radius still lets edgeX + 2 * r, about 100 million, fit in an int, so the
    // arguments themselves do not overflow and just the drawing is put to the test.
    std::uniform_int_distribution<int> big(1000, 50000000), near(-3, 30), widthOf(1, 40);
    for (int iter = 0; iter < 400; ++iter) {
        const int r = big(rng), width = iter % 3 == 0 ? 1 : widthOf(rng);
        const int edgeX = near(rng), y = near(rng);
        detail::Figure path;
        if (iter % 2 == 0) {
            path = detail::CircleFigure(edgeX + r, y, r);  // leftmost point near (edgeX, y)
        } else {
            const int h = big(rng);
            // The box starts at edgeX and is centred on row y, so its leftmost point is placed
            // like the circle's and the outline passes near or through the small surface.
            path = detail::EllipseFigure(edgeX, y - h, edgeX + 2 * r, y + h);
        }
        // Iterations go in pairs, two filled and then two hollow, so circles and ellipses, which
        // alternate, each get both.
        const bool fill = iter % 4 < 2;
        Surface fast(29, 31, kWhite), ref(29, 31, kWhite);
        DeviceContext fastDc(&fast);
        detail::SpanPainter pen(&fastDc, kInk);
        detail::SpanPainter brush(&fastDc, fill ? CreateSolidBrush(kFill) : NullBrush());
        detail::DrawFigure(pen, brush, path, width, PS_SOLID, /*penNull=*/false);
        ReferenceFigure(ref, path, width, fill);
        ASSERT_TRUE(rastertest::SameSurface(ref, fast))
            << "iteration " << iter << " radius " << r << " width " << width;
    }
}
