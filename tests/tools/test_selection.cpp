// Selection, the clipboard picture and paste on the real frmmain: the selection rectangle and the
// inclusive size Copy takes, Cut and the Delete key, the menu states, the built-in picture, the
// paste preview and placement, the transparent tick, pastes larger than the canvas, a selection
// that leaves the canvas, paste followed by a tool choice, and Cut's error report.
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>

#include "app/ShapeOverlay.h"
#include "app/errbox.h"
#include "platform/forms/ModalRunner.h"
#include "platform/forms/PictureBoxWidget.h"
#include "tests/tools/MainWindowFixture.h"

namespace {
using namespace testing_app;
using raster::RGB;

constexpr raster::COLORREF kWhite = RGB(255, 255, 255);
constexpr raster::COLORREF kRed = RGB(255, 0, 0);
constexpr raster::COLORREF kBlue = RGB(0, 0, 255);
constexpr int kDeleteKey = 46;

// Every canvas pixel a colour of its own (for canvases up to 1024 x 1024).
raster::COLORREF Unique(int x, int y) {
    return RGB(x & 0xFF, y & 0xFF, 0x80 | ((x >> 8) << 2) | (y >> 8));
}

class SelectionTest : public MainWindowTest {
  protected:
    void SetUp() override {
        Start();
        window->SrcDc.SetBackColor(static_cast<forms::OleColor>(kWhite));
        PaintUnique();
        window->SetPaletteColor1(kRed);
    }
    void PaintUnique() {
        {
            auto s = window->SrcDc.WriteImage();
            for (int y = 0; y < s->height(); ++y)
                for (int x = 0; x < s->width(); ++x) s->at(x, y) = raster::ToPixel(Unique(x, y));
        }
        window->SrcDc.Refresh();
    }
    void Select(std::pair<float, float> from, std::pair<float, float> to) {
        SelectTool(kToolSelect);
        Gesture(forms::kLeftButton, {from, to});
    }
    raster::COLORREF Clip(int x, int y) const { return raster::FromPixel(window->pSrc21.Image().at(x, y)); }
    QRect Selection() const { return window->shpSelect->geometry(); }
    // Counts the pixels of the clipboard picture that differ from the canvas at (left, top) + (x, y);
    // prints the first few.
    int ClipDiffersFromCanvasAt(int left, int top) {
        int wrong = 0;
        const raster::Surface& clip = window->pSrc21.Image();
        for (int y = 0; y < clip.height(); ++y)
            for (int x = 0; x < clip.width(); ++x) {
                const raster::COLORREF c = Pixel(left + x, top + y);
                if (c == raster::CLR_INVALID || c == Clip(x, y)) continue;
                if (wrong++ < 4) EXPECT_PIXEL(left + x, top + y, Clip(x, y));
            }
        return wrong;
    }
};

TEST_F(SelectionTest, CopyTakesTheSelectionWithItsRightAndBottomEdges) {
    struct Case {
        std::pair<float, float> from, to;
        QRect selection;
        int clipWidth, clipHeight;
    };
    const Case cases[] = {
        {{40, 30}, {10, 10}, QRect(10, 10, 30, 20), 31, 21},
        {{25, 50}, {25, 10}, QRect(25, 10, 0, 40), 1, 41},  // straight up: 1 pixel wide
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clipWidth);
        Select(c.from, c.to);
        EXPECT_EQ(Selection(), c.selection);
        EXPECT_TRUE(window->mnuCopy->isEnabled());
        window->mnuCopy->trigger();
        EXPECT_FALSE(window->SelectionVisible());
        ASSERT_EQ(window->pSrc21.ScaleWidth(), c.clipWidth);
        ASSERT_EQ(window->pSrc21.ScaleHeight(), c.clipHeight);
        for (int y = 0; y < c.clipHeight; ++y)
            for (int x = 0; x < c.clipWidth; ++x)
                ASSERT_EQ(Clip(x, y), Unique(c.selection.left() + x, c.selection.top() + y)) << x << "," << y;
        // The items stay enabled until the next release; choosing them now does nothing.
        EXPECT_TRUE(window->mnuCut->isEnabled());
        const raster::Surface canvas = window->SrcDc.Image();
        window->mnuCut->trigger();
        EXPECT_TRUE(window->SrcDc.Image() == canvas);
        EXPECT_EQ(window->pSrc21.ScaleWidth(), c.clipWidth);
    }
    // A click without movement leaves no selection, and the release disables the items.
    SelectTool(kToolSelect);
    Gesture(forms::kLeftButton, {{100, 100}});
    EXPECT_FALSE(window->SelectionVisible());
    EXPECT_FALSE(window->mnuCopy->isEnabled());
    EXPECT_FALSE(window->mnuCut->isEnabled());
}

// With the line width at 3 (its start value) the cleared area is still exactly the copied one.
TEST_F(SelectionTest, CutAndDeleteCopyThenPaintTheAreaInTheCanvasColour) {
    ASSERT_EQ(window->SrcDc.DrawWidth(), 3);
    enum class Via { Menu, KeyUp, QtKey };
    for (Via via : {Via::Menu, Via::KeyUp, Via::QtKey}) {
        SCOPED_TRACE(static_cast<int>(via));
        PaintUnique();
        Select({100, 100}, {120, 110});
        if (via == Via::Menu) window->mnuCut->trigger();
        if (via == Via::KeyUp) window->SrcDc.RaiseKeyUp(kDeleteKey, 0);
        if (via == Via::QtKey) {  // the Delete key as the canvas widget receives it
            QKeyEvent press(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_Delete, Qt::NoModifier);
            QApplication::sendEvent(window->SrcDcView, &press);
            QApplication::sendEvent(window->SrcDcView, &release);
        }
        EXPECT_FALSE(window->SelectionVisible());
        ASSERT_EQ(window->pSrc21.ScaleWidth(), 21);
        EXPECT_EQ(Clip(0, 0), Unique(100, 100));
        EXPECT_EQ(Clip(20, 10), Unique(120, 110));
        EXPECT_PIXEL(100, 100, kWhite);
        EXPECT_PIXEL(120, 110, kWhite);
        EXPECT_PIXEL(121, 110, Unique(121, 110));
        EXPECT_PIXEL(120, 111, Unique(120, 111));
    }
    // Delete without a selection does nothing.
    const raster::Surface canvas = window->SrcDc.Image();
    window->SrcDc.RaiseKeyUp(kDeleteKey, 0);
    EXPECT_TRUE(window->SrcDc.Image() == canvas);
    EXPECT_EQ(window->pSrc21.ScaleWidth(), 21);
}

TEST_F(SelectionTest, PasteBeforeAnyCopyPlacesTheBuiltInPicture) {
    ASSERT_EQ(window->pSrc21.ScaleWidth(), 16);
    ASSERT_EQ(window->pSrc21.ScaleHeight(), 15);
    const raster::Surface builtIn = window->pSrc21.Image();
    EXPECT_EQ(Clip(7, 12), RGB(220, 0, 0));  // the disc below the mark
    EXPECT_EQ(Clip(7, 5), kWhite);           // the bar of the mark
    EXPECT_EQ(Clip(8, 11), kWhite);          // its dot
    EXPECT_EQ(Clip(7, 9), RGB(220, 0, 0));   // between bar and dot
    window->mnuPaste->trigger();
    EXPECT_TRUE(window->PasteMode);
    EXPECT_EQ(window->CurrentTool, kToolNone);
    EXPECT_TRUE(window->HintVisible());
    EXPECT_EQ(window->Label7->text(), "按住鼠标不放,粘贴的图片会出现,继续移动鼠标改变位置");
    Gesture(forms::kLeftButton, {{100, 100}});
    // Centred on the release: the top-left is (100 - 16 div 2, 100 - 15 div 2).
    EXPECT_EQ(ClipDiffersFromCanvasAt(92, 93), 0);
    EXPECT_PIXEL(91, 93, Unique(91, 93));
    EXPECT_PIXEL(108, 108, Unique(108, 108));
    EXPECT_FALSE(window->PasteMode);
    EXPECT_EQ(window->CurrentTool, kToolNone);
}

TEST_F(SelectionTest, PreviewFollowsThePointerAndTheReleasePlaces) {
    Select({10, 10}, {29, 19});  // a 20 x 10 clipboard picture
    window->mnuCopy->trigger();
    window->mnuPaste->trigger();
    forms::PictureBox& box = window->SrcDc;
    box.RaiseMouseDown(forms::kLeftButton, 0, 200, 200);
    box.RaiseMouseMove(forms::kLeftButton, 0, 300, 100);
    // On the screen at (290, 95), not in the image.
    EXPECT_EQ(raster::FromPixel(box.Screen().at(290, 95)), Unique(10, 10));
    EXPECT_PIXEL(290, 95, Unique(290, 95));
    box.RaiseMouseMove(forms::kLeftButton, 0, 400, 300);
    EXPECT_EQ(raster::FromPixel(box.Screen().at(290, 95)), Unique(290, 95));  // the old preview is wiped
    box.RaiseMouseUp(forms::kLeftButton, 0, 400, 300);
    EXPECT_EQ(ClipDiffersFromCanvasAt(390, 295), 0);
    EXPECT_PIXEL(290, 95, Unique(290, 95));
    EXPECT_EQ(box.transientRect(), raster::RECT{});
    // The next gesture pastes nothing: each paste needs the menu item again.
    const raster::Surface canvas = box.Image();
    Gesture(forms::kLeftButton, {{50, 50}, {60, 60}});
    EXPECT_TRUE(box.Image() == canvas);
}

TEST_F(SelectionTest, TransparentTickKeysOutTheCanvasColour) {
    // A clipboard picture of red and white (the canvas colour) pixels: a red top row on white.
    window->SrcDc.WriteImage({0, 0, 10, 10})->fillRect({0, 0, 10, 10}, kWhite);
    window->SrcDc.WriteImage({0, 0, 10, 1})->fillRect({0, 0, 10, 1}, kRed);
    Select({0, 0}, {9, 9});
    window->mnuCopy->trigger();
    EXPECT_FALSE(window->MnuDQue->isChecked());  // unticked at start
    struct Case {
        bool ticked;
        raster::COLORREF underWhite;
    };
    for (const Case c : {Case{true, kBlue}, Case{false, kWhite}}) {
        SCOPED_TRACE(c.ticked);
        if (window->MnuDQue->isChecked() != c.ticked) window->MnuDQue->trigger();
        ASSERT_EQ(window->MnuDQue->isChecked(), c.ticked);
        window->SrcDc.WriteImage({200, 200, 240, 240})->fillRect({200, 200, 240, 240}, kBlue);
        window->mnuPaste->trigger();
        Gesture(forms::kLeftButton, {{215, 215}, {220, 220}});  // top-left (215, 215)
        EXPECT_PIXEL(215, 215, kRed);
        EXPECT_PIXEL(220, 220, c.underWhite);
    }
}

TEST_F(SelectionTest, SelectionBeyondTheCanvasAndPasteLargerThanTheCanvas) {
    // The parts outside the canvas come out in the canvas colour.
    Select({-50, -50}, {600, 500});
    window->mnuCopy->trigger();
    ASSERT_EQ(window->pSrc21.ScaleWidth(), 651);
    ASSERT_EQ(window->pSrc21.ScaleHeight(), 551);
    EXPECT_EQ(Clip(0, 0), kWhite);
    EXPECT_EQ(Clip(650, 550), kWhite);
    EXPECT_EQ(Clip(50, 50), Unique(0, 0));
    EXPECT_EQ(Clip(549, 449), Unique(499, 399));
    // Pasted centred on (250, 200): clipped at every edge, top-left (-75, -75).
    window->SrcDc.WriteImage()->fill(kBlue);
    window->mnuPaste->trigger();
    Gesture(forms::kLeftButton, {{250, 200}});
    EXPECT_EQ(ClipDiffersFromCanvasAt(-75, -75), 0);
    EXPECT_PIXEL(0, 0, Unique(25, 25));
    EXPECT_EQ(window->SrcDc.ScaleWidth(), 500);
}

TEST_F(SelectionTest, PasteThenAToolChoiceActInTheSameGesture) {
    Select({10, 10}, {19, 19});
    window->mnuCopy->trigger();
    window->mnuPaste->trigger();
    SelectTool(kToolLine);
    EXPECT_TRUE(window->PasteMode);  // choosing a tool does not cancel a pending paste
    window->SelectListEntry(window->cboDW, 0);
    Gesture(forms::kLeftButton, {{100, 100}, {300, 250}, {300, 300}});
    // The picture around the release (corners off the line), and the line from press to release.
    EXPECT_PIXEL(304, 295, Clip(9, 0));
    EXPECT_PIXEL(295, 304, Clip(0, 9));
    EXPECT_PIXEL(200, 200, kRed);
    EXPECT_FALSE(window->PasteMode);
    // Copy cancels a pending paste.
    window->mnuPaste->trigger();
    Select({10, 10}, {19, 19});
    window->mnuCopy->trigger();
    EXPECT_FALSE(window->PasteMode);
}

TEST_F(SelectionTest, TooLargeACutIsReportedAndACopyIsSkippedSilently) {
    int shown = 0;
    QString code, reason;
    forms::ScopedModalRunner runner([&](QDialog& form, QWidget*) {
        if (auto* box = dynamic_cast<errbox*>(&form)) {
            ++shown;
            code = box->Label2->text();
            reason = box->Label3->text();
        }
        return 2;
    });
    // 40001 x 40001 pixels are more than a picture may hold: error 7 at the resize, before any
    // change.
    for (QAction* item : {window->mnuCopy, window->mnuCut}) {
        Select({0, 0}, {40000, 40000});
        const raster::Surface canvas = window->SrcDc.Image();
        item->trigger();
        EXPECT_TRUE(window->SrcDc.Image() == canvas);
        EXPECT_EQ(window->pSrc21.ScaleWidth(), 16);  // still the built-in picture
    }
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(code, "错误代码:7");
    EXPECT_FALSE(reason.isEmpty());
    EXPECT_TRUE(window->SelectionVisible());  // the failing Cut skipped the rest
}

}  // namespace
