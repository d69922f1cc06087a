// DeviceContext bookkeeping, object creation and selection, and single pixels.
#include <algorithm>

#include "platform/raster/Gdi.h"
#include "platform/raster/SurfaceAccess.h"

namespace raster {

void DeviceContext::touch(const RECT& r) {
    if (m_surface == nullptr) return;
    // Clipping comes before the union so that dirty stays within the surface: on a 10 x 10
    // surface, a rectangle spanning 8 to 12 adds only 8 to 10.
    dirty = Union(dirty, Intersect(r, m_surface->bounds()));
}

Pen CreatePen(int style, int width, COLORREF color) {
    // The width is held to 1..kMaxPenWidth, so 0 becomes 1 and 500 becomes 200; the style is
    // stored unchecked.
    return Pen{color & 0x00FFFFFFu, std::clamp(width, 1, kMaxPenWidth), style};
}

Brush CreateSolidBrush(COLORREF color) {
    return Brush{BrushKind::Solid, color & 0x00FFFFFFu, nullptr};
}

Brush CreatePatternBrush(std::shared_ptr<const Surface> pattern) {
    return Brush{BrushKind::Pattern, RGB(0, 0, 0), std::move(pattern)};
}

Brush NullBrush() {
    return Brush{BrushKind::Null, RGB(0, 0, 0), nullptr};
}

Pen SelectPen(HDC dc, const Pen& pen) {
    Pen old = dc->pen;
    dc->pen = pen;
    return old;
}

Brush SelectBrush(HDC dc, const Brush& brush) {
    // This copy shares ownership of the old pattern, which therefore survives the assignment below
    // and can be selected again.
    Brush old = dc->brush;
    dc->brush = brush;
    return old;
}

int SetStretchBltMode(HDC dc, int mode) {
    const int old = dc->stretchMode;
    dc->stretchMode = mode;
    return old;
}

COLORREF SetTextColor(HDC dc, COLORREF color) {
    const COLORREF old = dc->textColor;
    dc->textColor = color;
    return old;
}

COLORREF GetTextColor(HDC dc) {
    return dc->textColor;
}

COLORREF GetPixel(HDC dc, int x, int y) {
    if (dc == nullptr || dc->target() == nullptr || !dc->target()->bounds().contains(x, y))
        return CLR_INVALID;
    return FromPixel(dc->target()->at(x, y));
}

COLORREF SetPixel(HDC dc, int x, int y, COLORREF color) {
    if (dc == nullptr || dc->target() == nullptr || !dc->target()->bounds().contains(x, y))
        return CLR_INVALID;
    // Dropping the top byte keeps success distinct from CLR_INVALID: 0xFFFFFFFF is drawn and
    // returned as 0x00FFFFFF.
    color &= 0x00FFFFFFu;
    // Write access is requested for exactly this pixel before the store, while a write watch can
    // still save the old value.
    SurfaceAccess::Writable(dc, RECT{x, y, x + 1, y + 1})->at(x, y) = ToPixel(color);
    dc->touch(RECT{x, y, x + 1, y + 1});
    return color;
}

}  // namespace raster
