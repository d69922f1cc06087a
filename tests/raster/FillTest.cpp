// ExtFloodFill (surface and border modes, solid and pattern brushes) against a breadth-first
// reference, and GradientFill's rectangle modes.
#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <random>
#include <vector>

#include "RasterTestUtil.h"
#include "platform/raster/Gdi.h"
#include "platform/raster/PictureBoxPrimitives.h"

using namespace raster;
using rastertest::At;
using rastertest::Painted;
using rastertest::SameSurface;
using rastertest::Str;

namespace {

// Drives the raster fill calls on small in-memory surfaces and checks the pixels, the return value
// and the dirty rectangle they leave. Flood fill tests draw an outline or random pixels first, set
// the fill brush afterwards, then check chosen pixels or compare the whole surface with a twin
// filled by ReferenceFill. Gradient tests build vertex pairs with Vertex and read colours back
// along the gradient's axis. Random cases use fixed seeds, so the order of draws from the
// generator is part of each test's data.
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kInk = RGB(200, 0, 0);
constexpr COLORREF kFill = RGB(0, 0, 200);

std::shared_ptr<const Surface> Pattern(std::mt19937& rng, int w, int h, int palette = 0) {
    return std::make_shared<const Surface>(rastertest::RandomSurface(rng, w, h, palette));
}

// Reference: breadth-first over 4-neighbours with a visited map, then the brush painted over
// every reached pixel (a pattern taken at the pixel's position modulo the pattern size).
void ReferenceFill(Surface& s, int x, int y, COLORREF color, bool surfaceMode, const Brush& brush) {
    if (!s.bounds().contains(x, y)) return;
    // The equality test is compared with the mode, so one expression serves both. Surface mode
    // accepts pixels equal to color. Border mode accepts those that differ: a white pixel against
    // an ink border gives false == false, a member.
    const auto member = [&](int px, int py) { return (At(s, px, py) == color) == surfaceMode; };
    if (!member(x, y)) return;
    std::vector<char> seen(static_cast<std::size_t>(s.width()) * s.height(), 0);
    std::vector<POINT> region;
    std::deque<POINT> todo{POINT{x, y}};
    // Pixels are marked when queued, not when popped, so none enters the queue twice even if
    // several neighbours reach it.
    seen[static_cast<std::size_t>(y) * s.width() + x] = 1;
    while (!todo.empty()) {
        const POINT p = todo.front();
        todo.pop_front();
        region.push_back(p);
        for (const POINT d : {POINT{1, 0}, POINT{-1, 0}, POINT{0, 1}, POINT{0, -1}}) {
            const int nx = p.x + d.x, ny = p.y + d.y;
            // Bounds come first because the flat index is valid only inside: nx equal to the width
            // would alias the first pixel of the next row.
            if (!s.bounds().contains(nx, ny) || seen[static_cast<std::size_t>(ny) * s.width() + nx]) continue;
            if (!member(nx, ny)) continue;
            seen[static_cast<std::size_t>(ny) * s.width() + nx] = 1;
            todo.push_back(POINT{nx, ny});
        }
    }
    // Painting waits until the search is over, so membership is judged on the original pixels. A
    // brush that is neither solid nor pattern paints nothing.
    for (const POINT p : region) {
        if (brush.kind == BrushKind::Solid) s.at(p.x, p.y) = ToPixel(brush.color);
        if (brush.kind == BrushKind::Pattern)
            s.at(p.x, p.y) = brush.pattern->at(p.x % brush.pattern->width(), p.y % brush.pattern->height());
    }
}

struct Canvas {
    Surface s;
    DeviceContext dc;
    // s is declared before dc, so the surface exists when dc takes its address. The null brush
    // makes Rectangle draw an outline and leave the interior white for the fill under test.
    Canvas(int w, int h) : s(w, h, kWhite), dc(&s) { dc.brush = NullBrush(); }
};

}  // namespace

TEST(RasterFloodFill, StopsAtAClosedOutlineAndLeaksThroughAGap) {
    const struct {
        const char* name;
        int gapX, gapY;  // -1: closed
        bool leaks;
    } cases[] = {
        {"closed", -1, -1, false},
        {"gap in the top edge", 8, 3, true},
        {"gap in the left edge", 3, 9, true},
        {"gap at a corner only diagonally open", 3, 3, false},
    };
    // The outline covers columns 3 to 14 and rows 3 to 15. Opening (3,3) does not leak, because
    // (4,3) and (3,4) are still ink and the interior pixel (4,4) touches the gap only diagonally.
    // Pixel (0,19) lies far outside and shows whether the fill escaped.
    for (const auto& c : cases) {
        Canvas k(20, 20);
        k.dc.pen = CreatePen(PS_SOLID, 1, kInk);
        Rectangle(&k.dc, 3, 3, 15, 16);
        if (c.gapX >= 0) k.s.at(c.gapX, c.gapY) = ToPixel(kWhite);
        // Set after Rectangle: with this brush already selected the interior would be painted and
        // the seed would no longer be white.
        k.dc.brush = CreateSolidBrush(kFill);
        EXPECT_TRUE(ExtFloodFill(&k.dc, 9, 9, kWhite, FLOODFILLSURFACE)) << c.name;
        EXPECT_EQ(At(k.s, 9, 9), kFill) << c.name;
        EXPECT_EQ(At(k.s, 4, 4), kFill) << c.name;
        EXPECT_EQ(At(k.s, 0, 19) == kFill, c.leaks) << c.name;
        EXPECT_EQ(At(k.s, 3, 5), kInk) << c.name;  // the outline itself is never filled
    }
}

// Neighbouring pixels of the diamond's sides touch only at their corners, so a fill that also
// stepped diagonally would escape to (0,0) and (20,20). Pixel (10,1) sits just under the top
// vertex, between two ink pixels, and is reached from below.
TEST(RasterFloodFill, DiagonalOutlineHoldsAFourConnectedFill) {
    Canvas k(21, 21);
    const LineAttributes a{kInk, 1, PS_SOLID, 1, 0};
    PBLine(&k.dc, 10, 0, 20, 10, a);
    PBLine(&k.dc, 20, 10, 10, 20, a);
    PBLine(&k.dc, 10, 20, 0, 10, a);
    PBLine(&k.dc, 0, 10, 10, 0, a);
    k.dc.brush = CreateSolidBrush(kFill);
    ExtFloodFill(&k.dc, 10, 10, kWhite, FLOODFILLSURFACE);
    EXPECT_EQ(At(k.s, 0, 0), kWhite);
    EXPECT_EQ(At(k.s, 20, 20), kWhite);
    EXPECT_EQ(At(k.s, 10, 1), kFill);
}

TEST(RasterFloodFill, SeedAlreadyOfTheFillColourChangesNothing) {
    std::mt19937 rng(21);
    Surface s = rastertest::RandomSurface(rng, 30, 20, /*palette=*/2);
    const Surface before = s;
    DeviceContext dc(&s);
    const COLORREF seed = At(s, 4, 4);
    dc.brush = CreateSolidBrush(seed);
    EXPECT_TRUE(ExtFloodFill(&dc, 4, 4, seed, FLOODFILLSURFACE));
    EXPECT_TRUE(SameSurface(before, s));
    // An empty dirty rectangle shows that the call succeeded without reporting any area to
    // repaint.
    EXPECT_TRUE(dc.dirty.empty());
}

TEST(RasterFloodFill, RefusesSeedsItCannotFill) {
    Canvas k(5, 5);
    k.dc.brush = CreateSolidBrush(kFill);
    // On a surface 5 wide the last column is 4, so x = 5 is the first one outside.
    EXPECT_FALSE(ExtFloodFill(&k.dc, 5, 0, kWhite, FLOODFILLSURFACE));
    EXPECT_FALSE(ExtFloodFill(&k.dc, -1, 0, kWhite, FLOODFILLSURFACE));
    EXPECT_FALSE(ExtFloodFill(&k.dc, 1, 1, kInk, FLOODFILLSURFACE));   // seed not of the colour
    EXPECT_FALSE(ExtFloodFill(&k.dc, 1, 1, kWhite, FLOODFILLBORDER));  // seed on the border colour
    EXPECT_TRUE(Painted(k.s, kWhite).empty());
}

TEST(RasterFloodFill, PatternHoldingTheRegionColourFillsOnce) {
    // A pattern made partly of the region's own colour must not be refilled forever, and every
    // pixel of the region takes the pattern.
    Surface pat(3, 2, kWhite);
    // Four of the six pattern pixels stay white, so a painted pixel can still look like unfilled
    // region. Colour alone cannot tell the fill where it has been.
    pat.at(1, 0) = ToPixel(kFill);
    pat.at(2, 1) = ToPixel(kInk);
    Canvas k(17, 11), ref(17, 11);
    k.dc.brush = CreatePatternBrush(std::make_shared<const Surface>(pat));
    EXPECT_TRUE(ExtFloodFill(&k.dc, 5, 5, kWhite, FLOODFILLSURFACE));
    ReferenceFill(ref.s, 5, 5, kWhite, true, k.dc.brush);
    EXPECT_TRUE(SameSurface(ref.s, k.s));
    // Dirty spans the whole region reached, although many of its pixels were white before and
    // after.
    EXPECT_TRUE(k.dc.dirty == k.s.bounds());
}

TEST(RasterFloodFill, PatternFillsOfAdjacentRegionsLineUp) {
    std::mt19937 rng(22);
    Canvas k(40, 30);
    const LineAttributes a{kInk, 1, PS_SOLID, 1, 0};
    // Column 17 and row 12 to its right cut the canvas into three regions, each filled from its
    // own seed below.
    PBLine(&k.dc, 17, 0, 17, 29, a);
    PBLine(&k.dc, 18, 12, 39, 12, a);
    k.dc.brush = CreatePatternBrush(Pattern(rng, 7, 5));
    ExtFloodFill(&k.dc, 3, 20, kWhite, FLOODFILLSURFACE);
    ExtFloodFill(&k.dc, 30, 3, kWhite, FLOODFILLSURFACE);
    ExtFloodFill(&k.dc, 30, 25, kWhite, FLOODFILLSURFACE);
    const Surface& p = *k.dc.brush.pattern;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) {
            if (x == 17 || (y == 12 && x > 17)) continue;
            // The pattern is anchored at the surface origin, not at the seed: pixel (30,3) takes
            // pattern pixel (2,3) whichever region it is in. That is what makes separate fills
            // line up.
            ASSERT_EQ(k.s.at(x, y), p.at(x % 7, y % 5)) << "pixel " << x << "," << y;
        }
}

TEST(RasterFloodFill, BorderModeFillsUpToTheBorderColour) {
    Canvas k(12, 10), ref(12, 10);
    // Both canvases get the same drawing, so any difference afterwards comes from the fill.
    for (Canvas* c : {&k, &ref}) {
        c->dc.pen = CreatePen(PS_SOLID, 1, kInk);
        Rectangle(&c->dc, 1, 1, 11, 9);
        c->s.at(5, 5) = ToPixel(RGB(1, 2, 3));  // another colour inside: filled too
        c->s.at(6, 5) = ToPixel(kFill);         // and one already of the fill colour
    }
    k.dc.brush = CreateSolidBrush(kFill);
    EXPECT_TRUE(ExtFloodFill(&k.dc, 3, 3, kInk, FLOODFILLBORDER));
    ReferenceFill(ref.s, 3, 3, kInk, false, k.dc.brush);
    EXPECT_TRUE(SameSurface(ref.s, k.s));
    EXPECT_EQ(At(k.s, 0, 0), kWhite);
    EXPECT_EQ(At(k.s, 5, 5), kFill);
}

TEST(RasterFloodFill, MatchesReferenceOnRandomRegions) {
    std::mt19937 rng(23);
    // The ranges are inclusive and match the 37 by 25 surface, so every seed lies on it.
    std::uniform_int_distribution<int> px(0, 36), py(0, 24), kind(0, 3);
    for (int iter = 0; iter < 800; ++iter) {
        Surface s = rastertest::RandomSurface(rng, 37, 25, /*palette=*/iter % 2 ? 2 : 3);
        Surface ref = s;
        DeviceContext dc(&s);
        const int k = kind(rng);
        // Solid of another colour, solid of a region colour, pattern of region colours, pattern.
        if (k == 0) dc.brush = CreateSolidBrush(RGB(7, 7, 7));
        if (k == 1) dc.brush = CreateSolidBrush(RGB(60, 0, 0));
        // Sizes run from 1 to 5 by 1 to 3, so a single-pixel pattern occurs too.
        if (k == 2) dc.brush = CreatePatternBrush(Pattern(rng, 1 + iter % 5, 1 + iter % 3, /*palette=*/2));
        if (k == 3) dc.brush = CreatePatternBrush(Pattern(rng, 4, 3));
        const int x = px(rng), y = py(rng);
        const bool surfaceMode = iter % 3 != 0;
        // Surface mode takes the seed's own colour and so always has a region to fill. In border
        // mode the seed may itself be black; the reference then returns early and the surface must
        // stay as it was.
        const COLORREF color = surfaceMode ? At(s, x, y) : RGB(0, 0, 0);
        ExtFloodFill(&dc, x, y, color, surfaceMode ? FLOODFILLSURFACE : FLOODFILLBORDER);
        // Filling a region with its own solid colour must leave the surface unchanged, so ref is
        // left as the untouched copy.
        if (!(surfaceMode && k == 1 && color == RGB(60, 0, 0)))
            ReferenceFill(ref, x, y, color, surfaceMode, dc.brush);
        ASSERT_TRUE(SameSurface(ref, s)) << "iteration " << iter << " seed " << x << "," << y << " brush "
                                         << k << " surface mode " << surfaceMode;
    }
}

TEST(RasterFloodFill, DirtyIsTheFilledArea) {
    Canvas k(30, 20);
    k.dc.pen = CreatePen(PS_SOLID, 1, kInk);
    Rectangle(&k.dc, 5, 4, 15, 12);
    // Discards the area recorded for the outline, which would otherwise widen the result. The
    // outline takes columns 5 to 14 and rows 4 to 11, leaving the half-open interior expected
    // below.
    k.dc.takeDirty();
    k.dc.brush = CreateSolidBrush(kFill);
    ExtFloodFill(&k.dc, 8, 8, kWhite, FLOODFILLSURFACE);
    EXPECT_EQ(Str(k.dc.dirty), "[6,5 - 14,11)");
}

namespace {

TRIVERTEX Vertex(int x, int y, COLORREF c) {
    TRIVERTEX v;
    v.x = x;
    v.y = y;
    // Each 8-bit channel goes into the high byte of its 16-bit field: 200 becomes 0xC800.
    v.Red = static_cast<std::uint16_t>(GetRValue(c) << 8);
    v.Green = static_cast<std::uint16_t>(GetGValue(c) << 8);
    v.Blue = static_cast<std::uint16_t>(GetBValue(c) << 8);
    return v;
}

}  // namespace

TEST(RasterGradientFill, EndColumnsAndRowsAreExact) {
    const COLORREF a = RGB(255, 0, 10), b = RGB(0, 255, 250);
    const struct {
        int x0, y0, x1, y1;
        std::uint32_t mode;
    } cases[] = {
        {10, 10, 110, 60, GRADIENT_FILL_RECT_H}, {110, 60, 10, 10, GRADIENT_FILL_RECT_H},
        {10, 10, 110, 60, GRADIENT_FILL_RECT_V}, {10, 60, 110, 10, GRADIENT_FILL_RECT_V},
        {-40, 5, 60, 20, GRADIENT_FILL_RECT_H},  // partly outside: visible columns unchanged
    };
    for (const auto& c : cases) {
        Canvas k(120, 70);
        const TRIVERTEX v[2] = {Vertex(c.x0, c.y0, a), Vertex(c.x1, c.y1, b)};
        const GRADIENT_RECT r{0, 1};
        ASSERT_TRUE(GradientFill(&k.dc, v, 2, &r, 1, c.mode));
        const bool h = c.mode == GRADIENT_FILL_RECT_H;
        // Vertices may come in either order, so the rectangle is normalised here, while
        // firstAtStart remembers which colour belongs to the low side.
        const int l = std::min(c.x0, c.x1), t = std::min(c.y0, c.y1), rr = std::max(c.x0, c.x1),
                  bb = std::max(c.y0, c.y1);
        SCOPED_TRACE(testing::Message()
                     << c.x0 << "," << c.y0 << " to " << c.x1 << "," << c.y1 << " mode " << c.mode);
        EXPECT_EQ(Str(Painted(k.s, kWhite)), Str(Intersect(RECT{l, t, rr, bb}, k.s.bounds())));
        // The first vertex's colour on its own side, the second's on the far side.
        const bool firstAtStart = h ? c.x0 <= c.x1 : c.y0 <= c.y1;
        // Right and bottom are exclusive, so the last column of a rectangle ending at 110 is 109.
        const int start = h ? l : t, end = (h ? rr : bb) - 1;
        const auto colourAt = [&](int pos) { return h ? At(k.s, pos, t) : At(k.s, l, pos); };
        // The case starting at -40 has no pixel at its first column to read.
        if (start >= 0) {
            EXPECT_EQ(colourAt(start), firstAtStart ? a : b);
        }
        EXPECT_EQ(colourAt(end), firstAtStart ? b : a);
        // Every column (H) or row (V) holds one colour, and the red channel moves one way only.
        int lastRed = firstAtStart ? 256 : -1;
        for (int pos = std::max(start, 0); pos <= end; ++pos) {
            const COLORREF col = colourAt(pos);
            for (int q = h ? t : std::max(l, 0); q < (h ? bb : rr); ++q)
                ASSERT_EQ(h ? At(k.s, pos, q) : At(k.s, q, pos), col) << pos << "," << q;
            const int red = GetRValue(col);
            // Red goes from 255 at the first vertex to 0 at the second, so it falls along the axis
            // when the first vertex is at the start and rises otherwise. The initial 256 or -1
            // lets any first value pass.
            ASSERT_TRUE(firstAtStart ? red <= lastRed : red >= lastRed) << "at " << pos;
            lastRed = red;
        }
    }
}

TEST(RasterGradientFill, MidpointAndSixteenBitFields) {
    // Eleven columns make ten steps, so column 5 is exactly halfway and its expected channels are
    // half of 200, 100 and 50.
    Canvas k(11, 1);
    TRIVERTEX v[2] = {Vertex(0, 0, RGB(0, 0, 0)), Vertex(11, 1, RGB(200, 100, 50))};
    v[0].Red = 0x00FF;  // the low byte does not count
    // The high byte 0x64 is 100, the green that Vertex had already set, so the expected colours do
    // not change.
    v[1].Green = 0x64FF;
    const GRADIENT_RECT r{0, 1};
    ASSERT_TRUE(GradientFill(&k.dc, v, 2, &r, 1, GRADIENT_FILL_RECT_H));
    EXPECT_EQ(At(k.s, 0, 0), RGB(0, 0, 0));
    EXPECT_EQ(At(k.s, 5, 0), RGB(100, 50, 25));
    EXPECT_EQ(At(k.s, 10, 0), RGB(200, 100, 50));
}

TEST(RasterGradientFill, BadArgumentsChangeNothing) {
    Canvas k(8, 8);
    const TRIVERTEX v[2] = {Vertex(0, 0, kInk), Vertex(8, 8, kFill)};
    // The second entry of bad names vertex 2 of an array of two. The first entry is valid, so the
    // untouched surface shows that all indices are checked before anything is painted.
    const GRADIENT_RECT good{0, 1}, bad[2] = {{0, 1}, {0, 2}};
    EXPECT_FALSE(GradientFill(&k.dc, v, 2, bad, 2, GRADIENT_FILL_RECT_H));
    EXPECT_FALSE(GradientFill(&k.dc, v, 2, &good, 1, /*triangle mode=*/2));
    EXPECT_FALSE(GradientFill(&k.dc, nullptr, 2, &good, 1, GRADIENT_FILL_RECT_H));
    EXPECT_TRUE(Painted(k.s, kWhite).empty());
    const TRIVERTEX flat[2] = {Vertex(3, 3, kInk), Vertex(3, 6, kFill)};  // zero width
    // An empty rectangle is not an error: the call succeeds and paints nothing.
    EXPECT_TRUE(GradientFill(&k.dc, flat, 2, &good, 1, GRADIENT_FILL_RECT_H));
    EXPECT_TRUE(Painted(k.s, kWhite).empty());
}
