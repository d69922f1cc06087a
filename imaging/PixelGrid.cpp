// The module's one pixel grid: ReadGrid fills it as a packed snapshot of a surface, ReleaseGrid
// frees it. Also the overflow error the filters raise.
#include <cstring>
#include <new>

#include "imaging/Bitmap.h"
#include "imaging/FilterSupport.h"
#include "platform/forms/RuntimeError.h"

namespace Bitmap {
namespace {

PixelGrid g_grid;
bool g_filled = false;

}  // namespace

const PixelGrid& Grid() {
    return g_grid;
}

bool GridFilled() {
    return g_filled;
}

void ReadGrid(const raster::Surface& surface) {
    ReleaseGrid();
    const int w = surface.empty() ? 0 : surface.width();
    const int h = surface.empty() ? 0 : surface.height();
    const std::size_t count = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
    std::vector<std::uint32_t> pixels(count);  // throws std::bad_alloc; the grid stays absent
    if (count > 0) std::memcpy(pixels.data(), surface.data(), count * sizeof(std::uint32_t));
    g_grid.m_pixels = std::move(pixels);
    g_grid.m_width = w;
    g_grid.m_height = h;
    g_filled = true;
}

void ReleaseGrid() {
    std::vector<std::uint32_t>().swap(g_grid.m_pixels);
    g_grid.m_width = 0;
    g_grid.m_height = 0;
    g_filled = false;
}

namespace detail {

void RaiseOverflow() {
    forms::Raise(forms::kErrOverflow);
}

}  // namespace detail
}  // namespace Bitmap
