// SharpenImage of module Bitmap: each channel becomes R(amount * (P - Q) + P) with Q the upper-left
// neighbour, clamped, or the overflow error at the first pixel (column order) where it leaves 16 bits.
// The rule depends only on the pair (P, Q), so a table of all 65536 pairs gives the exact result
// and the overflow pairs; vector forms run instead when an exhaustive check over their input domain
// shows them exact for the amount: where the machine has AVX2, a 16-bit fixed-point form (sixteen
// channels a step) or, failing its check, the two single-precision forms eight pixels at a time
// (the same arithmetic lane by lane as with SSE2, so the same check holds); with SSE2 the
// single-precision forms four pixels at a time. The pass runs bottom-up in place, so every Q (in
// the row above) is still the original.
#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "imaging/Bitmap.h"
#include "imaging/FilterSupport.h"

namespace Bitmap {
namespace {

using detail::kOpaque;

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

#if defined(__SSE2__)
// Sharpen of four pixels in single precision, in one of two forms that are exact only for some
// amounts; each is used only after a check over its whole input domain showed it exact:
//   - offsets: P + round(f * d), valid when amount * d is never exactly a half (then rounding
//     amount * d + P equals P plus rounding amount * d) and, for a factor f at or next to the
//     amount, round(f * d) in single precision matches round(amount * d) for all 511 d;
//   - sums: round(a * d + P), checked against the table for all 65536 pairs (P, Q).
// Rounding is the conversion's default, nearest even; the result saturates to 0..255.
enum class FourForm { kOffsets, kSums };

template <FourForm Form>
__m128i SharpenFour(__m128i p, __m128i q, __m128 a) {
    const __m128i zero = _mm_setzero_si128();
    auto half = [&](__m128i p16, __m128i q16) {  // two pixels: eight channels as 16-bit lanes
        const __m128i d16 = _mm_sub_epi16(p16, q16);
        const __m128i sign = _mm_srai_epi16(d16, 15);
        auto four = [&](__m128i pp, __m128i dd) {
            const __m128 ad = _mm_mul_ps(_mm_cvtepi32_ps(dd), a);
            if constexpr (Form == FourForm::kSums)
                return _mm_cvtps_epi32(_mm_add_ps(ad, _mm_cvtepi32_ps(pp)));
            return _mm_cvtps_epi32(ad);
        };
        const __m128i lo = four(_mm_unpacklo_epi16(p16, zero), _mm_unpacklo_epi16(d16, sign));
        const __m128i hi = four(_mm_unpackhi_epi16(p16, zero), _mm_unpackhi_epi16(d16, sign));
        if constexpr (Form == FourForm::kSums) return _mm_packs_epi32(lo, hi);
        return _mm_adds_epi16(p16, _mm_packs_epi32(lo, hi));
    };
    const __m128i lo = half(_mm_unpacklo_epi8(p, zero), _mm_unpacklo_epi8(q, zero));
    const __m128i hi = half(_mm_unpackhi_epi8(p, zero), _mm_unpackhi_epi8(q, zero));
    return _mm_or_si128(_mm_packus_epi16(lo, hi), _mm_set1_epi32(static_cast<int>(kOpaque)));
}

// Whether amount * d is finite and never exactly a half for every difference d = P - Q; then
// rounding amount * d + P equals P plus rounding amount * d.
bool NoHalfProducts(float amount) {
    for (int d = -255; d <= 255; ++d) {
        const double exact = static_cast<double>(amount) * d;
        if (!std::isfinite(exact) || exact - std::floor(exact) == 0.5) return false;
    }
    return true;
}

// Whether the offsets form with `factor` in place of the amount is exact: single precision must
// round d * factor as the exact rule rounds amount * d, for every d that some P can still bring
// into 16 bits. The caller has checked that no amount * d is a half.
bool OffsetsFactorExact(float amount, float factor) {
    alignas(16) std::int32_t out[4];
    for (int d = -255; d <= 255; ++d) {
        const double exact = static_cast<double>(amount) * d;  // exact: 24 by 9 bits
        if (std::fabs(exact) > 32767.0 + 255.0) continue;      // every P overflows: never written
        _mm_store_si128(reinterpret_cast<__m128i*>(out),
                        _mm_cvtps_epi32(_mm_mul_ps(_mm_set1_ps(static_cast<float>(d)), _mm_set1_ps(factor))));
        if (out[0] != static_cast<std::int32_t>(detail::RoundHalfEven(exact))) return false;
    }
    return true;
}

// A single-precision factor for which the offsets form is exact, if there is one. The amount
// itself fails where some amount * d lies closer to a half than single precision resolves (0.3 * 15
// = 4.50000018); a neighbouring float then usually moves those products to the right side.
std::optional<float> OffsetsFactor(float amount) {
    if (!NoHalfProducts(amount)) return std::nullopt;
    float up = amount, down = amount;
    if (OffsetsFactorExact(amount, amount)) return amount;
    for (int step = 1; step <= 64; ++step) {
        up = std::nextafter(up, INFINITY);
        down = std::nextafter(down, -INFINITY);
        if (OffsetsFactorExact(amount, up)) return up;
        if (OffsetsFactorExact(amount, down)) return down;
    }
    return std::nullopt;
}

// True when the sums form gives the table's value for every pair (P, Q) that does not overflow.
bool SumsFormExact(const SharpenTable& table, float amount) {
    const __m128 a = _mm_set1_ps(amount);
    alignas(16) std::uint32_t out[4];
    for (std::uint32_t p = 0; p < 256; ++p) {
        const __m128i pv = _mm_set1_epi32(static_cast<int>(p * 0x010101u));
        for (std::uint32_t q = 0; q < 256; q += 4) {
            const __m128i qv =
                _mm_setr_epi32(static_cast<int>(q * 0x010101u), static_cast<int>((q + 1) * 0x010101u),
                               static_cast<int>((q + 2) * 0x010101u), static_cast<int>((q + 3) * 0x010101u));
            _mm_store_si128(reinterpret_cast<__m128i*>(out), SharpenFour<FourForm::kSums>(pv, qv, a));
            for (std::uint32_t k = 0; k < 4; ++k) {
                const std::size_t i = p * 256 + q + k;
                if (!table.overflows[i] && (out[k] & 0xFFu) != table.value[i]) return false;
            }
        }
    }
    return true;
}

#if defined(PELMORA_AVX2_FORMS)
// SharpenFour's arithmetic on eight pixels; the unpacks and packs work within each 128-bit half,
// so every lane sees exactly the operations it sees there.
template <FourForm Form>
PELMORA_TARGET_AVX2 inline __m256i SharpenEightChannels(__m256i p32, __m256i d32, __m256 a) {
    const __m256 ad = _mm256_mul_ps(_mm256_cvtepi32_ps(d32), a);
    if constexpr (Form == FourForm::kSums)
        return _mm256_cvtps_epi32(_mm256_add_ps(ad, _mm256_cvtepi32_ps(p32)));
    return _mm256_cvtps_epi32(ad);
}

template <FourForm Form>
PELMORA_TARGET_AVX2 inline __m256i SharpenSixteenChannels(__m256i p16, __m256i q16, __m256 a) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i d16 = _mm256_sub_epi16(p16, q16);
    const __m256i sign = _mm256_srai_epi16(d16, 15);
    const __m256i lo =
        SharpenEightChannels<Form>(_mm256_unpacklo_epi16(p16, zero), _mm256_unpacklo_epi16(d16, sign), a);
    const __m256i hi =
        SharpenEightChannels<Form>(_mm256_unpackhi_epi16(p16, zero), _mm256_unpackhi_epi16(d16, sign), a);
    if constexpr (Form == FourForm::kSums) return _mm256_packs_epi32(lo, hi);
    return _mm256_adds_epi16(p16, _mm256_packs_epi32(lo, hi));
}

template <FourForm Form>
PELMORA_TARGET_AVX2 inline __m256i SharpenEight(__m256i p, __m256i q, __m256 a) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i lo =
        SharpenSixteenChannels<Form>(_mm256_unpacklo_epi8(p, zero), _mm256_unpacklo_epi8(q, zero), a);
    const __m256i hi =
        SharpenSixteenChannels<Form>(_mm256_unpackhi_epi8(p, zero), _mm256_unpackhi_epi8(q, zero), a);
    return _mm256_or_si256(_mm256_packus_epi16(lo, hi), _mm256_set1_epi32(static_cast<int>(kOpaque)));
}

// The offsets form in 16-bit fixed point: round(amount * d) as whole * d plus the rounded high
// half of d times fraction / 2^15 (the multiply-high-round instruction), both in 16-bit lanes, so
// sixteen channels go through each step without widening. Used only when a check over all 511
// differences showed it equal to the exact rounding (FixedFactorsFor).
struct FixedFactors {
    std::int16_t whole = 0;     // floor of the amount, |whole| < 127: whole * d fits 16 bits
    std::int16_t fraction = 0;  // the rest of the amount times 2^15, 0..32767
};

// What the fixed form computes for one difference, as the instructions do it.
int FixedOffset(const FixedFactors& f, int d) {
    return f.whole * d + ((d * f.fraction + 0x4000) >> 15);
}

std::optional<FixedFactors> FixedFactorsFor(float amount) {
    const double a = amount;
    if (!(std::fabs(a) < 126.0) || !NoHalfProducts(amount)) return std::nullopt;
    const int whole = static_cast<int>(std::floor(a));
    const int nearest = static_cast<int>(std::lround((a - whole) * 32768.0));
    // The nearest fraction first, then its neighbours, carrying into the whole part at the ends.
    for (int step = 0; step <= 16; ++step) {
        for (const int k : {nearest + step, nearest - step}) {
            FixedFactors f;
            f.whole = static_cast<std::int16_t>(whole + (k >= 32768) - (k < 0));
            f.fraction = static_cast<std::int16_t>(k >= 32768 ? k - 32768 : k < 0 ? k + 32768 : k);
            bool exact = true;
            for (int d = -255; d <= 255 && exact; ++d)
                exact = FixedOffset(f, d) == static_cast<int>(detail::RoundHalfEven(a * d));
            if (exact) return f;
        }
    }
    return std::nullopt;
}

PELMORA_TARGET_AVX2 inline __m256i SharpenSixteenFixed(__m256i p16, __m256i q16, __m256i whole,
                                                       __m256i fraction) {
    const __m256i d = _mm256_sub_epi16(p16, q16);
    const __m256i offset = _mm256_add_epi16(_mm256_mullo_epi16(d, whole), _mm256_mulhrs_epi16(d, fraction));
    return _mm256_adds_epi16(p16, offset);
}

PELMORA_TARGET_AVX2 int SharpenRowFixed(std::uint32_t* row, const std::uint32_t* above, int x, int end,
                                        const FixedFactors& f) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i whole = _mm256_set1_epi16(f.whole), fraction = _mm256_set1_epi16(f.fraction);
    const __m256i opaque = _mm256_set1_epi32(static_cast<int>(kOpaque));
    for (; x + 8 <= end; x += 8) {
        const __m256i p = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + x));
        const __m256i q = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(above + x - 1));
        const __m256i lo = SharpenSixteenFixed(_mm256_unpacklo_epi8(p, zero), _mm256_unpacklo_epi8(q, zero),
                                               whole, fraction);
        const __m256i hi = SharpenSixteenFixed(_mm256_unpackhi_epi8(p, zero), _mm256_unpackhi_epi8(q, zero),
                                               whole, fraction);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(row + x),
                            _mm256_or_si256(_mm256_packus_epi16(lo, hi), opaque));
    }
    return x;
}

template <FourForm Form>
PELMORA_TARGET_AVX2 int SharpenRowEight(std::uint32_t* row, const std::uint32_t* above, int x, int end,
                                        float amount) {
    const __m256 a = _mm256_set1_ps(amount);
    for (; x + 8 <= end; x += 8) {
        const __m256i p = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + x));
        const __m256i q = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(above + x - 1));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(row + x), SharpenEight<Form>(p, q, a));
    }
    return x;
}
#endif

template <FourForm Form>
int SharpenRowFour(std::uint32_t* row, const std::uint32_t* above, int x, int end, float amount) {
    const __m128 a = _mm_set1_ps(amount);
    for (; x + 4 <= end; x += 4) {
        const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x));
        const __m128i q = _mm_loadu_si128(reinterpret_cast<const __m128i*>(above + x - 1));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(row + x), SharpenFour<Form>(p, q, a));
    }
    return x;
}
#endif

struct SharpenPath {
    enum Kind { kTable, kOffsets, kSums, kFixed } kind = kTable;
    float factor = 0;  // the single-precision factor of the vector forms
    static SharpenPath Float(Kind kind, float factor) {
        SharpenPath path;
        path.kind = kind;
        path.factor = factor;
        return path;
    }
#if defined(PELMORA_AVX2_FORMS)
    FixedFactors fixed;  // kFixed's factors (AVX2 only; the rest of a row takes the table)
#endif
};

// Sharpens columns [1, end) of one row from the row above (unchanged so far).
void SharpenRow(std::uint32_t* row, const std::uint32_t* above, int end, const SharpenTable& table,
                const SharpenPath& path) {
    int x = 1;
#if defined(PELMORA_AVX2_FORMS)
    if (path.kind == SharpenPath::kFixed) x = SharpenRowFixed(row, above, x, end, path.fixed);
    if (detail::UseAvx2()) {
        if (path.kind == SharpenPath::kOffsets)
            x = SharpenRowEight<FourForm::kOffsets>(row, above, x, end, path.factor);
        if (path.kind == SharpenPath::kSums)
            x = SharpenRowEight<FourForm::kSums>(row, above, x, end, path.factor);
    }
#endif
#if defined(__SSE2__)
    if (path.kind == SharpenPath::kOffsets)
        x = SharpenRowFour<FourForm::kOffsets>(row, above, x, end, path.factor);
    if (path.kind == SharpenPath::kSums) x = SharpenRowFour<FourForm::kSums>(row, above, x, end, path.factor);
#else
    (void)path;
#endif
    for (; x < end; ++x) row[x] = table.apply(row[x], above[x - 1]);
}

// The fastest path that gives the exact result for this amount.
SharpenPath ChooseSharpenPath(const SharpenTable& table, float amount) {
#if defined(PELMORA_AVX2_FORMS)
    if (detail::UseAvx2()) {
        if (const std::optional<FixedFactors> fixed = FixedFactorsFor(amount)) {
            SharpenPath path;
            path.kind = SharpenPath::kFixed;
            path.fixed = *fixed;
            return path;
        }
    }
#endif
#if defined(__SSE2__)
    if (const std::optional<float> factor = OffsetsFactor(amount))
        return SharpenPath::Float(SharpenPath::kOffsets, *factor);
    if (SumsFormExact(table, amount)) return SharpenPath::Float(SharpenPath::kSums, amount);
#else
    (void)table;
    (void)amount;
#endif
    return SharpenPath{};
}

}  // namespace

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
    const SharpenPath path = ChooseSharpenPath(table, amount);
    // Bottom-up: the row above, which holds every Q of this row, is still as it was.
    for (int y = h - 2; y >= 1; --y)
        SharpenRow(surface.row(y), surface.row(y - 1), stop.rowEnd(y, w - 2), table, path);
    if (stop.found) detail::RaiseOverflow();
}

}  // namespace Bitmap
