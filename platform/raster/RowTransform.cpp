// TransformRows: each row through the row function, its run flags gathered into the row's band
// of tiles.
#include "platform/raster/RowTransform.h"

#include <algorithm>
#include <stdexcept>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace raster {

void TransformRows(const Surface& from, Surface& to, const PixelRowFunction& fn,
                   std::vector<std::uint8_t>& changed) {
    if (to.width() != from.width() || to.height() != from.height())
        throw std::invalid_argument("TransformRows: the surfaces differ in size");
    const int w = from.width(), h = from.height();
    constexpr int t = kTransformRun;
    const int cols = w == 0 ? 0 : (w + t - 1) / t;
    const int rows = h == 0 ? 0 : (h + t - 1) / t;
    changed.assign(static_cast<std::size_t>(cols) * rows, 0);
    for (int y = 0; y < h; ++y)
        fn(from.row(y), to.row(y), static_cast<std::size_t>(w), changed.data() + static_cast<std::size_t>(y / t) * cols);
#if defined(__SSE2__)
    _mm_sfence();  // streamed stores are seen before anything that follows
#endif
}

}  // namespace raster
