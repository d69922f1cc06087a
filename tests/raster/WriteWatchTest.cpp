// Every drawing function tells the context's write watch of each pixel before it changes it: for
// lines, figures, picture-box primitives, flood fills, blits, stretches, keyed copies, gradients
// and single pixels, on surfaces of random content, what the watch saved at each announcement
// together with the untouched rest gives back the surface as it was before the call. Every
// announcement lies inside the surface and inside the dirty rectangle the call records.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "RandomDrawing.h"
#include "RasterTestUtil.h"
#include "WriteWatchCheck.h"
#include "platform/raster/Gdi.h"
#include "platform/raster/PictureBoxPrimitives.h"

using namespace raster;
using rastertest::Bound;
using rastertest::NoWriteEscapes;

namespace {

// Builds a list of named drawing calls, one Add function per family, and runs each under
// NoWriteEscapes on a fresh 64 x 48 surface. A case's scene is prepared before the watch is set,
// so only the call under test has to announce its pixels. A second test sends random operations
// through the same check on smaller surfaces. The lambdas run after the Add functions have
// returned, so they must hold their values by copy.
constexpr COLORREF kRegion = RGB(20, 200, 90);
constexpr COLORREF kBorder = RGB(250, 10, 10);
constexpr COLORREF kKey = RGB(60, 0, 0);  // one of the source's colours

// The generator is seeded anew on each call, so every pattern brush has the same 5 x 3 random
// pixels.
Brush Pattern() {
    std::mt19937 rng(5);
    return CreatePatternBrush(std::make_shared<const Surface>(rastertest::RandomSurface(rng, 5, 3)));
}

// Any name other than "solid" and "pattern" gives the null brush, so a misspelt name would quietly
// test figures without a fill.
Brush BrushNamed(const std::string& kind) {
    if (kind == "solid") return CreateSolidBrush(RGB(1, 2, 3));
    if (kind == "pattern") return Pattern();
    return NullBrush();
}

// One drawing call: `prepare` sets the scene up unwatched, `draw` is the call under the watch;
// `other` draws on a second surface of random content (a blit source).
struct Case {
    // Shown through SCOPED_TRACE when a check fails, so it should tell the case apart from its
    // neighbours.
    std::string name;
    // May be null when the call needs no scene or selected tools; the test checks before calling
    // it.
    std::function<void(HDC dc)> prepare;
    std::function<void(HDC dc, HDC other)> draw;
};

// Nine pens with three lines each give 27 cases, covering each dash style at width 1 and solid and
// dashed pens up to width 40.
void AddLines(std::vector<Case>& cases) {
    struct PenCase {
        int style, width;
    };
    for (const PenCase p : {PenCase{PS_SOLID, 1}, PenCase{PS_DASH, 1}, PenCase{PS_DOT, 1},
                            PenCase{PS_DASHDOT, 1}, PenCase{PS_DASHDOTDOT, 1}, PenCase{PS_SOLID, 2},
                            PenCase{PS_SOLID, 7}, PenCase{PS_DASH, 12}, PenCase{PS_SOLID, 40}}) {
        const std::string pen = "style " + std::to_string(p.style) + " width " + std::to_string(p.width);
        const auto select = [p](HDC dc) { dc->pen = CreatePen(p.style, p.width, RGB(9, 9, 9)); };
        // Shallow and steep, both crossing the surface's edges.
        cases.push_back({"LineTo shallow, " + pen, select, [](HDC dc, HDC) {
                             // Runs from left of the surface to right of it: at x = 63 the line is
                             // near y = 37, still above the bottom edge at 48.
                             MoveToEx(dc, -10, 5, nullptr);
                             LineTo(dc, 70, 40);
                         }});
        cases.push_back({"LineTo steep, " + pen, select, [](HDC dc, HDC) {
                             // Enters through the top edge and leaves through the bottom one, so
                             // clipping is needed in y instead of x.
                             MoveToEx(dc, 30, -5, nullptr);
                             LineTo(dc, 38, 60);
                         }});
        const LineAttributes a{RGB(9, 9, 9), p.width, p.style, 1, 0};
        // Starts above the surface and ends inside it. The pen travels in the attributes, so there
        // is nothing to prepare.
        cases.push_back({"PBLine, " + pen, nullptr, [a](HDC dc, HDC) { PBLine(dc, 60, -3, 4, 44, a); }});
    }
}

// Three brushes and four pens, less the one pair that draws nothing, make 11 combinations for each
// of the three figures.
void AddFigures(std::vector<Case>& cases) {
    struct PenCase {
        int style, width;
    };
    for (const char* brush : {"solid", "pattern", "null"})
        for (const PenCase p :
             {PenCase{PS_SOLID, 1}, PenCase{PS_DOT, 1}, PenCase{PS_SOLID, 5}, PenCase{PS_NULL, 1}}) {
            // The test also demands that every case changes the surface, so this pair would fail
            // there.
            if (std::string(brush) == "null" && p.style == PS_NULL) continue;  // draws nothing
            const std::string with = std::string(brush) + " brush, pen style " + std::to_string(p.style) +
                                     " width " + std::to_string(p.width);
            const auto select = [p, kind = std::string(brush)](HDC dc) {
                dc->pen = CreatePen(p.style, p.width, RGB(9, 9, 9));
                dc->brush = BrushNamed(kind);
            };
            // The rectangle passes the left and bottom edges and the ellipse the top and right
            // ones, while the rounded rectangle stays inside and shows all its corners.
            cases.push_back(
                {"Rectangle, " + with, select, [](HDC dc, HDC) { Rectangle(dc, -4, 6, 40, 50); }});
            cases.push_back({"Ellipse, " + with, select, [](HDC dc, HDC) { Ellipse(dc, 10, -8, 70, 30); }});
            cases.push_back(
                {"RoundRect, " + with, select, [](HDC dc, HDC) { RoundRect(dc, 3, 3, 60, 44, 20, 14); }});
        }
}

void AddPictureBoxShapes(std::vector<Case>& cases) {
    struct Shape {
        const char* name;
        LineAttributes a;
        std::function<void(HDC, const LineAttributes&)> draw;
    };
    // The corners are given in reverse, bottom right first, and the upper one lies above the
    // surface.
    const auto box = [](HDC dc, const LineAttributes& a) { PBBox(dc, 50, 40, 5, -2, a); };
    const auto filledBox = [](HDC dc, const LineAttributes& a) { PBFilledBox(dc, 3, 30, 70, 45, a); };
    const auto circle = [](HDC dc, const LineAttributes& a) { PBCircle(dc, 30, 20, 22, a); };
    // Two columns from the left edge and one row above the last, so the width 11 dot is cut by
    // both edges while the width 1 dot fits.
    const auto dot = [](HDC dc, const LineAttributes& a) { PBPSet(dc, 2, 46, a); };
    const Shape shapes[] = {
        {"PBBox width 1 dash-dot, filled", {RGB(9, 9, 9), 1, PS_DASHDOT, 0, RGB(7, 7, 7)}, box},
        {"PBBox width 6, unfilled", {RGB(9, 9, 9), 6, PS_SOLID, 1, 0}, box},
        {"PBBox transparent outline, filled", {RGB(9, 9, 9), 3, 5, 0, RGB(7, 7, 7)}, box},
        {"PBFilledBox width 4", {RGB(9, 9, 9), 4, PS_SOLID, 1, 0}, filledBox},
        {"PBCircle width 1, filled", {RGB(9, 9, 9), 1, PS_SOLID, 0, RGB(7, 7, 7)}, circle},
        {"PBCircle width 1 dotted", {RGB(9, 9, 9), 1, PS_DOT, 1, 0}, circle},
        {"PBCircle width 7, filled", {RGB(9, 9, 9), 7, PS_SOLID, 0, RGB(7, 7, 7)}, circle},
        {"PBPSet width 1", {RGB(9, 9, 9), 1, PS_SOLID, 1, 0}, dot},
        {"PBPSet width 11 over the corner", {RGB(9, 9, 9), 11, PS_SOLID, 1, 0}, dot},
    };
    // Copies the attributes and the function out of the entry, because the array is gone by the
    // time the case runs.
    for (const Shape& s : shapes)
        cases.push_back({s.name, nullptr, [a = s.a, draw = s.draw](HDC dc, HDC) { draw(dc, a); }});
}

// A region of kRegion inside a kBorder ellipse, and one running off the surface's edges.
void EnclosedRegion(HDC dc) {
    dc->pen = CreatePen(PS_SOLID, 1, kBorder);
    dc->brush = CreateSolidBrush(kRegion);
    Ellipse(dc, 4, 3, 58, 44);
}
void OpenRegion(HDC dc) {
    // Without an outline, the region is bounded only by its colour and by the surface's edges,
    // which it passes at the left, top and bottom.
    dc->pen = CreatePen(PS_NULL, 1, 0);
    dc->brush = CreateSolidBrush(kRegion);
    RoundRect(dc, -6, -6, 45, 60, 30, 30);
}

// Every fill starts at (20,20), which lies inside both regions, so each case has pixels to change.
void AddFloodFills(std::vector<Case>& cases) {
    struct Fill {
        const char* name;
        std::function<void(HDC)> region;
        // In surface mode the colour to be replaced, in border mode the colour at which the fill
        // stops.
        COLORREF color;
        std::uint32_t type;
        std::function<Brush()> brush;
    };
    const Fill fills[] = {
        {"surface mode, solid brush", EnclosedRegion, kRegion, FLOODFILLSURFACE,
         [] { return CreateSolidBrush(RGB(1, 2, 3)); }},
        {"surface mode, pattern brush", EnclosedRegion, kRegion, FLOODFILLSURFACE, Pattern},
        {"surface mode, pattern brush, region off the edges", OpenRegion, kRegion, FLOODFILLSURFACE, Pattern},
        {"border mode, brush of the border colour", EnclosedRegion, kBorder, FLOODFILLBORDER,
         [] { return CreateSolidBrush(kBorder); }},
        {"border mode, solid brush", EnclosedRegion, kBorder, FLOODFILLBORDER,
         [] { return CreateSolidBrush(RGB(1, 2, 3)); }},
        {"border mode, pattern brush", EnclosedRegion, kBorder, FLOODFILLBORDER, Pattern},
    };
    for (const Fill& f : fills)
        cases.push_back({std::string("ExtFloodFill ") + f.name,
                         [f](HDC dc) {
                             // The region function selects a brush of its own, so the fill's brush
                             // has to be set after it.
                             f.region(dc);
                             dc->brush = f.brush();
                         },
                         [f](HDC dc, HDC) { ExtFloodFill(dc, 20, 20, f.color, f.type); }});
}

void AddBlits(std::vector<Case>& cases) {
    // Makes a `prepare` step that selects stretch mode `m`.
    const auto mode = [](int m) { return [m](HDC dc) { SetStretchBltMode(dc, m); }; };
    cases.push_back(
        {"BitBlt clipped", nullptr, [](HDC dc, HDC src) { BitBlt(dc, -5, 10, 40, 50, src, 3, 2); }});
    // The target lies 6 right and 5 down of the source and overlaps it, so a copy in place must
    // not overwrite pixels it has yet to read. The next case moves the other way, where the
    // opposite copying order is needed.
    cases.push_back({"BitBlt same surface down-right", nullptr,
                     [](HDC dc, HDC) { BitBlt(dc, 10, 8, 40, 30, dc, 4, 3); }});
    cases.push_back(
        {"BitBlt same surface up-left", nullptr, [](HDC dc, HDC) { BitBlt(dc, 2, 1, 40, 30, dc, 9, 7); }});
    for (const int m : {COLORONCOLOR, HALFTONE}) {
        const std::string in = m == HALFTONE ? ", halftone" : ", nearest";
        cases.push_back({"StretchBlt enlarged" + in, mode(m),
                         [](HDC dc, HDC src) { StretchBlt(dc, 5, 5, 90, 60, src, 0, 0, 40, 30); }});
        cases.push_back({"StretchBlt reduced" + in, mode(m),
                         [](HDC dc, HDC src) { StretchBlt(dc, 3, 4, 17, 11, src, 0, 0, 40, 30); }});
        // A negative width runs leftwards from x = 50, so the picture lands on about columns 20 to
        // 50, and the announcement must cover that side.
        cases.push_back({"StretchBlt mirrored destination" + in, mode(m),
                         [](HDC dc, HDC src) { StretchBlt(dc, 50, 2, -30, 20, src, 0, 0, 40, 30); }});
        cases.push_back({"StretchBlt mirrored source" + in, mode(m),
                         [](HDC dc, HDC src) { StretchBlt(dc, 2, 2, 30, 20, src, 40, 30, -40, -30); }});
        // Reduces 50 x 40 to 40 x 30 on top of its own source, so the pixels it reads are partly
        // those it replaces.
        cases.push_back({"StretchBlt same surface overlapping" + in, mode(m),
                         [](HDC dc, HDC) { StretchBlt(dc, 8, 6, 40, 30, dc, 0, 0, 50, 40); }});
    }
    // The source holds only the reds 0, 60, 120 and 180, so about a quarter of its pixels match
    // the key and leave the target alone.
    cases.push_back({"TransparentBlt", nullptr,
                     [](HDC dc, HDC src) { TransparentBlt(dc, 10, 10, 40, 30, src, 0, 0, 20, 15, kKey); }});
    cases.push_back({"TransparentBlt same surface", nullptr,
                     [](HDC dc, HDC) { TransparentBlt(dc, 20, 5, 50, 40, dc, 0, 0, 30, 30, RGB(0, 0, 0)); }});
}

void AddGradientsAndPixels(std::vector<Case>& cases) {
    for (const std::uint32_t mode : {GRADIENT_FILL_RECT_H, GRADIENT_FILL_RECT_V})
        cases.push_back({mode == GRADIENT_FILL_RECT_H ? "GradientFill horizontal" : "GradientFill vertical",
                         nullptr, [mode](HDC dc, HDC) {
                             TRIVERTEX v[4];
                             v[0].x = 50, v[0].y = 30, v[0].Red = 0xFF00;
                             v[1].x = 5, v[1].y = 2, v[1].Green = 0xFF00;
                             v[2].x = 40, v[2].y = 20, v[2].Blue = 0x8000;
                             v[3].x = 90, v[3].y = 70;
                             // The first rectangle has its corners reversed, (50,30) to (5,2). The
                             // second runs off the right and bottom edges and overlaps the first
                             // at columns 40 to 50, rows 20 to 30; pixels there are painted twice,
                             // and the watch keeps the value it saved first.
                             const GRADIENT_RECT r[2] = {{0, 1}, {2, 3}};
                             GradientFill(dc, v, 4, r, 2, mode);
                         }});
    cases.push_back({"SetPixel", nullptr, [](HDC dc, HDC) {
                         SetPixel(dc, 10, 20, RGB(1, 2, 3));
                         // The last pixel of the 64 x 48 surface, where an announcement one too
                         // large would leave the surface.
                         SetPixel(dc, 63, 47, RGB(1, 2, 3));
                     }});
}

std::vector<Case> Cases() {
    std::vector<Case> cases;
    AddLines(cases);
    AddFigures(cases);
    AddPictureBoxShapes(cases);
    AddFloodFills(cases);
    AddBlits(cases);
    AddGradientsAndPixels(cases);
    return cases;
}

}  // namespace

TEST(RasterWriteWatch, EveryDrawingFunctionAnnouncesWhatItWritesBeforeWritingIt) {
    // One generator feeds all cases in turn, so a case added in the middle changes the surfaces of
    // those after it, while one added at the end does not.
    std::mt19937 rng(321);
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.name);
        Surface s = rastertest::RandomSurface(rng, 64, 48), src = rastertest::RandomSurface(rng, 40, 30, 4);
        DeviceContext dc(&s), other(&src);
        if (c.prepare) c.prepare(&dc);
        // Taken after the scene is prepared, so the comparison below sees only the watched call.
        const Surface before = s;
        EXPECT_TRUE(NoWriteEscapes(dc, [&] { c.draw(&dc, &other); }));
        // A call that draws nothing announces nothing and passes the check above, so this keeps a
        // case from passing emptily.
        EXPECT_FALSE(s == before) << "the case changes pixels, so there is something to announce";
    }
}

// The 6000 rounds give each of the 15 operations 400 runs. No change of pixels is demanded here,
// since random arguments may lie wholly off the surface.
TEST(RasterWriteWatch, RandomCallsOfEveryOperationWriteOnlyWhatTheyAnnounce) {
    std::mt19937 rng(77);
    for (int iter = 0; iter < 6000; ++iter) {
        Surface s = rastertest::RandomSurface(rng, 24, 20, /*palette=*/3),
                src = rastertest::RandomSurface(rng, 9, 8, 3);
        DeviceContext dc(&s), other(&src);
        const int op = iter % rastertest::kOperations;
        // Stops at the first failure, because later rounds depend on the same generator and would
        // add little; the message names the round to look at.
        ASSERT_TRUE(NoWriteEscapes(dc, [&] { rastertest::RandomOperation(op, rng, &dc, &other); }))
            << "operation " << op << " iteration " << iter;
    }
}
