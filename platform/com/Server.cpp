// Object creation through the registry and dlopen, and the unloading of unused server libraries.
#include "platform/com/Server.h"

#include <dlfcn.h>

#include <map>

#include "platform/com/Registry.h"

namespace com {
namespace {

// Turns a class id or ProgID into a live object: the registry file yields a library path,
// loadServer yields that library's entry points, and the library's class factory makes the object.
// servers() holds one entry per path string, from a successful load until CoFreeUnusedLibraries
// drops it. Failed registry reads and failed loads leave their text in lastError(), which a later
// success does not clear. Both are plain statics without a lock, in keeping with the layer's use
// from the GUI thread only.
struct LoadedServer {
    void* handle = nullptr;
    DllGetClassObjectFn getClassObject = nullptr;
    DllCanUnloadNowFn canUnloadNow = nullptr;
};

std::map<std::string, LoadedServer>& servers() {
    static std::map<std::string, LoadedServer> s;
    return s;
}

std::string& lastError() {
    static std::string e;
    return e;
}

// A missing file still gives S_OK, because load() then returns false without throwing; the lookups
// that follow simply find no class.
HRESULT readRegistry(Registry* reg) {
    try {
        reg->load();
    } catch (const RegistryError& e) {
        lastError() = e.what();
        return REGDB_E_READREGDB;
    }
    return S_OK;
}

HRESULT loadServer(const std::string& path, LoadedServer** out) {
    auto& all = servers();
    // The key is the path text as registered, so two spellings of one file get two entries. The
    // pointer handed out survives later insertions, since std::map does not move its elements, but
    // not the erasing of its entry.
    if (auto it = all.find(path); it != all.end()) {
        *out = &it->second;
        return S_OK;
    }
    void* h = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!h) {
        // dlerror() clears its message once read, so it is called a single time and the result
        // kept.
        const char* e = dlerror();
        lastError() = e ? e : "cannot load " + path;
        return CO_E_DLLNOTFOUND;
    }
    LoadedServer s;
    s.handle = h;
    s.getClassObject = reinterpret_cast<DllGetClassObjectFn>(dlsym(h, "DllGetClassObject"));
    s.canUnloadNow = reinterpret_cast<DllCanUnloadNowFn>(dlsym(h, "DllCanUnloadNow"));
    // Checked before the entry is stored, so an entry in the map has a getClassObject that can be
    // called; canUnloadNow may be null.
    if (!s.getClassObject) {
        lastError() = path + " has no DllGetClassObject";
        dlclose(h);
        return CO_E_ERRORINDLL;
    }
    *out = &(all[path] = s);
    return S_OK;
}

}  // namespace

HRESULT CLSIDFromProgID(const std::string& progId, CLSID* clsid) {
    if (!clsid) return E_POINTER;
    Registry reg(Registry::DefaultPath());
    if (HRESULT hr = readRegistry(&reg); FAILED(hr)) return hr;
    // A backslash would turn the ProgID into a path to a deeper key.
    if (progId.empty() || progId.find('\\') != std::string::npos) return CO_E_CLASSSTRING;
    const auto text = reg.stringValue(std::string(HKEY_CLASSES_ROOT) + "\\" + progId + "\\CLSID", "");
    if (!text) return REGDB_E_CLASSNOTREG;
    const auto g = ParseGuid(*text);
    if (!g) return CO_E_CLASSSTRING;
    *clsid = *g;
    return S_OK;
}

HRESULT CoGetClassObject(const CLSID& clsid, const IID& iid, void** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    Registry reg(Registry::DefaultPath());
    if (HRESULT hr = readRegistry(&reg); FAILED(hr)) return hr;
    const auto path = reg.stringValue(
        std::string(HKEY_CLASSES_ROOT) + "\\CLSID\\" + FormatGuid(clsid) + "\\InprocServer32", "");
    if (!path || path->empty()) return REGDB_E_CLASSNOTREG;
    LoadedServer* server = nullptr;
    if (HRESULT hr = loadServer(*path, &server); FAILED(hr)) return hr;
    return server->getClassObject(&clsid, &iid, out);
}

HRESULT CoCreateInstance(const CLSID& clsid, IUnknown* outer, const IID& iid, void** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    ComPtr<IClassFactory> factory;
    if (HRESULT hr = CoGetClassObject(clsid, IID_IClassFactory, factory.put()); FAILED(hr)) return hr;
    return factory->CreateInstance(outer, iid, out);
}

HRESULT CoCreateInstanceByProgID(const std::string& progId, const IID& iid, void** out) {
    CLSID clsid;
    if (HRESULT hr = CLSIDFromProgID(progId, &clsid); FAILED(hr)) return hr;
    return CoCreateInstance(clsid, nullptr, iid, out);
}

int CoFreeUnusedLibraries() {
    int unloaded = 0;
    auto& all = servers();
    for (auto it = all.begin(); it != all.end();) {
        // A library without DllCanUnloadNow can never say it is unused, so it stays.
        if (it->second.canUnloadNow && it->second.canUnloadNow() == S_OK) {
            // The entry must go with the handle: its function pointers lead into the closed
            // library, and loadServer would hand them out again.
            dlclose(it->second.handle);
            it = all.erase(it);
            ++unloaded;
        } else {
            ++it;
        }
    }
    return unloaded;
}

bool IsServerLoaded(const std::string& path) {
    return servers().count(path) > 0;
}
std::string LastServerLoadError() {
    return lastError();
}

}  // namespace com
