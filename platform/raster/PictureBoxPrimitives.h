// The drawing methods of a picture box, on a DeviceContext (its surface and dirty rectangle):
// Line, box and filled box, Circle, PSet and Point. Coordinates are whole pixels (the caller rounds
// pointer positions half to even). Unlike the GDI figures, these include both end points and both
// corners. Each records the rectangle it changed (padded by the pen width) in dc.dirty.
#pragma once
#include "Color.h"
#include "Gdi.h"

namespace raster {

// The line attributes of a picture box: width 1..200, style 0..4 (styles only at width 1; 5 =
// transparent draws no outline, others draw solid), fill style 0 solid / anything else
// transparent, with its fill colour. Lines rasterise as described in Gdi.h.
struct LineAttributes {
    COLORREF color = RGB(0, 0, 0);
    int width = 1;
    int style = PS_SOLID;
    int fillStyle = 1;
    COLORREF fillColor = RGB(0, 0, 0);
};

// A line from (x1, y1) to (x2, y2), both end points drawn; a zero-length line is one dot of the
// width. Wide lines are solid capsules with round caps.
void PBLine(HDC dc, int x1, int y1, int x2, int y2, const LineAttributes& a);
// The outline of the rectangle with corners (x1, y1) and (x2, y2), both included, corners in either
// order, in the line attributes; the interior per fill style and fill colour. A wider line is
// centred on the one-pixel outline (square corners), so it reaches width/2 beyond the corners.
void PBBox(HDC dc, int x1, int y1, int x2, int y2, const LineAttributes& a);
// The rectangle with both corners included, filled with a.color; with a wider line it covers what
// the box's outline at that width covers, filled.
void PBFilledBox(HDC dc, int x1, int y1, int x2, int y2, const LineAttributes& a);
// A circle of radius r around (cx, cy): at width 1 the outline is the ring of pixels at distance
// about r (r = 0 is one pixel), wider it is centred on that ring; interior per fill style. A
// negative radius draws nothing.
void PBCircle(HDC dc, int cx, int cy, int r, const LineAttributes& a);
// One dot at (x, y): a disc of diameter a.width in a.color.
void PBPSet(HDC dc, int x, int y, const LineAttributes& a);
// The colour at (x, y), or CLR_INVALID outside.
COLORREF PBPoint(HDC dc, int x, int y);

}  // namespace raster
