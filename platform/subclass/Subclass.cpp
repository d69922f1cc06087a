// The global object of the subclassing library: attach, detach, current message.
#include "platform/subclass/Subclass.h"

#include "platform/subclass/Router.h"

namespace subclass {

GSubclass& GSubclass::instance() {
    static GSubclass g;
    return g;
}

bool GSubclass::AttachMessage(ISubclass* sink, HWND hwnd, UINT msg) {
    return Router::get().attach(sink, hwnd, msg);
}
bool GSubclass::DetachMessage(ISubclass* sink, HWND hwnd, UINT msg) {
    return Router::get().detach(sink, hwnd, msg);
}
UINT GSubclass::CurrentMessage() const {
    return Router::get().currentMessage();
}
int GSubclass::AttachedCount(HWND hwnd, UINT msg) const {
    return Router::get().count(hwnd, msg);
}

}  // namespace subclass
