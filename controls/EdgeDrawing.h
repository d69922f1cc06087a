// The small window-system drawing routines the controls draw their frames with, on a raster
// DeviceContext: SetRect, DrawEdge (three-dimensional borders in the system colours) and
// DrawFocusRect (an inverted dotted outline). Rectangles are raster::RECT, right and bottom
// exclusive. Every routine clips to the context's surface and records what it changed in dc->dirty.
#pragma once
#include "platform/raster/Gdi.h"

namespace controls {

// Border parts of DrawEdge's `edge` argument.
enum BorderFlag : unsigned {
    BDR_RAISEDOUTER = 0x1,
    BDR_SUNKENOUTER = 0x2,
    BDR_RAISEDINNER = 0x4,
    BDR_SUNKENINNER = 0x8,
};
// The usual pairs: outer and inner border together.
enum EdgeKind : unsigned {
    EDGE_RAISED = BDR_RAISEDOUTER | BDR_RAISEDINNER,  // 5
    EDGE_SUNKEN = BDR_SUNKENOUTER | BDR_SUNKENINNER,  // 10
    EDGE_ETCHED = BDR_SUNKENOUTER | BDR_RAISEDINNER,  // 6
    EDGE_BUMP = BDR_RAISEDOUTER | BDR_SUNKENINNER,    // 9
};
// Sides DrawEdge draws.
enum BorderSide : unsigned {
    BF_LEFT = 0x1,
    BF_TOP = 0x2,
    BF_RIGHT = 0x4,
    BF_BOTTOM = 0x8,
    BF_RECT = BF_LEFT | BF_TOP | BF_RIGHT | BF_BOTTOM,  // 15
};

// Fills *rect with the four values; returns false when rect is null.
bool SetRect(raster::RECT* rect, int left, int top, int right, int bottom);

// Draws up to two one-pixel borders along the inside of *rect: the outer border on the rectangle's
// own edge pixels and the inner border one pixel further in (an inner border given alone is drawn
// on the edge pixels). Raised: light top and left, dark bottom and right; sunken the other way
// round. The outer raised border is 3D-light / 3D-dark-shadow, the inner raised one
// button-highlight / button-shadow; sunken borders swap those pairs. The bottom and right lines
// cover the top-right and bottom-left corner pixels. Colours come from the system-colour table.
// An edge of 0 draws nothing and succeeds. Returns false for a null context or rectangle.
bool DrawEdge(raster::HDC dc, const raster::RECT* rect, unsigned edge, unsigned sides);

// Inverts every other pixel of the one-pixel outline of *rect: the pixels whose x + y is even,
// counted on the surface. Each outline pixel is inverted once, so drawing the same rectangle twice
// restores the surface exactly. An empty rectangle draws nothing. Returns false for a null context
// or rectangle.
bool DrawFocusRect(raster::HDC dc, const raster::RECT* rect);

}  // namespace controls
