// The shape tools and the polygon of the real frmmain, driven through the canvas's events: the
// final shapes of both drag directions, the transient rubber band (filled for the solid variants),
// a click without movement, line styles at width 1 and 2, and the polygon chain with its
// double-click ending.
#include <QApplication>
#include <QComboBox>
#include <QMouseEvent>

#include "platform/forms/PictureBoxWidget.h"
#include "tests/tools/MainWindowFixture.h"

namespace {
using namespace testing_app;
using raster::RGB;

constexpr raster::COLORREF kWhite = RGB(255, 255, 255);
constexpr raster::COLORREF kRed = RGB(255, 0, 0);
constexpr raster::COLORREF kBlue = RGB(0, 0, 255);

class ShapesTest : public MainWindowTest {
  protected:
    void SetUp() override {
        Start();
        PaintCanvas(kWhite);
        window->SetPaletteColor1(kRed);
        window->SetPaletteColor2(kBlue);
    }
    void SetWidth(int width) { window->SelectListEntry(window->cboDW, width - 1); }
    void SetStyle(int index) { window->SelectListEntry(window->cboStyle, index); }
    raster::COLORREF ScreenPixel(int x, int y) { return raster::FromPixel(window->SrcDc.Screen().at(x, y)); }
    // The pixels that are not white, as a box: empty when nothing is painted.
    raster::RECT PaintedBounds() const {
        raster::RECT r{};
        const raster::Surface& s = window->SrcDc.Image();
        for (int y = 0; y < s.height(); ++y)
            for (int x = 0; x < s.width(); ++x)
                if (raster::FromPixel(s.at(x, y)) != kWhite)
                    r = raster::Union(r, raster::RECT{x, y, x + 1, y + 1});
        return r;
    }
    // Sends a Qt mouse event to the canvas widget, as the window system delivers it.
    void SendToCanvas(QEvent::Type type, float x, float y, Qt::MouseButton button) {
        const Qt::MouseButtons held =
            type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
        QMouseEvent e(type, QPointF(x, y), window->SrcDcView->mapToGlobal(QPointF(x, y)), button, held,
                      Qt::NoModifier);
        QApplication::sendEvent(window->SrcDcView, &e);
    }
};

struct FigureCase {
    int tool;
    raster::COLORREF inside;  // at the centre (30, 35) of the figure (10, 20) - (50, 50)
    PixelSpec edge;           // a pixel of the outline
};
const FigureCase kFigures[] = {
    {kToolRectangle, kWhite, {10, 35, kRed}}, {kToolFilledRectangle, kRed, {50, 20, kRed}},
    {kToolEllipse, kWhite, {10, 35, kRed}},   {kToolFilledEllipse, kRed, {30, 20, kRed}},
    {kToolRoundRect, kWhite, {30, 20, kRed}}, {kToolFilledRoundRect, kRed, {10, 35, kRed}},
};

TEST_F(ShapesTest, BothDragDirectionsGiveTheSameFigure) {
    SetWidth(1);
    for (const FigureCase& c : kFigures) {
        SCOPED_TRACE(c.tool);
        SelectTool(c.tool);
        PaintCanvas(kWhite);
        Gesture(forms::kLeftButton, {{50, 50}, {70, 80}, {10, 20}});
        const raster::Surface upLeft = window->SrcDc.Image();
        EXPECT_PIXEL(30, 35, c.inside);
        EXPECT_PIXEL(c.edge.x, c.edge.y, c.edge.color);
        EXPECT_PIXEL(60, 65, kWhite);  // the rubber band of the move to (70, 80) left nothing
        PaintCanvas(kWhite);
        Gesture(forms::kLeftButton, {{10, 20}, {50, 50}});
        EXPECT_TRUE(window->SrcDc.Image() == upLeft);
    }
    // The hollow rectangle's outline is exactly the box (10, 20) - (50, 50), both corners included.
    SelectTool(kToolRectangle);
    PaintCanvas(kWhite);
    Gesture(forms::kLeftButton, {{50, 50}, {10, 20}});
    EXPECT_EQ(PaintedBounds(), (raster::RECT{10, 20, 51, 51}));
    EXPECT_PIXEL(10, 20, kRed);
    EXPECT_PIXEL(50, 50, kRed);
    EXPECT_PIXEL(11, 21, kWhite);
}

TEST_F(ShapesTest, LineAndCirclesFromThePressPoint) {
    SetWidth(1);
    SelectTool(kToolLine);
    Gesture(forms::kRightButton, {{10, 20}, {50, 50}});
    EXPECT_PIXEL(10, 20, kBlue);  // a right-button drag draws in Color2
    EXPECT_PIXEL(30, 35, kBlue);
    EXPECT_PIXEL(50, 50, kBlue);
    // Radius 5 = the distance from (100, 100) to (103, 104).
    for (int tool : {kToolCircle, kToolFilledCircle}) {
        SCOPED_TRACE(tool);
        SelectTool(tool);
        PaintCanvas(kWhite);
        Gesture(forms::kLeftButton, {{100, 100}, {103, 104}});
        EXPECT_EQ(PaintedBounds(), (raster::RECT{95, 95, 106, 106}));
        EXPECT_PIXEL(105, 100, kRed);
        EXPECT_PIXEL(100, 95, kRed);
        EXPECT_PIXEL(100, 100, tool == kToolFilledCircle ? kRed : kWhite);
    }
}

TEST_F(ShapesTest, RubberBandIsTransientAndSolidVariantsArePreviewedFilled) {
    SetWidth(1);
    const int tools[] = {
        kToolLine,    kToolRectangle,     kToolFilledRectangle, kToolCircle,          kToolFilledCircle,
        kToolEllipse, kToolFilledEllipse, kToolRoundRect,       kToolFilledRoundRect, kToolPolygon};
    for (int tool : tools) {
        SCOPED_TRACE(tool);
        SelectTool(tool);
        window->PolygonOpen = false;
        PaintCanvas(kWhite);
        forms::PictureBox& box = window->SrcDc;
        box.RaiseMouseDown(forms::kLeftButton, 0, 200, 200);
        const raster::Surface afterPress = box.Image();  // the polygon's press puts its first dot
        box.RaiseMouseMove(forms::kLeftButton, 0, 240, 240);
        // The band's end (the line family) or its centre region (the figures) shows on the screen only.
        const bool filled = tool == kToolFilledRectangle || tool == kToolFilledCircle ||
                            tool == kToolFilledEllipse || tool == kToolFilledRoundRect;
        if (filled) {
            EXPECT_EQ(ScreenPixel(220, 220), kRed);
        }
        EXPECT_TRUE(box.Image() == afterPress);
        EXPECT_NE(box.transientRect(), raster::RECT{});
        // The next move wipes the previous band: nothing of it is left beyond the new one.
        box.RaiseMouseMove(forms::kLeftButton, 0, 190, 190);
        EXPECT_EQ(ScreenPixel(235, 235), kWhite);
        box.RaiseMouseUp(forms::kLeftButton, 0, 190, 190);
        EXPECT_EQ(box.transientRect(), raster::RECT{});
    }
}

TEST_F(ShapesTest, ClickWithoutMovementDrawsAtMostADot) {
    // Width 3: a dot reaches one pixel around the press point.
    for (int tool : {kToolLine, kToolRectangle, kToolFilledRectangle, kToolCircle, kToolFilledCircle,
                     kToolEllipse, kToolFilledEllipse, kToolRoundRect, kToolFilledRoundRect}) {
        SCOPED_TRACE(tool);
        SelectTool(tool);
        PaintCanvas(kWhite);
        Gesture(forms::kLeftButton, {{100, 100}});
        const raster::RECT r = PaintedBounds();
        if (!r.empty()) {
            EXPECT_GE(r.left, 99);
            EXPECT_GE(r.top, 99);
            EXPECT_LE(r.right, 102);
            EXPECT_LE(r.bottom, 102);
        }
    }
}

TEST_F(ShapesTest, LineStylesShowOnlyAtWidthOne) {
    SelectTool(kToolRectangle);
    SetStyle(1);  // "- -"
    struct Case {
        int width;
        bool gaps;
    };
    for (const Case c : {Case{1, true}, Case{2, false}}) {
        SCOPED_TRACE(c.width);
        SetWidth(c.width);
        PaintCanvas(kWhite);
        Gesture(forms::kLeftButton, {{20, 20}, {220, 120}});
        int white = 0;
        for (int x = 20; x <= 220; ++x) white += Pixel(x, 20) == kWhite;
        EXPECT_EQ(white > 0, c.gaps) << white << " white pixels on the top edge";
        EXPECT_PIXEL(20, 20, kRed);
    }
}

// A chain A-B, C-D, then a double-click at E, delivered to the canvas widget as the window system
// delivers it (press, release, double-click, release): A-B, B-C, C-D and D-E, nothing back to A.
// Only the left button double-clicks: with the right one the second click is a plain click at E,
// and the chain, drawn in Color2, stays open.
TEST_F(ShapesTest, PolygonChainEndsAtTheDoubleClickWithoutClosing) {
    SetWidth(1);
    struct Case {
        Qt::MouseButton button;
        int runtimeButton;
        raster::COLORREF ink;
        bool ends;
    };
    for (const Case& c : {Case{Qt::LeftButton, forms::kLeftButton, kRed, true},
                          Case{Qt::RightButton, forms::kRightButton, kBlue, false}}) {
        SCOPED_TRACE(c.runtimeButton);
        SelectTool(kToolPolygon);
        PaintCanvas(kWhite);
        Gesture(c.runtimeButton, {{20, 20}, {60, 30}, {100, 20}});    // A-B
        Gesture(c.runtimeButton, {{100, 100}, {60, 90}, {20, 100}});  // C-D
        SendToCanvas(QEvent::MouseButtonPress, 150, 150, c.button);   // E
        SendToCanvas(QEvent::MouseButtonRelease, 150, 150, c.button);
        SendToCanvas(QEvent::MouseButtonDblClick, 150, 150, c.button);
        SendToCanvas(QEvent::MouseButtonRelease, 150, 150, c.button);
        EXPECT_EQ(window->PolygonOpen, !c.ends);
        EXPECT_PIXEL(60, 20, c.ink);   // A-B
        EXPECT_PIXEL(100, 60, c.ink);  // B-C
        EXPECT_PIXEL(60, 100, c.ink);  // C-D
        EXPECT_PIXEL(85, 125, c.ink);  // D-E
        EXPECT_PIXEL(150, 150, c.ink);
        EXPECT_PIXEL(85, 85, kWhite);  // E-A would pass here
        EXPECT_PIXEL(20, 60, kWhite);  // D-A would pass here
        EXPECT_PIXEL(60, 30, kWhite);  // the rubber bands left nothing
        if (!c.ends) {
            window->SrcDc_DblClick();
            continue;
        }
        // The next press starts a new chain: a dot, no segment from E.
        Gesture(c.runtimeButton, {{300, 300}});
        EXPECT_TRUE(window->PolygonOpen);
        EXPECT_PIXEL(300, 300, c.ink);
        EXPECT_PIXEL(225, 225, kWhite);
        window->SrcDc_DblClick();
    }
}

TEST_F(ShapesTest, OpenPolygonSurvivesOtherTools) {
    SetWidth(1);
    SelectTool(kToolPolygon);
    Gesture(forms::kLeftButton, {{20, 20}, {100, 20}});
    SelectTool(kToolPencil);
    Gesture(forms::kLeftButton, {{300, 300}, {310, 300}});
    SelectTool(kToolPolygon);
    EXPECT_TRUE(window->PolygonOpen);
    Gesture(forms::kLeftButton, {{100, 100}});
    EXPECT_PIXEL(100, 60, kRed);  // joined from the chain's last vertex B
    EXPECT_PIXEL(200, 200, kWhite);
}

}  // namespace
