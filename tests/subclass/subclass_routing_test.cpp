// Message routing to subclassers: order after the widget's handling, pre-processing, detaching,
// timers, CBN_CLOSEUP, and device contexts drawing over a widget's painting.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <functional>
#include <vector>

#include "platform/subclass/Dc.h"
#include "platform/subclass/Subclass.h"

using namespace subclass;

namespace {

// Records what it is sent; optionally runs a handler for every message.
class Recorder final : public ISubclass {
  public:
    // Recognises two interface ids and returns the object itself for both without adding a count.
    // Any other id yields a null pointer along with E_NOINTERFACE.
    com::HRESULT QueryInterface(const com::IID& iid, void** out) override {
        if (iid == com::IID_IUnknown || iid == IID_ISubclass) {
            *out = static_cast<ISubclass*>(this);
            return com::S_OK;
        }
        *out = nullptr;
        return com::E_NOINTERFACE;
    }
    // The count is a constant because recorders are locals of the tests. Attaching cannot keep one
    // alive, and a recorder declared after its widget is destroyed before it, so the tests detach
    // at their end.
    std::uint32_t AddRef() override { return 1; }
    std::uint32_t Release() override { return 1; }
    // Notes which message is current at the moment the response is asked for. Comparing this list
    // with messages shows whether the two stay in step.
    std::int32_t MsgResponse() override {
        responseAsked.push_back(GSubclass::instance().CurrentMessage());
        return response;
    }
    // Ignored, so the response a test puts in the field holds for every message.
    void SetMsgResponse(std::int32_t) override {}
    // Records before running the handler, so the message is already in the lists when the handler
    // detaches a subclasser, kills a timer or draws.
    LRESULT WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) override {
        messages.push_back(msg);
        params.push_back({wParam, lParam});
        if (onMessage) onMessage(hwnd, msg, wParam, lParam);
        return 0;
    }
    // By default the widget handles the message first. A test that wants to come before the widget
    // sets kPreProcess instead.
    std::int32_t response = kPostProcess;
    std::vector<UINT> messages;
    std::vector<UINT> responseAsked;
    // Runs parallel to messages, index for index, until a test clears messages alone.
    std::vector<std::pair<WPARAM, LPARAM>> params;
    std::function<void(HWND, UINT, WPARAM, LPARAM)> onMessage;
};

// A ring of one colour around the client rectangle, drawn through a DC.
void drawRing(HWND hwnd, COLORREF color) {
    RECT r;
    GetClientRect(hwnd, &r);
    HDC dc = GetDC(hwnd);
    HPEN pen = CreatePen(PS_SOLID, 1, color);
    HGDIOBJ old = SelectObject(dc, pen);
    // LineTo leaves out its end point, so each corner is painted by the line that starts there. On
    // a 40x20 client area the first line covers (0,19) up to (0,1), the second starts at (0,0),
    // and the last one stops short of (0,19), which the first already drew. The right and bottom
    // edges of the rectangle are exclusive, hence the -1.
    MoveToEx(dc, r.left, r.bottom - 1, nullptr);
    LineTo(dc, r.left, r.top);
    LineTo(dc, r.right - 1, r.top);
    LineTo(dc, r.right - 1, r.bottom - 1);
    LineTo(dc, r.left, r.bottom - 1);
    // The old pen has to go back first: DeleteObject refuses a pen that is still selected.
    SelectObject(dc, old);
    EXPECT_TRUE(DeleteObject(pen));
    ReleaseDC(hwnd, dc);
}

// Each call grabs the widget and so paints it anew, running its WM_PAINT subclassers once more.
// The mask drops the alpha. A COLORREF holds red in the low byte and a QRgb holds it in the third,
// so a ring drawn with 0x0000FF reads back as 0xFF0000.
QRgb pixelAt(QWidget* w, int x, int y) {
    return w->grab().toImage().pixel(x, y) & 0xFFFFFF;
}

}  // namespace

TEST(SubclassRouting, MessagesArriveAfterTheWidgetHandledThem) {
    QWidget form;
    auto* button = new QPushButton("b", &form);
    button->setGeometry(10, 10, 60, 24);
    form.show();
    const HWND h = HwndOf(button);
    Recorder rec;
    // Starts as true so that the later check for false also proves that WM_ENABLE arrived, and
    // that it came after the button was disabled.
    bool enabledSeen = true;
    rec.onMessage = [&](HWND, UINT msg, WPARAM, LPARAM) {
        if (msg == WM_ENABLE) enabledSeen = IsWindowEnabled(h);
        if (msg == WM_LBUTTONDOWN) {
            EXPECT_TRUE(button->isDown());  // the button already pressed itself
        }
    };
    for (UINT m : {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_MOUSEMOVE, WM_ENABLE, WM_SETFOCUS, WM_KILLFOCUS})
        ASSERT_TRUE(GSubclass::instance().AttachMessage(&rec, h, m));
    // A push button does not track the mouse by itself. Attaching WM_MOUSEMOVE turns tracking on,
    // and the detaching below must turn it off again.
    EXPECT_TRUE(button->hasMouseTracking());
    bool clicked = false;
    QObject::connect(button, &QPushButton::clicked, [&] { clicked = true; });
    QTest::mouseMove(button, QPoint(5, 6));
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(5, 6));
    button->setEnabled(false);
    EXPECT_TRUE(clicked);
    EXPECT_FALSE(enabledSeen);
    // Focus messages aside (showing the form focuses the button, disabling it takes the focus away),
    // the messages come in the order of the events, with client coordinates.
    std::vector<UINT> mouseAndEnable;
    std::vector<LPARAM> where;
    // Filters messages and params together, so that where keeps the same indexes as mouseAndEnable
    // and where[0] belongs to the mouse move.
    for (std::size_t i = 0; i < rec.messages.size(); ++i) {
        if (rec.messages[i] == WM_SETFOCUS || rec.messages[i] == WM_KILLFOCUS) continue;
        mouseAndEnable.push_back(rec.messages[i]);
        where.push_back(rec.params[i].second);
    }
    EXPECT_EQ(mouseAndEnable, (std::vector<UINT>{WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP, WM_ENABLE}));
    EXPECT_EQ(where[0], MAKELPARAM(5, 6));
    // Disabling the focused button produces both WM_KILLFOCUS and WM_ENABLE, and the enable
    // message must be the last of the two.
    EXPECT_EQ(rec.messages.back(), WM_ENABLE);
    EXPECT_NE(std::find(rec.messages.begin(), rec.messages.end(), WM_KILLFOCUS), rec.messages.end());
    EXPECT_EQ(rec.responseAsked, rec.messages);  // the response is read with the message current

    for (UINT m : {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_MOUSEMOVE, WM_ENABLE, WM_SETFOCUS, WM_KILLFOCUS})
        GSubclass::instance().DetachMessage(&rec, h, m);
    EXPECT_FALSE(button->hasMouseTracking());
    // Only what arrives after detaching counts from here. Enabling and clicking would have
    // produced at least three of the watched messages.
    rec.messages.clear();
    button->setEnabled(true);
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_TRUE(rec.messages.empty());
}

TEST(SubclassRouting, PreProcessingReplacesTheWidgetsHandling) {
    QPushButton button("b");
    button.resize(60, 24);
    button.show();
    Recorder rec;
    // The response decides the order. With kPreProcess the recorder gets the press, and the
    // button's own handling, which would emit pressed, does not run.
    rec.response = kPreProcess;
    GSubclass::instance().AttachMessage(&rec, HwndOf(&button), WM_LBUTTONDOWN);
    bool pressed = false;
    QObject::connect(&button, &QPushButton::pressed, [&] { pressed = true; });
    QTest::mousePress(&button, Qt::LeftButton);
    EXPECT_EQ(rec.messages, std::vector<UINT>{WM_LBUTTONDOWN});
    EXPECT_FALSE(pressed);
    GSubclass::instance().DetachMessage(&rec, HwndOf(&button), WM_LBUTTONDOWN);
}

TEST(SubclassRouting, SubclassersRunInAttachOrderAndMayDetachOthers) {
    QPushButton button("b");
    const HWND h = HwndOf(&button);
    Recorder a, b;
    std::vector<char> order;
    a.onMessage = [&](HWND, UINT, WPARAM, LPARAM) {
        order.push_back('a');
        // Changes the set of subclassers while a message is being delivered to it. The second
        // message makes this call again when b is already gone, so detaching something not
        // attached has to be harmless.
        GSubclass::instance().DetachMessage(&b, h, WM_COMMAND);
    };
    b.onMessage = [&](HWND, UINT, WPARAM, LPARAM) { order.push_back('b'); };
    // b is attached first, although a is declared first, so the recorded order can only come from
    // the order of attaching.
    GSubclass::instance().AttachMessage(&b, h, WM_COMMAND);
    GSubclass::instance().AttachMessage(&a, h, WM_COMMAND);
    GSubclass::instance().AttachMessage(&a, h, WM_COMMAND);  // once only
    EXPECT_EQ(GSubclass::instance().AttachedCount(h, WM_COMMAND), 2);
    SendMessageA(h, WM_COMMAND, 0, 0);  // b first, then a, which detaches b
    SendMessageA(h, WM_COMMAND, 0, 0);
    EXPECT_EQ(order, (std::vector<char>{'b', 'a', 'a'}));
    // One detach brings the count to 0 although a was attached twice, so the repeated attach left
    // no second entry behind.
    GSubclass::instance().DetachMessage(&a, h, WM_COMMAND);
    EXPECT_EQ(GSubclass::instance().AttachedCount(h, WM_COMMAND), 0);
}

TEST(SubclassRouting, TimersDeliverWmTimerUntilKilled) {
    QPushButton button("b");
    const HWND h = HwndOf(&button);
    Recorder rec;
    int ticks = 0;
    rec.onMessage = [&](HWND, UINT msg, WPARAM id, LPARAM) {
        EXPECT_EQ(msg, WM_TIMER);
        EXPECT_EQ(id, 7u);
        // The timer is stopped in its third tick, while the router is still delivering that tick.
        // The id given to SetTimer comes back in wParam.
        if (++ticks == 3) {
            EXPECT_TRUE(KillTimer(h, 7));  // killed from inside its own tick
        }
    };
    GSubclass::instance().AttachMessage(&rec, h, WM_TIMER);
    ASSERT_TRUE(SetTimer(h, 7, 10));
    EXPECT_TRUE(IsTimerRunning(h, 7));
    // Limits the wait to two seconds, so a timer that never ticks fails the test instead of
    // hanging it.
    QElapsedTimer clock;
    clock.start();
    while (IsTimerRunning(h, 7) && clock.elapsed() < 2000) QTest::qWait(5);
    // Waits about four more intervals of 10 ms. A timer that survived KillTimer would push ticks
    // past 3 here.
    QTest::qWait(40);
    EXPECT_EQ(ticks, 3);
    EXPECT_FALSE(KillTimer(h, 7));
    GSubclass::instance().DetachMessage(&rec, h, WM_TIMER);
}

TEST(SubclassRouting, ComboCloseUpReachesTheParentsWmCommand) {
    QWidget form;
    auto* combo = new QComboBox(&form);
    combo->addItems({"one", "two"});
    form.show();
    const HWND c = HwndOf(combo);
    Recorder rec;
    // Attached to the parent's handle and not the combo's, because a control's notifications go to
    // its parent.
    GSubclass::instance().AttachMessage(&rec, GetParent(c), WM_COMMAND);
    combo->showPopup();
    EXPECT_EQ(SendMessageA(c, CB_GETDROPPEDSTATE, 0, 0), 1);
    combo->hidePopup();
    EXPECT_EQ(SendMessageA(c, CB_GETDROPPEDSTATE, 0, 0), 0);
    // Exactly one message: opening the list sends the parent nothing that is recorded, closing it
    // sends one. This is an ASSERT because params[0] is read next.
    ASSERT_EQ(rec.messages, std::vector<UINT>{WM_COMMAND});
    // WM_COMMAND carries the notification code in the high word of wParam and the sending
    // control's handle in lParam.
    EXPECT_EQ(HIWORD(rec.params[0].first), CBN_CLOSEUP);
    EXPECT_EQ(rec.params[0].second, c);
    GSubclass::instance().DetachMessage(&rec, GetParent(c), WM_COMMAND);
}

TEST(SubclassRouting, DrawingInPaintLandsOverTheWidget) {
    QPushButton button("b");
    button.resize(40, 20);
    button.show();
    const HWND h = HwndOf(&button);
    Recorder rec;
    COLORREF ringColor = 0x0000FF;  // red
    rec.onMessage = [&](HWND, UINT msg, WPARAM, LPARAM) {
        // The recorder keeps the default response, so the button has painted itself before the
        // ring is drawn on top.
        if (msg == WM_PAINT) drawRing(h, ringColor);
    };
    GSubclass::instance().AttachMessage(&rec, h, WM_PAINT);
    EXPECT_EQ(pixelAt(&button, 0, 0), 0xFF0000u);
    EXPECT_EQ(pixelAt(&button, 39, 19), 0xFF0000u);
    EXPECT_NE(pixelAt(&button, 20, 10), 0xFF0000u);  // inside: the button's own painting
    GSubclass::instance().DetachMessage(&rec, h, WM_PAINT);
    // What is drawn during WM_PAINT lasts for that paint only, so without the subclasser the ring
    // is gone.
    EXPECT_NE(pixelAt(&button, 0, 0), 0xFF0000u);
}

TEST(SubclassRouting, DrawingOutsidePaintShowsUntilTheNextRoutedPaint) {
    QWidget parent;
    parent.resize(60, 40);
    auto* child = new QPushButton("c", &parent);
    child->setGeometry(20, 10, 20, 20);
    parent.show();
    // A window without WM_PAINT subclassers keeps what was drawn on it.
    drawRing(HwndOf(&parent), 0x00FF00);
    EXPECT_EQ(pixelAt(&parent, 0, 0), 0x00FF00u);
    EXPECT_EQ(pixelAt(&parent, 59, 39), 0x00FF00u);
    EXPECT_EQ(pixelAt(&parent, 0, 0), 0x00FF00u);  // still there after another paint

    // A window with them shows it once; its routed WM_PAINT is then expected to draw again.
    const HWND h = HwndOf(child);
    Recorder rec;
    GSubclass::instance().AttachMessage(&rec, h, WM_PAINT);
    drawRing(h, 0x0000FF);
    // The two reads are the same call with opposite results. The first paint shows the ring and
    // uses it up; the recorder has no handler to draw it again, so the second shows the plain
    // button.
    EXPECT_EQ(pixelAt(child, 0, 0), 0xFF0000u);
    EXPECT_NE(pixelAt(child, 0, 0), 0xFF0000u);
    GSubclass::instance().DetachMessage(&rec, h, WM_PAINT);
}

TEST(SubclassRouting, LinesExcludeTheirEndPoint) {
    QWidget w;
    w.resize(10, 10);
    const HWND h = HwndOf(&w);
    HDC dc = GetDC(h);
    HPEN pen = CreatePen(PS_SOLID, 1, 0x0000FF);
    // The previous pen is not kept, so this one stays selected until ReleaseDC. That is why the
    // first DeleteObject fails and the one at the end succeeds.
    SelectObject(dc, pen);
    MoveToEx(dc, 1, 1, nullptr);
    LineTo(dc, 5, 1);
    LineTo(dc, 5, 1);  // zero length: nothing
    MoveToEx(dc, 0, 3, nullptr);
    LineTo(dc, 3, 6);                 // diagonal
    EXPECT_FALSE(DeleteObject(pen));  // still selected
    ReleaseDC(h, dc);
    const QImage img = w.grab().toImage();
    // The horizontal line covers x from 1 to 4 and the diagonal covers (0,3), (1,4) and (2,5).
    // Both end points, (5,1) and (3,6), must stay unpainted.
    struct Px {
        int x, y;
        bool red;
    } expect[] = {{1, 1, true}, {4, 1, true}, {5, 1, false}, {0, 3, true}, {2, 5, true}, {3, 6, false}};
    for (const auto& p : expect)
        EXPECT_EQ((img.pixel(p.x, p.y) & 0xFFFFFF) == 0xFF0000u, p.red) << "at " << p.x << "," << p.y;
    EXPECT_TRUE(DeleteObject(pen));
}

namespace {

// Counts, per receiver, the events of the watched types that pass through the application.
class EventCounter final : public QObject {
  public:
    // A filter on the application sees an event for every receiver it is delivered to, so an event
    // sent twice, or passed on to the parent, is counted each time. The application object must
    // already exist.
    explicit EventCounter(std::vector<QEvent::Type> types) : m_types(std::move(types)) {
        qApp->installEventFilter(this);
    }
    // Unhooks before the two vectors are destroyed, since eventFilter uses both.
    ~EventCounter() override { qApp->removeEventFilter(this); }
    int count(const QObject* receiver, QEvent::Type t) const {
        return static_cast<int>(std::count(m_seen.begin(), m_seen.end(), std::make_pair(receiver, t)));
    }
    void clear() { m_seen.clear(); }

  protected:
    // Returns false so that the event continues on its way and counting changes nothing.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (std::find(m_types.begin(), m_types.end(), event->type()) != m_types.end())
            m_seen.emplace_back(watched, event->type());
        return false;
    }

  private:
    std::vector<QEvent::Type> m_types;
    // Receivers are only compared by address, not dereferenced, so an entry may outlast its
    // object.
    std::vector<std::pair<const QObject*, QEvent::Type>> m_seen;
};

}  // namespace

TEST(SubclassRouting, ApplicationFiltersAndTheParentSeeEachEventOnce) {
    QWidget form;
    form.resize(200, 100);
    // A plain widget ignores mouse moves, so they travel on to the parent (both track the mouse, so
    // moves without a button reach them at all).
    form.setMouseTracking(true);
    auto* target = new QWidget(&form);
    target->setMouseTracking(true);
    target->setGeometry(10, 10, 80, 30);
    target->setFocusPolicy(Qt::StrongFocus);
    auto* other = new QPushButton("o", &form);
    other->setGeometry(100, 10, 60, 24);
    form.show();
    // Focus events are delivered only within the active window.
    QApplication::setActiveWindow(&form);
    EventCounter counter({QEvent::MouseMove, QEvent::FocusIn, QEvent::FocusOut});
    // Each run ends with the focus on target, which the next run needs in order to see a focus-out
    // when other takes it.
    auto exercise = [&] {
        counter.clear();
        QTest::mouseMove(target, QPoint(20, 10));
        QTest::mouseMove(target, QPoint(30, 12));
        other->setFocus();
        target->setFocus();
        return std::vector<int>{
            counter.count(target, QEvent::MouseMove), counter.count(&form, QEvent::MouseMove),
            counter.count(target, QEvent::FocusIn), counter.count(target, QEvent::FocusOut)};
    };
    const std::vector<int> before = exercise();
    // Without these checks the comparison below could pass with zeros on both sides.
    ASSERT_GT(before[0], 0);
    ASSERT_GT(before[1], 0) << "the move did not reach the parent: the case is not exercised";
    ASSERT_GT(before[2], 0);
    Recorder r;
    // Moves without a button on a widget that does not track the mouse: the router tracks for its
    // subclassers, yet neither the widget nor its parent may see more than before.
    auto* quiet = new QWidget(&form);
    // Placed below target so the two do not overlap. It is created after the form was shown, so it
    // needs its own show().
    quiet->setGeometry(10, 50, 80, 30);
    quiet->show();
    auto quietMoves = [&] {
        counter.clear();
        QTest::mouseMove(quiet, QPoint(20, 10));
        QTest::mouseMove(quiet, QPoint(25, 11));
        return std::vector<int>{counter.count(quiet, QEvent::MouseMove),
                                counter.count(&form, QEvent::MouseMove)};
    };
    const std::vector<int> quietBefore = quietMoves();
    GSubclass::instance().AttachMessage(&r, HwndOf(quiet), WM_MOUSEMOVE);
    EXPECT_EQ(quietMoves(), quietBefore);
    // One message for each of the two moves in quietMoves, while the counts seen by the
    // application stay as they were.
    EXPECT_EQ(std::count(r.messages.begin(), r.messages.end(), WM_MOUSEMOVE), 2)
        << "the subclasser still hears them";
    GSubclass::instance().DetachMessage(&r, HwndOf(quiet), WM_MOUSEMOVE);
    // The recorder is used again for target, and the moves heard from quiet would spoil the exact
    // counts below.
    r.messages.clear();
    for (UINT m : {WM_MOUSEMOVE, WM_SETFOCUS, WM_KILLFOCUS, WM_PAINT})
        GSubclass::instance().AttachMessage(&r, HwndOf(target), m);
    const std::vector<int> after = exercise();
    EXPECT_EQ(after, before) << "moves to the widget, moves to the parent, focus-ins, focus-outs";
    // The subclasser hears each move once, as often as the widget received it before anything was
    // attached.
    EXPECT_EQ(std::count(r.messages.begin(), r.messages.end(), WM_MOUSEMOVE), before[0]);
    EXPECT_EQ(std::count(r.messages.begin(), r.messages.end(), WM_SETFOCUS), before[2]);
    for (UINT m : {WM_MOUSEMOVE, WM_SETFOCUS, WM_KILLFOCUS, WM_PAINT})
        GSubclass::instance().DetachMessage(&r, HwndOf(target), m);
}
