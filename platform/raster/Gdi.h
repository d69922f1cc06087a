// The GDI-like drawing operations on a DeviceContext: pens, brushes, blits, stretches, keyed copies,
// gradients, flood fill, ellipses and rounded rectangles. Coordinates are whole pixels, origin
// top-left; every rectangle argument given as (left, top, right, bottom) is right/bottom exclusive,
// as in GDI. Every operation clips to its surfaces and records the rectangle it changed in the
// destination context's `dirty` rectangle; its cost grows with the pixels touched, never with the
// size of the surface.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "Color.h"
#include "Geometry.h"
#include "Surface.h"

namespace raster {

// Pen styles; a style other than solid applies only at width 1 (wider pens are solid, round caps).
enum PenStyle : int { PS_SOLID = 0, PS_DASH = 1, PS_DOT = 2, PS_DASHDOT = 3, PS_DASHDOTDOT = 4, PS_NULL = 5 };
constexpr int kMaxPenWidth = 200;

struct Pen {
    COLORREF color = RGB(0, 0, 0);
    int width = 1;  // clamped to 1..kMaxPenWidth when drawing
    int style = PS_SOLID;
};

enum class BrushKind { Null, Solid, Pattern };

// A solid or pattern brush. A pattern brush tiles its surface from the destination's origin (0, 0).
struct Brush {
    BrushKind kind = BrushKind::Solid;
    COLORREF color = RGB(255, 255, 255);
    std::shared_ptr<const Surface> pattern;
};

Pen CreatePen(int style, int width, COLORREF color);
Brush CreateSolidBrush(COLORREF color);
Brush CreatePatternBrush(std::shared_ptr<const Surface> pattern);
Brush NullBrush();

// Font description carried by a context for text output (drawn by platform/forms, which has fonts).
struct FontSpec {
    std::string face = "Arial";
    double sizePoints = 9.0;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeout = false;
};

enum StretchMode : int { BLACKONWHITE = 1, WHITEONBLACK = 2, COLORONCOLOR = 3, HALFTONE = 4 };
constexpr std::uint32_t SRCCOPY = 0x00CC0020u;

// A device context: the surface it draws on and its selected objects. It does not own the surface.
// `dirty` accumulates the union of rectangles changed on the surface; the owner takes and clears it.
struct DeviceContext {
    Surface* surface = nullptr;
    Pen pen;
    Brush brush;
    FontSpec font;
    COLORREF textColor = RGB(0, 0, 0);
    int stretchMode = BLACKONWHITE;
    POINT current;  // the pen position of MoveToEx / LineTo
    RECT dirty;

    explicit DeviceContext(Surface* s = nullptr) : surface(s) {}
    // Adds r (clipped to the surface) to the dirty rectangle.
    void touch(const RECT& r);
    RECT takeDirty() {
        RECT d = dirty;
        dirty = RECT{};
        return d;
    }
};
using HDC = DeviceContext*;

Pen SelectPen(HDC dc, const Pen& pen);          // returns the previous pen
Brush SelectBrush(HDC dc, const Brush& brush);  // returns the previous brush
int SetStretchBltMode(HDC dc, int mode);        // returns the previous mode
COLORREF SetTextColor(HDC dc, COLORREF color);  // returns the previous colour
COLORREF GetTextColor(HDC dc);

// The colour at (x, y), or CLR_INVALID outside the surface.
COLORREF GetPixel(HDC dc, int x, int y);
// Sets one pixel; returns the colour set, or CLR_INVALID (and does nothing) outside the surface.
COLORREF SetPixel(HDC dc, int x, int y, COLORREF color);

// Copies a cx x cy block from src (xSrc, ySrc) to dst (x, y), clipped to both surfaces. Source and
// destination may be the same surface with overlapping rectangles: the result is that of copying
// from the unchanged source. Only SRCCOPY is supported.
bool BitBlt(HDC dst, int x, int y, int cx, int cy, HDC src, int xSrc, int ySrc, std::uint32_t rop = SRCCOPY);

// Stretches the source rectangle onto the destination rectangle using dst->stretchMode:
// HALFTONE averages the covered source area; every other mode picks the nearest source pixel.
// A negative width or height on either side mirrors along that axis (GDI's rules for the
// resulting origin). Same-surface overlap reads the unchanged source.
bool StretchBlt(HDC dst, int x, int y, int w, int h, HDC src, int xSrc, int ySrc, int wSrc, int hSrc,
                std::uint32_t rop = SRCCOPY);

// Copies (stretching by nearest pixel when the sizes differ) and skips every source pixel exactly
// equal to `key`. Extents must be positive.
bool TransparentBlt(HDC dst, int x, int y, int w, int h, HDC src, int xSrc, int ySrc, int wSrc, int hSrc,
                    COLORREF key);

struct TRIVERTEX {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::uint16_t Red = 0;  // 16-bit channel; the top byte is the 8-bit value
    std::uint16_t Green = 0;
    std::uint16_t Blue = 0;
    std::uint16_t Alpha = 0;
};
struct GRADIENT_RECT {
    std::uint32_t UpperLeft = 0;
    std::uint32_t LowerRight = 0;
};
enum GradientMode : std::uint32_t { GRADIENT_FILL_RECT_H = 0, GRADIENT_FILL_RECT_V = 1 };

// Rectangle gradients: each GRADIENT_RECT names two vertices; the colour runs from the first
// vertex's colour to the second's across the rectangle horizontally (H) or vertically (V).
bool GradientFill(HDC dc, const TRIVERTEX* vertices, std::uint32_t nVertices, const GRADIENT_RECT* rects,
                  std::uint32_t nRects, std::uint32_t mode);

enum FloodFillType : std::uint32_t { FLOODFILLBORDER = 0, FLOODFILLSURFACE = 1 };

// FLOODFILLSURFACE: fills the 4-connected region of pixels equal to `color` that holds (x, y) with
// the selected brush (a pattern brush tiles from the surface origin). FLOODFILLBORDER fills up to
// pixels of `color`. Returns false when the seed is outside or (surface mode) not of `color`.
// Filling a region with a brush of the region's own colour is safe and changes nothing.
bool ExtFloodFill(HDC dc, int x, int y, COLORREF color, std::uint32_t type);

// GDI figures, right and bottom exclusive: outline in the selected pen, interior in the brush.
bool Rectangle(HDC dc, int left, int top, int right, int bottom);
bool Ellipse(HDC dc, int left, int top, int right, int bottom);
bool RoundRect(HDC dc, int left, int top, int right, int bottom, int ellipseWidth, int ellipseHeight);

// Pen position and lines: LineTo draws from the current position up to but excluding (x, y).
bool MoveToEx(HDC dc, int x, int y, POINT* previous);
bool LineTo(HDC dc, int x, int y);

}  // namespace raster
