// IUnknown and IClassFactory, the reference-counting smart pointer ComPtr, and the per-module count of
// live objects and server locks that DllCanUnloadNow answers from.
//
// Interfaces are abstract C++ classes with virtual members; every object is created with one
// reference owned by its creator and deletes itself when Release brings the count to 0. Objects are
// used from the GUI thread only, so counts are plain integers.
#pragma once
#include <cstdint>
#include <utility>

#include "platform/com/Guid.h"
#include "platform/com/HResult.h"

namespace com {

inline const IID IID_IUnknown = GuidFromLiteral("{00000000-0000-0000-C000-000000000046}");
inline const IID IID_IClassFactory = GuidFromLiteral("{00000001-0000-0000-C000-000000000046}");

class IUnknown {
  public:
    // On success *out holds an added reference to the interface `iid`; otherwise *out = nullptr and
    // E_NOINTERFACE (E_POINTER when out is null).
    virtual HRESULT QueryInterface(const IID& iid, void** out) = 0;
    virtual std::uint32_t AddRef() = 0;
    // Returns the count left; the object is gone when it returns 0.
    virtual std::uint32_t Release() = 0;

  protected:
    virtual ~IUnknown() = default;
};

class IClassFactory : public IUnknown {
  public:
    // Creates an object of the factory's class and queries it for `iid`. Aggregation (outer not
    // null) is not supported: CLASS_E_NOAGGREGATION.
    virtual HRESULT CreateInstance(IUnknown* outer, const IID& iid, void** out) = 0;
    // Locks (true) or unlocks the server in memory; a locked server does not unload.
    virtual HRESULT LockServer(bool lock) = 0;
};

// Owning pointer to an interface: holds one reference, releases it on destruction.
template <class T>
class ComPtr {
  public:
    ComPtr() = default;
    ComPtr(std::nullptr_t) {}
    ComPtr(const ComPtr& o) : m_p(o.m_p) {
        if (m_p) m_p->AddRef();
    }
    ComPtr(ComPtr&& o) noexcept : m_p(std::exchange(o.m_p, nullptr)) {}
    ~ComPtr() { reset(); }
    ComPtr& operator=(ComPtr o) noexcept {
        std::swap(m_p, o.m_p);
        return *this;
    }

    // Takes over a reference the caller already owns (no AddRef).
    static ComPtr Attach(T* p) {
        ComPtr r;
        r.m_p = p;
        return r;
    }
    // Adds a reference of its own.
    static ComPtr Share(T* p) {
        if (p) p->AddRef();
        return Attach(p);
    }

    void reset() {
        if (m_p) std::exchange(m_p, nullptr)->Release();
    }
    T* get() const { return m_p; }
    T* operator->() const { return m_p; }
    explicit operator bool() const { return m_p != nullptr; }
    // For out-parameters: releases what is held and gives the slot to fill.
    void** put() {
        reset();
        return reinterpret_cast<void**>(&m_p);
    }
    // The same, typed, for calls that hand back an interface pointer directly.
    T** outPtr() {
        reset();
        return &m_p;
    }

    // QueryInterface for another interface; an empty pointer when the object does not have it.
    template <class U>
    ComPtr<U> query(const IID& iid) const {
        ComPtr<U> r;
        if (m_p) m_p->QueryInterface(iid, r.put());
        return r;
    }

  private:
    T* m_p = nullptr;
};

// Objects and locks alive in the module that holds this copy of the layer (each shared library
// linking it has its own count). DllCanUnloadNow is S_OK only when both are 0.
void ModuleAddRef();
void ModuleRelease();
long ModuleObjectCount();

}  // namespace com
