// Raster work of the EMF records beyond the ternary blits of Scan.h: alpha blending, colour-keyed,
// masked and parallelogram blits, gradient fills, and the inversion and framing of regions. All
// coordinates are device pixels in edge space (see Scan.h); every routine clips to the target
// before it loops, so its cost follows the pixels touched. Source coordinates are top-down DIB
// pixels; destination pixels whose source (or mask) falls outside its DIB are left alone.
#pragma once
#include <cstdint>
#include <vector>

#include "Scan.h"

namespace metafile::detail {

// The source rectangle (sx, sy, sw, sh) stretched onto the rectangle from d0 to d1, composed over
// the destination: every source pixel weighs `constantAlpha` / 255; with `sourceAlpha` its own
// alpha (the fourth byte of a 32-bit DIB, colours premultiplied by it) weighs as well.
void AlphaBlendDib(const Target& t, PointD d0, PointD d1, const DibView& src, double sx, double sy, double sw,
                   double sh, unsigned constantAlpha, bool sourceAlpha);

// The source rectangle stretched onto d0..d1, source pixels of colour `key` (0xFFRRGGBB) left out.
void TransparentDib(const Target& t, PointD d0, PointD d1, const DibView& src, double sx, double sy,
                    double sw, double sh, std::uint32_t key);

// A masked blit: the 1-bit `mask` is read at the same offset from (mx, my) as the source from
// (sx, sy); where its bit is 1 the foreground operation (the ternary code in the low 24 bits of
// `rop4`) is applied, where it is 0 the background operation (whose truth table is bits 24..31).
// `src` may be null and `pattern` null for operations that use neither.
void MaskDib(const Target& t, PointD d0, PointD d1, const DibView* src, double sx, double sy, double sw,
             double sh, const DibView& mask, double mx, double my, std::uint32_t rop4, const Paint* pattern);

// The source rectangle onto the parallelogram with corners p0 (where the source's top-left
// lands), p1 (its top-right) and p2 (its bottom-left). With a mask (read like MaskDib's), only
// where its bit is 1.
void ParallelogramDib(const Target& t, PointD p0, PointD p1, PointD p2, const DibView& src, double sx,
                      double sy, double sw, double sh, const DibView* mask, double mx, double my);

// A vertex of a gradient: where it is and its colour, channels 0..255.
struct GradientVertex {
    PointD at;
    double red = 0, green = 0, blue = 0;
};

// The rectangle spanned by a and b, shaded from a's colour at its left (top) to b's at its right
// (bottom) edge when horizontal (vertical), as seen from pixel centres.
void GradientRectangle(const Target& t, const GradientVertex& a, const GradientVertex& b, bool vertical);
// The triangle (pixels whose centre is inside), each pixel the mix of the vertex colours by its
// barycentric weights.
void GradientTriangle(const Target& t, const GradientVertex& a, const GradientVertex& b,
                      const GradientVertex& c);

// Regions given as figures (the mapped rectangles of a region), their union being the region.
// InvertRegion inverts every pixel of the region; FrameRegion paints the pixels of the region
// within `frameW` columns or `frameH` rows of its outside (a border inside the region).
void InvertRegion(const Target& t, const std::vector<Figure>& region);
void FrameRegion(const Target& t, const std::vector<Figure>& region, int frameW, int frameH,
                 const Paint& paint);

}  // namespace metafile::detail
