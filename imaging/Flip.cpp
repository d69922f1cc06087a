// ImageTools::FlipCanvas: the three flips, in place and exact (SSE2 block reversal where available).
#include <algorithm>
#include <utility>

#include "imaging/ImageTools.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace ImageTools {
namespace {

#if defined(__SSE2__)
__m128i Load(const std::uint32_t* p) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}
void Store(std::uint32_t* p, __m128i v) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v);
}
__m128i Reversed(__m128i v) {
    // Lane 0 takes lane 3 and so on, so pixels a b c d become d c b a; the bytes inside each pixel
    // keep their order.
    return _mm_shuffle_epi32(v, _MM_SHUFFLE(0, 1, 2, 3));
}
#endif

// Reverses one row in place.
void ReverseRow(std::uint32_t* row, int w) {
    int x = 0;
#if defined(__SSE2__)
    // The bound keeps the left and right blocks from overlapping, since x + 4 <= w - 4 - x. For w
    // = 10 one pass trades columns 0..3 with 6..9, and the loop below swaps 4 with 5.
    for (; 2 * x + 8 <= w; x += 4) {
        // Both blocks are loaded before either store, as each store overwrites the other's source.
        const __m128i left = Load(row + x), right = Load(row + (w - 4 - x));
        Store(row + x, Reversed(right));
        Store(row + (w - 4 - x), Reversed(left));
    }
#endif
    // The middle pixel of an odd width is its own mirror and stays.
    for (; x < w / 2; ++x) std::swap(row[x], row[w - 1 - x]);
}

// Two different rows: a[x] and b[w-1-x] trade places for every x.
void SwapReversed(std::uint32_t* a, std::uint32_t* b, int w) {
    int x = 0;
#if defined(__SSE2__)
    // Separate rows allow blocks across the full width, not just half.
    for (; x + 4 <= w; x += 4) {
        const __m128i va = Load(a + x), vb = Load(b + (w - 4 - x));
        Store(a + x, Reversed(vb));
        Store(b + (w - 4 - x), Reversed(va));
    }
#endif
    for (; x < w; ++x) std::swap(a[x], b[w - 1 - x]);
}

}  // namespace

void FlipCanvas(raster::Surface& canvas, int mode) {
    if (canvas.empty()) return;
    const int w = canvas.width(), h = canvas.height();
    if (mode == kFlipLeftRight) {
        for (int y = 0; y < h; ++y) ReverseRow(canvas.row(y), w);
        return;
    }
    for (int y = 0; y < h / 2; ++y) {
        std::uint32_t* top = canvas.row(y);
        std::uint32_t* bottom = canvas.row(h - 1 - y);
        if (mode == kFlipUpsideDown)
            std::swap_ranges(top, top + w, bottom);
        else
            SwapReversed(top, bottom, w);
    }
    // The middle row pairs with itself: with h = 5 the loop handles 0/4 and 1/3, leaving row 2 to
    // be reversed alone.
    if (mode != kFlipUpsideDown && h % 2 == 1) ReverseRow(canvas.row(h / 2), w);
}

}  // namespace ImageTools
