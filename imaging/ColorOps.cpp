// The colour operations of module Bitmap: invert, grey, channel removal, brightness and the
// separate red/green/blue offsets. Each new pixel depends on its own colour only, so they run in
// place in memory order: the result equals the snapshot skeleton's without a copy. SSE2 handles
// four pixels at a time where available; the scalar form of the same rule does the rest.
#include <algorithm>

#include "imaging/Bitmap.h"
#include "imaging/FilterSupport.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Bitmap {
namespace {

using detail::kOpaque;

// Applies `vec` to four pixels at a time and `scalar` to the rest of p[0..n).
template <class Vec, class Scalar>
void MapPixels(std::uint32_t* p, std::size_t n, Vec vec, Scalar scalar) {
    std::size_t i = 0;
#if defined(__SSE2__)
    for (; i + 4 <= n; i += 4) {
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p + i), vec(v));
    }
#else
    (void)vec;
#endif
    for (; i < n; ++i) p[i] = scalar(p[i]);
}

// Runs MapPixels over the pixels before `stop` in column order (the whole surface when no stop).
template <class Vec, class Scalar>
void MapSurface(raster::Surface& s, const detail::StopPoint& stop, Vec vec, Scalar scalar) {
    if (s.empty()) return;
    if (!stop.found) {
        MapPixels(s.data(), static_cast<std::size_t>(s.width()) * s.height(), vec, scalar);
        return;
    }
    for (int y = 0; y < s.height(); ++y)
        MapPixels(s.row(y), static_cast<std::size_t>(stop.rowEnd(y, s.width() - 1)), vec, scalar);
}

// Offsets beyond +-255 saturate every channel exactly as +-255 does.
int SaturatingOffset(int offset) {
    return std::clamp(offset, -255, 255);
}

// The first pixel (column order) at which v + offset leaves 16 bits for some channel. Only offsets
// above 32767 - 255 can get there.
detail::StopPoint OverflowStop(const raster::Surface& s, int redOffset, int greenOffset, int blueOffset) {
    const int worst = std::max({redOffset, greenOffset, blueOffset});
    if (worst <= 32767 - 255 || s.empty()) return {};
    const detail::Range whole{0, s.width() - 1, 0, s.height() - 1};
    return detail::FirstInColumnOrder(s, whole, [&](int, int, std::uint32_t p) {
        return detail::Red(p) + redOffset > 32767 || detail::Green(p) + greenOffset > 32767 ||
               detail::Blue(p) + blueOffset > 32767;
    });
}

void ApplyOffsets(raster::Surface& s, int redOffset, int greenOffset, int blueOffset) {
    const detail::StopPoint stop = OverflowStop(s, redOffset, greenOffset, blueOffset);
    const int r = SaturatingOffset(redOffset), g = SaturatingOffset(greenOffset),
              b = SaturatingOffset(blueOffset);
#if defined(__SSE2__)
    auto bytes = [](int rr, int gg, int bb) {
        return _mm_set1_epi32(static_cast<int>((static_cast<std::uint32_t>(rr) << 16) |
                                               (static_cast<std::uint32_t>(gg) << 8) |
                                               static_cast<std::uint32_t>(bb)));
    };
    const __m128i add = bytes(std::max(r, 0), std::max(g, 0), std::max(b, 0));
    const __m128i sub = bytes(std::max(-r, 0), std::max(-g, 0), std::max(-b, 0));
    const __m128i opaque = _mm_set1_epi32(static_cast<int>(kOpaque));
    auto vec = [=](__m128i v) { return _mm_or_si128(_mm_subs_epu8(_mm_adds_epu8(v, add), sub), opaque); };
#else
    auto vec = [](int v) { return v; };
#endif
    auto scalar = [=](std::uint32_t p) {
        return detail::Pack(std::clamp(detail::Red(p) + r, 0, 255), std::clamp(detail::Green(p) + g, 0, 255),
                            std::clamp(detail::Blue(p) + b, 0, 255));
    };
    MapSurface(s, stop, vec, scalar);
    if (stop.found) detail::RaiseOverflow();
}

}  // namespace

void InvertImage(raster::Surface& surface) {
#if defined(__SSE2__)
    const __m128i flip = _mm_set1_epi32(0x00FFFFFF);
    const __m128i opaque = _mm_set1_epi32(static_cast<int>(kOpaque));
    auto vec = [=](__m128i v) { return _mm_or_si128(_mm_xor_si128(v, flip), opaque); };
#else
    auto vec = [](int v) { return v; };
#endif
    MapSurface(surface, {}, vec, [](std::uint32_t p) { return (p ^ 0x00FFFFFFu) | kOpaque; });
}

void GrayImage(raster::Surface& surface) {
    // (r + g + b) div 3 for sums up to 765 equals (sum * 21846) >> 16.
#if defined(__SSE2__)
    const __m128i redBlue = _mm_set1_epi32(0x00FF00FF);
    const __m128i lowByte = _mm_set1_epi32(0xFF);
    const __m128i ones = _mm_set1_epi32(0x00010001);
    const __m128i third = _mm_set1_epi32(21846);  // low 16-bit lanes; the high lanes multiply 0
    const __m128i twice = _mm_set1_epi32(0x0101);
    const __m128i opaque = _mm_set1_epi32(static_cast<int>(kOpaque));
    auto vec = [=](__m128i v) {
        // Each 32-bit lane: (blue + red) from its two 16-bit halves, plus green.
        const __m128i sum = _mm_add_epi32(_mm_madd_epi16(_mm_and_si128(v, redBlue), ones),
                                          _mm_and_si128(_mm_srli_epi32(v, 8), lowByte));
        const __m128i m = _mm_mulhi_epu16(sum, third);
        const __m128i mm = _mm_mullo_epi16(m, twice);  // m in blue and green
        return _mm_or_si128(_mm_or_si128(mm, _mm_slli_epi32(m, 16)), opaque);
    };
#else
    auto vec = [](int v) { return v; };
#endif
    MapSurface(surface, {}, vec, [](std::uint32_t p) {
        const int m = (detail::Red(p) + detail::Green(p) + detail::Blue(p)) / 3;
        return detail::Pack(m, m, m);
    });
}

void RemoveChannel(raster::Surface& surface, int channel) {
    std::uint32_t keep = 0xFFFFFFFFu;
    if (channel >= 0 && channel <= 2) keep = ~(0xFFu << (16 - 8 * channel));
#if defined(__SSE2__)
    const __m128i mask = _mm_set1_epi32(static_cast<int>(keep));
    const __m128i opaque = _mm_set1_epi32(static_cast<int>(kOpaque));
    auto vec = [=](__m128i v) { return _mm_or_si128(_mm_and_si128(v, mask), opaque); };
#else
    auto vec = [](int v) { return v; };
#endif
    MapSurface(surface, {}, vec, [=](std::uint32_t p) { return (p & keep) | kOpaque; });
}

void AdjustBrightness(raster::Surface& surface, std::int16_t offset) {
    ApplyOffsets(surface, offset, offset, offset);
}

void AdjustRGB(raster::Surface& surface, std::int16_t redOffset, std::int16_t greenOffset,
               std::int16_t blueOffset) {
    ApplyOffsets(surface, redOffset, greenOffset, blueOffset);
}

}  // namespace Bitmap
