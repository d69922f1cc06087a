// Closed figures as rounded rectangles in doubled coordinates: exact membership, row spans and the
// outline/interior drawing shared by Rectangle, Ellipse, RoundRect, box and Circle.
#include "platform/raster/Figure.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/raster/Stroke.h"

namespace raster::detail {
namespace {

using i64 = std::int64_t;
using i128 = __int128;

i64 Clamp(i64 v) {
    return std::clamp(v, -kCoordLimit, kCoordLimit);
}

}  // namespace

Figure Figure::offset(i64 by) const {
    if (empty()) return *this;
    Figure f{left2 - by, top2 - by, right2 + by, bottom2 + by, 0, 0};
    if (a2 > 0 || b2 > 0) {
        f.a2 = std::max<i64>(0, a2 + by);
        f.b2 = std::max<i64>(0, b2 + by);
    }
    return f;
}

bool Figure::contains(i64 x, i64 y) const {
    const i64 X = 2 * x + 1, Y = 2 * y + 1;
    if (X < left2 || X > right2 || Y < top2 || Y > bottom2) return false;
    const i64 dx = std::max<i64>({0, left2 + a2 - X, X - (right2 - a2)});
    const i64 dy = std::max<i64>({0, top2 + b2 - Y, Y - (bottom2 - b2)});
    if (dx == 0 || dy == 0) return true;
    const i128 ca = a2, cb = b2;
    return i128{dx} * dx * cb * cb + i128{dy} * dy * ca * ca <= ca * ca * cb * cb;
}

void Figure::rows(i64& y0, i64& y1) const {
    y0 = CeilDiv(top2 - 1, 2);
    y1 = FloorDiv(bottom2 - 1, 2);
}

bool Figure::rowSpan(i64 y, i64& x0, i64& x1) const {
    const i64 Y = 2 * y + 1;
    if (empty() || Y < top2 || Y > bottom2) return false;
    const i64 dy = std::max<i64>({0, top2 + b2 - Y, Y - (bottom2 - b2)});
    double inset = 0.0;
    if (dy > 0 && a2 > 0) {
        const double t = double(dy) / double(b2);
        inset = double(a2) * (1.0 - std::sqrt(std::max(0.0, 1.0 - t * t)));
    }
    // Estimate, widened by one pixel, then settled exactly (a row of a convex figure is one run).
    i64 a = static_cast<i64>(std::floor((double(left2) + inset - 1.0) / 2.0)) - 1;
    i64 b = static_cast<i64>(std::ceil((double(right2) - inset - 1.0) / 2.0)) + 1;
    while (a <= b && !contains(a, y)) ++a;
    while (b >= a && !contains(b, y)) --b;
    if (a > b) return false;
    while (contains(a - 1, y)) --a;
    while (contains(b + 1, y)) ++b;
    x0 = a;
    x1 = b;
    return true;
}

Figure BoxFigure(i64 left, i64 top, i64 right, i64 bottom, i64 ew, i64 eh) {
    left = Clamp(left), top = Clamp(top), right = Clamp(right), bottom = Clamp(bottom);
    if (left > right) std::swap(left, right);
    if (top > bottom) std::swap(top, bottom);
    if (left == right || top == bottom) return Figure{};
    ew = std::clamp<i64>(ew, 0, right - left);
    eh = std::clamp<i64>(eh, 0, bottom - top);
    Figure f{2 * left + 1, 2 * top + 1, 2 * right - 1, 2 * bottom - 1, 0, 0};
    if (ew > 1 && eh > 1) {
        f.a2 = ew - 1;
        f.b2 = eh - 1;
    }
    return f;
}

Figure EllipseFigure(i64 left, i64 top, i64 right, i64 bottom) {
    Figure f = BoxFigure(left, top, right, bottom, 0, 0);
    if (f.empty()) return f;
    f.a2 = (f.right2 - f.left2) / 2;
    f.b2 = (f.bottom2 - f.top2) / 2;
    return f;
}

Figure CircleFigure(i64 cx, i64 cy, i64 r) {
    if (r < 0) return Figure{};
    cx = Clamp(cx), cy = Clamp(cy), r = std::min(r, kCoordLimit);
    return Figure{
        2 * cx + 1 - 2 * r, 2 * cy + 1 - 2 * r, 2 * cx + 1 + 2 * r, 2 * cy + 1 + 2 * r, 2 * r, 2 * r};
}

namespace {

// Position along the outline for the dash pattern, from the angle around the figure's centre.
class OutlineParam {
  public:
    explicit OutlineParam(const Figure& f)
        : m_cx(0.5 * double(f.left2 + f.right2)),
          m_cy(0.5 * double(f.top2 + f.bottom2)),
          m_hw(std::max(1.0, 0.5 * double(f.right2 - f.left2))),
          m_hh(std::max(1.0, 0.5 * double(f.bottom2 - f.top2))) {
        // Perimeter in pixels: straight parts plus the corner ellipse (Ramanujan's estimate).
        const double a = 0.25 * double(f.a2), b = 0.25 * double(f.b2);
        const double ellipse = std::numbers::pi * (3 * (a + b) - std::sqrt((3 * a + b) * (a + 3 * b)));
        m_perimeter = 2 * (m_hw - 2 * a) + 2 * (m_hh - 2 * b) + ellipse;
    }
    i64 step(i64 x, i64 y) const {
        const double th = std::atan2((double(2 * y + 1) - m_cy) / m_hh, (double(2 * x + 1) - m_cx) / m_hw);
        return static_cast<i64>(std::floor((th + std::numbers::pi) / (2 * std::numbers::pi) * m_perimeter));
    }

  private:
    double m_cx, m_cy, m_hw, m_hh, m_perimeter = 0;
};

// Pen pixels x0..x1 (inclusive) of row y: solid as one run, styled pixel by pixel.
void RingRun(SpanPainter& pen, const OutlineParam* param, int style, i64 y, i64 x0, i64 x1) {
    if (x0 > x1) return;
    if (param == nullptr) {
        pen.span(y, x0, x1 + 1);
        return;
    }
    x0 = std::max<i64>(x0, 0);
    x1 = std::min<i64>(x1, pen.surface().width() - 1);
    for (i64 x = x0; x <= x1; ++x)
        if (DashOn(style, param->step(x, y))) pen.pixel(x, y);
}

void FillFigure(SpanPainter& brush, const Figure& f) {
    i64 y0, y1, a, b;
    f.rows(y0, y1);
    y0 = std::max<i64>(y0, 0);
    y1 = std::min<i64>(y1, brush.surface().height() - 1);
    for (i64 y = y0; y <= y1; ++y)
        if (f.rowSpan(y, a, b)) brush.span(y, a, b + 1);
}

}  // namespace

void DrawFigure(SpanPainter& pen, SpanPainter& brush, const Figure& path, int width, int style,
                bool penNull) {
    if (path.empty()) return;
    if (penNull) {
        if (brush.paints()) FillFigure(brush, path.offset(1));
        return;
    }
    width = std::clamp(width, 1, kMaxPenWidth);
    const bool thin = width == 1;
    const Figure outer = path.offset(thin ? 1 : width);
    const Figure inner = path.offset(-width);
    const bool styled = thin && IsStyled(style);
    const OutlineParam param(outer);
    i64 y0, y1;
    outer.rows(y0, y1);
    y0 = std::max<i64>(y0, 0);
    y1 = std::min<i64>(y1, pen.surface().height() - 1);
    for (i64 y = y0; y <= y1; ++y) {
        i64 oa, ob;
        if (!outer.rowSpan(y, oa, ob)) continue;
        // Interior run ia..ib: at width 1 the pixels whose four neighbours are all in the figure,
        // wider the figure shrunk by half the pen.
        i64 ia = 0, ib = -1;
        if (thin) {
            i64 ua, ub, da, db;
            if (outer.rowSpan(y - 1, ua, ub) && outer.rowSpan(y + 1, da, db)) {
                ia = std::max({oa + 1, ua, da});
                ib = std::min({ob - 1, ub, db});
            }
        } else if (!inner.empty() && !inner.rowSpan(y, ia, ib)) {
            ia = 0, ib = -1;
        }
        if (ia > ib) {
            if (pen.paints()) RingRun(pen, styled ? &param : nullptr, style, y, oa, ob);
            continue;
        }
        if (brush.paints()) brush.span(y, ia, ib + 1);
        if (pen.paints()) {
            RingRun(pen, styled ? &param : nullptr, style, y, oa, ia - 1);
            RingRun(pen, styled ? &param : nullptr, style, y, ib + 1, ob);
        }
    }
}

}  // namespace raster::detail
