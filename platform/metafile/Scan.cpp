// The rasteriser of the metafile player: fills, thin and wide lines, blits.
#include "Scan.h"

#include <algorithm>
#include <cmath>

namespace metafile::detail {

// Converting a double outside the int range is undefined behaviour, so the limits are compared as
// doubles and the cast comes last. Fractions are truncated, which is why callers apply floor or
// ceil first where the rounding matters.
int ClampToInt(double v, int lo, int hi) {
    if (!(v >= lo)) return lo;  // also catches NaN
    if (v > hi) return hi;
    return static_cast<int>(v);
}

namespace {

// Masking with 7 also wraps negative offsets correctly (-1 becomes 7), so the hatch runs on
// without a seam left of or above the brush origin. An unknown style has no lines and shows as
// background alone.
bool HatchBit(int style, int x, int y) {
    x &= 7;
    y &= 7;
    switch (style) {
        case HS_HORIZONTAL:
            return y == 4;
        case HS_VERTICAL:
            return x == 4;
        case HS_FDIAGONAL:
            return x == y;
        case HS_BDIAGONAL:
            return x == 7 - y;
        case HS_CROSS:
            return x == 4 || y == 4;
        case HS_DIAGCROSS:
            return x == y || x == 7 - y;
        default:
            return false;
    }
}

// The % operator keeps the sign of the dividend: -1 % 8 is -1, which becomes 7 here. m must be
// positive. The argument is long long because a pixel coordinate minus an origin may not fit an
// int.
int PositiveMod(long long v, int m) {
    long long r = v % m;
    return static_cast<int>(r < 0 ? r + m : r);
}

// Does no clipping of its own: y and [x0, x1) must already lie inside the surface. Paints other
// than solid are asked pixel by pixel, since they may leave gaps.
void FillSpan(const Target& t, int y, int x0, int x1, const Paint& paint) {
    std::uint32_t* row = t.surface->row(y);
    if (paint.kind == Paint::Kind::Solid) {
        std::fill(row + x0, row + x1, paint.pixel);
        return;
    }
    for (int x = x0; x < x1; ++x) {
        std::uint32_t c;
        if (paint.at(x, y, &c)) row[x] = c;
    }
}

bool Finite(PointD p) {
    return std::isfinite(p.x) && std::isfinite(p.y);
}

// A polygon side turned so that yTop < yBottom. slope is the change of x per unit of y, and
// direction keeps the original sense for the winding rule: 1 for downward, -1 for upward.
struct Edge {
    double yTop, yBottom, xAtTop, slope;
    int direction;
};

}  // namespace

bool Paint::at(int x, int y, std::uint32_t* out) const {
    switch (kind) {
        case Kind::None:
            return false;
        case Kind::Solid:
            *out = pixel;
            return true;
        case Kind::Hatch:
            if (HatchBit(hatch, x - originX, y - originY)) {
                *out = pixel;
                return true;
            }
            if (transparentBackground) return false;
            *out = background;
            return true;
        // Tiles the DIB from the brush origin; pattern must be set and have a non-zero width and
        // height, or the remainder is undefined.
        case Kind::Pattern: {
            const int px = PositiveMod(static_cast<long long>(x) - originX, pattern->width());
            const int py = PositiveMod(static_cast<long long>(y) - originY, pattern->height());
            if (twoColorPattern)
                *out = pattern->bit(px, py) ? background : pixel;
            else
                *out = pattern->pixel(px, py);
            return true;
        }
    }
    return false;
}

// Scanline fill: the sides become edges sorted by their top, a list of active edges follows the
// rows down, and on each row the sorted crossings at the pixel centre line delimit the spans to
// paint.
void FillFigures(const Target& t, const std::vector<Figure>& figures, bool winding, const Paint& paint) {
    if (paint.kind == Paint::Kind::None || t.clip.empty()) return;
    std::vector<Edge> edges;
    for (const Figure& f : figures) {
        for (std::size_t i = 0; i < f.size(); ++i) {
            PointD a = f[i], b = f[(i + 1) % f.size()];
            // A horizontal side meets no row in a single point and would divide by zero in the
            // slope; its neighbours already bound the area.
            if (!Finite(a) || !Finite(b) || a.y == b.y) continue;
            int dir = 1;
            if (a.y > b.y) {
                std::swap(a, b);
                dir = -1;
            }
            // Edges are dropped by row and not by column: one left of the clip still changes the
            // inside count of the visible pixels to its right.
            if (b.y <= t.clip.top || a.y >= t.clip.bottom) continue;
            edges.push_back(Edge{a.y, b.y, a.x, (b.x - a.x) / (b.y - a.y), dir});
        }
    }
    if (edges.empty()) return;
    std::sort(edges.begin(), edges.end(), [](const Edge& l, const Edge& r) { return l.yTop < r.yTop; });
    double minY = edges.front().yTop, maxY = minY;
    for (const Edge& e : edges) maxY = std::max(maxY, e.yBottom);
    // The first row whose centre is at or below the top. For a figure from 0 to 4, ceil(-0.5)
    // gives 0 and ceil(3.5) gives an exclusive end of 4, so rows 0 to 3 are filled.
    const int y0 = std::max(t.clip.top, ClampToInt(std::ceil(minY - 0.5), t.clip.top, t.clip.bottom));
    const int y1 = std::min(t.clip.bottom, ClampToInt(std::ceil(maxY - 0.5), t.clip.top, t.clip.bottom));

    // Holds pointers into edges, so that vector must not grow or be sorted again from here on.
    std::vector<const Edge*> active;
    std::vector<std::pair<double, int>> crossings;
    std::size_t next = 0;
    for (int y = y0; y < y1; ++y) {
        const double yc = y + 0.5;
        while (next < edges.size() && edges[next].yTop <= yc) active.push_back(&edges[next++]);
        // An edge counts for yTop <= yc < yBottom. With this half-open range, a vertex exactly on
        // a centre line where one side ends and the next continues downward gives one crossing,
        // not two.
        std::erase_if(active, [yc](const Edge* e) { return e->yBottom <= yc; });
        crossings.clear();
        for (const Edge* e : active)
            if (e->yTop <= yc) crossings.emplace_back(e->xAtTop + (yc - e->yTop) * e->slope, e->direction);
        std::sort(crossings.begin(), crossings.end());
        int count = 0;
        // After crossing i, count describes the stretch up to crossing i + 1. Take two nested
        // squares of the same direction with crossings at 0, 2, 6 and 8: winding counts 1, 2, 1
        // and fills 0 to 8, while alternate counts 1, 2, 3 and leaves 2 to 6 open.
        for (std::size_t i = 0; i + 1 < crossings.size(); ++i) {
            count += winding ? crossings[i].second : 1;
            const bool inside = winding ? count != 0 : (count & 1) != 0;
            if (!inside) continue;
            // Pixels whose centre lies in [left, right).
            const int x0 = ClampToInt(std::ceil(crossings[i].first - 0.5), t.clip.left, t.clip.right);
            // The same rounding as for the left end, so two areas sharing a boundary neither
            // overlap nor leave a gap: with a boundary at 3.5, pixel 3 goes to the right-hand one.
            const int x1 = ClampToInt(std::ceil(crossings[i + 1].first - 0.5), t.clip.left, t.clip.right);
            if (x0 < x1) FillSpan(t, y, x0, x1, paint);
        }
    }
}

void PlotPixel(const Target& t, int x, int y, std::uint32_t pixel) {
    if (t.clip.contains(x, y)) t.surface->at(x, y) = pixel;
}

namespace {

// Liang-Barsky clipping of a..b to [l, r] x [tp, bt]; false when nothing is left.
bool ClipSegment(PointD& a, PointD& b, double l, double tp, double r, double bt) {
    // The segment is a + t * (dx, dy) with t from 0 to 1. For each of the four sides, a negative p
    // means the segment enters there and raises t0, and a positive p means it leaves and lowers
    // t1. From x = -10 to 10 with l = 0, p is -20 and q is -10, so t0 becomes 0.5 and a moves to x
    // = 0.
    const double dx = b.x - a.x, dy = b.y - a.y;
    double t0 = 0, t1 = 1;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {a.x - l, r - a.x, a.y - tp, bt - a.y};
    for (int i = 0; i < 4; ++i) {
        // Parallel to this side: no crossing exists, so the segment is either wholly outside it or
        // not limited by it.
        if (p[i] == 0) {
            if (q[i] < 0) return false;
            continue;
        }
        const double u = q[i] / p[i];
        if (p[i] < 0)
            t0 = std::max(t0, u);
        else
            t1 = std::min(t1, u);
        if (t0 > t1) return false;
    }
    // Both ends are computed from the original a. An end that needs no cut is not recomputed and
    // keeps its exact value, which ThinLine relies on when it compares b with the end it was
    // given.
    const PointD a0 = a;
    if (t1 < 1) b = PointD{a0.x + t1 * dx, a0.y + t1 * dy};
    if (t0 > 0) a = PointD{a0.x + t0 * dx, a0.y + t0 * dy};
    return true;
}

// On/off run lengths of the dash styles, in pixels.
struct DashPattern {
    // Runs alternate between drawn (even index) and gap (odd index); count says how many of the
    // six are in use.
    int runs[6];
    int count;
};
// Indexed by the LineStyle value, so the rows must stay in the order of that enum.
constexpr DashPattern kDashes[] = {
    {{1, 0, 0, 0, 0, 0}, 1},  // solid (unused)
    {{18, 6, 0, 0, 0, 0}, 2}, {{3, 3, 0, 0, 0, 0}, 2}, {{9, 6, 3, 6, 0, 0}, 4}, {{9, 3, 3, 3, 3, 3}, 6},
};

// True when the pen's dash position is on a drawn run; advances it by one pixel.
bool DashStep(ThinPen& pen) {
    // Solid and out-of-range styles are drawn throughout and leave the phase as it is; this test
    // also keeps the table index in bounds.
    if (pen.style <= kSolid || pen.style > kDashDotDot) return true;
    const DashPattern& d = kDashes[pen.style];
    int total = 0;
    for (int i = 0; i < d.count; ++i) total += d.runs[i];
    // Walks through the runs until the position falls inside one. For kDashDot the total is 24:
    // phase 16 less 9 and 6 leaves 1, which is inside run 2, an even index, so the pixel is drawn.
    int at = pen.phase % total;
    pen.phase = (pen.phase + 1) % total;
    for (int i = 0; i < d.count; ++i) {
        if (at < d.runs[i]) return (i & 1) == 0;
        at -= d.runs[i];
    }
    return true;
}

}  // namespace

void ThinLine(const Target& t, PointD a, PointD b, ThinPen& pen) {
    if (t.clip.empty() || !Finite(a) || !Finite(b)) return;
    const PointD end = b;
    // The limits reach one pixel beyond the clip at the left and top, and to the exclusive edge at
    // the right and bottom, so a cut end rounds to a pixel outside the clip. The cut also keeps
    // the int casts below in range and bounds the loop by the clip's size.
    if (!ClipSegment(a, b, t.clip.left - 1.0, t.clip.top - 1.0, t.clip.right + 0.0, t.clip.bottom + 0.0))
        return;
    // The final pixel is left out when b is the real end of the line. If b was cut, the line goes
    // on beyond it, and the last pixel reached is an ordinary one.
    const bool endKept = b.x == end.x && b.y == end.y;
    int x = static_cast<int>(std::floor(a.x + 0.5)), y = static_cast<int>(std::floor(a.y + 0.5));
    const int xe = static_cast<int>(std::floor(b.x + 0.5)), ye = static_cast<int>(std::floor(b.y + 0.5));
    const int dx = std::abs(xe - x), dy = -std::abs(ye - y);
    const int sx = x < xe ? 1 : -1, sy = y < ye ? 1 : -1;
    // Bresenham's error term with dy held negative, which serves all directions with one loop.
    // From (0, 0) to (3, 1) it starts at 3 - 1 = 2 and visits (0, 0), (1, 0) and (2, 1), then
    // stops at (3, 1) without plotting it.
    int err = dx + dy;
    for (;;) {
        const bool last = x == xe && y == ye;
        if (last && endKept) break;
        // Called once for each pixel stepped over, even one that PlotPixel will reject, so the
        // dash position keeps pace with the walk.
        const bool on = DashStep(pen);
        if (on)
            PlotPixel(t, x, y, pen.pixel);
        else if (pen.opaqueGaps)
            PlotPixel(t, x, y, pen.gap);
        if (last) break;
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y += sy;
        }
    }
}

namespace {

// Intersects [lo, hi] with the x for which k * x + m lies in (minV, maxV).
void LimitLinear(double k, double m, double minV, double maxV, double& lo, double& hi) {
    // With k this close to zero x has no influence, so m alone decides for the row, and the
    // division below is avoided.
    if (std::abs(k) < 1e-12) {
        if (m <= minV || m >= maxV) hi = lo - 1;
        return;
    }
    double a = (minV - m) / k, b = (maxV - m) / k;
    if (a > b) std::swap(a, b);
    lo = std::max(lo, a);
    hi = std::min(hi, b);
}

}  // namespace

namespace {

// One segment of a wide stroke, shifted for even widths, with the rows it can touch.
struct WideSegment {
    PointD a, b;
    // Unit direction and length. A segment of zero length takes the direction (1, 0), so that it
    // still produces a round dot.
    double ux, uy, len;
    double yTop, yBottom;
};

// The x interval (lo, hi) the capsule around s covers on row y; false when it misses the row.
bool CapsuleRow(const WideSegment& s, double r, double y, double& lo, double& hi) {
    // Starts as an empty interval that the band and the caps can only widen. A capsule is convex,
    // so one interval per row is enough to describe it.
    lo = 1e300, hi = -1e300;
    // The band along the segment.
    double bl = -1e300, bh = 1e300;
    // First the position along the segment must lie between 0 and len, then the signed distance
    // across it between -r and r. The 1e-9 slack keeps rows exactly at the ends of a vertical
    // segment. For a segment from (2, 5) to (10, 5) with r = 1.5, row 6 gives about 2 to 10 here,
    // and the caps widen it to about 0.88 to 11.12.
    LimitLinear(s.ux, (y - s.a.y) * s.uy - s.a.x * s.ux, 0 - 1e-9, s.len + 1e-9, bl, bh);
    LimitLinear(-s.uy, (y - s.a.y) * s.ux + s.a.x * s.uy, -r, r, bl, bh);
    if (bl <= bh) lo = bl, hi = bh;
    // The two round caps.
    for (const PointD& c : {s.a, s.b}) {
        const double dy = y - c.y, h2 = r * r - dy * dy;
        if (h2 <= 0) continue;
        const double h = std::sqrt(h2);
        lo = std::min(lo, c.x - h);
        hi = std::max(hi, c.x + h);
    }
    return lo <= hi;
}

}  // namespace

void WideLine(const Target& t, PointD a, PointD b, int width, std::uint32_t pixel) {
    WidePolyline(t, Figure{a, b}, /*closed=*/false, width, pixel);
}

void WidePolyline(const Target& t, const Figure& input, bool closed, int width, std::uint32_t pixel) {
    if (t.clip.empty() || input.empty()) return;
    const double r = width / 2.0;
    // Points closer than a quarter of the width to the last one kept cannot change the stroke
    // visibly; dropping them keeps the cost of wide curves down.
    for (const PointD& p : input)
        if (!Finite(p)) return;
    // The first and last points are kept however close they are to others, so the stroke's ends
    // stay exact. A lone point makes no segment and draws nothing; two equal points make a dot.
    Figure pts{input.front()};
    for (std::size_t i = 1; i + 1 < input.size(); ++i)
        if (std::hypot(input[i].x - pts.back().x, input[i].y - pts.back().y) >= width / 4.0)
            pts.push_back(input[i]);
    if (input.size() > 1) pts.push_back(input.back());
    if (closed && pts.size() > 2) pts.push_back(pts.front());
    // A horizontal line of width 2 at y = 5 moves to 4.5 and covers 3.5 to 5.5, that is rows 4 and
    // 5. Unshifted it would cover the open range 4 to 6, which holds row 5 alone.
    const double shift = width % 2 == 0 ? -0.5 : 0;  // even widths sit between pixel centres
    std::vector<WideSegment> segments;
    for (std::size_t i = 0; i + 1 < pts.size(); ++i) {
        WideSegment s;
        s.a = PointD{pts[i].x + shift, pts[i].y + shift};
        s.b = PointD{pts[i + 1].x + shift, pts[i + 1].y + shift};
        s.len = std::hypot(s.b.x - s.a.x, s.b.y - s.a.y);
        s.ux = s.len > 0 ? (s.b.x - s.a.x) / s.len : 1;
        s.uy = s.len > 0 ? (s.b.y - s.a.y) / s.len : 0;
        s.yTop = std::min(s.a.y, s.b.y) - r;
        s.yBottom = std::max(s.a.y, s.b.y) + r;
        // A capsule wholly beside or above/below the clip adds no pixel, and the union of the
        // rest restricted to the clip is unchanged without it: leave it out of the row loop.
        if (std::max(s.a.x, s.b.x) + r < t.clip.left - 1 || std::min(s.a.x, s.b.x) - r > t.clip.right + 1 ||
            s.yBottom < t.clip.top - 1 || s.yTop > t.clip.bottom + 1)
            continue;
        segments.push_back(s);
    }
    if (segments.empty()) return;
    std::sort(segments.begin(), segments.end(),
              [](const WideSegment& l, const WideSegment& m) { return l.yTop < m.yTop; });
    double bottom = segments.front().yBottom;
    for (const WideSegment& s : segments) bottom = std::max(bottom, s.yBottom);
    // These bounds are generous; CapsuleRow makes the exact decision. Rows are sampled at y itself
    // and not at y + 0.5, because strokes are in index space.
    const int y0 = ClampToInt(std::floor(segments.front().yTop), t.clip.top, t.clip.bottom);
    const int y1 = ClampToInt(std::ceil(bottom) + 1, t.clip.top, t.clip.bottom);
    // Row by row, the union of the capsules' intervals is filled once.
    std::vector<const WideSegment*> active;
    std::vector<std::pair<double, double>> spans;
    std::size_t next = 0;
    for (int y = y0; y < y1; ++y) {
        while (next < segments.size() && segments[next].yTop <= y) active.push_back(&segments[next++]);
        std::erase_if(active, [y](const WideSegment* s) { return s->yBottom < y; });
        spans.clear();
        for (const WideSegment* s : active) {
            double lo, hi;
            if (CapsuleRow(*s, r, y, lo, hi)) spans.emplace_back(lo, hi);
        }
        std::sort(spans.begin(), spans.end());
        std::uint32_t* row = t.surface->row(y);
        for (std::size_t i = 0; i < spans.size();) {
            double lo = spans[i].first, hi = spans[i].second;
            // Intervals that overlap or just touch are merged before rounding. (1, 5) and (5, 9)
            // become (1, 9), which includes pixel 5; filled separately, both would leave it out.
            for (++i; i < spans.size() && spans[i].first <= hi; ++i) hi = std::max(hi, spans[i].second);
            // Pixels strictly inside (lo, hi).
            const int x0 = ClampToInt(std::floor(lo) + 1, t.clip.left, t.clip.right);
            // For the interval 0.88 to 11.12 this gives x0 = 1 and x1 = 12, so pixels 1 to 11 are
            // written.
            const int x1 = ClampToInt(std::ceil(hi), t.clip.left, t.clip.right);
            if (x0 < x1) std::fill(row + x0, row + x1, pixel);
        }
    }
}

std::uint32_t ApplyRop3(std::uint32_t rop, std::uint32_t p, std::uint32_t s, std::uint32_t d) {
    const std::uint32_t table = (rop >> 16) & 0xFF;
    std::uint32_t out = 0;
    // Entry i of the truth table stands for pattern bit * 4 + source bit * 2 + destination bit.
    // Each set entry adds the positions where the three colours have that combination, for all
    // bits at once. Table 0xCC has entries 2, 3, 6 and 7, those with the source bit set, so the
    // result is the source.
    for (int i = 0; i < 8; ++i) {
        if (!((table >> i) & 1)) continue;
        out |= ((i & 4) ? p : ~p) & ((i & 2) ? s : ~s) & ((i & 1) ? d : ~d);
    }
    return 0xFF000000u | (out & 0xFFFFFFu);
}

bool RopUsesSource(std::uint32_t rop) {
    const std::uint32_t t = (rop >> 16) & 0xFF;
    // Compares the table entries having the source bit set with their partners having it clear.
    // For 0xCC that is 0x33 against 0, so the source matters; for 0xF0 both are 0x30.
    return ((t >> 2) & 0x33) != (t & 0x33);
}

bool RopUsesPattern(std::uint32_t rop) {
    const std::uint32_t t = (rop >> 16) & 0xFF;
    // The same comparison for the pattern bit, upper half against lower: 0xF0 gives 15 against 0,
    // while 0xCC gives 12 twice and needs no pattern.
    return ((t >> 4) & 0x0F) != (t & 0x0F);
}

void StretchDib(const Target& t, PointD d0, PointD d1, const DibView* src, double sx, double sy, double sw,
                double sh, std::uint32_t rop, const Paint* pattern) {
    // Equal coordinates mean an empty destination and would also divide by zero in the sampling
    // below.
    if (t.clip.empty() || !Finite(d0) || !Finite(d1) || d0.x == d1.x || d0.y == d1.y) return;
    if (!std::isfinite(sx) || !std::isfinite(sy) || !std::isfinite(sw) || !std::isfinite(sh)) return;
    const bool useSource = RopUsesSource(rop), usePattern = RopUsesPattern(rop);
    if ((useSource && !src) || (usePattern && !pattern)) return;
    const int x0 = ClampToInt(std::ceil(std::min(d0.x, d1.x) - 0.5), t.clip.left, t.clip.right);
    const int x1 = ClampToInt(std::ceil(std::max(d0.x, d1.x) - 0.5), t.clip.left, t.clip.right);
    const int y0 = ClampToInt(std::ceil(std::min(d0.y, d1.y) - 0.5), t.clip.top, t.clip.bottom);
    const int y1 = ClampToInt(std::ceil(std::max(d0.y, d1.y) - 0.5), t.clip.top, t.clip.bottom);
    // A plain source copy needs no truth table; the source pixel is stored directly as the DIB
    // view returns it.
    const bool copy = (rop & 0xFFFF0000u) == 0x00CC0000u;
    for (int y = y0; y < y1; ++y) {
        int srcY = 0;
        if (useSource) {
            // The fraction is measured from d0 towards d1, so a flipped destination mirrors by
            // itself. With d0.y = 4, d1.y = 0, sy = 0 and sh = 4, row 0 gives v = 0.875 and reads
            // source row 3.
            const double v = (y + 0.5 - d0.y) / (d1.y - d0.y);
            const double fy = std::floor(sy + v * sh);
            if (fy < 0 || fy >= src->height()) continue;
            srcY = static_cast<int>(fy);
        }
        std::uint32_t* row = t.surface->row(y);
        for (int x = x0; x < x1; ++x) {
            std::uint32_t s = 0, p = 0;
            if (useSource) {
                const double u = (x + 0.5 - d0.x) / (d1.x - d0.x);
                const double fx = std::floor(sx + u * sw);
                // Tested while still a double, so a far-off coordinate is rejected before the cast
                // to int.
                if (fx < 0 || fx >= src->width()) continue;
                s = src->pixel(static_cast<int>(fx), srcY);
                if (copy) {
                    row[x] = s;
                    continue;
                }
            }
            // Where the paint leaves a gap, such as in a transparent hatch, the destination is
            // kept and the operation is not applied.
            if (usePattern && !pattern->at(x, y, &p)) continue;
            row[x] = ApplyRop3(rop, p, s, row[x]);
        }
    }
}

}  // namespace metafile::detail
