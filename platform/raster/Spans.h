// Internal to platform/raster: SpanPainter writes horizontal runs of pixels with a solid colour or a
// brush (a pattern tiled from the surface origin) on a context's surface, clipping every run to the
// surface, telling the context's write watch of each run before writing it, and keeping the
// bounding rectangle of what it wrote. All drawing operations funnel their pixels through it.
#pragma once
#include <cstdint>

#include "platform/raster/Gdi.h"

namespace raster::detail {

// Floor division and non-negative modulo for possibly negative numerators (positive divisor).
constexpr std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
    return a / b - ((a % b != 0) && (a < 0));
}
constexpr std::int64_t CeilDiv(std::int64_t a, std::int64_t b) {
    return -FloorDiv(-a, b);
}
constexpr int PositiveMod(std::int64_t a, int b) {
    const auto m = static_cast<int>(a % b);
    return m < 0 ? m + b : m;
}

class SpanPainter {
  public:
    // Paints on the surface of `dc` (which has one) with a solid colour.
    SpanPainter(HDC dc, COLORREF color);
    // Paints with a brush; a null brush (or a pattern brush without pixels) paints nothing.
    SpanPainter(HDC dc, const Brush& brush);

    bool paints() const { return m_kind != BrushKind::Null; }
    // Pixels x0..x1-1 of row y (any values; clipped to the surface here).
    void span(std::int64_t y, std::int64_t x0, std::int64_t x1);
    void pixel(std::int64_t x, std::int64_t y) { span(y, x, x + 1); }
    // The surface, writable once the context's watch knows that pixels inside `willWrite` are
    // about to change: the way to write pixels other than by span().
    Surface& writable(const RECT& willWrite);
    // One pixel of `out` (the surface writable() gave, for a rectangle holding the pixel) known to
    // lie on it; the caller reports the area with markWritten().
    void plotUnchecked(Surface& out, int x, int y) const {
        if (m_kind == BrushKind::Solid) {
            out.at(x, y) = m_pixel;
        } else if (m_kind == BrushKind::Pattern) {
            out.at(x, y) =
                m_pattern->at(PositiveMod(x, m_pattern->width()), PositiveMod(y, m_pattern->height()));
        }
    }
    void markWritten(const RECT& r) { m_written = Union(m_written, r); }
    // The surface for reading (its size, its pixels).
    const Surface& surface() const { return m_surface; }
    // The rectangle of everything written so far (empty when nothing was).
    const RECT& written() const { return m_written; }

  private:
    void extend(int y, int x0, int x1);

    HDC m_dc;
    const Surface& m_surface;
    BrushKind m_kind = BrushKind::Null;
    std::uint32_t m_pixel = 0;
    const Surface* m_pattern = nullptr;
    RECT m_written;
};

}  // namespace raster::detail
