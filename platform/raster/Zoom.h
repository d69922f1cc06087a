// Zoom: how a surface is shown at a zoom factor, and the resampling that draws it.
//
// A surface of n pixels along an axis is shown at zoom z on ZoomedLength(n, z) screen pixels.
// Screen pixel s shows the surface pixel under its centre, floor((s + 0.5) / z) (clamped to the
// surface): zoomed in, every surface pixel becomes a sharp block (nearest pixel); zoomed out, screen
// pixel s is the average of the surface pixels whose centres fall on it (an area filter in which
// every surface pixel counts once, so thin lines fade but never vanish). Screen and surface
// rectangles are half-open (right and bottom exclusive); screen coordinates start at the surface's
// top-left pixel.
#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/raster/Geometry.h"
#include "platform/raster/Surface.h"

namespace raster {

// Screen pixels that show n surface pixels at zoom z (at least 1 for a non-empty axis).
int ZoomedLength(int n, double z);
// The surface pixel shown by screen pixel s at zoom z >= 1, clamped to 0 .. n-1.
int ZoomedSource(int s, double z, int n);
// The first screen pixel of surface pixel c (the screen edge of the surface edge c).
int ZoomedStart(int c, double z);
// The screen rectangle whose pixels depend on the surface rectangle r (a surface of w x h shown
// at zoom z), clipped to the zoomed surface.
RECT ZoomedRect(const RECT& r, double z, int w, int h);
// A pointer at the screen position (sx, sy) (continuous, pixel s spans s .. s+1) in surface
// coordinates: the centre of screen pixel s lands on the centre of the surface pixel it shows,
// so rounding to nearest names that pixel. At zoom 1 the position is unchanged.
double ZoomedToSurface(double s, double z);

// Draws the screen rectangle `area` of `src` shown at zoom z into `out` (pixel (area.left,
// area.top) at out[0], rows `outStride` pixels apart, 0xFFRRGGBB). `area` must lie inside the
// zoomed surface. Nearest pixel for z >= 1, area average (rounded to nearest) for z < 1.
void RenderZoomed(const Surface& src, double z, const RECT& area, std::uint32_t* out,
                  std::ptrdiff_t outStride);

}  // namespace raster
