// Each drawing record of the WMF player on a tiny picture: the pixels it must set and leave.
#include <functional>

#include "Fixtures.h"
#include "TestSupport.h"

namespace mftest {
namespace {

// Plays a table of tiny WMF files and compares chosen pixels of each picture. A case's lambda
// appends records to a writer that already holds a 12 x 12 window, Build turns the result into
// bytes, and the parameterised test renders them and checks the listed pixels. The order of calls
// in a case matters: a new pen, brush or font takes the lowest free slot, and select names it by
// that slot. The arc outline and the text records have tests of their own, the text ones with a
// drawer that records its runs.
enum : int { PS_SOLID = 0, PS_DOT = 2, PS_NULL = 5, BS_SOLID = 0, BS_NULL = 1, BS_HATCHED = 2, HS_CROSS = 4 };

// The name also becomes part of the test's name, so it must be unique and free of spaces. Pixels
// that expect does not list go unchecked.
struct RecordCase {
    const char* name;
    std::function<void(WmfWriter&)> build;  // records after a 12 x 12 window
    std::vector<Px> expect;
};

void PrintTo(const RecordCase& c, std::ostream* os) {
    *os << c.name;
}

// The window goes in first so that one unit is one pixel, and a case can state its expectations in
// the coordinates it draws with.
Bytes Build(const RecordCase& c) {
    WmfWriter w;
    w.windowExt(12, 12);
    c.build(w);
    return w.bytes();
}

// A 2 x 2 picture stretched to 4 x 4 at (2, 2): each source pixel becomes a 2 x 2 block, so (5, 2)
// is the far end of the green one. (1, 1) and (6, 6) lie just outside.
const std::vector<Px> kQuadAt2 = {{2, 2, kRed},    {5, 2, kGreen}, {2, 5, kBlue},
                                  {5, 5, kYellow}, {6, 6, kWhite}, {1, 1, kWhite}};

// Expectations sit in pairs on either side of an edge. In the first case rectangle(1, 1, 6, 5) has
// its outline at x = 5 and y = 4, while (6, 1) and (3, 5) stay white, because right and bottom are
// exclusive.
const RecordCase kRecordCases[] = {
    {"RectangleOutlineInsideRightBottom",
     [](WmfWriter& w) { w.brush(BS_SOLID, kRed).select(0).rectangle(1, 1, 6, 5); },
     {{1, 1, kBlack},
      {5, 1, kBlack},
      {6, 1, kWhite},
      {3, 3, kRed},
      {1, 4, kBlack},
      {3, 5, kWhite},
      {0, 0, kWhite}}},
    {"EllipseNullPen",
     [](WmfWriter& w) {
         w.pen(PS_NULL, 1, kBlack).brush(BS_SOLID, kBlue).select(0).select(1).ellipse(0, 0, 11, 11);
     },
     {{5, 5, kBlue}, {5, 0, kBlue}, {0, 5, kBlue}, {0, 0, kWhite}, {10, 10, kWhite}, {11, 5, kWhite}}},
    {"LineLeavesOutItsEnd",
     [](WmfWriter& w) { w.moveTo(1, 2).lineTo(6, 2); },
     {{1, 2, kBlack}, {5, 2, kBlack}, {6, 2, kWhite}, {0, 2, kWhite}, {3, 3, kWhite}}},
    {"Polyline",
     [](WmfWriter& w) {
         // The corner (5, 1) is painted but the last point (5, 5) is not, as with a single line.
         w.poly(0x0325, {{1, 1}, {5, 1}, {5, 5}});
     },
     {{1, 1, kBlack}, {3, 1, kBlack}, {5, 1, kBlack}, {5, 4, kBlack}, {5, 5, kWhite}, {3, 3, kWhite}}},
    {"PolygonFillAndOutline",
     [](WmfWriter& w) {
         // A polygon closes itself, so every vertex is outlined, (8, 8) included.
         w.brush(BS_SOLID, kGreen).select(0).poly(0x0324, {{1, 1}, {8, 1}, {8, 8}, {1, 8}});
     },
     {{1, 1, kBlack}, {8, 8, kBlack}, {8, 4, kBlack}, {4, 4, kGreen}, {9, 9, kWhite}}},
    {"PolyPolygonAlternateOverlapIsHole",
     [](WmfWriter& w) {
         // No fill mode is set, so the default, alternate, applies: (5, 5) lies in both squares,
         // an even count, and stays empty.
         w.pen(PS_NULL, 1, 0).brush(BS_SOLID, kGreen).select(0).select(1);
         w.polyPolygon({{{1, 1}, {7, 1}, {7, 7}, {1, 7}}, {{4, 4}, {10, 4}, {10, 10}, {4, 10}}});
     },
     {{2, 2, kGreen}, {5, 5, kWhite}, {8, 8, kGreen}, {11, 11, kWhite}}},
    {"PolyPolygonWindingOverlapFilled",
     [](WmfWriter& w) {
         // Record 0x0106 with 2 selects winding fill. Both squares run the same way round, so the
         // overlap counts 2, not zero, and is filled.
         w.pen(PS_NULL, 1, 0).brush(BS_SOLID, kGreen).select(0).select(1).rec(0x0106, {2});
         w.polyPolygon({{{1, 1}, {7, 1}, {7, 7}, {1, 7}}, {{4, 4}, {10, 4}, {10, 10}, {4, 10}}});
     },
     {{2, 2, kGreen}, {5, 5, kGreen}, {8, 8, kGreen}, {11, 11, kWhite}}},
    {"RoundRectCornersCut",
     [](WmfWriter& w) {
         // The corner ellipse is 8 x 8, so the rounding takes 4 pixels from each end of a side;
         // (0, 6) is on the straight part.
         w.pen(PS_NULL, 1, 0).brush(BS_SOLID, kRed).select(0).select(1).roundRect(0, 0, 12, 12, 8, 8);
     },
     {{0, 0, kWhite}, {11, 11, kWhite}, {6, 6, kRed}, {0, 6, kRed}, {6, 0, kRed}, {11, 6, kRed}}},
    {"PieUpperRightQuarter",
     [](WmfWriter& w) {
         // The sweep runs counterclockwise from the direction of (12, 6) to that of (6, 0), seen
         // from the centre (6, 6): from the right to the top.
         w.pen(PS_NULL, 1, 0)
             .brush(BS_SOLID, kRed)
             .select(0)
             .select(1)
             .arcLike(0x081A, 0, 0, 12, 12, 12, 6, 6, 0);
     },
     {{8, 3, kRed}, {3, 3, kWhite}, {8, 8, kWhite}, {3, 8, kWhite}}},
    {"ChordCutsAtTheLine",
     [](WmfWriter& w) {
         // Same arc as the pie, but closed by the straight line from (12, 6) to (6, 0), which is y
         // = x - 6. (10, 2) is beyond it and filled; (8, 4) is on the centre's side and stays
         // white.
         w.pen(PS_NULL, 1, 0)
             .brush(BS_SOLID, kRed)
             .select(0)
             .select(1)
             .arcLike(0x0830, 0, 0, 12, 12, 12, 6, 6, 0);
     },
     {{10, 2, kRed}, {8, 4, kWhite}, {3, 8, kWhite}}},
    {"ClockwiseSweepGivesTheOtherThreeQuarters",
     [](WmfWriter& w) {
         // Start and end are swapped against the pie above, so the same counterclockwise sweep
         // goes the long way round.
         w.pen(PS_NULL, 1, 0)
             .brush(BS_SOLID, kRed)
             .select(0)
             .select(1)
             .arcLike(0x081A, 0, 0, 12, 12, 6, 0, 12, 6);
     },
     {{8, 3, kWhite}, {3, 3, kRed}, {8, 8, kRed}, {3, 8, kRed}}},
    {"SetPixel",
     [](WmfWriter& w) { w.setPixel(3, 4, raster::RGB(1, 2, 3)); },
     {{3, 4, raster::RGB(1, 2, 3)}, {4, 4, kWhite}, {3, 3, kWhite}}},
    {"WidePenThreeRows",
     [](WmfWriter& w) { w.pen(PS_SOLID, 3, kBlue).select(0).moveTo(2, 6).lineTo(9, 6); },
     {{5, 5, kBlue},
      {5, 6, kBlue},
      {5, 7, kBlue},
      {5, 4, kWhite},
      {5, 8, kWhite},
      {1, 6, kBlue},
      {0, 6, kWhite}}},
    {"EvenWidePolylineJoinsRound",
     [](WmfWriter& w) {
         // An even width puts the extra row on the lower side: 4 wide at y = 2 covers rows 0 to 3,
         // and at x = 9 columns 7 to 10. Neither straight stroke reaches (10, 1); the join fills
         // it.
         w.pen(PS_SOLID, 4, kBlue).select(0).poly(0x0325, {{1, 2}, {9, 2}, {9, 9}});
     },
     {{5, 0, kBlue},
      {5, 3, kBlue},
      {5, 4, kWhite},
      {10, 6, kBlue},
      {7, 6, kBlue},
      {6, 6, kWhite},
      {11, 6, kWhite},
      {10, 1, kBlue},
      {0, 5, kWhite}}},
    {"DottedPenTransparentGaps",
     [](WmfWriter& w) { w.rec(0x0102, {1}).pen(PS_DOT, 1, kBlack).select(0).moveTo(0, 3).lineTo(12, 3); },
     {{0, 3, kBlack}, {2, 3, kBlack}, {3, 3, kWhite}, {5, 3, kWhite}, {6, 3, kBlack}}},
    {"DottedPenOpaqueGapsInBackColour",
     [](WmfWriter& w) {
         // Without record 0x0102 the background mode stays opaque, so the gap of pixels 3 to 5
         // takes the back colour.
         w.rec(0x0201, Out().u32(kGreen).b).pen(PS_DOT, 1, kBlack).select(0).moveTo(0, 3).lineTo(12, 3);
     },
     {{0, 3, kBlack}, {3, 3, kGreen}, {6, 3, kBlack}}},
    {"HatchBrushOnBackColour",
     [](WmfWriter& w) {
         w.rec(0x0201, Out().u32(kGreen).b).pen(PS_NULL, 1, 0).brush(BS_HATCHED, kRed, HS_CROSS);
         w.select(0).select(1).rectangle(0, 0, 12, 12);
     },
     {{4, 0, kRed}, {0, 4, kRed}, {4, 9, kRed}, {1, 1, kGreen}, {11, 11, kGreen}}},
    {"SaveRestoreBringsBackTheBrush",
     [](WmfWriter& w) {
         // Slots: pen 0, red 1, blue 2. Red is selected when the state is saved, blue afterwards.
         w.pen(PS_NULL, 1, 0)
             .select(0)
             .brush(BS_SOLID, kRed)
             .brush(BS_SOLID, kBlue)
             .select(1)
             .save()
             .select(2);
         w.restore(-1).rectangle(0, 0, 4, 4);
     },
     {{1, 1, kRed}}},
    {"DeletedSlotIsReused",
     [](WmfWriter& w) {
         w.pen(PS_NULL, 1, 0).select(0).brush(BS_SOLID, kRed).brush(BS_SOLID, kBlue).remove(1);
         // Green moves into slot 1, freed by the removal, and blue keeps slot 2.
         w.brush(BS_SOLID, kGreen).select(1).rectangle(0, 0, 4, 4).select(2).rectangle(4, 0, 8, 4);
     },
     {{1, 1, kGreen}, {5, 1, kBlue}}},
    {"UnknownRecordSkipped",
     [](WmfWriter& w) {
         // The player has to step over the unknown record by its size to reach the pixel behind
         // it.
         w.rec(0x0777, {1, 2, 3}).setPixel(1, 1, kRed);
     },
     {{1, 1, kRed}}},
    {"StretchDibBottomUp", [](WmfWriter& w) { w.stretchDib(2, 2, 4, 4, 0, 0, 2, 2, Quad()); }, kQuadAt2},
    {"StretchDibTopDown",
     [](WmfWriter& w) {
         // Rows stored top first must give the same picture as the bottom-up case.
         w.stretchDib(
             2, 2, 4, 4, 0, 0, 2, 2,
             Dib24(
                 2, 2,
                 [](int x, int y) { return y == 0 ? (x == 0 ? kRed : kGreen) : (x == 0 ? kBlue : kYellow); },
                 /*topDown=*/true));
     },
     kQuadAt2},
    {"StretchDibMirrored",
     [](WmfWriter& w) { w.stretchDib(6, 2, -4, 4, 0, 0, 2, 2, Quad()); },
     {{2, 2, kGreen}, {5, 2, kRed}, {2, 5, kYellow}, {5, 5, kBlue}}},
    {"StretchDibSourceRowsCountFromTheBottom",
     [](WmfWriter& w) { w.stretchDib(0, 0, 2, 1, 0, 0, 2, 1, Quad()); },
     {{0, 0, kBlue}, {1, 0, kYellow}, {0, 1, kWhite}}},
    {"DibBitBltSourceFromTheTop",
     [](WmfWriter& w) { w.dibBitBlt(3, 3, 1, 1, 1, 0, Quad()); },
     {{3, 3, kGreen}, {4, 3, kWhite}}},
    {"Rle8Dib",
     [](WmfWriter& w) {
         w.stretchDib(0, 0, 2, 2, 0, 0, 2, 2, DibRle8({kRed, kBlue}, {{0, 1}, {1, 0}}));
     },
     {{0, 0, kRed}, {1, 0, kBlue}, {0, 1, kBlue}, {1, 1, kRed}}},
    {"StretchDibInvertRop",
     [](WmfWriter& w) { w.stretchDib(0, 0, 2, 2, 0, 0, 2, 2, Quad(), 0x00330008u); },
     {{0, 0, raster::RGB(0, 255, 255)}, {1, 1, raster::RGB(0, 0, 255)}}},
    {"PatBltWithTheBrush",
     [](WmfWriter& w) {
         // The parameters after the raster operation run height 2, width 3, top 4, left 5, so
         // columns 5 to 7 of rows 4 and 5 are filled.
         w.brush(BS_SOLID, kRed).select(0).rec(0x061D, Out().u32(0x00F00021u).i16(2).i16(3).i16(4).i16(5).b);
     },
     {{5, 4, kRed}, {7, 5, kRed}, {8, 5, kWhite}, {5, 6, kWhite}}},
    {"IntersectClipRect",
     [](WmfWriter& w) {
         // The clip keeps pixels 2 to 5 both ways. The rectangle's black outline falls outside it.
         w.rec(0x0416, {6, 6, 2, 2}).brush(BS_SOLID, kRed).select(0).rectangle(0, 0, 12, 12);
     },
     {{2, 2, kRed}, {5, 5, kRed}, {6, 6, kWhite}, {1, 1, kWhite}, {6, 3, kWhite}}},
};

class MetafileWmfRecord : public ::testing::TestWithParam<RecordCase> {};

// The size is asserted first because the expectations name pixels up to (11, 11).
TEST_P(MetafileWmfRecord, DrawsExpectedPixels) {
    const raster::Surface s = Render(Build(GetParam()));
    ASSERT_EQ(s.width(), 12);
    ASSERT_EQ(s.height(), 12);
    EXPECT_TRUE(HasPixels(s, GetParam().expect));
}

INSTANTIATE_TEST_SUITE_P(Records, MetafileWmfRecord, ::testing::ValuesIn(kRecordCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MetafileWmfRecord, ArcOutlineStaysInItsQuarter) {
    WmfWriter w;
    w.windowExt(12, 12).arcLike(0x0817, 0, 0, 12, 12, 12, 6, 6, 0);
    const raster::Surface s = Render(w.bytes());
    // The quarter is taken one pixel wider towards the centre, to leave room for rounding.
    int inQuarter = 0, elsewhere = 0;
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x) {
            if (raster::FromPixel(s.at(x, y)) != kBlack) continue;
            (x >= 5 && y <= 6 ? inQuarter : elsewhere)++;
        }
    EXPECT_GE(inQuarter, 6);
    EXPECT_EQ(elsewhere, 0);
}

TEST(MetafileWmfRecord, TextGoesToTheDrawerDecodedFromTheFontCharset) {
    WmfWriter w;
    // Charset 134 is GB2312, and both the face name and the text are bytes in it. The negative
    // height asks for a character height of 12, not a cell height.
    w.windowExt(40, 20).font(-12, 700, 134, "\xCB\xCE\xCC\xE5").select(0);
    w.rec(0x0209, Out().u32(kRed).b).rec(0x012E, {24}).textOut(3, 15, "\xB2\xE2\xCA\xD4");
    RecordingTextDrawer drawer;
    Render(w.bytes(), &drawer);
    ASSERT_EQ(drawer.runs.size(), 1u);
    const metafile::MetafileText& t = drawer.runs[0];
    EXPECT_EQ(t.text, "测试");
    EXPECT_EQ(t.face, "宋体");
    EXPECT_DOUBLE_EQ(t.height, 12);
    EXPECT_FALSE(t.cellHeight);
    EXPECT_EQ(t.weight, 700);
    EXPECT_EQ(t.color, kRed);
    EXPECT_DOUBLE_EQ(t.x, 3);
    EXPECT_DOUBLE_EQ(t.y, 15);
    EXPECT_EQ(t.align, unsigned{metafile::TA_BASELINE});
    // Without a drawer the text is skipped and the rest still plays.
    EXPECT_EQ(Render(w.bytes()).width(), 40);
}

TEST(MetafileWmfRecord, ExtTextOutOpaqueRectangleFilledInBackColour) {
    WmfWriter w;
    w.windowExt(12, 12).rec(0x0201, Out().u32(kBlue).b);
    // The parameters are y 5, x 1, count 2, option 2 (opaque), then the rectangle 1, 2, 6, 4,
    // whose right and bottom edges are exclusive.
    w.rec(0x0A32, Out().i16(5).i16(1).i16(2).u16(2).i16(1).i16(2).i16(6).i16(4).u8('h').u8('i').b);
    RecordingTextDrawer drawer;
    const raster::Surface s = Render(w.bytes(), &drawer);
    EXPECT_TRUE(HasPixels(s, {{1, 2, kBlue}, {5, 3, kBlue}, {6, 3, kWhite}, {1, 4, kWhite}}));
    ASSERT_EQ(drawer.runs.size(), 1u);
    EXPECT_EQ(drawer.runs[0].text, "hi");
}

}  // namespace
}  // namespace mftest
