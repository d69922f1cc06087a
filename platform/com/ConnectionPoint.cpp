// Connection points: the object-side event source and the host-side sink.
#include "platform/com/ConnectionPoint.h"

#include "platform/forms/RuntimeError.h"

namespace com {

EventSource::~EventSource() = default;

// The reference taken here is the owner's, so a host that holds the connection point keeps the
// whole object alive.
HRESULT EventSource::QueryInterface(const IID& iid, void** out) {
    if (!out) return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_IConnectionPoint) {
        *out = static_cast<IConnectionPoint*>(this);
        AddRef();
        return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
}

HRESULT EventSource::GetConnectionInterface(IID* iid) {
    if (!iid) return E_POINTER;
    *iid = m_iid;
    return S_OK;
}

HRESULT EventSource::Advise(IUnknown* sink, std::uint32_t* cookie) {
    if (!sink || !cookie) return E_POINTER;
    ComPtr<IDispatch> d;
    // Whatever answers for m_iid is stored as an IDispatch pointer, so a sink must return its
    // IDispatch for the event interface, as EventSink does.
    if (FAILED(sink->QueryInterface(m_iid, d.put())) && FAILED(sink->QueryInterface(IID_IDispatch, d.put())))
        return CONNECT_E_CANNOTCONNECT;
    *cookie = m_nextCookie++;
    // Cookies count up from 1 and are not reused after Unadvise, so an old cookie cannot hit a
    // newer connection. The stored reference keeps the sink alive until it is disconnected.
    m_connections.push_back({*cookie, std::move(d)});
    return S_OK;
}

HRESULT EventSource::Unadvise(std::uint32_t cookie) {
    for (auto it = m_connections.begin(); it != m_connections.end(); ++it) {
        if (it->cookie == cookie) {
            m_connections.erase(it);
            return S_OK;
        }
    }
    return CONNECT_E_NOCONNECTION;
}

void EventSource::Fire(DISPID id) {
    // Copy first: a sink may connect or disconnect while it handles the event.
    const auto snapshot = m_connections;
    // The snapshot holds its own references, so a sink that disconnects itself is not destroyed in
    // the middle of its Invoke. Sinks added during the event wait for the next one.
    for (const auto& c : snapshot) {
        bool stillConnected = false;
        // Checked again before each call: if the first sink disconnects the second, the second's
        // cookie is gone from the live list and it is skipped.
        for (const auto& live : m_connections) stillConnected |= live.cookie == c.cookie;
        if (!stillConnected) continue;
        Variant ignored;
        c.sink->Invoke(id, DISPATCH_METHOD, {}, &ignored, nullptr);
    }
}

std::size_t EventSource::connectionCount() const {
    return m_connections.size();
}
void EventSource::UnadviseAll() {
    m_connections.clear();
}

EventSink* EventSink::Create(const IID& eventIid, Handler handler) {
    return new EventSink(eventIid, std::move(handler));
}

HRESULT EventSink::QueryInterface(const IID& iid, void** out) {
    if (!out) return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_IDispatch || iid == m_iid) {
        *out = static_cast<IDispatch*>(this);
        AddRef();
        return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
}

std::uint32_t EventSink::Release() {
    // The count is kept in a local because m_refs no longer exists after the delete.
    const std::uint32_t left = --m_refs;
    if (left == 0) delete this;
    return left;
}

// The arguments are ignored and the result is left unset; an empty handler still gives S_OK.
HRESULT EventSink::Invoke(DISPID id, std::uint16_t flags, const std::vector<Variant>&, Variant*, ExcepInfo*) {
    if (!(flags & DISPATCH_METHOD)) return DISP_E_MEMBERNOTFOUND;
    if (m_handler) m_handler(id);
    return S_OK;
}

// Only the cookie outlives this call, so the caller must keep it, together with the same object
// and eventIid, for Disconnect.
std::uint32_t Connect(IUnknown* object, const IID& eventIid, IUnknown* sink) {
    ComPtr<IConnectionPointContainer> cpc;
    if (!object) ThrowIfFailed(E_POINTER);
    ThrowIfFailed(object->QueryInterface(IID_IConnectionPointContainer, cpc.put()), {}, "no events");
    ComPtr<IConnectionPoint> cp;
    ThrowIfFailed(cpc->FindConnectionPoint(eventIid, cp.outPtr()), {}, "no such event interface");
    std::uint32_t cookie = 0;
    ThrowIfFailed(cp->Advise(sink, &cookie), {}, "cannot connect the sink");
    return cookie;
}

// Does nothing for a null object or one without these events, and ignores an unknown cookie, so it
// can be called during teardown without handling errors.
void Disconnect(IUnknown* object, const IID& eventIid, std::uint32_t cookie) {
    ComPtr<IConnectionPointContainer> cpc;
    if (!object || FAILED(object->QueryInterface(IID_IConnectionPointContainer, cpc.put()))) return;
    ComPtr<IConnectionPoint> cp;
    if (SUCCEEDED(cpc->FindConnectionPoint(eventIid, cp.outPtr()))) cp->Unadvise(cookie);
}

}  // namespace com
