// The clone stamp of the real frmmain: the worked example with its exact coordinates (source
// overlay, offset at the first move, patch and overlay at the next), which modifier states mark a
// source, the offset surviving a tool change, the zero offset before any source, and a patch at
// the canvas edge.
#include <QApplication>
#include <QComboBox>
#include <QMouseEvent>

#include "app/ShapeOverlay.h"
#include "platform/forms/PictureBoxWidget.h"
#include "tests/tools/MainWindowFixture.h"

namespace {
using namespace testing_app;
using raster::RGB;

raster::COLORREF Unique(int x, int y) {
    return RGB(x & 0xFF, y & 0xFF, 0x80 | ((x >> 8) << 2) | (y >> 8));
}

class CloneTest : public MainWindowTest {
  protected:
    void SetUp() override {
        Start();
        {
            auto s = window->SrcDc.WriteImage();
            for (int y = 0; y < s->height(); ++y)
                for (int x = 0; x < s->width(); ++x) s->at(x, y) = raster::ToPixel(Unique(x, y));
        }
        window->SrcDc.Refresh();
        original = window->SrcDc.Image();
        SelectTool(kToolClone);
    }
    // A press and release without movement with the button and modifier state.
    void Click(int button, int shift, float x, float y) {
        window->SrcDc.RaiseMouseDown(button, shift, x, y);
        window->SrcDc.RaiseMouseUp(button, shift, x, y);
    }
    raster::COLORREF Original(int x, int y) const { return raster::FromPixel(original.at(x, y)); }
    // Pixels of the w x h patch at (dx, dy) that are not the original pixels at (sx, sy).
    int PatchDiffers(int dx, int dy, int sx, int sy, int w, int h) {
        int wrong = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (Pixel(dx + x, dy + y) != Original(sx + x, sy + y) && wrong++ < 4)
                    EXPECT_PIXEL(dx + x, dy + y, Original(sx + x, sy + y));
        return wrong;
    }
    int ChangedPixels() {
        int n = 0;
        for (int y = 0; y < original.height(); ++y)
            for (int x = 0; x < original.width(); ++x) n += Pixel(x, y) != Original(x, y);
        return n;
    }
    raster::Surface original;
};

TEST_F(CloneTest, WorkedExample) {
    ASSERT_EQ(window->shpClone->size(), QSize(10, 10));  // clone size 10 at start
    Click(forms::kLeftButton, forms::kAltMask, 100, 100);
    EXPECT_TRUE(window->CloneSourcePending);
    EXPECT_FALSE(window->shpClone->isHidden());
    EXPECT_EQ(window->shpClone->geometry(), QRect(95, 95, 10, 10));  // frames (95, 95) to (105, 105)
    forms::PictureBox& box = window->SrcDc;
    box.RaiseMouseDown(forms::kLeftButton, 0, 300, 200);
    box.RaiseMouseMove(forms::kLeftButton, 0, 302, 201);
    EXPECT_EQ(window->CloneOffsetX, 202.0f);
    EXPECT_EQ(window->CloneOffsetY, 101.0f);
    EXPECT_FALSE(window->CloneSourcePending);
    EXPECT_EQ(ChangedPixels(), 0);  // the move that takes the offset draws nothing
    box.RaiseMouseMove(forms::kLeftButton, 0, 305, 203);
    EXPECT_EQ(PatchDiffers(305, 203, 103, 102, 10, 10), 0);
    EXPECT_EQ(ChangedPixels(), 100);  // exactly the 10 x 10 patch
    EXPECT_EQ(window->shpClone->pos(), QPoint(103, 102));
    box.RaiseMouseUp(forms::kLeftButton, 0, 305, 203);
    EXPECT_EQ(ChangedPixels(), 100);  // the release draws nothing more
}

TEST_F(CloneTest, OnlyAltAloneMarksTheSourceWithAnyButton) {
    struct Case {
        int button, shift;
        bool marks;
    };
    const Case cases[] = {{forms::kLeftButton, forms::kAltMask, true},
                          {forms::kRightButton, forms::kAltMask, true},
                          {forms::kMiddleButton, forms::kAltMask, true},
                          {forms::kLeftButton, forms::kAltMask | forms::kShiftMask, false},
                          {forms::kLeftButton, forms::kAltMask | forms::kCtrlMask, false},
                          {forms::kLeftButton, 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shift * 10 + c.button);
        SelectTool(kToolClone);  // hides the overlay, clears the pending source
        Click(c.button, c.shift, 200, 150);
        EXPECT_EQ(window->CloneSourcePending, c.marks);
        EXPECT_EQ(!window->shpClone->isHidden(), c.marks);
        if (c.marks) {
            EXPECT_EQ(window->MarkX, 200.0f);
            EXPECT_EQ(window->MarkY, 150.0f);
        }
    }  // An Alt press as the canvas widget receives it from the window system.
    SelectTool(kToolClone);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(40, 30),
                      window->SrcDcView->mapToGlobal(QPointF(40, 30)), Qt::LeftButton, Qt::LeftButton,
                      Qt::AltModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(40, 30),
                        window->SrcDcView->mapToGlobal(QPointF(40, 30)), Qt::LeftButton, Qt::NoButton,
                        Qt::AltModifier);
    QApplication::sendEvent(window->SrcDcView, &press);
    QApplication::sendEvent(window->SrcDcView, &release);
    EXPECT_TRUE(window->CloneSourcePending);
    EXPECT_EQ(window->shpClone->geometry(), QRect(35, 25, 10, 10));
}

TEST_F(CloneTest, OffsetSurvivesAToolChangeAndStartsAtZero) {
    forms::PictureBox& box = window->SrcDc;
    // Before any source the offset is 0: every move copies a patch onto itself.
    box.RaiseMouseDown(forms::kLeftButton, 0, 50, 50);
    for (int x = 50; x < 90; x += 3) box.RaiseMouseMove(forms::kLeftButton, 0, float(x), 60);
    box.RaiseMouseUp(forms::kLeftButton, 0, 90, 60);
    EXPECT_EQ(ChangedPixels(), 0);
    // Offset (200, 100), then a tool change and back: the old offset clones, the overlay stays hidden.
    Click(forms::kLeftButton, forms::kAltMask, 100, 100);
    box.RaiseMouseDown(forms::kLeftButton, 0, 300, 200);
    box.RaiseMouseMove(forms::kLeftButton, 0, 300, 200);
    box.RaiseMouseUp(forms::kLeftButton, 0, 300, 200);
    SelectTool(kToolPencil);
    SelectTool(kToolClone);
    EXPECT_TRUE(window->shpClone->isHidden());
    box.RaiseMouseDown(forms::kLeftButton, 0, 350, 250);
    box.RaiseMouseMove(forms::kLeftButton, 0, 350, 250);
    box.RaiseMouseUp(forms::kLeftButton, 0, 350, 250);
    EXPECT_EQ(PatchDiffers(350, 250, 150, 150, 10, 10), 0);
    EXPECT_TRUE(window->shpClone->isHidden());
    EXPECT_EQ(window->shpClone->pos(), QPoint(150, 150));
}

TEST_F(CloneTest, NewSizeAndAPatchAtTheCanvasEdge) {
    window->SelectListEntry(window->cboCloneSize, 19);  // 20
    Click(forms::kLeftButton, forms::kAltMask, 100, 100);
    EXPECT_EQ(window->shpClone->geometry(), QRect(90, 90, 20, 20));
    forms::PictureBox& box = window->SrcDc;
    box.RaiseMouseDown(forms::kLeftButton, 0, 490, 390);
    box.RaiseMouseMove(forms::kLeftButton, 0, 490, 390);  // offset (390, 290)
    box.RaiseMouseMove(forms::kLeftButton, 0, 492, 392);  // source (102, 102), 8 x 8 inside
    box.RaiseMouseUp(forms::kLeftButton, 0, 492, 392);
    EXPECT_EQ(PatchDiffers(492, 392, 102, 102, 8, 8), 0);
    EXPECT_EQ(ChangedPixels(), 64);
}

}  // namespace
