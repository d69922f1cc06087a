// Connection points: how a host receives an object's events. The object (a connection point
// container) hands out one connection point per event interface; the host advises it of a sink, an
// IDispatch whose Invoke receives each event by its dispatch id as a DISPATCH_METHOD call.
// EventSource is the object-side implementation, EventSink a ready host-side sink.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/com/Dispatch.h"

namespace com {

inline const IID IID_IConnectionPointContainer = GuidFromLiteral("{B196B284-BAB4-101A-B69C-00AA00341D07}");
inline const IID IID_IConnectionPoint = GuidFromLiteral("{B196B286-BAB4-101A-B69C-00AA00341D07}");
// The connection point through which an object tells its host that a property changed: the sink's
// Invoke is called as a method with the dispatch id of the property.
inline const IID IID_IPropertyNotifySink = GuidFromLiteral("{9BFBBC02-EFF1-101A-84ED-00AA00341D07}");

class IConnectionPoint : public IUnknown {
  public:
    virtual HRESULT GetConnectionInterface(IID* iid) = 0;
    // Connects `sink` (queried for the event interface, else IDispatch; CONNECT_E_CANNOTCONNECT when
    // it has neither); *cookie identifies the connection for Unadvise.
    virtual HRESULT Advise(IUnknown* sink, std::uint32_t* cookie) = 0;
    // CONNECT_E_NOCONNECTION for a cookie that is not connected.
    virtual HRESULT Unadvise(std::uint32_t cookie) = 0;
};

class IConnectionPointContainer : public IUnknown {
  public:
    // CONNECT_E_NOCONNECTION when the object has no events of interface `iid`.
    virtual HRESULT FindConnectionPoint(const IID& iid, IConnectionPoint** out) = 0;
};

// Object side: the connection point of one event interface, owned by the object that raises the
// events (its reference count is the owner's, through `owner`).
class EventSource final : public IConnectionPoint {
  public:
    EventSource(IUnknown* owner, const IID& eventIid) : m_owner(owner), m_iid(eventIid) {}
    ~EventSource() override;

    HRESULT QueryInterface(const IID& iid, void** out) override;
    std::uint32_t AddRef() override { return m_owner->AddRef(); }
    std::uint32_t Release() override { return m_owner->Release(); }
    HRESULT GetConnectionInterface(IID* iid) override;
    HRESULT Advise(IUnknown* sink, std::uint32_t* cookie) override;
    HRESULT Unadvise(std::uint32_t cookie) override;

    // Raises event `id` (no arguments) on every connected sink, in the order they connected. A sink
    // that disconnects during the call is skipped from then on.
    void Fire(DISPID id);
    std::size_t connectionCount() const;
    // Disconnects every sink (the owner calls this before it goes away).
    void UnadviseAll();

  private:
    struct Connection {
        std::uint32_t cookie;
        ComPtr<IDispatch> sink;
    };
    IUnknown* m_owner;
    IID m_iid;
    std::vector<Connection> m_connections;
    std::uint32_t m_nextCookie = 1;
};

// Host side: a sink that hands every event to a callback with its dispatch id.
class EventSink final : public IDispatch {
  public:
    using Handler = std::function<void(DISPID id)>;
    // Created with one reference, owned by the caller (wrap it with ComPtr::Attach).
    static EventSink* Create(const IID& eventIid, Handler handler);

    HRESULT QueryInterface(const IID& iid, void** out) override;
    std::uint32_t AddRef() override { return ++m_refs; }
    std::uint32_t Release() override;
    HRESULT GetIDOfName(const std::string&, DISPID*) override { return DISP_E_UNKNOWNNAME; }
    HRESULT Invoke(DISPID id, std::uint16_t flags, const std::vector<Variant>& args, Variant* result,
                   ExcepInfo* excep) override;

  private:
    EventSink(const IID& iid, Handler handler) : m_iid(iid), m_handler(std::move(handler)) {}
    IID m_iid;
    Handler m_handler;
    std::uint32_t m_refs = 1;
};

// Connects `sink` to `object`'s connection point for `eventIid`; returns the cookie, throws
// forms::RuntimeError when the object has no such events.
std::uint32_t Connect(IUnknown* object, const IID& eventIid, IUnknown* sink);
void Disconnect(IUnknown* object, const IID& eventIid, std::uint32_t cookie);

}  // namespace com
