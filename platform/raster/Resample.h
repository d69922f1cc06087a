// Internal to platform/raster: the shared geometry of StretchBlt and TransparentBlt, and the two
// resamplers (nearest pixel and area averaging).
//
// One axis of a stretch after normalisation: destination pixels dst0 .. dst0+dstLen-1 take the
// source pixels src0 .. src0+srcLen-1, reversed when `mirror`. A negative destination extent
// covers the origin pixel and the pixels before it (x + w + 1 .. x); a negative source extent
// covers the pixels before its origin (xSrc + wSrc .. xSrc - 1). So StretchBlt(W-1, 0, -W, H from
// 0, 0, W, H) and StretchBlt(0, 0, W, H from W, H, -W, -H) are both exact mirrors of a W x H image.
#pragma once
#include <cstdint>

#include "platform/raster/Surface.h"

namespace raster::detail {

struct StretchAxis {
    std::int64_t dst0 = 0, dstLen = 0;
    std::int64_t src0 = 0, srcLen = 0;
    bool mirror = false;
};

// Normalises one axis; false when an extent is zero.
bool NormaliseAxis(std::int64_t d, std::int64_t dLen, std::int64_t s, std::int64_t sLen, StretchAxis& out);

// Destination index i (0 .. dstLen-1 of the axis) to the source index it samples (0 .. srcLen-1):
// the source pixel under the centre of the destination pixel.
inline std::int64_t NearestIndex(const StretchAxis& a, std::int64_t i) {
    const std::int64_t k = a.mirror ? a.dstLen - 1 - i : i;
    return ((2 * k + 1) * a.srcLen) / (2 * a.dstLen);
}

// Nearest-pixel stretch of the clipped destination rectangle `clip` (inside dst, inside the axes'
// destination ranges). Source pixels outside src leave their destination pixels unchanged; with
// `useKey`, source pixels equal to `keyPixel` (0xFFRRGGBB, compared without the top byte) too.
void NearestStretch(Surface& dst, const RECT& clip, const Surface& src, const StretchAxis& ax,
                    const StretchAxis& ay, bool useKey, std::uint32_t keyPixel);

// Area-averaging stretch: each destination pixel is the average of the source area it covers,
// every source pixel weighted by its overlap, rounded to nearest (halves up). Source pixels
// outside src do not count; a destination pixel that covers none of src is left unchanged.
void HalftoneStretch(Surface& dst, const RECT& clip, const Surface& src, const StretchAxis& ax,
                     const StretchAxis& ay);

}  // namespace raster::detail
