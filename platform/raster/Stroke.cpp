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

void ThinLine(SpanPainter& p, i64 x0, i64 y0, i64 x1, i64 y1, bool includeEnd, int style) {
    Surface& s = p.surface();
    if (!p.paints() || s.empty()) return;
    const i64 adx = x1 >= x0 ? x1 - x0 : x0 - x1;
    const i64 ady = y1 >= y0 ? y1 - y0 : y0 - y1;
    const int sx = x1 >= x0 ? 1 : -1;
    const int sy = y1 >= y0 ? 1 : -1;
    const bool xMajor = adx >= ady;
    const i64 dM = xMajor ? adx : ady;
    const i64 dm = xMajor ? ady : adx;
    const i64 a0 = xMajor ? x0 : y0;
    const i64 b0 = xMajor ? y0 : x0;
    const int sa = xMajor ? sx : sy;
    const int sb = xMajor ? sy : sx;
    const i64 sizeA = xMajor ? s.width() : s.height();
    const i64 sizeB = xMajor ? s.height() : s.width();

    i64 lo = 0;
    i64 hi = includeEnd ? dM : dM - 1;
    i64 alo, ahi, qlo, qhi;
    AxisRange(a0, sa, sizeA, alo, ahi);
    AxisRange(b0, sb, sizeB, qlo, qhi);
    lo = std::max({lo, alo, FirstStepReaching(qlo, dM, dm)});
    hi = std::min({hi, ahi, FirstStepReaching(qhi + 1, dM, dm) - 1});
    if (lo > hi) return;

    // Walk steps lo..hi with the running remainder of q(i).
    const i64 den = 2 * std::max<i64>(dM, 1);
    i64 num = 2 * lo * dm + dM;
    i64 q = num / den;
    i64 rem = num % den;
    const bool styled = IsStyled(style);
    for (i64 i = lo; i <= hi; ++i) {
        if (!styled || DashOn(style, i)) {
            const i64 a = a0 + sa * i;
            const i64 b = b0 + sb * q;
            if (xMajor) {
                p.plotUnchecked(static_cast<int>(a), static_cast<int>(b));
            } else {
                p.plotUnchecked(static_cast<int>(b), static_cast<int>(a));
            }
        }
        rem += 2 * dm;
        if (rem >= den) {
            rem -= den;
            ++q;
        }
    }
    // The walk is monotonic on both axes, so its first and last pixels span what it touched.
    const i64 aF = a0 + sa * lo, aL = a0 + sa * hi;
    const i64 bF = b0 + sb * ((2 * lo * dm + dM) / den), bL = b0 + sb * ((2 * hi * dm + dM) / den);
    const RECT r{static_cast<int>(std::min(aF, aL)), static_cast<int>(std::min(bF, bL)),
                 static_cast<int>(std::max(aF, aL)) + 1, static_cast<int>(std::max(bF, bL)) + 1};
    p.markWritten(xMajor ? r : RECT{r.top, r.left, r.bottom, r.right});
}

bool CapsuleContains(i64 x0, i64 y0, i64 x1, i64 y1, int width, i64 px, i64 py) {
    // Doubled coordinates: pixel centres are odd, the end points sit on centres (odd widths) or on
    // the corner up-left of them (even widths); the radius is `width`.
    const i64 off = (width % 2 == 0) ? 1 : 0;
    const i64 ax = 2 * x0 + 1 - off, ay = 2 * y0 + 1 - off;
    const i64 dx = 2 * (x1 - x0), dy = 2 * (y1 - y0);
    const i64 vx = 2 * px + 1 - ax, vy = 2 * py + 1 - ay;
    const i128 r2 = static_cast<i128>(width) * width;
    const i128 len2 = static_cast<i128>(dx) * dx + static_cast<i128>(dy) * dy;
    const i128 t = static_cast<i128>(vx) * dx + static_cast<i128>(vy) * dy;
    if (t <= 0 || len2 == 0) return static_cast<i128>(vx) * vx + static_cast<i128>(vy) * vy <= r2;
    if (t >= len2) {
        const i128 wx = vx - dx, wy = vy - dy;
        return wx * wx + wy * wy <= r2;
    }
    const i128 cross = static_cast<i128>(vx) * dy - static_cast<i128>(vy) * dx;
    // cross^2 <= r^2 * len2; cross^2 can reach 2^120 for coordinates within kCoordLimit.
    return cross * cross <= r2 * len2;
}

namespace {

struct Interval {
    double lo = 1.0;
    double hi = 0.0;
    bool empty() const { return lo > hi; }
};

Interval DiscRow(double cx, double cy, double r, double Y) {
    const double d = Y - cy;
    if (std::abs(d) > r) return {};
    const double h = std::sqrt(r * r - d * d);
    return {cx - h, cx + h};
}

// The band between the two end caps: 0 <= (P-A).d <= |d|^2 and |cross(P-A, d)| <= r |d|.
Interval BandRow(double ax, double ay, double dx, double dy, double r, double Y) {
    constexpr double kInf = std::numeric_limits<double>::infinity();
    const double len2 = dx * dx + dy * dy;
    if (len2 == 0) return {};
    const double v = Y - ay;
    Interval out{-kInf, kInf};
    if (dx != 0) {
        double a = (-v * dy) / dx, b = (len2 - v * dy) / dx;
        if (a > b) std::swap(a, b);
        out = {ax + a, ax + b};
    } else if (v * dy < 0 || v * dy > len2) {
        return {};
    }
    const double w = r * std::sqrt(len2);
    if (dy != 0) {
        double a = (v * dx - w) / dy, b = (v * dx + w) / dy;
        if (a > b) std::swap(a, b);
        out.lo = std::max(out.lo, ax + a);
        out.hi = std::min(out.hi, ax + b);
    } else if (std::abs(v * dx) > w) {
        return {};
    }
    return out;
}

}  // namespace

void Capsule(SpanPainter& p, i64 x0, i64 y0, i64 x1, i64 y1, int width) {
    Surface& s = p.surface();
    if (!p.paints() || s.empty()) return;
    const i64 off = (width % 2 == 0) ? 1 : 0;
    const i64 ax = 2 * x0 + 1 - off, ay = 2 * y0 + 1 - off;
    const i64 bx = 2 * x1 + 1 - off, by = 2 * y1 + 1 - off;
    const i64 r = width;
    const i64 yTop = std::max<i64>(CeilDiv(std::min(ay, by) - r - 1, 2), 0);
    const i64 yBottom = std::min<i64>(FloorDiv(std::max(ay, by) + r - 1, 2), s.height() - 1);
    const auto inside = [&](i64 x, i64 y) { return CapsuleContains(x0, y0, x1, y1, width, x, y); };
    for (i64 y = yTop; y <= yBottom; ++y) {
        const double Y = static_cast<double>(2 * y + 1);
        Interval u;
        for (const Interval& iv :
             {DiscRow(double(ax), double(ay), double(r), Y), DiscRow(double(bx), double(by), double(r), Y),
              BandRow(double(ax), double(ay), double(bx - ax), double(by - ay), double(r), Y)}) {
            if (iv.empty()) continue;
            u = u.empty() ? iv : Interval{std::min(u.lo, iv.lo), std::max(u.hi, iv.hi)};
        }
        if (u.empty()) continue;
        // Widen by a hair, then settle both ends with the exact test (the row is one run: convex).
        i64 xa = static_cast<i64>(std::floor((u.lo - 1.0) / 2.0)) - 1;
        i64 xb = static_cast<i64>(std::ceil((u.hi - 1.0) / 2.0)) + 1;
        while (xa <= xb && !inside(xa, y)) ++xa;
        while (xb >= xa && !inside(xb, y)) --xb;
        if (xa > xb) continue;
        while (inside(xa - 1, y)) --xa;
        while (inside(xb + 1, y)) ++xb;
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
