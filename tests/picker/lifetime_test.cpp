// The ColorPick object's lifetime against a host that lets go of it at awkward moments: inside Click,
// inside DropDown, inside a property notification, from a timer while the panel's modal loop runs,
// and with two sinks of which the first releases. Nothing may touch freed memory (these tests are
// meant to run under AddressSanitizer too), and what would run after the release shows nothing.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QPointer>
#include <QTimer>

#include "picker/ColorPickObject.h"
#include "picker/Guids.h"
#include "picker/frmDown.h"
#include "platform/forms/ModalRunner.h"

using namespace zandrel;
using namespace com;

namespace {

// A host form holding the control's only reference, with event and property sinks whose handlers
// the test chooses.
struct Host {
    QWidget form;
    ComPtr<IDispatch> obj;
    QPointer<QWidget> widget;
    QComboBox* combo = nullptr;
    std::vector<std::string> log;
    std::function<void(DISPID)> onEvent, onChange;

    Host() {
        obj = ComPtr<IDispatch>::Attach(static_cast<IDispatch*>(ColorPickObject::Create()));
        void* w = nullptr;
        obj.query<IControlWidget>(IID_IControlWidget)->GetWidget(&w);
        widget = static_cast<QWidget*>(w);
        widget->setParent(&form);
        widget->setGeometry(10, 10, 150, 20);
        combo = widget->findChild<QComboBox*>("CoB");
        form.resize(200, 100);
        form.show();
        connectSink(DIID___ColorPick, "event", &onEvent);
        connectSink(IID_IPropertyNotifySink, "changed", &onChange);
    }
    ~Host() {
        frmDown::Unload();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    void connectSink(const IID& iid, std::string what, std::function<void(DISPID)>* handler) {
        auto sink = ComPtr<EventSink>::Attach(EventSink::Create(iid, [this, what, handler](DISPID id) {
            log.push_back(what + " " + std::to_string(id));
            if (*handler) (*handler)(id);
        }));
        Connect(obj.get(), iid, sink.get());
    }
    // After the release: the widget is out of sight at once and gone once the event loop ran.
    void expectReleasedQuietly() {
        EXPECT_FALSE(obj);
        ASSERT_TRUE(!widget || !widget->isVisible());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(widget.isNull()) << "the widget outlived its object";
    }
};

// Chooses swatch `index` as soon as the panel runs (without a nested loop).
forms::ScopedModalRunner chooseSwatch(int index, int* runs = nullptr) {
    return forms::ScopedModalRunner([index, runs](QDialog& d, QWidget*) {
        if (runs) ++*runs;
        static_cast<frmDown&>(d).picColor[index]->click();
        return 0;
    });
}

const std::string kDropDown = "event " + std::to_string(DISPID_DropDown);
const std::string kClick = "event " + std::to_string(DISPID_Click);
const std::string kColorChanged = "changed " + std::to_string(DISPID_Color);

}  // namespace

TEST(ColorPickLifetime, ReleaseInsideClick) {
    Host h;
    h.onEvent = [&](DISPID id) {
        if (id == DISPID_Click) h.obj.reset();
    };
    auto runner = chooseSwatch(9);
    h.combo->showPopup();
    EXPECT_EQ(h.log, (std::vector<std::string>{kDropDown, kColorChanged, kClick}));
    h.expectReleasedQuietly();
    EXPECT_EQ(ColorPickObject::LiveCount(), 0);
}

TEST(ColorPickLifetime, ReleaseInsideDropDownOpensNoPanel) {
    Host h;
    h.onEvent = [&](DISPID id) {
        if (id == DISPID_DropDown) h.obj.reset();
    };
    int runs = 0;
    auto runner = chooseSwatch(9, &runs);
    h.combo->showPopup();
    EXPECT_EQ(runs, 0) << "the panel opened for a control its host had released";
    EXPECT_EQ(h.log, std::vector<std::string>{kDropDown});
    h.expectReleasedQuietly();
}

TEST(ColorPickLifetime, ReleaseInsideThePropertyNotification) {
    Host h;
    // The colour chosen in the panel is written through Color, which notifies before Click.
    h.onChange = [&](DISPID) { h.obj.reset(); };
    auto runner = chooseSwatch(9);
    h.combo->showPopup();
    EXPECT_EQ(h.log, (std::vector<std::string>{kDropDown, kColorChanged})) << "Click after the release";
    h.expectReleasedQuietly();

    // A property written by the host itself through a bare pointer.
    Host direct;
    IDispatch* raw = direct.obj.get();
    direct.onChange = [&](DISPID) { direct.obj.reset(); };
    EXPECT_EQ(raw->Invoke(DISPID_Text, DISPATCH_PROPERTYPUT, {Variant::Str("x")}, nullptr, nullptr), S_OK);
    direct.expectReleasedQuietly();
}

TEST(ColorPickLifetime, ReleaseFromATimerWhileThePanelsLoopRuns) {
    Host h;
    bool stuck = false;
    // The real modal loop: the host's timer releases the control while the panel is open.
    QTimer::singleShot(20, [&] { h.obj.reset(); });
    QTimer::singleShot(3000, [&] {
        if (auto* panel = frmDown::Instance(false); panel && panel->isVisible()) {
            stuck = true;
            panel->picColor[9]->click();
        }
    });
    h.combo->showPopup();
    EXPECT_FALSE(stuck) << "the panel stayed open for a released control";
    EXPECT_EQ(h.log, std::vector<std::string>{kDropDown});
    EXPECT_FALSE(frmDown::Instance(false) && frmDown::Instance(false)->isVisible());
    h.expectReleasedQuietly();
}

TEST(ColorPickLifetime, TwoSinksTheFirstReleases) {
    Host h;
    std::vector<DISPID> second;
    h.onEvent = [&](DISPID id) {
        if (id == DISPID_Click) h.obj.reset();
    };
    auto sink = ComPtr<EventSink>::Attach(
        EventSink::Create(DIID___ColorPick, [&](DISPID id) { second.push_back(id); }));
    Connect(h.obj.get(), DIID___ColorPick, sink.get());
    auto runner = chooseSwatch(3);
    h.combo->showPopup();
    // The second sink heard the drop-down; the click came after the host had let go.
    EXPECT_EQ(second, std::vector<DISPID>{DISPID_DropDown});
    h.expectReleasedQuietly();
}

TEST(ColorPickLifetime, PlainReleaseDeletesTheWidgetFromTheEventLoop) {
    Host h;
    h.obj.reset();
    h.expectReleasedQuietly();
    EXPECT_EQ(ColorPickObject::LiveCount(), 0);
}
