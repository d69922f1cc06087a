// colorpick-host: a small host of the ColorPick control written from the kit's document alone.
//
// It creates the control by its ProgID, learns the members' dispatch ids from the registered type
// description, places the control's widget on a form, sinks its events and property changes, sets
// properties through dispatch, opens the drop-down and chooses the blue swatch as a user would,
// persists the properties into a bag and loads them into a second control, and finally releases
// both and lets the library unload. It prints its event log and exits with 0 when everything came
// out as the document says, 1 otherwise.
#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QTimer>
#include <cstdio>
#include <string>
#include <vector>

#include <zandrel.h>

namespace {

std::vector<std::string> g_log;
int g_failures = 0;

void check(bool ok, const std::string& what) {
    std::printf("%s %s\n", ok ? "ok  " : "FAIL", what.c_str());
    if (!ok) ++g_failures;
}

// The registered type description of the library that serves `clsid`.
bool readTypeDescription(com::TypeLibrary* lib) {
    com::Registry reg(com::Registry::DefaultPath());
    reg.load();
    const std::string key = std::string(com::HKEY_CLASSES_ROOT) + "\\TypeLib\\" +
                            com::FormatGuid(zandrel::LIBID_zandrel) + "\\8.0\\0\\linux64";
    const auto path = reg.stringValue(key, "");
    std::string error;
    if (!path || !com::LoadTypeLibrary(*path, lib, &error)) {
        std::printf("no type description: %s\n", error.c_str());
        return false;
    }
    return true;
}

// Presses the panel's button `name` as soon as the drop-down panel is on the screen.
void pressOnPanel(const QString& name) {
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, [poll, name] {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (top->objectName() != QLatin1String("frmDown") || !top->isVisible()) continue;
            if (auto* button = top->findChild<QPushButton*>(name)) {
                poll->stop();
                poll->deleteLater();
                button->click();
                return;
            }
        }
    });
    poll->start(10);
}

com::ComPtr<com::IDispatch> create() {
    com::ComPtr<com::IDispatch> obj;
    const com::HRESULT hr = com::CoCreateInstanceByProgID("zandrel.ColorPick", com::IID_IDispatch, obj.put());
    if (com::FAILED(hr))
        std::printf("cannot create zandrel.ColorPick: 0x%08X %s\n", static_cast<unsigned>(hr),
                    com::HResultDescription(hr).c_str());
    return obj;
}

QWidget* widgetOf(const com::ComPtr<com::IDispatch>& obj) {
    void* w = nullptr;
    auto cw = obj.query<com::IControlWidget>(com::IID_IControlWidget);
    return cw && com::SUCCEEDED(cw->GetWidget(&w)) ? static_cast<QWidget*>(w) : nullptr;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    com::TypeLibrary lib;
    if (!readTypeDescription(&lib)) return 1;
    const com::TypeInterface* events = lib.findInterface(lib.classes.at(0).sourceInterface);
    const com::TypeInterface* members = lib.findInterface(lib.classes.at(0).defaultInterface);
    check(events && members && events->iid == zandrel::DIID___ColorPick, "type description read");

    auto obj = create();
    if (!obj) return 1;
    QWidget form;
    form.resize(240, 80);
    QWidget* control = widgetOf(obj);
    control->setParent(&form);
    control->setGeometry(10, 10, 150, 20);
    form.show();

    auto nameOf = [](const com::TypeInterface* in, com::DISPID id) {
        for (const auto& m : in->members)
            if (m.id == id) return m.name;
        return std::to_string(id);
    };
    auto sink = com::ComPtr<com::EventSink>::Attach(com::EventSink::Create(
        events->iid, [&](com::DISPID id) { g_log.push_back("event " + nameOf(events, id)); }));
    auto notify = com::ComPtr<com::EventSink>::Attach(
        com::EventSink::Create(com::IID_IPropertyNotifySink,
                               [&](com::DISPID id) { g_log.push_back("changed " + nameOf(members, id)); }));
    com::Connect(obj.get(), events->iid, sink.get());
    com::Connect(obj.get(), com::IID_IPropertyNotifySink, notify.get());

    com::Dispatcher d(obj);
    d.put("Text", com::Variant::Str("pick a colour"));
    d.put("Color", com::Variant::Color(0x0000FF));  // red, 0x00BBGGRR
    d.call("MakeMeFlat");
    g_log.clear();

    pressOnPanel(QStringLiteral("picColor9"));                           // swatch 9: blue
    control->findChild<QComboBox*>(QStringLiteral("CoB"))->showPopup();  // returns once the panel closed
    for (const auto& line : g_log) std::printf("log: %s\n", line.c_str());
    check(g_log == std::vector<std::string>{"event DropDown", "changed Color", "event Click"}, "event log");
    check(d.get("Color") == com::Variant::Color(0xFF0000), "Color is blue");
    check(d.get("Text") == com::Variant::Str("pick a colour"), "Text kept");

    auto bag = com::ComPtr<com::PropertyBag>::Attach(com::PropertyBag::Create());
    obj.query<com::IPersistPropertyBag>(com::IID_IPersistPropertyBag)->Save(bag.get(), true, false);
    check(bag->serialize() == "Color=I4:16711680\nText=BStr:pick a colour\n", "saved properties");
    auto second = create();
    if (!second) return 1;
    second.query<com::IPersistPropertyBag>(com::IID_IPersistPropertyBag)->Load(bag.get());
    check(com::Dispatcher(second).get("Color") == com::Variant::Color(0xFF0000),
          "loaded into a second control");

    d = com::Dispatcher(nullptr);
    obj.reset();
    second.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);  // the widgets go here
    check(com::CoFreeUnusedLibraries() == 1, "library unloaded");
    std::printf("%s\n",
                g_failures == 0 ? "colorpick-host: all checks passed" : "colorpick-host: checks failed");
    return g_failures == 0 ? 0 : 1;
}
