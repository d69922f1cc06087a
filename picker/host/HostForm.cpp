// The host form: creation by ProgID, placement, the event log, dispatch calls, property files.
#include "HostForm.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <cstdio>

#include "platform/com/Server.h"
#include "platform/forms/RuntimeError.h"

using namespace com;

namespace {

// The event interface of the ColorPick control and its events, as its documentation lists them.
const IID kColorPickEvents = GuidFromLiteral("{E2946F0B-71CD-4A85-9D3E-06B5A8C2F417}");

QString eventName(DISPID id) {
    switch (id) {
        case 1:
            return QStringLiteral("DropDown");
        case 2:
            return QStringLiteral("Click");
        default:
            return QStringLiteral("event %1").arg(id);
    }
}

// Callers cast signed error numbers to unsigned first, so a failure code prints as its plain bit
// pattern with no minus sign. Padding keeps the width fixed: 255 becomes "000000FF".
QString hex(std::uint32_t v) {
    return QStringLiteral("%1").arg(v, 8, 16, QLatin1Char('0')).toUpper();
}

}  // namespace

// Builds only the host's own widgets. No control exists until createControl runs, and its place,
// row 2 column 1 of the grid, stays empty until then.
HostForm::HostForm(std::string progId, QString propertiesFile)
    : m_progId(std::move(progId)), m_propertiesFile(std::move(propertiesFile)) {
    setWindowTitle(QStringLiteral("zandrel-host: %1").arg(QString::fromStdString(m_progId)));
    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("Name:")), 0, 0);
    grid->addWidget(new QLineEdit(this), 0, 1);
    auto* combo = new QComboBox(this);
    combo->addItems({QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three")});
    grid->addWidget(combo, 1, 1);
    struct Button {
        const char* text;
        std::function<void()> action;
    };
    // Colours are 0x00BBGGRR, so 0x0000FF is pure red.
    const Button buttons[] = {
        {"Set red", [this] { setColor(0x0000FF); }},
        {"Set text", [this] { setText(QStringLiteral("hello")); }},
        {"Make flat", [this] { makeFlat(); }},
        {"Read properties", [this] { logProperties(); }},
        {"Save", [this] { saveProperties(); }},
        {"Reload", [this] { reloadProperties(); }},
    };
    // Starts below the row kept for the control. Six buttons take rows 3 to 8 and leave `row` at
    // 9, which is then the row span that lets the log run the full height.
    int row = 3;
    for (const auto& b : buttons) {
        auto* button = new QPushButton(QString::fromLatin1(b.text), this);
        // The connection keeps its own copy of the action, so the local array may go out of scope.
        connect(button, &QPushButton::clicked, this, b.action);
        grid->addWidget(button, row++, 0, 1, 2);
    }
    m_log = new QListWidget(this);
    grid->addWidget(m_log, 0, 2, row, 1);
    resize(560, 300);
}

// Must happen here, before the QWidget base destructor deletes the children: the control's widget
// is one of them, yet the control object is what deletes it.
HostForm::~HostForm() {
    releaseControl();
}

void HostForm::log(const QString& line) {
    m_log->addItem(line);
    std::printf("%s\n", line.toUtf8().constData());
    // Without the flush, lines would sit in the buffer when stdout is a pipe or a file.
    std::fflush(stdout);
}

// Places the control's widget first, then connects both sinks, and calls InitNew last, so that
// whatever the control reports while initialising already reaches the log. A connection that
// raises a RuntimeError is logged but does not make the creation fail.
bool HostForm::createControl() {
    const HRESULT hr = CoCreateInstanceByProgID(m_progId, IID_IDispatch, m_control.put());
    if (FAILED(hr)) {
        log(QStringLiteral("cannot create %1: 0x%2 (%3) %4")
                .arg(QString::fromStdString(m_progId), hex(static_cast<std::uint32_t>(hr)),
                     QString::fromStdString(HResultDescription(hr)),
                     QString::fromStdString(LastServerLoadError())));
        return false;
    }
    ComPtr<IControlWidget> cw = m_control.query<IControlWidget>(IID_IControlWidget);
    void* w = nullptr;
    if (!cw || FAILED(cw->GetWidget(&w)) || !w) {
        log(QStringLiteral("%1 has no widget to place").arg(QString::fromStdString(m_progId)));
        m_control.reset();
        return false;
    }
    // The interface hands over a bare void pointer, so the control must have stored exactly a
    // QWidget pointer in it.
    m_widget = static_cast<QWidget*>(w);
    m_widget->setParent(this);
    static_cast<QGridLayout*>(layout())->addWidget(m_widget, 2, 1);
    // Needed because setParent hides a widget.
    m_widget->show();
    m_eventIid = kColorPickEvents;
    m_sink = ComPtr<EventSink>::Attach(
        EventSink::Create(m_eventIid, [this](DISPID id) { log(QStringLiteral("event ") + eventName(id)); }));
    call([&] { m_cookie = Connect(m_control.get(), m_eventIid, m_sink.get()); });
    // Property changes, named through the control's own dispatch ids.
    m_propertyNames.clear();
    // A change notification carries only a dispatch id, so the ids are looked up by name
    // beforehand. Names the control does not know are skipped, and an id missing from the map is
    // logged as a number.
    for (const char* name : {"Color", "Text", "Enabled"}) {
        DISPID id = DISPID_UNKNOWN;
        if (SUCCEEDED(m_control->GetIDOfName(name, &id))) m_propertyNames[id] = QString::fromLatin1(name);
    }
    m_notifySink = ComPtr<EventSink>::Attach(EventSink::Create(IID_IPropertyNotifySink, [this](DISPID id) {
        const auto it = m_propertyNames.find(id);
        log(QStringLiteral("property changed: ") +
            (it != m_propertyNames.end() ? it->second : QString::number(id)));
    }));
    call([&] { m_notifyCookie = Connect(m_control.get(), IID_IPropertyNotifySink, m_notifySink.get()); });
    ComPtr<IPersistPropertyBag> persist = m_control.query<IPersistPropertyBag>(IID_IPersistPropertyBag);
    if (persist) persist->InitNew();
    log(QStringLiteral("created %1").arg(QString::fromStdString(m_progId)));
    return true;
}

// Runs one step against the control and turns a RuntimeError into a log line, so it does not
// escape through a Qt slot. The rest of the step is abandoned; other exception types pass through.
void HostForm::call(const std::function<void()>& step) {
    try {
        step();
    } catch (const forms::RuntimeError& e) {
        log(QStringLiteral("error %1 (%2): %3")
                .arg(hex(static_cast<std::uint32_t>(e.number())), QString::fromStdString(e.source()),
                     QString::fromStdString(e.description())));
    }
}

void HostForm::setColor(std::int32_t color) {
    if (m_control) call([&] { Dispatcher(m_control).put("Color", Variant::Color(color)); });
}

void HostForm::setText(const QString& text) {
    if (m_control) call([&] { Dispatcher(m_control).put("Text", Variant::Str(text.toStdString())); });
}

void HostForm::makeFlat() {
    if (m_control) call([&] { Dispatcher(m_control).call("MakeMeFlat"); });
}

void HostForm::logProperties() {
    if (!m_control) return;
    // All three values are read before the line is written, so if one read raises, only the error
    // is logged.
    call([&] {
        const Dispatcher d(m_control);
        log(QStringLiteral("Color=&H%1& Text=\"%2\" Enabled=%3")
                .arg(hex(static_cast<std::uint32_t>(d.get("Color").lVal)),
                     QString::fromStdString(d.get("Text").bstrVal),
                     d.get("Enabled").boolVal ? "True" : "False"));
    });
}

// The file is written only after the control has filled the bag. The second flag, false, lets the
// control leave out properties that still have their default value, so the logged count can be
// smaller than the number it has.
bool HostForm::saveProperties() {
    ComPtr<IPersistPropertyBag> persist = m_control.query<IPersistPropertyBag>(IID_IPersistPropertyBag);
    auto bag = ComPtr<PropertyBag>::Attach(PropertyBag::Create());
    std::string error;
    if (!persist || FAILED(persist->Save(bag.get(), true, false)) ||
        !bag->saveFile(m_propertiesFile.toStdString(), &error)) {
        log(QStringLiteral("cannot save properties: %1").arg(QString::fromStdString(error)));
        return false;
    }
    log(QStringLiteral("saved %1 properties to %2").arg(bag->size()).arg(m_propertiesFile));
    return true;
}

// The file is read into the bag first, so an unreadable one never reaches the control.
bool HostForm::reloadProperties() {
    ComPtr<IPersistPropertyBag> persist = m_control.query<IPersistPropertyBag>(IID_IPersistPropertyBag);
    auto bag = ComPtr<PropertyBag>::Attach(PropertyBag::Create());
    std::string error;
    if (!persist || !bag->loadFile(m_propertiesFile.toStdString(), &error) ||
        FAILED(persist->Load(bag.get()))) {
        log(QStringLiteral("cannot load properties: %1").arg(QString::fromStdString(error)));
        return false;
    }
    log(QStringLiteral("loaded %1 properties from %2").arg(bag->size()).arg(m_propertiesFile));
    return true;
}

void HostForm::openDropDown() {
    // Searches only below the control's widget, so the form's own combo box is never opened.
    if (auto* combo = m_widget ? m_widget->findChild<QComboBox*>() : nullptr) combo->showPopup();
}

// Disconnecting needs the live control, so it comes before the pointers are dropped. A zero cookie
// means no connection to undo, and a second call returns at once.
void HostForm::releaseControl() {
    if (!m_control) return;
    if (m_cookie) Disconnect(m_control.get(), m_eventIid, m_cookie);
    if (m_notifyCookie) Disconnect(m_control.get(), IID_IPropertyNotifySink, m_notifyCookie);
    m_cookie = m_notifyCookie = 0;
    m_sink.reset();
    m_notifySink.reset();
    m_control.reset();  // the object deletes its widget
    m_widget = nullptr;
}
