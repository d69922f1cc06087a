// Surface: a width x height block of 32-bit pixels laid out like QImage::Format_RGB32
// (0xFFRRGGBB, rows top to bottom, no padding between rows). It owns its pixels. Allocation is
// checked: sizes are multiplied in 64 bits and a size above kMaxSurfacePixels, or one that cannot
// be allocated, throws std::bad_alloc (std::length_error for negative sizes) before anything changes.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>

#include "Color.h"
#include "Geometry.h"

namespace raster {

// The largest surface we allocate: 2^30 pixels (4 GiB of pixels). Callers refuse larger sizes
// with their own message before asking for them.
constexpr std::int64_t kMaxSurfacePixels = std::int64_t{1} << 30;

class Surface {
  public:
    Surface() = default;
    // A surface of the given size filled with the colour (COLORREF).
    Surface(int width, int height, COLORREF fill = RGB(255, 255, 255));
    // A surface of the given size whose pixels are left as the allocation has them, for a writer
    // that sets every pixel next (a decoder): it saves the fill's pass over the memory.
    static Surface ForOverwrite(int width, int height);
    Surface(const Surface& other);
    Surface& operator=(const Surface& other);
    Surface(Surface&& other) noexcept;
    Surface& operator=(Surface&& other) noexcept;
    ~Surface() = default;

    int width() const { return m_width; }
    int height() const { return m_height; }
    bool empty() const { return m_width <= 0 || m_height <= 0; }
    RECT bounds() const { return RECT{0, 0, m_width, m_height}; }
    // Pixels from one row to the next (equal to width()).
    int stride() const { return m_width; }
    std::size_t byteCount() const { return static_cast<std::size_t>(m_width) * m_height * 4; }

    std::uint32_t* data() { return m_pixels.get(); }
    const std::uint32_t* data() const { return m_pixels.get(); }
    std::uint32_t* row(int y) { return m_pixels.get() + static_cast<std::ptrdiff_t>(y) * m_width; }
    const std::uint32_t* row(int y) const {
        return m_pixels.get() + static_cast<std::ptrdiff_t>(y) * m_width;
    }
    // Raw pixel access without bounds checks (0xFFRRGGBB).
    std::uint32_t& at(int x, int y) { return row(y)[x]; }
    std::uint32_t at(int x, int y) const { return row(y)[x]; }

    // Fills the whole surface with a colour (COLORREF).
    void fill(COLORREF color);
    // Fills the part of r inside the surface.
    void fillRect(const RECT& r, COLORREF color);
    // New size; keeps the image anchored at the top-left, fills new area with `fill`, discards
    // what falls outside. Throws like the constructor and then leaves the surface unchanged.
    void resize(int width, int height, COLORREF fill);

  private:
    static std::unique_ptr<std::uint32_t[]> allocate(int width, int height);

    int m_width = 0;
    int m_height = 0;
    std::unique_ptr<std::uint32_t[]> m_pixels;
};

// True when both have the same size and the same pixels.
bool operator==(const Surface& a, const Surface& b);

}  // namespace raster
