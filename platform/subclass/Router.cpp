// The router: window handles, routing of Qt events after (or instead of) the widget's own
// handling, synthetic messages, per-window timers and overlays.
#include "platform/subclass/Router.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <algorithm>

namespace subclass {

Router& Router::get() {
    // Destroyed with the module that holds it (at exit, or when a library holding this layer is
    // unloaded), taking its event filters off every widget still alive.
    static Router r;
    return r;
}

Router::~Router() {
    for (auto& [h, win] : m_windows) {
        win.timers.clear();
        if (win.widget) win.widget->removeEventFilter(this);
    }
    for (auto& [container, h] : m_closeUpWatch) const_cast<QObject*>(container)->removeEventFilter(this);
}

Router::Window* Router::find(HWND hwnd) {
    const auto it = m_windows.find(hwnd);
    return it == m_windows.end() || !it->second.widget ? nullptr : &it->second;
}
const Router::Window* Router::find(HWND hwnd) const {
    const auto it = m_windows.find(hwnd);
    return it == m_windows.end() || !it->second.widget ? nullptr : &it->second;
}

HWND Router::handleOf(QWidget* w) {
    if (!w) return 0;
    if (const auto it = m_handles.find(w); it != m_handles.end()) return it->second;
    const HWND h = m_next;
    m_next += 0x10;
    m_handles[w] = h;
    m_windows[h].widget = w;
    connect(w, &QObject::destroyed, this, [this, h, w] {
        m_handles.erase(w);
        forget(h);
    });
    w->installEventFilter(this);
    if (auto* combo = qobject_cast<QComboBox*>(w)) watchCloseUp(h, combo);
    return h;
}

void Router::forget(HWND hwnd) {
    for (auto it = m_closeUpWatch.begin(); it != m_closeUpWatch.end();)
        it = it->second == hwnd ? m_closeUpWatch.erase(it) : std::next(it);
    m_windows.erase(hwnd);
}

QWidget* Router::widgetOf(HWND hwnd) const {
    const Window* win = find(hwnd);
    return win ? win->widget.data() : nullptr;
}

void Router::watchCloseUp(HWND hwnd, QWidget* w) {
    // The list of a combo box lives in a popup container; its hiding is the list closing up.
    auto* combo = static_cast<QComboBox*>(w);
    QWidget* container = combo->view() ? combo->view()->window() : nullptr;
    if (!container || container == combo->window()) return;
    m_closeUpWatch[container] = hwnd;
    container->installEventFilter(this);
    connect(container, &QObject::destroyed, this, [this, container] { m_closeUpWatch.erase(container); });
}

bool Router::attach(ISubclass* sink, HWND hwnd, UINT msg) {
    Window* win = find(hwnd);
    if (!win || !sink) return false;
    auto& list = win->hooks[msg];
    if (std::find(list.begin(), list.end(), sink) != list.end()) return true;
    list.push_back(sink);
    if (msg == WM_MOUSEMOVE && list.size() == 1) {
        win->tracking = win->widget->hasMouseTracking();
        win->widget->setMouseTracking(true);
    }
    return true;
}

bool Router::detach(ISubclass* sink, HWND hwnd, UINT msg) {
    Window* win = find(hwnd);
    if (!win || !sink) return false;
    auto it = win->hooks.find(msg);
    if (it == win->hooks.end()) return true;
    auto& list = it->second;
    list.erase(std::remove(list.begin(), list.end(), sink), list.end());
    if (list.empty()) {
        win->hooks.erase(it);
        if (msg == WM_MOUSEMOVE) win->widget->setMouseTracking(win->tracking);
    }
    return true;
}

int Router::count(HWND hwnd, UINT msg) const {
    const Window* win = find(hwnd);
    if (!win) return 0;
    const auto it = win->hooks.find(msg);
    return it == win->hooks.end() ? 0 : static_cast<int>(it->second.size());
}

bool Router::stillAttached(HWND hwnd, UINT msg, ISubclass* sink) const {
    const Window* win = find(hwnd);
    if (!win) return false;
    const auto it = win->hooks.find(msg);
    return it != win->hooks.end() &&
           std::find(it->second.begin(), it->second.end(), sink) != it->second.end();
}

void Router::callSinks(HWND hwnd, UINT msg, const std::vector<ISubclass*>& sinks, WPARAM wParam,
                       LPARAM lParam) {
    const UINT outer = m_current;
    for (ISubclass* s : sinks) {
        // A subclasser may detach others (or itself) while handling the message.
        if (!stillAttached(hwnd, msg, s)) continue;
        m_current = msg;
        s->WindowProc(hwnd, msg, wParam, lParam);
    }
    m_current = outer;
}

void Router::deliver(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    const Window* win = find(hwnd);
    if (!win) return;
    const auto it = win->hooks.find(msg);
    if (it == win->hooks.end()) return;
    const std::vector<ISubclass*> sinks = it->second;
    callSinks(hwnd, msg, sinks, wParam, lParam);
}

namespace {

// The message of a Qt event and its parameters; 0 for events that have none.
UINT messageOf(QEvent* e, WPARAM* wParam, LPARAM* lParam) {
    *wParam = 0;
    *lParam = 0;
    auto mouse = [&](UINT msg) -> UINT {
        const auto* me = static_cast<QMouseEvent*>(e);
        const QPoint p = me->position().toPoint();
        *lParam = MAKELPARAM(p.x(), p.y());
        *wParam = (me->buttons() & Qt::LeftButton) ? 1 : 0;
        return msg;
    };
    switch (e->type()) {
        case QEvent::Paint:
            return WM_PAINT;
        case QEvent::FocusIn:
            return WM_SETFOCUS;
        case QEvent::FocusOut:
            return WM_KILLFOCUS;
        case QEvent::MouseMove:
            return mouse(WM_MOUSEMOVE);
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            return static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton ? mouse(WM_LBUTTONDOWN) : 0;
        case QEvent::MouseButtonRelease:
            return static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton ? mouse(WM_LBUTTONUP) : 0;
        case QEvent::EnabledChange:
            return WM_ENABLE;
        default:
            return 0;
    }
}

}  // namespace

bool Router::eventFilter(QObject* watched, QEvent* event) {
    if (std::find(m_passing.begin(), m_passing.end(), event) != m_passing.end()) return false;
    if (const auto c = m_closeUpWatch.find(watched); c != m_closeUpWatch.end()) {
        if (event->type() == QEvent::Hide) {
            const HWND combo = c->second;
            const HWND parent = handleOf(widgetOf(combo) ? widgetOf(combo)->parentWidget() : nullptr);
            deliver(parent, WM_COMMAND, MAKEWPARAM(static_cast<int>(combo & 0xFFFF), CBN_CLOSEUP), combo);
        }
        return false;
    }
    auto* w = qobject_cast<QWidget*>(watched);
    const auto h = w ? m_handles.find(w) : m_handles.end();
    if (h == m_handles.end()) return false;
    return routeEvent(h->second, w, event);
}

bool Router::routeEvent(HWND hwnd, QWidget* w, QEvent* event) {
    Window* win = find(hwnd);
    if (!win) return false;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    const UINT msg = messageOf(event, &wParam, &lParam);
    if (msg == 0) return false;
    if (msg == WM_ENABLE) wParam = w->isEnabled() ? 1 : 0;
    const bool isPaint = msg == WM_PAINT;
    const auto hooked = win->hooks.find(msg);
    std::vector<ISubclass*> sinks;
    if (hooked != win->hooks.end()) sinks = hooked->second;
    const bool decorate = isPaint && (!win->overlay.isNull() || win->edge != 0);
    if (sinks.empty() && !decorate) return false;

    std::vector<ISubclass*> pre, post;
    const UINT outer = m_current;
    for (ISubclass* s : sinks) {
        m_current = msg;
        (s->MsgResponse() == kPreProcess ? pre : post).push_back(s);
    }
    m_current = outer;
    if (!pre.empty()) {
        callSinks(hwnd, msg, pre, wParam, lParam);
        return true;  // handled instead of the widget
    }

    // The widget's own handling, called directly rather than sent again: a second send would pass
    // the application's event filters once more and, for an event the widget ignores, propagate it
    // to the parent twice. Returning true below leaves the event's accepted flag to decide the
    // propagation, exactly as without the router.
    QPointer<QWidget> guard(w);
    if (msg == WM_MOUSEMOVE && !win->tracking &&
        static_cast<QMouseEvent*>(event)->buttons() == Qt::NoButton) {
        // Mouse tracking is on only for the subclassers: the widget would not have seen this move,
        // and Qt would have dropped it here without passing it on to the parent.
        event->accept();
    } else {
        m_passing.push_back(event);
        static_cast<QObject*>(w)->event(event);
        m_passing.erase(std::find(m_passing.begin(), m_passing.end(), event));
    }
    if (!guard) return true;

    if (!isPaint) {
        callSinks(hwnd, msg, post, wParam, lParam);
        return true;
    }
    QPainter p(w);
    paintDecorations(hwnd, w, p);
    if (!post.empty()) {
        if (Window* again = find(hwnd)) again->overlay = QImage();  // the routed WM_PAINT redraws it
        m_painting[hwnd] = &p;
        callSinks(hwnd, msg, post, wParam, lParam);
        m_painting.erase(hwnd);
    }
    return true;
}

void Router::paintDecorations(HWND hwnd, QWidget* w, QPainter& p) {
    const Window* win = find(hwnd);
    if (!win) return;
    if (win->edge == WS_EX_STATICEDGE) {
        // A one-pixel sunken edge: shadow on the left and top, highlight on the right and bottom.
        const QPalette& pal = w->palette();
        const int r = w->width() - 1, b = w->height() - 1;
        p.fillRect(0, 0, r, 1, pal.color(QPalette::Dark));
        p.fillRect(0, 0, 1, b, pal.color(QPalette::Dark));
        p.fillRect(0, b, r + 1, 1, pal.color(QPalette::Light));
        p.fillRect(r, 0, 1, b + 1, pal.color(QPalette::Light));
    }
    if (!win->overlay.isNull()) p.drawImage(0, 0, win->overlay);
}

QPainter* Router::activePainter(HWND hwnd) const {
    const auto it = m_painting.find(hwnd);
    return it == m_painting.end() ? nullptr : it->second;
}

QImage* Router::overlay(HWND hwnd) {
    Window* win = find(hwnd);
    if (!win) return nullptr;
    const QSize size = win->widget->size();
    if (win->overlay.size() != size) {
        win->overlay = QImage(size.expandedTo(QSize(1, 1)), QImage::Format_ARGB32);
        win->overlay.fill(Qt::transparent);
    }
    return &win->overlay;
}

void Router::overlayChanged(HWND hwnd, const QRegion& region) {
    if (QWidget* w = widgetOf(hwnd); w && !region.isEmpty()) w->update(region);
}

bool Router::exStyle(HWND hwnd, std::int32_t* value) const {
    const Window* win = find(hwnd);
    if (!win || !win->hasExStyle) return false;
    *value = win->exStyle;
    return true;
}

void Router::setExStyle(HWND hwnd, std::int32_t value) {
    if (Window* win = find(hwnd)) {
        win->hasExStyle = true;
        win->exStyle = value;
    }
}

void Router::applyFrame(HWND hwnd) {
    Window* win = find(hwnd);
    if (!win) return;
    win->edge = (win->exStyle & WS_EX_STATICEDGE) ? WS_EX_STATICEDGE : 0;
    // A push button with a static edge loses its raised bevel: the edge is its whole frame.
    if (auto* button = qobject_cast<QPushButton*>(win->widget.data())) button->setFlat(win->edge != 0);
    win->widget->update();
}

bool Router::setTimer(HWND hwnd, WPARAM id, UINT ms) {
    Window* win = find(hwnd);
    if (!win) return false;
    auto& slot = win->timers[id];
    if (!slot) {
        slot = std::make_unique<QTimer>();
        connect(slot.get(), &QTimer::timeout, this, [this, hwnd, id] { deliver(hwnd, WM_TIMER, id, 0); });
    }
    slot->start(static_cast<int>(ms));
    return true;
}

bool Router::killTimer(HWND hwnd, WPARAM id) {
    Window* win = find(hwnd);
    if (!win) return false;
    const auto it = win->timers.find(id);
    if (it == win->timers.end()) return false;
    // Usually called from inside the timer's own tick: stop it now, free it once the tick is over.
    QTimer* t = it->second.release();
    win->timers.erase(it);
    t->stop();
    t->deleteLater();
    return true;
}

bool Router::timerRunning(HWND hwnd, WPARAM id) const {
    const Window* win = find(hwnd);
    return win && win->timers.count(id) > 0;
}

}  // namespace subclass
