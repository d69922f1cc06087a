// The keyboard in the parameter dialogs, shown and active on the offscreen platform: the focus
// goes round every control that takes it but never rests on a preview box (a focused box would
// take Enter and Escape for itself), and Enter confirms the RGB dialog with its values.
#include <QApplication>
#include <QPushButton>
#include <QScrollBar>
#include <QtTest/QTest>

#include <functional>
#include <memory>

#include "DialogTestSupport.h"
#include "app/Globals.h"
#include "dialogs/frmBright.h"
#include "dialogs/frmMask.h"
#include "dialogs/frmRgb.h"
#include "dialogs/frmScale.h"
#include "dialogs/frmStroke.h"
#include "platform/forms/PictureBox.h"
#include "platform/forms/PictureBoxWidget.h"

namespace {

class DialogKeysTest : public ::testing::Test {
  protected:
    void SetUp() override {
        canvas.SetSize(120, 90);
        Globals::DialogResult = 2;
    }
    // Shows the dialog as the active window, as a modal opening does.
    static void ShowActive(QDialog& dialog) {
        dialog.show();
        dialog.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    }
    forms::PictureBox canvas;
};

TEST_F(DialogKeysTest, FocusNeverRestsOnAPreviewBox) {
    struct DialogCase {
        const char* name;
        std::function<std::unique_ptr<QDialog>(forms::PictureBox&)> make;
    };
    const DialogCase cases[] = {
        {"rgb", [](forms::PictureBox& c) { return std::make_unique<frmRgb>(c); }},
        {"bright", [](forms::PictureBox& c) { return std::make_unique<frmBright>(c); }},
        {"mask", [](forms::PictureBox& c) { return std::make_unique<frmMask>(c); }},
        {"scale", [](forms::PictureBox&) { return std::make_unique<frmScale>(); }},
        {"stroke", [](forms::PictureBox&) { return std::make_unique<frmStroke>(); }},
    };
    for (const DialogCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<QDialog> dialog = c.make(canvas);
        ShowActive(*dialog);
        for (int step = 0; step < 12; ++step) {
            QWidget* focus = QApplication::focusWidget();
            ASSERT_NE(focus, nullptr);
            EXPECT_EQ(qobject_cast<forms::PictureBoxWidget*>(focus), nullptr)
                << "the focus is on a preview box after " << step << " tabs";
            QTest::keyClick(focus, Qt::Key_Tab);
        }
        for (const forms::PictureBoxWidget* box : dialog->findChildren<forms::PictureBoxWidget*>())
            EXPECT_EQ(box->focusPolicy(), Qt::NoFocus);
        dialog->reject();
    }
}

// Enter wherever the focus is at the opening: OK, with the offsets of the sliders.
TEST_F(DialogKeysTest, EnterConfirmsTheRgbDialogWithItsValues) {
    Globals::RedDelta = Globals::GreenDelta = Globals::BlueDelta = 7;
    frmRgb dialog(canvas);
    ShowActive(dialog);
    dialog.sbRgb[0]->setValue(25);
    dialog.sbRgb[2]->setValue(-40);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(Globals::DialogResult, 1);
    EXPECT_EQ(Globals::RedDelta, 25);
    EXPECT_EQ(Globals::GreenDelta, 0);
    EXPECT_EQ(Globals::BlueDelta, -40);
}

}  // namespace
