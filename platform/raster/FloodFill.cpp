// ExtFloodFill: a 4-connected scanline seed fill (segments of already filled rows are pushed with
// the direction to explore, so each run is scanned about once), in one or two phases:
//  - one phase when the fill colour itself marks filled pixels as done (a solid brush whose colour
//    differs from the region's in surface mode, or equals the border in border mode);
//  - otherwise the region is first marked with a colour outside it (recording its runs), then the
//    runs are painted with the brush. That keeps a pattern holding the region's own colour, or a
//    solid brush in border mode, from being refilled forever.
#include <algorithm>
#include <vector>

#include "platform/raster/Gdi.h"
#include "platform/raster/Spans.h"
#include "platform/raster/SurfaceAccess.h"

namespace raster {
namespace {

constexpr std::uint32_t kRgbMask = 0x00FFFFFFu;

struct Segment {
    int y, xl, xr, dy;  // row y was filled over xl..xr; explore row y + dy
};

struct Run {
    int y, x0, x1;  // x1 exclusive
};

// Fills the region holding (x, y) of dc's surface whose pixels satisfy `member`, writing `mark`
// over every pixel of it (which must make it a non-member) and calling onRun for each run written.
// The region is found while it is filled, so each run is announced to the context's watch just
// before it is written.
template <class Member, class OnRun>
void ScanFill(HDC dc, int x, int y, std::uint32_t mark, Member member, OnRun onRun) {
    const Surface& s = *dc->target();
    const int w = s.width(), h = s.height();
    std::vector<Segment> stack;
    const auto push = [&](int row, int xl, int xr, int dy) {
        if (row + dy >= 0 && row + dy < h) stack.push_back(Segment{row, xl, xr, dy});
    };
    push(y, x, x, 1);
    push(y + 1, x, x, -1);
    while (!stack.empty()) {
        const Segment sg = stack.back();
        stack.pop_back();
        const int row = sg.y + sg.dy, x1 = sg.xl, x2 = sg.xr, dy = sg.dy;
        const std::uint32_t* p = s.row(row);
        int cx = x1;
        while (cx >= 0 && member(p[cx])) --cx;
        int l = cx + 1;
        bool inRun = cx < x1;
        if (inRun) {
            if (l < x1) push(row, l, x1 - 1, -dy);  // leak on the left
            cx = x1 + 1;
        }
        do {
            if (inRun) {
                while (cx < w && member(p[cx])) ++cx;
                std::fill_n(SurfaceAccess::Writable(dc, RECT{l, row, cx, row + 1})->row(row) + l, cx - l,
                            mark);
                onRun(row, l, cx);
                push(row, l, cx - 1, dy);
                if (cx > x2 + 1) push(row, x2 + 1, cx - 1, -dy);  // leak on the right
            }
            for (++cx; cx <= x2 && !member(p[cx]); ++cx) {
            }
            l = cx;
            inRun = true;
        } while (cx <= x2);
    }
}

}  // namespace

bool ExtFloodFill(HDC dc, int x, int y, COLORREF color, std::uint32_t type) {
    if (dc == nullptr || dc->target() == nullptr) return false;
    const Surface& s = *dc->target();
    if (!s.bounds().contains(x, y)) return false;
    if (type != FLOODFILLSURFACE && type != FLOODFILLBORDER) return false;
    const std::uint32_t key = ToPixel(color & kRgbMask) & kRgbMask;
    const bool surfaceMode = type == FLOODFILLSURFACE;
    const std::uint32_t seed = s.at(x, y) & kRgbMask;
    if (surfaceMode ? seed != key : seed == key) return false;

    const Brush& brush = dc->brush;
    detail::SpanPainter painter(dc, brush);
    if (!painter.paints()) return true;  // a null brush fills nothing
    const std::uint32_t fill = ToPixel(brush.color & kRgbMask);
    const bool solid = brush.kind == BrushKind::Solid;
    if (surfaceMode && solid && (fill & kRgbMask) == key) return true;  // already of the fill colour

    RECT touched;
    const auto bound = [&](int row, int x0, int x1) { touched = Union(touched, RECT{x0, row, x1, row + 1}); };
    const auto inSurface = [key](std::uint32_t p) { return (p & kRgbMask) == key; };
    const auto insideBorder = [key](std::uint32_t p) { return (p & kRgbMask) != key; };
    const bool onePhase = solid && (surfaceMode ? (fill & kRgbMask) != key : (fill & kRgbMask) == key);
    if (onePhase) {
        if (surfaceMode)
            ScanFill(dc, x, y, fill, inSurface, bound);
        else
            ScanFill(dc, x, y, fill, insideBorder, bound);
    } else {
        // Mark with a colour outside the region: in surface mode anything but the region's
        // colour, in border mode the border colour itself.
        const std::uint32_t mark = surfaceMode ? (ToPixel(color & kRgbMask) ^ 1u) : ToPixel(color & kRgbMask);
        std::vector<Run> runs;
        const auto record = [&](int row, int x0, int x1) { runs.push_back(Run{row, x0, x1}); };
        if (surfaceMode)
            ScanFill(dc, x, y, mark, inSurface, record);
        else
            ScanFill(dc, x, y, mark, insideBorder, record);
        for (const Run& r : runs) painter.span(r.y, r.x0, r.x1);
        touched = painter.written();
    }
    dc->touch(touched);
    return true;
}

}  // namespace raster
