// The player's rasteriser against plain references on seeded random figures: the scanline fill
// against a point-in-polygon test at every pixel centre, and the wide stroke (one union per row)
// against a distance test to every segment.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "platform/metafile/Scan.h"

namespace {

using metafile::detail::Figure;
using metafile::detail::PointD;

constexpr int kSize = 48;
constexpr std::uint32_t kInk = 0xFF112233u, kPaper = 0xFFFFFFFFu;

// Winding number of the closed figures around p (the crossing rule of the scanline fill:
// an edge counts when p.y lies in [top, bottom)).
int Winding(const std::vector<Figure>& figures, PointD p, bool evenOdd) {
    int w = 0;
    for (const Figure& f : figures)
        for (std::size_t i = 0; i < f.size(); ++i) {
            const PointD a = f[i], b = f[(i + 1) % f.size()];
            const bool up = a.y <= p.y && p.y < b.y, down = b.y <= p.y && p.y < a.y;
            if (!up && !down) continue;
            const double x = a.x + (p.y - a.y) * (b.x - a.x) / (b.y - a.y);
            if (x <= p.x) w += evenOdd ? 1 : (up ? 1 : -1);
        }
    return w;
}

double SegmentDistance(PointD p, PointD a, PointD b) {
    const double dx = b.x - a.x, dy = b.y - a.y, len2 = dx * dx + dy * dy;
    double t = len2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

std::string FirstDifference(const raster::Surface& got, const std::function<bool(int, int)>& inside) {
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const bool ink = got.at(x, y) == kInk;
            if (ink != inside(x, y))
                return "pixel (" + std::to_string(x) + "," + std::to_string(y) + ") expected " +
                       (inside(x, y) ? "ink" : "paper");
        }
    return "";
}

TEST(MetafileScan, FillMatchesPointInPolygonAtPixelCentres) {
    std::mt19937 rng(20261222);
    std::uniform_real_distribution<double> coord(-8, kSize + 8);
    for (int round = 0; round < 300; ++round) {
        std::vector<Figure> figures(1 + round % 3);
        for (Figure& f : figures)
            for (int i = 0, n = 3 + static_cast<int>(rng() % 6); i < n; ++i)
                f.push_back(PointD{coord(rng), coord(rng)});
        const bool winding = round % 2 == 0;
        raster::Surface s(kSize, kSize, raster::RGB(255, 255, 255));
        metafile::detail::Paint paint;
        paint.kind = metafile::detail::Paint::Kind::Solid;
        paint.pixel = kInk;
        metafile::detail::FillFigures(metafile::detail::Target{&s, s.bounds()}, figures, winding, paint);
        const std::string diff = FirstDifference(s, [&](int x, int y) {
            const int w = Winding(figures, PointD{x + 0.5, y + 0.5}, !winding);
            return winding ? w != 0 : (w & 1) != 0;
        });
        ASSERT_EQ(diff, "") << "round " << round << (winding ? " (winding)" : " (alternate)");
    }
}

TEST(MetafileScan, WideStrokeMatchesDistanceToItsSegments) {
    std::mt19937 rng(7);
    // Points just around the surface, then far around it, so that many segments lie wholly
    // beside, above or below it.
    for (int round = 0; round < 600; ++round) {
        const double margin = round < 300 ? 4 : kSize;
        std::uniform_real_distribution<double> coord(-margin, kSize + margin);
        const int width = 2 + static_cast<int>(rng() % 11);
        Figure pts{PointD{coord(rng), coord(rng)}};
        while (pts.size() < 2 + rng() % 5) {
            const PointD p{coord(rng), coord(rng)};
            // Points at least a quarter width apart: the stroke keeps every one of them.
            if (std::hypot(p.x - pts.back().x, p.y - pts.back().y) >= width / 4.0 + 0.01) pts.push_back(p);
        }
        const bool closed = round % 3 == 0;
        raster::Surface s(kSize, kSize, raster::RGB(255, 255, 255));
        metafile::detail::WidePolyline(metafile::detail::Target{&s, s.bounds()}, pts, closed, width, kInk);
        const double shift = width % 2 == 0 ? -0.5 : 0, r = width / 2.0;
        const std::string diff = FirstDifference(s, [&](int x, int y) {
            const std::size_t n = closed ? pts.size() : pts.size() - 1;
            for (std::size_t i = 0; i < n; ++i) {
                const PointD a{pts[i].x + shift, pts[i].y + shift};
                const PointD b{pts[(i + 1) % pts.size()].x + shift, pts[(i + 1) % pts.size()].y + shift};
                if (SegmentDistance(PointD{double(x), double(y)}, a, b) < r) return true;
            }
            return false;
        });
        ASSERT_EQ(diff, "") << "round " << round << ", width " << width;
    }
}

}  // namespace
