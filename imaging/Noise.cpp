// The random filters of module Bitmap: noise (three draws a pixel) and diffuse (one draw a pixel).
// Both draw from the program-wide generator in column order (x outer, y inner), which fixes their
// results; they are bound by the generator's cost.
#include <cmath>

#include "imaging/Bitmap.h"
#include "imaging/FilterSupport.h"
#include "platform/forms/Rnd.h"

namespace Bitmap {
namespace {

using detail::kOpaque;

struct GridGuard {
    GridGuard() = default;
    GridGuard(const GridGuard&) = delete;
    GridGuard& operator=(const GridGuard&) = delete;
    ~GridGuard() { ReleaseGrid(); }
};

// R(t * r - level + v) clamped to 0..255, r drawn now. The value fits 16 bits whenever t does.
int NoisyChannel(int v, double t, double level) {
    const double n = t * static_cast<double>(forms::Rnd()) - level;
    const double s = detail::RoundHalfEven(n + v);
    return s < 0 ? 0 : (s > 255 ? 255 : static_cast<int>(s));
}

// How far up or left the diffuse source lies for a coordinate c and the draw's e = 2r - 2:
// c - R(c + e), with e in [-2, 0).
int DiffuseOffset(int c, double e) {
    return c - static_cast<int>(detail::RoundHalfEven(c + e));
}

}  // namespace

void AddNoise(raster::Surface& surface, std::int16_t level) {
    if (surface.empty()) return;
    const int t16 = 2 * level + 1;
    if (t16 < -32768 || t16 > 32767) detail::RaiseOverflow();  // at the first pixel, before its draw
    const double t = t16, l = level;
    // Each pixel depends only on itself and its draws, so it is rewritten in place.
    for (int x = 0; x < surface.width(); ++x) {
        for (int y = 0; y < surface.height(); ++y) {
            std::uint32_t& p = surface.at(x, y);
            const int r = NoisyChannel(detail::Red(p), t, l);
            const int g = NoisyChannel(detail::Green(p), t, l);
            const int b = NoisyChannel(detail::Blue(p), t, l);
            p = detail::Pack(r, g, b);
        }
    }
}

void DiffuseImage(raster::Surface& surface) {
    const int w = surface.width(), h = surface.height();
    if (w < 5 || h < 5) return;
    ReadGrid(surface);
    GridGuard guard;
    const PixelGrid& grid = Grid();
    for (int x = 2; x <= w - 3; ++x) {
        for (int y = 2; y <= h - 3; ++y) {
            const double e = 2.0 * static_cast<double>(forms::Rnd()) - 2.0;
            surface.at(x, y) = grid.pixel(x - DiffuseOffset(x, e), y - DiffuseOffset(y, e)) | kOpaque;
        }
    }
}

}  // namespace Bitmap
