// GDI figures (Rectangle, Ellipse, RoundRect) and pen lines (MoveToEx, LineTo) on a context.
#include "platform/raster/Figure.h"
#include "platform/raster/Gdi.h"
#include "platform/raster/Stroke.h"

namespace raster {
namespace {

// Draws figures and lines with the pen, brush and current position stored in the context. The
// figure functions differ only in the shape they build and share one routine that paints it and
// marks the result dirty. Lines instead start at the stored position, which MoveToEx sets and
// LineTo advances.
bool Drawable(HDC dc) {
    return dc != nullptr && dc->target() != nullptr;
}

bool DrawWithContext(HDC dc, const detail::Figure& f) {
    if (!Drawable(dc)) return false;
    detail::SpanPainter pen(dc, dc->pen.color);
    detail::SpanPainter brush(dc, dc->brush);
    detail::DrawFigure(pen, brush, f, dc->pen.width, dc->pen.style, dc->pen.style == PS_NULL);
    // Union skips an empty side, so a figure with only an outline or only a fill still records its
    // exact extent.
    dc->touch(Union(pen.written(), brush.written()));
    return true;
}

}  // namespace

bool Rectangle(HDC dc, int left, int top, int right, int bottom) {
    return DrawWithContext(dc, detail::BoxFigure(left, top, right, bottom, 0, 0));
}

bool Ellipse(HDC dc, int left, int top, int right, int bottom) {
    return DrawWithContext(dc, detail::EllipseFigure(left, top, right, bottom));
}

bool RoundRect(HDC dc, int left, int top, int right, int bottom, int ellipseWidth, int ellipseHeight) {
    return DrawWithContext(dc, detail::BoxFigure(left, top, right, bottom, ellipseWidth, ellipseHeight));
}

bool MoveToEx(HDC dc, int x, int y, POINT* previous) {
    if (dc == nullptr) return false;
    // The old position is copied out before it is overwritten.
    if (previous != nullptr) *previous = dc->current;
    dc->current = POINT{x, y};
    return true;
}

bool LineTo(HDC dc, int x, int y) {
    if (!Drawable(dc)) return false;
    detail::SpanPainter pen(dc, dc->pen.color);
    // Leaving out the end pixel lets connected lines meet without painting the joint twice: (0, 0)
    // to (5, 0) stops at x = 4, and the next line starts on (5, 0).
    detail::StrokeLine(pen, dc->current.x, dc->current.y, x, y, dc->pen.width, dc->pen.style,
                       /*includeEnd=*/false);
    dc->touch(pen.written());
    dc->current = POINT{x, y};
    return true;
}

}  // namespace raster
