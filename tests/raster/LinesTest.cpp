// Lines: end points and dots, LineTo's excluded end, dash patterns at width 1 and solid wider
// lines, and the clipped fast rasterisers against per-pixel references on seeded random lines.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "RasterTestUtil.h"
#include "platform/raster/Gdi.h"
#include "platform/raster/PictureBoxPrimitives.h"
#include "platform/raster/Stroke.h"

using namespace raster;
using rastertest::At;
using rastertest::Painted;
using rastertest::Str;

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kInk = RGB(200, 0, 0);

LineAttributes Attr(int width, int style = PS_SOLID) {
    LineAttributes a;
    a.color = kInk;
    a.width = width;
    a.style = style;
    return a;
}

int CountInk(const Surface& s) {
    int n = 0;
    for (int y = 0; y < s.height(); ++y)
        for (int x = 0; x < s.width(); ++x) n += At(s, x, y) == kInk;
    return n;
}

}  // namespace

TEST(RasterPictureBoxLine, EndPointsAndDots) {
    const struct {
        int x1, y1, x2, y2, width;
        const char* bounds;
        int pixels;  // -1: not checked
    } cases[] = {
        {2, 3, 10, 7, 1, "[2,3 - 11,8)", 9},   // both ends, one pixel per column
        {10, 7, 2, 3, 1, "[2,3 - 11,8)", 9},   // drawn backwards
        {5, 1, 5, 12, 1, "[5,1 - 6,13)", 12},  // vertical
        {6, 6, 6, 6, 1, "[6,6 - 7,7)", 1},     // zero length: one pixel
        {6, 6, 6, 6, 3, "[5,5 - 8,8)", 9},     // zero length at width 3: a dot of diameter 3
        {2, 3, 10, 3, 3, "[1,2 - 12,5)", 33},  // horizontal at width 3: 3 rows, round ends
        {2, 3, 10, 7, 3, "[1,2 - 12,9)", -1},
        {6, 6, 6, 6, 4, "[4,4 - 8,8)", 12},  // even width: 4 across, corners cut
        {6, 6, 6, 6, 2, "[5,5 - 7,7)", 4},
    };
    for (const auto& c : cases) {
        Surface s(16, 16, kWhite);
        DeviceContext dc(&s);
        PBLine(&dc, c.x1, c.y1, c.x2, c.y2, Attr(c.width));
        SCOPED_TRACE(testing::Message()
                     << "(" << c.x1 << "," << c.y1 << ")-(" << c.x2 << "," << c.y2 << ") width " << c.width);
        EXPECT_EQ(Str(Painted(s, kWhite)), c.bounds);
        EXPECT_EQ(At(s, c.x1, c.y1), kInk);
        EXPECT_EQ(At(s, c.x2, c.y2), kInk);
        if (c.pixels >= 0) {
            EXPECT_EQ(CountInk(s), c.pixels);
        }
        // The dirty rectangle holds what was drawn, padded by the width.
        const RECT painted = Painted(s, kWhite);
        EXPECT_TRUE(dc.dirty == Intersect(Inflate(painted, c.width), s.bounds())) << Str(dc.dirty);
    }
}

TEST(RasterPictureBoxLine, PSetIsADiscOfTheWidth) {
    for (int w : {1, 2, 3, 5, 8, 21}) {
        Surface s(40, 40, kWhite);
        DeviceContext dc(&s);
        PBPSet(&dc, 20, 20, Attr(w));
        const RECT r = Painted(s, kWhite);
        EXPECT_EQ(r.width(), w) << "width " << w;
        EXPECT_EQ(r.height(), w) << "width " << w;
        EXPECT_EQ(At(s, 20, 20), kInk);
        // Symmetric under 180-degree turn about the dot's centre.
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                ASSERT_EQ(At(s, x, y), At(s, r.left + r.right - 1 - x, r.top + r.bottom - 1 - y))
                    << x << "," << y;
    }
}

TEST(RasterLineTo, ExcludesTheEndPoint) {
    const struct {
        int x0, y0, x1, y1;
        const char* bounds;
    } cases[] = {
        {2, 2, 8, 2, "[2,2 - 8,3)"}, {8, 2, 2, 2, "[3,2 - 9,3)"}, {3, 9, 3, 1, "[3,2 - 4,10)"},
        {1, 1, 5, 5, "[1,1 - 5,5)"}, {4, 4, 4, 4, "[0,0 - 0,0)"},  // zero length draws nothing
    };
    for (const auto& c : cases) {
        Surface s(12, 12, kWhite);
        DeviceContext dc(&s);
        dc.pen = CreatePen(PS_SOLID, 1, kInk);
        POINT prev{};
        MoveToEx(&dc, c.x0, c.y0, &prev);
        EXPECT_TRUE(LineTo(&dc, c.x1, c.y1));
        EXPECT_EQ(Str(Painted(s, kWhite)), c.bounds) << c.x0 << "," << c.y0 << " to " << c.x1 << "," << c.y1;
        EXPECT_EQ(dc.current.x, c.x1);
        EXPECT_EQ(dc.current.y, c.y1);
    }
}

TEST(RasterLineTo, ThreeDRectEdgesMeetWithoutOverlap) {
    // Left/top in one colour up to the corner, right/bottom in another: the corners belong to
    // exactly one of them because every LineTo leaves out its end.
    Surface s(6, 5, kWhite);
    DeviceContext dc(&s);
    const COLORREF a = RGB(1, 1, 1), b = RGB(2, 2, 2);
    dc.pen = CreatePen(PS_SOLID, 1, a);
    MoveToEx(&dc, 0, 4, nullptr);
    LineTo(&dc, 0, 0);
    LineTo(&dc, 5, 0);
    dc.pen = CreatePen(PS_SOLID, 1, b);
    LineTo(&dc, 5, 4);
    LineTo(&dc, 0, 4);
    EXPECT_EQ(At(s, 0, 4), a);  // the start of the first line; the last line stops short of it
    EXPECT_EQ(At(s, 0, 0), a);
    EXPECT_EQ(At(s, 5, 4), b);
    EXPECT_EQ(At(s, 5, 0), b);
    EXPECT_EQ(At(s, 4, 0), a);
    EXPECT_EQ(At(s, 2, 2), kWhite);
}

TEST(RasterPictureBoxLine, DashPatternsAtWidthOneSolidWider) {
    const struct {
        int style;
        std::vector<int> runs;  // on, off, on, ... repeating
    } cases[] = {
        {PS_SOLID, {48}},
        {PS_DASH, {18, 6}},
        {PS_DOT, {3, 3}},
        {PS_DASHDOT, {9, 6, 3, 6}},
        {PS_DASHDOTDOT, {9, 3, 3, 3, 3, 3}},
    };
    for (const auto& c : cases) {
        std::string expected;
        for (std::size_t k = 0; expected.size() < 60; k = (k + 1) % c.runs.size())
            expected += std::string(static_cast<std::size_t>(c.runs[k]), k % 2 == 0 ? '#' : '.');
        expected.resize(60);
        // Horizontal, vertical and diagonal lines count the pattern in steps along the line.
        for (int dir = 0; dir < 3; ++dir) {
            Surface s(64, 64, kWhite);
            DeviceContext dc(&s);
            const int dx = dir == 1 ? 0 : 59, dy = dir == 0 ? 0 : 59;
            PBLine(&dc, 0, 0, dx, dy, Attr(1, c.style));
            std::string got;
            for (int i = 0; i < 60; ++i) got += At(s, dir == 1 ? 0 : i, dir == 0 ? 0 : i) == kInk ? '#' : '.';
            EXPECT_EQ(got, expected) << "style " << c.style << " direction " << dir;
        }
        // At width 2 every style is solid: two full rows.
        Surface s(64, 8, kWhite);
        DeviceContext dc(&s);
        PBLine(&dc, 2, 3, 50, 3, Attr(2, c.style));
        for (int x = 2; x <= 50; ++x) {
            ASSERT_EQ(At(s, x, 2), kInk) << "style " << c.style << " x " << x;
            ASSERT_EQ(At(s, x, 3), kInk) << "style " << c.style << " x " << x;
        }
    }
}

TEST(RasterLineTo, CosmeticPenStyles) {
    Surface s(30, 3, kWhite);
    DeviceContext dc(&s);
    dc.pen = CreatePen(PS_DOT, 1, kInk);
    MoveToEx(&dc, 0, 1, nullptr);
    LineTo(&dc, 29, 1);
    std::string got;
    for (int x = 0; x < 30; ++x) got += At(s, x, 1) == kInk ? '#' : '.';
    EXPECT_EQ(got, "###...###...###...###...###...");
    dc.pen = CreatePen(PS_NULL, 1, kInk);
    MoveToEx(&dc, 0, 0, nullptr);
    LineTo(&dc, 29, 0);
    EXPECT_EQ(At(s, 5, 0), kWhite);
}

namespace {

// Reference thin line: every step of the closed-form walk, plotted when it lands on the surface.
void ReferenceThin(Surface& s, long x0, long y0, long x1, long y1, bool includeEnd, int style) {
    const long adx = std::labs(x1 - x0), ady = std::labs(y1 - y0);
    const long sx = x1 >= x0 ? 1 : -1, sy = y1 >= y0 ? 1 : -1;
    const bool xMajor = adx >= ady;
    const long n = std::max(adx, ady), m = std::min(adx, ady);
    for (long i = 0; i <= (includeEnd ? n : n - 1); ++i) {
        const long q = n == 0 ? 0 : (2 * i * m + n) / (2 * n);
        const long x = xMajor ? x0 + sx * i : x0 + sx * q;
        const long y = xMajor ? y0 + sy * q : y0 + sy * i;
        if (!detail::DashOn(style, i)) continue;
        if (x >= 0 && y >= 0 && x < s.width() && y < s.height()) s.at(int(x), int(y)) = ToPixel(kInk);
    }
}

// Reference wide line: a pixel is inked when its centre lies within width/2 of the segment
// (moved half a pixel up-left for even widths), in doubled integer coordinates.
bool ReferenceCapsule(long x0, long y0, long x1, long y1, int w, long px, long py) {
    using i128 = __int128;
    const long off = w % 2 == 0 ? 1 : 0;
    const i128 ax = 2 * x0 + 1 - off, ay = 2 * y0 + 1 - off, bx = 2 * x1 + 1 - off, by = 2 * y1 + 1 - off;
    const i128 cx = 2 * px + 1, cy = 2 * py + 1;
    const i128 dx = bx - ax, dy = by - ay, vx = cx - ax, vy = cy - ay;
    const i128 len2 = dx * dx + dy * dy, dot = vx * dx + vy * dy, r2 = i128{w} * w;
    const i128 nearA = vx * vx + vy * vy, nearB = (cx - bx) * (cx - bx) + (cy - by) * (cy - by);
    if (len2 == 0 || dot <= 0) return nearA <= r2;
    if (dot >= len2) return nearB <= r2;
    return nearA * len2 - dot * dot <= r2 * len2;  // squared distance to the line, times len2
}

}  // namespace

TEST(RasterLineRasteriser, ThinLinesMatchReferenceWhenClipped) {
    std::mt19937 rng(1234);
    std::uniform_int_distribution<int> coord(-40, 70);
    std::uniform_int_distribution<int> styleOf(0, 4);
    for (int iter = 0; iter < 3000; ++iter) {
        const int x0 = coord(rng), y0 = coord(rng), x1 = coord(rng), y1 = coord(rng);
        const bool includeEnd = iter % 2 == 0;
        const int style = styleOf(rng);
        Surface fast(33, 21, kWhite), ref(33, 21, kWhite);
        DeviceContext fastDc(&fast);
        detail::SpanPainter p(&fastDc, kInk);
        detail::ThinLine(p, x0, y0, x1, y1, includeEnd, style);
        ReferenceThin(ref, x0, y0, x1, y1, includeEnd, style);
        ASSERT_TRUE(rastertest::SameSurface(ref, fast)) << "(" << x0 << "," << y0 << ")-(" << x1 << "," << y1
                                                        << ") end " << includeEnd << " style " << style;
        // What it reports as written covers every inked pixel.
        const RECT inked = Painted(fast, kWhite);
        ASSERT_TRUE(inked.empty() || Union(inked, p.written()) == p.written()) << Str(p.written());
    }
}

TEST(RasterLineRasteriser, WideLinesMatchReference) {
    std::mt19937 rng(99);
    std::uniform_int_distribution<int> coord(-15, 45);
    std::uniform_int_distribution<int> widthOf(2, 24);
    for (int iter = 0; iter < 1500; ++iter) {
        const int x0 = coord(rng), y0 = coord(rng);
        const int x1 = iter % 7 == 0 ? x0 : coord(rng), y1 = iter % 7 == 0 ? y0 : coord(rng);
        const int w = widthOf(rng);
        Surface fast(31, 27, kWhite), ref(31, 27, kWhite);
        DeviceContext fastDc(&fast);
        detail::SpanPainter p(&fastDc, kInk);
        detail::Capsule(p, x0, y0, x1, y1, w);
        for (int y = 0; y < ref.height(); ++y)
            for (int x = 0; x < ref.width(); ++x)
                if (ReferenceCapsule(x0, y0, x1, y1, w, x, y)) ref.at(x, y) = ToPixel(kInk);
        ASSERT_TRUE(rastertest::SameSurface(ref, fast))
            << "(" << x0 << "," << y0 << ")-(" << x1 << "," << y1 << ") width " << w;
    }
}

TEST(RasterLineRasteriser, LongWideLinesCrossingTheSurfaceMatchReference) {
    // Far ends stress the rounding bound of the row estimate; the surface sees only the middle.
    std::mt19937 rng(77);
    std::uniform_int_distribution<int> far(-300000, 300000), near(0, 30), widthOf(2, 200);
    for (int iter = 0; iter < 600; ++iter) {
        const int mx = near(rng), my = near(rng), ex = far(rng), ey = far(rng) / (1 + iter % 50);
        const int x0 = mx - ex, y0 = my - ey, x1 = mx + ex + iter % 3, y1 = my + ey;
        const int w = iter % 4 == 0 ? 2 + iter % 5 : widthOf(rng);
        Surface fast(31, 27, kWhite), ref(31, 27, kWhite);
        DeviceContext fastDc(&fast);
        detail::SpanPainter p(&fastDc, kInk);
        detail::Capsule(p, x0, y0, x1, y1, w);
        for (int y = 0; y < ref.height(); ++y)
            for (int x = 0; x < ref.width(); ++x)
                if (ReferenceCapsule(x0, y0, x1, y1, w, x, y)) ref.at(x, y) = ToPixel(kInk);
        ASSERT_TRUE(rastertest::SameSurface(ref, fast))
            << "(" << x0 << "," << y0 << ")-(" << x1 << "," << y1 << ") width " << w;
    }
}

TEST(RasterLineRasteriser, FarAwayLinesCostNothingAndStayCorrect) {
    // A line whose ends lie far outside crosses the surface; only the crossing is walked.
    Surface s(10, 10, kWhite);
    DeviceContext dc(&s);
    PBLine(&dc, -2000000000, 5, 2000000000, 5, Attr(1));
    EXPECT_EQ(Str(Painted(s, kWhite)), "[0,5 - 10,6)");
    Surface w(10, 10, kWhite);
    DeviceContext dw(&w);
    PBLine(&dw, -2000000000, 4, 2000000000, 4, Attr(3));
    EXPECT_EQ(Str(Painted(w, kWhite)), "[0,3 - 10,6)");
}
