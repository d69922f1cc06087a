// SpanPainter: clipped runs of solid or tiled-pattern pixels, each announced before it is written.
#include "platform/raster/Spans.h"

#include <algorithm>
#include <cstring>

#include "platform/raster/SurfaceAccess.h"

namespace raster::detail {

// Paints horizontal runs in one colour or a repeated pattern, clipping each to the surface and
// accumulating a bounding box that callers read afterwards to mark the context dirty. Both
// constructors dereference the context's target, so callers must check it first.
SpanPainter::SpanPainter(HDC dc, COLORREF color)
    : m_dc(dc), m_surface(*dc->target()), m_kind(BrushKind::Solid), m_pixel(ToPixel(color)) {}

SpanPainter::SpanPainter(HDC dc, const Brush& brush)
    : m_dc(dc), m_surface(*dc->target()), m_kind(brush.kind) {
    if (brush.kind == BrushKind::Solid) m_pixel = ToPixel(brush.color);
    if (brush.kind == BrushKind::Pattern) {
        // Only a raw pointer is kept, so the pattern must stay alive as long as the painter.
        m_pattern = brush.pattern.get();
        // A missing or empty pattern paints nothing, which also keeps zero sizes out of the modulo
        // in span.
        if (m_pattern == nullptr || m_pattern->empty()) m_kind = BrushKind::Null;
    }
}

Surface& SpanPainter::writable(const RECT& willWrite) {
    return *SurfaceAccess::Writable(m_dc, willWrite);
}

// The result is a bounding box, not an exact region: [3, 5) on row 2 and [8, 9) on row 4 give {3,
// 2, 9, 5}.
void SpanPainter::extend(int y, int x0, int x1) {
    m_written = Union(m_written, RECT{x0, y, x1, y + 1});
}

void SpanPainter::span(std::int64_t y, std::int64_t x0, std::int64_t x1) {
    if (m_kind == BrushKind::Null || y < 0 || y >= m_surface.height()) return;
    const int left = static_cast<int>(std::max<std::int64_t>(x0, 0));
    const int right = static_cast<int>(std::min<std::int64_t>(x1, m_surface.width()));
    // On a surface 100 wide, [-4, 120) is cut to [0, 100); a run entirely outside stops here,
    // before anything is announced or recorded.
    if (left >= right) return;
    const int row = static_cast<int>(y);
    std::uint32_t* out = writable(RECT{left, row, right, row + 1}).row(row);
    if (m_kind == BrushKind::Solid) {
        std::fill(out + left, out + right, m_pixel);
    } else {
        // The pattern is anchored at the surface origin: pixel (x, y) takes pattern (x mod w, y mod h).
        const int pw = m_pattern->width();
        const std::uint32_t* prow = m_pattern->row(PositiveMod(row, m_pattern->height()));
        int x = left;
        int px = PositiveMod(x, pw);
        // Copies up to the pattern's right edge, then restarts at its column 0. For width 8 and
        // the run [5, 20), the pieces are 3, 8 and 4 pixels.
        while (x < right) {
            const int n = std::min(pw - px, right - x);
            std::memcpy(out + x, prow + px, static_cast<std::size_t>(n) * 4);
            x += n;
            px = 0;
        }
    }
    extend(row, left, right);
}

}  // namespace raster::detail
