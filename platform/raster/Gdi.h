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
// The dash patterns of width-1 pens, in pixels along the major axis of a line (on, off, ...),
// restarting at the first pixel of every line: dash 18 on 6 off; dot 3 on 3 off; dash-dot 9 on 6
// off 3 on 6 off; dash-dot-dot 9 on 3 off 3 on 3 off 3 on 3 off. On closed figures they are counted
// along the outline, clockwise from the left end of the top side. PS_NULL draws no outline.
//
// How lines are rasterised: a width-1 line is the Bresenham walk (minor coordinate rounded half up
// from the start); a wider line is every pixel whose centre lies within width/2 of the segment
// between the end pixels' centres (a capsule; for even widths the segment is shifted half a pixel
// up and left so the stroke is exactly `width` pixels across).
enum PenStyle : int { PS_SOLID = 0, PS_DASH = 1, PS_DOT = 2, PS_DASHDOT = 3, PS_DASHDOTDOT = 4, PS_NULL = 5 };
constexpr int kMaxPenWidth = 200;

struct Pen {
    COLORREF color = RGB(0, 0, 0);
    int width = 1;  // clamped to 1..kMaxPenWidth when drawing
    int style = PS_SOLID;
};

enum class BrushKind { Null, Solid, Pattern };

// A solid or pattern brush. A pattern brush tiles its surface from the destination's origin (0, 0):
// pixel (x, y) takes pattern pixel (x mod w, y mod h). A pattern brush without pixels paints
// nothing, like the null brush. The brush holds a shared reference to the pattern.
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

struct SurfaceAccess;  // the drawing functions' write path to a context's surface (SurfaceAccess.h)

// Told before a drawing function changes pixels of a context's surface, with a rectangle that
// holds every pixel about to change (clipped to the surface, never empty), so that its owner can
// keep what the pixels held (a picture box saves them for its history). Called on the drawing
// thread; it must not draw on the context.
class WriteWatch {
  public:
    virtual void beforeWrite(const RECT& r) noexcept = 0;

  protected:
    ~WriteWatch() = default;
};

// A device context: the surface it draws on and its selected objects. It does not own the surface.
// `dirty` accumulates the union of rectangles changed on the surface; the owner takes and clears it.
// Holders of the context read the surface through target(); only the drawing functions write it,
// since each records what it changes in `dirty`, and an owner that keeps a record of its pixels
// relies on that. Code that owns a plain surface writes it through its own pointer.
struct DeviceContext {
    Pen pen;
    Brush brush;
    FontSpec font;
    COLORREF textColor = RGB(0, 0, 0);
    int stretchMode = BLACKONWHITE;
    POINT current;  // the pen position of MoveToEx / LineTo
    RECT dirty;

    explicit DeviceContext(Surface* s = nullptr) : m_surface(s) {}
    const Surface* target() const { return m_surface; }
    // The watch told before every write through the drawing functions (null: none).
    void setWriteWatch(WriteWatch* watch) { m_watch = watch; }
    // Adds r (clipped to the surface) to the dirty rectangle.
    void touch(const RECT& r);
    RECT takeDirty() {
        RECT d = dirty;
        dirty = RECT{};
        return d;
    }

  private:
    friend struct SurfaceAccess;
    Surface* m_surface = nullptr;
    WriteWatch* m_watch = nullptr;
};
using HDC = DeviceContext*;

// A device context whose owner records what is drawn on it (a picture box keeps a record of the
// tiles its image's context changed). It passes to every drawing function as an HDC, and those
// record their rectangles in `dirty`; like every context it gives its surface out read-only.
struct RecordedDeviceContext : DeviceContext {
    using DeviceContext::DeviceContext;
};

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
// from the unchanged source. Only SRCCOPY is supported (false otherwise, or without surfaces); a
// zero or negative extent copies nothing.
bool BitBlt(HDC dst, int x, int y, int cx, int cy, HDC src, int xSrc, int ySrc, std::uint32_t rop = SRCCOPY);

// Stretches the source rectangle onto the destination rectangle using dst->stretchMode:
// HALFTONE averages the covered source area (every source pixel weighted by its exact overlap,
// each channel rounded to nearest, halves up: a 2:1 reduction gives the 2 x 2 averages, 1:1 is the
// identity); every other mode takes the source pixel under the centre of each destination pixel.
// A negative width or height on either side mirrors along that axis: a negative destination
// extent covers x + w + 1 .. x (the origin pixel and those before it), a negative source extent
// xSrc + wSrc .. xSrc - 1. So (W-1, 0, -W, H) from (0, 0, W, H), and (0, 0, W, H) from
// (W, H, -W, -H), are exact mirrors. Source pixels outside the source surface do not count (a
// destination pixel that sees none of the source keeps its colour). Same-surface overlap reads the
// unchanged source. A zero extent draws nothing.
bool StretchBlt(HDC dst, int x, int y, int w, int h, HDC src, int xSrc, int ySrc, int wSrc, int hSrc,
                std::uint32_t rop = SRCCOPY);

// Copies (stretching by nearest pixel when the sizes differ) and skips every source pixel exactly
// equal to `key`. Extents must be positive (false otherwise). Same-surface overlap reads the
// unchanged source.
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

// Rectangle gradients: each GRADIENT_RECT names two vertices spanning the rectangle (right and
// bottom exclusive, corners in either order); the colour runs from the first vertex's colour to the
// second's across it horizontally (H: every column one colour) or vertically (V: every row one
// colour). The column (row) on the first vertex's side has exactly its colour, the one on the
// second vertex's side exactly the second colour; between them each channel is interpolated
// evenly and rounded to nearest. Only the top byte of each 16-bit channel counts; alpha is not
// used. An index beyond nVertices or another mode returns false before anything is drawn.
bool GradientFill(HDC dc, const TRIVERTEX* vertices, std::uint32_t nVertices, const GRADIENT_RECT* rects,
                  std::uint32_t nRects, std::uint32_t mode);

enum FloodFillType : std::uint32_t { FLOODFILLBORDER = 0, FLOODFILLSURFACE = 1 };

// FLOODFILLSURFACE: fills the 4-connected region of pixels equal to `color` that holds (x, y) with
// the selected brush (a pattern brush tiles from the surface origin). FLOODFILLBORDER fills the
// 4-connected region of pixels not of `color`. Returns false when the seed is outside or (surface
// mode) not of `color`, (border mode) of `color`. Filling a region with a solid brush of the
// region's own colour returns true and changes nothing; a pattern holding the region's colour
// fills the region exactly once; a null brush fills nothing.
bool ExtFloodFill(HDC dc, int x, int y, COLORREF color, std::uint32_t type);

// GDI figures, right and bottom exclusive: outline in the selected pen, interior in the brush.
// Corners may come in either order; an empty box draws nothing. With a width-1 pen the outline's
// outer pixels are the box's outermost rows and columns; a wider pen is centred on that outline
// (so it reaches width/2 beyond the box). With PS_NULL the brush covers the whole figure. Ellipse
// is the ellipse inscribed in the box; RoundRect rounds the corners by an ellipse of
// ellipseWidth x ellipseHeight (clamped to the box; 0 or 1 gives sharp corners).
bool Rectangle(HDC dc, int left, int top, int right, int bottom);
bool Ellipse(HDC dc, int left, int top, int right, int bottom);
bool RoundRect(HDC dc, int left, int top, int right, int bottom, int ellipseWidth, int ellipseHeight);

// Pen position and lines: LineTo draws from the current position up to but excluding (x, y) with a
// width-1 pen (a zero-length LineTo draws nothing); a wider pen draws the whole capsule, both ends
// included. LineTo moves the current position to (x, y).
bool MoveToEx(HDC dc, int x, int y, POINT* previous);
bool LineTo(HDC dc, int x, int y);

}  // namespace raster
