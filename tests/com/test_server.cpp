// A tiny in-process server for the tests of object creation: class "comtest.Counter" with a
// dispatch property Value (I4, dispatch id 1) and a method Fail (id 2) that raises object error 7.
#include "platform/com/Dispatch.h"
#include "platform/com/Server.h"

namespace {

// Creation enters at DllGetClassObject, which hands out the one static Factory; its CreateInstance
// makes a Counter, which callers then reach through GetIDOfName and Invoke. A living Counter and a
// LockServer(true) each add one to the module's count, and DllCanUnloadNow agrees only when that
// count is zero. Every added count therefore needs its release, or the library stays loaded.
const com::CLSID kCounterClsid = com::GuidFromLiteral("{1809E6A8-194A-4378-8CBE-B52EF3D12FCC}");

class Counter final : public com::IDispatch {
  public:
    Counter() { com::ModuleAddRef(); }
    ~Counter() override { com::ModuleRelease(); }
    com::HRESULT QueryInterface(const com::IID& iid, void** out) override {
        if (iid == com::IID_IUnknown || iid == com::IID_IDispatch) {
            *out = static_cast<com::IDispatch*>(this);
            // The pointer handed out carries a reference of its own, which the caller must
            // release.
            AddRef();
            return com::S_OK;
        }
        *out = nullptr;
        return com::E_NOINTERFACE;
    }
    std::uint32_t AddRef() override { return ++m_refs; }
    std::uint32_t Release() override {
        // Kept in a local because m_refs may not be read once the object has deleted itself.
        const auto left = --m_refs;
        if (left == 0) delete this;
        return left;
    }
    com::HRESULT GetIDOfName(const std::string& name, com::DISPID* id) override {
        if (name == "Value")
            *id = 1;
        else if (name == "Fail")
            *id = 2;
        else
            return com::DISP_E_UNKNOWNNAME;
        return com::S_OK;
    }
    com::HRESULT Invoke(com::DISPID id, std::uint16_t flags, const std::vector<com::Variant>& args,
                        com::Variant* result, com::ExcepInfo* excep) override {
        // A put without exactly one argument does not match here and, unless the get flag is set
        // too, ends as DISP_E_MEMBERNOTFOUND.
        if (id == 1 && (flags & com::DISPATCH_PROPERTYPUT) && args.size() == 1) {
            m_value = args[0].lVal;
            return com::S_OK;
        }
        if (id == 1 && (flags & com::DISPATCH_PROPERTYGET)) {
            *result = com::Variant::I4(m_value);
            return com::S_OK;
        }
        if (id == 2) {
            *excep = {com::kObjectError + 7, "comtest.Counter", "counter failed"};
            return com::DISP_E_EXCEPTION;
        }
        return com::DISP_E_MEMBERNOTFOUND;
    }

  private:
    // Starts at one, the creator's reference, which CreateInstance gives back.
    std::uint32_t m_refs = 1;
    std::int32_t m_value = 0;
};

class Factory final : public com::IClassFactory {
  public:
    com::HRESULT QueryInterface(const com::IID& iid, void** out) override {
        if (iid == com::IID_IUnknown || iid == com::IID_IClassFactory) {
            *out = static_cast<com::IClassFactory*>(this);
            AddRef();
            return com::S_OK;
        }
        *out = nullptr;
        return com::E_NOINTERFACE;
    }
    // Fixed counts: g_factory is never deleted, so Release must not report zero.
    std::uint32_t AddRef() override { return 2; }  // static object
    std::uint32_t Release() override { return 1; }
    com::HRESULT CreateInstance(com::IUnknown* outer, const com::IID& iid, void** out) override {
        if (outer) return com::CLASS_E_NOAGGREGATION;
        auto* c = new Counter();
        const auto hr = c->QueryInterface(iid, out);
        // Drops the creator's reference. On success the count went 1, 2 and is now 1, the
        // caller's; for an unknown iid it went from 1 to 0, so the Counter deletes itself and the
        // module count falls back.
        c->Release();
        return hr;
    }
    com::HRESULT LockServer(bool lock) override {
        // Calls must be paired: a lock without its unlock keeps the count above zero with no
        // object alive.
        lock ? com::ModuleAddRef() : com::ModuleRelease();
        return com::S_OK;
    }
};

Factory g_factory;

}  // namespace

extern "C" __attribute__((visibility("default"))) com::HRESULT DllGetClassObject(const com::CLSID* clsid,
                                                                                 const com::IID* iid,
                                                                                 void** out) {
    if (*clsid != kCounterClsid) return com::CLASS_E_CLASSNOTAVAILABLE;
    return g_factory.QueryInterface(*iid, out);
}

extern "C" __attribute__((visibility("default"))) com::HRESULT DllCanUnloadNow() {
    return com::ModuleObjectCount() == 0 ? com::S_OK : com::S_FALSE;
}
