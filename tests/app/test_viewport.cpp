// The viewport of the real main window on the offscreen platform: the layout after a resize, the
// scroll ranges and positions, the resize grips and marker squares with the live drag, and the "S"
// button.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>

#include "app/frmmain.h"
#include "platform/forms/PictureBoxWidget.h"
#include "platform/forms/StatusBar.h"
#include "tests/tools/MainWindowFixture.h"

namespace {
using namespace testing_app;

class ViewportTest : public MainWindowTest {
  protected:
    // Resizes the window so that its client area is w x h.
    void ResizeClient(int w, int h) {
        // The window has to be taller than the client area by the menu bar. The client area is
        // also resized directly, so that its size is exact, and the pending events are then
        // handled before a test reads any geometry.
        window->resize(w, h + window->menuBar()->sizeHint().height());
        window->client->resize(w, h);
        QApplication::processEvents();
    }
    void SetCanvas(int w, int h) {
        // SetSize changes only the canvas here, so the squares are placed for the new size and
        // Form_Resize then works out the scroll ranges.
        window->SrcDc.SetSize(w, h);
        window->PlaceGrips();
        window->Form_Resize();
    }
    // The whole viewport, including the 18 pixels that a scroll bar covers.
    int VW() const { return window->pHolder->width(); }
    int VH() const { return window->pHolder->height(); }
    QPoint grip(int i) const { return window->pGripView[i]->pos(); }
    // A press on grip `index` at (x, y) of its own pixels, moves to each point, no release.
    void DragGrip(int index, int button, std::initializer_list<QPointF> moves) {
        // Leaves the button pressed, so what a test sees afterwards is the effect of the moves
        // alone.
        forms::PictureBox& g = *window->pGrip[index];
        g.RaiseMouseDown(button, 0, 3, 3);
        for (const QPointF& p : moves) g.RaiseMouseMove(button, 0, float(p.x()), float(p.y()));
    }
};

TEST_F(ViewportTest, LayoutFollowsTheClientArea) {
    Start();
    // Read from the widget, since the height of the status bar depends on the style and font.
    const int bar = window->sbar1->height();
    // The first size comes again at the end, to show that the layout depends on the present size
    // and not on the sizes before it.
    for (const QSize client : {QSize(892, 582), QSize(1300, 900), QSize(640, 480), QSize(892, 582)}) {
        SCOPED_TRACE(testing::Message() << client.width() << "x" << client.height());
        ResizeClient(client.width(), client.height());
        // The viewport at (113, 42) of the client area, the canvas at (116, 44).
        const int vw = client.width() - 113, vh = client.height() - bar - 42;
        EXPECT_EQ(window->pHolder->geometry(), QRect(113, 42, vw, vh));
        EXPECT_EQ(window->SrcDcView->mapTo(window->client, QPoint(0, 0)), QPoint(116, 44));
        EXPECT_EQ(window->pTools->height(), vh + 2);
        // Each bar stops 18 pixels short of the corner, which belongs to the button.
        EXPECT_EQ(window->vBar->geometry(), QRect(vw - 18, 0, 18, vh - 18));
        EXPECT_EQ(window->hBar->geometry(), QRect(0, vh - 18, vw - 18, 18));
        EXPECT_EQ(window->pSpacer->geometry(), QRect(vw - 18, vh - 18, 18, 18));
    }
    // Too small for the viewport: the steps that would give negative sizes are skipped.
    const QRect vBarBefore = window->vBar->geometry();
    // 60 - 113 is negative, so there is no valid viewport width; the vertical bar must keep the
    // height it had.
    ResizeClient(60, 40);
    EXPECT_EQ(window->vBar->height(), vBarBefore.height());
    EXPECT_GE(window->pHolder->width(), 0);
}

TEST_F(ViewportTest, ScrollRangesAndVisibility) {
    Start();
    struct Case {
        int cw, ch;
    };
    // The canvases fit, overflow both ways, overflow in width only, in height only, and go beyond
    // 16 bits.
    for (const Case c :
         {Case{500, 400}, Case{2000, 1500}, Case{2000, 300}, Case{300, 1500}, Case{40000, 20}}) {
        SCOPED_TRACE(testing::Message() << c.cw << "x" << c.ch);
        SetCanvas(c.cw, c.ch);
        // The 18 makes up for the strip under the other bar. In a viewport 779 wide, a canvas of
        // 2000 gives 1239, while one of 500 gives -261: the bar is then disabled and hidden, with
        // a maximum of 0.
        const int hMax = c.cw - VW() + 18, vMax = c.ch - VH() + 18;
        EXPECT_EQ(window->hBar->isEnabled(), hMax > 0);
        EXPECT_EQ(window->vBar->isEnabled(), vMax > 0);
        EXPECT_EQ(window->hBar->isHidden(), hMax <= 0);
        EXPECT_EQ(window->vBar->isHidden(), vMax <= 0);
        EXPECT_EQ(window->hBar->maximum(), std::max(0, hMax));
        EXPECT_EQ(window->vBar->maximum(), std::max(0, vMax));
    }
    // Beyond 16 bits the bar still reaches the canvas's far end.
    window->hBar->setValue(window->hBar->maximum());
    // The last case left the canvas 40000 wide, so the bar is now at the end of that range.
    EXPECT_EQ(window->SrcDcView->x(), -(40000 - VW() + 18));
    EXPECT_GT(window->hBar->maximum(), 32767);
}

TEST_F(ViewportTest, ScrollingMovesTheCanvasAndTheLeftAndTopMarkers) {
    Start();
    EXPECT_EQ(window->SrcDcView->pos(), QPoint(3, 2));  // design place until a bar moves
    SetCanvas(2000, 1500);
    EXPECT_EQ(window->SrcDcView->pos(), QPoint(3, 2));
    window->hBar->setValue(300);
    // The first move drops the design offset of 3: the canvas goes to -300, not to -297.
    EXPECT_EQ(window->SrcDcView->x(), -300);
    for (int i : {5, 8, 6}) EXPECT_EQ(grip(i).x(), -300) << "pGrip(" << i << ")";
    // The squares on the right side keep their x at the canvas width while the bar moves.
    EXPECT_EQ(grip(0).x(), 2000);
    EXPECT_EQ(grip(1).x(), 2000);
    window->vBar->setValue(200);
    EXPECT_EQ(window->SrcDcView->y(), -200);
    for (int i : {3, 5}) EXPECT_EQ(grip(i).y(), -200) << "pGrip(" << i << ")";
    EXPECT_EQ(window->itouchView[3]->y(), -200);
    EXPECT_EQ(grip(2).y(), 1500);
    // Dragging the thumb scrolls live (sliderMoved arrives before the drag ends).
    window->hBar->setSliderDown(true);
    window->hBar->setSliderPosition(450);
    EXPECT_EQ(window->SrcDcView->x(), -450);
    window->hBar->setSliderDown(false);
}

TEST_F(ViewportTest, GripPlacesAndPointerShapes) {
    Start();
    // Odd sides show the rounding. A 6 pixel square centred on 501 starts at (501 - 6) / 2 = 247,
    // and on 401 at 197, both rounded down.
    SetCanvas(501, 401);
    EXPECT_EQ(grip(0), QPoint(501, 197));
    EXPECT_EQ(grip(1), QPoint(501, 401));
    EXPECT_EQ(grip(2), QPoint(247, 401));
    EXPECT_EQ(grip(3).x(), 247);
    EXPECT_EQ(window->itouchView[3]->x(), 501);
    EXPECT_EQ(grip(6).y(), 401);
    EXPECT_EQ(grip(8).y(), 197);
    const std::pair<int, Qt::CursorShape> shapes[] = {
        {0, Qt::SizeHorCursor}, {1, Qt::SizeFDiagCursor}, {2, Qt::SizeVerCursor}, {3, Qt::ArrowCursor},
        {5, Qt::ArrowCursor},   {6, Qt::ArrowCursor},     {8, Qt::ArrowCursor},
    };
    // Only squares 0, 1 and 2 resize the canvas, so only they have a resize pointer; the others
    // keep the arrow.
    for (const auto& [index, shape] : shapes) {
        EXPECT_EQ(window->pGripView[index]->cursor().shape(), shape) << "pGrip(" << index << ")";
        EXPECT_EQ(window->pGripView[index]->size(), QSize(6, 6));
    }
    // Stacking, bottom to top: canvas, squares, then the bars and the button.
    const QObjectList& order = window->pHolder->children();
    for (QWidget* top : {static_cast<QWidget*>(window->vBar), static_cast<QWidget*>(window->hBar),
                         static_cast<QWidget*>(window->pSpacer)}) {
        EXPECT_GT(order.indexOf(top), order.indexOf(window->pGripView[0]));
        EXPECT_GT(order.indexOf(window->pGripView[0]), order.indexOf(window->SrcDcView));
    }
}

TEST_F(ViewportTest, GripDrags) {
    struct Case {
        const char* label;
        int grip;
        int button;
        QPointF to;  // pointer in the grip's own pixels; the press was at (3, 3)
        int width, height;
    };
    // The new size is the old one plus the distance from (3, 3): 500 + 43 - 3 = 540. The corner at
    // (13, -17) gives 510 x 380. A side never goes below 1, and a grip ignores the direction it
    // does not serve.
    const Case cases[] = {
        {"right grip 40 right", 0, forms::kLeftButton, {43, 3}, 540, 400},
        {"right grip 30 left, vertical ignored", 0, forms::kLeftButton, {-27, 90}, 470, 400},
        {"right grip past the left edge", 0, forms::kLeftButton, {-3000, 3}, 1, 400},
        {"bottom grip above the top", 2, forms::kLeftButton, {3, -3000}, 500, 1},
        {"bottom grip 25 down", 2, forms::kLeftButton, {50, 28}, 500, 425},
        {"corner both ways", 1, forms::kLeftButton, {13, -17}, 510, 380},
        {"corner to the floor", 1, forms::kLeftButton, {-900, -900}, 1, 1},
        {"marker square", 5, forms::kLeftButton, {80, 80}, 500, 400},
        {"right button", 0, forms::kRightButton, {43, 3}, 500, 400},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Start();
        SetCanvas(500, 400);
        // A mark that shows whether the text was written again. With the left button it is, even
        // for the marker square that resizes nothing; with the right button the mark stays.
        window->SetPanelText(3, "-");
        DragGrip(c.grip, c.button, {c.to});
        EXPECT_EQ(window->SrcDc.Width(), c.width);
        EXPECT_EQ(window->SrcDc.Height(), c.height);
        EXPECT_EQ(grip(0).x(), c.width);
        EXPECT_EQ(grip(2).y(), c.height);
        const bool drags = c.button == forms::kLeftButton;
        EXPECT_EQ(window->PanelText(3),
                  drags ? QStringLiteral("画布大小:宽 %1 高 %2(32位色元)").arg(c.width).arg(c.height) : "-");
    }
}

TEST_F(ViewportTest, GrowingKeepsTheDrawingAnchoredAndAddsBackColour) {
    Start();
    window->SrcDc.SetBackColor(raster::RGB(0, 0, 255));
    // Column 499 is the last one before the canvas grows, right beside the new area.
    window->SrcDc.PSet(499, 10, raster::RGB(255, 0, 0));
    window->setWindowTitle(kCaption);
    // 23 - 3 adds 20 columns, 500 to 519, which take the back colour.
    DragGrip(0, forms::kLeftButton, {{23, 3}});
    EXPECT_EQ(window->SrcDc.Width(), 520);
    EXPECT_PIXEL(499, 10, raster::RGB(255, 0, 0));
    EXPECT_PIXEL(510, 10, raster::RGB(0, 0, 255));
    EXPECT_EQ(window->windowTitle(), kCaption);  // a resize is no modification
}

TEST_F(ViewportTest, LiveDragThroughTheGripWidget) {
    Start();
    QWidget* g = window->pGripView[0];
    const QPoint start = grip(0);
    // Sends real mouse events to the widget, unlike DragGrip, which raises the picture box's
    // events directly. The global position is worked out from where the grip is at that moment. In
    // a move no button has changed, so the held one appears only in the button mask.
    auto send = [g](QEvent::Type type, QPoint local, Qt::MouseButtons buttons) {
        QMouseEvent e(type, QPointF(local), g->mapToGlobal(QPointF(local)),
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(g, &e);
    };
    send(QEvent::MouseButtonPress, {3, 3}, Qt::LeftButton);
    send(QEvent::MouseMove, {13, 3}, Qt::LeftButton);  // 10 right: the grip follows
    EXPECT_EQ(window->SrcDc.Width(), 510);
    EXPECT_EQ(grip(0).x(), start.x() + 10);
    // The grip has moved 10 along with the canvas, so x = 8 in its own pixels is 5 beyond the
    // press point, and 510 becomes 515.
    send(QEvent::MouseMove, {8, 3}, Qt::LeftButton);  // 5 more, seen from the moved grip
    EXPECT_EQ(window->SrcDc.Width(), 515);
    send(QEvent::MouseButtonRelease, {8, 3}, Qt::NoButton);
    send(QEvent::MouseMove, {40, 3}, Qt::NoButton);  // no button: no resize
    EXPECT_EQ(window->SrcDc.Width(), 515);
}

TEST_F(ViewportTest, PointerOverAGripOnlyAlignsBarVisibility) {
    Start();
    SetCanvas(2000, 1500);
    // Both bars are put into the wrong state: the horizontal one is enabled but hidden, the
    // vertical one shown but disabled. A move with no button must match visibility to the enabled
    // state and leave the canvas size alone.
    window->hBar->hide();
    window->vBar->show();
    window->vBar->setEnabled(false);
    window->pGrip[0]->RaiseMouseMove(0, 0, 2, 2);
    EXPECT_TRUE(window->vBar->isHidden());
    EXPECT_FALSE(window->hBar->isHidden());
    EXPECT_EQ(window->SrcDc.Width(), 2000);
}

TEST_F(ViewportTest, ScaleButtonRunsTheStretchCommand) {
    Start();
    EXPECT_EQ(window->pSpacer->text(), "S");
    EXPECT_EQ(window->pSpacer->toolTip(), "拉伸");
    int runs = 0;
    // Counts on the menu item and not on the button, which shows that the click goes through the
    // same command.
    QObject::connect(window->mnuScale, &QAction::triggered, [&] { ++runs; });
    // The stretch command may open its dialog: cancel whatever it shows.
    forms::ScopedModalRunner cancel([](QDialog& form, QWidget*) {
        form.reject();
        return form.result();
    });
    window->pSpacer->click();
    EXPECT_EQ(runs, 1);
}

}  // namespace
