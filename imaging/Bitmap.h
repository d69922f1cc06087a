// Module Bitmap: the pixel grid and every whole-surface pixel filter of the paint program (colour
// operations, neighbourhood and noise filters).
//
// Every filter works on a picture surface's persistent image, given as a raster::Surface (the
// canvas's image or a preview box's image). Coordinates are surface pixels, origin top-left,
// y downwards. A filter changes only pixels of that surface; it does NOT repaint anything and does
// not touch the document state (caption, status bar, file name). The caller, after the call
// returns or throws:
//   - refreshes the picture box so the screen shows the image again (the whole surface counts as
//     changed: report its bounds as the dirty rectangle);
//   - sets no modified marker (filters never mark the document as modified).
//
// Results are those of the snapshot skeleton: every new value is computed from the surface as it
// was before the filter's first write, and writes are applied in column order (x outer ascending,
// y inner ascending). Where that order shows in the result (pixelate's collisions, the partial
// result of an overflow) the result equals it exactly; elsewhere the work runs in whatever order
// is fastest. Arithmetic follows the program's numeric rules: 16-bit signed channel arithmetic
// (a result outside -32768..32767 raises forms::RuntimeError(6, overflow)), reals rounded to
// integers half to even, integer division truncating, results clamped to 0..255 when a colour is
// composed, random values from forms::Rnd() drawn in column order.
//
// Memory: no filter fills a full copy of the surface. Each runs in place holding at most a few rows
// or columns of it (diffuse adds one byte a pixel for a strip of 256 columns), and none holds
// anything after it returns. The pixel grid below is the snapshot that defines the results; the
// filters reach the same results without filling it. A filter that cannot get its working memory
// throws std::bad_alloc before it writes anything.
//
// Errors, for the menu handlers: SharpenImage raises the overflow error mid-pass for large amounts
// (the partial result stays on the surface, so refresh it all the same); AdjustBrightness/AdjustRGB
// raise it only for offsets above 32512 and AddNoise only for levels outside -16384..16383 (before
// any change). No other filter raises anything but std::bad_alloc.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/raster/Surface.h"

namespace Bitmap {

// The pixel grid: a snapshot of a surface's pixels, element [c][x][y] = channel c (0 red, 1 green,
// 2 blue) of pixel (x, y), each 0..255. Extent c = 0..2, x = 0..width()-1, y = 0..height()-1; no
// bounds checks. It is stored as a packed copy of the surface's pixels (0xFFRRGGBB, rows top to
// bottom), which pixel() exposes.
class PixelGrid {
  public:
    // grid[c][x] -> column view; grid[c][x][y] -> the channel value.
    class Column {
      public:
        int operator[](int y) const { return static_cast<int>((m_grid->pixel(m_x, y) >> m_shift) & 0xFFu); }

      private:
        friend class PixelGrid;
        Column(const PixelGrid* grid, int shift, int x) : m_grid(grid), m_shift(shift), m_x(x) {}
        const PixelGrid* m_grid;
        int m_shift;
        int m_x;
    };
    class Channel {
      public:
        Column operator[](int x) const { return Column(m_grid, m_shift, x); }

      private:
        friend class PixelGrid;
        Channel(const PixelGrid* grid, int c) : m_grid(grid), m_shift(16 - 8 * c) {}
        const PixelGrid* m_grid;
        int m_shift;
    };

    int width() const { return m_width; }
    int height() const { return m_height; }
    bool empty() const { return m_width <= 0 || m_height <= 0; }

    Channel operator[](int c) const { return Channel(this, c); }
    int at(int c, int x, int y) const { return (*this)[c][x][y]; }
    // The packed pixel 0xFFRRGGBB at (x, y).
    std::uint32_t pixel(int x, int y) const {
        return m_pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(m_width) + x];
    }

  private:
    friend void ReadGrid(const raster::Surface& surface);
    friend void ReleaseGrid();
    int m_width = 0;
    int m_height = 0;
    std::vector<std::uint32_t> m_pixels;
};

// The module's one grid. Between filter calls it is absent (empty, no memory held).
const PixelGrid& Grid();
// True while a grid is filled (inside a filter that uses it, or between ReadGrid and ReleaseGrid).
bool GridFilled();
// Sizes the grid to the surface and fills it from the surface's pixels, discarding any previous
// grid. A surface of width or height 0 gives an empty (but filled) grid. Throws std::bad_alloc when
// the copy cannot be allocated; the grid is then absent.
void ReadGrid(const raster::Surface& surface);
// Frees the grid (no memory is held afterwards). Safe to call when it is absent.
void ReleaseGrid();

// ---- Colour operations: the whole surface, each pixel from its own colour alone. ----

// (255 - r, 255 - g, 255 - b).
void InvertImage(raster::Surface& surface);
// (m, m, m) with m = (r + g + b) div 3 (equal weights, truncating).
void GrayImage(raster::Surface& surface);
// Channel 0, 1 or 2 (red, green, blue) becomes 0; any other number rewrites the pixels unchanged.
void RemoveChannel(raster::Surface& surface, int channel);
// The same three rules on a row of n pixels, as raster::PixelRowFunction has them: from[i] gives
// to[i], and changed[k] is set to 1 where a pixel among from[64 k .. 64 k + 63] changed. `to` is
// another row of n pixels (written with streaming stores when it is 16-byte aligned) or `from`
// itself (in place); rows that overlap otherwise are not allowed.
void InvertPixels(const std::uint32_t* from, std::uint32_t* to, std::size_t n, std::uint8_t* changed);
void GrayPixels(const std::uint32_t* from, std::uint32_t* to, std::size_t n, std::uint8_t* changed);
void RemoveChannelPixels(const std::uint32_t* from, std::uint32_t* to, std::size_t n, std::uint8_t* changed,
                         int channel);
// Each channel v becomes v + offset clamped to 0..255. An offset above 32512 can make v + offset
// leave 16 bits: the overflow error is raised at the first such pixel (column order), the pixels
// before it already changed, the rest unchanged.
void AdjustBrightness(raster::Surface& surface, std::int16_t offset);
// (r + redOffset, g + greenOffset, b + blueOffset), each clamped to 0..255; overflow as for
// AdjustBrightness.
void AdjustRGB(raster::Surface& surface, std::int16_t redOffset, std::int16_t greenOffset,
               std::int16_t blueOffset);

// ---- Neighbourhood and noise filters. ----

// Columns 0..floor((W-1)/2) are copied to W-1-x: the right half becomes the left half's mirror.
void MirrorImage(raster::Surface& surface);
// Per pixel (column order) and channel (red, green, blue) one Rnd() draw r; with t = 2*level + 1,
// the channel becomes R(t*r - level + v) clamped to 0..255. Draws 3*W*H values. A level outside
// -16384..16383 (t leaves 16 bits) raises the overflow error at the first pixel, before any draw or
// write (an empty surface has no pixel and raises nothing).
void AddNoise(raster::Surface& surface, std::int16_t level);
// x = 1..W-2, y = 1..H-2: each channel becomes R(sum of the 3x3 neighbourhood / 9); the outermost
// rows and columns keep their colours. Surfaces narrower or lower than 3 are unchanged.
void BlurImage(raster::Surface& surface);
// x = 1..W-2, y = 1..H-2: with P the pixel's channel and Q that of its upper-left neighbour,
// s = R(amount * (P - Q) + P) (product in double from the single-precision amount). An s outside
// 16 bits (or a non-finite amount that makes it undefined) raises forms::RuntimeError(6) at that
// pixel: the pixels before it in column order are written, it and the rest keep their colours.
// Otherwise s is clamped to 0..255.
void SharpenImage(raster::Surface& surface, float amount);
// Every pixel (column order) is written at (R(x + cos y), R(y + sin x)); the last write to a
// position wins, positions nobody lands on keep their colour, writes outside are ignored.
void PixelateImage(raster::Surface& surface);
// x = 2..W-3, y = 2..H-3 in column order, one Rnd() draw r per pixel, e = 2r - 2: the pixel takes
// the colour at (R(x + e), R(y + e)) of the snapshot. The two-pixel margin keeps its colours.
void DiffuseImage(raster::Surface& surface);

}  // namespace Bitmap
