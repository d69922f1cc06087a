// DrawEdge, DrawFocusRect and SetRect on raster surfaces.
#include "controls/EdgeDrawing.h"

#include <algorithm>

#include "platform/raster/Color.h"
#include "platform/raster/SurfaceAccess.h"

namespace controls {
namespace {

using raster::COLORREF;
using raster::RECT;

// Horizontal run y, x in [x0, x1) with one colour, clipped to the surface.
void HLine(raster::Surface& s, int x0, int x1, int y, COLORREF color) {
    s.fillRect(RECT{x0, y, x1, y + 1}, color);
}
void VLine(raster::Surface& s, int x, int y0, int y1, COLORREF color) {
    s.fillRect(RECT{x, y0, x + 1, y1}, color);
}

// One border one pixel wide along the inside of r, on the chosen sides. Light sides first, so the
// dark bottom and right lines own the two corners where light and dark meet.
void DrawBorder(raster::Surface& s, const RECT& r, unsigned sides, COLORREF light, COLORREF dark) {
    if (r.empty()) return;
    if (sides & BF_TOP) HLine(s, r.left, r.right - 1, r.top, light);
    if (sides & BF_LEFT) VLine(s, r.left, r.top, r.bottom - 1, light);
    if (sides & BF_BOTTOM) HLine(s, r.left, r.right, r.bottom - 1, dark);
    if (sides & BF_RIGHT) VLine(s, r.right - 1, r.top, r.bottom, dark);
}

RECT Deflate(const RECT& r, unsigned sides) {
    RECT d = r;
    if (sides & BF_LEFT) ++d.left;
    if (sides & BF_TOP) ++d.top;
    if (sides & BF_RIGHT) --d.right;
    if (sides & BF_BOTTOM) --d.bottom;
    return d;
}

COLORREF Sys(raster::SystemColor index) {
    return raster::GetSysColor(index);
}

}  // namespace

bool SetRect(raster::RECT* rect, int left, int top, int right, int bottom) {
    if (rect == nullptr) return false;
    *rect = RECT{left, top, right, bottom};
    return true;
}

bool DrawEdge(raster::HDC dc, const raster::RECT* rect, unsigned edge, unsigned sides) {
    if (dc == nullptr || rect == nullptr) return false;
    if (dc->target() == nullptr) return false;
    RECT r = *rect;
    const unsigned outer = edge & (BDR_RAISEDOUTER | BDR_SUNKENOUTER);
    const unsigned inner = edge & (BDR_RAISEDINNER | BDR_SUNKENINNER);
    // Both borders lie inside the rectangle.
    raster::Surface& s = *raster::SurfaceAccess::Writable(dc, outer != 0 || inner != 0 ? r : RECT{});
    if (outer != 0) {
        if (outer & BDR_RAISEDOUTER)
            DrawBorder(s, r, sides, Sys(raster::COLOR_3DLIGHT), Sys(raster::COLOR_3DDKSHADOW));
        else
            DrawBorder(s, r, sides, Sys(raster::COLOR_BTNSHADOW), Sys(raster::COLOR_BTNHIGHLIGHT));
        r = Deflate(r, sides);
    }
    if (inner != 0) {
        if (inner & BDR_RAISEDINNER)
            DrawBorder(s, r, sides, Sys(raster::COLOR_BTNHIGHLIGHT), Sys(raster::COLOR_BTNSHADOW));
        else
            DrawBorder(s, r, sides, Sys(raster::COLOR_3DDKSHADOW), Sys(raster::COLOR_3DLIGHT));
    }
    if (edge != 0) dc->touch(*rect);
    return true;
}

bool DrawFocusRect(raster::HDC dc, const raster::RECT* rect) {
    if (dc == nullptr || rect == nullptr) return false;
    if (dc->target() == nullptr) return false;
    const RECT r = *rect;
    if (r.empty()) return true;
    const RECT clip = raster::Intersect(r, dc->target()->bounds());
    if (clip.empty()) return true;
    raster::Surface& s = *raster::SurfaceAccess::Writable(dc, clip);
    auto invert = [&](int x, int y) {
        if (!clip.contains(x, y) || ((x + y) & 1) != 0) return;
        s.at(x, y) ^= 0x00FFFFFFu;
    };
    // Each outline pixel once: the full top and bottom rows, the columns between them.
    for (int x = clip.left; x < clip.right; ++x) {
        invert(x, r.top);
        if (r.bottom - 1 != r.top) invert(x, r.bottom - 1);
    }
    for (int y = std::max(r.top + 1, clip.top); y < std::min(r.bottom - 1, clip.bottom); ++y) {
        invert(r.left, y);
        if (r.right - 1 != r.left) invert(r.right - 1, y);
    }
    dc->touch(r);
    return true;
}

}  // namespace controls
