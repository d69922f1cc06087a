// A minimal raster::Surface for the imaging tests, linked only while the raster library does not
// build yet (the CMake file picks it when there is no `raster` target). Same contract as Surface.h.
#include <algorithm>
#include <cstring>
#include <new>
#include <stdexcept>
#include <utility>

#include "platform/raster/Surface.h"

namespace raster {

// The product is formed in 64 bits so that large sides cannot wrap before the limit check. The
// array is left uninitialised, so each constructor has to fill it or copy into it; a zero count
// still yields a non-null pointer.
std::unique_ptr<std::uint32_t[]> Surface::allocate(int width, int height) {
    if (width < 0 || height < 0) throw std::length_error("negative surface size");
    const std::int64_t count = std::int64_t{width} * height;
    if (count > kMaxSurfacePixels) throw std::bad_alloc();
    return std::unique_ptr<std::uint32_t[]>(new std::uint32_t[static_cast<std::size_t>(count)]);
}

Surface::Surface(int width, int height, COLORREF fill)
    : m_width(width), m_height(height), m_pixels(allocate(width, height)) {
    this->fill(fill);
}

Surface::Surface(const Surface& other)
    : m_width(other.m_width), m_height(other.m_height), m_pixels(allocate(other.m_width, other.m_height)) {
    // A moved-from source has no pixels and a null pointer, which memcpy must not be given even
    // for zero bytes.
    if (other.byteCount() > 0) std::memcpy(m_pixels.get(), other.m_pixels.get(), other.byteCount());
}

Surface& Surface::operator=(const Surface& other) {
    // The copy is complete before anything is replaced, so a failed allocation leaves this surface
    // as it was.
    if (this != &other) *this = Surface(other);
    return *this;
}

// Zeroing the source's size along with taking its pixels keeps it a consistent 0 x 0 surface.
Surface::Surface(Surface&& other) noexcept
    : m_width(std::exchange(other.m_width, 0)),
      m_height(std::exchange(other.m_height, 0)),
      m_pixels(std::move(other.m_pixels)) {}

Surface& Surface::operator=(Surface&& other) noexcept {
    m_width = std::exchange(other.m_width, 0);
    m_height = std::exchange(other.m_height, 0);
    m_pixels = std::move(other.m_pixels);
    return *this;
}

void Surface::fill(COLORREF color) {
    std::fill_n(m_pixels.get(), std::size_t(m_width) * m_height, ToPixel(color));
}

void Surface::fillRect(const RECT& r, COLORREF color) {
    const RECT c = Intersect(r, bounds());
    for (int y = c.top; y < c.bottom; ++y) std::fill(row(y) + c.left, row(y) + c.right, ToPixel(color));
}

void Surface::resize(int width, int height, COLORREF fill) {
    // Building the new surface first keeps the old one intact if allocation throws. Going from 4 x
    // 3 to 6 x 2 copies two rows of four pixels and leaves columns 4 and 5 in the fill colour.
    Surface next(width, height, fill);
    for (int y = 0; y < std::min(height, m_height); ++y)
        std::copy_n(row(y), std::min(width, m_width), next.row(y));
    *this = std::move(next);
}

bool operator==(const Surface& a, const Surface& b) {
    // Sizes are compared first because 2 x 3 and 3 x 2 hold equally many bytes.
    return a.width() == b.width() && a.height() == b.height() &&
           (a.byteCount() == 0 || std::memcmp(a.data(), b.data(), a.byteCount()) == 0);
}

}  // namespace raster
