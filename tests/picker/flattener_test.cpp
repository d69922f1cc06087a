// cControlFlater: kinds per control and style, the message lists it hooks and unhooks, the Attach
// error, the rings of every draw state checked by pixels, the leave timer and CBN_CLOSEUP.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QStyleOptionComboBox>
#include <QTest>
#include <QTimer>

#include "PixelCheck.h"
#include "picker/cControlFlater.h"
#include "platform/forms/RuntimeError.h"
#include "platform/subclass/Dc.h"

using namespace zandrel;
using namespace subclass;

namespace {

// The high bit marks a system colour and the low bits give its index: 0x0F is 15, the face colour.
// They are resolved to plain colours here so that they can be compared with rendered pixels.
const COLORREF kFace = TranslateColor(static_cast<std::int32_t>(0x8000000Fu));
const COLORREF kShadow = TranslateColor(static_cast<std::int32_t>(0x80000010u));
const COLORREF kHighlight = TranslateColor(static_cast<std::int32_t>(0x80000014u));
const COLORREF kWindowColor = TranslateColor(static_cast<std::int32_t>(0x80000005u));

using Flater = com::ComPtr<cControlFlater>;
Flater makeFlater() {
    return Flater::Attach(cControlFlater::Create());
}

// The messages expected on the flattened control itself. WM_COMMAND is missing because it may be
// hooked on another window, which expectHooks receives separately.
constexpr UINT kCtlMessages[] = {WM_PAINT,       WM_SETFOCUS,  WM_KILLFOCUS, WM_MOUSEMOVE,
                                 WM_LBUTTONDOWN, WM_LBUTTONUP, WM_TIMER,     WM_ENABLE};
// An edit child gets a subset: it takes the focus and the mouse moves that would otherwise go to
// the control around it.
constexpr UINT kEditMessages[] = {WM_SETFOCUS, WM_KILLFOCUS, WM_MOUSEMOVE};
// The control's list plus WM_COMMAND. Going through all of them lets the helpers also prove that a
// message is not hooked.
constexpr UINT kAllMessages[] = {WM_PAINT,     WM_SETFOCUS, WM_KILLFOCUS, WM_MOUSEMOVE, WM_LBUTTONDOWN,
                                 WM_LBUTTONUP, WM_TIMER,    WM_ENABLE,    WM_COMMAND};

// Every (window, message) hooked, as a count per pair.
int hooked(HWND h, UINT m) {
    return GSubclass::instance().AttachedCount(h, m);
}

// Compares exact counts, so a message hooked twice fails just like a missing one. A zero for
// `edit` or `commandWindow` skips the checks of that window.
void expectHooks(HWND ctl, HWND edit, HWND commandWindow) {
    for (UINT m : kAllMessages) {
        const bool onCtl =
            std::find(std::begin(kCtlMessages), std::end(kCtlMessages), m) != std::end(kCtlMessages);
        // The conditional binds more loosely than ||, so the whole left side decides between 1 and
        // 0. WM_COMMAND counts on the control only when it is its own command window, as with the
        // right-aligned text box.
        EXPECT_EQ(hooked(ctl, m), onCtl || (m == WM_COMMAND && commandWindow == ctl) ? 1 : 0)
            << "message " << m;
    }
    if (edit) {
        for (UINT m : kAllMessages) {
            const bool onEdit =
                std::find(std::begin(kEditMessages), std::end(kEditMessages), m) != std::end(kEditMessages);
            EXPECT_EQ(hooked(edit, m), onEdit ? 1 : 0) << "edit message " << m;
        }
    }
    if (commandWindow && commandWindow != ctl) {
        // Only WM_COMMAND is checked here, as the window belongs to the control's surroundings and
        // not to the control being drawn.
        EXPECT_EQ(hooked(commandWindow, WM_COMMAND), 1);
    }
}

void expectNoHooks(HWND h) {
    for (UINT m : kAllMessages) EXPECT_EQ(hooked(h, m), 0) << "message " << m;
}

}  // namespace

TEST(Flattener, KindsPerControlAndStyle) {
    QWidget form;
    form.resize(300, 300);
    auto* text = new QLineEdit(&form);
    text->setGeometry(20, 20, 100, 24);
    auto* right = new QLineEdit(&form);
    right->setAlignment(Qt::AlignRight);
    auto* sorted = new QListWidget(&form);
    sorted->setSortingEnabled(true);
    auto* list = new QListWidget(&form);
    auto* combo = new QComboBox(&form);
    combo->setEditable(true);
    auto* button = new QPushButton("b", &form);
    auto* hscroll = new QScrollBar(Qt::Horizontal, &form);
    auto* imageCombo = new QWidget(&form);
    // The property is what marks this plain widget as an ImageCombo. The flater then has to work
    // on the combo inside it and treat the outer widget as the parent.
    imageCombo->setProperty("typeName", "ImageCombo");
    auto* inner = new QComboBox(imageCombo);
    // The same without an inner combo: the kind is still 1, but there is no window to hook, so
    // HWndCtl stays 0 and nothing is subclassed.
    auto* emptyImageCombo = new QWidget(&form);
    emptyImageCombo->setProperty("typeName", "ImageCombo");

    // Alignment and sorting matter: a right-aligned text box or a sorted list gets kind 1, like a
    // combo, and is its own parent, while the plain ones get kind 0 and the form as parent.
    struct Case {
        const char* name;
        QWidget* control;
        int kind;
        HWND ctl, parent;  // expected HWndCtl and HWndParent
    } cases[] = {
        {"text box", text, 0, HwndOf(text), HwndOf(&form)},
        {"right-aligned text box", right, 1, HwndOf(right), HwndOf(right)},
        {"sorted list", sorted, 1, HwndOf(sorted), HwndOf(sorted)},
        {"list", list, 0, HwndOf(list), HwndOf(&form)},
        {"combo box", combo, 1, HwndOf(combo), HwndOf(&form)},
        {"command button", button, 2, HwndOf(button), 0},
        {"horizontal scroll bar", hscroll, 3, HwndOf(hscroll), 0},
        {"image combo", imageCombo, 1, HwndOf(inner), HwndOf(imageCombo)},
        {"image combo without a combo", emptyImageCombo, 1, 0, HwndOf(emptyImageCombo)},
    };
    for (const auto& c : cases) {
        // A flater per case, released at the end of the pass. Otherwise hooks on the shared form
        // would add up and the counts of exactly 1 would fail.
        Flater f = makeFlater();
        f->Attach(c.control);
        EXPECT_EQ(f->ControlKind(), c.kind) << c.name;
        EXPECT_EQ(f->HWndCtl(), c.ctl) << c.name;
        EXPECT_EQ(f->HWndParent(), c.parent) << c.name;
        EXPECT_EQ(f->Subclassed(), c.ctl != 0) << c.name;
        // Kind 1 is the one that listens for WM_COMMAND, on the window given as parent; the other
        // kinds pass 0, so that expectHooks requires WM_COMMAND to be absent from the control.
        if (c.ctl)
            expectHooks(c.ctl, f->HWndEdit(), c.kind == 1 ? c.parent : 0);
        else
            expectNoHooks(HwndOf(c.control));
    }
    // Only the kind 0 controls moved inwards, by 2 pixels on every side.
    EXPECT_EQ(text->geometry(), QRect(22, 22, 96, 20));
    // The editable combo's edit child is hooked for focus and mouse moves.
    Flater f = makeFlater();
    f->Attach(combo);
    EXPECT_EQ(f->HWndEdit(), HwndOf(combo->lineEdit()));
    expectHooks(HwndOf(combo), HwndOf(combo->lineEdit()), HwndOf(&form));
    f.reset();  // destruction detaches everything
    expectNoHooks(HwndOf(combo));
    expectNoHooks(HwndOf(combo->lineEdit()));
    // The form must be checked as well, because the combo's WM_COMMAND hook sat there and not on
    // the combo.
    expectNoHooks(HwndOf(&form));
}

TEST(Flattener, AttachWithoutWindowRaisesAfterDetaching) {
    QWidget form;
    auto* button = new QPushButton("b", &form);
    Flater f = makeFlater();
    f->Attach(button);
    // A QObject that is not a widget and so has no window handle for Attach to use.
    QTimer windowless;
    try {
        f->Attach(&windowless);
        FAIL() << "no error raised";
    } catch (const forms::RuntimeError& e) {
        // Error numbers are signed and this one has its top bit set, so it is negative; the cast
        // makes it comparable with the usual hexadecimal form.
        EXPECT_EQ(static_cast<std::uint32_t>(e.number()), 0x80040419u);
        EXPECT_EQ(e.source(), "zandrel.cFlatControl");
        EXPECT_EQ(
            e.description(),
            "Incorrect control type passed to 'Attach' parameter - must be a control with a hWnd property.");
    }
    // The failed Attach had already let go of the button: the flater ends up attached to nothing,
    // not still attached to the earlier control.
    EXPECT_FALSE(f->Subclassed());
    EXPECT_EQ(f->HWndCtl(), 0);
    expectNoHooks(HwndOf(button));
}

TEST(Flattener, ReattachingDetachesFromTheFirstControl) {
    QWidget form;
    auto* button = new QPushButton("b", &form);
    auto* combo = new QComboBox(&form);
    Flater f = makeFlater();
    // The combo goes first because it also hooks its parent, which gives the second Attach more
    // than one window to release.
    f->Attach(combo);
    f->Attach(button);
    expectNoHooks(HwndOf(combo));
    expectNoHooks(HwndOf(&form));  // the combo's WM_COMMAND hook on the parent went too
    expectHooks(HwndOf(button), 0, 0);
}

TEST(Flattener, ButtonRingsFollowMouseAndPressNotFocus) {
    QWidget form;
    form.resize(200, 100);
    auto* first = new QPushButton("first", &form);  // takes the focus when the form shows
    first->setGeometry(100, 50, 50, 20);
    auto* button = new QPushButton("b", &form);
    button->setGeometry(10, 10, 80, 30);
    form.show();
    QApplication::setActiveWindow(&form);
    Flater f = makeFlater();
    f->Attach(button);
    // The last column and row of the 80 by 30 button; the rings are addressed from these.
    const int r = 79, b = 29;
    // `a` is the colour of the top and left sides, `c` that of the bottom and right. The two
    // corners where the colours meet, (0, b) and (r, 0), are left out, and the points further in
    // have to stay face-coloured.
    auto ringsFor = [&](COLORREF a, COLORREF c) {
        return std::vector<ExpectedPixel>{{0, 0, a},     {0, b - 1, a}, {r - 1, 0, a},
                                          {r, b, c},     {r, 1, c},     {1, b, c},
                                          {1, 1, kFace}, {2, 2, kFace}, {r - 1, b - 1, kFace}};
    };
    expectPixels(renderWidget(button), ringsFor(kFace, kFace), "normal");
    button->setFocus();
    // The focus is registered, yet the look must not change: for a button, just the mouse and the
    // press raise or sink the edge.
    EXPECT_TRUE(f->Focused());
    expectPixels(renderWidget(button), ringsFor(kFace, kFace), "focus alone");
    QTest::mouseMove(button, QPoint(40, 15));
    EXPECT_TRUE(f->MouseOver());
    // Light at the top left and dark at the bottom right makes the button look raised; pressing it
    // swaps the two colours, so that it looks sunken.
    expectPixels(renderWidget(button), ringsFor(kHighlight, kShadow), "hot");
    QTest::mousePress(button, Qt::LeftButton, {}, QPoint(40, 15));
    expectPixels(renderWidget(button), ringsFor(kShadow, kHighlight), "pressed");
    QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(40, 15));
    button->setEnabled(false);
    // The pointer has not been moved away, so this also shows that the disabled look takes
    // precedence over the hot one.
    expectPixels(renderWidget(button), ringsFor(kFace, kFace), "disabled");
}

TEST(Flattener, LeavingRestoresTheNormalLookAtTheNextTick) {
    QWidget form;
    form.setGeometry(50, 50, 200, 100);
    auto* button = new QPushButton("b", &form);
    button->setGeometry(10, 10, 80, 30);
    form.show();
    Flater f = makeFlater();
    f->Attach(button);
    // Both calls are needed: the tick compares the real cursor position, while the mouseMove event
    // is what makes the button hot and starts the timer.
    QCursor::setPos(button->mapToGlobal(QPoint(40, 15)));
    QTest::mouseMove(button, QPoint(40, 15));
    ASSERT_TRUE(f->MouseOver());
    EXPECT_TRUE(IsTimerRunning(HwndOf(button), 1));
    QTest::qWait(30);  // ticks while the cursor is still over the button change nothing
    EXPECT_TRUE(f->MouseOver());
    // Moves just the cursor, to a free spot of the same form. The button is not told, so the timer
    // has to notice it.
    QCursor::setPos(form.mapToGlobal(QPoint(150, 80)));
    QElapsedTimer clock;
    // qWait runs the event loop so that the ticks can arrive; the limit of one second ends the
    // wait if the look is never restored.
    clock.start();
    while (f->MouseOver() && clock.elapsed() < 1000) QTest::qWait(2);
    EXPECT_FALSE(f->MouseOver());
    // The timer has to stop along with the hot state, or it would keep ticking for a control that
    // no longer needs it.
    EXPECT_FALSE(IsTimerRunning(HwndOf(button), 1));
    expectPixels(renderWidget(button), {{0, 0, kFace}, {79, 29, kFace}}, "after leaving");
}

TEST(Flattener, LeavingToTheDesktopOrAnotherWindowRestoresTheNormalLook) {
    // A button has no edit child: "no window under the pointer" must not pass for it.
    QWidget form, elsewhere;
    form.setGeometry(50, 50, 200, 100);
    elsewhere.setGeometry(400, 50, 100, 100);
    auto* button = new QPushButton("b", &form);
    button->setGeometry(10, 10, 80, 30);
    form.show();
    elsewhere.show();
    // The first target lies 30 pixels above and to the left of the form, at about (20, 20) on the
    // screen, outside both windows; the second is the middle of the other window.
    const QPoint targets[] = {form.mapToGlobal(QPoint(-30, -30)), elsewhere.mapToGlobal(QPoint(50, 50))};
    for (const QPoint& target : targets) {
        // Each target starts with a fresh flater, so the hot state of one pass cannot leak into
        // the next.
        Flater f = makeFlater();
        f->Attach(button);
        QCursor::setPos(button->mapToGlobal(QPoint(40, 15)));
        QTest::mouseMove(button, QPoint(40, 15));
        ASSERT_TRUE(f->MouseOver());
        QCursor::setPos(target);
        QElapsedTimer clock;
        clock.start();
        while (f->MouseOver() && clock.elapsed() < 500) QTest::qWait(2);
        EXPECT_FALSE(f->MouseOver()) << "still hot after the pointer left to " << target.x() << ","
                                     << target.y();
        EXPECT_FALSE(IsTimerRunning(HwndOf(button), 1));
    }
}

TEST(Flattener, TextBoxBorderIsDrawnOnTheParentOutsideIt) {
    QWidget form;
    form.resize(200, 100);
    auto* first = new QPushButton("first", &form);  // takes the focus when the form shows
    first->setGeometry(140, 60, 50, 20);
    auto* text = new QLineEdit(&form);
    text->setGeometry(20, 20, 100, 24);
    form.show();
    QApplication::setActiveWindow(&form);
    Flater f = makeFlater();
    f->Attach(text);
    // Attaching shrank the box by 2 pixels on each side, which frees the strip of the parent where
    // the border is drawn. The positions below depend on it.
    ASSERT_EQ(text->geometry(), QRect(22, 22, 96, 20));
    // The border lands on the parent one paint after the control's own paint drew it.
    auto parentPixels = [&] {
        renderWidget(&form);
        QCoreApplication::processEvents();
        return renderWidget(&form);
    };
    // Grown by 2 around (22, 22)-(118, 42): the ring (20, 20)-(120, 44), right and bottom exclusive.
    expectPixels(parentPixels(), {{20, 20, kFace}, {119, 43, kFace}, {20, 43, kFace}}, "normal");
    // With the focus the border looks sunken: shadow along the top and left, highlight along the
    // bottom and right. The sampled points keep clear of the corners where the two meet.
    text->setFocus();
    expectPixels(parentPixels(),
                 {{20, 20, kShadow}, {20, 42, kShadow}, {119, 43, kHighlight}, {119, 21, kHighlight}},
                 "focused");
    text->setEnabled(false);
    // These points belong to the second ring, one pixel further in: 20 + 1 = 21 at the top left,
    // 119 - 1 = 118 and 43 - 1 = 42 at the bottom right.
    expectPixels(parentPixels(), {{21, 21, kHighlight}, {118, 42, kHighlight}}, "disabled");
}

TEST(Flattener, ComboRingsPerState) {
    QWidget form;
    form.resize(200, 100);
    auto* combo = new QComboBox(&form);
    combo->setEditable(true);
    combo->addItems({"a", "b"});
    combo->setGeometry(10, 10, 120, 24);
    form.show();
    Flater f = makeFlater();
    f->Attach(combo);
    // The width of the drop-down button comes from the system metrics, so its left edge is
    // computed and not fixed: it starts near cr - w.
    const int W = 120, H = 24, w = GetSystemMetrics(SM_CXHTHUMB);
    // For the 120 by 24 combo this gives cr = 118, ct = 2 and cb = 22, right and bottom exclusive,
    // so the last pixel inside is (117, 21).
    const int cr = W - 2, ct = 2, cb = H - 2;  // C = R inset by 2
    // The combo's own painting, without its edit child over it.
    auto pixels = [&] { return renderWidget(combo, /*children=*/false); };
    expectPixels(pixels(),
                 {{0, 0, kFace},
                  {W - 1, H - 1, kFace},
                  {1, 1, kFace},
                  {cr - w + 1, ct, kHighlight},
                  {cr - w + 1, cb - 1, kHighlight},
                  {cr - w, ct + 1, kWindowColor},
                  {cr - w, cb - 1, kFace}},
                 "normal");
    // Five pixels from the right edge is over the drop-down button and not over the edit child.
    QTest::mouseMove(combo, QPoint(W - 5, 12));
    expectPixels(pixels(),
                 {{0, 0, kShadow},
                  {W - 1, H - 1, kHighlight},
                  {1, 1, kFace},
                  {cr - w + 1, ct + 1, kHighlight},
                  {cr - 1, cb - 1, kShadow}},
                 "hot");
    // With the list open the outer ring stays as it was when hot, but the button's own edge turns
    // round: shadow at its top left, highlight at its bottom right.
    combo->showPopup();
    expectPixels(pixels(), {{0, 0, kShadow}, {cr - w + 1, ct + 1, kShadow}, {cr - 1, cb - 1, kHighlight}},
                 "dropped");
    // The list is closed before disabling, so that the dropped look cannot mix with the disabled
    // one.
    combo->hidePopup();
    combo->setEnabled(false);
    expectPixels(pixels(), {{0, 0, kFace}, {1, 1, kHighlight}, {W - 2, H - 2, kHighlight}}, "disabled");
}

TEST(Flattener, ComboCloseUpRedrawsAtOnce) {
    QWidget form;
    auto* combo = new QComboBox(&form);
    combo->addItems({"a", "b"});
    form.show();
    Flater f = makeFlater();
    f->Attach(combo);
    const HWND c = HwndOf(combo);
    // An overlay is drawing that waits for the next paint. Painting first clears it, so that one
    // found later must come from the messages sent below.
    renderWidget(combo);  // a routed paint: nothing waits to be shown
    ASSERT_FALSE(HasOverlay(c));
    // The high word of wParam is the notification and lParam the control that sent it. The two
    // messages that follow get one of these wrong each, and neither may cause a redraw.
    SendMessageA(GetParent(c), WM_COMMAND, MAKEWPARAM(1, 7), c);  // another notification
    EXPECT_FALSE(HasOverlay(c));
    SendMessageA(GetParent(c), WM_COMMAND, MAKEWPARAM(1, CBN_CLOSEUP), c + 0x10);  // another control's
    EXPECT_FALSE(HasOverlay(c));
    SendMessageA(GetParent(c), WM_COMMAND, MAKEWPARAM(1, CBN_CLOSEUP), c);
    EXPECT_TRUE(HasOverlay(c));  // drawn at once, shown with the next paint
    // Shows the waiting overlay and so clears it; without this the last check would pass on the
    // leftovers of the message sent by hand.
    renderWidget(combo);
    combo->showPopup();
    combo->hidePopup();  // the real list closing sends the same notification
    EXPECT_TRUE(HasOverlay(c));
}

TEST(Flattener, ScrollBarRingsIgnoreTheDisabledState) {
    QWidget form;
    form.resize(200, 100);
    auto* bar = new QScrollBar(Qt::Horizontal, &form);
    bar->setGeometry(10, 10, 150, 20);
    form.show();
    Flater f = makeFlater();
    f->Attach(bar);
    // The width of an arrow button, used to find the inner edges of the buttons at both ends of
    // the bar.
    const int w = GetSystemMetrics(SM_CXHSCROLL);
    // Two rings surround the bar: face outside, highlight one pixel in. The buttons begin at (2,
    // 2), and their edges are face-coloured as long as the mouse is away.
    const std::vector<ExpectedPixel> normal = {
        {0, 0, kFace}, {149, 19, kFace},  {1, 1, kHighlight}, {148, 18, kHighlight},
        {2, 2, kFace}, {w - 1, 2, kFace}, {3, 3, kFace},      {150 - 2 - w + 2, 2, kFace}};
    expectPixels(renderWidget(bar), normal, "normal");
    bar->setEnabled(false);
    // The flater does know that the bar is disabled; the same list of pixels is used again because
    // for this kind the state must not alter the drawing.
    EXPECT_TRUE(f->Disabled());
    expectPixels(renderWidget(bar), normal, "disabled");
    bar->setEnabled(true);
    // The pointer is over the middle of the bar, yet the arrow button at the left is expected to
    // look raised: the hot look applies to the whole control.
    QTest::mouseMove(bar, QPoint(70, 10));
    expectPixels(
        renderWidget(bar),
        {{0, 0, kShadow}, {149, 19, kHighlight}, {1, 1, kFace}, {2, 2, kHighlight}, {w - 2, 17, kShadow}},
        "hot");
}

TEST(Flattener, FlatComboShowsNoTraceOfTheStylesArrowSeparator) {
    QWidget form;
    form.resize(200, 100);
    auto* combo = new QComboBox(&form);
    combo->setEditable(true);
    combo->setGeometry(10, 10, 120, 24);
    form.show();
    // Where the style draws the edge of its drop-down button.
    QStyleOptionComboBox opt;
    opt.initFrom(combo);
    opt.editable = true;
    opt.subControls = QStyle::SC_All;
    // The position is asked from the current style, because that is where a leftover line would
    // show; a fixed number would hold for one style only.
    const int separator =
        combo->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxArrow, combo).left();
    Flater f = makeFlater();
    f->Attach(combo);
    // The combo is 24 pixels high, so the area inside both rings runs from row 2 up to but not
    // including row 22.
    const int ct = 2, cb = 22;
    auto column = [&](COLORREF expected, const char* look) {
        const QImage img = renderWidget(combo, /*children=*/false);
        // Checks each row from 2 to 20, as a separator left by the style may show in just a part
        // of the column. One rendering serves them all, without the edit child, which could cover
        // it.
        for (int y = ct; y < cb - 1; ++y) expectPixels(img, {{separator, y, expected}}, look);
    };
    column(kWindowColor, "normal");  // the window-colour line of the flat button
    QTest::mouseMove(combo, QPoint(100, 12));
    // The second column check expects another colour, and it would be misleading if the mouse move
    // had not made the combo hot.
    ASSERT_TRUE(f->MouseOver());
    column(kFace, "hot");  // the face ring of the button area
}
