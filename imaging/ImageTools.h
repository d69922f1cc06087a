// Module ImageTools, geometric canvas operations: flip, stretch (HALFTONE resampling) and the
// border rings. (The gradient routines of the same module live with the fill tools in tools/.)
//
// They work on the canvas's persistent image. None of them repaints the screen, changes the picture
// box's size, grips or scroll bars, or touches the document state (caption, status bar, file name);
// the caller does that as each function says.
#pragma once
#include <cstdint>

#include "platform/raster/Color.h"
#include "platform/raster/Gdi.h"
#include "platform/raster/PictureBoxPrimitives.h"
#include "platform/raster/Surface.h"

namespace ImageTools {

enum FlipMode : int { kFlipLeftRight = 0, kFlipUpsideDown = 1, kFlipBoth = 2 };

// Mirrors the whole canvas in place, exactly (no resampling): mode 0 sends (x, y) to (W-1-x, y),
// mode 1 to (x, H-1-y), any other value to (W-1-x, H-1-y). The size does not change.
// Caller afterwards: refresh the canvas (the whole image changed).
void FlipCanvas(raster::Surface& canvas, int mode);

// The canvas image resampled to newWidth x newHeight with the HALFTONE stretch (area averaging;
// width and height scale independently, equal sizes copy the picture unchanged). The canvas is only
// read; the result is a new surface of its own, so no other buffer (the clipboard's copy in
// particular) is used or changed. While it runs the result is the one extra copy held.
// Throws std::invalid_argument for a size below 1 and std::bad_alloc for a size that cannot be
// allocated (above raster::kMaxSurfacePixels or out of memory); the canvas is then unchanged.
// Caller: check the size first (the stretch dialog refuses sizes below 1 or above the new-canvas
// maximum); on std::bad_alloc report the size error instead of stretching. With the result:
// clear the canvas's loaded picture, set the canvas box to newWidth x newHeight, make the result its
// persistent image (move it in, or copy it to 0, 0), refresh, then PlaceGrips and UpdateScrollBars.
raster::Surface StretchCanvas(const raster::Surface& canvas, int newWidth, int newHeight);

// Draws the border rings i = 0, 1, ..., width (ascending) on the canvas context's surface: ring i is
// the outline of the rectangle with corners (i-1, i-1) and (W-i, H-i), both included, in `color`,
// with the canvas's current pen (`pen`: its line width and style; its colour and fill are ignored,
// the rings are never filled). Ring 0 lies just outside the canvas; with a 1-pixel solid pen the
// border is exactly `width` pixels wide; a negative width draws nothing. Rings past the point where
// they lie wholly outside the canvas (and all later ones) change no pixel and are not drawn, so any
// 32-bit width costs at most about max(W, H) + pen width rings.
// Records what it changed in canvas->dirty. Caller afterwards: refresh the canvas.
void DrawBorder(raster::HDC canvas, std::int32_t width, raster::COLORREF color,
                const raster::LineAttributes& pen);

}  // namespace ImageTools
