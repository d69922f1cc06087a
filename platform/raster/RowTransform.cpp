// TransformRows: chunks of a row computed in the cache, compared there with the old pixels, and
// streamed to the new surface.
#include "platform/raster/RowTransform.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace raster {
namespace {

// Pixels computed per call of the row function: 1 KiB of new pixels, which stays in the first-level
// cache with the old pixels it is compared with. Short chunks keep the reads of the old row and the
// streamed writes of the new one overlapping; chunks of several KiB measured two to three times
// slower on the same machine.
constexpr int kChunk = 256;

// True when the n pixels differ anywhere.
bool Differ(const std::uint32_t* a, const std::uint32_t* b, int n) {
    int i = 0;
#if defined(__SSE2__)
    __m128i acc = _mm_setzero_si128();
    for (; i + 4 <= n; i += 4)
        acc = _mm_or_si128(acc, _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(a + i)),
                                              _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i))));
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(acc, _mm_setzero_si128())) != 0xFFFF) return true;
#endif
    std::uint32_t differ = 0;
    for (; i < n; ++i) differ |= a[i] ^ b[i];
    return differ != 0;
}

// Copies n pixels from the cache to the destination, streaming whole 16-byte blocks.
void StreamPixels(std::uint32_t* to, const std::uint32_t* from, int n) {
#if defined(__SSE2__)
    int i = 0;
    for (; i < n && (reinterpret_cast<std::uintptr_t>(to + i) & 15) != 0; ++i) to[i] = from[i];
    for (; i + 4 <= n; i += 4)
        _mm_stream_si128(reinterpret_cast<__m128i*>(to + i),
                         _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i)));
    for (; i < n; ++i) to[i] = from[i];
#else
    std::memcpy(to, from, static_cast<std::size_t>(n) * 4);
#endif
}

}  // namespace

void TransformRows(const Surface& from, Surface& to, const PixelRowFunction& fn, int tile,
                   std::vector<std::uint8_t>& changed) {
    if (to.width() != from.width() || to.height() != from.height())
        throw std::invalid_argument("TransformRows: the surfaces differ in size");
    if (tile <= 0) throw std::invalid_argument("TransformRows: the tile size must be positive");
    const int w = from.width(), h = from.height();
    const int cols = w == 0 ? 0 : (w + tile - 1) / tile;
    const int rows = h == 0 ? 0 : (h + tile - 1) / tile;
    changed.assign(static_cast<std::size_t>(cols) * rows, 0);
    if (cols == 0 || rows == 0) return;
    // Chunks end on tile edges, so that each tile's part of a row is compared in one piece.
    const int chunk = std::max(tile, kChunk / tile * tile);
    std::vector<std::uint32_t> buffer(static_cast<std::size_t>(std::min(chunk, w)));
    for (int y = 0; y < h; ++y) {
        std::uint8_t* flags = changed.data() + static_cast<std::size_t>(y / tile) * cols;
        const std::uint32_t* in = from.row(y);
        std::uint32_t* out = to.row(y);
        for (int x = 0; x < w; x += chunk) {
            const int n = std::min(chunk, w - x);
            fn(in + x, buffer.data(), static_cast<std::size_t>(n));
            for (int t = 0; t < n; t += tile) {
                std::uint8_t& flag = flags[(x + t) / tile];
                if (flag == 0 && Differ(in + x + t, buffer.data() + t, std::min(tile, n - t))) flag = 1;
            }
            if (in == out)
                std::memcpy(out + x, buffer.data(), static_cast<std::size_t>(n) * 4);  // lines in the cache
            else
                StreamPixels(out + x, buffer.data(), n);
        }
    }
#if defined(__SSE2__)
    _mm_sfence();  // the streamed stores are seen before anything that follows
#endif
}

}  // namespace raster
