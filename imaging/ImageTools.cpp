// ImageTools: the HALFTONE stretch into a scratch surface of its own, and the border rings bounded
// to those that can touch the canvas.
#include "imaging/ImageTools.h"

#include <algorithm>
#include <stdexcept>

namespace ImageTools {

raster::Surface StretchCanvas(const raster::Surface& canvas, int newWidth, int newHeight) {
    if (newWidth < 1 || newHeight < 1) throw std::invalid_argument("StretchCanvas: size below 1");
    raster::Surface scratch(newWidth, newHeight);  // may throw std::bad_alloc; nothing changed yet
    // The source context only reads the canvas.
    raster::DeviceContext source(const_cast<raster::Surface*>(&canvas));
    raster::DeviceContext target(&scratch);
    raster::SetStretchBltMode(&target, raster::HALFTONE);
    raster::StretchBlt(&target, 0, 0, newWidth, newHeight, &source, 0, 0, canvas.width(), canvas.height(),
                       raster::SRCCOPY);
    return scratch;
}

void DrawBorder(raster::HDC canvas, std::int32_t width, raster::COLORREF color,
                const raster::LineAttributes& pen) {
    if (canvas == nullptr || canvas->target() == nullptr || width < 0) return;
    const std::int64_t w = canvas->target()->width(), h = canvas->target()->height();
    // From ring 1 on, ring i reaches the canvas only while i - 1 <= max(W, H) - 1 + the pen's reach
    // (at most its width): its sides then move outwards with i and never come back.
    const std::int64_t penReach = std::max(pen.width, 1);
    const std::int64_t last = std::min<std::int64_t>(width, std::max(w, h) + penReach + 1);
    raster::LineAttributes ring = pen;
    ring.color = color;
    ring.fillStyle = 1;  // outlines only
    for (std::int64_t i = 0; i <= last; ++i) {
        raster::PBBox(canvas, static_cast<int>(i - 1), static_cast<int>(i - 1), static_cast<int>(w - i),
                      static_cast<int>(h - i), ring);
    }
}

}  // namespace ImageTools
