// ColorPick and frmDown: colour and inverse colour, the drop-down with its swatches, "Cancal",
// Escape, the close command and "Customs...", reuse of the hidden panel, the panel's place, text
// protection, resizing, MakeMeFlat, flat buttons and the persisted properties.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QScreen>
#include <QTest>
#include <map>
#include <optional>

#include "picker/ColorPick.h"
#include "picker/FlatEdge.h"
#include "picker/frmDown.h"
#include "platform/forms/ModalRunner.h"
#include "platform/forms/QtColor.h"
#include "platform/subclass/Windows.h"

using namespace zandrel;

namespace {

// A form with a ColorPick and another control, and a log of the control's events.
struct Host {
    // Declared before the controls because members are initialised in order and both controls take
    // the form as their parent. The form also deletes them, so the raw pointers need no cleanup.
    QWidget form;
    ColorPick* pick = new ColorPick(&form);
    QLineEdit* other = new QLineEdit(&form);
    std::vector<std::string> events;
    bool panelShownAtDropDown = false;

    Host() {
        form.setGeometry(100, 100, 300, 200);
        pick->setGeometry(10, 10, 150, 20);
        other->setGeometry(10, 100, 100, 20);
        QObject::connect(pick, &ColorPick::DropDown, [this] {
            events.push_back("DropDown");
            // Records whether the panel was already visible at the moment of the event. Loaded()
            // comes first so that Instance(false) is asked for a panel only when there is one.
            panelShownAtDropDown = frmDown::Loaded() && frmDown::Instance(false)->isVisible();
        });
        QObject::connect(pick, &ColorPick::Click, [this] { events.push_back("Click"); });
        form.show();
    }
    ~Host() {
        // The panel is shared static state that would otherwise reach the next test. Deferred
        // deletions wait for an event loop, which no test runs here, so they are delivered by hand
        // while the form still exists.
        frmDown::Unload();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    void open() { pick->CoB->showPopup(); }
};

// Runs the panel "modally": shows it, lets `act` use it, returns when the test is done with it.
forms::ModalRunnerFn panelRunner(std::function<void(frmDown&)> act) {
    // Stands in for the modal loop: `act` runs synchronously, so open() returns once the panel has
    // been used and the checks can follow directly. The cast relies on the picker running no other
    // dialog through this runner. A null owner is expected each time the panel opens.
    return [act](QDialog& d, QWidget* owner) {
        EXPECT_EQ(owner, nullptr);
        d.show();
        act(static_cast<frmDown&>(d));
        return d.result();
    };
}

std::int32_t foreOf(const ColorPick& p) {
    return p.CoB->ForeColor();
}

}  // namespace

TEST(ColorPick, ColourAndInverseColour) {
    ColorPick pick;
    // A new control keeps its designed look.
    EXPECT_EQ(pick.Color(), 0xFFFFFF);
    // The untouched control shows the system text colour, not the computed inverse of white, which
    // would be 0x000000. The inverse starts with the first SetColor.
    EXPECT_EQ(foreOf(pick), static_cast<std::int32_t>(0x80000008u));
    // Each part of the text colour is 255 minus the same part of the colour: for 0x123456, 255 -
    // 0x56 = 0xA9, 255 - 0x34 = 0xCB and 255 - 0x12 = 0xED, giving 0xEDCBA9.
    struct Case {
        std::int32_t color;
        std::int32_t fore;
    } cases[] = {
        {0x0000FF, 0xFFFF00},                                // red: cyan text
        {0x808080, 0x7F7F7F},                                // mid grey 128: 127
        {0x000000, 0xFFFFFF},                                //
        {0x123456, 0xEDCBA9},                                //
        {static_cast<std::int32_t>(0x8000000Fu), 0xFFFFFF},  // a system colour: parts cap at 255
        {0x01000000, 0xFFFFFF},                              // no colour: the text colour stays
    };
    // One control runs through all cases, so their order matters: the last one, which must leave
    // the text colour alone, expects the 0xFFFFFF set by the case before it.
    for (const auto& c : cases) {
        pick.SetColor(c.color);
        EXPECT_EQ(pick.Color(), c.color) << std::hex << c.color;
        EXPECT_EQ(foreOf(pick), c.fore) << std::hex << c.color;
    }
    pick.SetColor(0x0000FF);
    // The palette must follow the colour too. COLORREF and QColor order their parts differently:
    // 0x0000FF is QColor(255, 0, 0), and its inverse 0xFFFF00 is QColor(0, 255, 255).
    EXPECT_EQ(pick.CoB->palette().color(QPalette::Base), QColor(255, 0, 0));
    EXPECT_EQ(pick.CoB->palette().color(QPalette::Text), QColor(0, 255, 255));
}

TEST(ColorPick, SplitRgbKeepsTheSignOfTheDividend) {
    // Division truncates towards zero and the remainder takes the dividend's sign. For 0x8000000F,
    // which is -2147483633, red is the remainder by 256, -241; the quotient -8388607 leaves green
    // -255; blue is the quotient by 65536, -32767, not reduced to a byte. The inverse colour then
    // gets 255 + 241 = 496 for red, hence the cap at 255.
    struct Case {
        std::int32_t colour;
        int r, g, b;
    } cases[] = {
        {0x00FF8040, 0x40, 0x80, 0xFF},
        {0x00FFFFFF, 255, 255, 255},
        {-1, -1, 0, 0},
        {static_cast<std::int32_t>(0x8000000Fu), -241, -255, -32767},
    };
    for (const auto& c : cases) {
        const RgbParts p = SplitRGB(c.colour);
        EXPECT_EQ(p.red, c.r) << c.colour;
        EXPECT_EQ(p.green, c.g) << c.colour;
        EXPECT_EQ(p.blue, c.b) << c.colour;
    }
}

TEST(ColorPick, SwatchNineSetsBlueAndRaisesClickAfterDropDown) {
    Host h;
    h.pick->SetColor(0x0000FF);
    QPoint shownAt;
    std::int32_t currentBar = 0;
    forms::ScopedModalRunner runner(panelRunner([&](frmDown& d) {
        // Position and bar colour are read while the panel is open, because the click on the
        // swatch unloads it and its widgets go with it.
        shownAt = d.pos();
        currentBar = d.picCurrent->BackColor();
        d.picColor[9]->click();
    }));
    h.open();
    EXPECT_EQ(h.events, (std::vector<std::string>{"DropDown", "Click"}));
    // DropDown has to be raised before the panel appears, so that a handler can still act ahead of
    // it.
    EXPECT_FALSE(h.panelShownAtDropDown);
    EXPECT_EQ(h.pick->Color(), 0xFF0000);
    EXPECT_EQ(foreOf(*h.pick), 0x00FFFF);
    EXPECT_EQ(currentBar, 0x0000FF);  // the bar showed the colour before the choice
    EXPECT_FALSE(frmDown::Loaded());  // a swatch unloads the panel
    // Touching the combo's lower edge, aligned with its left edge.
    const QPoint comboTopLeft = h.pick->CoB->mapToGlobal(QPoint(0, 0));
    // The top edge of the panel is the first pixel row below the combo: combo top plus combo
    // height, both in screen coordinates.
    EXPECT_EQ(shownAt, QPoint(comboTopLeft.x(), comboTopLeft.y() + h.pick->CoB->height()));
}

TEST(ColorPick, CancelEscapeAndCloseChangeNothing) {
    Host h;
    h.pick->SetColor(0x00FF00);
    const std::function<void(frmDown&)> ways[] = {
        [](frmDown& d) { d.cmdCancel->click(); }, [](frmDown& d) { QTest::keyClick(&d, Qt::Key_Escape); },
        [](frmDown& d) { d.close(); },  // the window's close command counts as "Cancal"
    };
    for (const auto& way : ways) {
        // The log is emptied for each way out, so the comparison below shows that this pass raised
        // DropDown and no Click.
        h.events.clear();
        forms::ScopedModalRunner runner(panelRunner(way));
        h.open();
        EXPECT_EQ(h.events, std::vector<std::string>{"DropDown"});
        EXPECT_EQ(h.pick->Color(), 0x00FF00);
        // All three ways leave -1 in Value, the mark for "nothing chosen", and the colour set
        // before the loop stays.
        EXPECT_EQ(frmDown::Value, -1);
        EXPECT_FALSE(frmDown::Loaded());
    }
}

TEST(ColorPick, CustomColourCancelledKeepsThePanelConfirmedHidesIt) {
    Host h;
    std::optional<forms::ColorDialogRequest> asked;
    bool accept = false;
    // Replaces the colour dialog. `accept` is captured by reference so that one driver can first
    // refuse and then confirm. The colour is filled in both times, so code that ignored `accepted`
    // would be caught by the value check after the refusal.
    forms::SetColorDialogDriver([&](const forms::ColorDialogRequest& r) {
        asked = r;
        forms::ColorDialogAnswer a;
        a.accepted = accept;
        a.color = 0x336699;
        return a;
    });
    // An arbitrary value that no step here produces: finding it again after the refused dialog
    // proves that refusing writes nothing to Value.
    frmDown::Value = 12345;
    bool openAfterCancel = false;
    std::int32_t valueAfterCancel = 0;
    forms::ScopedModalRunner runner(panelRunner([&](frmDown& d) {
        // Both clicks happen in one showing of the panel: the refusal has to leave it open, or the
        // second click would have no panel to act on.
        accept = false;
        d.cmdCustom->click();
        openAfterCancel = d.isVisible() && frmDown::Loaded();
        valueAfterCancel = frmDown::Value;
        accept = true;
        d.cmdCustom->click();
    }));
    h.open();
    // The driver refers to local variables of this test and is installed globally, so it is taken
    // out before they go out of scope.
    forms::SetColorDialogDriver({});
    ASSERT_TRUE(asked);
    EXPECT_EQ(asked->flags, 2);
    EXPECT_TRUE(openAfterCancel);
    EXPECT_EQ(valueAfterCancel, 12345);
    EXPECT_EQ(h.events, (std::vector<std::string>{"DropDown", "Click"}));
    EXPECT_EQ(h.pick->Color(), 0x336699);
    // Asserted, not just expected, because the next line uses the instance. Compare the swatches,
    // which unload the panel.
    ASSERT_TRUE(frmDown::Loaded());  // hidden, not unloaded
    EXPECT_FALSE(frmDown::Instance(false)->isVisible());
}

TEST(ColorPick, HiddenPanelIsReusedUnlessTheFocusLeft) {
    Host h;
    forms::SetColorDialogDriver([](const forms::ColorDialogRequest&) {
        forms::ColorDialogAnswer a;
        a.accepted = true;
        a.color = 0x112233;
        return a;
    });
    // Serves all three openings below. Confirming a custom colour hides the panel, which sets up
    // the state that the second opening has to reuse.
    forms::ScopedModalRunner runner(panelRunner([](frmDown& d) { d.cmdCustom->click(); }));
    h.open();
    frmDown* first = frmDown::Instance(false);
    // The counter is compared relative to this point, since earlier tests have loaded panels in
    // the same process.
    const int loads = frmDown::LoadCount();
    h.open();
    EXPECT_EQ(frmDown::Instance(false), first);
    EXPECT_EQ(frmDown::LoadCount(), loads);  // shown again without reloading

    // Focus changes reach widgets only in the active window, so the form is activated before the
    // focus moves from the combo to the other field.
    QApplication::setActiveWindow(&h.form);
    h.pick->CoB->setFocus();
    h.other->setFocus();  // the focus leaves the control for another control of the form
    EXPECT_FALSE(frmDown::Loaded());
    h.open();
    // Losing the focus dropped the hidden panel, so this opening has to load a new one: exactly
    // one load more than before.
    EXPECT_EQ(frmDown::LoadCount(), loads + 1);
    forms::SetColorDialogDriver({});
}

TEST(ColorPick, PanelLayoutAndSwatches) {
    Host h;
    forms::ScopedModalRunner runner(panelRunner([](frmDown& d) {
        // The checks run inside the runner because the panel's widgets exist only while it is
        // loaded. The swatches form two rows of eight, 16 pixels apart: number 9 is column 1 of
        // row 1, so x = 8 + 16 = 24 and y = 32 + 16 = 48.
        EXPECT_EQ(d.client->size(), QSize(145, 98));  // the client area, inside the panel's frame
        EXPECT_EQ(d.picCurrent->geometry(), QRect(8, 8, 127, 15));
        EXPECT_EQ(d.picColor[0]->geometry(), QRect(8, 32, 15, 15));
        EXPECT_EQ(d.picColor[9]->geometry(), QRect(24, 48, 15, 15));
        EXPECT_EQ(d.picColor[15]->geometry(), QRect(120, 48, 15, 15));
        EXPECT_EQ(d.cmdCustom->geometry(), QRect(8, 72, 65, 17));
        EXPECT_EQ(d.cmdCancel->geometry(), QRect(80, 72, 57, 17));
        EXPECT_EQ(d.cmdCustom->text(), "Customs...");
        EXPECT_EQ(d.cmdCancel->text(), "Cancal");
        const std::int32_t some[][2] = {
            {0, 0x000000}, {7, 0xC0C0C0}, {9, 0xFF0000}, {12, 0x0000FF}, {14, 0x00FFFF}};
        for (const auto& s : some) EXPECT_EQ(d.picColor[s[0]]->BackColor(), s[1]) << "swatch " << s[0];
        // Every button of the panel got the flat static edge.
        for (QPushButton* b : d.findChildren<QPushButton*>()) {
            const std::int32_t ex = subclass::GetWindowLongA(subclass::HwndOf(b), subclass::GWL_EXSTYLE);
            // Masking with both edge bits tests two things at once: the static edge is set and the
            // client edge is gone.
            EXPECT_EQ(ex & (subclass::WS_EX_STATICEDGE | subclass::WS_EX_CLIENTEDGE),
                      subclass::WS_EX_STATICEDGE);
        }
        d.cmdCancel->click();
    }));
    h.open();
}

TEST(ColorPick, PanelUnderAComboNearTheScreenBottomGoesOffScreen) {
    Host h;
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // Leaves about 60 pixels below the form's top. The panel starts under the combo and its client
    // area alone is 98 pixels high, so it has to cross the bottom of the screen.
    h.form.move(100, screen.bottom() - 60);
    QCoreApplication::processEvents();
    QRect placed;
    forms::ScopedModalRunner runner(panelRunner([&](frmDown& d) {
        placed = d.geometry();
        d.cmdCancel->click();
    }));
    h.open();
    const QPoint comboTopLeft = h.pick->CoB->mapToGlobal(QPoint(0, 0));
    // The top is still tied to the combo: the panel is neither moved up nor flipped above it.
    EXPECT_EQ(placed.top(), comboTopLeft.y() + h.pick->CoB->height());
    EXPECT_GT(placed.bottom(), screen.bottom());  // no adjustment for the screen's edge
}

TEST(ColorPick, TypingAndPastingLeaveTheTextUnchanged) {
    Host h;
    h.pick->SetText("hello");
    QLineEdit* edit = h.pick->CoB->lineEdit();
    QTest::keyClicks(edit, "abc");
    EXPECT_EQ(h.pick->Text(), "hello");
    QTest::keyClick(edit, Qt::Key_Backspace);
    // Home puts the cursor before the text, so that Delete has a character to remove; at the end
    // of the text the key would do nothing and the check would prove nothing.
    QTest::keyClick(edit, Qt::Key_Home);
    QTest::keyClick(edit, Qt::Key_Delete);
    EXPECT_EQ(h.pick->Text(), "hello");
    QApplication::clipboard()->setText("pasted");
    // This path involves no key press, so blocking keys alone would not stop it; Ctrl+V is tried
    // separately below.
    edit->paste();  // as the context menu does
    EXPECT_EQ(h.pick->Text(), "hello");
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(h.pick->Text(), "hello");
    h.pick->SetText("set");  // only Text changes it
    EXPECT_EQ(h.pick->Text(), "set");
    EXPECT_EQ(h.pick->StoredText, "set");
}

TEST(ColorPick, ResizeKeepsTheComboHeight) {
    ColorPick pick;
    pick.show();
    pick.resize(200, 80);
    // The expected height is asked from the combo, as it depends on style and font. The requested
    // width of 200 is kept, while the requested height of 80 gives way to it.
    const int h = pick.CoB->sizeHint().height();
    EXPECT_EQ(pick.height(), h);
    EXPECT_EQ(pick.CoB->geometry(), QRect(0, 0, 200, h));
}

TEST(ColorPick, MakeMeFlatAttachesWithinTheFlatersArray) {
    ColorPick pick;
    pick.MakeMeFlat();
    EXPECT_EQ(pick.FlaterCount, 1);
    // The size is asserted because the entries are indexed below. It stays 2 throughout, while
    // FlaterCount tells how many entries are in use.
    ASSERT_EQ(pick.Flaters.size(), 2u);  // one constituent control: room for two entries
    EXPECT_EQ(pick.Flaters[0]->HWndCtl(), subclass::HwndOf(pick.CoB));
    EXPECT_EQ(pick.Flaters[0]->ControlKind(), 1);
    pick.MakeMeFlat();
    EXPECT_EQ(pick.FlaterCount, 2);
    EXPECT_EQ(pick.Flaters[1]->HWndCtl(), subclass::HwndOf(pick.CoB));
    pick.MakeMeFlat();  // no entry left: nothing more is attached
    EXPECT_EQ(pick.FlaterCount, 2);
    EXPECT_EQ(pick.Flaters.size(), 2u);
    // Both flaters hook the same combo independently, so its WM_PAINT has two hooks. A third call
    // that attached anything would show up here as 3.
    EXPECT_EQ(subclass::GSubclass::instance().AttachedCount(subclass::HwndOf(pick.CoB), subclass::WM_PAINT),
              2);
}

TEST(ColorPick, PersistedPropertiesOmitDefaults) {
    auto bag = com::ComPtr<com::PropertyBag>::Attach(com::PropertyBag::Create());
    ColorPick pick;
    pick.WriteProperties(bag.get());
    // Colour, text and enabled state of a new control equal their defaults, so nothing is stored.
    EXPECT_EQ(bag->size(), 0u);
    pick.SetColor(0x0000FF);
    pick.SetText("t");
    pick.SetEnabled(false);
    pick.WriteProperties(bag.get());
    EXPECT_EQ(bag->serialize(), "Color=I4:255\nText=BStr:t\nEnabled=Bool:False\n");
    // A fresh control reads the bag back, which shows that the stored text form is enough to
    // restore all three properties.
    ColorPick again;
    again.ReadProperties(bag.get());
    EXPECT_EQ(again.Color(), 0x0000FF);
    EXPECT_EQ(again.Text(), "t");
    EXPECT_FALSE(again.Enabled());
    pick.SetEnabled(true);
    pick.WriteProperties(bag.get());
    // The bag still holds Enabled=False from the earlier write. Going back to the default has to
    // remove that entry, or reading the bag would disable the control again.
    EXPECT_FALSE(bag->contains("Enabled"));
}

TEST(ColorPick, EveryPropertyWriteNotifiesTheHost) {
    Host h;
    std::vector<QString> changed;
    // Connected after the host is built, so the list starts with the writes made below.
    QObject::connect(h.pick, &ColorPick::PropertyChanged,
                     [&](const QString& name) { changed.push_back(name); });
    h.pick->SetColor(0x0000FF);
    h.pick->SetText("x");
    // The control is already enabled: a write notifies even when the value stays the same.
    h.pick->SetEnabled(true);
    forms::ScopedModalRunner runner(panelRunner([](frmDown& d) { d.picColor[2]->click(); }));
    h.open();  // the chosen colour is written through Color
    EXPECT_EQ(changed, (std::vector<QString>{"Color", "Text", "Enabled", "Color"}));
    EXPECT_EQ(h.pick->Color(), 0x008000);
}

TEST(ColorPick, EnabledIsTheControlsOwnFlag) {
    Host h;
    // Qt disables the children along with the form, so the combo's effective state is now off,
    // while Enabled() must still report what was set on the control itself.
    h.form.setEnabled(false);  // the host disables its whole form
    EXPECT_TRUE(h.pick->Enabled());
    auto bag = com::ComPtr<com::PropertyBag>::Attach(com::PropertyBag::Create());
    h.pick->WriteProperties(bag.get());
    EXPECT_FALSE(bag->contains("Enabled")) << "the stored flag is the effective state, not the control's";
    h.pick->SetEnabled(false);
    // The opposite case: enabling the form must not switch on a control that was disabled by its
    // own property.
    h.form.setEnabled(true);
    EXPECT_FALSE(h.pick->Enabled());
    h.pick->WriteProperties(bag.get());
    EXPECT_TRUE(bag->contains("Enabled"));
}

TEST(ColorPick, PanelTouchesTheComboAtAnyDpi) {
    // The factors as the screen gives them: 1440 / dpi, single precision.
    for (const double dpi : {96.0, 100.0, 120.0, 144.0}) {
        // At 96, 120 and 144 dpi the factor is a whole number (15, 12 and 10), but at 100 dpi it
        // is 14.4, which a float cannot hold exactly. That is where a conversion there and back
        // could lose a pixel.
        const float tx = static_cast<float>(1440.0 / dpi), ty = static_cast<float>(1440.0 / dpi);
        // Covers both signs, and the step of 7 alternates odd and even positions. The bottom is
        // derived differently from the left (-1500 gives -747), so that mixing up the axes would
        // show.
        for (int left = -1500; left <= 2500; left += 7) {
            const int bottom = left / 2 + 3;
            const QPoint p = PanelTopLeft(subclass::RECT{left, bottom - 22, left + 150, bottom}, tx, ty);
            ASSERT_EQ(p, QPoint(left, bottom)) << "at " << dpi << " dpi";
        }
    }
}

TEST(ColorPick, PanelOfAComboAtNegativeCoordinates) {
    Host h;
    h.form.move(-400, -300);
    QCoreApplication::processEvents();
    const QPoint comboTopLeft = h.pick->CoB->mapToGlobal(QPoint(0, 0));
    // Makes sure the window really went to negative coordinates; if the platform had kept it on
    // the screen, the test would pass without testing them.
    ASSERT_LT(comboTopLeft.x(), 0);
    QPoint placed;
    forms::ScopedModalRunner runner(panelRunner([&](frmDown& d) {
        placed = d.pos();
        d.cmdCancel->click();
    }));
    h.open();
    EXPECT_EQ(placed, QPoint(comboTopLeft.x(), comboTopLeft.y() + h.pick->CoB->height()));
}

namespace {

// Counts what passes through the application per receiver and event type.
struct AppEventCount final : QObject {
    // A filter on the application object sees events before their receivers do, whichever widget
    // they go to.
    AppEventCount() { qApp->installEventFilter(this); }
    ~AppEventCount() override { qApp->removeEventFilter(this); }
    std::map<std::pair<const QObject*, QEvent::Type>, int> seen;
    bool eventFilter(QObject* o, QEvent* e) override {
        // Limited to widgets because Qt also sends mouse moves to the window objects behind them,
        // which are not of interest here.
        if (o->isWidgetType() && (e->type() == QEvent::MouseMove || e->type() == QEvent::FocusIn))
            ++seen[{o, e->type()}];
        // Returning false lets each event go on to its receiver, so counting does not change what
        // is counted.
        return false;
    }
};

}  // namespace

TEST(ColorPick, MakeMeFlatLeavesTheHostsEventsAsTheyWere) {
    Host h;
    QApplication::setActiveWindow(&h.form);
    QLineEdit* edit = h.pick->CoB->lineEdit();
    // Runs the same moves and focus changes each time. The other field takes the focus first, so
    // that focusing the combo is a real change.
    auto exercise = [&] {
        AppEventCount count;
        QTest::mouseMove(edit, QPoint(10, 5));
        QTest::mouseMove(edit, QPoint(20, 6));
        // Four pixels from the right edge lies outside the edit field, so this move goes to the
        // combo itself.
        QTest::mouseMove(h.pick->CoB, QPoint(h.pick->CoB->width() - 4, 8));
        h.other->setFocus();
        h.pick->CoB->setFocus();
        return count.seen;
    };
    const auto before = exercise();
    h.pick->MakeMeFlat();
    const auto after = exercise();
    // The maps are keyed by widget address, which works because the same host serves both runs. An
    // extra, missing or redirected event makes them differ.
    EXPECT_EQ(after, before) << "moves and focus-ins per widget changed";
}

TEST(ColorPick, PanelHasAThinToolWindowFrame) {
    Host h;
    QImage shot;
    forms::ScopedModalRunner runner(panelRunner([&](frmDown& d) {
        shot = d.grab().toImage();
        d.cmdCancel->click();
    }));
    h.open();
    const int f = frmDown::kFrameWidth;
    // Asserted first, because the pixel positions below are counted from these edges.
    ASSERT_EQ(shot.size(), QSize(145 + 2 * f, 98 + 2 * f));
    auto sys = [](unsigned index) {
        return forms::OleToQColor(static_cast<std::int32_t>(0x80000000u | index)).rgb();
    };
    const int r = shot.width() - 1, b = shot.height() - 1;
    // The rings are checked from the outside in: 0, 1 and 2 pixels from the edge, then the client
    // corner at f. The bar covers x 8 to 134 and y 8 to 22 of the client area, so (20, 14) falls
    // inside it.
    struct Pixel {
        int x, y;
        QRgb color;
        const char* what;
    } pixels[] = {
        {0, 0, sys(22), "outer ring, top left: 3D light"},
        {r / 2, 0, sys(22), "outer ring, top"},
        {r, b, sys(21), "outer ring, bottom right: dark shadow"},
        {r, b / 2, sys(21), "outer ring, right"},
        {1, b / 2, sys(20), "inner ring, left: highlight"},
        {r - 1, b - 1, sys(16), "inner ring, bottom right: shadow"},
        {2, 2, sys(15), "face ring"},
        {f, f, sys(15), "the client area's corner"},
        {f + 20, f + 14, QColor(Qt::white).rgb(),
         "inside the current colour bar at (8, 8) of the client area"},
    };
    // Alpha is masked off on both sides, so just the red, green and blue parts are compared.
    for (const auto& p : pixels)
        EXPECT_EQ(shot.pixel(p.x, p.y) & 0xFFFFFF, p.color & 0xFFFFFF)
            << p.what << " at " << p.x << "," << p.y;
}
