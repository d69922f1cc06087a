// The ColorPick object as a host uses it: interfaces, dispatch ids and calls, events and property
// notifications through connection points, persistence, the widget; and the registry entries.
#include <gtest/gtest.h>

#include <QComboBox>

#include "picker/ColorPickObject.h"
#include "picker/Guids.h"
#include "picker/Registration.h"
#include "picker/frmDown.h"
#include "platform/forms/ModalRunner.h"
#include "platform/forms/RuntimeError.h"

using namespace zandrel;
using namespace com;

namespace {

// Every ColorPickObject test starts from this IDispatch pointer and reaches the other interfaces
// by querying it. Each call makes a new object, so no property value carries over from one test to
// the next.
ComPtr<IDispatch> createObject() {
    return ComPtr<IDispatch>::Attach(static_cast<IDispatch*>(ColorPickObject::Create()));
}

}  // namespace

TEST(ColorPickObject, InterfacesAndDispatchIds) {
    auto obj = createObject();
    // All six interfaces are asked for on the same dispatch pointer. The receiving pointer is
    // created anew in each round, so one answer cannot stand in for the next.
    for (const IID& iid : {IID_IUnknown, IID_IDispatch, IID__ColorPick, IID_IConnectionPointContainer,
                           IID_IPersistPropertyBag, IID_IControlWidget}) {
        ComPtr<IUnknown> p;
        EXPECT_EQ(obj->QueryInterface(iid, p.put()), S_OK) << FormatGuid(iid);
    }
    ComPtr<IUnknown> none;
    EXPECT_EQ(obj->QueryInterface(IID_IClassFactory, none.put()), E_NOINTERFACE);
    // The last row repeats the Color id under a lower-case name: "color" must resolve to
    // 0x68030000 just as "Color" does, so name lookup ignores case.
    struct Case {
        const char* name;
        DISPID id;
    } cases[] = {{"Enabled", 0x68030002},
                 {"Text", 0x68030001},
                 {"Color", 0x68030000},
                 {"MakeMeFlat", 0x60030009},
                 {"color", 0x68030000}};
    for (const auto& c : cases) {
        // Cleared for each name, so that a lookup that leaves the id unwritten cannot match with
        // the id of the row before.
        DISPID id = 0;
        EXPECT_EQ(obj->GetIDOfName(c.name, &id), S_OK) << c.name;
        EXPECT_EQ(id, c.id) << c.name;
    }
    DISPID id = 0;
    EXPECT_EQ(obj->GetIDOfName("Value", &id), DISP_E_UNKNOWNNAME);
}

TEST(ColorPickObject, CallsThroughDispatch) {
    auto obj = createObject();
    Dispatcher d(obj);
    EXPECT_EQ(d.get("Color"), Variant::Color(0xFFFFFF));  // the designed look
    d.put("Color", Variant::I4(0x0000FF));                // an integer converts to a colour
    EXPECT_EQ(d.get("Color"), Variant::Color(0x0000FF));
    d.put("Text", Variant::Str("abc"));
    EXPECT_EQ(d.get("Text"), Variant::Str("abc"));
    // The property keeps its own type: the integer 0 goes in and a boolean false comes back, not
    // an I4.
    d.put("Enabled", Variant::I4(0));
    EXPECT_EQ(d.get("Enabled"), Variant::Bool(false));
    d.call("MakeMeFlat");
    // Each row is wrong in one way: text that is no boolean, a put without a value, a method read
    // as a property, an argument to a method that takes none, and an unknown id. They go straight
    // to Invoke because the result code itself is compared.
    struct Bad {
        DISPID id;
        std::uint16_t flags;
        std::vector<Variant> args;
        HRESULT hr;
    } bad[] = {
        {DISPID_Enabled, DISPATCH_PROPERTYPUT, {Variant::Str("x")}, DISP_E_TYPEMISMATCH},
        {DISPID_Color, DISPATCH_PROPERTYPUT, {}, DISP_E_BADPARAMCOUNT},
        {DISPID_MakeMeFlat, DISPATCH_PROPERTYGET, {}, DISP_E_MEMBERNOTFOUND},
        {DISPID_MakeMeFlat, DISPATCH_METHOD, {Variant::I4(1)}, DISP_E_BADPARAMCOUNT},
        {0x1234, DISPATCH_METHOD, {}, DISP_E_MEMBERNOTFOUND},
    };
    for (const auto& b : bad) {
        Variant r;
        EXPECT_EQ(obj->Invoke(b.id, b.flags, b.args, &r, nullptr), b.hr) << std::hex << b.id;
    }
}

TEST(ColorPickObject, EventsAndPropertyNotificationsReachTheHost) {
    auto obj = createObject();
    std::vector<DISPID> events, changes;
    // The sinks' lambdas hold references to the two vectors, so calls may reach them only while
    // this test's locals exist.
    auto sink = ComPtr<EventSink>::Attach(
        EventSink::Create(DIID___ColorPick, [&](DISPID id) { events.push_back(id); }));
    auto notify = ComPtr<EventSink>::Attach(
        EventSink::Create(IID_IPropertyNotifySink, [&](DISPID id) { changes.push_back(id); }));
    // The events cookie is kept so that this one connection can be cut later. The property sink's
    // cookie is dropped, because that connection stays up to the end of the test.
    const auto cookie = Connect(obj.get(), DIID___ColorPick, sink.get());
    Connect(obj.get(), IID_IPropertyNotifySink, notify.get());
    // IID__ColorPick is an interface the object implements, not one it calls out through, so there
    // is no connection point for it. Connect reports this by throwing, not by a result code.
    EXPECT_THROW(Connect(obj.get(), IID__ColorPick, sink.get()), forms::RuntimeError);

    ComPtr<IControlWidget> cw = obj.query<IControlWidget>(IID_IControlWidget);
    void* w = nullptr;
    ASSERT_EQ(cw->GetWidget(&w), S_OK);
    // The combo box is found by its Qt object name. Renaming it makes findChild return null, which
    // the assertion catches before the pointer is used.
    auto* combo = static_cast<QWidget*>(w)->findChild<QComboBox*>("CoB");
    ASSERT_NE(combo, nullptr);
    // The runner must be in place before showPopup and stay in scope during it, since it stands in
    // for the user in the modal dialog. The cast to frmDown is unchecked, so the popup must open
    // that dialog and no other.
    forms::ScopedModalRunner runner([](QDialog& d, QWidget*) {
        static_cast<frmDown&>(d).picColor[12]->click();
        return 0;
    });
    combo->showPopup();
    // The order counts: DropDown is raised as the list opens, and Click follows once a colour is
    // picked. The one pick also gives a single change notification, for Color.
    EXPECT_EQ(events, (std::vector<DISPID>{DISPID_DropDown, DISPID_Click}));
    EXPECT_EQ(changes, std::vector<DISPID>{DISPID_Color});
    EXPECT_EQ(Dispatcher(obj).get("Color"), Variant::Color(0x0000FF));
    Disconnect(obj.get(), DIID___ColorPick, cookie);
    // With the events sink disconnected, a change of Text still reaches the property sink, while
    // the event count stays at two. The two connections are independent.
    Dispatcher(obj).put("Text", Variant::Str("t"));
    EXPECT_EQ(changes, (std::vector<DISPID>{DISPID_Color, DISPID_Text}));
    EXPECT_EQ(events.size(), 2u);
}

TEST(ColorPickObject, PersistsThroughTheHostsBag) {
    auto obj = createObject();
    Dispatcher(obj).put("Color", Variant::Color(0x123456));
    auto persist = obj.query<IPersistPropertyBag>(IID_IPersistPropertyBag);
    auto bag = ComPtr<PropertyBag>::Attach(PropertyBag::Create());
    // The arguments after the bag are clear-dirty and save-all. With save-all false, just the
    // changed property is written: 0x123456 is 1193046 in decimal, and Enabled and Text leave no
    // entry.
    ASSERT_EQ(persist->Save(bag.get(), true, false), S_OK);
    EXPECT_EQ(bag->serialize(), "Color=I4:1193046\n");
    // Loading into a second object proves that the colour comes from the bag, as this object
    // starts with the designed 0xFFFFFF.
    auto other = createObject();
    ASSERT_EQ(other.query<IPersistPropertyBag>(IID_IPersistPropertyBag)->Load(bag.get()), S_OK);
    EXPECT_EQ(Dispatcher(other).get("Color"), Variant::Color(0x123456));
    EXPECT_EQ(persist->Load(nullptr), E_POINTER);
}

TEST(ColorPickObject, WidgetDestroyedByTheHostFormLeavesTheObjectInert) {
    auto obj = createObject();
    void* w = nullptr;
    obj.query<IControlWidget>(IID_IControlWidget)->GetWidget(&w);
    {
        QWidget form;
        // Qt parents delete their children, so leaving the block destroys the widget while obj
        // still holds its references. From then on w dangles and must not be touched.
        static_cast<QWidget*>(w)->setParent(&form);
    }  // the form deletes the control's widget
    void* again = nullptr;
    // Both the widget request and a property read must fail with E_UNEXPECTED instead of reaching
    // into the deleted widget.
    EXPECT_EQ(obj.query<IControlWidget>(IID_IControlWidget)->GetWidget(&again), E_UNEXPECTED);
    Variant r;
    EXPECT_EQ(obj->Invoke(DISPID_Color, DISPATCH_PROPERTYGET, {}, &r, nullptr), E_UNEXPECTED);
}

TEST(Registration, EntriesGoAndOthersStay) {
    Registry reg("/nonexistent/unused");
    const std::string typeLib = std::string("HKEY_CLASSES_ROOT\\TypeLib\\") + FormatGuid(LIBID_zandrel);
    // Another version under the same type library id. Unregistering has to take out its own 8.0
    // key and leave the shared parent with 7.0 in it.
    reg.setValue(typeLib + "\\7.0", "", RegValue::String("an older version"));
    reg.setValue("HKEY_CLASSES_ROOT\\CLSID\\{00000000-0000-0000-0000-000000000001}", "",
                 RegValue::String("other"));
    // Taken after the foreign entries are in and before registration. Equality at the end
    // therefore shows both that nothing of the control is left behind and that nothing else was
    // removed.
    const std::string before = reg.serialize();
    RegisterEntries(reg, "/lib/libzandrel.so");
    const std::string clsid = "HKEY_CLASSES_ROOT\\CLSID\\" + FormatGuid(CLSID_ColorPick);
    EXPECT_EQ(reg.stringValue("HKEY_CLASSES_ROOT\\zandrel.ColorPick\\CLSID", ""),
              FormatGuid(CLSID_ColorPick));
    EXPECT_EQ(reg.stringValue(clsid + "\\InprocServer32", ""), "/lib/libzandrel.so");
    EXPECT_EQ(reg.stringValue(clsid + "\\ToolboxBitmap32", ""), "/lib/libzandrel.so, 30000");
    EXPECT_EQ(reg.stringValue(clsid + "\\MiscStatus\\1", ""), "131473");
    EXPECT_EQ(reg.stringValue(typeLib + "\\8.0", ""), "zandrel");
    EXPECT_EQ(reg.stringValue("HKEY_CLASSES_ROOT\\Interface\\" + FormatGuid(IID__ColorPick), ""),
              "_ColorPick");
    EXPECT_EQ(reg.stringValue("HKEY_CLASSES_ROOT\\Interface\\" + FormatGuid(DIID___ColorPick), ""),
              "__ColorPick");
    UnregisterEntries(reg);
    EXPECT_EQ(reg.serialize(), before);
}
