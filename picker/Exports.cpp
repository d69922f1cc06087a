// The four entry points of the in-process server: the class factory of ColorPick, the unload
// check, and (un)registration in the registry file (Registry::DefaultPath()).
#include <dlfcn.h>

#include <QApplication>
#include <QThread>

#include <climits>
#include <cstdlib>

#include "picker/ColorPickObject.h"
#include "picker/Guids.h"
#include "picker/Registration.h"
#include "picker/frmDown.h"
#include "platform/com/Server.h"

#define ZANDREL_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

using namespace com;

class ColorPickFactory final : public IClassFactory {
  public:
    HRESULT QueryInterface(const IID& iid, void** out) override {
        if (!out) return E_POINTER;
        if (iid == IID_IUnknown || iid == IID_IClassFactory) {
            *out = static_cast<IClassFactory*>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    // The factory is a static object of the library: references keep the library loaded instead.
    std::uint32_t AddRef() override {
        ModuleAddRef();
        return 2;
    }
    std::uint32_t Release() override {
        ModuleRelease();
        return 1;
    }
    HRESULT CreateInstance(IUnknown* outer, const IID& iid, void** out) override {
        if (!out) return E_POINTER;
        *out = nullptr;
        if (outer) return CLASS_E_NOAGGREGATION;
        // The control is a widget: without a QApplication, or off its thread, Qt would abort the
        // host's process instead of letting the creation fail.
        if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return CO_E_NOTINITIALIZED;
        if (QThread::currentThread() != QCoreApplication::instance()->thread()) return RPC_E_WRONG_THREAD;
        auto* obj = zandrel::ColorPickObject::Create();
        const HRESULT hr = obj->QueryInterface(iid, out);
        obj->Release();
        return hr;
    }
    HRESULT LockServer(bool lock) override {
        lock ? ModuleAddRef() : ModuleRelease();
        return S_OK;
    }
};

ColorPickFactory g_factory;

#define ZANDREL_STR2(x) #x
#define ZANDREL_STR(x) ZANDREL_STR2(x)
// The library's type description (platform/com/TypeLibrary.h), kept in the library's own file where
// the registration's type library entry points. `used`: nothing in the library reads it.
[[gnu::used]] const char kTypeDescription[] =
    "#typelib 1\n"
    "library zandrel " ZANDREL_LIBID_TEXT " 8.0 0 \"zandrel\"\n"
    "coclass ColorPick " ZANDREL_CLSID_TEXT " progid zandrel.ColorPick default _ColorPick source __ColorPick\n"
    "dispinterface _ColorPick " ZANDREL_IID_TEXT "\n"
    "property Enabled " ZANDREL_STR(ZANDREL_DISPID_ENABLED) " Boolean ena\n"
    "property Text " ZANDREL_STR(ZANDREL_DISPID_TEXT) " String str\n"
    "property Color " ZANDREL_STR(ZANDREL_DISPID_COLOR) " OLE_COLOR Col\n"
    "method MakeMeFlat " ZANDREL_STR(ZANDREL_DISPID_MAKEMEFLAT) "\n"
    "dispinterface __ColorPick " ZANDREL_DIID_TEXT "\n"
    "event DropDown " ZANDREL_STR(ZANDREL_DISPID_DROPDOWN) "\n"
    "event Click " ZANDREL_STR(ZANDREL_DISPID_CLICK) "\n"
    "#end\n";

// The absolute path of this library as loaded.
std::string libraryPath() {
    Dl_info info{};
    if (!dladdr(reinterpret_cast<void*>(&g_factory), &info) || !info.dli_fname) return {};
    char resolved[PATH_MAX];
    return realpath(info.dli_fname, resolved) ? std::string(resolved) : std::string(info.dli_fname);
}

// Loads the registry, applies `change` and saves it; a change that reports nothing changed (false)
// writes nothing and gives S_FALSE, and so does any change to a registry file that does not exist
// when `createMissing` is false.
template <class Change>
HRESULT updateRegistry(bool createMissing, Change change) {
    try {
        Registry reg(Registry::DefaultPath());
        const bool existed = reg.load();  // a malformed registry is refused, never overwritten
        if (!existed && !createMissing) return S_FALSE;
        if (!change(reg)) return S_FALSE;
        reg.save();
        return S_OK;
    } catch (const RegistryError&) {
        return SELFREG_E_CLASS;
    }
}

}  // namespace

ZANDREL_EXPORT HRESULT DllGetClassObject(const CLSID* clsid, const IID* iid, void** out) {
    if (!clsid || !iid || !out) return E_POINTER;
    *out = nullptr;
    if (*clsid != zandrel::CLSID_ColorPick) return CLASS_E_CLASSNOTAVAILABLE;
    return g_factory.QueryInterface(*iid, out);
}

ZANDREL_EXPORT HRESULT DllCanUnloadNow() {
    // A released control's widget waits for the event loop to delete it: the code stays until then.
    return ModuleObjectCount() == 0 && zandrel::frmDown::AliveCount() == 0 &&
                   zandrel::ColorPick::AliveCount() == 0
               ? S_OK
               : S_FALSE;
}

ZANDREL_EXPORT HRESULT DllRegisterServer() {
    const std::string path = libraryPath();
    if (path.empty()) return SELFREG_E_CLASS;
    return updateRegistry(/*createMissing=*/true, [&](Registry& reg) {
        zandrel::RegisterEntries(reg, path);
        return true;
    });
}

// S_FALSE when there was nothing to remove (no registry file, or none of the library's entries).
ZANDREL_EXPORT HRESULT DllUnregisterServer() {
    return updateRegistry(/*createMissing=*/false,
                          [](Registry& reg) { return zandrel::UnregisterEntries(reg); });
}
