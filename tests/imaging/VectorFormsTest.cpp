// The vector forms of the colour operations and the sharpen over their whole input domains, with
// each vector unit the machine has: grey for every colour and for every length of the pixels left
// over by the vector blocks, sharpen for every pair of a pixel and its upper-left neighbour at
// amounts that take each form (fixed point, single-precision offsets or sums, the table), against
// the literal rules.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "ImagingTestSupport.h"
#include "Reference.h"
#include "imaging/Bitmap.h"
#include "imaging/VectorUnit.h"

namespace {

using imaging_test::Grey;
using imaging_test::SameImage;

std::vector<Bitmap::VectorUnit> MachineUnits() {
    std::vector<Bitmap::VectorUnit> units;
    for (Bitmap::VectorUnit u : {Bitmap::VectorUnit::kSse2, Bitmap::VectorUnit::kAvx2})
        if (Bitmap::MachineHas(u)) units.push_back(u);
    return units;
}

const char* Name(Bitmap::VectorUnit u) {
    return u == Bitmap::VectorUnit::kAvx2 ? "AVX2" : "SSE2";
}

// Limits the filters to one unit for a scope.
class UnitScope {
  public:
    explicit UnitScope(Bitmap::VectorUnit unit) : m_before(Bitmap::ActiveVectorUnit()) {
        EXPECT_EQ(Bitmap::LimitVectorUnit(unit), unit);
    }
    ~UnitScope() { Bitmap::LimitVectorUnit(m_before); }

  private:
    Bitmap::VectorUnit m_before;
};

// Grey by its literal rule, pixel by pixel; alpha plays no part.
raster::Surface GreyByRule(raster::Surface s) {
    for (int y = 0; y < s.height(); ++y)
        for (int x = 0; x < s.width(); ++x) {
            const std::uint32_t p = s.at(x, y);
            s.at(x, y) = Grey(int(((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF)) / 3);
        }
    return s;
}

TEST(VectorForms, GreyOfEveryColour) {
    // 2^24 colours in 16 bands of 4096 x 256 (red, green vary across a band; blue picks the band's
    // part); a band's 4099 x 256 pixels fill whole vector blocks, the next test takes the rest.
    for (Bitmap::VectorUnit unit : MachineUnits()) {
        UnitScope scope(unit);
        for (int band = 0; band < 256; band += 16) {
            raster::Surface s(4099, 256);
            for (int y = 0; y < s.height(); ++y)
                for (int x = 0; x < s.width(); ++x) {
                    const int v = (y * s.width() + x) % (1 << 20);
                    s.at(x, y) = imaging_test::Px(v & 0xFF, (v >> 8) & 0xFF, band + (v >> 16));
                }
            const raster::Surface expected = GreyByRule(s);
            Bitmap::GrayImage(s);
            ASSERT_TRUE(SameImage(s, expected)) << Name(unit) << " band " << band;
        }
    }
}

TEST(VectorForms, GreyOfEveryLeftoverLengthAndAnyAlpha) {
    // The canvas runs as one line of width x height pixels: 1..40 of them, on one row and on three,
    // leave every count the eight- and four-pixel blocks can leave over. Seeded pixels of any 32
    // bits: alpha must change nothing. In place, and from one buffer into another (the source kept).
    std::mt19937 rng(2412);
    for (Bitmap::VectorUnit unit : MachineUnits()) {
        UnitScope scope(unit);
        for (int height : {1, 3})
            for (int width = 1; width <= 40; ++width) {
                raster::Surface s(width, height);
                for (int y = 0; y < height; ++y)
                    for (int x = 0; x < width; ++x) s.at(x, y) = static_cast<std::uint32_t>(rng());
                const raster::Surface original = s;
                const raster::Surface expected = GreyByRule(s);
                raster::Surface into(width, height);
                const std::size_t n = static_cast<std::size_t>(width) * height;
                std::vector<std::uint8_t> changed((n + 63) / 64);
                Bitmap::GrayPixels(s.data(), into.data(), n, changed.data());
                ASSERT_TRUE(SameImage(s, original)) << Name(unit) << " source " << width << "x" << height;
                ASSERT_TRUE(SameImage(into, expected)) << Name(unit) << " into " << width << "x" << height;
                Bitmap::GrayImage(s);
                ASSERT_TRUE(SameImage(s, expected)) << Name(unit) << " " << width << "x" << height;
            }
    }
}

// Odd rows hold P = 0..255 across, even rows one Q each: pixel (x, 2k + 1) has P = x - 1 and its
// upper-left neighbour Q = k, so the 256 x 256 pairs all occur; the rest of the picture is checked
// too. Width 260 leaves row tails for every form.
raster::Surface EveryPair() {
    raster::Surface s(260, 2 * 256 + 1);
    for (int y = 0; y < s.height(); ++y)
        for (int x = 0; x < s.width(); ++x)
            s.at(x, y) = y % 2 == 1 ? imaging_test::Px((x + 255) % 256, (x + 7) % 256, (300 - x) % 256)
                                    : imaging_test::Px(y / 2, (y / 2 + 7) % 256, (300 - y / 2) % 256);
    return s;
}

TEST(VectorForms, SharpenOfEveryPairAtAmountsOfEachForm) {
    // 1.2, 2 and -1.0001 take the fixed-point form; 0.3 and -0.7 lie just off halves; 1.5 and 0.5 give
    // exact halves (the sums form or the table); 126.5 and 127 are past the fixed form's range.
    const float amounts[] = {1.2f, 2.0f, -1.0001f, 0.999f, 0.3f,   -0.7f,
                             1.5f, 0.5f, 125.9f,   126.5f, 127.0f, 0.0f};
    const raster::Surface original = EveryPair();
    for (Bitmap::VectorUnit unit : MachineUnits()) {
        UnitScope scope(unit);
        for (float a : amounts) {
            raster::Surface fast = original, slow = original;
            Bitmap::SharpenImage(fast, a);
            ref::Sharpen(slow, a);
            ASSERT_TRUE(SameImage(fast, slow)) << Name(unit) << " amount " << a;
        }
    }
}

}  // namespace
