// frmScale and frmStroke: opening values, the size check with its Ne12 window, the border width
// field's correction on leaving it, the swatch's colour chooser, and the values handed back.
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <limits>

#include "DialogTestSupport.h"
#include "app/CanvasLimits.h"
#include "app/Globals.h"
#include "dialogs/frmScale.h"
#include "dialogs/frmStroke.h"
#include "platform/forms/CommonDialog.h"

namespace {
using dialog_tests::WindowRecorder;

const QString kNe12 = QStringLiteral("错误代码:Ne12");
const QString kNe12Reason = QStringLiteral("图片的像素值必须大于零的阿拉伯数字!");

// True for exactly one recorded window that carries both texts; a second window fails the check as
// much as none does. The labels are joined because ShownWindow::says matches a whole label and
// would miss a text that shares its label with another.
bool ShowsNe12(const WindowRecorder& recorder) {
    if (recorder.shown.size() != 1) return false;
    const dialog_tests::ShownWindow& w = recorder.shown.front();
    // The code and the reason may be one label or two.
    const QString all = w.texts.join('\n');
    return all.contains(kNe12) && all.contains(kNe12Reason);
}

TEST(frmScaleTest, OpensWithTheSizeItIsGiven) {
    Globals::CanvasWidth = 500;
    Globals::CanvasHeight = 400;
    // The constructor fills the fields from the globals, so the canvas size has to be set before
    // the dialog is created.
    frmScale dialog;
    EXPECT_EQ(dialog.windowTitle(), "图像拉伸");
    EXPECT_EQ(dialog.size(), QSize(190, 107));
    EXPECT_EQ(dialog.lblWidth->text(), "宽度:");
    EXPECT_EQ(dialog.lblheight->text(), "高度:");
    EXPECT_EQ(dialog.txtWidth->text(), "500");
    EXPECT_EQ(dialog.txtHeight->text(), "400");
    EXPECT_TRUE(dialog.cmdOK->isDefault());
}

// A field is read as its leading number with blanks skipped, rounded with halves going to the even
// neighbour, and only then checked against 1..kMaxCanvasSide. So "12abc" gives 12, " 3 0 " gives
// 30, "1.5" and "2.5" both give 2, and "0.5" rounds to 0 and is refused. Either field out of range
// refuses both.
TEST(frmScaleTest, SizeReadingAndTheNe12Rule) {
    const QString maxSide = QString::number(kMaxCanvasSide);
    const QString aboveMax = QString::number(kMaxCanvasSide + 1);
    struct Case {
        QString width, height;
        bool accepted;
        int w, h;  // the sizes handed back when accepted
    };
    // The last two widths are too large for a 32-bit integer and for a double; they must end in
    // the same refusal as a plain 0, not in a wrapped size or an uncaught error.
    const Case cases[] = {
        {"12abc", "1.5", true, 12, 2}, {" 3 0 ", "2.5", true, 30, 2}, {maxSide, "1", true, kMaxCanvasSide, 1},
        {"0", "5", false, 0, 0},       {"", "5", false, 0, 0},        {"abc", "5", false, 0, 0},
        {"-5", "5", false, 0, 0},      {"0.5", "5", false, 0, 0},     {"5", "0", false, 0, 0},
        {"5", aboveMax, false, 0, 0},  {aboveMax, "5", false, 0, 0},  {"99999999999", "5", false, 0, 0},
        {"1e400", "5", false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(("width '" + c.width + "' height '" + c.height + "'").toStdString());
        Globals::DialogResult = 2;
        frmScale dialog;
        // The dialog is never shown, so its visibility could not tell whether OK closed it; the
        // finished signal can.
        QSignalSpy finished(&dialog, &QDialog::finished);
        dialog.txtWidth->setText(c.width);
        dialog.txtHeight->setText(c.height);
        // Must be in place before the click: it closes the error window at once, so click()
        // returns instead of waiting for a user.
        WindowRecorder recorder;
        dialog.cmdOK->click();
        if (c.accepted) {
            EXPECT_TRUE(recorder.shown.empty());
            EXPECT_EQ(Globals::DialogResult, 1);
            EXPECT_EQ(Globals::CanvasWidth, c.w);
            EXPECT_EQ(Globals::CanvasHeight, c.h);
            EXPECT_EQ(finished.count(), 1);
        } else {
            EXPECT_TRUE(ShowsNe12(recorder)) << "the Ne12 window, once";
            EXPECT_EQ(Globals::DialogResult, 2);
            EXPECT_EQ(finished.count(), 0) << "the dialog stays open";
            // A refused entry stays as typed, neither corrected nor replaced by the old size, so
            // the user can edit it.
            EXPECT_EQ(dialog.txtWidth->text(), c.width);
            EXPECT_EQ(dialog.txtHeight->text(), c.height);
        }
    }
}

TEST(frmScaleTest, CancelAndCloseBox) {
    Globals::DialogResult = 2;
    {
        frmScale dialog;
        dialog.txtWidth->setText("7");
        dialog.CmdCancel->click();
        EXPECT_EQ(Globals::DialogResult, 2);
    }
    frmScale dialog;
    dialog.close();
    EXPECT_EQ(Globals::DialogResult, 2);
}

class frmStrokeTest : public ::testing::Test {
  protected:
    // The 9s differ from the dialog's opening values, width 1 and colour 0, so a 9 left afterwards
    // means nothing was handed back.
    void SetUp() override {
        Globals::DialogResult = 2;
        Globals::BorderWidth = 9;
        Globals::BorderColor = 9;
    }
    // The colour driver is global and may hold references to a test's local variables, so it is
    // removed before the next test runs.
    void TearDown() override { forms::SetColorDialogDriver({}); }
    // Sends the focus-out event straight to the field, so the dialog needs to be neither shown nor
    // active. sendEvent delivers before it returns, so the corrected text can be read on the next
    // line.
    static void LeaveField(frmStroke& dialog) {
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QCoreApplication::sendEvent(dialog.txtWidth, &out);
    }
};

// The globals hold 9 at this point, so opening with 1 and black shows that frmStroke does not read
// them, unlike frmScale, which takes its opening size from them.
TEST_F(frmStrokeTest, ConfirmedWithoutChangesHandsBackOneAndBlack) {
    frmStroke dialog;
    EXPECT_EQ(dialog.windowTitle(), "图像边框");
    EXPECT_EQ(dialog.size(), QSize(217, 108));
    EXPECT_EQ(dialog.lblColor->text(), "边框颜色:");
    EXPECT_EQ(dialog.Label1->text(), "边框宽度:");
    EXPECT_EQ(dialog.txtWidth->text(), "1");
    EXPECT_EQ(dialog.pColorBackColor(), 0);
    EXPECT_EQ(dialog.pColor->palette().color(QPalette::Window), QColor(0, 0, 0));
    dialog.cmdok->click();
    EXPECT_EQ(Globals::DialogResult, 1);
    EXPECT_EQ(Globals::BorderWidth, 1);
    EXPECT_EQ(Globals::BorderColor, 0);
}

// Leaving the field and reading it on OK are separate steps. Leaving replaces only text whose
// unrounded value is zero by "1", so "0.4" and "-3" stay. OK then rounds halves to even ("2.5"
// gives 2, "3.5px" gives 4, "0.4" gives 0) and limits the result to the 32-bit range, so
// "3000000000" gives 2147483647.
TEST_F(frmStrokeTest, WidthFieldOnLeavingAndWidthRead) {
    struct Case {
        QString typed;
        QString afterLeaving;
        std::int32_t width;  // handed back by OK after leaving the field
    };
    const std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    const std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
    const Case cases[] = {
        {"0", "1", 1},
        {"", "1", 1},
        {"abc", "1", 1},
        {"-3", "-3", -3},
        {"2.5", "2.5", 2},
        {"3.5px", "3.5px", 4},
        {"0.4", "0.4", 0},
        {"3000000000", "3000000000", kMax},
        {"-1e400", "-1e400", kMin},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        frmStroke dialog;
        dialog.txtWidth->setText(c.typed);
        LeaveField(dialog);
        EXPECT_EQ(dialog.txtWidth->text(), c.afterLeaving);
        dialog.cmdok->click();
        EXPECT_EQ(Globals::BorderWidth, c.width);
    }
}

TEST_F(frmStrokeTest, EnterWhileTheFieldHoldsZeroConfirmsZero) {
    frmStroke dialog;
    dialog.show();
    dialog.txtWidth->setFocus();
    dialog.txtWidth->setText("0");
    // Return confirms without moving the focus away, so the correction on leaving has not run and
    // the 0 is handed back as typed; after LeaveField the same text would give 1.
    QTest::keyClick(dialog.txtWidth, Qt::Key_Return);
    EXPECT_EQ(Globals::DialogResult, 1);
    EXPECT_EQ(Globals::BorderWidth, 0);
}

TEST_F(frmStrokeTest, EscapeCancels) {
    frmStroke dialog;
    dialog.show();
    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_EQ(Globals::DialogResult, 2);
    EXPECT_EQ(Globals::BorderWidth, 9);
}

TEST_F(frmStrokeTest, SwatchTakesTheChosenColourAndIgnoresACancel) {
    int requests = 0;
    bool accept = true;
    // Answers in place of the real chooser. It captures `accept` by reference, so changing that
    // variable later turns the next click into a cancel without installing a new driver.
    forms::SetColorDialogDriver([&](const forms::ColorDialogRequest& request) {
        ++requests;
        EXPECT_EQ(request.initial, 0u) << "the chooser starts with no selection of ours";
        forms::ColorDialogAnswer answer;
        answer.accepted = accept;
        answer.color = raster::RGB(10, 200, 30);
        return answer;
    });
    frmStroke dialog;
    dialog.show();
    QTest::mouseClick(dialog.pColor, Qt::LeftButton);
    EXPECT_EQ(requests, 1);
    EXPECT_EQ(dialog.pColorBackColor(), static_cast<std::int32_t>(raster::RGB(10, 200, 30)));
    EXPECT_EQ(dialog.pColor->palette().color(QPalette::Window), QColor(10, 200, 30));
    accept = false;
    // Catches any window the cancel might open. A cancelled choice is silent here, whereas in
    // frmMask a cancelled file dialog brings up the error window.
    WindowRecorder recorder;
    QTest::mouseClick(dialog.pColor, Qt::LeftButton);
    EXPECT_EQ(requests, 2);
    EXPECT_TRUE(recorder.shown.empty()) << "a cancelled chooser shows nothing";
    EXPECT_EQ(dialog.pColorBackColor(), static_cast<std::int32_t>(raster::RGB(10, 200, 30)));
    dialog.cmdok->click();
    EXPECT_EQ(Globals::BorderColor, static_cast<std::int32_t>(raster::RGB(10, 200, 30)));
    // BorderColor already holds the confirmed colour by now, so a black swatch shows that a new
    // dialog does not take it over.
    frmStroke again;
    EXPECT_EQ(again.pColorBackColor(), 0) << "every opening starts black";
}

}  // namespace
