// Small helpers of the imaging tests: building surfaces pixel by pixel, seeded random pictures, and
// an image comparison that reports the first differing pixels.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "platform/raster/Surface.h"

namespace imaging_test {

inline std::uint32_t Px(int r, int g, int b) {
    return 0xFF000000u | (static_cast<std::uint32_t>(r) << 16) | (static_cast<std::uint32_t>(g) << 8) |
           static_cast<std::uint32_t>(b);
}
inline std::uint32_t Grey(int v) {
    return Px(v, v, v);
}

inline std::string Rgb(std::uint32_t p) {
    std::ostringstream o;
    o << "(" << ((p >> 16) & 0xFF) << ", " << ((p >> 8) & 0xFF) << ", " << (p & 0xFF) << ")";
    return o.str();
}

template <class F>
raster::Surface Make(int w, int h, F pixelAt) {
    raster::Surface s(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) s.at(x, y) = pixelAt(x, y);
    return s;
}

// Random pixels; with a small palette neighbours repeat often (equal values, strong edges).
inline raster::Surface RandomSurface(int w, int h, std::mt19937& rng, int paletteSize = 0) {
    std::uniform_int_distribution<int> byte(0, 255);
    std::vector<std::uint32_t> palette;
    for (int i = 0; i < paletteSize; ++i) palette.push_back(Px(byte(rng), byte(rng), byte(rng)));
    std::uniform_int_distribution<int> pick(0, std::max(paletteSize - 1, 0));
    return Make(w, h, [&](int, int) {
        return paletteSize > 0 ? palette[static_cast<std::size_t>(pick(rng))]
                               : Px(byte(rng), byte(rng), byte(rng));
    });
}

// Equal size and pixels; otherwise names the size or the first few differing pixels.
inline ::testing::AssertionResult SameImage(const raster::Surface& actual, const raster::Surface& expected) {
    if (actual.width() != expected.width() || actual.height() != expected.height())
        return ::testing::AssertionFailure() << "size " << actual.width() << "x" << actual.height()
                                             << ", expected " << expected.width() << "x" << expected.height();
    std::ostringstream o;
    int differing = 0;
    for (int y = 0; y < actual.height(); ++y)
        for (int x = 0; x < actual.width(); ++x)
            if (actual.at(x, y) != expected.at(x, y) && ++differing <= 5)
                o << "\n  at (" << x << ", " << y << "): " << Rgb(actual.at(x, y)) << ", expected "
                  << Rgb(expected.at(x, y));
    if (differing == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << differing << " pixels differ on " << actual.width() << "x" << actual.height() << ":" << o.str();
}

}  // namespace imaging_test
