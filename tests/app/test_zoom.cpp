// The zoomed canvas of the real main window on the offscreen platform: every tool through the
// canvas widget at 400 % and 25 % against the same canvas points at 100 %, Ctrl+wheel keeping the
// point under the pointer, the wheel scrolling, fit to the window, the grips at 300 %, the View
// menu's levels and pixel grid, undo leaving the zoom alone, and what the view shows.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenuBar>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QWheelEvent>
#include <cmath>
#include <functional>

#include "app/Settings.h"
#include "app/ShapeOverlay.h"
#include "app/frmmain.h"
#include "controls/dFlatButton.h"
#include "platform/forms/PictureBoxWidget.h"
#include "platform/forms/StatusBar.h"
#include "tests/tools/MainWindowFixture.h"

namespace {
using namespace testing_app;
using raster::RGB;

class ZoomTest : public MainWindowTest {
  protected:
    void SetUp() override {
        // Settings of this process's own, so tests running side by side do not share the grid.
        static QTemporaryDir config;
        qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
        Settings::SetPixelGrid(false);
    }
    void SetCanvas(int w, int h) {
        window->SrcDc.SetSize(w, h);
        window->PlaceGrips();
        window->Form_Resize();
    }
    forms::PictureBoxWidget* view() const { return window->SrcDcView; }
    // The widget position whose pointer names canvas point (x, y) exactly at the current zoom.
    QPointF ScreenOf(float x, float y) const {
        const double z = window->Zoom();
        return QPointF((x + 0.5) * z - 0.5, (y + 0.5) * z - 0.5);
    }
    void Mouse(QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons held,
               Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QMouseEvent e(type, at, view()->mapToGlobal(at), button, held, mods);
        QApplication::sendEvent(view(), &e);
    }
    // Press, moves and release through the canvas widget at the screen places of canvas points.
    void ViewGesture(const std::vector<QPointF>& points) {
        Mouse(QEvent::MouseButtonPress, ScreenOf(points.front().x(), points.front().y()), Qt::LeftButton,
              Qt::LeftButton);
        for (std::size_t i = 1; i < points.size(); ++i)
            Mouse(QEvent::MouseMove, ScreenOf(points[i].x(), points[i].y()), Qt::NoButton, Qt::LeftButton);
        Mouse(QEvent::MouseButtonRelease, ScreenOf(points.back().x(), points.back().y()), Qt::LeftButton,
              Qt::NoButton);
    }
    void Wheel(QPoint inHolder, QPoint angle, Qt::KeyboardModifiers mods, QPoint pixels = QPoint()) {
        const QPointF local = view()->mapFrom(window->pHolder, QPointF(inHolder));
        QWheelEvent e(local, view()->mapToGlobal(local), pixels, angle, Qt::NoButton, mods, Qt::NoScrollPhase,
                      false);
        QApplication::sendEvent(view(), &e);
    }
    // One pixel of the image, shown as the canvas shows a change.
    void SetPixel(int x, int y, raster::COLORREF c) {
        window->SrcDc.WriteImage(raster::RECT{x, y, x + 1, y + 1})
            ->fillRect(raster::RECT{x, y, x + 1, y + 1}, c);
        window->SrcDc.Refresh();
    }
    // The continuous canvas point under a pHolder position.
    QPointF CanvasUnder(QPoint inHolder) const { return QPointF(inHolder - view()->pos()) / window->Zoom(); }
};

struct ToolCase {
    int tool;
    const char* name;
    std::vector<QPointF> points;
    std::function<void()> prepare = {};  // after the tool is chosen, before the gesture
};

TEST_F(ZoomTest, EveryToolDrawsTheSameCanvasPixelsAtEveryZoom) {
    const std::vector<QPointF> stroke = {{40, 36}, {61, 50}, {97, 44}, {120, 90}};
    const ToolCase cases[] = {
        {kToolPencil, "pencil", stroke},
        {kToolLine, "line", stroke},
        {kToolStar, "star", stroke},
        {kToolRectangle, "rectangle", stroke},
        {kToolFilledRectangle, "filled rectangle", stroke},
        {kToolCircle, "circle", stroke},
        {kToolFilledCircle, "filled circle", stroke},
        {kToolEllipse, "ellipse", stroke},
        {kToolFilledEllipse, "filled ellipse", stroke},
        {kToolRoundRect, "round rectangle", stroke},
        {kToolFilledRoundRect, "filled round rectangle", stroke},
        {kToolFreeCurve, "free curve", stroke},
        {kToolEraser, "eraser", stroke},
        {kToolGradient, "gradient", stroke},
        {kToolPolygon, "polygon", stroke},
        {kToolFill, "fill", {{130, 130}}},
        {kToolClone, "clone stamp", stroke,
         [this] {
             // Alt+click marks the source, through the widget like the stroke.
             Mouse(QEvent::MouseButtonPress, ScreenOf(110, 101), Qt::LeftButton, Qt::LeftButton,
                   Qt::AltModifier);
             Mouse(QEvent::MouseButtonRelease, ScreenOf(110, 101), Qt::LeftButton, Qt::NoButton,
                   Qt::AltModifier);
         }},
        {kToolNone, "paste", stroke,
         [this] {
             // A copy of a piece of the black bar, pasted with the stroke placing it.
             window->shpSelect->setGeometry(95, 95, 30, 12);
             window->shpSelect->show();
             window->mnuCopy_Click();
             window->mnuPaste_Click();
         }},
    };
    for (const double zoom : {4.0, 0.25}) {
        for (const ToolCase& c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << " at " << zoom * 100 << "%");
            Start();
            // A grey canvas (the eraser shows on it) with a black bar for the fill to stop at.
            PaintCanvas(RGB(200, 200, 200));
            window->SrcDc.WriteImage()->fillRect(raster::RECT{100, 100, 200, 102}, RGB(0, 0, 0));
            window->SrcDc.Refresh();
            const raster::Surface blank = window->SrcDc.Image();
            SelectTool(c.tool);
            if (c.prepare) c.prepare();
            ViewGesture(c.points);
            const raster::Surface atActual = window->SrcDc.Image();
            const QRect selectionAtActual = window->shpSelect->geometry();
            EXPECT_NE(atActual, blank) << "the gesture drew nothing";

            window->SrcDc.ReplaceImage(blank);
            window->SrcDc.Refresh();
            window->SetZoom(zoom);
            SelectTool(c.tool);
            if (c.prepare) c.prepare();
            ViewGesture(c.points);
            EXPECT_EQ(window->SrcDc.Image(), atActual);
            EXPECT_EQ(window->shpSelect->geometry(), selectionAtActual);
            window.reset();
        }
    }
}

TEST_F(ZoomTest, SelectionAndStatusAreInCanvasPixels) {
    Start();
    window->SetZoom(4.0);
    SelectTool(kToolSelect);
    ViewGesture({{10, 12}, {30, 40}});
    EXPECT_EQ(window->shpSelect->geometry(), QRect(10, 12, 20, 28));
    // On screen the outline stands around the zoomed rectangle.
    EXPECT_EQ(static_cast<QWidget*>(window->shpSelect)->geometry(), QRect(40, 48, 80, 112));
    Mouse(QEvent::MouseMove, ScreenOf(77, 55), Qt::NoButton, Qt::NoButton);
    window->SetZoom(1.0);
    const QString atZoom = window->PanelText(2);
    Mouse(QEvent::MouseMove, ScreenOf(77, 55), Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(window->PanelText(2), atZoom);
    EXPECT_EQ(static_cast<QWidget*>(window->shpSelect)->geometry(), QRect(10, 12, 20, 28));
}

// Zoomed, the handlers get fractional canvas points, but the status panel names the canvas pixel
// shown under the pointer: the one whose zoomed block holds the screen pixel.
TEST_F(ZoomTest, StatusNamesThePixelUnderThePointer) {
    Start();
    SetCanvas(2000, 1500);
    SelectTool(kToolPencil);
    for (const double zoom : {4.0, 1.5, 2.0 / 3, 0.25, 32.0}) {
        window->SetZoom(zoom);
        for (const QPoint s :
             {QPoint(0, 0), QPoint(3, 4), QPoint(5, 7), QPoint(401, 299), QPoint(399, 600)}) {
            Mouse(QEvent::MouseMove, QPointF(s), Qt::NoButton, Qt::NoButton);
            const int x = static_cast<int>(std::floor((s.x() + 0.5) / zoom));
            const int y = static_cast<int>(std::floor((s.y() + 0.5) / zoom));
            EXPECT_EQ(window->PanelText(2).toStdString(), QStringLiteral("%1,%2").arg(x).arg(y).toStdString())
                << "zoom " << zoom << " at " << s.x() << "," << s.y();
        }
    }
}

TEST_F(ZoomTest, CtrlWheelKeepsThePointUnderThePointer) {
    Start();
    SetCanvas(2000, 1500);
    struct Anchor {
        QPoint at;  // pHolder pixels
        const char* where;
    };
    const Anchor anchors[] = {{{300, 200}, "middle"}, {{5, 5}, "top-left"}, {{700, 480}, "bottom-right"}};
    for (const Anchor& a : anchors) {
        SCOPED_TRACE(a.where);
        window->SetZoom(1.0);
        for (int notch = 0; notch < 26; ++notch) {
            const bool in = notch < 10;
            const QPointF before = CanvasUnder(a.at);
            const double zoomBefore = window->Zoom();
            Wheel(a.at, QPoint(0, in ? 120 : -120), Qt::ControlModifier);
            const double z = window->Zoom();
            SCOPED_TRACE(testing::Message() << "zoom " << z);
            if (notch < 10 || notch > 16) {
                // Ten levels up from 100 % end at 3200 %; from there down to 6.25 %, then no further.
                if (zoomBefore != z) {
                    EXPECT_EQ(z > zoomBefore, in);
                }
            }
            const QPointF after = CanvasUnder(a.at);
            const QScrollBar* bars[2] = {window->hBar, window->vBar};
            const double moved[2] = {after.x() - before.x(), after.y() - before.y()};
            for (int axis = 0; axis < 2; ++axis) {
                const QScrollBar* bar = bars[axis];
                const bool atLimit = bar->value() == bar->minimum() || bar->value() == bar->maximum();
                // Half a screen pixel of rounding, in canvas pixels; at a scroll limit the clamp wins.
                if (!atLimit) {
                    EXPECT_LE(std::abs(moved[axis]), 0.5 / z + 1e-9) << "axis " << axis;
                }
            }
        }
        EXPECT_EQ(window->Zoom(), 1.0 / 16);
    }
    // Levels reached one notch at a time.
    window->SetZoom(1.0);
    Wheel({300, 200}, {0, 120}, Qt::ControlModifier);
    EXPECT_EQ(window->Zoom(), 1.5);
    // A touchpad's small steps add up to a notch before the zoom changes.
    Wheel({300, 200}, {0, 60}, Qt::ControlModifier);
    EXPECT_EQ(window->Zoom(), 1.5);
    Wheel({300, 200}, {0, 60}, Qt::ControlModifier);
    EXPECT_EQ(window->Zoom(), 2.0);
}

TEST_F(ZoomTest, WheelScrollsThroughTheScrollBars) {
    Start();
    SetCanvas(2000, 1500);
    const int step = QApplication::wheelScrollLines() * 20;
    Wheel({300, 200}, {0, -120}, Qt::NoModifier);
    EXPECT_EQ(window->vBar->value(), step);
    EXPECT_EQ(view()->y(), -step);
    Wheel({300, 200}, {0, -120}, Qt::ShiftModifier);
    EXPECT_EQ(window->hBar->value(), step);
    EXPECT_EQ(view()->x(), -step);
    // A touchpad's pixels as it reports them.
    Wheel({300, 200}, {0, -24}, Qt::NoModifier, {0, -7});
    EXPECT_EQ(window->vBar->value(), step + 7);
    // Clamped at the ends.
    for (int i = 0; i < 100; ++i) Wheel({300, 200}, {0, 120}, Qt::NoModifier);
    EXPECT_EQ(window->vBar->value(), 0);
}

TEST_F(ZoomTest, SpaceDragPansWithoutDrawing) {
    Start();
    SetCanvas(2000, 1500);
    PaintCanvas(RGB(255, 255, 255));
    const raster::Surface before = window->SrcDc.Image();
    SelectTool(kToolPencil);
    window->hBar->setValue(300);
    window->vBar->setValue(200);
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    QApplication::sendEvent(view(), &down);
    const QPointF start = QPointF(400, 300);
    Mouse(QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
    Mouse(QEvent::MouseMove, start + QPointF(50, 30), Qt::NoButton, Qt::LeftButton);
    Mouse(QEvent::MouseButtonRelease, start + QPointF(50, 30), Qt::LeftButton, Qt::NoButton);
    QKeyEvent up(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    QApplication::sendEvent(view(), &up);
    EXPECT_EQ(window->hBar->value(), 250);
    EXPECT_EQ(window->vBar->value(), 170);
    EXPECT_EQ(window->SrcDc.Image(), before);
    // Without Space the same drag draws again.
    ViewGesture({{600, 500}, {650, 530}});
    EXPECT_NE(window->SrcDc.Image(), before);
}

// Right after a click on a tool's button the keyboard focus is on the button, not the canvas: Space
// held there still arms the pan. Letting go, or the window losing the focus, disarms it.
TEST_F(ZoomTest, SpaceHeldOnAToolButtonPansTheCanvas) {
    Start();
    SetCanvas(2000, 1500);
    PaintCanvas(RGB(255, 255, 255));
    window->SetZoom(4.0);
    window->hBar->setValue(300);
    window->vBar->setValue(200);
    controls::dFlatButton* pencil = window->cmdtool[kToolPencil];
    const QPointF middle = QPointF(pencil->width(), pencil->height()) / 2;
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent click(type, middle, pencil->mapToGlobal(middle), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(pencil, &click);
    }
    ASSERT_EQ(window->CurrentTool, kToolPencil);
    const raster::Surface before = window->SrcDc.Image();
    auto space = [&](QEvent::Type type, bool repeat = false) {
        QKeyEvent key(type, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "), repeat);
        QApplication::sendEvent(pencil, &key);
    };
    auto drag = [&](QPointF start) {
        Mouse(QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
        Mouse(QEvent::MouseMove, start + QPointF(50, 30), Qt::NoButton, Qt::LeftButton);
        Mouse(QEvent::MouseButtonRelease, start + QPointF(50, 30), Qt::LeftButton, Qt::NoButton);
    };
    space(QEvent::KeyPress);
    space(QEvent::KeyPress, true);  // the key's auto-repeat changes nothing
    drag({400, 300});
    EXPECT_EQ(window->hBar->value(), 250);
    EXPECT_EQ(window->vBar->value(), 170);
    EXPECT_EQ(window->SrcDc.Image(), before);
    // An auto-repeated release is no release: still panning.
    space(QEvent::KeyRelease, true);
    drag({400, 300});
    EXPECT_EQ(window->hBar->value(), 200);
    EXPECT_EQ(window->SrcDc.Image(), before);
    // The window losing the focus forgets the held key: the same drag draws.
    QEvent deactivate(QEvent::WindowDeactivate);
    QApplication::sendEvent(window.get(), &deactivate);
    drag({400, 300});
    EXPECT_EQ(window->hBar->value(), 200);
    EXPECT_NE(window->SrcDc.Image(), before);
    // Held again and let go: the drag draws as well.
    const raster::Surface drawn = window->SrcDc.Image();
    space(QEvent::KeyPress);
    space(QEvent::KeyRelease);
    drag({600, 100});
    EXPECT_EQ(window->hBar->value(), 200);
    EXPECT_NE(window->SrcDc.Image(), drawn);
}

TEST_F(ZoomTest, FitToWindow) {
    Start();
    const int roomX = window->pHolder->width() - 18, roomY = window->pHolder->height() - 18;
    // The largest canvas: the whole of it in the viewport, no scroll bars, and no larger zoom fits.
    SetCanvas(16384, 16384);
    window->mnuFitWindow->trigger();
    const double z = window->Zoom();
    EXPECT_LT(z, 1.0 / 16);
    EXPECT_LE(window->ZoomedCanvasWidth(), roomX);
    EXPECT_LE(window->ZoomedCanvasHeight(), roomY);
    EXPECT_GE(window->ZoomedCanvasHeight(), std::min(roomX, roomY) - 1);
    EXPECT_FALSE(window->hBar->isEnabled());
    EXPECT_FALSE(window->vBar->isEnabled());
    QString shownZoom = window->sbZoom->text(1);
    ASSERT_TRUE(shownZoom.endsWith('%'));
    shownZoom.chop(1);
    EXPECT_NEAR(shownZoom.toDouble(), z * 100, 0.005);
    // The whole canvas drawn averaged: a white canvas shows white.
    const QImage shown = view()->grab().toImage();
    EXPECT_EQ(shown.pixelColor(shown.width() / 2, shown.height() / 2), QColor(Qt::white));
    // Zooming in from there goes to the smallest level.
    window->mnuZoomIn->trigger();
    EXPECT_EQ(window->Zoom(), 1.0 / 16);
    // A canvas that fits already stays at 100 %.
    SetCanvas(1, 1);
    window->mnuFitWindow->trigger();
    EXPECT_EQ(window->Zoom(), 1.0);
    EXPECT_EQ(window->sbZoom->text(1), "100%");
}

TEST_F(ZoomTest, GripsResizeByCanvasPixelsAt300Percent) {
    Start();
    SetCanvas(100, 80);
    window->SetZoom(3.0);
    EXPECT_EQ(window->pGripView[0]->pos(), QPoint(300, (240 - 6) / 2));
    EXPECT_EQ(window->pGripView[1]->pos(), QPoint(300, 240));
    EXPECT_EQ(window->pGripView[0]->size(), QSize(6, 6));
    auto drag = [&](int index, std::initializer_list<QPointF> pixels) {
        forms::PictureBox& g = *window->pGrip[index];
        g.RaiseMouseDown(forms::kLeftButton, 0, 3, 3);
        for (const QPointF& p : pixels) g.RaiseMouseMove(forms::kLeftButton, 0, float(p.x()), float(p.y()));
    };
    drag(0, {{33, 3}});  // 30 screen pixels right: 10 canvas pixels
    EXPECT_EQ(window->SrcDc.Width(), 110);
    EXPECT_EQ(window->SrcDc.Height(), 80);
    EXPECT_EQ(window->pGripView[0]->x(), 330);
    drag(1, {{3 - 15, 3 + 9}});  // the corner: 5 canvas pixels in, 3 down
    EXPECT_EQ(window->SrcDc.Width(), 105);
    EXPECT_EQ(window->SrcDc.Height(), 83);
    EXPECT_EQ(window->pGripView[1]->pos(), QPoint(315, 249));
}

TEST_F(ZoomTest, ViewMenuLevelsAndPanel) {
    Start();
    EXPECT_EQ(window->Zoom(), 1.0);
    EXPECT_EQ(window->sbZoom->text(1), "100%");
    const char* up[] = {"150%",  "200%",  "300%",  "400%",  "600%", "800%",
                        "1200%", "1600%", "2400%", "3200%", "3200%"};
    for (const char* text : up) {
        window->mnuZoomIn->trigger();
        EXPECT_EQ(window->sbZoom->text(1), text);
    }
    EXPECT_EQ(window->ZoomedCanvasWidth(), 500 * 32);
    const char* down[] = {"2400%", "1600%", "1200%", "800%",  "600%", "400%",  "300%",  "200%", "150%",
                          "100%",  "66.7%", "50%",   "33.3%", "25%",  "12.5%", "6.25%", "6.25%"};
    for (const char* text : down) {
        window->mnuZoomOut->trigger();
        EXPECT_EQ(window->sbZoom->text(1), text);
    }
    window->mnuActualSize->trigger();
    EXPECT_EQ(window->Zoom(), 1.0);
    EXPECT_EQ(view()->size(), QSize(500, 400));
    // The zoom stays through a new canvas of another size.
    window->SetZoom(2.0);
    SetCanvas(64, 48);
    EXPECT_EQ(window->Zoom(), 2.0);
    EXPECT_EQ(view()->size(), QSize(128, 96));
}

TEST_F(ZoomTest, PixelGridIsACheckItemKeptAsASetting) {
    Start();
    ASSERT_FALSE(window->mnuPixelGrid->isChecked());
    window->mnuPixelGrid->trigger();
    EXPECT_TRUE(window->mnuPixelGrid->isChecked());
    EXPECT_TRUE(view()->pixelGrid());
    EXPECT_TRUE(Settings::PixelGrid());
    // A new window starts with the stored setting.
    window.reset();
    Start();
    EXPECT_TRUE(window->mnuPixelGrid->isChecked());
    window->mnuPixelGrid->trigger();
    EXPECT_FALSE(Settings::PixelGrid());
}

TEST_F(ZoomTest, ZoomedViewShowsBlocksGridAndAverages) {
    Start();
    SetCanvas(40, 30);
    PaintCanvas(RGB(255, 255, 255));
    SetPixel(5, 4, RGB(0, 0, 0));
    window->SetZoom(8.0);
    QImage shown = view()->grab().toImage();
    // Pixel (5, 4) is an 8 x 8 black block; no grid while it is off.
    for (int dy = 0; dy < 8; ++dy)
        for (int dx = 0; dx < 8; ++dx) EXPECT_EQ(shown.pixelColor(40 + dx, 32 + dy), QColor(Qt::black));
    EXPECT_EQ(shown.pixelColor(48, 32), QColor(Qt::white));
    window->mnuPixelGrid->trigger();
    shown = view()->grab().toImage();
    EXPECT_EQ(shown.pixelColor(40, 35), QColor(128, 128, 128));  // the block's left edge
    EXPECT_EQ(shown.pixelColor(43, 32), QColor(128, 128, 128));  // its top edge
    EXPECT_EQ(shown.pixelColor(43, 35), QColor(Qt::black));
    // Below 800 % no grid.
    window->SetZoom(6.0);
    shown = view()->grab().toImage();
    EXPECT_EQ(shown.pixelColor(30, 26), QColor(Qt::black));
    // A change repaints at the zoom: a new dot appears in the tiles already made.
    SetPixel(1, 1, RGB(255, 0, 0));
    shown = view()->grab().toImage();
    EXPECT_EQ(shown.pixelColor(8, 8), QColor(Qt::red));
    // Zoomed out the dot is averaged into its screen pixel, not dropped.
    window->SetZoom(0.25);
    shown = view()->grab().toImage();
    EXPECT_NE(shown.pixelColor(1, 1), QColor(Qt::white));
    window->mnuPixelGrid->trigger();
}

TEST_F(ZoomTest, UndoLeavesTheZoomAlone) {
    Start();
    SetCanvas(600, 500);
    PaintCanvas(RGB(255, 255, 255));
    window->ResetHistory();
    const raster::Surface before = window->SrcDc.Image();
    SelectTool(kToolPencil);
    ViewGesture({{20, 20}, {200, 150}});
    window->SetZoom(4.0, QPoint(200, 150));
    const int h = window->hBar->value(), v = window->vBar->value();
    ASSERT_GT(h, 0);
    window->mnuUndo->trigger();
    EXPECT_EQ(window->SrcDc.Image(), before);
    EXPECT_EQ(window->Zoom(), 4.0);
    EXPECT_EQ(window->hBar->value(), h);
    EXPECT_EQ(window->vBar->value(), v);
    EXPECT_EQ(view()->size(), QSize(2400, 2000));
}

}  // namespace
