// The filters' edge cases on tiny pictures with exact expected pixels, the overflow's partial
// result, and the pixel grid's contract.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <iomanip>
#include <random>
#include <string>

#include "ImagingTestSupport.h"
#include "imaging/Bitmap.h"
#include "imaging/FilterSupport.h"
#include "platform/forms/Rnd.h"
#include "platform/forms/RuntimeError.h"

namespace {

using imaging_test::Grey;
using imaging_test::Make;
using imaging_test::Px;
using imaging_test::SameImage;

// The list is copied into a vector because an initializer_list has no index operator, and Make
// asks for pixels by column.
raster::Surface Row(std::initializer_list<std::uint32_t> pixels) {
    std::vector<std::uint32_t> v(pixels);
    return Make(static_cast<int>(v.size()), 1, [&](int x, int) { return v[static_cast<std::size_t>(x)]; });
}

// A 3x3 picture of `fill` whose centre is `centre` and whose upper-left corner is `corner`.
raster::Surface Centre3(std::uint32_t fill, std::uint32_t corner, std::uint32_t centre) {
    // The corner is the centre's upper-left neighbour, the pixel SharpenImage compares it with.
    // With amount 1.2, 200 + 1.2 * (200 - 100) = 320 clamps to 255, 100 + 1.2 * (100 - 200) = -20
    // clamps to 0, and an equal channel stays.
    return Make(3, 3,
                [&](int x, int y) { return x == 1 && y == 1 ? centre : (x == 0 && y == 0 ? corner : fill); });
}

// One row of the table. Input and expected picture are functions, so they are built when the test
// runs and not while the table is set up. The name becomes part of the test's name, so it must be
// unique and made of letters and digits.
struct ExactCase {
    std::string name;
    std::function<raster::Surface()> input;
    std::function<void(raster::Surface&)> filter;
    std::function<raster::Surface()> expected;
};

class BitmapExact : public ::testing::TestWithParam<ExactCase> {};

TEST_P(BitmapExact, GivesTheExpectedPixels) {
    const ExactCase& c = GetParam();
    raster::Surface s = c.input();
    c.filter(s);
    EXPECT_TRUE(SameImage(s, c.expected()));
    // The filters share one static pixel grid, so each case also checks that none is left filled.
    EXPECT_FALSE(Bitmap::GridFilled());
}

const std::uint32_t kWhite = Grey(255);

// In the brightness and RGB cases a sum is clamped per channel: 200 + 100 = 300 becomes 255 and 50
// - 100 = -50 becomes 0, while 10 + 0 stays 10.
INSTANTIATE_TEST_SUITE_P(
    Cases, BitmapExact,
    ::testing::Values(
        ExactCase{"GreyTruncates",
                  [] {
                      // Both pixels have a grey value just below a whole number. With equal
                      // weights, for example, 2 / 3 = 0.67 gives 0 and 764 / 3 = 254.67 gives 254,
                      // where rounding would give 1 and 255.
                      return Row({Px(1, 1, 0), Px(255, 255, 254)});
                  },
                  Bitmap::GrayImage,
                  [] {
                      return Row({Grey(0), Grey(254)});
                  }},
        ExactCase{"BrightnessUpClamps", [] { return Row({Px(200, 100, 0)}); },
                  [](auto& s) { Bitmap::AdjustBrightness(s, 100); }, [] { return Row({Px(255, 200, 100)}); }},
        ExactCase{"BrightnessDownClamps", [] { return Row({Px(50, 150, 250)}); },
                  [](auto& s) { Bitmap::AdjustBrightness(s, -100); }, [] { return Row({Px(0, 50, 150)}); }},
        ExactCase{"BrightnessZeroKeeps",
                  [] {
                      return Row({Px(3, 128, 255), Px(0, 0, 0)});
                  },
                  [](auto& s) { Bitmap::AdjustBrightness(s, 0); },
                  [] {
                      return Row({Px(3, 128, 255), Px(0, 0, 0)});
                  }},
        ExactCase{"RgbOffsetsPerChannel", [] { return Row({Px(200, 10, 50)}); },
                  [](auto& s) { Bitmap::AdjustRGB(s, 100, 0, -100); }, [] { return Row({Px(255, 10, 0)}); }},
        ExactCase{"RemoveGreen", [] { return Row({Px(1, 2, 3)}); },
                  [](auto& s) { Bitmap::RemoveChannel(s, 1); }, [] { return Row({Px(1, 0, 3)}); }},
        ExactCase{"RemoveOtherNumberKeeps", [] { return Row({Px(1, 2, 3)}); },
                  [](auto& s) { Bitmap::RemoveChannel(s, 7); }, [] { return Row({Px(1, 2, 3)}); }},
        ExactCase{"BlurOneBlackPixel",
                  [] { return Make(7, 7, [](int x, int y) { return x == 3 && y == 3 ? Grey(0) : kWhite; }); },
                  Bitmap::BlurImage,
                  [] {
                      return Make(7, 7, [](int x, int y) {
                          // The black pixel lies in the 3x3 window of nine pixels, each with the
                          // mean 8 * 255 / 9 = 226.67, rounded to 227. All nine agree only if the
                          // means are taken from the original pixels and not from ones already
                          // blurred.
                          return std::abs(x - 3) <= 1 && std::abs(y - 3) <= 1 ? Grey(227) : kWhite;
                      });
                  }},
        // P = (200, 100, 50) with Q = (100, 200, 50): 255, 0 and unchanged.
        ExactCase{"SharpenClampsAndKeeps",
                  [] { return Centre3(Grey(7), Px(100, 200, 50), Px(200, 100, 50)); },
                  [](auto& s) { Bitmap::SharpenImage(s, 1.2f); },
                  [] { return Centre3(Grey(7), Px(100, 200, 50), Px(255, 0, 50)); }},
        ExactCase{"SharpenZeroAmountKeeps", [] { return Centre3(Grey(9), Grey(250), Grey(3)); },
                  [](auto& s) { Bitmap::SharpenImage(s, 0.0f); },
                  [] { return Centre3(Grey(9), Grey(250), Grey(3)); }},
        ExactCase{"MirrorFiveColumns",
                  [] { return Make(5, 2, [](int x, int y) { return Grey(10 * x + y); }); },
                  Bitmap::MirrorImage,
                  [] {
                      // The source column for each result column. The left half is reflected onto
                      // the right, so columns 3 and 4 show 1 and 0; the two halves are not
                      // swapped.
                      const int src[] = {0, 1, 2, 1, 0};
                      return Make(5, 2, [&](int x, int y) { return Grey(10 * src[x] + y); });
                  }},
        ExactCase{"PixelateIgnoresWritesOutside", [] { return Row({Px(4, 5, 6)}); }, Bitmap::PixelateImage,
                  [] { return Row({Px(4, 5, 6)}); }}),
    [](const auto& info) { return info.param.name; });

TEST(BitmapCases, PixelateSendsOriginToOneZero) {
    // The nine values 1 to 9 are all different, so the result shows which pixel was copied. (1, 0)
    // starts as 4 and must end as 1, the value of (0, 0).
    raster::Surface s = Make(3, 3, [](int x, int y) { return Grey(x * 3 + y + 1); });
    Bitmap::PixelateImage(s);
    EXPECT_EQ(s.at(1, 0), Grey(1)) << imaging_test::Rgb(s.at(1, 0));
}

TEST(BitmapCases, UniformPicturesAreUnchangedByNeighbourhoodFilters) {
    // Averaging, sharpening against an equal neighbour, or moving pixels about can't change a
    // picture of one colour. For DiffuseImage this holds whatever its random draws are.
    const std::function<void(raster::Surface&)> filters[] = {Bitmap::BlurImage,
                                                             [](auto& s) { Bitmap::SharpenImage(s, 1.2f); },
                                                             Bitmap::DiffuseImage, Bitmap::MirrorImage};
    for (const auto& f : filters) {
        const raster::Surface before = Make(9, 8, [](int, int) { return Px(12, 34, 56); });
        raster::Surface s = before;
        f(s);
        EXPECT_TRUE(SameImage(s, before));
    }
}

TEST(BitmapCases, NarrowPicturesAreLeftAloneByMarginFilters) {
    struct Narrow {
        std::function<void(raster::Surface&)> filter;
        int w, h;
    };
    // Blur and sharpen need at least 3 pixels in both directions, and diffuse at least 5. The
    // pairs break the limit in one direction at a time, and the 0 by 4 picture has no pixels at
    // all.
    const Narrow cases[] = {
        {Bitmap::BlurImage, 2, 9},
        {Bitmap::BlurImage, 9, 2},
        {Bitmap::BlurImage, 0, 4},
        {[](auto& s) { Bitmap::SharpenImage(s, 5.0f); }, 2, 9},
        {[](auto& s) { Bitmap::SharpenImage(s, 5.0f); }, 9, 1},
        {Bitmap::DiffuseImage, 4, 9},
        {Bitmap::DiffuseImage, 9, 4},
        {Bitmap::DiffuseImage, 1, 1},
    };
    std::mt19937 rng(3);
    for (const Narrow& c : cases) {
        const raster::Surface before = imaging_test::RandomSurface(c.w, c.h, rng);
        raster::Surface s = before;
        forms::ResetRnd();
        c.filter(s);
        EXPECT_TRUE(SameImage(s, before)) << c.w << "x" << c.h;
        // The generator was reset before the filter ran. If the filter drew nothing, this is the
        // first number of the sequence and equals the one drawn after the next reset.
        const float next = forms::Rnd();
        forms::ResetRnd();
        EXPECT_EQ(next, forms::Rnd()) << "no draws on " << c.w << "x" << c.h;
    }
}

TEST(BitmapCases, NoiseLevelZeroAddsZeroOrOne) {
    std::mt19937 rng(11);
    raster::Surface s = imaging_test::RandomSurface(13, 11, rng);
    const raster::Surface before = s;
    Bitmap::AddNoise(s, 0);
    int grew = 0;
    for (int y = 0; y < s.height(); ++y) {
        for (int x = 0; x < s.width(); ++x) {
            for (int shift : {0, 8, 16}) {
                // Each shift picks one of the three 8-bit channels, so they are checked
                // separately.
                const int a = (before.at(x, y) >> shift) & 0xFF, b = (s.at(x, y) >> shift) & 0xFF;
                // A channel may grow by 1 at most, and one already at 255 has to stay there.
                ASSERT_TRUE(b == a || (b == a + 1 && a < 255))
                    << "(" << x << ", " << y << ") " << a << " -> " << b;
                grew += b - a;
            }
        }
    }
    // Guards against a filter that does nothing, which would pass the check on each pixel.
    EXPECT_GT(grew, 0);
    // On white, any added 1 must clamp; wrapping round would show up as 0.
    raster::Surface white = Make(6, 6, [](int, int) { return kWhite; });
    Bitmap::AddNoise(white, 0);
    EXPECT_TRUE(SameImage(white, Make(6, 6, [](int, int) { return kWhite; })));
}

TEST(BitmapCases, InvertTwiceRestores) {
    std::mt19937 rng(5);
    const raster::Surface before = imaging_test::RandomSurface(17, 9, rng);
    raster::Surface s = before;
    Bitmap::InvertImage(s);
    // Without this check a filter that does nothing would pass too. Inversion maps v to 255 - v,
    // and since 255 is odd no channel value maps to itself.
    EXPECT_FALSE(SameImage(s, before));
    Bitmap::InvertImage(s);
    EXPECT_TRUE(SameImage(s, before));
}

// Column order decides where the overflow stops: (1, 3) comes before (3, 1) although it lies lower.
// In column 1 the difference to the upper-left neighbour is 1, so 11 sharpens to 211 with amount 200.
TEST(BitmapCases, SharpenOverflowStopsAtThePixelInColumnOrder) {
    // The two white pixels are the upper-left neighbours of (3, 1) and (1, 3). At (1, 3) the
    // result is 11 + 200 * (11 - 255) = -48789, below the 16-bit minimum of -32768, and (3, 1)
    // overflows likewise.
    auto picture = [](int x, int y) {
        return (x == 2 && y == 0) || (x == 0 && y == 2) ? Grey(255) : Grey(10 + x);
    };
    raster::Surface s = Make(5, 5, picture);
    try {
        Bitmap::SharpenImage(s, 200.0f);
        FAIL() << "no overflow raised";
    } catch (const forms::RuntimeError& e) {
        EXPECT_EQ(e.number(), forms::kErrOverflow);
    }
    // Column order finishes (1, 1) and (1, 2) before it fails at (1, 3). Row order would have
    // changed (1, 1) and (2, 1) and failed at (3, 1), so this picture tells the two apart.
    const raster::Surface expected =
        Make(5, 5, [&](int x, int y) { return x == 1 && (y == 1 || y == 2) ? Grey(211) : picture(x, y); });
    EXPECT_TRUE(SameImage(s, expected));
    // The grid must also be released when the filter ends with an error.
    EXPECT_FALSE(Bitmap::GridFilled());
}

TEST(BitmapCases, BrightnessOverflowKeepsTheRest) {
    // 32767 + 1 leaves 16 bits; black pixels before the first non-black one (column order) turn white.
    raster::Surface s = Make(2, 2, [](int x, int y) { return x == 1 && y == 0 ? Px(0, 1, 0) : Grey(0); });
    // Column 0 is done first: 0 + 32767 still fits and clamps to 255. At (1, 0) green gives 1 +
    // 32767 = 32768 and raises the error, so (1, 1) is not reached.
    EXPECT_THROW(Bitmap::AdjustBrightness(s, 32767), forms::RuntimeError);
    // The failing pixel keeps all its channels. Its red, 0 + 32767, would have fitted, so a pixel
    // is not left half written.
    EXPECT_TRUE(SameImage(
        s, Make(2, 2, [](int x, int y) { return x == 0 ? Grey(255) : (y == 0 ? Px(0, 1, 0) : Grey(0)); })));
}

TEST(PixelGrid, HoldsChannelColumnRowAndIsFreedAfterwards) {
    // Each channel holds a different function of x and y, and the picture isn't square, so swapped
    // indices or dimensions would show.
    const raster::Surface s = Make(2, 3, [](int x, int y) { return Px(x, y, 10 * x + y); });
    Bitmap::ReadGrid(s);
    ASSERT_TRUE(Bitmap::GridFilled());
    const Bitmap::PixelGrid& g = Bitmap::Grid();
    ASSERT_EQ(g.width(), 2);
    ASSERT_EQ(g.height(), 3);
    for (int x = 0; x < 2; ++x) {
        for (int y = 0; y < 3; ++y) {
            // Both ways of access take the channel first, then the column, then the row.
            EXPECT_EQ(g[0][x][y], x);
            EXPECT_EQ(g[1][x][y], y);
            EXPECT_EQ(g.at(2, x, y), 10 * x + y);
        }
    }
    Bitmap::ReleaseGrid();
    EXPECT_FALSE(Bitmap::GridFilled());
    // Grid() stays callable after the release and then reports a width of 0.
    EXPECT_EQ(Bitmap::Grid().width(), 0);

    // GridFilled() tells whether a grid has been read, not whether it holds pixels: a picture of
    // width 0 gives a grid that is filled and empty at once.
    Bitmap::ReadGrid(raster::Surface(0, 5));
    EXPECT_TRUE(Bitmap::GridFilled());
    EXPECT_TRUE(Bitmap::Grid().empty());
    // The grid is shared, and other tests expect it unfilled, so it is released again here.
    Bitmap::ReleaseGrid();
}

}  // namespace

namespace {

// The filters' rounding helper must equal std::nearbyint (half to even) everywhere it is used.
TEST(RoundHalfEven, EqualsNearbyint) {
    // Ties go to the even neighbour: 0.5 gives 0, while 1.5 and 2.5 both give 2.
    // 0.49999999999999994 is the largest double below 0.5; adding 0.5 and flooring would wrongly
    // give 1. 4503599627370495.5 is the last double with a fraction before 2^52, and 1e300 is
    // beyond any built-in integer type.
    const double values[] = {0.5,
                             1.5,
                             2.5,
                             -0.5,
                             -1.5,
                             -2.5,
                             0.49999999999999994,
                             226.67,
                             3.5,
                             -3.5,
                             1e-300,
                             -1e-300,
                             32767.5,
                             -32768.5,
                             2251799813685247.5,
                             2251799813685248.5,
                             4503599627370495.5,
                             4503599627370497.0,
                             1e300,
                             -1e300,
                             123456.5,
                             -123455.5};
    // The comparison treats 0.0 and -0.0 as equal, so the sign of a zero result isn't checked.
    for (double v : values)
        EXPECT_EQ(Bitmap::detail::RoundHalfEven(v), std::nearbyint(v)) << std::setprecision(17) << v;
    EXPECT_TRUE(std::isinf(Bitmap::detail::RoundHalfEven(INFINITY)));
    // NaN is unequal even to itself, so it can't go through the comparison in the loop.
    EXPECT_TRUE(std::isnan(Bitmap::detail::RoundHalfEven(NAN)));
}

}  // namespace
