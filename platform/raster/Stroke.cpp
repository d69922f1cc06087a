// Thin (Bresenham) and wide (capsule) line rasterisation, clipped to the surface.
#include "platform/raster/Stroke.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace raster::detail {
namespace {

using i64 = std::int64_t;
using i128 = __int128;
constexpr i64 kNever = std::numeric_limits<i64>::max() / 4;

struct Dash {
    std::array<int, 6> runs;
    int count;
    int period;
};
constexpr Dash kDash{{18, 6, 0, 0, 0, 0}, 2, 24};
constexpr Dash kDot{{3, 3, 0, 0, 0, 0}, 2, 6};
constexpr Dash kDashDot{{9, 6, 3, 6, 0, 0}, 4, 24};
constexpr Dash kDashDotDot{{9, 3, 3, 3, 3, 3}, 6, 24};

const Dash* DashOf(int style) {
    switch (style) {
        case PS_DASH:
            return &kDash;
        case PS_DOT:
            return &kDot;
        case PS_DASHDOT:
            return &kDashDot;
        case PS_DASHDOTDOT:
            return &kDashDotDot;
        default:
            return nullptr;
    }
}

// Bresenham minor offset q(i) = floor((2 i dm + dM) / (2 dM)); the first step i with q(i) >= k.
i64 FirstStepReaching(i64 k, i64 dM, i64 dm) {
    if (dm == 0) return k <= 0 ? -kNever : kNever;
    return CeilDiv((2 * k - 1) * dM, 2 * dm);
}

// Step range [lo, hi] for which a coordinate a0 + s * i stays inside [0, size).
void AxisRange(i64 a0, int s, i64 size, i64& lo, i64& hi) {
    if (s > 0) {
        lo = -a0;
        hi = size - 1 - a0;
    } else {
        lo = a0 - (size - 1);
        hi = a0;
    }
}

}  // namespace

bool IsStyled(int style) {
    return DashOf(style) != nullptr;
}

bool DashOn(int style, std::int64_t step) {
    const Dash* d = DashOf(style);
    if (d == nullptr) return true;
    int pos = PositiveMod(step, d->period);
    for (int k = 0; k < d->count; ++k) {
        if (pos < d->runs[static_cast<std::size_t>(k)]) return k % 2 == 0;
        pos -= d->runs[static_cast<std::size_t>(k)];
    }
    return false;
}

namespace {

// A thin line as a walk along its major axis a (x or y): step i lands on a = a0 + sa * i,
// b = b0 + sb * q(i), for i = 0 .. dM.
struct Walk {
    Walk(i64 x0, i64 y0, i64 x1, i64 y1) {
        const i64 adx = x1 >= x0 ? x1 - x0 : x0 - x1, ady = y1 >= y0 ? y1 - y0 : y0 - y1;
        xMajor = adx >= ady;
        dM = xMajor ? adx : ady;
        dm = xMajor ? ady : adx;
        a0 = xMajor ? x0 : y0;
        b0 = xMajor ? y0 : x0;
        sa = (xMajor ? x1 >= x0 : y1 >= y0) ? 1 : -1;
        sb = (xMajor ? y1 >= y0 : x1 >= x0) ? 1 : -1;
    }
    i64 q(i64 i) const { return dM == 0 ? 0 : (2 * i * dm + dM) / (2 * dM); }

    // The steps lo..hi that land on the surface; false when none does.
    bool clip(const Surface& s, bool includeEnd, i64& lo, i64& hi) const {
        i64 alo, ahi, qlo, qhi;
        AxisRange(a0, sa, xMajor ? s.width() : s.height(), alo, ahi);
        AxisRange(b0, sb, xMajor ? s.height() : s.width(), qlo, qhi);
        lo = std::max({i64{0}, alo, FirstStepReaching(qlo, dM, dm)});
        hi = std::min({includeEnd ? dM : dM - 1, ahi, FirstStepReaching(qhi + 1, dM, dm) - 1});
        return lo <= hi;
    }

    bool xMajor;
    i64 dM, dm, a0, b0;
    int sa, sb;
};

}  // namespace

void ThinLine(SpanPainter& p, i64 x0, i64 y0, i64 x1, i64 y1, bool includeEnd, int style) {
    const Surface& s = p.surface();
    if (!p.paints() || s.empty()) return;
    const Walk w(x0, y0, x1, y1);
    i64 lo, hi;
    if (!w.clip(s, includeEnd, lo, hi)) return;
    // The walk is monotonic on both axes, so its first and last pixels span what it touches.
    const i64 aF = w.a0 + w.sa * lo, aL = w.a0 + w.sa * hi;
    const i64 bF = w.b0 + w.sb * w.q(lo), bL = w.b0 + w.sb * w.q(hi);
    const RECT r{static_cast<int>(std::min(aF, aL)), static_cast<int>(std::min(bF, bL)),
                 static_cast<int>(std::max(aF, aL)) + 1, static_cast<int>(std::max(bF, bL)) + 1};
    const RECT touched = w.xMajor ? r : RECT{r.top, r.left, r.bottom, r.right};
    Surface& out = p.writable(touched);
    // Walk steps lo..hi keeping the running remainder of q(i).
    const i64 den = 2 * std::max<i64>(w.dM, 1);
    i64 q = w.q(lo);
    i64 rem = (2 * lo * w.dm + w.dM) % den;
    const bool styled = IsStyled(style);
    for (i64 i = lo; i <= hi; ++i) {
        if (!styled || DashOn(style, i)) {
            const auto a = static_cast<int>(w.a0 + w.sa * i), b = static_cast<int>(w.b0 + w.sb * q);
            if (w.xMajor) {
                p.plotUnchecked(out, a, b);
            } else {
                p.plotUnchecked(out, b, a);
            }
        }
        rem += 2 * w.dm;
        if (rem >= den) {
            rem -= den;
            ++q;
        }
    }
    p.markWritten(touched);
}

namespace {

// A capsule in doubled coordinates: pixel centres are odd, the end points sit on centres (odd
// widths) or on the corner up-left of them (even widths); the radius is `width`.
class CapsuleShape {
  public:
    CapsuleShape(i64 x0, i64 y0, i64 x1, i64 y1, int width)
        : ax(2 * x0 + 1 - (width % 2 == 0)),
          ay(2 * y0 + 1 - (width % 2 == 0)),
          dx(2 * (x1 - x0)),
          dy(2 * (y1 - y0)),
          r2(i128{width} * width),
          len2(i128{dx} * dx + i128{dy} * dy),
          m_fl(double(width) * double(width) * (double(dx) * double(dx) + double(dy) * double(dy))) {}

    bool contains(i64 px, i64 py) const {
        const i64 vx = 2 * px + 1 - ax, vy = 2 * py + 1 - ay;
        const i128 t = i128{vx} * dx + i128{vy} * dy;
        if (t <= 0 || len2 == 0) return i128{vx} * vx + i128{vy} * vy <= r2;
        if (t >= len2) {
            const i128 wx = vx - dx, wy = vy - dy;
            return wx * wx + wy * wy <= r2;
        }
        // Between the caps: cross(v, d)^2 <= r^2 |d|^2. Decided in doubles when clearly away from
        // the edge (the margin bounds the rounding of products up to 2^62), exactly otherwise.
        const double p1 = double(vx) * double(dy), p2 = double(vy) * double(dx);
        const double fc = p1 - p2;
        const double margin =
            1e-14 * (2.0 * std::abs(fc) * (std::abs(p1) + std::abs(p2)) + fc * fc + m_fl) + 1.0;
        if (fc * fc < m_fl - margin) return true;
        if (fc * fc > m_fl + margin) return false;
        const i128 cross = i128{vx} * dy - i128{vy} * dx;
        return cross * cross <= r2 * len2;  // up to 2^120 within kCoordLimit
    }

    const i64 ax, ay, dx, dy;
    const i128 r2, len2;

  private:
    const double m_fl;
};

}  // namespace

bool CapsuleContains(i64 x0, i64 y0, i64 x1, i64 y1, int width, i64 px, i64 py) {
    return CapsuleShape(x0, y0, x1, y1, width).contains(px, py);
}

namespace {

// The run of one row of a capsule estimated in doubles (doubled coordinates, as CapsuleShape),
// with a bound on the rounding error of its ends, so that only rows whose ends fall near a pixel
// centre need the exact test. The run is the union of the rows of the two end discs and of the
// band between them (0 <= (P-A).d <= |d|^2, |cross(P-A, d)| <= r |d|).
class CapsuleRows {
  public:
    explicit CapsuleRows(const CapsuleShape& c, int width)
        : m_ax(double(c.ax)),
          m_ay(double(c.ay)),
          m_bx(double(c.ax + c.dx)),
          m_by(double(c.ay + c.dy)),
          m_dx(double(c.dx)),
          m_dy(double(c.dy)),
          m_r(double(width)),
          m_len2(m_dx * m_dx + m_dy * m_dy),
          m_w(m_r * std::sqrt(m_len2)) {}

    bool row(double Y, double& lo, double& hi, double& err) const {
        constexpr double kEps = 1e-14;  // generous bound on the relative rounding of a few steps
        lo = std::numeric_limits<double>::infinity();
        hi = -lo;
        err = 0.0;
        disc(m_ax, m_ay, Y, lo, hi, err);
        disc(m_bx, m_by, Y, lo, hi, err);
        if (m_len2 == 0) return lo <= hi;
        const double v = Y - m_ay;
        double blo = -std::numeric_limits<double>::infinity(), bhi = -blo, berr = 0.0;
        if (m_dx != 0) {
            double a = (-v * m_dy) / m_dx, b = (m_len2 - v * m_dy) / m_dx;
            if (a > b) std::swap(a, b);
            blo = m_ax + a, bhi = m_ax + b;
            berr = kEps * ((m_len2 + std::abs(v * m_dy)) / std::abs(m_dx) + std::abs(m_ax) + std::abs(a) +
                           std::abs(b));
        } else if (v * m_dy < 0 || v * m_dy > m_len2) {
            return lo <= hi;
        }
        if (m_dy != 0) {
            double a = (v * m_dx - m_w) / m_dy, b = (v * m_dx + m_w) / m_dy;
            if (a > b) std::swap(a, b);
            blo = std::max(blo, m_ax + a), bhi = std::min(bhi, m_ax + b);
            berr = std::max(berr, kEps * ((std::abs(v * m_dx) + m_w) / std::abs(m_dy) + std::abs(m_ax) +
                                          std::abs(a) + std::abs(b)));
        } else if (std::abs(v * m_dx) > m_w) {
            return lo <= hi;
        }
        if (blo <= bhi) {
            lo = std::min(lo, blo), hi = std::max(hi, bhi);
            err = std::max(err, berr);
        }
        return lo <= hi;
    }

  private:
    void disc(double cx, double cy, double Y, double& lo, double& hi, double& err) const {
        const double d = Y - cy;
        if (std::abs(d) > m_r) return;
        const double h = std::sqrt(m_r * m_r - d * d);
        lo = std::min(lo, cx - h), hi = std::max(hi, cx + h);
        err = std::max(err, 1e-14 * (std::abs(cx) + m_r));
    }

    double m_ax, m_ay, m_bx, m_by, m_dx, m_dy, m_r, m_len2, m_w;
};

}  // namespace

void Capsule(SpanPainter& p, i64 x0, i64 y0, i64 x1, i64 y1, int width) {
    const Surface& s = p.surface();
    if (!p.paints() || s.empty()) return;
    const CapsuleShape shape(x0, y0, x1, y1, width);
    const CapsuleRows rows(shape, width);
    const i64 r = width, by = shape.ay + shape.dy;
    const i64 yTop = std::max<i64>(CeilDiv(std::min(shape.ay, by) - r - 1, 2), 0);
    const i64 yBottom = std::min<i64>(FloorDiv(std::max(shape.ay, by) + r - 1, 2), s.height() - 1);
    const auto inside = [&shape](i64 x, i64 y) { return shape.contains(x, y); };
    for (i64 y = yTop; y <= yBottom; ++y) {
        double lo, hi, err;
        if (!rows.row(static_cast<double>(2 * y + 1), lo, hi, err)) continue;
        // First and last pixel whose centre (2x + 1) lies in [lo, hi]. When a centre lies within
        // the error bound of an end, settle that end with the exact test (a row is one run).
        i64 xa = static_cast<i64>(std::ceil((lo - 1.0) / 2.0));
        i64 xb = static_cast<i64>(std::floor((hi - 1.0) / 2.0));
        const double ca = double(2 * xa + 1), cb = double(2 * xb + 1);
        const bool clear = ca - lo > err && lo - (ca - 2.0) > err && hi - cb > err && (cb + 2.0) - hi > err &&
                           xa <= xb && cb - ca >= 0;
        if (!clear) {
            if (inside(xa, y)) {
                while (inside(xa - 1, y)) --xa;
            } else {
                const i64 limit = std::max(xa, xb) + 1;
                do ++xa;
                while (xa <= limit && !inside(xa, y));
                if (xa > limit) continue;
            }
            xb = std::max(xb, xa);
            if (inside(xb, y)) {
                while (inside(xb + 1, y)) ++xb;
            } else {
                while (!inside(xb, y)) --xb;  // stops at xa at the latest
            }
        }
        p.span(y, xa, xb + 1);
    }
}

namespace {

// Clips the segment to the square +-kCoordLimit/2 (Liang-Barsky) when an end lies beyond the
// coordinate limit; returns false when nothing of it is left.
bool ClipToLimit(i64& x0, i64& y0, i64& x1, i64& y1) {
    const auto far = [](i64 v) { return v > kCoordLimit || v < -kCoordLimit; };
    if (!far(x0) && !far(y0) && !far(x1) && !far(y1)) return true;
    const double lim = static_cast<double>(kCoordLimit / 2);
    const double fx0 = double(x0), fy0 = double(y0), ddx = double(x1 - x0), ddy = double(y1 - y0);
    double t0 = 0.0, t1 = 1.0;
    const double pq[4][2] = {{-ddx, fx0 + lim}, {ddx, lim - fx0}, {-ddy, fy0 + lim}, {ddy, lim - fy0}};
    for (const auto& e : pq) {
        if (e[0] == 0) {
            if (e[1] < 0) return false;
            continue;
        }
        const double t = e[1] / e[0];
        if (e[0] < 0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
    }
    if (t0 > t1) return false;
    x1 = static_cast<i64>(std::llround(fx0 + t1 * ddx));
    y1 = static_cast<i64>(std::llround(fy0 + t1 * ddy));
    x0 = static_cast<i64>(std::llround(fx0 + t0 * ddx));
    y0 = static_cast<i64>(std::llround(fy0 + t0 * ddy));
    return true;
}

}  // namespace

void StrokeLine(SpanPainter& p, i64 x0, i64 y0, i64 x1, i64 y1, int width, int style, bool includeEnd) {
    if (style == PS_NULL) return;
    if (!ClipToLimit(x0, y0, x1, y1)) return;
    width = std::clamp(width, 1, kMaxPenWidth);
    if (width == 1) {
        ThinLine(p, x0, y0, x1, y1, includeEnd, style);
    } else {
        Capsule(p, x0, y0, x1, y1, width);
    }
}

}  // namespace raster::detail
