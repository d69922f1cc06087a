// Message routing for subclassers: an object implementing ISubclass attaches to (window, message)
// pairs and from then on is called with every such message the window receives.
//
// Messages come from Qt events of the widget: paint WM_PAINT, focus in/out WM_SETFOCUS /
// WM_KILLFOCUS, mouse move WM_MOUSEMOVE (mouse tracking is switched on while it is attached), left
// press (and double-click) WM_LBUTTONDOWN, left release WM_LBUTTONUP, enabled change WM_ENABLE; and
// WM_TIMER from SetTimer, WM_COMMAND from SendMessageA and from a child combo box closing its list
// (CBN_CLOSEUP, lParam = the combo's handle).
//
// How a subclasser is combined with the window is what its MsgResponse says for the message:
// kPostProcess (2): the widget handles the event first, then the subclasser is called, so what it
// draws in WM_PAINT lands over the widget's own painting; kPreProcess (1): the subclasser is called
// instead, and the widget does not see the event. WM_TIMER from SetTimer exists only for
// subclassers, so both answers deliver it the same way. Subclassers of one message are called in the
// order they attached.
//
// Each routed event is delivered once: the widget's own handler runs inside the router's filter,
// so the application's event filters and the parent (for an event the widget ignores) see it exactly
// as they would without subclassers. Event filters installed on the same widget before its handle
// was first taken run after the router and do not see the events it routes.
//
// The router holds no reference on a subclasser: it must detach before it goes away. A window's
// destruction detaches everything attached to it.
#pragma once
#include <cstdint>

#include "platform/com/Unknown.h"
#include "platform/subclass/Windows.h"

namespace subclass {

inline const com::IID IID_ISubclass = com::GuidFromLiteral("{71A2702E-C7D8-11D2-BEF8-525400DFB47A}");
inline const com::CLSID CLSID_GSubclass = com::GuidFromLiteral("{71A27031-C7D8-11D2-BEF8-525400DFB47A}");

enum EMsgResponse : std::int32_t {
    kPreProcess = 1,
    kPostProcess = 2,
};

class ISubclass : public com::IUnknown {
  public:
    // Read with CurrentMessage() set to the message about to be delivered.
    virtual std::int32_t MsgResponse() = 0;
    virtual void SetMsgResponse(std::int32_t rhs) = 0;
    virtual LRESULT WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) = 0;
};

// The global object of the subclassing library (one per process, created on first use).
class GSubclass {
  public:
    static GSubclass& instance();
    // Both return false for an unknown window or a null subclasser. Attaching the same triple twice
    // keeps one attachment; detaching one that is not attached does nothing.
    bool AttachMessage(ISubclass* sink, HWND hwnd, UINT msg);
    bool DetachMessage(ISubclass* sink, HWND hwnd, UINT msg);
    // The message being delivered (0 outside a delivery).
    UINT CurrentMessage() const;
    // How many subclassers are attached to (hwnd, msg).
    int AttachedCount(HWND hwnd, UINT msg) const;
};

}  // namespace subclass
