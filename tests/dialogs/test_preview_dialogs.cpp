// frmRgb and frmBright: layout texts, the live HALFTONE thumbnail, the values handed back, and the
// three ways of closing them, on the offscreen platform with the real dialogs.
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>

#include "DialogTestSupport.h"
#include "app/Globals.h"
#include "dialogs/frmBright.h"
#include "dialogs/frmRgb.h"
#include "platform/forms/PictureBox.h"

namespace {
using dialog_tests::ExpectColumns;
using raster::RGB;

// Full and zero channels show both clamping ends: red 255 + 100 stays 255 and 0 - 100 stays 0,
// while blue 255 - 100 gives a plain 155.
const raster::COLORREF kRed = RGB(255, 0, 0);
const raster::COLORREF kBlue = RGB(0, 0, 255);

// A 500 x 100 canvas, red on the left half and blue on the right: its square thumbnail is red in
// its left half and blue in its right half, all rows (the width is squeezed, the height stretched).
class PreviewDialogTest : public ::testing::Test {
  protected:
    // The 7s differ from the sliders' opening 0 and from every value the tests confirm, so a
    // global still at 7 was not written, while a 0 was handed back by OK. DialogResult starts at
    // 2, the value expected to survive a cancel.
    void SetUp() override {
        canvas.SetSize(500, 100);
        canvas.WriteImage()->fillRect(raster::RECT{0, 0, 250, 100}, kRed);
        canvas.WriteImage()->fillRect(raster::RECT{250, 0, 500, 100}, kBlue);
        canvas.Refresh();
        original = canvas.Image();
        Globals::DialogResult = 2;
        Globals::RedDelta = Globals::GreenDelta = Globals::BlueDelta = 7;
        Globals::BrightValue = 7;
    }
    // Runs after each test body, when its dialogs are already destroyed, so the comparison also
    // covers what their closing does.
    void TearDown() override { EXPECT_EQ(canvas.Image(), original) << "the dialogs never change the canvas"; }

    forms::PictureBox canvas;
    raster::Surface original;
};

TEST_F(PreviewDialogTest, RgbOpensWithSquashedThumbnailAndPlainRest) {
    frmRgb dialog(canvas);
    EXPECT_EQ(dialog.windowTitle(), "红/蓝/绿 调整");
    EXPECT_EQ(dialog.size(), QSize(354, 222));
    EXPECT_EQ(dialog.lblrgb[0]->text(), "红色:");
    EXPECT_EQ(dialog.lblrgb[2]->text(), "蓝色:");
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(dialog.sbRgb[i]->value(), 0);
        EXPECT_EQ(dialog.sbRgb[i]->minimum(), -100);
        EXPECT_EQ(dialog.sbRgb[i]->maximum(), 100);
        EXPECT_EQ(dialog.lblValue[i]->text(), "0");
    }
    // The default button is the one Enter presses while no other button has the focus.
    EXPECT_TRUE(dialog.cmdOK->isDefault());
    const raster::Surface& view = dialog.pView.Image();
    ASSERT_EQ(view.width(), 336);
    ASSERT_EQ(view.height(), 80);
    // The thumbnail is a square of the box's height, 80 x 80. The canvas colours meet at column
    // 250 of 500, which lands on 250 * 80 / 500 = 40, a whole column, so the halftone averaging
    // mixes no red with blue.
    ExpectColumns(view, 0, 40, kRed, "thumbnail left");
    ExpectColumns(view, 40, 80, kBlue, "thumbnail right");
    // BackColor may name a system colour instead of an RGB value, so it is resolved before being
    // compared with pixels.
    ExpectColumns(view, 80, 336, raster::ResolveOleColor(dialog.pView.BackColor()), "rest of the box");
}

TEST_F(PreviewDialogTest, RgbSlidersAdjustTheFreshThumbnailNeverAccumulating) {
    frmRgb dialog(canvas);
    // Held by value as the state to return to; `view` below is a reference that must go on showing
    // the box's current image after each slider step.
    const raster::Surface atOpening = dialog.pView.Image();
    dialog.sbRgb[0]->setValue(100);
    dialog.sbRgb[2]->setValue(-100);
    EXPECT_EQ(dialog.lblValue[0]->text(), "100");
    EXPECT_EQ(dialog.lblValue[2]->text(), "-100");
    const raster::Surface& view = dialog.pView.Image();
    ExpectColumns(view, 0, 40, RGB(255, 0, 0), "red + (100, 0, -100)");
    // Offsets are added per channel and clamped to 0..255: blue (0, 0, 255) with (100, 0, -100)
    // becomes (100, 0, 155).
    ExpectColumns(view, 40, 80, RGB(100, 0, 155), "blue + (100, 0, -100)");
    ExpectColumns(view, 80, 336, raster::ResolveOleColor(dialog.pView.BackColor()), "rest stays plain");
    // Several steps of the same slider: still only the current offsets on the fresh thumbnail.
    for (int v : {30, 60, 90, 100}) dialog.sbRgb[1]->setValue(v);
    // Green ends at the last slider value, 100. Adding each step to the previous preview would
    // give 30 + 60 + 90 + 100 = 280, clamped to 255.
    ExpectColumns(view, 40, 80, RGB(100, 100, 155), "after four green steps");
    for (int i = 0; i < 3; ++i) dialog.sbRgb[i]->setValue(0);
    // Clamping loses information, so this holds only if every change starts from the unadjusted
    // thumbnail: red 255 + 100 clamps to 255, and taking the 100 off again would leave 155.
    EXPECT_EQ(view, atOpening) << "back at 0 the preview is as it was at opening";
    EXPECT_EQ(dialog.pView.Screen(), view) << "the preview box was refreshed";
}

TEST_F(PreviewDialogTest, RgbHandsBackOnlyWhenConfirmed) {
    {
        frmRgb dialog(canvas);
        dialog.sbRgb[0]->setValue(100);
        dialog.sbRgb[1]->setValue(-5);
        dialog.CmdCancel->click();
        EXPECT_EQ(Globals::DialogResult, 2);
        // The slider had already moved to 100, so a 7 here shows that moving it changes the
        // preview but not the globals; they are written on OK.
        EXPECT_EQ(Globals::RedDelta, 7);
        EXPECT_EQ(Globals::GreenDelta, 7);
    }
    {
        frmRgb dialog(canvas);
        dialog.sbRgb[0]->setValue(50);
        dialog.close();  // the close box
        EXPECT_EQ(Globals::DialogResult, 2);
        EXPECT_EQ(Globals::RedDelta, 7);
    }
    {
        frmRgb dialog(canvas);  // a fresh instance starts at 0 again
        EXPECT_EQ(dialog.sbRgb[0]->value(), 0);
        dialog.sbRgb[0]->setValue(100);
        dialog.sbRgb[2]->setValue(-100);
        dialog.cmdOK->click();
        EXPECT_EQ(Globals::DialogResult, 1);
        EXPECT_EQ(Globals::RedDelta, 100);
        // OK writes all three offsets: the untouched green slider hands back its 0 and replaces
        // the 7.
        EXPECT_EQ(Globals::GreenDelta, 0);
        EXPECT_EQ(Globals::BlueDelta, -100);
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
    }
}

TEST_F(PreviewDialogTest, BrightThumbnailFillsTheBoxAndDownBrightens) {
    frmBright dialog(canvas);
    EXPECT_EQ(dialog.windowTitle(), "白色");
    EXPECT_EQ(dialog.size(), QSize(276, 168));
    EXPECT_EQ(dialog.lblBrightness->text(), "亮度");
    EXPECT_EQ(dialog.lblValue->text(), "0");
    EXPECT_EQ(dialog.sBar->orientation(), Qt::Vertical);
    EXPECT_EQ(dialog.sBar->minimum(), -100);  // at the top
    EXPECT_EQ(dialog.sBar->maximum(), 100);   // at the bottom
    const raster::Surface& view = dialog.pView.Image();
    ASSERT_EQ(view.width(), 130);
    ASSERT_EQ(view.height(), 130);
    // Here the thumbnail fills the whole 130 x 130 box, and the colour border falls on 250 * 130 /
    // 500 = 65, again a whole column.
    ExpectColumns(view, 0, 65, kRed, "thumbnail left");
    ExpectColumns(view, 65, 130, kBlue, "thumbnail right");
    dialog.sBar->setValue(100);
    EXPECT_EQ(dialog.lblValue->text(), "100");
    // One value goes to all three channels: (255, 0, 0) + 100 gives (255, 100, 100), with red
    // clamped.
    ExpectColumns(view, 0, 65, RGB(255, 100, 100), "brightened red");
    ExpectColumns(view, 65, 130, RGB(100, 100, 255), "brightened blue");
    dialog.sBar->setValue(-40);
    EXPECT_EQ(dialog.lblValue->text(), "-40");
    // 255 - 40 = 215 and the zeros stay at 0. Darkening the brightened preview instead would give
    // (215, 60, 60).
    ExpectColumns(view, 0, 65, RGB(215, 0, 0), "darkened red, from the fresh thumbnail");
}

TEST_F(PreviewDialogTest, BrightConfirmsWithSix) {
    {
        frmBright dialog(canvas);
        dialog.sBar->setValue(30);
        dialog.CmdCancel->click();
        EXPECT_EQ(Globals::DialogResult, 2);
        EXPECT_EQ(Globals::BrightValue, 7);
    }
    {
        frmBright dialog(canvas);
        dialog.sBar->setValue(30);
        dialog.close();
        EXPECT_EQ(Globals::DialogResult, 2);
        EXPECT_EQ(Globals::BrightValue, 7);
    }
    frmBright dialog(canvas);
    dialog.sBar->setValue(-60);
    dialog.cmdOK->click();
    // This dialog confirms with 6 where frmRgb uses 1, so a caller that tests for 1 alone would
    // take its OK for a cancel.
    EXPECT_EQ(Globals::DialogResult, 6);
    EXPECT_EQ(Globals::BrightValue, -60);
}

}  // namespace
