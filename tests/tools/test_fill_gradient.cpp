// The fill and gradient tools of the real frmmain, and the gradient routines of ImageTools: fills
// that stop at an outline or leak through a gap, the button's colour, texture fills tiled from the
// canvas origin (adjacent fills line up; no texture means the solid colour), the gradient's end
// columns and rows for both drag directions and modes, its black preview outline, and the 16-bit
// vertex fields.
#include <QComboBox>

#include "tests/tools/MainWindowFixture.h"
#include "tools/ImageToolsGradient.h"

namespace {
using namespace testing_app;
using raster::RGB;

constexpr raster::COLORREF kWhite = RGB(255, 255, 255);
constexpr raster::COLORREF kBlack = RGB(0, 0, 0);
constexpr raster::COLORREF kRed = RGB(255, 0, 0);
constexpr raster::COLORREF kBlue = RGB(0, 0, 255);
constexpr raster::COLORREF kGreen = RGB(0, 160, 0);

// A 4 x 3 texture of our own with twelve different colours, none of them white or black.
raster::COLORREF TextureColor(int x, int y) {
    return RGB(40 + 50 * x, 30 + 60 * y, 100 + 10 * (x + 4 * y));
}
QImage Texture() {
    std::vector<PixelSpec> pixels;
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) pixels.push_back({x, y, TextureColor(x, y)});
    return MakeBitmap(4, 3, kWhite, pixels);
}

class FillTest : public MainWindowTest {
  protected:
    void Begin(const std::vector<BitmapFile>& files) {
        Start(files);
        PaintCanvas(kWhite);
        window->SetPaletteColor1(kRed);
        window->SetPaletteColor2(kBlue);
    }
    // A one-pixel black outline of the box (l, t) - (r, b), both included; gapAt >= 0 leaves one
    // pixel of the top edge open at that x.
    void Outline(int l, int t, int r, int b, int gapAt = -1) {
        {
            auto s = window->SrcDc.WriteImage();
            s->fillRect({l, t, r + 1, t + 1}, kBlack);
            s->fillRect({l, b, r + 1, b + 1}, kBlack);
            s->fillRect({l, t, l + 1, b + 1}, kBlack);
            s->fillRect({r, t, r + 1, b + 1}, kBlack);
            if (gapAt >= 0) s->fillRect({gapAt, t, gapAt + 1, t + 1}, kWhite);
        }
        window->SrcDc.Refresh();
    }
    void Click(int button, float x, float y) { Gesture(button, {{x, y}}); }
};

TEST_F(FillTest, SolidFillStopsAtAnOutlineAndLeaksThroughAGap) {
    Begin({});
    SelectTool(kToolFill);
    struct Case {
        int button;
        int gapAt;
        raster::COLORREF ink;
        raster::COLORREF outside;  // at (10, 10), beyond the outline
    };
    const Case cases[] = {{forms::kLeftButton, -1, kRed, kWhite},
                          {forms::kRightButton, -1, kBlue, kWhite},
                          {forms::kLeftButton, 100, kRed, kRed}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gapAt);
        PaintCanvas(kWhite);
        Outline(50, 50, 150, 150, c.gapAt);
        Click(c.button, 100, 100);
        EXPECT_PIXEL(100, 100, c.ink);
        EXPECT_PIXEL(51, 149, c.ink);
        EXPECT_PIXEL(50, 100, kBlack);  // the outline itself keeps its colour
        EXPECT_PIXEL(10, 10, c.outside);
        EXPECT_PIXEL(499, 399, c.outside);
    }
    // A fill with the colour the region already has changes nothing.
    window->SetPaletteColor1(kRed);
    const raster::Surface before = window->SrcDc.Image();
    Click(forms::kLeftButton, 100, 100);
    EXPECT_TRUE(window->SrcDc.Image() == before);
}

TEST_F(FillTest, TextureFillsAreTiledFromTheCanvasOriginSoAdjacentFillsLineUp) {
    Begin({{"pattens", "tex.bmp", Texture()}});
    ASSERT_FALSE(window->ImgPatten.empty());
    SelectTool(kToolFill);
    window->SelectListEntry(window->cboFillType, 1);
    // Two regions split by a black column at x = 101; each filled from a press of its own.
    window->SrcDc.WriteImage({101, 0, 102, 400})->fillRect({101, 0, 102, 400}, kBlack);
    Click(forms::kLeftButton, 33, 17);
    Click(forms::kRightButton, 250, 390);  // the texture ignores the button's colour
    int wrong = 0;
    for (int y = 0; y < 400; ++y)
        for (int x = 0; x < 500; ++x) {
            if (x == 101) continue;
            const raster::COLORREF want = TextureColor(x % 4, y % 3);
            if (Pixel(x, y) != want && wrong++ < 5) EXPECT_PIXEL(x, y, want);
        }
    EXPECT_EQ(wrong, 0);
    EXPECT_PIXEL(101, 200, kBlack);
}

TEST_F(FillTest, TextureModeWithoutATextureFillsWithTheColour) {
    Begin({});
    ASSERT_TRUE(window->ImgPatten.empty());
    SelectTool(kToolFill);
    window->SelectListEntry(window->cboFillType, 1);
    Click(forms::kRightButton, 10, 10);
    EXPECT_PIXEL(10, 10, kBlue);
    EXPECT_PIXEL(499, 399, kBlue);
}

// Colour of Color1 = red, Color2 = blue, at a fraction t along the blend.
struct GradientCase {
    const char* name;
    std::pair<float, float> press, release;
    int mode;
    raster::RECT box;  // the filled rectangle, right/bottom exclusive
    bool firstIsLow;   // Color1 at the left column / top row
};

TEST_F(FillTest, GradientRunsFromColor1AtThePressToColor2AtTheRelease) {
    Begin({});
    SelectTool(kToolGradient);
    const GradientCase cases[] = {
        {"down right, horizontal", {10, 10}, {110, 60}, 0, {10, 10, 110, 60}, true},
        {"up left, horizontal", {110, 60}, {10, 10}, 0, {10, 10, 110, 60}, false},
        {"down right, vertical", {10, 10}, {110, 60}, 1, {10, 10, 110, 60}, true},
        {"up left, vertical", {110, 60}, {10, 10}, 1, {10, 10, 110, 60}, false},
    };
    for (const GradientCase& c : cases) {
        SCOPED_TRACE(c.name);
        PaintCanvas(kWhite);
        window->SelectListEntry(window->cboGrade, c.mode);
        // The right button plays no part: the colours are always Color1 then Color2.
        Gesture(forms::kRightButton, {c.press, {60, 30}, c.release});
        const raster::RECT& b = c.box;
        const raster::COLORREF low = c.firstIsLow ? kRed : kBlue;
        const raster::COLORREF high = c.firstIsLow ? kBlue : kRed;
        // Ends of the blend, and one colour per column (horizontal) or row (vertical).
        for (int y = b.top; y < b.bottom; ++y)
            for (int x = b.left; x < b.right; ++x) {
                const int along = c.mode == 0 ? x : y;
                const int first = c.mode == 0 ? b.left : b.top;
                const int last = c.mode == 0 ? b.right - 1 : b.bottom - 1;
                const raster::COLORREF line = c.mode == 0 ? Pixel(x, b.top) : Pixel(b.left, y);
                if (Pixel(x, y) != line) {
                    EXPECT_PIXEL(x, y, line);
                    return;
                }
                if (along == first && Pixel(x, y) != low) EXPECT_PIXEL(x, y, low);
                if (along == last && Pixel(x, y) != high) EXPECT_PIXEL(x, y, high);
            }
        EXPECT_PIXEL(b.right, b.top, kWhite);
        EXPECT_PIXEL(b.left, b.bottom, kWhite);
        EXPECT_PIXEL(b.left - 1, b.top, kWhite);
    }
}

TEST_F(FillTest, GradientPreviewIsABlackOutlineAndAClickFillsNothing) {
    Begin({});
    SelectTool(kToolGradient);
    forms::PictureBox& box = window->SrcDc;
    box.RaiseMouseDown(forms::kLeftButton, 0, 20, 20);
    box.RaiseMouseMove(forms::kLeftButton, 0, 80, 60);
    EXPECT_EQ(raster::FromPixel(box.Screen().at(50, 20)), kBlack);  // drawing colour is red
    EXPECT_EQ(raster::FromPixel(box.Screen().at(50, 40)), kWhite);  // hollow
    EXPECT_PIXEL(50, 20, kWhite);                                   // not in the image
    box.RaiseMouseUp(forms::kLeftButton, 0, 80, 60);
    EXPECT_EQ(box.transientRect(), raster::RECT{});
    PaintCanvas(kWhite);
    const raster::Surface before = box.Image();
    Gesture(forms::kLeftButton, {{40, 40}});
    EXPECT_TRUE(box.Image() == before);
}

TEST(ImageToolsGradient, VertexFieldsKeepTheirBitPattern) {
    struct Case {
        std::int32_t intensity;
        std::uint16_t field;
    };
    for (const Case c : {Case{0, 0}, Case{0x7F00, 0x7F00}, Case{32768, 0x8000}, Case{65280, 0xFF00}})
        EXPECT_EQ(ImageTools::ToColor16(c.intensity), c.field) << c.intensity;
    raster::TRIVERTEX v;
    ImageTools::SetVertexColor(v, RGB(0x12, 0x80, 0xFF));
    EXPECT_EQ(v.Red, 0x1200);
    EXPECT_EQ(v.Green, 0x8000);
    EXPECT_EQ(v.Blue, 0xFF00);
}

TEST(ImageToolsGradient, ResolveColorTranslatesOrGivesYellow) {
    EXPECT_EQ(ImageTools::ResolveColor(static_cast<std::int32_t>(RGB(1, 2, 3)), 0), RGB(1, 2, 3));
    EXPECT_EQ(ImageTools::ResolveColor(raster::SystemColorValue(raster::COLOR_WINDOW), 0), kWhite);
    EXPECT_EQ(ImageTools::ResolveColor(raster::kSystemColorFlag | 200, 0), ImageTools::kUntranslatedColor);
    // A vertex whose colour does not translate is drawn yellow.
    raster::Surface s(10, 1, kWhite);
    raster::DeviceContext dc(&s);
    ImageTools::FillGradientRect(&dc, 0, 0, 10, 1, raster::kSystemColorFlag | 200,
                                 static_cast<std::int32_t>(kGreen), 0);
    EXPECT_EQ(raster::FromPixel(s.at(0, 0)), RGB(255, 255, 0));
    EXPECT_EQ(raster::FromPixel(s.at(9, 0)), kGreen);
}

}  // namespace
