// Helpers of the raster tests: surfaces compared pixel by pixel with the first differences
// printed, the bounding box of the pixels that differ from a background, and a seeded generator.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <random>
#include <sstream>
#include <string>

#include "platform/raster/Gdi.h"
#include "platform/raster/Surface.h"

namespace rastertest {

using raster::COLORREF;
using raster::RECT;
using raster::Surface;

inline std::string Hex(COLORREF c) {
    char b[16];
    std::snprintf(b, sizeof b, "%06X", static_cast<unsigned>(c & 0xFFFFFFu));
    return b;
}

// Success when both surfaces have the same size and pixels; otherwise lists up to 8 differences
// as (x, y): expected BBGGRR, got BBGGRR.
inline ::testing::AssertionResult SameSurface(const Surface& expected, const Surface& actual) {
    if (expected.width() != actual.width() || expected.height() != actual.height())
        return ::testing::AssertionFailure() << "size " << actual.width() << "x" << actual.height()
                                             << ", expected " << expected.width() << "x" << expected.height();
    std::ostringstream out;
    int diffs = 0;
    for (int y = 0; y < expected.height(); ++y)
        for (int x = 0; x < expected.width(); ++x) {
            const COLORREF e = raster::FromPixel(expected.at(x, y)), a = raster::FromPixel(actual.at(x, y));
            if (e == a) continue;
            if (diffs < 8)
                out << " (" << x << "," << y << "): expected " << Hex(e) << ", got " << Hex(a) << ";";
            ++diffs;
        }
    if (diffs == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << diffs << " pixels differ:" << out.str();
}

// The bounding box of the pixels whose colour is not `background` (empty RECT when none).
inline RECT Painted(const Surface& s, COLORREF background) {
    RECT r;
    for (int y = 0; y < s.height(); ++y)
        for (int x = 0; x < s.width(); ++x)
            if (raster::FromPixel(s.at(x, y)) != background) r = raster::Union(r, RECT{x, y, x + 1, y + 1});
    return r;
}

inline std::string Str(const RECT& r) {
    std::ostringstream o;
    o << "[" << r.left << "," << r.top << " - " << r.right << "," << r.bottom << ")";
    return o.str();
}

inline COLORREF At(const Surface& s, int x, int y) {
    return raster::FromPixel(s.at(x, y));
}

// The surface as text, one line a row: '.' for `background`, the given characters for the given
// colours and '?' for anything else.
inline std::string Picture(const Surface& s, COLORREF background, COLORREF c1, char ch1 = '#',
                           COLORREF c2 = raster::CLR_INVALID, char ch2 = 'o') {
    std::string out;
    for (int y = 0; y < s.height(); ++y) {
        for (int x = 0; x < s.width(); ++x) {
            const COLORREF c = At(s, x, y);
            out += c == background ? '.' : c == c1 ? ch1 : c == c2 ? ch2 : '?';
        }
        out += '\n';
    }
    return out;
}

// A surface of random colours drawn from `palette` colours (few colours make equal runs likely).
inline Surface RandomSurface(std::mt19937& rng, int w, int h, int palette = 0) {
    Surface s(w, h, 0);
    std::uniform_int_distribution<std::uint32_t> any(0, 0xFFFFFF);
    std::uniform_int_distribution<int> pick(0, palette > 0 ? palette - 1 : 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            s.at(x, y) = raster::ToPixel(palette > 0 ? raster::RGB(pick(rng) * 60, 0, 0) : any(rng));
    return s;
}

}  // namespace rastertest
