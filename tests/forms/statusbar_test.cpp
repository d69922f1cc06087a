// The status bar: panels, texts, keyboard-state panels, the date and time panels, layout.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QWidget>
#include <QWindow>

#include "platform/forms/RuntimeError.h"
#include "platform/forms/StatusBar.h"

using namespace forms;

namespace {

// The main window's nine panels: name (spring), pointer, size (contents), four keys, date, time.
void addNinePanels(StatusBar& bar) {
    bar.addPanel(PanelStyle::Text, PanelAutoSize::Spring);
    bar.addPanel(PanelStyle::Text);
    bar.addPanel(PanelStyle::Text, PanelAutoSize::Contents);
    // Added in this order, these become panels 4 to 7: Caps, Num, Ins, Scroll. The tests address
    // them as 4 + i, so a new order here must be carried into their expectation arrays.
    for (PanelStyle s : {PanelStyle::Caps, PanelStyle::Num, PanelStyle::Ins, PanelStyle::Scroll})
        bar.addPanel(s, PanelAutoSize::Contents);
    bar.addPanel(PanelStyle::Date, PanelAutoSize::Contents);
    bar.addPanel(PanelStyle::Time, PanelAutoSize::Contents);
}

// Grabs just the panel's own rectangle, so a change in another panel can't affect a comparison of
// two such images.
QImage panelImage(StatusBar& bar, int index) {
    return bar.grab(bar.panelRect(index)).toImage();
}

// The events go to the QWindow, not to a widget, so they take Qt's normal route through the window
// to the focus widget. sendEvent() delivers synchronously, which lets the caller read the new key
// state right after.
void pressKey(QWindow* window, int key, bool autoRepeat = false) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(), autoRepeat);
    QApplication::sendEvent(window, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(), autoRepeat);
    QApplication::sendEvent(window, &release);
}

}  // namespace

TEST(StatusBarTest, PanelsAreNumberedFromOneAndHoldTheirTexts) {
    StatusBar bar;
    addNinePanels(bar);
    ASSERT_EQ(bar.panelCount(), 9);
    bar.setText(1, QStringLiteral("未保存的新文档"));
    bar.setText(3, QStringLiteral("画布:宽 500 高 400"));
    EXPECT_EQ(bar.displayText(1), QStringLiteral("未保存的新文档"));
    EXPECT_EQ(bar.displayText(2), QString());
    EXPECT_EQ(bar.text(3), QStringLiteral("画布:宽 500 高 400"));
    // Same order as the key panels in addNinePanels(): entry 0 belongs to panel 4, entry 3 to
    // panel 7.
    const char* fixed[] = {"CAPS", "NUM", "Ins", "SCRL"};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(bar.displayText(4 + i), QString::fromLatin1(fixed[i])) << "panel " << 4 + i;
    EXPECT_EQ(bar.style(8), PanelStyle::Date);

    // 0 and 10 are the nearest numbers outside 1 to 9. ADD_FAILURE is not fatal, so one accepted
    // index doesn't hide the result for the others.
    for (int bad : {0, 10, -1}) {
        try {
            bar.setText(bad, QStringLiteral("x"));
            ADD_FAILURE() << "index " << bad << " accepted";
        } catch (const RuntimeError& e) {
            EXPECT_EQ(e.number(), 35600);
            EXPECT_EQ(e.description(), "索引超出范围");
        }
    }
}

TEST(StatusBarTest, KeyboardPanelsFollowTheKeyStates) {
    StatusBar bar;
    addNinePanels(bar);
    bar.resize(900, 24);
    KeyStates states;
    // The source reads `states` by reference. An assignment to it notifies nobody, so each change
    // below is followed by refreshState().
    bar.setKeyStateSource([&] { return states; });
    const struct {
        KeyStates keys;
        // Panel order is caps, num, ins, scroll, while the KeyStates initialisers put scroll
        // before insert. In the second case caps and insert are on, which lights panels 4 and 6.
        bool enabled[4];  // panels 4..7
    } cases[] = {
        {{.caps = false, .num = false, .scroll = false, .insert = false}, {false, false, false, false}},
        {{.caps = true, .num = false, .scroll = false, .insert = true}, {true, false, true, false}},
        {{.caps = false, .num = true, .scroll = true, .insert = false}, {false, true, false, true}},
    };
    for (const auto& c : cases) {
        states = c.keys;
        bar.refreshState();
        for (int i = 0; i < 4; ++i) EXPECT_EQ(bar.isEnabled(4 + i), c.enabled[i]) << "panel " << 4 + i;
        // A text panel stays enabled whatever the keys do.
        EXPECT_TRUE(bar.isEnabled(1));
    }
    // A greyed panel is drawn differently from a lit one.
    states = KeyStates{.caps = false, .num = false, .scroll = false, .insert = false};
    bar.refreshState();
    const QImage off = panelImage(bar, 4);
    states.caps = true;
    bar.refreshState();
    EXPECT_NE(panelImage(bar, 4), off);
}

// Without the X server's indicators (offscreen), the states follow the keys the window receives:
// each press counts once although it travels on to the focus widget and its parents.
TEST(StatusBarTest, TracksLockAndInsertKeysFromTheWindow) {
    // The layout hands both child widgets to the window, which deletes them when it goes out of
    // scope.
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* edit = new QLineEdit;
    auto* bar = new StatusBar;
    layout->addWidget(edit);
    layout->addWidget(bar);
    addNinePanels(*bar);
    // The native window behind windowHandle() exists only once the widget has been shown, and
    // pressKey() needs it.
    window.show();
    edit->setFocus();
    ASSERT_NE(window.windowHandle(), nullptr);
    // Caps, num and scroll are compared with their starting values, since the test assumes none
    // for them.
    const KeyStates start = bar->keyStates();
    EXPECT_TRUE(start.insert) << "insert starts on";

    pressKey(window.windowHandle(), Qt::Key_CapsLock);
    // A press counted at two stops on its way through the widgets would toggle twice and end at
    // the starting value.
    EXPECT_EQ(bar->keyStates().caps, !start.caps);
    pressKey(window.windowHandle(), Qt::Key_Insert);
    // No refreshState() is needed here: the key press itself updates the panel.
    EXPECT_FALSE(bar->isEnabled(6));
    // Insert goes from on to off with the first press, stays off through the repeat and comes back
    // on with the third.
    pressKey(window.windowHandle(), Qt::Key_Insert, /*autoRepeat=*/true);
    EXPECT_FALSE(bar->isEnabled(6)) << "an auto-repeated press does not toggle";
    pressKey(window.windowHandle(), Qt::Key_Insert);
    EXPECT_TRUE(bar->isEnabled(6));
    pressKey(window.windowHandle(), Qt::Key_NumLock);
    pressKey(window.windowHandle(), Qt::Key_ScrollLock);
    EXPECT_EQ(bar->keyStates().num, !start.num);
    EXPECT_EQ(bar->keyStates().scroll, !start.scroll);
    // An ordinary key must leave the lock states as the earlier presses set them.
    pressKey(window.windowHandle(), Qt::Key_A);
    EXPECT_EQ(bar->keyStates().caps, !start.caps);
}

TEST(StatusBarTest, DateAndTimePanelsShowTheClock) {
    StatusBar bar;
    addNinePanels(bar);
    // The one-digit hour and minute show the padding: 7:05:09 reads 07:05, with the seconds
    // dropped.
    QDateTime now(QDate(2026, 12, 22), QTime(7, 5, 9));
    bar.setClock([&] { return now; });
    EXPECT_EQ(bar.displayText(8), QStringLiteral("2026/12/22"));
    EXPECT_EQ(bar.displayText(9), QStringLiteral("07:05"));
    bar.resize(900, 24);
    bar.refreshState();
    // 2026/12/22 has ten characters and 2027/1/3 has eight, because month and day are not padded.
    // The date panel must therefore shrink.
    const int wideDate = bar.panelRect(8).width();
    now = QDateTime(QDate(2027, 1, 3), QTime(23, 59, 0));
    bar.refreshState();  // what the one-second tick does
    EXPECT_LT(bar.panelRect(8).width(), wideDate) << "the date panel fits its new text";
    EXPECT_EQ(bar.displayText(8), QStringLiteral("2027/1/3"));
    EXPECT_EQ(bar.displayText(9), QStringLiteral("23:59"));
}

TEST(StatusBarTest, SpringTakesWhatIsLeftAndContentsFitTheirText) {
    StatusBar bar;
    addNinePanels(bar);
    bar.resize(900, 24);
    bar.setText(3, QStringLiteral("画布:宽 500 高 400"));
    const int springBefore = bar.panelRect(1).width();
    const int contentsBefore = bar.panelRect(3).width();
    bar.setText(3, QStringLiteral("画布大小:宽 500 高 400(32位色元)"));
    const int grown = bar.panelRect(3).width() - contentsBefore;
    EXPECT_GT(grown, 0);
    // The bar's width is fixed, so a pixel gained by panel 3 has to come from panel 1, the only
    // spring.
    EXPECT_EQ(bar.panelRect(1).width(), springBefore - grown) << "the spring gives up what the contents take";
    for (int i = 1; i < bar.panelCount(); ++i)
        EXPECT_LT(bar.panelRect(i).right(), bar.panelRect(i + 1).left())
            << "panels " << i << " and " << i + 1;
    // QRect::right() is the last column inside the rectangle. In a bar 900 wide the last panel
    // must end at 897, 898 or 899.
    EXPECT_LE(bar.panelRect(9).right(), bar.width() - 1);
    EXPECT_GE(bar.panelRect(9).right(), bar.width() - 3) << "the panels fill the bar";
    EXPECT_GE(bar.panelRect(3).width(), bar.fontMetrics().horizontalAdvance(bar.text(3)));
}

TEST(StatusBarTest, PanelsSizedToTheirTextShowItWhole) {
    StatusBar bar;
    addNinePanels(bar);
    bar.resize(900, 24);
    for (const QString& text :
         {QStringLiteral("画布:宽 500 高 400"), QStringLiteral("画布大小:宽 8000 高 6000(32位色元)"),
          QStringLiteral("iiiiiiii"), QStringLiteral("WWWW 1111")}) {
        bar.setText(3, text);
        // The panel paints its text 4 pixels inside its bevel on each side.
        const int inner = bar.panelRect(3).width() - 8;
        // elidedText() returns its input unchanged only if it fits the given width, so equality
        // means nothing was cut off. The samples mix narrow, wide and Chinese glyphs to cover
        // different advances.
        EXPECT_EQ(bar.fontMetrics().elidedText(text, Qt::ElideRight, inner), text) << text.toStdString();
    }
}
