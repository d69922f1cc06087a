// The zoomed view's resampling against a plain reference: nearest pixel zoomed in, the average of
// the pixels whose centres fall on each screen pixel zoomed out, on seeded random surfaces and
// random screen rectangles; and the sizes at the levels that are not exact in binary.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "platform/raster/Zoom.h"

namespace {
using raster::RECT;
using raster::Surface;

Surface RandomSurface(int w, int h, std::mt19937& rng) {
    Surface s(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) s.at(x, y) = 0xFF000000u | (rng() & 0xFFFFFFu);
    return s;
}

// Reference: every surface pixel adds itself to the screen pixel its centre falls on.
std::vector<std::uint32_t> ReferenceZoom(const Surface& s, double z) {
    const int lw = raster::ZoomedLength(s.width(), z), lh = raster::ZoomedLength(s.height(), z);
    std::vector<std::uint32_t> out(static_cast<std::size_t>(lw) * lh);
    if (z >= 1) {
        for (int y = 0; y < lh; ++y)
            for (int x = 0; x < lw; ++x) {
                const int sx = std::min(s.width() - 1, int(std::floor((x + 0.5) / z + 1e-9)));
                const int sy = std::min(s.height() - 1, int(std::floor((y + 0.5) / z + 1e-9)));
                out[std::size_t(y) * lw + x] = s.at(sx, sy);
            }
        return out;
    }
    std::vector<double> r(out.size()), g(out.size()), b(out.size()), n(out.size());
    for (int y = 0; y < s.height(); ++y)
        for (int x = 0; x < s.width(); ++x) {
            const int bx = std::min(lw - 1, int(std::floor((x + 0.5) * z + 1e-9)));
            const int by = std::min(lh - 1, int(std::floor((y + 0.5) * z + 1e-9)));
            const std::size_t i = std::size_t(by) * lw + bx;
            const std::uint32_t p = s.at(x, y);
            r[i] += (p >> 16) & 0xFF;
            g[i] += (p >> 8) & 0xFF;
            b[i] += p & 0xFF;
            n[i] += 1;
        }
    for (std::size_t i = 0; i < out.size(); ++i) {
        if (n[i] == 0) {
            // No centre falls on it (a last screen pixel barely covered): the nearest pixel.
            const int x = int(i % lw), y = int(i / lw);
            const int sx = std::min(s.width() - 1, int(std::ceil(x / z - 0.5 - 1e-9)));
            const int sy = std::min(s.height() - 1, int(std::ceil(y / z - 0.5 - 1e-9)));
            out[i] = s.at(sx, sy);
            continue;
        }
        auto avg = [&](double v) { return std::uint32_t(std::floor(v / n[i] + 0.5)); };
        out[i] = 0xFF000000u | avg(r[i]) << 16 | avg(g[i]) << 8 | avg(b[i]);
    }
    return out;
}

TEST(ZoomTest, RenderMatchesTheReferenceOnRandomRectangles) {
    std::mt19937 rng(1717);
    const double zooms[] = {1.0 / 16, 1.0 / 8, 1.0 / 3, 2.0 / 3, 0.37, 1.5, 3.0, 8.0, 32.0};
    for (double z : zooms) {
        for (int round = 0; round < 6; ++round) {
            const int w = 1 + int(rng() % 90), h = 1 + int(rng() % 70);
            const Surface s = RandomSurface(w, h, rng);
            const std::vector<std::uint32_t> ref = ReferenceZoom(s, z);
            const int lw = raster::ZoomedLength(w, z), lh = raster::ZoomedLength(h, z);
            const int x0 = int(rng() % lw), y0 = int(rng() % lh);
            const RECT area{x0, y0, x0 + 1 + int(rng() % (lw - x0)), y0 + 1 + int(rng() % (lh - y0))};
            std::vector<std::uint32_t> got(std::size_t(area.width()) * area.height());
            raster::RenderZoomed(s, z, area, got.data(), area.width());
            for (int y = area.top; y < area.bottom; ++y)
                for (int x = area.left; x < area.right; ++x)
                    ASSERT_EQ(got[std::size_t(y - area.top) * area.width() + (x - area.left)],
                              ref[std::size_t(y) * lw + x])
                        << "zoom " << z << " surface " << w << "x" << h << " screen pixel (" << x << ", " << y
                        << ")";
        }
    }
}

TEST(ZoomTest, SizesAndMappingAtInexactLevels) {
    EXPECT_EQ(raster::ZoomedLength(300, 1.0 / 3), 100);
    EXPECT_EQ(raster::ZoomedLength(301, 1.0 / 3), 101);
    EXPECT_EQ(raster::ZoomedLength(3, 2.0 / 3), 2);
    EXPECT_EQ(raster::ZoomedLength(16384, 1.0 / 16), 1024);
    EXPECT_EQ(raster::ZoomedLength(1, 1.0 / 16), 1);
    EXPECT_EQ(raster::ZoomedLength(16384, 32.0), 524288);
    // A pointer over a block names the pixel the block shows, at every level.
    for (double z : {1.5, 3.0, 4.0, 32.0})
        for (int s = 0; s < 200; ++s)
            EXPECT_EQ(std::lround(raster::ZoomedToSurface(s, z)), raster::ZoomedSource(s, z, 1000))
                << "zoom " << z << " screen " << s;
    EXPECT_EQ(raster::ZoomedToSurface(17.0, 1.0), 17.0);
}

TEST(ZoomTest, ThinLineStaysVisibleZoomedOut) {
    // A one-pixel black line on white at 1/4 shows as a grey line a quarter dark, not as nothing.
    Surface s(64, 64, raster::RGB(255, 255, 255));
    for (int y = 0; y < 64; ++y) s.at(21, y) = 0xFF000000u;
    std::vector<std::uint32_t> out(16 * 16);
    raster::RenderZoomed(s, 0.25, RECT{0, 0, 16, 16}, out.data(), 16);
    EXPECT_EQ(out[5], 0xFFBFBFBFu);  // 3 white of 4: 191
    EXPECT_EQ(out[4], 0xFFFFFFFFu);
    EXPECT_EQ(out[6], 0xFFFFFFFFu);
}

TEST(ZoomTest, ChangedRectangleCoversEveryScreenPixelItFeeds) {
    // Each surface pixel changed alone must change only screen pixels inside its ZoomedRect.
    std::mt19937 rng(99);
    for (double z : {1.0 / 16, 1.0 / 3, 2.0 / 3, 1.5, 3.0, 12.0}) {
        Surface s = RandomSurface(37, 29, rng);
        const std::vector<std::uint32_t> before = ReferenceZoom(s, z);
        const int cx = int(rng() % 37), cy = int(rng() % 29);
        s.at(cx, cy) ^= 0x00FFFFFFu;
        const std::vector<std::uint32_t> after = ReferenceZoom(s, z);
        const RECT dirty = raster::ZoomedRect(RECT{cx, cy, cx + 1, cy + 1}, z, 37, 29);
        const int lw = raster::ZoomedLength(37, z);
        for (std::size_t i = 0; i < after.size(); ++i) {
            if (after[i] != before[i]) {
                EXPECT_TRUE(dirty.contains(int(i % lw), int(i / lw))) << "zoom " << z << " at " << i;
            }
        }
    }
}

}  // namespace
