// Rasterising of device-space figures onto a surface: scanline polygon fill (alternate and
// winding), thin lines with dash patterns and the last pixel left out, wide round-capped strokes,
// and stretched DIB blits with ternary raster operations.
//
// Two coordinate conventions meet here. Areas (fills, blit rectangles) are in edge space: pixel
// (x, y) covers [x, x + 1) x [y, y + 1) and belongs to an area when its centre does, so a
// rectangle from 0 to 4 covers pixels 0..3. Strokes are in index space: the point (x, y) is the
// pixel (x, y) itself. Every routine clips to the target's clip rectangle before it loops, so the
// cost follows the pixels touched, whatever the coordinates (which may be huge).
#pragma once
#include <cstdint>
#include <vector>

#include "Dib.h"
#include "platform/raster/Surface.h"

namespace metafile::detail {

struct PointD {
    double x = 0;
    double y = 0;
};
using Figure = std::vector<PointD>;

// Where drawing goes: the surface and the clip rectangle (inside the surface, right/bottom exclusive).
struct Target {
    raster::Surface* surface = nullptr;
    raster::RECT clip;
};

enum HatchStyle : int {
    HS_HORIZONTAL = 0,
    HS_VERTICAL = 1,
    HS_FDIAGONAL = 2,
    HS_BDIAGONAL = 3,
    HS_CROSS = 4,
    HS_DIAGCROSS = 5
};

// What fills an area: a solid colour, an 8 x 8 hatch, or a DIB tiled from the brush origin.
struct Paint {
    enum class Kind { None, Solid, Hatch, Pattern } kind = Kind::None;
    std::uint32_t pixel = 0xFF000000u;       // solid colour, hatch lines, 0-bits of a two-colour pattern
    std::uint32_t background = 0xFFFFFFFFu;  // hatch gaps, 1-bits of a two-colour pattern
    bool transparentBackground = false;      // hatch gaps are left alone
    int hatch = HS_HORIZONTAL;
    const DibView* pattern = nullptr;
    bool twoColorPattern = false;  // a 1-bit pattern drawn in `pixel` and `background`
    int originX = 0;
    int originY = 0;

    // The colour at device pixel (x, y); false where the paint leaves the pixel alone.
    bool at(int x, int y, std::uint32_t* out) const;
};

// Fills the figures (each closed implicitly) in edge space. `winding` selects the non-zero rule,
// otherwise alternate (even-odd).
void FillFigures(const Target& t, const std::vector<Figure>& figures, bool winding, const Paint& paint);

// Pen styles of thin lines.
enum LineStyle : int { kSolid = 0, kDash = 1, kDot = 2, kDashDot = 3, kDashDotDot = 4 };

// A thin pen: colour, dash style and the dash position carried from one segment to the next.
struct ThinPen {
    std::uint32_t pixel = 0xFF000000u;
    int style = kSolid;
    bool opaqueGaps = false;  // dash gaps drawn in `gap` (opaque background mode)
    std::uint32_t gap = 0xFFFFFFFFu;
    int phase = 0;
};

// A one-pixel line from a to b in index space, b itself left out (nothing for a == b).
void ThinLine(const Target& t, PointD a, PointD b, ThinPen& pen);
// A line `width` pixels wide (>= 2) with round caps around the segment a..b in index space.
void WideLine(const Target& t, PointD a, PointD b, int width, std::uint32_t pixel);
// The union of such lines along the points (closed: back to the first), each pixel written once,
// so that the cost follows the stroke's area and not the number of its segments.
void WidePolyline(const Target& t, const Figure& pts, bool closed, int width, std::uint32_t pixel);
// One pixel, if inside the clip.
void PlotPixel(const Target& t, int x, int y, std::uint32_t pixel);

// Ternary raster operation on 24-bit colours: `rop` is the operation code (its bits 16..23 are the
// truth table over pattern, source and destination).
std::uint32_t ApplyRop3(std::uint32_t rop, std::uint32_t pattern, std::uint32_t source, std::uint32_t dest);
bool RopUsesSource(std::uint32_t rop);
bool RopUsesPattern(std::uint32_t rop);

// Blits the source rectangle (sx, sy, sw, sh) of `src` (top-down pixel coordinates; negative
// extents mirror) onto the destination rectangle from d0 to d1 in edge space (d1 left of or above
// d0 mirrors) with the raster operation, nearest-pixel sampling. `src` may be null for operations
// without a source, `pattern` null for operations without a pattern. Destination pixels whose
// source falls outside the DIB are left alone.
void StretchDib(const Target& t, PointD d0, PointD d1, const DibView* src, double sx, double sy, double sw,
                double sh, std::uint32_t rop, const Paint* pattern);

// Clamps a coordinate into [lo, hi] before it becomes an int (coordinates may be far outside).
int ClampToInt(double v, int lo, int hi);

}  // namespace metafile::detail
