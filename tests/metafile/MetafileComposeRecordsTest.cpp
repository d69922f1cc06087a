// The EMF records that compose with the picture: alpha blend, transparent blit, mask blit,
// parallelogram blit, gradient fills (rectangles and triangles) and the region records (fill,
// frame, paint, invert). Each case is a small EMF of 20 x 20 pixels on white (one logical unit a
// pixel) and the pixels it must leave.
#include <functional>

#include "TestSupport.h"

namespace mftest {
namespace {

using raster::RGB;
// Renders small EMF pictures and compares chosen pixels with values worked out by hand. Each table
// row holds a function that appends records to a fresh writer and the points expected afterwards;
// the parameterised test writes, renders and checks one row at a time. Rows share no drawing
// state, so a brush must be created in the row that uses it. A separate test gives records
// impossible element counts and expects the file to be refused.
constexpr raster::COLORREF kWhite = RGB(255, 255, 255), kRed = RGB(255, 0, 0), kGreen = RGB(0, 255, 0),
                           kBlue = RGB(0, 0, 255), kBlack = RGB(0, 0, 0), kMagenta = RGB(255, 0, 255);

struct ComposeCase {
    const char* name;
    std::function<void(EmfWriter&)> records;
    // Only listed points are stated, so rows also name points just outside a shape to catch
    // drawing that spills over.
    std::vector<Px> expect;
};

// A 2 x 1 24-bit DIB of two colours.
Bytes Pair(raster::COLORREF left, raster::COLORREF right) {
    return Dib24(2, 1, [=](int x, int) { return x == 0 ? left : right; });
}

// Two overlapping squares: (2, 2)..(8, 8) and (6, 6)..(12, 12).
const std::vector<std::array<int, 4>> kTwoSquares = {{2, 2, 8, 8}, {6, 6, 12, 12}};

// Right and bottom edges are exclusive: the square (2, 2)..(8, 8) covers pixels 2 to 7. Pixel (7,
// 7) lies in both squares of kTwoSquares, so inverting rectangle by rectangle would turn it black
// and then white again.
const ComposeCase kCases[] = {
    {"alpha blend, constant alpha 128 over white",
     [](EmfWriter& e) {
         // Over white, green and blue keep 255 x 127 / 255 = 127, while red gets 128 + 127 = 255.
         e.composedBlit(114, 2, 2, 4, 4, 0, 0, 2, 1, 0x00800000u,
                        Pair(kRed, kRed));  // SourceConstantAlpha 128
     },
     {{3, 3, RGB(255, 127, 127)}, {5, 5, RGB(255, 127, 127)}, {6, 6, kWhite}, {1, 1, kWhite}}},
    {"alpha blend, the source's own premultiplied alpha",
     [](EmfWriter& e) {
         // Alpha 0 leaves white; blue at alpha 128 (premultiplied 128) covers half.
         e.composedBlit(114, 0, 0, 2, 1, 0, 0, 2, 1, 0x01FF0000u, Dib32(2, 1, {0x00000000u, 0x80000080u}));
     },
     {{0, 0, kWhite}, {1, 0, RGB(127, 127, 255)}}},
    {"transparent blit leaves the key colour out",
     [](EmfWriter& e) { e.composedBlit(116, 0, 0, 4, 2, 0, 0, 2, 1, kMagenta, Pair(kMagenta, kGreen)); },
     {{0, 0, kWhite}, {1, 1, kWhite}, {2, 0, kGreen}, {3, 1, kGreen}, {4, 0, kWhite}}},
    {"mask blit: copy where the mask is 1, the destination kept where it is 0",
     [](EmfWriter& e) {
         // The top byte of the operation applies where the mask is 0 and the rest where it is 1:
         // AA keeps the destination, CC0020 copies the source.
         e.maskBlt(0, 0, 2, 1, 0, 0, Pair(kRed, kBlue), 0, 0, Dib1(2, 1, [](int x, int) { return x == 0; }),
                   0xAACC0020u);
     },
     {{0, 0, kRed}, {1, 0, kWhite}}},
    {"mask blit: blackness where the mask is 0",
     [](EmfWriter& e) {
         // Same copy where the mask is 1, but a top byte of 00 gives black where it is 0.
         e.maskBlt(0, 0, 2, 1, 0, 0, Pair(kRed, kBlue), 0, 0, Dib1(2, 1, [](int x, int) { return x == 0; }),
                   0x00CC0020u);
     },
     {{0, 0, kRed}, {1, 0, kBlack}}},
    {"parallelogram blit turns the source a quarter",
     [](EmfWriter& e) {
         // Top-left to (10, 0), top-right to (10, 10), bottom-left to (0, 0).
         const Bytes quad = Dib24(2, 2, [](int x, int y) {
             return y == 0 ? (x == 0 ? kRed : kGreen) : (x == 0 ? kBlue : kBlack);
         });
         // The source's rightward axis now runs down and its downward axis runs left. Green, the
         // top right pixel, therefore fills x 5 to 9, y 5 to 9, which holds (8, 8).
         e.plgBlt({{10, 0}, {10, 10}, {0, 0}}, 0, 0, 2, 2, quad);
     },
     {{8, 2, kRed}, {8, 8, kGreen}, {2, 2, kBlue}, {2, 8, kBlack}, {15, 5, kWhite}, {5, 12, kWhite}}},
    {"parallelogram blit through a mask",
     [](EmfWriter& e) {
         // Each source pixel becomes a 2 x 2 block. The mask blocks the left one, so (1, 1) stays
         // white.
         e.plgBlt({{0, 0}, {4, 0}, {0, 2}}, 0, 0, 2, 1, Pair(kRed, kBlue),
                  Dib1(2, 1, [](int x, int) { return x == 1; }));
     },
     {{1, 1, kWhite}, {3, 1, kBlue}}},
    {"gradient rectangle, horizontal",
     [](EmfWriter& e) {
         // At 10.5 / 20 = 0.525 of the way red is 255 x 0.475 = 121 and blue 255 x 0.525 = 134,
         // both rounded.
         e.gradientFill(0, {{0, 0, kRed}, {20, 10, kBlue}}, {{0, 1}});
     },
     // Pixel centres at 0.5 / 20 and 19.5 / 20 of the way; the middle pixel at 10.5 / 20.
     {{0, 0, RGB(249, 0, 6)}, {19, 9, RGB(6, 0, 249)}, {10, 5, RGB(121, 0, 134)}, {10, 10, kWhite}}},
    {"gradient rectangle, vertical",
     [](EmfWriter& e) {
         // Row 10 has its centre 0.5 / 10 of the way down, so 255 x 0.05 rounds to 13; row 19 is
         // at 0.95, which gives 242.
         e.gradientFill(1, {{0, 10, kBlack}, {20, 20, kWhite}}, {{0, 1}});
     },
     {{5, 10, RGB(13, 13, 13)}, {5, 19, RGB(242, 242, 242)}, {5, 9, kWhite}}},
    {"gradient triangle",
     [](EmfWriter& e) {
         // 255 x 0.45 rounds to 115 and 255 x 0.275 to 70. Pixel (15, 15) is beyond the slanted
         // edge, where x + y = 20.
         e.gradientFill(2, {{0, 0, kRed}, {20, 0, kGreen}, {0, 20, kBlue}}, {{0, 1, 2}});
     },
     // Centre (5.5, 5.5): weights 0.45 red, 0.275 green, 0.275 blue.
     {{5, 5, RGB(115, 70, 70)}, {15, 15, kWhite}}},
    {"fill region with a brush of the table",
     [](EmfWriter& e) { e.brush(3, 0, kRed).regionRecord(71, kTwoSquares, 3); },
     {{3, 3, kRed}, {7, 7, kRed}, {11, 11, kRed}, {10, 3, kWhite}, {3, 10, kWhite}, {12, 12, kWhite}}},
    {"fill region with a stock brush",
     [](EmfWriter& e) {
         e.regionRecord(71, {{0, 0, 4, 4}}, 0x80000004u);
     },  // BLACK_BRUSH
     {{0, 0, kBlack}, {3, 3, kBlack}, {4, 4, kWhite}}},
    {"paint region with the selected brush",
     [](EmfWriter& e) { e.brush(3, 0, kBlue).select(3).regionRecord(74, kTwoSquares); },
     {{3, 3, kBlue}, {7, 7, kBlue}, {11, 11, kBlue}, {10, 3, kWhite}}},
    {"invert region: overlaps inverted once",
     [](EmfWriter& e) { e.regionRecord(73, kTwoSquares); },
     {{3, 3, kBlack}, {7, 7, kBlack}, {11, 11, kBlack}, {10, 3, kWhite}}},
    {"frame region: a border inside the union, no edges between its rectangles",
     [](EmfWriter& e) { e.brush(3, 0, kRed).regionRecord(72, kTwoSquares, 3, 1, 1); },
     {{2, 2, kRed},
      {7, 2, kRed},
      {2, 7, kRed},
      {3, 3, kWhite},
      {7, 7, kWhite},
      {7, 6, kWhite},
      {11, 11, kRed},
      {11, 8, kRed},
      {10, 10, kWhite},
      {8, 6, kRed},
      {7, 5, kRed},
      {1, 1, kWhite}}},
    {"frame region two pixels wide, one high",
     [](EmfWriter& e) {
         // The upright sides take columns 2, 3 and 10, 11, the level ones rows 2 and 11; swapped
         // thicknesses would fail at (3, 5) and (5, 3).
         e.brush(3, 0, kGreen).regionRecord(72, {{2, 2, 12, 12}}, 3, 2, 1);
     },
     {{3, 5, kGreen}, {4, 5, kWhite}, {10, 5, kGreen}, {9, 5, kWhite}, {5, 2, kGreen}, {5, 3, kWhite}}},
};

// GoogleTest finds this by argument type, so it must stay in the namespace of ComposeCase.
// Failures then show the row's name instead of raw bytes.
void PrintTo(const ComposeCase& c, std::ostream* os) {
    *os << c.name;
}

class MetafileComposeRecord : public ::testing::TestWithParam<ComposeCase> {};

TEST_P(MetafileComposeRecord, LeavesTheExpectedPixels) {
    // The frame is given at ten times the pixel size: 200 makes the 20 x 20 picture, while the
    // records draw in pixels.
    EmfWriter e(0, 0, 200, 200);
    GetParam().records(e);
    EXPECT_TRUE(HasPixels(Render(e.bytes()), GetParam().expect));
}

// Tests are numbered by row, so inserting a row renumbers those after it.
INSTANTIATE_TEST_SUITE_P(Records, MetafileComposeRecord, ::testing::ValuesIn(kCases));

// Counts that do not fit their record are no picture, never a huge allocation.
TEST(MetafileComposeRecord, CountsBeyondTheRecordAreInvalid) {
    EmfWriter gradient(0, 0, 200, 200);
    // The vertex count is chosen to overflow: at 16 bytes a vertex, 0x40000000 x 16 is 2^34, which
    // is 0 in 32 bits. A size check done in 32 bits would let it through.
    gradient.ints(118, {0, 0, 0, 0, 0x40000000, 1, 0});
    EXPECT_EQ(Outcome(gradient.bytes()), kInvalid);
    EmfWriter shapes(0, 0, 200, 200);
    // Now the triangle count: 12 bytes of indices each also wraps to 0 in 32 bits.
    shapes.ints(118, {0, 0, 0, 0, 0, 0x40000000, 2});
    EXPECT_EQ(Outcome(shapes.bytes()), kInvalid);
    EmfWriter region(0, 0, 200, 200);
    // At 16 bytes a rectangle, 0x10000000 of them make 2^32 bytes, again 0 in 32 bits.
    region.ints(74, {0, 0, 0, 0, 32, 32, 1, 0x10000000, 0});
    EXPECT_EQ(Outcome(region.bytes()), kInvalid);
}

}  // namespace
}  // namespace mftest
