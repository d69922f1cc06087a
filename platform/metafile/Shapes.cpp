// Point lists of ellipses, rounded rectangles, arcs and Bézier curves.
#include "Shapes.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace metafile::detail {
namespace {

constexpr double kPi = std::numbers::pi;

int SegmentsFor(double rx, double ry, double sweep) {
    const double length = (std::abs(rx) + std::abs(ry)) * std::abs(sweep) / 2;
    return ClampToInt(length / 2, 8, 4096);  // clamped as a double: the length may be huge
}

// Points of the ellipse arc from angle a0 over `sweep` radians (mathematical angles, y up on
// screen), both ends included.
void AppendArc(Figure& out, double cx, double cy, double rx, double ry, double a0, double sweep) {
    const int n = SegmentsFor(rx, ry, sweep);
    for (int i = 0; i <= n; ++i) {
        const double a = a0 + sweep * i / n;
        out.push_back(PointD{cx + rx * std::cos(a), cy - ry * std::sin(a)});
    }
}

}  // namespace

Figure EllipseOutline(double x0, double y0, double x1, double y1) {
    Figure f;
    AppendArc(f, (x0 + x1) / 2, (y0 + y1) / 2, (x1 - x0) / 2, (y1 - y0) / 2, 0, 2 * kPi);
    f.pop_back();  // the closing point repeats the first
    return f;
}

Figure RoundRectOutline(double x0, double y0, double x1, double y1, double cornerW, double cornerH) {
    const double rx = std::min(std::abs(cornerW), x1 - x0) / 2, ry = std::min(std::abs(cornerH), y1 - y0) / 2;
    Figure f;
    AppendArc(f, x1 - rx, y0 + ry, rx, ry, 0, kPi / 2);
    AppendArc(f, x0 + rx, y0 + ry, rx, ry, kPi / 2, kPi / 2);
    AppendArc(f, x0 + rx, y1 - ry, rx, ry, kPi, kPi / 2);
    AppendArc(f, x1 - rx, y1 - ry, rx, ry, 3 * kPi / 2, kPi / 2);
    return f;
}

Figure ArcOutline(double x0, double y0, double x1, double y1, PointD start, PointD end, bool clockwise) {
    const double cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
    const double rx = (x1 - x0) / 2, ry = (y1 - y0) / 2;
    Figure f;
    if (rx <= 0 || ry <= 0) {
        f.push_back(PointD{cx, cy});
        return f;
    }
    // Parameter of the point where the ray from the centre meets the ellipse.
    auto angleOf = [&](PointD p) { return std::atan2(-(p.y - cy) / ry, (p.x - cx) / rx); };
    const double a0 = angleOf(start), a1 = angleOf(end);
    double sweep = clockwise ? a0 - a1 : a1 - a0;
    if (!std::isfinite(sweep)) sweep = 0;
    while (sweep <= 0) sweep += 2 * kPi;
    while (sweep > 2 * kPi) sweep -= 2 * kPi;
    AppendArc(f, cx, cy, rx, ry, a0, clockwise ? -sweep : sweep);
    return f;
}

void AppendBezier(Figure& out, PointD p0, PointD c1, PointD c2, PointD p3) {
    const double length = std::hypot(c1.x - p0.x, c1.y - p0.y) + std::hypot(c2.x - c1.x, c2.y - c1.y) +
                          std::hypot(p3.x - c2.x, p3.y - c2.y);
    const int n = ClampToInt(length / 3, 4, 1024);
    for (int i = 1; i <= n; ++i) {
        const double t = static_cast<double>(i) / n, u = 1 - t;
        const double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
        out.push_back(
            PointD{a * p0.x + b * c1.x + c * c2.x + d * p3.x, a * p0.y + b * c1.y + c * c2.y + d * p3.y});
    }
}

}  // namespace metafile::detail
