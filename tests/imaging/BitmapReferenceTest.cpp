// Every fast filter of module Bitmap against its literal reference (Reference.h) on seeded random
// pictures of many sizes, including 0, 1 and 2 wide or high: same pixels, same error (with the same
// partial result), same number of random draws, and no grid left behind; with the machine's widest
// vector unit and again with each narrower one.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>
#include <string>

#include "ImagingTestSupport.h"
#include "Reference.h"
#include "imaging/Bitmap.h"
#include "imaging/VectorUnit.h"
#include "platform/forms/Rnd.h"
#include "platform/forms/RuntimeError.h"

namespace {

using imaging_test::RandomSurface;
using imaging_test::SameImage;
using Filter = std::function<void(raster::Surface&)>;

struct FilterPair {
    std::string name;
    Filter fast;
    Filter reference;
};

std::vector<FilterPair> Filters() {
    std::vector<FilterPair> f = {
        {"invert", Bitmap::InvertImage, ref::Invert},       {"gray", Bitmap::GrayImage, ref::Gray},
        {"mirror", Bitmap::MirrorImage, ref::Mirror},       {"blur", Bitmap::BlurImage, ref::Blur},
        {"pixelate", Bitmap::PixelateImage, ref::Pixelate}, {"diffuse", Bitmap::DiffuseImage, ref::Diffuse},
    };
    for (int c : {0, 1, 2, 3, -1})
        f.push_back({"remove" + std::to_string(c), [c](auto& s) { Bitmap::RemoveChannel(s, c); },
                     [c](auto& s) { ref::RemoveChannel(s, c); }});
    // 32600 and 32767 can leave 16 bits on bright channels: the overflow path.
    for (int o : {0, 1, -1, 100, -100, 255, -255, 300, -32768, 32600, 32767})
        f.push_back({"bright" + std::to_string(o),
                     [o](auto& s) { Bitmap::AdjustBrightness(s, std::int16_t(o)); },
                     [o](auto& s) { ref::Brightness(s, o); }});
    struct Rgb3 {
        int r, g, b;
    };
    for (Rgb3 d : {Rgb3{100, 0, -100}, Rgb3{-37, 58, 5}, Rgb3{300, -300, 0}, Rgb3{0, 32700, -5}})
        f.push_back(
            {"rgb" + std::to_string(d.r) + "_" + std::to_string(d.g) + "_" + std::to_string(d.b),
             [d](auto& s) { Bitmap::AdjustRGB(s, std::int16_t(d.r), std::int16_t(d.g), std::int16_t(d.b)); },
             [d](auto& s) { ref::Rgb(s, d.r, d.g, d.b); }});
    // 1.5 and 0.5 give exact halves on odd differences; 0.3 and -0.7 have products just off a half
    // (0.3 * 15 = 4.50000018) that single precision cannot resolve; 130 and up overflow on strong
    // edges; narrow widths and row tails run the table path.
    for (float a :
         {0.0f, 1.2f, 1.5f, 0.5f, -0.7f, 0.3f, -2.5f, 3.0f, 130.0f, 1000.0f, -500.0f, INFINITY, NAN})
        f.push_back({"sharpen" + std::to_string(a), [a](auto& s) { Bitmap::SharpenImage(s, a); },
                     [a](auto& s) { ref::Sharpen(s, a); }});
    for (int l : {0, 1, 16, 255, 1000, 16383, -3, -16384, 16384, -16385})
        f.push_back({"noise" + std::to_string(l), [l](auto& s) { Bitmap::AddNoise(s, std::int16_t(l)); },
                     [l](auto& s) { ref::Noise(s, l); }});
    return f;
}

struct Outcome {
    int error = 0;  // runtime error number, 0 = none
    float nextRnd = 0;
};

Outcome RunFilter(const Filter& f, raster::Surface& s) {
    forms::ResetRnd();
    Outcome o;
    try {
        f(s);
    } catch (const forms::RuntimeError& e) {
        o.error = e.number();
    }
    o.nextRnd = forms::Rnd();
    return o;
}

void CheckRandomPictures() {
    const int sizes[] = {0, 1, 2, 3, 4, 5, 6, 7, 9, 16, 17, 33};
    std::mt19937 rng(20261222);
    const auto filters = Filters();
    int overflowRuns = 0;
    for (int w : sizes) {
        for (int h : sizes) {
            // Alternate full-range pictures with few-colour ones (repeats and strong edges).
            const raster::Surface original = RandomSurface(w, h, rng, (w + h) % 2 == 0 ? 0 : 3);
            for (const FilterPair& f : filters) {
                raster::Surface fast = original, slow = original;
                const Outcome a = RunFilter(f.fast, fast), b = RunFilter(f.reference, slow);
                ASSERT_EQ(a.error, b.error) << f.name << " on " << w << "x" << h;
                ASSERT_TRUE(SameImage(fast, slow)) << f.name << " on " << w << "x" << h;
                ASSERT_EQ(a.nextRnd, b.nextRnd) << f.name << " drew a different count on " << w << "x" << h;
                ASSERT_FALSE(Bitmap::GridFilled()) << f.name;
                if (a.error != 0) ++overflowRuns;
            }
        }
    }
    EXPECT_GT(overflowRuns, 0) << "the tables must reach the overflow path";
}

void CheckLargerPictures() {
    std::mt19937 rng(7);
    const auto filters = Filters();
    // 300, 261 and 262 wide span more than one of the strips that diffuse works in (the last one 40,
    // 1 and 2 columns wide).
    for (auto [w, h] : {std::pair{67, 41}, std::pair{128, 3}, std::pair{5, 130}, std::pair{300, 9},
                        std::pair{261, 7}, std::pair{262, 6}}) {
        const raster::Surface original = RandomSurface(w, h, rng);
        for (const FilterPair& f : filters) {
            raster::Surface fast = original, slow = original;
            const Outcome a = RunFilter(f.fast, fast), b = RunFilter(f.reference, slow);
            ASSERT_EQ(a.error, b.error) << f.name << " on " << w << "x" << h;
            ASSERT_TRUE(SameImage(fast, slow)) << f.name << " on " << w << "x" << h;
            ASSERT_EQ(a.nextRnd, b.nextRnd) << f.name << " on " << w << "x" << h;
        }
    }
}

TEST(BitmapReference, FastFiltersMatchTheLiteralRulesOnRandomPictures) {
    CheckRandomPictures();
}

TEST(BitmapReference, LargerPicturesExerciseTheVectorPaths) {
    CheckLargerPictures();
}

// The same checks with the filters limited to the SSE2 forms (the baseline every x86-64 machine
// runs), so a machine with AVX2 checks both.
TEST(BitmapReference, TheSse2FormsMatchTooWhereWiderOnesExist) {
    if (!Bitmap::MachineHas(Bitmap::VectorUnit::kAvx2)) GTEST_SKIP() << "SSE2 is already the widest here";
    const Bitmap::VectorUnit widest = Bitmap::ActiveVectorUnit();
    ASSERT_EQ(Bitmap::LimitVectorUnit(Bitmap::VectorUnit::kSse2), Bitmap::VectorUnit::kSse2);
    CheckRandomPictures();
    CheckLargerPictures();
    Bitmap::LimitVectorUnit(widest);
}

}  // namespace
