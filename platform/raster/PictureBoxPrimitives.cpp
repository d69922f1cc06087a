// Picture-box drawing methods: Line, box, filled box, Circle, PSet and Point.
#include "platform/raster/PictureBoxPrimitives.h"

#include <algorithm>

#include "platform/raster/Figure.h"
#include "platform/raster/Stroke.h"

namespace raster {
namespace {

// Turns picture-box coordinates and line attributes into figures or strokes, paints them through
// SpanPainter objects that live for one call, then marks the painted area dirty on the context.
// Raw attributes pass through small normalising helpers first, so out-of-range widths and styles
// never reach the rasteriser. Drawing functions return silently when the context or its target is
// null, because a SpanPainter dereferences both on construction.
constexpr int kStyleTransparent = 5;

// A width of 0 or -3 becomes 1, so there is always a pen to draw with.
int Width(const LineAttributes& a) {
    return std::clamp(a.width, 1, kMaxPenWidth);
}

// Styles beyond the dash set (inside-solid) draw solid; the transparent style draws no outline.
int Style(const LineAttributes& a) {
    // Style 5 passes through unchanged because callers test for it; 6 or -1 becomes PS_SOLID.
    return a.style >= PS_SOLID && a.style <= kStyleTransparent ? a.style : PS_SOLID;
}

Brush FillBrush(const LineAttributes& a) {
    return a.fillStyle == 0 ? CreateSolidBrush(a.fillColor) : NullBrush();
}

// With width 3, written {10, 10, 20, 11} is recorded as {7, 7, 23, 14}. Inflate leaves an empty
// rectangle empty, so a fully clipped shape gains no area from the padding.
void Record(HDC dc, const RECT& written, const LineAttributes& a) {
    dc->touch(Inflate(written, Width(a)));
}

void DrawBox(HDC dc, int x1, int y1, int x2, int y2, const LineAttributes& a, const Brush& fill, int style) {
    if (dc == nullptr || dc->target() == nullptr) return;
    // Corners may come in either order: (5, 2) and (1, 8) give left 1, top 2, right 6, bottom 9.
    // The + 1 makes the far corner inclusive and is done in 64 bits, so a corner at INT_MAX does
    // not overflow.
    const detail::Figure path =
        detail::BoxFigure(std::min(x1, x2), std::min(y1, y2), std::int64_t{std::max(x1, x2)} + 1,
                          std::int64_t{std::max(y1, y2)} + 1, 0, 0);
    detail::SpanPainter pen(dc, a.color);
    detail::SpanPainter brush(dc, fill);
    detail::DrawFigure(pen, brush, path, Width(a), style, style == kStyleTransparent);
    Record(dc, Union(pen.written(), brush.written()), a);
}

}  // namespace

void PBLine(HDC dc, int x1, int y1, int x2, int y2, const LineAttributes& a) {
    if (dc == nullptr || dc->target() == nullptr || Style(a) == kStyleTransparent) return;
    detail::SpanPainter pen(dc, a.color);
    detail::StrokeLine(pen, x1, y1, x2, y2, Width(a), Style(a), /*includeEnd=*/true);
    Record(dc, pen.written(), a);
}

void PBBox(HDC dc, int x1, int y1, int x2, int y2, const LineAttributes& a) {
    DrawBox(dc, x1, y1, x2, y2, a, FillBrush(a), Style(a));
}

void PBFilledBox(HDC dc, int x1, int y1, int x2, int y2, const LineAttributes& a) {
    // The outline and the interior both take the line colour, so the box covers what its outline
    // at this width would cover, filled.
    DrawBox(dc, x1, y1, x2, y2, a, CreateSolidBrush(a.color), PS_SOLID);
}

void PBCircle(HDC dc, int cx, int cy, int r, const LineAttributes& a) {
    if (dc == nullptr || dc->target() == nullptr || r < 0) return;
    detail::SpanPainter pen(dc, a.color);
    detail::SpanPainter brush(dc, FillBrush(a));
    detail::DrawFigure(pen, brush, detail::CircleFigure(cx, cy, r), Width(a), Style(a),
                       Style(a) == kStyleTransparent);
    Record(dc, Union(pen.written(), brush.written()), a);
}

void PBPSet(HDC dc, int x, int y, const LineAttributes& a) {
    if (dc == nullptr || dc->target() == nullptr) return;
    detail::SpanPainter pen(dc, a.color);
    // Both ends coincide, which reduces the capsule to a disc. The style is not consulted, so a
    // dot appears even with the transparent style.
    detail::Capsule(pen, x, y, x, y, Width(a));
    Record(dc, pen.written(), a);
}

COLORREF PBPoint(HDC dc, int x, int y) {
    return GetPixel(dc, x, y);
}

}  // namespace raster
