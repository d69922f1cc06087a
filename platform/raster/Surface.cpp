// Surface: checked allocation, copies, fills and the top-left anchored resize.
#include "platform/raster/Surface.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <stdexcept>

namespace raster {

// Negative sizes are rejected before multiplying, since -2 x -3 would otherwise pass as 6 pixels.
// The 64-bit product keeps 65536 x 65536 at 2^32, which exceeds the limit and throws, where 32
// bits would wrap it to 0.
std::unique_ptr<std::uint32_t[]> Surface::allocate(int width, int height) {
    if (width < 0 || height < 0) throw std::length_error("raster::Surface: negative size");
    const std::int64_t pixels = static_cast<std::int64_t>(width) * height;
    if (pixels > kMaxSurfacePixels) throw std::bad_alloc();
    // A surface with a zero side holds a null pointer, so the methods here test m_pixels or
    // emptiness before touching pixels.
    if (pixels == 0) return nullptr;
    auto* p = new (std::nothrow) std::uint32_t[static_cast<std::size_t>(pixels)];
    if (p == nullptr) throw std::bad_alloc();
    return std::unique_ptr<std::uint32_t[]>(p);
}

Surface Surface::ForOverwrite(int width, int height) {
    Surface s;
    s.m_pixels = allocate(width, height);
    s.m_width = width;
    s.m_height = height;
    return s;
}

Surface::Surface(int width, int height, COLORREF fill) : m_pixels(allocate(width, height)) {
    // allocate() threw for a negative size, so the size is kept as asked (0 x h is empty).
    m_width = width;
    m_height = height;
    this->fill(fill);
}

Surface::Surface(const Surface& other)
    : m_width(other.m_width), m_height(other.m_height), m_pixels(allocate(other.m_width, other.m_height)) {
    if (m_pixels) std::memcpy(m_pixels.get(), other.m_pixels.get(), byteCount());
}

Surface& Surface::operator=(const Surface& other) {
    if (this == &other) return *this;
    // The copy is made before anything is replaced, so a failed allocation leaves this surface as
    // it was.
    Surface copy(other);
    *this = std::move(copy);
    return *this;
}

Surface::Surface(Surface&& other) noexcept
    : m_width(other.m_width), m_height(other.m_height), m_pixels(std::move(other.m_pixels)) {
    // The source gives up its size with its pixels; otherwise it would claim rows behind a null
    // pointer.
    other.m_width = 0;
    other.m_height = 0;
}

Surface& Surface::operator=(Surface&& other) noexcept {
    // Without this test a self-move would keep the pixels but zero the size.
    if (this == &other) return *this;
    m_pixels = std::move(other.m_pixels);
    m_width = other.m_width;
    m_height = other.m_height;
    other.m_width = 0;
    other.m_height = 0;
    return *this;
}

void Surface::fill(COLORREF color) {
    if (m_pixels) std::fill_n(m_pixels.get(), static_cast<std::size_t>(m_width) * m_height, ToPixel(color));
}

void Surface::fillRect(const RECT& r, COLORREF color) {
    const RECT c = Intersect(r, bounds());
    if (c.empty()) return;
    const std::uint32_t p = ToPixel(color);
    for (int y = c.top; y < c.bottom; ++y) std::fill_n(row(y) + c.left, c.width(), p);
}

void Surface::resize(int width, int height, COLORREF fill) {
    // Allocate first: a failure throws before anything of this surface changes.
    Surface next(width, height, fill);
    const int w = std::min(width, m_width);
    const int h = std::min(height, m_height);
    // Rows are copied singly because the two strides can differ: going from 10x5 to 6x8 copies 6
    // pixels in each of 5 rows, and rows 5 to 7 keep the fill.
    for (int y = 0; y < h; ++y) std::memcpy(next.row(y), row(y), static_cast<std::size_t>(w) * 4);
    *this = std::move(next);
}

bool operator==(const Surface& a, const Surface& b) {
    if (a.width() != b.width() || a.height() != b.height()) return false;
    // Sizes were compared first, so 0x5 and 5x0 differ although neither has pixels.
    if (a.empty()) return true;
    return std::memcmp(a.data(), b.data(), a.byteCount()) == 0;
}

}  // namespace raster
