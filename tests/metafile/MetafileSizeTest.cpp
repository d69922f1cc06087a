// Natural sizes (placeable box and units per inch, window extent, drawn extent, EMF frame and
// bounds), mapping modes, world transforms and the EMF records.
#include "Fixtures.h"
#include "TestSupport.h"

namespace mftest {
namespace {

// The expected kind also decides the second check: LooksLikeMetafile must be true exactly when
// SniffMetafile gives something other than None. A null pointer with size 0 has to be answered
// with false.
TEST(MetafileSniff, RecognisesTheThreeHeadersOnly) {
    const Bytes plain = WmfWriter().bytes(), placeable = PlaceableWmf(),
                emf = EmfWriter(0, 0, 10, 10).bytes();
    // Starts with the two letters of a bitmap file, so it stands for an image that is not a
    // metafile. It must sniff as None, and rendering it must end in kInvalid.
    const Bytes bmp = {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    struct Case {
        const Bytes* bytes;
        metafile::MetafileKind kind;
    } cases[] = {{&plain, metafile::MetafileKind::Wmf},
                 {&placeable, metafile::MetafileKind::PlaceableWmf},
                 {&emf, metafile::MetafileKind::Emf},
                 {&bmp, metafile::MetafileKind::None}};
    for (const Case& c : cases) {
        EXPECT_EQ(metafile::SniffMetafile(c.bytes->data(), c.bytes->size()), c.kind);
        EXPECT_EQ(metafile::LooksLikeMetafile(c.bytes->data(), c.bytes->size()),
                  c.kind != metafile::MetafileKind::None);
    }
    EXPECT_FALSE(metafile::LooksLikeMetafile(nullptr, 0));
    EXPECT_EQ(Outcome(bmp), kInvalid);
}

// The expected size is the box extent times 96 pixels, divided by the units per inch. A width of
// 200 units at 192 an inch gives 200 * 96 / 192 = 100 pixels. The reversed box, 100 to 0, counts
// by its absolute extent and is still 100 wide.
TEST(MetafilePlaceableWmf, SizeFromBoxAndUnitsPerInch) {
    struct Case {
        int l, t, r, b, inch, width, height;
    } cases[] = {
        {0, 0, 1440, 720, 1440, 96, 48},
        {0, 0, 200, 100, 192, 100, 50},
        {-50, -50, 50, 150, 96, 100, 200},
        {100, 0, 0, 10, 96, 100, 10},  // a box given right to left
    };
    for (const Case& c : cases) {
        const raster::Surface s = Render(WmfWriter().placeable(c.l, c.t, c.r, c.b, c.inch));
        EXPECT_EQ(s.width(), c.width) << c.l << "," << c.t << "," << c.r << "," << c.b << " @" << c.inch;
        EXPECT_EQ(s.height(), c.height);
    }
}

TEST(MetafilePlaceableWmf, BoxMapsOntoThePictureUntilTheFileSetsItsWindow) {
    // Box 0..1440 at 1440 units an inch: 96 x 48 pixels, so 15 units a pixel.
    const raster::Surface a = Render(WmfWriter()
                                         .brush(0, kRed)
                                         .select(0)
                                         .rec(0x0103, {8})
                                         .rectangle(0, 0, 720, 360)
                                         .placeable(0, 0, 1440, 720, 1440));
    // At 15 units a pixel the 720 x 360 rectangle covers 48 x 24 pixels. Its black outline
    // therefore ends at (47, 23) and (48, 24) is untouched. The mapping mode record alone must
    // leave the mapping of the box in force.
    EXPECT_TRUE(HasPixels(a, {{0, 0, kBlack}, {47, 23, kBlack}, {20, 10, kRed}, {48, 24, kWhite}}));
    // The file's own window of 10 x 10 units now spans the whole picture.
    const raster::Surface b = Render(WmfWriter()
                                         .windowOrg(0, 0)
                                         .windowExt(10, 10)
                                         .brush(0, kRed)
                                         .select(0)
                                         .rectangle(0, 0, 5, 5)
                                         .placeable(0, 0, 100, 100, 96));
    // Ten units over 100 pixels make 10 pixels a unit, so the rectangle ends before pixel 50. Had
    // the box mapping stayed, it would cover just 5 pixels and (25, 25) would be white.
    EXPECT_TRUE(HasPixels(b, {{0, 0, kBlack}, {25, 25, kRed}, {49, 49, kBlack}, {50, 50, kWhite}}));
}

TEST(MetafilePlaceableWmf, BadHeadersAreInvalid) {
    EXPECT_EQ(Outcome(WmfWriter().placeable(0, 0, 100, 100, 96, /*goodChecksum=*/false)), kInvalid);
    // Units per inch divide the box extent, so zero gives no size.
    EXPECT_EQ(Outcome(WmfWriter().placeable(0, 0, 100, 100, 0)), kInvalid);
    EXPECT_EQ(Outcome(WmfWriter().placeable(0, 0, 0, 100, 96)), kInvalid);  // empty
    EXPECT_EQ(Outcome(WmfWriter().placeable(-32000, -32000, 32000, 32000, 96)),
              kInvalid);  // 64000 pixels wide
}

// A plain WMF has no box, so the size comes from the first window extent, or from the drawing when
// no extent is set. In the first check the later extent of 5 x 5 must not replace 30 x 20.
TEST(MetafilePlainWmf, SizeFromTheFirstWindowExtentOrFromWhatItDraws) {
    EXPECT_EQ(Render(WmfWriter().windowExt(30, 20).windowExt(5, 5).bytes()).width(), 30);
    // The window starts at y = 20 and runs down to 0. The extent is negative, but the height is
    // its absolute value, 20. Unit y = 1 lands on row (1 - 20) * 20 / -20 = 19.
    const raster::Surface flipped =
        Render(WmfWriter().windowOrg(0, 20).windowExt(30, -20).setPixel(1, 1, kRed).bytes());
    EXPECT_EQ(flipped.height(), 20);
    EXPECT_TRUE(HasPixels(flipped, {{1, 19, kRed}}));  // y up: 1 unit above the bottom
    // The drawn size is measured from the origin and not from the left edge of the shape, so the
    // result is 17 x 9 and not 15 x 6. Right and bottom are exclusive, which puts the last outline
    // pixel at (16, 8).
    const raster::Surface drawn = Render(WmfWriter().rectangle(2, 3, 17, 9).bytes());
    EXPECT_EQ(drawn.width(), 17);
    EXPECT_EQ(drawn.height(), 9);
    EXPECT_TRUE(HasPixels(drawn, {{2, 3, kBlack}, {16, 8, kBlack}, {5, 5, kWhite}}));
    EXPECT_EQ(Outcome(WmfWriter().bytes()), kInvalid);  // no extent and nothing drawn: no size
    EXPECT_EQ(Outcome(WmfWriter().windowExt(20000, 10).bytes()), kInvalid);
}

// The size is the frame in hundredths of a millimetre, times device pixels, divided by device
// millimetres. With the default device 200 units are 2 mm or 20 pixels; in the second case 25.4 mm
// * 960 / 254 = 96 pixels. Bounds take over when the frame is empty or the device has no size.
// They include their last pixel, so 3 to 12 is 10 wide.
TEST(MetafileEmf, SizeFromTheFrameOnTheReferenceDeviceOrFromTheBounds) {
    struct Case {
        EmfWriter writer;
        int width, height;
    } cases[] = {
        {EmfWriter(0, 0, 200, 100), 20, 10},
        {EmfWriter(0, 0, 2540, 1270, 960, 960, 254, 254), 96, 48},  // 96 dpi: one inch by half an inch
        {EmfWriter(500, 500, 700, 800), 20, 30},
        {EmfWriter(0, 0, 0, 0).bounds(3, 4, 12, 8), 10, 5},
        {EmfWriter(0, 0, 100, 100, 0, 0, 0, 0).bounds(0, 0, 6, 6), 7, 7},  // no reference device
    };
    for (const Case& c : cases) {
        const raster::Surface s = Render(c.writer.bytes());
        EXPECT_EQ(s.width(), c.width);
        EXPECT_EQ(s.height(), c.height);
    }
    EXPECT_EQ(Outcome(EmfWriter(0, 0, 0, 0).bytes()), kInvalid);  // neither frame nor bounds
    // 200000 frame units are 2000 mm, or 20000 pixels on the default device, which is refused as
    // too wide.
    EXPECT_EQ(Outcome(EmfWriter(0, 0, 200000, 100).bytes()), kInvalid);
}

// The frame starts at 500 units, which is 5 mm or 50 device pixels. The pixel set at (51, 52) must
// therefore appear at (1, 2), while the size remains 20 x 20.
TEST(MetafileEmf, FrameOriginIsThePicturesTopLeft) {
    const raster::Surface s =
        Render(EmfWriter(500, 500, 700, 700).rec(15, Out().i32(51).i32(52).u32(kRed).b).bytes());
    EXPECT_TRUE(HasPixels(s, {{1, 2, kRed}}));
}

struct MappingCase {
    const char* name;
    // Runs after the pen and brush are selected and before the rectangle is drawn, so what it
    // changes applies to that rectangle alone.
    std::function<void(EmfWriter&)> setup;  // then a red rectangle (0, 0, a, b) is drawn
    int a, b;
    std::vector<Px> expect;
};

// Expected pixels follow from 10 device pixels a millimetre. HiMetric units are 0.01 mm, so 50 x
// -30 covers 5 x 3 pixels; b is negative because y points up in the metric modes. Anisotropic
// scales each axis by itself: 30 * 10 / 100 = 3 and 30 * 20 / 100 = 6. Isotropic has the scales
// 0.1 and 0.2 and keeps the smaller for both axes, giving 3 x 3.
const MappingCase kMappingCases[] = {
    {"Text", [](EmfWriter&) {}, 5, 5, {{4, 4, kRed}, {5, 5, kWhite}}},
    {"LoMetricYUp", [](EmfWriter& e) { e.mapMode(2); }, 5, -5, {{0, 0, kRed}, {4, 4, kRed}, {5, 5, kWhite}}},
    {"HiMetric", [](EmfWriter& e) { e.mapMode(3); }, 50, -30, {{4, 2, kRed}, {5, 2, kWhite}, {4, 3, kWhite}}},
    {"Anisotropic",
     [](EmfWriter& e) { e.mapMode(8).windowExt(100, 100).viewportExt(10, 20); },
     30,
     30,
     {{2, 5, kRed}, {3, 5, kWhite}, {2, 6, kWhite}}},
    {"IsotropicKeepsTheAspect",
     [](EmfWriter& e) { e.mapMode(7).windowExt(100, 50).viewportExt(10, 10); },
     30,
     30,
     {{2, 2, kRed}, {3, 2, kWhite}, {2, 3, kWhite}}},
    {"WindowOrigin",
     [](EmfWriter& e) {
         // The logical point (-3, -2) moves to the top left, so the rectangle's corner (0, 0)
         // lands on pixel (3, 2) and it covers columns 3 to 4 and rows 2 to 3.
         e.mapMode(1).ints(10, {-3, -2});
     },
     2,
     2,
     {{4, 3, kRed}, {5, 4, kWhite}, {2, 1, kWhite}}},
    {"WorldScale",
     [](EmfWriter& e) { e.worldTransform(2, 0, 0, 3, 1, 0); },
     2,
     2,
     {{1, 0, kRed}, {4, 5, kRed}, {5, 5, kWhite}, {4, 6, kWhite}}},
    {"ModifyWorldLeftMultiply",
     [](EmfWriter& e) {
         // The order matters: moving by 1 and then doubling puts the rectangle at 2 to 6, while
         // doubling first would put it at 1 to 5. Pixel (1, 1) being white tells the two apart.
         e.worldTransform(2, 0, 0, 2, 0, 0);
         e.rec(36, Out().f32(1).f32(0).f32(0).f32(1).f32(1).f32(1).u32(2).b);  // translate, then scale
     },
     2,
     2,
     {{1, 1, kWhite}, {2, 2, kRed}, {5, 5, kRed}, {6, 6, kWhite}}},
    {"SaveRestoreUndoesTheMapping",
     [](EmfWriter& e) { e.ints(33, {}).mapMode(8).windowExt(1, 1).viewportExt(5, 5).ints(34, {-1}); },
     2,
     2,
     {{1, 1, kRed}, {2, 2, kWhite}}},
};

// GoogleTest finds this overload through the namespace of MappingCase and prints the name where it
// would otherwise dump the bytes of the struct.
void PrintTo(const MappingCase& c, std::ostream* os) {
    *os << c.name;
}

class MetafileEmfMapping : public ::testing::TestWithParam<MappingCase> {};

TEST_P(MetafileEmfMapping, MapsTheRectangle) {
    EmfWriter e(0, 0, 200, 200);
    // This pen leaves no outline, so even the corner pixel is red. Both objects are selected
    // before setup runs, so the case that saves and restores comes back to a state that still has
    // them.
    e.pen(1, 5, 0, 0).select(1).brush(2, 0, kRed).select(2);
    GetParam().setup(e);
    e.rectangle(0, 0, GetParam().a, GetParam().b);
    EXPECT_TRUE(HasPixels(Render(e.bytes()), GetParam().expect));
}

// The case names become part of the test names, so they must be unique and consist of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Modes, MetafileEmfMapping, ::testing::ValuesIn(kMappingCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MetafileEmf, PathFilledWithTheBrush) {
    EmfWriter e(0, 0, 120, 120);
    // Lines given while the path is open are collected in it and not drawn with the pen. The fill
    // then paints the inside with the brush alone, which is why the corner (1, 1) is blue and not
    // black.
    e.brush(1, 0, kBlue).select(1).ints(59, {}).moveTo(1, 1).lineTo(10, 1).lineTo(10, 10).lineTo(1, 10);
    e.ints(61, {}).ints(60, {}).ints(62, {0, 0, 0, 0});
    EXPECT_TRUE(
        HasPixels(Render(e.bytes()), {{1, 1, kBlue}, {9, 9, kBlue}, {10, 10, kWhite}, {0, 0, kWhite}}));
}

TEST(MetafileEmf, PolyDrawMovesDrawsAndCloses) {
    // Move to (1,1), lines to (8,1) and (8,6) closing back to (1,1); move to (1,9), line to (8,9).
    EmfWriter e(0, 0, 120, 120);
    Out o;
    // The body is an unused bounding box, the point count, the points as 16-bit pairs, and then
    // one type byte for each point in the same order. A type of 6 moves, 2 draws a line, and
    // adding 1 closes the figure.
    o.i32(0).i32(0).i32(0).i32(0).u32(5);
    for (auto [x, y] : {std::pair{1, 1}, {8, 1}, {8, 6}, {1, 9}, {8, 9}}) o.i16(x).i16(y);
    o.u8(6).u8(2).u8(2 | 1).u8(6).u8(2);
    e.rec(92, o.b);
    // Pixel (4, 3) lies on the closing line from (8, 6) to (1, 1). Pixel (8, 9) is white because a
    // line leaves out its end point, and (1, 5) is white because the move draws nothing.
    EXPECT_TRUE(HasPixels(Render(e.bytes()), {{4, 1, kBlack},
                                              {8, 3, kBlack},
                                              {4, 3, kBlack},
                                              {4, 9, kBlack},
                                              {8, 9, kWhite},
                                              {1, 5, kWhite},
                                              {2, 5, kWhite}}));
    // A Bézier point without its two companions is malformed.
    EmfWriter bad(0, 0, 120, 120);
    bad.rec(92, Out().i32(0).i32(0).i32(0).i32(0).u32(2).i16(1).i16(1).i16(5).i16(5).u8(6).u8(4).b);
    EXPECT_EQ(Outcome(bad.bytes()), kInvalid);
}

TEST(MetafileEmf, StretchDiBitsAndStockObjects) {
    EmfWriter e(0, 0, 120, 120);
    // Each source pixel grows to a 2 x 2 square, so the four corners of the 4 x 4 target show the
    // four colours.
    e.stretchDiBits(2, 2, 4, 4, 0, 0, 2, 2, Quad());
    // The high bit marks a stock object, which is selected without a record that creates it.
    e.select(0x80000000u | 4).select(0x80000000u | 8).rectangle(8, 8, 10, 10);  // black brush, null pen
    EXPECT_TRUE(HasPixels(Render(e.bytes()), {{2, 2, kRed},
                                              {5, 2, kGreen},
                                              {2, 5, kBlue},
                                              {5, 5, kYellow},
                                              {8, 8, kBlack},
                                              {9, 9, kBlack},
                                              {10, 10, kWhite}}));
}

TEST(MetafileEmf, BlitsAndPatternBrushes) {
    // bitBlt 2x2 at 0; stretchBlt to 4x4 at 2; setDIBitsToDevice at 6; the 2x2 picture as a
    // brush tiled from the origin in a black-outlined rectangle 8..12; a two-colour checker brush
    // (text colour red, background white) 12..16; a pattern-only blit with it at 16..19.
    const raster::Surface s = Render(EmfBlits());
    EXPECT_TRUE(
        HasPixels(s, {
                         {0, 0, kRed},   {1, 0, kGreen},  {0, 1, kBlue},   {1, 1, kYellow}, {2, 0, kRed},
                         {5, 0, kGreen}, {2, 3, kBlue},   {5, 3, kYellow}, {6, 0, kRed},    {7, 0, kGreen},
                         {6, 1, kBlue},  {7, 1, kYellow}, {9, 1, kYellow}, {10, 1, kBlue},  {9, 2, kGreen},
                         {10, 2, kRed},  {11, 2, kBlack}, {13, 1, kRed},   {14, 1, kWhite}, {14, 2, kRed},
                         {16, 0, kRed},  {17, 0, kWhite}, {18, 2, kRed},   {19, 0, kWhite},
                     }));
}

TEST(MetafileEmf, WideTextGoesToTheDrawer) {
    EmfWriter e(0, 0, 400, 200);
    // The face and text go in as UTF-16 and must reach the drawer as UTF-8. The negative height
    // must arrive as the positive value 16, since the default mapping leaves one unit equal to one
    // pixel.
    e.font(1, -16, 400, u"文泉驿").select(1).ints(24, {static_cast<int>(kBlue)}).textW(4, 5, u"你好");
    RecordingTextDrawer drawer;
    Render(e.bytes(), &drawer);
    ASSERT_EQ(drawer.runs.size(), 1u);
    EXPECT_EQ(drawer.runs[0].text, "你好");
    EXPECT_EQ(drawer.runs[0].face, "文泉驿");
    EXPECT_DOUBLE_EQ(drawer.runs[0].height, 16);
    EXPECT_EQ(drawer.runs[0].color, kBlue);
    EXPECT_DOUBLE_EQ(drawer.runs[0].x, 4);
    EXPECT_DOUBLE_EQ(drawer.runs[0].y, 5);
}

TEST(MetafileFixtures, AllRender) {
    // An empty outcome means the fixture rendered without an error; the name tells which one
    // failed.
    for (const auto& [name, bytes] : AllFixtures()) EXPECT_EQ(Outcome(bytes), "") << name;
    RecordingTextDrawer drawer;
    Render(WmfShapes(), &drawer);
    ASSERT_EQ(drawer.runs.size(), 1u);
    EXPECT_EQ(drawer.runs[0].text, "测试");
}

}  // namespace
}  // namespace mftest
