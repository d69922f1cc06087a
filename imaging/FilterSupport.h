// Internal helpers shared by the filters of imaging/: the numeric rules (rounding half to even,
// the 16-bit range), pixel packing, the vector units' headers, and the search for the first pixel in column
// order at which a filter overflows. Not part of the module's interface.
#pragma once
#include <cmath>
#include <cstdint>

#include "imaging/VectorUnit.h"
#include "platform/raster/Surface.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// The AVX2 forms are compiled for that unit alone, function by function (the rest of the build
// stays at the x86-64 baseline), and run only where ActiveVectorUnit() says the machine has it.
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define PELMORA_AVX2_FORMS 1
#define PELMORA_TARGET_AVX2 __attribute__((target("avx2")))
#endif

namespace Bitmap::detail {

constexpr std::uint32_t kOpaque = 0xFF000000u;

// Real to integer: nearest, halves to the even neighbour; the same value as std::nearbyint in the
// default rounding mode. For |v| < 2^51, adding and removing 1.5 * 2^52 leaves no fraction bits, so
// the hardware's round-to-nearest-even does the rounding without a library call.
inline double RoundHalfEvenBounded(double v) {     // requires |v| < 2^51
    constexpr double kMagic = 6755399441055744.0;  // 1.5 * 2^52
    return (v + kMagic) - kMagic;
}
inline double RoundHalfEven(double v) {
    if (std::fabs(v) < 2251799813685248.0) return RoundHalfEvenBounded(v);
    return std::nearbyint(v);  // large, infinite or NaN
}

// True when a rounded result is a 16-bit signed value (false for NaN).
inline bool FitsInt16(double v) {
    return v >= -32768.0 && v <= 32767.0;
}

inline int Red(std::uint32_t p) {
    return static_cast<int>((p >> 16) & 0xFFu);
}
inline int Green(std::uint32_t p) {
    return static_cast<int>((p >> 8) & 0xFFu);
}
inline int Blue(std::uint32_t p) {
    return static_cast<int>(p & 0xFFu);
}
// Composes a pixel from channels already clamped to 0..255.
inline std::uint32_t Pack(int r, int g, int b) {
    return kOpaque | (static_cast<std::uint32_t>(r) << 16) | (static_cast<std::uint32_t>(g) << 8) |
           static_cast<std::uint32_t>(b);
}

// Whether the AVX2 forms are to run now.
inline bool UseAvx2() {
#if defined(PELMORA_AVX2_FORMS)
    return ActiveVectorUnit() == VectorUnit::kAvx2;
#else
    return false;
#endif
}

// An inclusive range of pixels visited x outer, y inner.
struct Range {
    int x0, x1, y0, y1;
    bool empty() const { return x1 < x0 || y1 < y0; }
};

// Where a pass stops: every pixel before (x, y) in column order is processed, (x, y) and the rest
// are not. `found` false = the whole range is processed.
struct StopPoint {
    bool found = false;
    int x = 0;
    int y = 0;

    // One past the last column of row y that comes before the stop point.
    int rowEnd(int row, int rangeX1) const {
        if (!found) return rangeX1 + 1;
        return row < y ? x + 1 : x;
    }
};

// The first pixel of the range, in column order, for which bad(x, y, pixel) holds. Scans row by
// row (cache order) and keeps the smallest (x, y).
template <class Bad>
StopPoint FirstInColumnOrder(const raster::Surface& s, const Range& r, Bad bad) {
    StopPoint stop;
    if (r.empty()) return stop;
    for (int y = r.y0; y <= r.y1; ++y) {
        const std::uint32_t* row = s.row(y);
        const int limit = stop.found ? stop.x - 1 : r.x1;  // a later row wins only with x < stop.x
        for (int x = r.x0; x <= limit; ++x) {
            if (!bad(x, y, row[x])) continue;
            stop = StopPoint{true, x, y};
            break;
        }
    }
    return stop;
}

// Throws forms::RuntimeError(6) with the runtime's overflow description.
[[noreturn]] void RaiseOverflow();

}  // namespace Bitmap::detail
