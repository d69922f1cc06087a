// The colour operations of module Bitmap: invert, grey, channel removal, brightness and the
// separate red/green/blue offsets. Each new pixel depends on its own colour only, so they run in
// place in memory order: the result equals the snapshot skeleton's without a copy. Each operation
// is one rule in three forms that give the same pixels: eight pixels at a time with AVX2 where the
// machine has it, four (or eight in two registers) with SSE2, and one at a time for the rest.
#include <algorithm>

#include "imaging/Bitmap.h"
#include "imaging/FilterSupport.h"
#include "platform/raster/RowTransform.h"

namespace Bitmap {
namespace {

using detail::kOpaque;

// The loops below map whole blocks of pixels from index i on and return the index where they
// stopped: the narrower forms go on from there. Each block is read before it is written.
#if defined(PELMORA_AVX2_FORMS)
template <class Op>
PELMORA_TARGET_AVX2 std::size_t MapEight(const std::uint32_t* from, std::uint32_t* to, std::size_t i,
                                         std::size_t n, const Op& op) {
    for (std::size_t blocks = (n - i) / 8; blocks > 0; --blocks, i += 8) {
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + i));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + i), op.avx2(v));
    }
    return i;
}
#endif

#if defined(__SSE2__)
// Whether `Op`'s SSE2 form takes eight pixels in two registers (a rule whose arithmetic shares
// steps between the two) rather than four in one.
template <class Op>
concept Sse2OnEight = requires(const Op& op, __m128i& v) {
    op.sse2(v, v);
};

template <class Op>
std::size_t MapSse2(const std::uint32_t* from, std::uint32_t* to, std::size_t i, std::size_t n,
                    const Op& op) {
    if constexpr (Sse2OnEight<Op>) {
        for (std::size_t blocks = (n - i) / 8; blocks > 0; --blocks, i += 8) {
            __m128i lo = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i));
            __m128i hi = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i + 4));
            op.sse2(lo, hi);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i), lo);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i + 4), hi);
        }
    } else {
        for (std::size_t blocks = (n - i) / 4; blocks > 0; --blocks, i += 4) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i), op.sse2(v));
        }
    }
    return i;
}
#endif

// Applies `op` to from[0..n) into to[0..n) (the same pixels, or another row of n): the widest form
// the machine runs, then the narrower ones for the rest. Each pixel is read before it is written,
// so from == to runs in place.
template <class Op>
void MapPixels(const std::uint32_t* from, std::uint32_t* to, std::size_t n, const Op& op) {
    std::size_t i = 0;
#if defined(PELMORA_AVX2_FORMS)
    if (detail::UseAvx2()) i = MapEight(from, to, i, n, op);
#endif
#if defined(__SSE2__)
    i = MapSse2(from, to, i, n, op);
#endif
    for (; i < n; ++i) to[i] = op.scalar(from[i]);
}

template <class Op>
void MapPixels(std::uint32_t* p, std::size_t n, const Op& op) {
    MapPixels(p, p, n, op);
}

// The tracked forms: `op` on from[0..n) into to[0..n) in runs of kRun pixels, flagging the runs in
// which a new pixel differs from its old value; out of place, with `to` 16-byte aligned, the new
// pixels are streamed past the caches. One pass: each old pixel is read once, each new one stored
// once.
constexpr std::size_t kRun = raster::kTransformRun;

bool Streams(const std::uint32_t* from, const std::uint32_t* to) {
    return from != to && (reinterpret_cast<std::uintptr_t>(to) & 15) == 0;
}

// The pixels of a run past the last whole vector, one at a time; true when one changed.
template <class Op>
bool TrackTail(const std::uint32_t* from, std::uint32_t* to, std::size_t i, std::size_t n, const Op& op) {
    std::uint32_t differ = 0;
    for (; i < n; ++i) {
        const std::uint32_t old = from[i];
        const std::uint32_t p = op.scalar(old);
        differ |= p ^ old;
        to[i] = p;
    }
    return differ != 0;
}

#if defined(PELMORA_AVX2_FORMS)
template <class Op>
PELMORA_TARGET_AVX2 void TrackEight(const std::uint32_t* from, std::uint32_t* to, std::size_t n,
                                    std::uint8_t* changed, const Op& op) {
    const bool stream = Streams(from, to);
    for (std::size_t s = 0; s < n; s += kRun) {
        const std::size_t m = std::min(kRun, n - s);
        __m256i differ = _mm256_setzero_si256();
        std::size_t i = 0;
        for (; i + 8 <= m; i += 8) {
            const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + s + i));
            const __m256i r = op.avx2(v);
            differ = _mm256_or_si256(differ, _mm256_xor_si256(v, r));
            if (stream) {
                _mm_stream_si128(reinterpret_cast<__m128i*>(to + s + i), _mm256_castsi256_si128(r));
                _mm_stream_si128(reinterpret_cast<__m128i*>(to + s + i + 4), _mm256_extracti128_si256(r, 1));
            } else {
                _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + s + i), r);
            }
        }
        const bool tail = TrackTail(from + s, to + s, i, m, op);
        if (tail || !_mm256_testz_si256(differ, differ)) changed[s / kRun] = 1;
    }
}
#endif

#if defined(__SSE2__)
template <class Op>
void TrackFour(const std::uint32_t* from, std::uint32_t* to, std::size_t n, std::uint8_t* changed,
               const Op& op) {
    const bool stream = Streams(from, to);
    for (std::size_t s = 0; s < n; s += kRun) {
        const std::size_t m = std::min(kRun, n - s);
        __m128i differ = _mm_setzero_si128();
        const auto store = [&](std::size_t at, __m128i old, __m128i r) {
            differ = _mm_or_si128(differ, _mm_xor_si128(old, r));
            if (stream)
                _mm_stream_si128(reinterpret_cast<__m128i*>(to + s + at), r);
            else
                _mm_storeu_si128(reinterpret_cast<__m128i*>(to + s + at), r);
        };
        std::size_t i = 0;
        if constexpr (Sse2OnEight<Op>) {
            for (; i + 8 <= m; i += 8) {
                const __m128i oldLo = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + s + i));
                const __m128i oldHi = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + s + i + 4));
                __m128i lo = oldLo, hi = oldHi;
                op.sse2(lo, hi);
                store(i, oldLo, lo);
                store(i + 4, oldHi, hi);
            }
        } else {
            for (; i + 4 <= m; i += 4) {
                const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + s + i));
                store(i, v, op.sse2(v));
            }
        }
        const bool tail = TrackTail(from + s, to + s, i, m, op);
        if (tail || _mm_movemask_epi8(_mm_cmpeq_epi32(differ, _mm_setzero_si128())) != 0xFFFF)
            changed[s / kRun] = 1;
    }
}
#endif

template <class Op>
void TrackPixels(const std::uint32_t* from, std::uint32_t* to, std::size_t n, std::uint8_t* changed,
                 const Op& op) {
#if defined(PELMORA_AVX2_FORMS)
    if (detail::UseAvx2()) {
        TrackEight(from, to, n, changed, op);
        return;
    }
#endif
#if defined(__SSE2__)
    TrackFour(from, to, n, changed, op);
#else
    for (std::size_t s = 0; s < n; s += kRun)
        if (TrackTail(from + s, to + s, 0, std::min(kRun, n - s), op)) changed[s / kRun] = 1;
#endif
}

// Runs MapPixels over the pixels before `stop` in column order (the whole surface when no stop).
template <class Op>
void MapSurface(raster::Surface& s, const detail::StopPoint& stop, const Op& op) {
    if (s.empty()) return;
    if (!stop.found) {
        MapPixels(s.data(), static_cast<std::size_t>(s.width()) * s.height(), op);
        return;
    }
    for (int y = 0; y < s.height(); ++y)
        MapPixels(s.row(y), static_cast<std::size_t>(stop.rowEnd(y, s.width() - 1)), op);
}

// Each rule below: scalar() on one pixel, sse2() on four (or on eight in two registers), avx2() on
// eight, each form giving the scalar one's pixels.

// The colour channels flipped, alpha opaque.
struct Invert {
    std::uint32_t scalar(std::uint32_t p) const { return (p ^ 0x00FFFFFFu) | kOpaque; }
#if defined(__SSE2__)
    __m128i sse2(__m128i v) const {
        return _mm_or_si128(_mm_xor_si128(v, _mm_set1_epi32(0x00FFFFFF)), _mm_set1_epi32(int(kOpaque)));
    }
#endif
#if defined(PELMORA_AVX2_FORMS)
    PELMORA_TARGET_AVX2 __m256i avx2(__m256i v) const {
        return _mm256_or_si256(_mm256_xor_si256(v, _mm256_set1_epi32(0x00FFFFFF)),
                               _mm256_set1_epi32(int(kOpaque)));
    }
#endif
};

// Every channel (r + g + b) div 3; for sums up to 765 that is (sum * 21846) >> 16, the high half of
// a 16-bit product. The SSE2 form sums eight pixels of two registers in 32-bit lanes, packs the
// sums into 16-bit lanes of one register for a single multiply, and unpacks the greys as
// blue-green and red-alpha halves (fewer multiplies a pixel than spreading each grey with one).
// The AVX2 form sums and divides eight pixels in their own lanes.
struct Gray {
    std::uint32_t scalar(std::uint32_t p) const {
        const int m = (detail::Red(p) + detail::Green(p) + detail::Blue(p)) / 3;
        return detail::Pack(m, m, m);
    }
#if defined(__SSE2__)
    // r + g + b in each 32-bit lane: green (the high byte of the low half, moved down by a
    // multiply-high by 256) added to blue, then a multiply-add by 1 adds red.
    static __m128i sums(__m128i v) {
        const __m128i blueRed = _mm_and_si128(v, _mm_set1_epi32(0x00FF00FF));
        const __m128i green = _mm_mulhi_epu16(v, _mm_set1_epi32(0x0100));
        return _mm_madd_epi16(_mm_add_epi16(blueRed, green), _mm_set1_epi16(1));
    }
    void sse2(__m128i& lo, __m128i& hi) const {
        const __m128i m = _mm_mulhi_epu16(_mm_packs_epi32(sums(lo), sums(hi)), _mm_set1_epi16(21846));
        const __m128i blueGreen = _mm_or_si128(m, _mm_slli_epi16(m, 8));
        const __m128i redAlpha = _mm_or_si128(m, _mm_set1_epi16(static_cast<short>(0xFF00)));
        lo = _mm_unpacklo_epi16(blueGreen, redAlpha);
        hi = _mm_unpackhi_epi16(blueGreen, redAlpha);
    }
#endif
#if defined(PELMORA_AVX2_FORMS)
    PELMORA_TARGET_AVX2 __m256i avx2(__m256i v) const {
        const __m256i sum =
            _mm256_add_epi32(_mm256_madd_epi16(_mm256_and_si256(v, _mm256_set1_epi32(0x00FF00FF)),
                                               _mm256_set1_epi32(0x00010001)),
                             _mm256_and_si256(_mm256_srli_epi32(v, 8), _mm256_set1_epi32(0xFF)));
        const __m256i m = _mm256_mulhi_epu16(sum, _mm256_set1_epi32(21846));
        const __m256i blueGreen = _mm256_mullo_epi16(m, _mm256_set1_epi32(0x0101));
        return _mm256_or_si256(_mm256_or_si256(blueGreen, _mm256_slli_epi32(m, 16)),
                               _mm256_set1_epi32(int(kOpaque)));
    }
#endif
};

// The channels that `keep` masks stay, the others become 0; alpha opaque.
struct KeepChannels {
    std::uint32_t keep;
    std::uint32_t scalar(std::uint32_t p) const { return (p & keep) | kOpaque; }
#if defined(__SSE2__)
    __m128i sse2(__m128i v) const {
        return _mm_or_si128(_mm_and_si128(v, _mm_set1_epi32(int(keep))), _mm_set1_epi32(int(kOpaque)));
    }
#endif
#if defined(PELMORA_AVX2_FORMS)
    PELMORA_TARGET_AVX2 __m256i avx2(__m256i v) const {
        return _mm256_or_si256(_mm256_and_si256(v, _mm256_set1_epi32(int(keep))),
                               _mm256_set1_epi32(int(kOpaque)));
    }
#endif
};

// Offsets of -255..255 per channel, saturating at 0 and 255: the positive parts added, the
// negative parts subtracted, each byte-wise with saturation.
struct Offsets {
    int r, g, b;
    std::uint32_t add, sub;  // the positive and the negative parts as pixels
    Offsets(int red, int green, int blue)
        : r(red),
          g(green),
          b(blue),
          add(bytes(std::max(r, 0), std::max(g, 0), std::max(b, 0))),
          sub(bytes(std::max(-r, 0), std::max(-g, 0), std::max(-b, 0))) {}
    static std::uint32_t bytes(int rr, int gg, int bb) {
        return (static_cast<std::uint32_t>(rr) << 16) | (static_cast<std::uint32_t>(gg) << 8) |
               static_cast<std::uint32_t>(bb);
    }
    std::uint32_t scalar(std::uint32_t p) const {
        return detail::Pack(std::clamp(detail::Red(p) + r, 0, 255), std::clamp(detail::Green(p) + g, 0, 255),
                            std::clamp(detail::Blue(p) + b, 0, 255));
    }
#if defined(__SSE2__)
    __m128i sse2(__m128i v) const {
        const __m128i moved =
            _mm_subs_epu8(_mm_adds_epu8(v, _mm_set1_epi32(int(add))), _mm_set1_epi32(int(sub)));
        return _mm_or_si128(moved, _mm_set1_epi32(int(kOpaque)));
    }
#endif
#if defined(PELMORA_AVX2_FORMS)
    PELMORA_TARGET_AVX2 __m256i avx2(__m256i v) const {
        const __m256i moved =
            _mm256_subs_epu8(_mm256_adds_epu8(v, _mm256_set1_epi32(int(add))), _mm256_set1_epi32(int(sub)));
        return _mm256_or_si256(moved, _mm256_set1_epi32(int(kOpaque)));
    }
#endif
};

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
    MapSurface(
        s, stop,
        Offsets(SaturatingOffset(redOffset), SaturatingOffset(greenOffset), SaturatingOffset(blueOffset)));
    if (stop.found) detail::RaiseOverflow();
}

}  // namespace

void InvertImage(raster::Surface& surface) {
    MapSurface(surface, {}, Invert{});
}

void GrayImage(raster::Surface& surface) {
    MapSurface(surface, {}, Gray{});
}

namespace {
std::uint32_t KeptChannels(int channel) {
    return channel >= 0 && channel <= 2 ? ~(0xFFu << (16 - 8 * channel)) : 0xFFFFFFFFu;
}
}  // namespace

void RemoveChannel(raster::Surface& surface, int channel) {
    MapSurface(surface, {}, KeepChannels{KeptChannels(channel)});
}

void InvertPixels(const std::uint32_t* from, std::uint32_t* to, std::size_t n, std::uint8_t* changed) {
    TrackPixels(from, to, n, changed, Invert{});
}

void GrayPixels(const std::uint32_t* from, std::uint32_t* to, std::size_t n, std::uint8_t* changed) {
    TrackPixels(from, to, n, changed, Gray{});
}

void RemoveChannelPixels(const std::uint32_t* from, std::uint32_t* to, std::size_t n, std::uint8_t* changed,
                         int channel) {
    TrackPixels(from, to, n, changed, KeepChannels{KeptChannels(channel)});
}

void AdjustBrightness(raster::Surface& surface, std::int16_t offset) {
    ApplyOffsets(surface, offset, offset, offset);
}

void AdjustRGB(raster::Surface& surface, std::int16_t redOffset, std::int16_t greenOffset,
               std::int16_t blueOffset) {
    ApplyOffsets(surface, redOffset, greenOffset, blueOffset);
}

}  // namespace Bitmap
