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
        // 1 - (dy/b)^2 as (b - dy)(b + dy) / b^2: no cancellation near the top and bottom.
        const double rest = double(b2 - dy) * double(b2 + dy) / (double(b2) * double(b2));
        inset = double(a2) * (1.0 - std::sqrt(std::max(0.0, rest)));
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

// Position of an outline pixel along the figure's path, in pixel steps, for the dash pattern: the
// path runs clockwise from the left end of the top side (top side, top-right corner, right side,
// ...). Steps are counted as lines count them, one per pixel along the major direction, so a
// quarter ellipse of semi-axes a, b (eccentric angle t from the horizontal) is as long as the
// integral of max(a sin t, b cos t). A pixel belongs to the corner zone it lies in, else to the
// nearest side.
class OutlineParam {
  public:
    explicit OutlineParam(const Figure& f)
        : m_l(double(f.left2)),
          m_t(double(f.top2)),
          m_r(double(f.right2)),
          m_b(double(f.bottom2)),
          m_a(double(f.a2)),
          m_bb(double(f.b2)),
          m_side(std::max(0.0, m_r - m_l - 2 * m_a)),
          m_height(std::max(0.0, m_b - m_t - 2 * m_bb)),
          m_switch(std::atan2(m_bb, m_a)),
          m_quarter(arc(std::numbers::pi / 2)) {}

    i64 step(i64 x, i64 y) const {
        const double X = double(2 * x + 1), Y = double(2 * y + 1);
        const bool inX = m_a == 0 || (X >= m_l + m_a && X <= m_r - m_a);
        const bool inY = m_bb == 0 || (Y >= m_t + m_bb && Y <= m_b - m_bb);
        const double q = m_quarter, w = m_side, h = m_height;
        double s;
        if (!inX && !inY) {
            const bool right = X > m_r - m_a, bottom = Y > m_b - m_bb;
            const double dx = right ? X - (m_r - m_a) : (m_l + m_a) - X;
            const double dy = bottom ? Y - (m_b - m_bb) : (m_t + m_bb) - Y;
            const double along = arc(std::atan2(dy / m_bb, dx / m_a));  // from the horizontal
            if (!right && !bottom)
                s = 2 * w + 3 * q + 2 * h + along;  // left to top
            else if (right && !bottom)
                s = w + (q - along);  // top to right
            else if (right)
                s = w + q + h + along;  // right to bottom
            else
                s = 2 * w + 2 * q + h + (q - along);  // bottom to left
        } else {
            const double top = Y - m_t, rightD = m_r - X, bottomD = m_b - Y, left = X - m_l;
            const double nearest = std::min({top, rightD, bottomD, left});
            if (nearest == top)
                s = std::clamp(X - (m_l + m_a), 0.0, w);
            else if (nearest == rightD)
                s = w + q + std::clamp(Y - (m_t + m_bb), 0.0, h);
            else if (nearest == bottomD)
                s = w + 2 * q + h + std::clamp((m_r - m_a) - X, 0.0, w);
            else
                s = 2 * w + 3 * q + h + std::clamp((m_b - m_bb) - Y, 0.0, h);
        }
        return static_cast<i64>(std::floor(s / 2));  // doubled units to pixels
    }

  private:
    // Length of a corner arc from the horizontal (t = 0) to the eccentric angle t.
    double arc(double t) const {
        if (t <= m_switch) return m_bb * std::sin(t);
        return m_bb * std::sin(m_switch) + m_a * (std::cos(m_switch) - std::cos(t));
    }

    double m_l, m_t, m_r, m_b, m_a, m_bb, m_side, m_height, m_switch, m_quarter;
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

namespace {

struct Run {
    bool any = false;
    i64 a = 0, b = -1;
};

Run RowRun(const Figure& f, i64 y) {
    Run r;
    r.any = f.rowSpan(y, r.a, r.b);
    return r;
}

// The interior of row y whose outline row is `here`: at width 1 the pixels whose four neighbours
// all lie in the figure (rows above and below given), wider the figure shrunk by half the pen.
Run InteriorRun(bool thin, const Run& above, const Run& here, const Run& below, const Figure& inner, i64 y) {
    if (!thin) return inner.empty() ? Run{} : RowRun(inner, y);
    if (!above.any || !below.any) return Run{};
    return Run{true, std::max({here.a + 1, above.a, below.a}), std::min({here.b - 1, above.b, below.b})};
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
    const OutlineParam param(path);
    const OutlineParam* dashes = thin && IsStyled(style) ? &param : nullptr;
    i64 y0, y1;
    outer.rows(y0, y1);
    y0 = std::max<i64>(y0, 0);
    y1 = std::min<i64>(y1, pen.surface().height() - 1);
    // Rows of the outer figure roll along (above, here, below) so each is computed once.
    Run above = RowRun(outer, y0 - 1), here = RowRun(outer, y0);
    for (i64 y = y0; y <= y1; ++y) {
        const Run below = RowRun(outer, y + 1);
        if (here.any) {
            const Run in = InteriorRun(thin, above, here, below, inner, y);
            if (!in.any || in.a > in.b) {
                RingRun(pen, dashes, style, y, here.a, here.b);
            } else {
                if (brush.paints()) brush.span(y, in.a, in.b + 1);
                RingRun(pen, dashes, style, y, here.a, in.a - 1);
                RingRun(pen, dashes, style, y, in.b + 1, here.b);
            }
        }
        above = here;
        here = below;
    }
}

}  // namespace raster::detail
