// frmText on the offscreen platform: its layout, lists and tab order, the values it opens with and
// hands back (OK, Enter, Cancel, close box), FindListIndex, the preview of the sample against a
// plain rendering, the focus at activation, and text from an input method and from the clipboard.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QInputMethodEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <string>
#include <vector>

#include "app/Globals.h"
#include "platform/forms/PictureBoxWidget.h"
#include "platform/forms/Screen.h"
#include "platform/forms/TextOutput.h"
#include "platform/raster/Color.h"
#include "tools/frmText.h"

namespace {

// Entries come out in list order, so comparing two results checks the order as well as the
// content; an empty list gives an empty result.
QStringList Items(const QComboBox* list) {
    QStringList out;
    for (int i = 0; i < list->count(); ++i) out << list->itemText(i);
    return out;
}

// The Globals fields are shared by the whole process: a dialog fills its controls from them when
// built and writes them back when confirmed. Resetting them before each test keeps one test's
// confirmed values out of the next, so a test that wants stored values must set them before it
// builds its dialog.
class frmTextTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The values as a run starts with them.
        Globals::TextFontName.clear();
        // Zero is not among the sizes 8 to 72, so a dialog opened from this state falls back to
        // the first entry, 8.
        Globals::TextFontSize = 0;
        Globals::TextString.clear();
        Globals::TextFontStyle = 0;
        // 2 is the value that stands after a cancel; a confirmed dialog leaves 1.
        Globals::DialogResult = 2;
        fonts = forms::ScreenFonts();
        // A fatal failure in SetUp keeps the test body from running, so the bodies can use
        // fonts[0] and fonts[1] without checking.
        ASSERT_GE(fonts.size(), 2) << "the tests need two installed fonts";
    }
    QStringList fonts;
};

TEST_F(frmTextTest, LayoutListsAndTabOrder) {
    frmText dialog;
    EXPECT_EQ(dialog.windowTitle(), "文字");
    EXPECT_EQ(dialog.size(), QSize(509, 267));
    // The mask holds both hints, so this passes only when neither is set.
    EXPECT_FALSE(dialog.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    EXPECT_TRUE(dialog.windowFlags() & Qt::WindowCloseButtonHint);
    // No window icon: the icon the window carries is fully transparent.
    const QImage icon = dialog.windowIcon().pixmap(16, 16).toImage();
    // A null image has height 0 and the loops below would pass without looking at a pixel, hence
    // the fatal check first.
    ASSERT_FALSE(icon.isNull());
    for (int y = 0; y < icon.height(); ++y)
        for (int x = 0; x < icon.width(); ++x) ASSERT_EQ(qAlpha(icon.pixel(x, y)), 0) << x << "," << y;

    struct Place {
        QWidget* widget;
        QRect rect;
    };
    const Place places[] = {
        {dialog.txtText, QRect(8, 48, 391, 153)},   {dialog.pPreviewView, QRect(408, 48, 91, 156)},
        {dialog.cmdOK, QRect(344, 240, 78, 23)},    {dialog.cmdCancel, QRect(424, 240, 78, 23)},
        {dialog.cboFont, QRect(8, 16, 196, 21)},    {dialog.cboSize, QRect(208, 16, 73, 21)},
        {dialog.cboStyle, QRect(288, 16, 111, 21)},
    };
    for (const Place& p : places)
        EXPECT_EQ(p.widget->geometry(), p.rect) << p.widget->objectName().toStdString();
    EXPECT_EQ(dialog.Label1->pos(), QPoint(32, 216));
    EXPECT_EQ(dialog.Label1->text(), "您需要先设置字体颜色和多种效果,它们在主面板上设置");
    EXPECT_FALSE(dialog.picHint->pixmap().isNull());
    EXPECT_EQ(dialog.cmdOK->text(), "确定");
    EXPECT_EQ(dialog.cmdCancel->text(), "取消");
    EXPECT_TRUE(dialog.cmdOK->isDefault());
    // The control is 91 x 156 and the border takes 2 pixels on each side: 91 - 4 = 87 and 156 - 4
    // = 152. PlainPreview draws on a surface of this same size.
    EXPECT_EQ(dialog.pPreview.ScaleWidth(), 87);  // inside the sunken border
    EXPECT_EQ(dialog.pPreview.ScaleHeight(), 152);
    EXPECT_EQ(dialog.pPreview.BackColor(), raster::SystemColorValue(raster::COLOR_WINDOW));

    EXPECT_EQ(Items(dialog.cboFont), fonts);  // the system's order, not sorted
    QStringList sizes;
    // That makes 65 entries with the index equal to the size minus 8, so "24" sits at index 16.
    for (int s = 8; s <= 72; ++s) sizes << QString::number(s);
    EXPECT_EQ(Items(dialog.cboSize), sizes);
    EXPECT_EQ(Items(dialog.cboStyle), QStringList({"无", "粗体", "斜体", "粗体+斜体", "下划线", "下划线+粗体",
                                                   "下划线+斜体", "下划线+粗体+斜体"}));

    dialog.show();
    // Keyboard focus needs an active window; without it focusWidget() can be null and the key
    // clicks below would have no target.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    dialog.cboFont->setFocus();
    QStringList order;
    // There are six stops. The sixth Tab returns to cboFont, where the walk began, and the seventh
    // shows that the cycle repeats with cboSize. Leaving txtText this way also shows that the text
    // box does not take Tab as a character.
    for (int i = 0; i < 7; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        order << QApplication::focusWidget()->objectName();
    }
    EXPECT_EQ(order,
              QStringList({"cboSize", "txtText", "cmdCancel", "cmdOK", "cboStyle", "cboFont", "cboSize"}))
        << "the preview box takes no focus: Enter and Escape stay with the dialog";
}

TEST_F(frmTextTest, FindListIndexComparesInLowerCase) {
    QComboBox list;
    list.addItems({"Alpha", "beta", "Beta", "Ärger", "宋体"});
    struct Case {
        QString text;
        int index;
    };
    // The first match wins, even over a later exact one: "Beta" gives 1, where "beta" stands, not
    // 2. A prefix such as "bet" is no match. No match gives 0, the same as a hit on the first
    // entry, so callers cannot tell the two apart.
    const Case cases[] = {{"", 0},      {"alpha", 0}, {"BETA", 1},  {"Beta", 1},
                          {"ärger", 3}, {"宋体", 4},  {"gamma", 0}, {"bet", 0}};
    for (const Case& c : cases) EXPECT_EQ(FindListIndex(&list, c.text), c.index) << c.text.toStdString();
    QComboBox empty;
    // 0 comes back here too, although an empty list has no entry 0.
    EXPECT_EQ(FindListIndex(&empty, "x"), 0);
}

TEST_F(frmTextTest, FirstOpeningOfARun) {
    frmText dialog;
    EXPECT_EQ(dialog.cboFont->currentIndex(), 0);
    EXPECT_EQ(dialog.cboSize->currentText(), "8");
    EXPECT_EQ(dialog.cboStyle->currentText(), "无");
    EXPECT_TRUE(dialog.txtText->toPlainText().isEmpty());
}

// How a dialog is left after the user changed everything.
enum class Exit { OkButton, EnterInText, CancelButton, CloseBox };

TEST_F(frmTextTest, ValuesHandedBackAndShownAtTheNextOpening) {
    // Values confirmed before, so cancelling has something to keep.
    Globals::TextFontName = fonts[0];
    Globals::TextFontSize = 12;
    Globals::TextString = "旧";
    Globals::TextFontStyle = 2;
    struct Case {
        Exit exit;
        bool confirms;
    };
    const Case cases[] = {{Exit::OkButton, true},
                          {Exit::EnterInText, true},
                          {Exit::CancelButton, false},
                          {Exit::CloseBox, false}};
    int fontIndex = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.exit));
        // Taken afresh for each case, because a confirmed case changes what the next one has to
        // keep. Numbers are held as text so that one array serves all four values.
        const QString before[] = {Globals::TextFontName, QString::number(Globals::TextFontSize),
                                  Globals::TextString, QString::number(Globals::TextFontStyle)};
        // A confirmed case leaves 1 here, which would otherwise still stand when a cancelled case
        // is checked.
        Globals::DialogResult = 2;
        {
            // The inner scope destroys this dialog before the globals are checked and the next
            // dialog is built from them.
            frmText dialog;
            dialog.cboFont->setCurrentIndex(fontIndex);
            dialog.cboSize->setCurrentIndex(dialog.cboSize->findText("24"));
            // The style is stored as its list index, so choosing entry 3 must hand back 3.
            dialog.cboStyle->setCurrentIndex(3);
            // The box opens with the stored text, and typing would add to it instead of replacing
            // it.
            dialog.txtText->clear();
            QTest::keyClicks(dialog.txtText, "Hi ok");
            switch (c.exit) {
                case Exit::OkButton:
                    dialog.cmdOK->click();
                    break;
                case Exit::EnterInText:
                    QTest::keyClick(dialog.txtText, Qt::Key_Return);
                    break;
                case Exit::CancelButton:
                    dialog.cmdCancel->click();
                    break;
                case Exit::CloseBox:
                    // QDialog turns a close event into a reject only while it is visible, so the
                    // dialog has to be shown first.
                    dialog.show();
                    dialog.close();
                    break;
            }
            EXPECT_EQ(dialog.result(), c.confirms ? QDialog::Accepted : QDialog::Rejected);
            EXPECT_EQ(dialog.txtText->toPlainText(), "Hi ok") << "Enter adds no new line";
        }
        // The global has its own codes: 1 for confirmed matches QDialog::Accepted, but 2 for
        // cancelled differs from QDialog::Rejected, which is 0.
        EXPECT_EQ(Globals::DialogResult, c.confirms ? 1 : 2);
        if (c.confirms) {
            EXPECT_EQ(Globals::TextFontName, fonts[fontIndex]);
            EXPECT_EQ(Globals::TextFontSize, 24);
            EXPECT_EQ(Globals::TextString, "Hi ok");
            EXPECT_EQ(Globals::TextFontStyle, 3);
        } else {
            EXPECT_EQ(Globals::TextFontName, before[0]);
            EXPECT_EQ(QString::number(Globals::TextFontSize), before[1]);
            EXPECT_EQ(Globals::TextString, before[2]);
            EXPECT_EQ(QString::number(Globals::TextFontStyle), before[3]);
        }
        // A fresh dialog shows what is stored now.
        frmText again;
        EXPECT_EQ(again.cboFont->currentText(), Globals::TextFontName);
        EXPECT_EQ(again.cboSize->currentText(), QString::number(Globals::TextFontSize));
        EXPECT_EQ(again.cboStyle->currentIndex(), Globals::TextFontStyle);
        EXPECT_EQ(again.txtText->toPlainText(), Globals::TextString);
        fontIndex = fontIndex == 1 ? 0 : 1;
    }
}

TEST_F(frmTextTest, StoredFontNameFoundWhateverItsCaseOrFirstFontWhenMissing) {
    int index = -1;
    // The search starts at 1 because index 0 is also the answer for a missing font and would prove
    // nothing. It takes a name that changes in upper case and whose upper-case form is not itself
    // installed, so only a comparison that ignores case can find it.
    for (int i = 1; i < fonts.size() && index < 0; ++i)
        if (fonts[i].toUpper() != fonts[i] && fonts.indexOf(fonts[i].toUpper()) < 0) index = i;
    ASSERT_GE(index, 1) << "a font whose name has lower-case letters";
    Globals::TextFontName = fonts[index].toUpper();
    EXPECT_EQ(frmText().cboFont->currentIndex(), index);
    Globals::TextFontName = "No Such Font Here";
    EXPECT_EQ(frmText().cboFont->currentIndex(), 0);
}

// The preview as a plain rendering draws it: the sample centred in the 87 x 152 inner area on the
// window colour, in the given face, size and attributes.
raster::Surface PlainPreview(const std::string& face, double points, const TextStyleEntry& style) {
    raster::Surface s(87, 152);
    s.fill(raster::ResolveOleColor(raster::SystemColorValue(raster::COLOR_WINDOW)));
    raster::DeviceContext dc(&s);
    dc.font.face = face;
    dc.font.sizePoints = points;
    dc.font.bold = style.bold;
    dc.font.italic = style.italic;
    dc.font.underline = style.underline;
    dc.textColor = raster::ResolveOleColor(raster::SystemColorValue(raster::COLOR_WINDOWTEXT));
    // The extent depends on face, size and attributes, so the font must be complete before this
    // call.
    const forms::TextSize size = forms::TextExtent(dc.font, frmText::kSample);
    // The offset goes negative when the sample is larger than the box: a width of 187 gives (87 -
    // 187) / 2 = -50, so printing starts 50 pixels left of the edge and both ends are cut off.
    forms::TextOutA(&dc, (87 - size.cx) / 2, (152 - size.cy) / 2, frmText::kSample);
    return s;
}

// The first differing pixel, or "" when both are equal.
std::string FirstDifference(const raster::Surface& got, const raster::Surface& want) {
    // The loops use one set of coordinates for both surfaces, so unequal sizes must be ruled out
    // first.
    if (got.width() != want.width() || got.height() != want.height()) return "size differs";
    for (int y = 0; y < got.height(); ++y)
        for (int x = 0; x < got.width(); ++x)
            if (got.at(x, y) != want.at(x, y)) {
                char buf[96];
                std::snprintf(buf, sizeof buf, "pixel (%d, %d): expected %06X got %06X", x, y,
                              raster::FromPixel(want.at(x, y)), raster::FromPixel(got.at(x, y)));
                return buf;
            }
    return "";
}

TEST_F(frmTextTest, PreviewShowsTheSampleInTheChosenFontCentred) {
    frmText dialog;
    dialog.cboSize->setCurrentIndex(dialog.cboSize->findText("20"));
    const std::string face = dialog.cboFont->currentText().toStdString();
    // Underline first and then none: nothing of the underline may remain.
    const int order[] = {4, 0, 1, 2, 3, 5, 6, 7};
    // The dialog opens on style 0, so beginning with 4 makes each step a real change of index; a
    // combo box does not signal a change when the same entry is set again.
    for (int style : order) {
        SCOPED_TRACE(kTextStyles[style].text);
        dialog.cboStyle->setCurrentIndex(style);
        EXPECT_EQ(FirstDifference(dialog.pPreview.Image(), PlainPreview(face, 20, kTextStyles[style])), "");
        // The drawing is compared twice: the stored image with the plain rendering, then the
        // screen contents with that stored image.
        EXPECT_EQ(FirstDifference(dialog.pPreview.Screen(), dialog.pPreview.Image()), "")
            << "shown on screen";
    }
    // The comparisons see the attributes: underline and bold change the picture.
    EXPECT_NE(FirstDifference(PlainPreview(face, 20, kTextStyles[4]), PlainPreview(face, 20, kTextStyles[0])),
              "");
    EXPECT_NE(FirstDifference(PlainPreview(face, 20, kTextStyles[1]), PlainPreview(face, 20, kTextStyles[0])),
              "");

    // Typing does not redraw it; a size the box refuses (nothing selected) skips only its own step.
    const raster::Surface shown = dialog.pPreview.Image();
    QTest::keyClicks(dialog.txtText, "abc");
    EXPECT_EQ(FirstDifference(dialog.pPreview.Image(), shown), "");
    // With no size selected the font keeps its 20 points, so the redraw must give the same pixels
    // as before.
    dialog.cboSize->setCurrentIndex(-1);
    EXPECT_EQ(FirstDifference(dialog.pPreview.Image(), shown), "") << "cleared and printed again";
    // The largest size is wider than the box: printed from left of it, still centred.
    dialog.cboSize->setCurrentIndex(dialog.cboSize->count() - 1);
    // The last entry is 72, and style 7 is still selected from the loop.
    EXPECT_EQ(FirstDifference(dialog.pPreview.Image(), PlainPreview(face, 72, kTextStyles[7])), "");
}

TEST_F(frmTextTest, FocusGoesToTheTextAtActivation) {
    frmText dialog;
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    EXPECT_EQ(QApplication::focusWidget(), dialog.txtText);
}

TEST_F(frmTextTest, TakesInputMethodAndPastedText) {
    frmText dialog;
    // The events below are sent straight to the widget, which works without this attribute; real
    // input methods need it, so it is checked on its own.
    EXPECT_TRUE(dialog.txtText->testAttribute(Qt::WA_InputMethodEnabled));
    // A preedit string shows while composing; only the committed text stays.
    QInputMethodEvent composing(QStringLiteral("ceshi"), {});
    QCoreApplication::sendEvent(dialog.txtText, &composing);
    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("测试"));
    QCoreApplication::sendEvent(dialog.txtText, &commit);
    // Pasted: a line break and a no-break space come through as they are.
    const QString pasted = QStringLiteral("粘贴\n第二\u00A0行");
    QGuiApplication::clipboard()->setText(pasted);
    // The cursor stands after the committed text, so the paste is appended to it.
    QTest::keyClick(dialog.txtText, Qt::Key_V, Qt::ControlModifier);
    dialog.cmdOK->click();
    // QTextDocument::toPlainText would turn the no-break space into an ordinary one, and the raw
    // text has U+2029 in place of the line break. The comparison fails if either form reaches the
    // global unchanged.
    EXPECT_EQ(Globals::TextString, QStringLiteral("测试") + pasted);
}

}  // namespace
