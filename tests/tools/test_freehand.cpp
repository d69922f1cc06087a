// The freehand tools of the real frmmain, driven through the canvas's events: each tool's pixels
// for press, move and release with the left, right and middle buttons, the drawing state around a
// gesture, the status-bar pointer text and the trailing hint box.
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QMouseEvent>
#include <set>

#include "app/ShapeOverlay.h"
#include "platform/forms/PictureBoxWidget.h"
#include "platform/forms/Rnd.h"
#include "tests/tools/MainWindowFixture.h"

namespace {
using namespace testing_app;
using raster::RGB;

constexpr raster::COLORREF kWhite = RGB(255, 255, 255);
constexpr raster::COLORREF kRed = RGB(255, 0, 0);
constexpr raster::COLORREF kBlue = RGB(0, 0, 255);
constexpr raster::COLORREF kGreen = RGB(0, 160, 0);
constexpr raster::COLORREF kBlack = RGB(0, 0, 0);

// A brush of our own: a 5 x 5 plus sign in black ink with a red centre, magenta elsewhere.
QImage PlusBrush() {
    return MakeBitmap(5, 5, raster::kMagenta,
                      {{2, 0, kBlack},
                       {2, 1, kBlack},
                       {0, 2, kBlack},
                       {1, 2, kBlack},
                       {2, 2, kRed},
                       {3, 2, kBlack},
                       {4, 2, kBlack},
                       {2, 3, kBlack},
                       {2, 4, kBlack}});
}

class FreehandTest : public MainWindowTest {
  protected:
    void SetUp() override {
        Start({{"brushs", "plus.bmp", PlusBrush()}});
        PaintCanvas(kWhite);
        window->SetPaletteColor1(kRed);
        window->SetPaletteColor2(kBlue);
    }
    // A gesture with the button; green is the drawing colour a middle-button gesture keeps.
    void Stroke(int button, const std::vector<std::pair<float, float>>& points) {
        window->SrcDc.SetForeColor(kGreen);
        Gesture(button, points);
    }
    std::set<std::pair<int, int>> Painted() const {
        std::set<std::pair<int, int>> out;
        const raster::Surface& s = window->SrcDc.Image();
        for (int y = 0; y < s.height(); ++y)
            for (int x = 0; x < s.width(); ++x)
                if (raster::FromPixel(s.at(x, y)) != kWhite) out.insert({x, y});
        return out;
    }
};

struct ButtonCase {
    int button;
    raster::COLORREF ink;
};
const ButtonCase kButtons[] = {
    {forms::kLeftButton, kRed}, {forms::kRightButton, kBlue}, {forms::kMiddleButton, kGreen}};

TEST_F(FreehandTest, PencilDrawsInTheButtonsColour) {
    SelectTool(kToolPencil);
    int row = 20;
    for (const ButtonCase& b : kButtons) {
        SCOPED_TRACE(b.button);
        Stroke(b.button, {{10, float(row)}, {40, float(row)}, {40, float(row + 20)}});
        EXPECT_PIXEL(10, row, b.ink);
        EXPECT_PIXEL(25, row, b.ink);
        EXPECT_PIXEL(40, row + 10, b.ink);
        EXPECT_PIXEL(25, row + 10, kWhite);  // no segment closes the stroke
        EXPECT_PIXEL(25, row + 3, kWhite);   // width 3 reaches one pixel off the centre line
        EXPECT_PIXEL(25, row + 1, b.ink);
        row += 60;
    }
    EXPECT_FALSE(window->IsMouseDown);
    EXPECT_TRUE(window->SrcDc.AutoRedraw());
    EXPECT_EQ(window->SrcDc.FillStyle(), 1);
}

TEST_F(FreehandTest, PressWithoutMovementLeavesOneMark) {
    struct Case {
        int tool;
        bool marks;
    };
    const Case cases[] = {{kToolPencil, true}, {kToolStar, false}, {kToolFreeCurve, true},
                          {kToolSpray, true},  {kToolBrush, true}, {kToolPickColor, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tool);
        PaintCanvas(kWhite);
        SelectTool(c.tool);
        Gesture(forms::kLeftButton, {{100, 100}});
        EXPECT_EQ(Painted().empty(), !c.marks);
    }
    // The pencil's dot and the free curve's closing dot have the line width: 3 pixels across.
    window->SetPaletteColor1(kRed);  // the pick above took white from the canvas
    for (int tool : {kToolPencil, kToolFreeCurve}) {
        PaintCanvas(kWhite);
        SelectTool(tool);
        Gesture(forms::kLeftButton, {{100, 100}});
        EXPECT_PIXEL(100, 100, kRed);
        EXPECT_PIXEL(101, 100, kRed);
        EXPECT_PIXEL(99, 100, kRed);
        EXPECT_PIXEL(102, 100, kWhite);
        EXPECT_PIXEL(100, 102, kWhite);
    }
}

TEST_F(FreehandTest, StarLeavesAFanFromThePressPoint) {
    SelectTool(kToolStar);
    for (const ButtonCase& b : kButtons) {
        SCOPED_TRACE(b.button);
        PaintCanvas(kWhite);
        Stroke(b.button, {{50, 50}, {90, 50}, {50, 90}});
        EXPECT_PIXEL(70, 50, b.ink);
        EXPECT_PIXEL(50, 70, b.ink);
        EXPECT_PIXEL(70, 70, kWhite);  // no ray between the two move points
        EXPECT_PIXEL(60, 60, kWhite);
    }
    EXPECT_EQ(window->LastX, 50.0f);
    EXPECT_EQ(window->LastY, 50.0f);
}

TEST_F(FreehandTest, FreeCurveClosesFromTheReleaseToTheStart) {
    SelectTool(kToolFreeCurve);
    for (const ButtonCase& b : kButtons) {
        SCOPED_TRACE(b.button);
        PaintCanvas(kWhite);
        Stroke(b.button, {{20, 20}, {80, 20}, {80, 80}});
        EXPECT_PIXEL(50, 20, b.ink);
        EXPECT_PIXEL(80, 50, b.ink);
        EXPECT_PIXEL(50, 50, b.ink);  // the closing line from (80, 80) back to (20, 20)
        EXPECT_PIXEL(20, 50, kWhite);
    }
}

// Where the spray's dots should fall for a press at `press` and one move to `move`, width 1.
std::set<std::pair<int, int>> ExpectedSpray(std::pair<int, int> press, std::pair<int, int> move) {
    forms::ResetRnd();
    std::set<std::pair<int, int>> dots;
    std::pair<int, int> last = press;
    for (std::pair<int, int> pointer : {press, move}) {
        for (int i = 0; i < 11; ++i) {
            const int dx = static_cast<int>(std::floor(forms::Rnd() * 10.0f)) - 5;
            const int dy = static_cast<int>(std::floor(forms::Rnd() * 10.0f)) - 5;
            dots.insert({last.first + dx, last.second + dy});
            last = pointer;
        }
    }
    return dots;
}

TEST_F(FreehandTest, SprayGunBurstsOfElevenDotsAtTheirOffsets) {
    SelectTool(kToolSpray);
    window->SelectListEntry(window->cboDW, 0);  // width 1: one pixel a dot
    const auto expected = ExpectedSpray({100, 100}, {200, 150});
    forms::ResetRnd();
    Gesture(forms::kRightButton, {{100, 100}, {200, 150}});
    EXPECT_EQ(Painted(), expected);
    for (auto [x, y] : expected) EXPECT_PIXEL(x, y, kBlue);
    // Width 3: the cloud lies in -5..24 of the pointer (dots 3 across), mostly below and right.
    PaintCanvas(kWhite);
    window->SelectListEntry(window->cboDW, 2);
    for (int burst = 0; burst < 20; ++burst) Gesture(forms::kLeftButton, {{200, 200}});
    for (auto [x, y] : Painted()) {
        EXPECT_GE(x, 200 - 5 - 1);
        EXPECT_LE(x, 200 + 24 + 1);
        EXPECT_GE(y, 200 - 5 - 1);
        EXPECT_LE(y, 200 + 24 + 1);
    }
}

TEST_F(FreehandTest, BrushStampTintsBlackInTheButtonsColour) {
    SelectTool(kToolBrush);
    ASSERT_EQ(window->SrcBrush1.ScaleWidth(), 5);
    int x = 30;
    for (const ButtonCase& b : kButtons) {
        SCOPED_TRACE(b.button);
        PaintCanvas(RGB(200, 200, 200));
        Stroke(b.button, {{float(x), 40}});
        // Top-left at (x - 2, 38): the plus is centred on the pointer.
        EXPECT_PIXEL(x, 38, b.ink);
        EXPECT_PIXEL(x - 2, 40, b.ink);
        EXPECT_PIXEL(x + 2, 40, b.ink);
        EXPECT_PIXEL(x, 42, b.ink);
        EXPECT_PIXEL(x, 40, kRed);                    // other colours are stamped unchanged
        EXPECT_PIXEL(x - 1, 39, RGB(200, 200, 200));  // magenta is see-through
        EXPECT_PIXEL(x, 43, RGB(200, 200, 200));
        x += 20;
    }
    // The loaded brush itself keeps its black ink; only the copy is tinted.
    EXPECT_EQ(raster::FromPixel(window->SrcBrush1.Image().at(2, 0)), kBlack);
}

TEST_F(FreehandTest, EraserPaintsTheCanvasBackColour) {
    struct EraserCase {
        int shape;
        int size;
        int inside;   // distance from the pointer that is cleared
        int outside;  // distance that is kept
    };
    const EraserCase cases[] = {{0, 10, 4, 8}, {1, 10, 9, 13}, {0, 20, 9, 13}};
    window->SrcDc.SetBackColor(static_cast<forms::OleColor>(RGB(250, 240, 10)));
    const raster::COLORREF back = RGB(250, 240, 10);
    SelectTool(kToolEraser);
    for (const EraserCase& c : cases) {
        SCOPED_TRACE(c.shape * 1000 + c.size);
        window->SelectListEntry(window->cboEraseType, c.shape);
        window->cboWidth->setCurrentIndex(c.size - 1);
        PaintCanvas(kBlack);
        Gesture(forms::kMiddleButton, {{100, 100}});
        EXPECT_PIXEL(100, 100, back);
        EXPECT_PIXEL(100 - c.inside, 100, back);
        EXPECT_PIXEL(100, 100 + c.inside, back);
        EXPECT_PIXEL(100 - c.outside, 100, kBlack);
        EXPECT_PIXEL(100 + c.outside + 1, 100, kBlack);
        EXPECT_PIXEL(100, 100 - c.outside, kBlack);
        EXPECT_EQ(window->MarkX, 100.0f - c.size / 2);
    }
    // The square's corners: top-left 5 up and left of the pointer for size 10.
    window->SelectListEntry(window->cboEraseType, 0);
    window->cboWidth->setCurrentIndex(9);
    PaintCanvas(kBlack);
    Gesture(forms::kLeftButton, {{100, 100}});
    EXPECT_PIXEL(95, 95, back);
    EXPECT_PIXEL(104, 104, back);
    // The circle's diagonal reach is its radius, not the square's corner.
    window->SelectListEntry(window->cboEraseType, 1);
    PaintCanvas(kBlack);
    Gesture(forms::kLeftButton, {{100, 100}});
    EXPECT_PIXEL(106, 106, back);
    EXPECT_PIXEL(110, 110, kBlack);
}

TEST_F(FreehandTest, PickColourTakesTheCanvasColourForLeftAndRightOnly) {
    {
        auto image = window->SrcDc.WriteImage({5, 5, 7, 6});
        image->at(5, 5) = raster::ToPixel(RGB(9, 8, 7));
        image->at(6, 5) = raster::ToPixel(RGB(1, 2, 3));
    }
    SelectTool(kToolPickColor);
    struct PickCase {
        int button;
        std::vector<std::pair<float, float>> path;
        raster::COLORREF color1, color2;
    };
    const PickCase cases[] = {
        {forms::kLeftButton, {{5, 5}}, RGB(9, 8, 7), kBlue},
        {forms::kRightButton, {{5, 5}, {6, 5}}, kRed, RGB(1, 2, 3)},  // dragging keeps picking
        {forms::kMiddleButton, {{5, 5}}, kRed, kBlue},
        {forms::kLeftButton, {{5, 5}, {-3, -3}}, RGB(9, 8, 7), kBlue},  // outside picks nothing
    };
    for (const PickCase& c : cases) {
        window->SetPaletteColor1(kRed);
        window->SetPaletteColor2(kBlue);
        Stroke(c.button, c.path);
        EXPECT_EQ(window->PaletteColor1(), c.color1) << c.button;
        EXPECT_EQ(window->PaletteColor2(), c.color2) << c.button;
    }
}

TEST_F(FreehandTest, ReleaseMarksTheDocumentForEveryToolAndKeepsCutDisabled) {
    // The text tool's release opens its dialog: cancelled here, so it draws nothing.
    forms::ScopedModalRunner cancel([](QDialog& form, QWidget*) {
        form.reject();
        return form.result();
    });
    // Tools whose gesture changes no pixel; the others' drawing is tested with each tool.
    for (int tool : {kToolPickColor, kToolText, kToolNone}) {
        window->setWindowTitle("Pelmora2012");
        window->CurrentTool = tool;
        Gesture(forms::kLeftButton, {{10, 10}, {30, 30}});
        EXPECT_EQ(window->windowTitle(), "Pelmora2012*") << tool;
        EXPECT_FALSE(window->mnuCut->isEnabled());
        EXPECT_FALSE(window->mnuCopy->isEnabled());
        EXPECT_FALSE(window->HintVisible());
    }
    EXPECT_TRUE(Painted().empty());
    // A visible selection enables Cut and Copy at the release.
    window->CurrentTool = kToolPencil;
    window->shpSelect->show();
    Gesture(forms::kLeftButton, {{10, 10}});
    EXPECT_TRUE(window->mnuCut->isEnabled());
    EXPECT_TRUE(window->mnuCopy->isEnabled());
}

TEST_F(FreehandTest, MovingWithoutAButtonOnlyWritesThePosition) {
    SelectTool(kToolPencil);
    window->SrcDc.RaiseMouseMove(0, 0, 120, 45);
    EXPECT_EQ(window->PanelText(2), "120,45");
    window->SrcDc.RaiseMouseMove(0, 0, -4, 7.5f);
    EXPECT_EQ(window->PanelText(2), "-4,7.5");
    EXPECT_TRUE(Painted().empty());
    EXPECT_FALSE(window->HintVisible());
    // The select tool shows its hint, trailing the pointer in window pixels.
    SelectTool(kToolSelect);
    window->SrcDc.RaiseMouseMove(0, 0, 120, 45);
    ASSERT_TRUE(window->HintVisible());
    EXPECT_EQ(window->Label7->text(), "选择一个区域,按Del可删除或可在菜单栏里选择功能");
    EXPECT_EQ(window->Picture1->pos(), QPoint(112 + 120 + 10, 43 + 45 + 10));
    EXPECT_TRUE(Painted().empty());
}

TEST_F(FreehandTest, DoubleClickEndsThePolygonChainAndDeleteNeedsASelection) {
    window->PolygonOpen = true;
    window->SrcDc.RaiseDblClick();
    EXPECT_FALSE(window->PolygonOpen);
    window->SrcDc.RaiseKeyUp(46, 0);
    EXPECT_TRUE(Painted().empty());
}

TEST_F(FreehandTest, RealPointerEventsDrawThroughTheCanvasWidget) {
    SelectTool(kToolPencil);
    window->show();
    QWidget* canvas = window->SrcDcView;
    const QPoint origin = window->SrcDcView->innerOrigin();
    auto send = [&](QEvent::Type type, QPoint p, Qt::MouseButton button, Qt::MouseButtons held) {
        QMouseEvent e(type, QPointF(p + origin), canvas->mapToGlobal(QPointF(p + origin)), button, held,
                      Qt::NoModifier);
        QApplication::sendEvent(canvas, &e);
    };
    send(QEvent::MouseButtonPress, {10, 10}, Qt::RightButton, Qt::RightButton);
    send(QEvent::MouseMove, {60, 10}, Qt::NoButton, Qt::RightButton);
    send(QEvent::MouseButtonRelease, {60, 10}, Qt::RightButton, Qt::NoButton);
    EXPECT_PIXEL(35, 10, kBlue);
    EXPECT_EQ(window->windowTitle(), "Pelmora2012*");
    EXPECT_EQ(window->PanelText(2), "60,10");
}

}  // namespace
