// PictureBoxWidget on the offscreen platform: Qt's pointer and key events mapped to the runtime's
// arguments, the double-click order, capture outside the widget, the border offset, painting of
// the screen layer and repaints limited to what changed.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPaintEvent>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/forms/PictureBoxWidget.h"

namespace {

using forms::PictureBox;
using forms::PictureBoxWidget;

// Drives a PictureBoxWidget with synthetic QTest input and compares the text its box's events
// leave in a log. The fixture turns each callback into one line, such as "down 1 0 10,20" for
// button, shift state and position, so a test checks order and arguments by comparing strings.
// Positions are rounded to whole numbers on the way in. Tests that loop over cases clear the log
// before each one, and the mouse loops also wait out the double-click interval. The painting test
// leaves the log aside and watches paint events and grabbed images.
std::string Num(float v) {
    return std::to_string(static_cast<int>(std::lround(v)));
}

// A canvas at (40, 30) inside a top-level window, so that "outside the canvas" lies inside the
// window as well as beyond it.
class WidgetTest : public ::testing::Test {
  protected:
    // The callbacks are set before the window is shown, and focus is given only once it is
    // exposed, since key events need a shown, focused canvas. A failed ASSERT here makes gtest
    // skip the test body.
    void SetUp() override {
        window.resize(300, 200);
        // A raw pointer is enough: the window is the parent and deletes the canvas with itself.
        canvas = new PictureBoxWidget(&window, 100, 80);
        canvas->move(40, 30);
        PictureBox& box = *canvas->box();
        box.events.MouseDown = [this](int b, int s, float x, float y) { add("down", b, s, x, y); };
        box.events.MouseMove = [this](int b, int s, float x, float y) { add("move", b, s, x, y); };
        box.events.MouseUp = [this](int b, int s, float x, float y) { add("up", b, s, x, y); };
        box.events.Click = [this] { log.push_back("click"); };
        box.events.DblClick = [this] { log.push_back("dblclick"); };
        box.events.KeyDown = [this](int k, int s) {
            log.push_back("keydown " + std::to_string(k) + " " + std::to_string(s));
        };
        box.events.KeyUp = [this](int k, int s) {
            log.push_back("keyup " + std::to_string(k) + " " + std::to_string(s));
        };
        box.events.KeyPress = [this](int& k) { log.push_back("keypress " + std::to_string(k)); };
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        canvas->setFocus();
        QApplication::processEvents();
        // Drops whatever showing and focusing raised, because tests read log.front() as the result
        // of their own first action.
        log.clear();
    }
    void add(const char* what, int b, int s, float x, float y) {
        log.push_back(std::string(what) + " " + std::to_string(b) + " " + std::to_string(s) + " " + Num(x) +
                      "," + Num(y));
    }
    // For tests that care about presses and clicks but not about how many moves come along with
    // them. Order is kept.
    std::vector<std::string> withoutMoves() const {
        std::vector<std::string> out;
        for (const auto& l : log)
            if (l.rfind("move", 0) != 0) out.push_back(l);
        return out;
    }

    QWidget window;
    PictureBoxWidget* canvas = nullptr;
    std::vector<std::string> log;
};

// Buttons are reported as 1 left, 2 right, 4 middle; modifiers add up as 1 Shift, 2 Control, 4
// Alt, so Alt with Shift gives 5 and Control with Alt gives 6.
TEST_F(WidgetTest, ButtonsAndShiftStatesMapToTheRuntimeValues) {
    struct Case {
        Qt::MouseButton button;
        Qt::KeyboardModifiers mods;
        const char* down;
    };
    const Case cases[] = {
        {Qt::LeftButton, Qt::NoModifier, "down 1 0 10,20"},
        {Qt::RightButton, Qt::ShiftModifier, "down 2 1 10,20"},
        {Qt::MiddleButton, Qt::ControlModifier, "down 4 2 10,20"},
        {Qt::LeftButton, Qt::AltModifier | Qt::ShiftModifier, "down 1 5 10,20"},
        {Qt::RightButton, Qt::ControlModifier | Qt::AltModifier, "down 2 6 10,20"},
    };
    for (const Case& c : cases) {
        log.clear();
        QTest::mousePress(canvas, c.button, c.mods, QPoint(10, 20));
        QTest::mouseRelease(canvas, c.button, c.mods, QPoint(10, 20));
        ASSERT_FALSE(log.empty());
        EXPECT_EQ(log.front(), c.down);
        // The release must carry the same arguments as the press: "down 2 1 10,20" becomes "up 2 1
        // 10,20".
        std::string up = c.down;
        up.replace(0, 4, "up");
        // Index 1 also demands that nothing, not even a move, is logged between press and release.
        EXPECT_EQ(log.at(1), up);
        QTest::qWait(QApplication::doubleClickInterval() + 50);  // keep the next press a single one
    }
}

TEST_F(WidgetTest, MoveReportsTheButtonsHeld) {
    QTest::mousePress(canvas, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    QTest::mouseMove(canvas, QPoint(7, 9));
    QTest::mouseRelease(canvas, Qt::LeftButton, Qt::NoModifier, QPoint(7, 9));
    QTest::mouseMove(canvas, QPoint(8, 9));
    std::vector<std::string> got;
    for (const auto& l : log)
        if (l.rfind("move", 0) == 0) got.push_back(l);
    // Extra moves are tolerated, so only the first and last are compared; the guard keeps front()
    // and back() off an empty vector.
    ASSERT_GE(got.size(), 2u);
    EXPECT_EQ(got.front(), "move 1 0 7,9");
    EXPECT_EQ(got.back(), "move 0 0 8,9");
}

TEST_F(WidgetTest, DoubleClickIsPressReleaseDblClickRelease) {
    // Through the window, so that Qt's own double-click detection turns the second press into a
    // double-click event, as it does for a real pointer.
    const QPoint at = canvas->mapTo(&window, QPoint(12, 13));
    // The point is in window coordinates: with the canvas at (40, 30), its (12, 13) is (52, 43)
    // here. The second press must log "dblclick" in place of "down", and the second release must
    // not log another "click".
    QTest::mouseDClick(window.windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
    EXPECT_EQ(withoutMoves(), (std::vector<std::string>{"down 1 0 12,13", "up 1 0 12,13", "click", "dblclick",
                                                        "up 1 0 12,13"}));
}

// Positions stay relative to the canvas while the button is held, so they can be negative: (-30,
// -20) is the window's point (10, 10).
TEST_F(WidgetTest, PressCapturesThePointerOutsideTheWidget) {
    struct Case {
        QPoint release;  // relative to the canvas
        const char* expectUp;
    };
    const Case cases[] = {
        {QPoint(-30, -20), "up 1 0 -30,-20"},  // outside the canvas, inside the window
        {QPoint(250, 190), "up 1 0 250,190"},  // beyond the window's right edge
    };
    for (const Case& c : cases) {
        log.clear();
        QTest::mousePress(canvas, Qt::LeftButton, Qt::NoModifier, QPoint(50, 40));
        QTest::mouseMove(canvas, c.release);
        QTest::mouseRelease(canvas, Qt::LeftButton, Qt::NoModifier, c.release);
        ASSERT_GE(log.size(), 3u);
        EXPECT_EQ(log.front(), "down 1 0 50,40");
        // The button still counts as held during the move, so only the leading word differs: "up 1
        // 0 -30,-20" becomes "move 1 0 -30,-20".
        std::string move = c.expectUp;
        move.replace(0, 2, "move");
        EXPECT_NE(std::find(log.begin(), log.end(), move), log.end())
            << "the move outside reached the canvas";
        // A Click would be logged after the release, so "up" as the last entry shows that none
        // came.
        EXPECT_EQ(log.back(), c.expectUp) << "release outside reached the canvas, no Click";
        QTest::qWait(QApplication::doubleClickInterval() + 50);
    }
}

// KeyPress comes between down and up, and only for keys that yield a character: Return and Escape
// do, Delete, F1 and the arrows do not. Its code is the character's, not the key's: A gives key 65
// but character 97, keypad 5 gives key 101 but character 53.
TEST_F(WidgetTest, KeysMapToTheRuntimeKeyCodes) {
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        std::vector<std::string> expect;
    };
    const Case cases[] = {
        {Qt::Key_Delete, Qt::NoModifier, {"keydown 46 0", "keyup 46 0"}},
        {Qt::Key_A, Qt::NoModifier, {"keydown 65 0", "keypress 97", "keyup 65 0"}},
        // The modifier keys have their own events; their release reports the state after it.
        {Qt::Key_Delete, Qt::ShiftModifier, {"keydown 16 1", "keydown 46 1", "keyup 46 1", "keyup 16 0"}},
        {Qt::Key_F1, Qt::ControlModifier, {"keydown 17 2", "keydown 112 2", "keyup 112 2", "keyup 17 0"}},
        {Qt::Key_Return, Qt::NoModifier, {"keydown 13 0", "keypress 13", "keyup 13 0"}},
        {Qt::Key_Escape, Qt::NoModifier, {"keydown 27 0", "keypress 27", "keyup 27 0"}},
        {Qt::Key_5, Qt::KeypadModifier, {"keydown 101 0", "keypress 53", "keyup 101 0"}},
        {Qt::Key_Left, Qt::AltModifier, {"keydown 18 4", "keydown 37 4", "keyup 37 4", "keyup 18 0"}},
    };
    for (const Case& c : cases) {
        log.clear();
        QTest::keyClick(canvas, c.key, c.mods);
        EXPECT_EQ(log, c.expect) << "Qt key " << c.key;
    }
    // Shifted symbols report the key they sit on: the exclamation mark gives 49, the code of the
    // digit 1. A key without a runtime code gives 0.
    EXPECT_EQ(forms::RuntimeKeyCode(Qt::Key_Exclam), 49);
    EXPECT_EQ(forms::RuntimeKeyCode(Qt::Key_Slash), 191);
    EXPECT_EQ(forms::RuntimeKeyCode(Qt::Key_Launch0), 0);
}

// The widget's point (b, b) is the box's (0, 0). The border is taken from the inside, so the outer
// size stays 100 x 80.
TEST_F(WidgetTest, BorderOffsetsTheInnerCoordinates) {
    canvas->box()->SetBorderStyle(forms::kBorderFixedSingle);
    const int b = forms::kBorderThickness;
    QTest::mousePress(canvas, Qt::LeftButton, Qt::NoModifier, QPoint(b, b));
    QTest::mouseRelease(canvas, Qt::LeftButton, Qt::NoModifier, QPoint(b + 3, b));
    EXPECT_EQ(log.front(), "down 1 0 0,0");
    EXPECT_EQ(canvas->size(), QSize(100, 80));
}

// State flows from the box to the widget: each setter on the box must show at once in the matching
// QWidget property.
TEST_F(WidgetTest, DisabledOrHiddenBoxDrivesTheWidget) {
    PictureBox& box = *canvas->box();
    box.SetEnabled(false);
    EXPECT_FALSE(canvas->isEnabled());
    QTest::mouseClick(canvas, Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
    EXPECT_TRUE(withoutMoves().empty());
    box.SetVisible(false);
    EXPECT_FALSE(canvas->isVisible());
    box.SetVisible(true);
    EXPECT_TRUE(canvas->isVisible());
    box.SetMousePointer(forms::kPointerCrosshair);
    EXPECT_EQ(canvas->cursor().shape(), Qt::CrossCursor);
    box.SetSize(64, 48);
    EXPECT_EQ(canvas->size(), QSize(64, 48));
}

// Records the rectangles the widget paints.
class PaintSpy : public QObject {
  public:
    std::vector<QRect> rects;
    // Returning false lets the event go on to the widget, so spying does not change what is
    // painted.
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint) rects.push_back(static_cast<QPaintEvent*>(e)->rect());
        return false;
    }
};

TEST_F(WidgetTest, PaintsTheScreenLayerAndRepaintsOnlyWhatChanged) {
    PictureBox& box = *canvas->box();
    box.SetBackColor(static_cast<forms::OleColor>(raster::RGB(255, 255, 255)));
    box.SetForeColor(static_cast<forms::OleColor>(raster::RGB(200, 0, 0)));
    // Flushes the full repaint the colour changes ask for; the spy would otherwise record it and
    // break the size limit below.
    QApplication::processEvents();
    PaintSpy spy;
    canvas->installEventFilter(&spy);
    // With AutoRedraw off the dot goes to the transient screen layer, which Refresh clears further
    // down.
    box.SetAutoRedraw(false);
    box.PSet(30, 20);
    QApplication::processEvents();
    ASSERT_FALSE(spy.rects.empty()) << "the transient dot was repainted";
    // 64 pixels leaves room for a margin around the dot, while a full repaint would be 100 * 80 =
    // 8000.
    for (const QRect& r : spy.rects)
        EXPECT_LE(r.width() * r.height(), 64) << "painted " << r.width() << "x" << r.height();
    canvas->removeEventFilter(&spy);

    // RGB32 fixes the alpha byte at FF, so a red of 200 (0xC8) reads 0xFFC80000.
    const QImage shown = canvas->grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(shown.size(), QSize(100, 80));
    EXPECT_EQ(shown.pixel(30, 20), 0xFFC80000u) << "the dot as shown on screen";
    EXPECT_EQ(shown.pixel(5, 5), 0xFFFFFFFFu);
    box.Refresh();
    QApplication::processEvents();
    EXPECT_EQ(canvas->grab().toImage().pixel(30, 20), 0xFFFFFFFFu) << "Refresh wiped the transient dot";
}

// A widget built on an outside box does not own it. Once the box is gone box() must turn null, and
// input and painting must cope with that.
TEST(PictureBoxWidgetLifetime, OutsideBoxMayDieFirst) {
    auto box = std::make_unique<PictureBox>(20, 20);
    PictureBoxWidget widget(*box);
    EXPECT_EQ(widget.box(), box.get());
    box.reset();
    EXPECT_EQ(widget.box(), nullptr);
    QTest::mouseClick(&widget, Qt::LeftButton);  // no box, no crash
    widget.grab();
}

}  // namespace
