// The neighbourhood filters of module Bitmap: mirror, 3x3 blur and the one-pixel displacement
// called pixelate (sharpen has its own file). Mirror and blur run in place in cache order with at
// most a few rows of copies, arranged so that every value still comes from the picture before the
// first write. Pixelate's result depends on the order of its writes; it runs in row order too but
// keeps, for every target, the rank of its writer so that the column-order winner stays.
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

void PixelateImage(raster::Surface& surface) {
    if (surface.empty()) return;
    const int w = surface.width(), h = surface.height();
    const std::size_t n = static_cast<std::size_t>(w);
    std::vector<double> sinX(n);
    for (int x = 0; x < w; ++x) sinX[static_cast<std::size_t>(x)] = std::sin(static_cast<double>(x));
    // Source rows are visited top to bottom; each lands on its own row or a neighbouring one. The
    // original of a source row is saved before any write can reach it, and each target keeps the
    // column-order rank of its writer so that only a later writer (larger x, then larger y)
    // replaces it: the result equals the column-order writes.
    std::vector<std::uint32_t> current(n), next(n);
    std::vector<std::uint8_t> ranks(3 * n);  // target row t uses slot t % 3; 0 = nobody yet
    auto rankRow = [&](int t) { return ranks.data() + static_cast<std::size_t>(t % 3) * n; };
    std::memcpy(next.data(), surface.row(0), n * 4);
    for (int y = 0; y < h; ++y) {
        current.swap(next);  // the original of row y
        if (y + 1 < h) {
            std::memcpy(next.data(), surface.row(y + 1), n * 4);
            std::memset(rankRow(y + 1), 0, n);
        }
        if (y == 0) std::memset(rankRow(0), 0, n);
        const double cosY = std::cos(static_cast<double>(y));
        for (int x = 0; x < w; ++x) {
            const int tx = static_cast<int>(detail::RoundHalfEvenBounded(x + cosY));
            const int ty =
                static_cast<int>(detail::RoundHalfEvenBounded(y + sinX[static_cast<std::size_t>(x)]));
            if (tx < 0 || ty < 0 || tx >= w || ty >= h) continue;  // outside: ignored, no error
            // Rank of (x, y) among the nine possible writers of (tx, ty), in column order, plus 1.
            const auto rank = static_cast<std::uint8_t>((x - tx + 1) * 3 + (y - ty + 1) + 1);
            std::uint8_t& held = rankRow(ty)[tx];
            if (rank < held) continue;
            held = rank;
            surface.at(tx, ty) = current[static_cast<std::size_t>(x)] | kOpaque;
        }
    }
}

}  // namespace Bitmap
