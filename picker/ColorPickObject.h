// The ColorPick control as an object for hosts: its dispatch interface _ColorPick (Color, Text,
// Enabled, MakeMeFlat), its events __ColorPick through a connection point (DropDown, Click), the
// change of a property through the IPropertyNotifySink connection point (by dispatch id), its
// persisted properties through IPersistPropertyBag, and its widget through IControlWidget.
// The object owns the widget until the host's form destroys it. When the host lets go of its last
// reference the widget is disposed of (hidden at once, deleted later from the event loop) and the
// host's sinks are disconnected. The object holds a reference of its own across every call it makes
// out to the host (events, notifications) and across every dispatch call, so a host that releases it
// inside one of them never leaves code of the library running on freed memory.
#pragma once
#include <QPointer>

#include "picker/ColorPick.h"
#include "platform/com/ConnectionPoint.h"
#include "platform/com/ControlWidget.h"
#include "platform/com/PropertyBag.h"

namespace zandrel {

class ColorPickObject final : public com::IDispatch,
                              public com::IConnectionPointContainer,
                              public com::IPersistPropertyBag,
                              public com::IControlWidget {
  public:
    static ColorPickObject* Create();  // one reference, owned by the caller

    com::HRESULT QueryInterface(const com::IID& iid, void** out) override;
    std::uint32_t AddRef() override { return ++m_refs; }
    std::uint32_t Release() override;

    com::HRESULT GetIDOfName(const std::string& name, com::DISPID* id) override;
    com::HRESULT Invoke(com::DISPID id, std::uint16_t flags, const std::vector<com::Variant>& args,
                        com::Variant* result, com::ExcepInfo* excep) override;
    com::HRESULT FindConnectionPoint(const com::IID& iid, com::IConnectionPoint** out) override;
    com::HRESULT InitNew() override { return com::S_OK; }
    com::HRESULT Load(com::IPropertyBag* bag) override;
    com::HRESULT Save(com::IPropertyBag* bag, bool clearDirty, bool saveAll) override;
    com::HRESULT GetWidget(void** qwidget) override;

    // The number of live objects of the class (the panel is unloaded when the last one goes).
    static int LiveCount();

  private:
    // A reference the object holds on itself for the length of a call that may reach the host.
    class KeepAlive {
      public:
        explicit KeepAlive(ColorPickObject* o) : m_obj(o) {
            o->AddRef();
            ++o->m_keepAlive;
        }
        ~KeepAlive() {
            --m_obj->m_keepAlive;
            m_obj->Release();
        }
        KeepAlive(const KeepAlive&) = delete;
        KeepAlive& operator=(const KeepAlive&) = delete;

      private:
        ColorPickObject* m_obj;
    };
    ColorPickObject();
    ~ColorPickObject() override;
    com::HRESULT invokeMember(com::DISPID id, std::uint16_t flags, const std::vector<com::Variant>& args,
                              com::Variant* result);

    // The host holds no reference any more (only KeepAlive ones are left): from here on nothing is
    // raised and the widget is disposed of.
    void hostReleased();
    void fire(com::EventSource& point, com::DISPID id);

    QPointer<ColorPick> m_control;
    com::EventSource m_events;
    com::EventSource m_propertyNotify;
    std::vector<QMetaObject::Connection> m_connections;
    std::uint32_t m_refs = 1;
    std::uint32_t m_keepAlive = 0;
    bool m_hostGone = false;
};

}  // namespace zandrel
