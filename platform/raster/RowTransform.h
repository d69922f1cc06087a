// TransformRows: a new surface computed from an old one pixel row by pixel row, with the tiles in
// which anything changed. The row function computes, compares and stores in one pass: it reads the
// old pixels once and writes the new ones once, out of place with streaming stores (which do not
// read the destination's memory first, as a plain store would), and notes in which runs of
// kTransformRun pixels a new pixel differs from the old.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/raster/Surface.h"

namespace raster {

// The runs a row function reports on, and the edge of the square tiles TransformRows records.
constexpr int kTransformRun = 64;

// Computes n new pixels into `to` from the n old pixels at `from` (`to` == `from`: in place; it
// must not read `to` otherwise), and sets changed[k] to 1 where a new pixel among from[k * 64 ..
// k * 64 + 63] differs from its old value (it leaves the other flags as they are).
using PixelRowFunction =
    std::function<void(const std::uint32_t* from, std::uint32_t* to, std::size_t n, std::uint8_t* changed)>;

// Fills `to` (the size of `from`, or `from` itself: then in place) with fn applied to every row of
// `from`. `changed` gets one flag per tile of kTransformRun x kTransformRun pixels (row-major,
// ceil(width / kTransformRun) columns): 1 where some pixel changed, 0 elsewhere. Exceptions from
// fn go on to the caller (`to` is then partly written).
void TransformRows(const Surface& from, Surface& to, const PixelRowFunction& fn, std::vector<std::uint8_t>& changed);

}  // namespace raster
