// The ColorPick object: dispatch, events, persistence and the widget for the host.
#include "picker/ColorPickObject.h"

#include "picker/Guids.h"
#include "picker/frmDown.h"
#include "platform/forms/RuntimeError.h"

namespace zandrel {

using namespace com;

namespace {
// Raised by the constructor and lowered by the destructor, whose step to zero unloads the shared
// panel. It is a plain int with no lock, so objects must be created and destroyed on one thread.
int g_live = 0;

struct Member {
    const char* name;
    DISPID id;
};
// The names GetIDOfName knows. The PropertyChanged handler looks names up here too, so a new
// property needs an entry or its changes never reach the host's notification sinks. Events are
// absent because they are fired by id.
constexpr Member kMembers[] = {{"Enabled", DISPID_Enabled},
                               {"Text", DISPID_Text},
                               {"Color", DISPID_Color},
                               {"MakeMeFlat", DISPID_MakeMeFlat}};

// Letter case is ignored, so "color" finds "Color". The host's text is read as UTF-8.
bool sameName(const std::string& a, const char* b) {
    return QString::fromStdString(a).compare(QString::fromLatin1(b), Qt::CaseInsensitive) == 0;
}
}  // namespace

ColorPickObject* ColorPickObject::Create() {
    return new ColorPickObject();
}

ColorPickObject::ColorPickObject()
    : m_control(new ColorPick()),
      m_events(static_cast<IDispatch*>(this), DIID___ColorPick),
      m_propertyNotify(static_cast<IDispatch*>(this), IID_IPropertyNotifySink) {
    ModuleAddRef();
    ++g_live;
    ColorPick* c = m_control.data();
    // The connections are kept because the widget can outlive this object: hostReleased must cut
    // them before the lambdas' captured this dangles.
    m_connections = {
        QObject::connect(c, &ColorPick::DropDown, [this] { fire(m_events, DISPID_DropDown); }),
        QObject::connect(c, &ColorPick::Click, [this] { fire(m_events, DISPID_Click); }),
        QObject::connect(c, &ColorPick::PropertyChanged,
                         [this](const QString& name) {
                             // The widget reports a name while the sinks expect a dispatch id. A
                             // name outside kMembers is dropped without a notification.
                             DISPID id = DISPID_UNKNOWN;
                             if (SUCCEEDED(GetIDOfName(name.toStdString(), &id))) fire(m_propertyNotify, id);
                         }),
    };
}

ColorPickObject::~ColorPickObject() {
    // Does nothing if Release already ran it. It does the work here when the count fell straight
    // to zero with no KeepAlive active.
    hostReleased();
    // The panel is shared by every control of the library: it goes with the last one.
    if (--g_live == 0) frmDown::Unload();
    // Comes last, so the module still counts this object while the panel is being unloaded.
    ModuleRelease();
}

// A sink may drop the host's last reference during Fire. With one host reference the count goes 1
// to 2 under KeepAlive; the host's Release leaves 1, equal to m_keepAlive, so hostReleased runs;
// the end of KeepAlive then brings it to 0 and deletes the object. Nothing after Fire may touch
// members.
void ColorPickObject::fire(EventSource& point, DISPID id) {
    if (m_hostGone) return;
    KeepAlive keep(this);
    point.Fire(id);
}

void ColorPickObject::hostReleased() {
    if (m_hostGone) return;
    // Set before the teardown below, so a nested call returns at once and fire stays silent while
    // sinks and widget go away.
    m_hostGone = true;
    for (const auto& c : m_connections) QObject::disconnect(c);
    m_events.UnadviseAll();
    m_propertyNotify.UnadviseAll();
    // The QPointer is null if the host's form has already destroyed the widget.
    if (m_control) m_control->Dispose();
}

int ColorPickObject::LiveCount() {
    return g_live;
}

HRESULT ColorPickObject::QueryInterface(const IID& iid, void** out) {
    if (!out) return E_POINTER;
    // IUnknown is answered through the IDispatch base because several bases inherit it, and a COM
    // object must give one and the same pointer for its identity.
    if (iid == IID_IUnknown || iid == IID_IDispatch || iid == IID__ColorPick)
        *out = static_cast<IDispatch*>(this);
    else if (iid == IID_IConnectionPointContainer)
        *out = static_cast<IConnectionPointContainer*>(this);
    else if (iid == IID_IPersistPropertyBag)
        *out = static_cast<IPersistPropertyBag*>(this);
    else if (iid == IID_IControlWidget)
        *out = static_cast<IControlWidget*>(this);
    else {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
}

std::uint32_t ColorPickObject::Release() {
    // KeepAlive lowers m_keepAlive before it calls Release. With one host reference and one
    // KeepAlive, the counts go from 2 and 1 to 1 and 0, which differ, so the host still counts as
    // present. The opposite order would compare 1 with 1 and dispose of the widget too early.
    const std::uint32_t left = --m_refs;
    if (left == 0)
        delete this;
    else if (left == m_keepAlive)
        hostReleased();  // only the object's own references are left
    return left;
}

HRESULT ColorPickObject::GetIDOfName(const std::string& name, DISPID* id) {
    if (!id) return E_POINTER;
    for (const auto& m : kMembers) {
        if (sameName(name, m.name)) {
            *id = m.id;
            return S_OK;
        }
    }
    return DISP_E_UNKNOWNNAME;
}

HRESULT ColorPickObject::Invoke(DISPID id, std::uint16_t flags, const std::vector<Variant>& args,
                                Variant* result, ExcepInfo* excep) {
    if (!m_control || m_hostGone) return E_UNEXPECTED;
    KeepAlive keep(this);  // a property write notifies the host, which may let go of the object
    try {
        // Only RuntimeError is turned into exception details, such as the one Attach throws
        // through MakeMeFlat. Other exception types pass through.
        return invokeMember(id, flags, args, result);
    } catch (const forms::RuntimeError& e) {
        if (excep) *excep = {e.number(), e.source(), e.description()};
        return DISP_E_EXCEPTION;
    }
}

HRESULT ColorPickObject::invokeMember(DISPID id, std::uint16_t flags, const std::vector<Variant>& args,
                                      Variant* result) {
    // Put is tested before get, so a call carrying both flags writes. A get with arguments falls
    // through to DISP_E_MEMBERNOTFOUND.
    const bool put = flags & DISPATCH_PROPERTYPUT, get = flags & DISPATCH_PROPERTYGET;
    Variant v;
    // Converts the single argument into v. On failure the caller returns before the widget is
    // touched, so the property keeps its value.
    auto argAs = [&](VarType t) -> HRESULT {
        if (args.size() != 1) return DISP_E_BADPARAMCOUNT;
        return ChangeType(args[0], t, &v);
    };
    // A null result is allowed: the value is dropped and the call still succeeds.
    auto give = [&](Variant value) {
        if (result) *result = std::move(value);
        return S_OK;
    };
    switch (id) {
        case DISPID_Color:
            if (put) {
                if (HRESULT hr = argAs(VarType::Color); FAILED(hr)) return hr;
                m_control->SetColor(v.lVal);
                return S_OK;
            }
            if (get && args.empty()) return give(Variant::Color(m_control->Color()));
            break;
        case DISPID_Text:
            if (put) {
                if (HRESULT hr = argAs(VarType::BStr); FAILED(hr)) return hr;
                m_control->SetText(QString::fromStdString(v.bstrVal));
                return S_OK;
            }
            if (get && args.empty()) return give(Variant::Str(m_control->Text().toStdString()));
            break;
        case DISPID_Enabled:
            if (put) {
                if (HRESULT hr = argAs(VarType::Bool); FAILED(hr)) return hr;
                m_control->SetEnabled(v.boolVal);
                return S_OK;
            }
            if (get && args.empty()) return give(Variant::Bool(m_control->Enabled()));
            break;
        case DISPID_MakeMeFlat:
            if (!(flags & DISPATCH_METHOD)) break;
            if (!args.empty()) return DISP_E_BADPARAMCOUNT;
            m_control->MakeMeFlat();
            return give(Variant{});
        default:
            break;
    }
    return DISP_E_MEMBERNOTFOUND;
}

HRESULT ColorPickObject::FindConnectionPoint(const IID& iid, IConnectionPoint** out) {
    if (!out) return E_POINTER;
    EventSource* point = iid == DIID___ColorPick          ? &m_events
                         : iid == IID_IPropertyNotifySink ? &m_propertyNotify
                                                          : nullptr;
    *out = point;
    if (!point) return CONNECT_E_NOCONNECTION;
    // This reference belongs to the caller, who must release it.
    point->AddRef();
    return S_OK;
}

HRESULT ColorPickObject::Load(IPropertyBag* bag) {
    if (!m_control || m_hostGone) return E_UNEXPECTED;
    if (!bag) return E_POINTER;
    // Reading calls into the host's bag, which could release this object before ReadProperties
    // returns.
    KeepAlive keep(this);
    m_control->ReadProperties(bag);
    return S_OK;
}

// Both flags are ignored; each call hands the bag to WriteProperties in the same way.
HRESULT ColorPickObject::Save(IPropertyBag* bag, bool, bool) {
    if (!m_control) return E_UNEXPECTED;
    if (!bag) return E_POINTER;
    m_control->WriteProperties(bag);
    return S_OK;
}

HRESULT ColorPickObject::GetWidget(void** qwidget) {
    if (!qwidget) return E_POINTER;
    *qwidget = m_control.data();
    return m_control ? S_OK : E_UNEXPECTED;
}

}  // namespace zandrel
