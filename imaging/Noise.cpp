// The random filters of module Bitmap: noise (three draws a pixel) and diffuse (one draw a pixel).
// Both draw from the program-wide generator in column order (x outer, y inner), which fixes their
// results, and are bound by the generator's cost. Diffuse works in place in strips of columns: the
// strip's draws are taken in column order into a small buffer of source offsets, then applied row by
// row in an order that reads every source before it is overwritten; each pixel's result depends
// only on its own draw and the picture as it was, so the result is that of the column-order pass.
#include <algorithm>
#include <vector>

#include "imaging/Bitmap.h"
#include "imaging/FilterSupport.h"
#include "platform/forms/Rnd.h"

namespace Bitmap {
namespace {

using detail::kOpaque;

// Wide enough that each row of a strip is a long run of memory, small enough that the strip's
// offsets (one byte a pixel) stay in cache.
constexpr int kStripColumns = 256;

// R(t * r - level + v) clamped to 0..255. The value fits 16 bits whenever t does.
int NoisyChannel(int v, double t, double level, float r) {
    const double n = t * static_cast<double>(r) - level;
    return static_cast<int>(std::clamp(detail::RoundHalfEvenBounded(n + v), 0.0, 255.0));
}

// How far up or left the diffuse source lies for a coordinate c and the draw's e = 2r - 2:
// c - R(c + e), which is 0, 1 or 2 since e lies in [-2, 0).
int DiffuseOffset(int c, double e) {
    return c - static_cast<int>(detail::RoundHalfEvenBounded(c + e));
}

}  // namespace

void AddNoise(raster::Surface& surface, std::int16_t level) {
    if (surface.empty()) return;
    const int t16 = 2 * level + 1;
    if (t16 < -32768 || t16 > 32767) detail::RaiseOverflow();  // at the first pixel, before its draw
    const double t = t16, l = level;
    // In place and in column order: each pixel depends only on itself and its own draws, and
    // interleaving the draws with the arithmetic keeps the generator's latency hidden (a strip
    // buffer of draws measured slower).
    for (int x = 0; x < surface.width(); ++x) {
        for (int y = 0; y < surface.height(); ++y) {
            std::uint32_t& p = surface.at(x, y);
            const int r = NoisyChannel(detail::Red(p), t, l, forms::Rnd());
            const int g = NoisyChannel(detail::Green(p), t, l, forms::Rnd());
            const int b = NoisyChannel(detail::Blue(p), t, l, forms::Rnd());
            p = detail::Pack(r, g, b);
        }
    }
}

void DiffuseImage(raster::Surface& surface) {
    const int w = surface.width(), h = surface.height();
    if (w < 5 || h < 5) return;
    const int rows = h - 4;  // y = 2..h-3
    const std::size_t column = static_cast<std::size_t>(h);
    // Per pixel of the strip: the source's offsets up and left, (x offset << 2) | y offset.
    std::vector<std::uint8_t> offsets(static_cast<std::size_t>(kStripColumns) * rows);
    // The two columns left of the strip as they were (earlier strips have overwritten them).
    std::vector<std::uint32_t> left(2 * column), nextLeft(2 * column);
    for (int j = 0; j < 2; ++j)
        for (int y = 0; y < h; ++y) left[j * column + y] = surface.at(j, y);
    for (int x0 = 2; x0 <= w - 3; x0 += kStripColumns) {
        const int x1 = std::min(w - 2, x0 + kStripColumns);  // exclusive
        std::uint8_t* o = offsets.data();
        for (int x = x0; x < x1; ++x) {
            for (int y = 2; y <= h - 3; ++y) {
                const double e = 2.0 * static_cast<double>(forms::Rnd()) - 2.0;
                *o++ = static_cast<std::uint8_t>((DiffuseOffset(x, e) << 2) | DiffuseOffset(y, e));
            }
        }
        // Original colour at (sx, sy) for sx >= x0 - 2, while nothing at or after (sx, sy) in the
        // order below has been written.
        auto original = [&](int sx, int sy) {
            return sx >= x0 ? surface.at(sx, sy)
                            : left[static_cast<std::size_t>(sx - (x0 - 2)) * column + sy];
        };
        for (int j = 0; j < 2; ++j)
            for (int y = 0; y < h; ++y) nextLeft[j * column + y] = original(x1 - 2 + j, y);
        // Bottom-up and right to left: every source lies up or left of its pixel (or is the pixel
        // itself), so it is still unwritten when it is read.
        for (int y = h - 3; y >= 2; --y) {
            std::uint32_t* row = surface.row(y);
            for (int x = x1 - 1; x >= x0; --x) {
                const int code = offsets[static_cast<std::size_t>(x - x0) * rows + (y - 2)];
                row[x] = original(x - (code >> 2), y - (code & 3)) | kOpaque;
            }
        }
        left.swap(nextLeft);
    }
}

}  // namespace Bitmap
