// Internal to platform/raster: the two ways a line is rasterised.
//  - ThinLine: one pixel wide, the closed-form Bresenham walk along the major axis (step i of n
//    lands on the pixel whose minor coordinate is the start's plus round-half-up(i * dminor / dmajor)),
//    clipped to the surface analytically, with the cosmetic dash pattern of the pen style counted in
//    steps from the line's start.
//  - Capsule: a wide line (or a disc, when both ends meet): every pixel whose centre lies within
//    width/2 of the segment between the end points' centres. For even widths the segment is moved
//    half a pixel up and left so the stroke covers exactly `width` pixels across. Rasterised row by
//    row over the clipped bounding box, each row one run, decided exactly in integers.
#pragma once
#include <cstdint>

#include "platform/raster/Spans.h"

namespace raster::detail {

// Coordinates are limited to +-kCoordLimit so every exact test fits 128-bit integers; figures are
// clamped to it, lines are clipped to it (far beyond any surface).
constexpr std::int64_t kCoordLimit = std::int64_t{1} << 28;

// The dash pattern of a cosmetic pen style: alternating on/off run lengths, starting with on.
// Solid (and anything unknown) is always on.
//   PS_DASH 18 on 6 off; PS_DOT 3 on 3 off; PS_DASHDOT 9 6 3 6; PS_DASHDOTDOT 9 3 3 3 3 3.
bool DashOn(int style, std::int64_t step);
bool IsStyled(int style);

// One-pixel line from (x0, y0) to (x1, y1); the end point only with includeEnd.
void ThinLine(SpanPainter& p, std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1,
              bool includeEnd, int style);

// Wide line of the given width (>= 1) with round caps; both ends included.
void Capsule(SpanPainter& p, std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1, int width);
// The exact membership test of Capsule, for one pixel.
bool CapsuleContains(std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1, int width,
                     std::int64_t px, std::int64_t py);

// A line with picture-box semantics at a given pen: width 1 = ThinLine (style applied, end
// included as asked), wider = solid Capsule. Coordinates beyond kCoordLimit are clipped first.
void StrokeLine(SpanPainter& p, std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1, int width,
                int style, bool includeEnd);

}  // namespace raster::detail
