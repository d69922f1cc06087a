// The neighbourhood filters of module Bitmap: mirror, 3x3 blur, upper-left sharpen and the
// one-pixel displacement called pixelate. Mirror, blur and sharpen run in place in cache order with
// at most a few rows of copies, arranged so that every value still comes from the picture before the
// first write; pixelate's result depends on the order of its writes, so it keeps the column order
// and reads from the pixel grid.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "imaging/Bitmap.h"
#include "imaging/FilterSupport.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Bitmap {
namespace {

using detail::kOpaque;

// Frees the module grid when a filter that read it ends, normally or by an exception.
struct GridGuard {
    GridGuard() = default;
    GridGuard(const GridGuard&) = delete;
    GridGuard& operator=(const GridGuard&) = delete;
    ~GridGuard() { ReleaseGrid(); }
};

// Column x of each row gets the colour of column W-1-x for x < W/2 (the middle column of an odd
// width maps onto itself). Sources lie left of every destination still to be read, so in place is
// exact.
void MirrorRow(std::uint32_t* row, int w) {
    int x = 0;
#if defined(__SSE2__)
    const __m128i opaque = _mm_set1_epi32(static_cast<int>(kOpaque));
    for (; x + 4 <= w / 2; x += 4) {
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x));
        v = _mm_or_si128(_mm_shuffle_epi32(v, _MM_SHUFFLE(0, 1, 2, 3)), opaque);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(row + (w - 4 - x)), v);
    }
#endif
    for (; x <= (w - 1) / 2; ++x) row[w - 1 - x] = row[x] | kOpaque;
}

// Vertical 3-sums of every byte of a row (above = the row's upper neighbour as it was), and the
// row itself saved into `above` for the next row.
void VerticalSums(std::uint8_t* above, const std::uint8_t* cur, const std::uint8_t* below, std::uint16_t* sum,
                  std::size_t n) {
    std::size_t i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    for (; i + 16 <= n; i += 16) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(above + i));
        const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(cur + i));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(below + i));
        const __m128i lo =
            _mm_add_epi16(_mm_add_epi16(_mm_unpacklo_epi8(a, zero), _mm_unpacklo_epi8(c, zero)),
                          _mm_unpacklo_epi8(b, zero));
        const __m128i hi =
            _mm_add_epi16(_mm_add_epi16(_mm_unpackhi_epi8(a, zero), _mm_unpackhi_epi8(c, zero)),
                          _mm_unpackhi_epi8(b, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(sum + i), lo);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(sum + i + 8), hi);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(above + i), c);
    }
#endif
    for (; i < n; ++i) {
        sum[i] = static_cast<std::uint16_t>(above[i] + cur[i] + below[i]);
        above[i] = cur[i];
    }
}

// out[i] = R((sum[i-4] + sum[i] + sum[i+4]) / 9) for the bytes of columns 1..W-2. A sum s of nine
// bytes is at most 2295 and s / 9 is never a half, so R(s / 9) = (s + 4) div 9, and that equals
// ((s + 4) * 7282) >> 16: the factor's excess over 2^16 / 9 adds less than 0.007 at s + 4 = 2299,
// while the fraction of (s + 4) / 9 is at most 8 / 9.
void HorizontalBlur(const std::uint16_t* sum, std::uint8_t* out, std::size_t n) {
    std::size_t i = 4;
    const std::size_t end = n - 4;
#if defined(__SSE2__)
    const __m128i four = _mm_set1_epi16(4);
    const __m128i ninth = _mm_set1_epi16(7282);
    auto eight = [&](std::size_t k) {
        const __m128i l = _mm_loadu_si128(reinterpret_cast<const __m128i*>(sum + k - 4));
        const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(sum + k));
        const __m128i r = _mm_loadu_si128(reinterpret_cast<const __m128i*>(sum + k + 4));
        return _mm_mulhi_epu16(_mm_add_epi16(_mm_add_epi16(l, c), _mm_add_epi16(r, four)), ninth);
    };
    for (; i + 16 <= end; i += 16)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(eight(i), eight(i + 8)));
#endif
    for (; i < end; ++i)
        out[i] = static_cast<std::uint8_t>(((sum[i - 4] + sum[i] + sum[i + 4] + 4u) * 7282u) >> 16);
}

// The result of one sharpen channel for every pair (P, Q), index P * 256 + Q, and which pairs
// overflow 16 bits.
struct SharpenTable {
    std::vector<std::uint8_t> value = std::vector<std::uint8_t>(65536);
    std::vector<std::uint8_t> overflows = std::vector<std::uint8_t>(65536);
    bool anyOverflow = false;

    explicit SharpenTable(float amount) {
        const double a = amount;
        for (int p = 0; p < 256; ++p) {
            for (int q = 0; q < 256; ++q) {
                const double s = detail::RoundHalfEven(a * (p - q) + p);
                const int i = p * 256 + q;
                if (!detail::FitsInt16(s)) {
                    overflows[static_cast<std::size_t>(i)] = 1;
                    anyOverflow = true;
                    continue;
                }
                value[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(std::clamp(s, 0.0, 255.0));
            }
        }
    }
    static std::size_t index(std::uint32_t p, std::uint32_t q, int shift) {
        return (((p >> shift) & 0xFFu) << 8) | ((q >> shift) & 0xFFu);
    }
    bool overflowsAt(std::uint32_t p, std::uint32_t q) const {
        return overflows[index(p, q, 16)] || overflows[index(p, q, 8)] || overflows[index(p, q, 0)];
    }
    std::uint32_t apply(std::uint32_t p, std::uint32_t q) const {
        return kOpaque | (std::uint32_t{value[index(p, q, 16)]} << 16) |
               (std::uint32_t{value[index(p, q, 8)]} << 8) | value[index(p, q, 0)];
    }
};

}  // namespace

void MirrorImage(raster::Surface& surface) {
    if (surface.empty()) return;
    for (int y = 0; y < surface.height(); ++y) MirrorRow(surface.row(y), surface.width());
}

void BlurImage(raster::Surface& surface) {
    const int w = surface.width(), h = surface.height();
    if (w < 3 || h < 3) return;
    const std::size_t n = static_cast<std::size_t>(w) * 4;
    std::vector<std::uint8_t> above(n);  // the row above the current one, as it was
    std::vector<std::uint16_t> sum(n);
    std::memcpy(above.data(), surface.row(0), n);
    for (int y = 1; y <= h - 2; ++y) {
        auto* cur = reinterpret_cast<std::uint8_t*>(surface.row(y));
        const auto* below = reinterpret_cast<const std::uint8_t*>(surface.row(y + 1));
        VerticalSums(above.data(), cur, below, sum.data(), n);
        HorizontalBlur(sum.data(), cur, n);
    }
}

void SharpenImage(raster::Surface& surface, float amount) {
    const int w = surface.width(), h = surface.height();
    if (w < 3 || h < 3) return;
    const SharpenTable table(amount);
    const detail::Range range{1, w - 2, 1, h - 2};
    detail::StopPoint stop;
    if (table.anyOverflow) {
        stop = detail::FirstInColumnOrder(surface, range, [&](int x, int y, std::uint32_t p) {
            return table.overflowsAt(p, surface.at(x - 1, y - 1));
        });
    }
    // Bottom-up: the row above, which holds every Q of this row, is still as it was.
    for (int y = h - 2; y >= 1; --y) {
        std::uint32_t* row = surface.row(y);
        const std::uint32_t* above = surface.row(y - 1);
        const int end = stop.rowEnd(y, w - 2);
        for (int x = 1; x < end; ++x) row[x] = table.apply(row[x], above[x - 1]);
    }
    if (stop.found) detail::RaiseOverflow();
}

void PixelateImage(raster::Surface& surface) {
    if (surface.empty()) return;
    const int w = surface.width(), h = surface.height();
    std::vector<double> cosY(static_cast<std::size_t>(h));
    for (int y = 0; y < h; ++y) cosY[static_cast<std::size_t>(y)] = std::cos(static_cast<double>(y));
    ReadGrid(surface);
    GridGuard guard;
    const PixelGrid& grid = Grid();
    for (int x = 0; x < w; ++x) {
        const double sinX = std::sin(static_cast<double>(x));
        for (int y = 0; y < h; ++y) {
            const double tx = detail::RoundHalfEven(x + cosY[static_cast<std::size_t>(y)]);
            const double ty = detail::RoundHalfEven(y + sinX);
            if (tx < 0 || ty < 0 || tx >= w || ty >= h) continue;  // outside: ignored, no error
            surface.at(static_cast<int>(tx), static_cast<int>(ty)) = grid.pixel(x, y) | kOpaque;
        }
    }
}

}  // namespace Bitmap
