// GradientFill in rectangle mode, horizontal and vertical.
#include <algorithm>
#include <vector>

#include "platform/raster/Gdi.h"
#include "platform/raster/Spans.h"
#include "platform/raster/SurfaceAccess.h"

namespace raster {
namespace {

// Channel k of n + 1 evenly spaced steps from a to b (k = 0 gives a, k = n gives b), rounded to
// nearest with halves away from a.
int Blend(int a, int b, std::int64_t k, std::int64_t n) {
    if (n == 0) return a;
    const std::int64_t num = 2 * (b - a) * k + (b >= a ? n : -n);
    return a + static_cast<int>(num >= 0 ? num / (2 * n) : -((-num) / (2 * n)));
}

std::uint32_t BlendPixel(const TRIVERTEX& v0, const TRIVERTEX& v1, std::int64_t k, std::int64_t n) {
    const int r = Blend(v0.Red >> 8, v1.Red >> 8, k, n);
    const int g = Blend(v0.Green >> 8, v1.Green >> 8, k, n);
    const int b = Blend(v0.Blue >> 8, v1.Blue >> 8, k, n);
    return ToPixel(RGB(r, g, b));
}

// The box spanned by two vertices (right and bottom exclusive), clipped to the surface.
RECT GradientBox(const Surface& s, const TRIVERTEX& v0, const TRIVERTEX& v1) {
    const auto clamp = [](std::int64_t v) {
        return static_cast<int>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
    };
    return Intersect(RECT{clamp(std::min(v0.x, v1.x)), clamp(std::min(v0.y, v1.y)),
                          clamp(std::max(v0.x, v1.x)), clamp(std::max(v0.y, v1.y))},
                     s.bounds());
}

// One rectangle, the part `clip` (GradientBox) of the box spanned by the two vertices. The colour
// of v0 lies on v0's side (its first column or row), v1's on the last one.
void FillOne(Surface& s, const RECT& clip, const TRIVERTEX& v0, const TRIVERTEX& v1, bool horizontal) {
    const std::int64_t left = std::min(v0.x, v1.x), right = std::max(v0.x, v1.x);
    const std::int64_t top = std::min(v0.y, v1.y), bottom = std::max(v0.y, v1.y);
    const bool reversed = horizontal ? v0.x > v1.x : v0.y > v1.y;
    const std::int64_t n = (horizontal ? right - left : bottom - top) - 1;
    const std::int64_t start = horizontal ? left : top;
    const auto colour = [&](std::int64_t pos) {
        const std::int64_t k = pos - start;
        return BlendPixel(v0, v1, reversed ? n - k : k, n);
    };
    if (horizontal) {
        std::vector<std::uint32_t> line(static_cast<std::size_t>(clip.width()));
        for (int x = clip.left; x < clip.right; ++x)
            line[static_cast<std::size_t>(x - clip.left)] = colour(x);
        for (int y = clip.top; y < clip.bottom; ++y)
            std::copy(line.begin(), line.end(), s.row(y) + clip.left);
    } else {
        for (int y = clip.top; y < clip.bottom; ++y)
            std::fill_n(s.row(y) + clip.left, clip.width(), colour(y));
    }
}

}  // namespace

bool GradientFill(HDC dc, const TRIVERTEX* vertices, std::uint32_t nVertices, const GRADIENT_RECT* rects,
                  std::uint32_t nRects, std::uint32_t mode) {
    if (dc == nullptr || dc->target() == nullptr || vertices == nullptr || rects == nullptr) return false;
    if (mode != GRADIENT_FILL_RECT_H && mode != GRADIENT_FILL_RECT_V) return false;
    // Check every index before drawing anything, so a bad call changes nothing.
    for (std::uint32_t i = 0; i < nRects; ++i)
        if (rects[i].UpperLeft >= nVertices || rects[i].LowerRight >= nVertices) return false;
    for (std::uint32_t i = 0; i < nRects; ++i) {
        const TRIVERTEX& v0 = vertices[rects[i].UpperLeft];
        const TRIVERTEX& v1 = vertices[rects[i].LowerRight];
        const RECT r = GradientBox(*dc->target(), v0, v1);
        if (r.empty()) continue;
        FillOne(*SurfaceAccess::Writable(dc, r), r, v0, v1, mode == GRADIENT_FILL_RECT_H);
        dc->touch(r);
    }
    return true;
}

}  // namespace raster
