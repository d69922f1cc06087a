// TransformRows: a new surface computed from an old one pixel row by pixel row, with the tiles in
// which anything changed. The pass reads the old surface once and writes the new one once: each
// chunk of a row is computed into a small buffer that stays in the cache, compared there with the
// old pixels, and then stored to the new surface with streaming stores, which do not read the
// destination's memory first (a plain store would, making an out-of-place pass cost a third more
// than the same work in place).
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/raster/Surface.h"

namespace raster {

// Computes n new pixels into `to` from the n old pixels at `from` (it must not read `to`).
using PixelRowFunction = std::function<void(const std::uint32_t* from, std::uint32_t* to, std::size_t n)>;

// Fills `to` (the size of `from`, or `from` itself: then in place) with fn applied to every row of
// `from`. `changed` gets one flag per
// tile of tile x tile pixels (row-major, ceil(width / tile) columns): 1 where some pixel of `to`
// differs from `from`, 0 elsewhere. Exceptions from fn go on to the caller (`to` is then partly
// written).
void TransformRows(const Surface& from, Surface& to, const PixelRowFunction& fn, int tile,
                   std::vector<std::uint8_t>& changed);

}  // namespace raster
