// Window services over widgets: handles, type and class names, styles, geometry, the cursor,
// system metrics, messages and timers.
#include "platform/subclass/Windows.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTextEdit>
#include <QTimer>

#include "platform/subclass/Router.h"

namespace subclass {
namespace {

// Answers window-handle calls from the live state of Qt widgets. A handle is turned into its
// widget through the router, the request is read from or applied to that widget, and a handle
// without a living widget gives 0, false or an empty string. Handles come from HwndOf, which on
// first use also puts the widget under the router's event filter. Written extended styles and
// timers are kept in the router instead of the widget. SetWindowLongA only records a style;
// SetWindowPos with SWP_FRAMECHANGED must follow for the edge to be drawn.
QWidget* widget(HWND h) {
    return Router::get().widgetOf(h);
}

bool sameText(const std::string& a, const char* b) {
    return QString::fromStdString(a).compare(QString::fromUtf8(b), Qt::CaseInsensitive) == 0;
}

// Left alignment has no bit of its own and gives 0. The caller passes its own centre and right
// bits because edits and labels use different constants.
std::int32_t horizontalAlignBits(Qt::Alignment a, std::int32_t center, std::int32_t right) {
    if (a & Qt::AlignRight) return right;
    if (a & Qt::AlignHCenter) return center;
    return 0;
}

// The style bits of the widget's own kind.
std::int32_t kindStyle(const QWidget* w) {
    if (auto* c = qobject_cast<const QComboBox*>(w)) return c->isEditable() ? CBS_DROPDOWN : CBS_DROPDOWNLIST;
    if (auto* e = qobject_cast<const QLineEdit*>(w)) {
        std::int32_t s = ES_AUTOHSCROLL | horizontalAlignBits(e->alignment(), ES_CENTER, ES_RIGHT);
        if (e->isReadOnly()) s |= ES_READONLY;
        if (e->echoMode() == QLineEdit::Password) s |= ES_PASSWORD;
        return s;
    }
    // QTextEdit reports the alignment of the current paragraph, so these bits can change as the
    // cursor moves. QPlainTextEdit below has no such property and gets no alignment bits.
    if (auto* t = qobject_cast<const QTextEdit*>(w))
        return ES_MULTILINE | (t->isReadOnly() ? ES_READONLY : 0) |
               horizontalAlignBits(t->alignment(), ES_CENTER, ES_RIGHT);
    if (auto* t = qobject_cast<const QPlainTextEdit*>(w))
        return ES_MULTILINE | (t->isReadOnly() ? ES_READONLY : 0);
    // QListWidget derives from QListView, so it must be tested before the plain view or LBS_SORT
    // would never be reported.
    if (auto* l = qobject_cast<const QListWidget*>(w))
        return LBS_NOTIFY | (l->isSortingEnabled() ? LBS_SORT : 0);
    if (qobject_cast<const QListView*>(w)) return LBS_NOTIFY;
    if (auto* b = qobject_cast<const QPushButton*>(w)) return b->isDefault() ? BS_DEFPUSHBUTTON : 0;
    if (qobject_cast<const QCheckBox*>(w)) return BS_AUTOCHECKBOX;
    if (qobject_cast<const QRadioButton*>(w)) return BS_AUTORADIOBUTTON;
    if (auto* s = qobject_cast<const QScrollBar*>(w)) return s->orientation() == Qt::Vertical ? SBS_VERT : 0;
    if (auto* l = qobject_cast<const QLabel*>(w))
        return horizontalAlignBits(l->alignment(), SS_CENTER, SS_RIGHT);
    return 0;
}

// Used until an extended style is written for the window; after that the written value is
// returned, even when it is 0.
std::int32_t defaultExStyle(const QWidget* w) {
    if (auto* e = qobject_cast<const QLineEdit*>(w)) return e->hasFrame() ? WS_EX_CLIENTEDGE : 0;
    if (auto* a = qobject_cast<const QAbstractScrollArea*>(w))
        return a->frameShape() != QFrame::NoFrame ? WS_EX_CLIENTEDGE : 0;
    return 0;
}

// Child widgets that are windows of the parent (not top-level windows), in creation order.
std::vector<QWidget*> childWindows(QWidget* parent) {
    std::vector<QWidget*> r;
    // A dialog or popup can be a QObject child of this widget and still be a window of its own;
    // isWindow keeps those out.
    for (QObject* o : parent->children())
        if (auto* w = qobject_cast<QWidget*>(o); w && !w->isWindow()) r.push_back(w);
    return r;
}

}  // namespace

HWND HwndOf(QWidget* w) {
    return Router::get().handleOf(w);
}
QWidget* WidgetOf(HWND hwnd) {
    return widget(hwnd);
}
bool IsWindow(HWND hwnd) {
    return widget(hwnd) != nullptr;
}

std::string TypeName(const QObject* o) {
    if (!o) return "Nothing";
    // A typeName property set on the object wins over its class, so a custom widget can state what
    // it stands for.
    if (const QVariant v = o->property("typeName"); v.isValid()) return v.toString().toStdString();
    if (qobject_cast<const QPushButton*>(o)) return "CommandButton";
    if (qobject_cast<const QCheckBox*>(o)) return "CheckBox";
    if (qobject_cast<const QRadioButton*>(o)) return "OptionButton";
    if (qobject_cast<const QLineEdit*>(o) || qobject_cast<const QTextEdit*>(o) ||
        qobject_cast<const QPlainTextEdit*>(o))
        return "TextBox";
    if (qobject_cast<const QComboBox*>(o)) return "ComboBox";
    if (qobject_cast<const QListView*>(o)) return "ListBox";
    if (auto* s = qobject_cast<const QScrollBar*>(o))
        return s->orientation() == Qt::Horizontal ? "HScrollBar" : "VScrollBar";
    if (qobject_cast<const QLabel*>(o)) return "Label";
    if (qobject_cast<const QGroupBox*>(o)) return "Frame";
    if (qobject_cast<const QTimer*>(o)) return "Timer";
    // Tested after the control kinds, so a control shown without a parent keeps its control name
    // and only other top-level widgets become "Form".
    if (auto* w = qobject_cast<const QWidget*>(o); w && w->isWindow()) return "Form";
    return o->metaObject()->className();
}

bool ReadHwnd(const QObject* o, HWND* hwnd) {
    auto* w = qobject_cast<QWidget*>(const_cast<QObject*>(o));
    // Labels and widgets marked windowless have no handle to give. On false, *hwnd is left
    // untouched, so the caller must check the result first.
    if (!w || qobject_cast<QLabel*>(w) || w->property("windowless").toBool()) return false;
    *hwnd = HwndOf(w);
    return true;
}

HWND GetParent(HWND hwnd) {
    QWidget* w = widget(hwnd);
    // A top-level widget gives 0 even when it has a parent widget, as an owned dialog does.
    return w && !w->isWindow() ? HwndOf(w->parentWidget()) : 0;
}

HWND GetWindow(HWND hwnd, UINT command) {
    QWidget* w = widget(hwnd);
    if (!w || command != GW_CHILD) return 0;
    const auto children = childWindows(w);
    return children.empty() ? 0 : HwndOf(children.front());
}

std::string GetClassNameA(HWND hwnd) {
    QWidget* w = widget(hwnd);
    if (!w) return {};
    if (const QVariant v = w->property("windowClass"); v.isValid()) return v.toString().toStdString();
    if (qobject_cast<QComboBox*>(w)) return "ComboBox";
    if (qobject_cast<QLineEdit*>(w) || qobject_cast<QTextEdit*>(w) || qobject_cast<QPlainTextEdit*>(w))
        return "Edit";
    // One test covers push buttons, check boxes and radio buttons, which share a class name here
    // while TypeName tells them apart.
    if (qobject_cast<QAbstractButton*>(w)) return "Button";
    if (qobject_cast<QListView*>(w)) return "ListBox";
    if (qobject_cast<QScrollBar*>(w)) return "ScrollBar";
    if (qobject_cast<QLabel*>(w)) return "Static";
    if (w->isWindow()) return "Form";
    return w->metaObject()->className();
}

HWND FindWindowExA(HWND parent, HWND childAfter, const char* className, const char* windowName) {
    QWidget* p = widget(parent);
    if (!p) return 0;
    // The search starts just after childAfter: with children A, B, C and childAfter = B, A and B
    // are skipped and C is the first one compared. A childAfter that is not a child of this parent
    // never starts the search, and the result is 0. Passing each result back in walks through all
    // matches.
    bool started = childAfter == 0;
    for (QWidget* c : childWindows(p)) {
        const HWND h = HwndOf(c);
        if (!started) {
            started = h == childAfter;
            continue;
        }
        // A null class or window name matches everything. Class names are compared without regard
        // to case, window titles exactly.
        if (className && !sameText(GetClassNameA(h), className)) continue;
        if (windowName && c->windowTitle() != QString::fromUtf8(windowName)) continue;
        return h;
    }
    return 0;
}

std::int32_t GetWindowLongA(HWND hwnd, int index) {
    QWidget* w = widget(hwnd);
    if (!w) return 0;
    if (index == GWL_EXSTYLE) {
        std::int32_t v = 0;
        return Router::get().exStyle(hwnd, &v) ? v : defaultExStyle(w);
    }
    if (index != GWL_STYLE) return 0;
    // The style is worked out afresh on every call and is not stored, so it follows the widget. An
    // enabled child of a disabled parent reports WS_DISABLED, and a child of a hidden parent lacks
    // WS_VISIBLE, because Qt's isEnabled and isVisible take the ancestors into account.
    std::int32_t s = kindStyle(w) | (w->isWindow() ? WS_POPUP : WS_CHILD);
    if (w->isVisible()) s |= WS_VISIBLE;
    if (!w->isEnabled()) s |= WS_DISABLED;
    if (w->focusPolicy() & Qt::TabFocus) s |= WS_TABSTOP;
    return s;
}

std::int32_t SetWindowLongA(HWND hwnd, int index, std::int32_t value) {
    if (!widget(hwnd) || index != GWL_EXSTYLE) return 0;
    // Read before the new value is stored, so the first write returns the default derived from the
    // widget's frame.
    const std::int32_t old = GetWindowLongA(hwnd, GWL_EXSTYLE);
    Router::get().setExStyle(hwnd, value);
    return old;
}

bool SetWindowPos(HWND hwnd, HWND, int x, int y, int cx, int cy, UINT flags) {
    QWidget* w = widget(hwnd);
    if (!w) return false;
    // For a child widget x and y are relative to its parent, unlike the screen coordinates
    // GetWindowRect returns. The second handle is ignored, so the stacking order stays as it is.
    if (!(flags & SWP_NOMOVE)) w->move(x, y);
    if (!(flags & SWP_NOSIZE)) w->resize(cx, cy);
    if (flags & SWP_FRAMECHANGED) Router::get().applyFrame(hwnd);
    return true;
}

bool GetWindowRect(HWND hwnd, RECT* r) {
    QWidget* w = widget(hwnd);
    if (!w || !r) return false;
    // The widget's own origin is mapped, so a top-level window's title bar is not included. Right
    // and bottom are exclusive: a 100 x 20 widget at (10, 5) gives 10, 5, 110, 25.
    const QPoint tl = w->mapToGlobal(QPoint(0, 0));
    *r = {tl.x(), tl.y(), tl.x() + w->width(), tl.y() + w->height()};
    return true;
}

bool GetClientRect(HWND hwnd, RECT* r) {
    QWidget* w = widget(hwnd);
    if (!w || !r) return false;
    *r = {0, 0, w->width(), w->height()};
    return true;
}

bool ScreenToClient(HWND hwnd, POINT* pt) {
    QWidget* w = widget(hwnd);
    if (!w || !pt) return false;
    const QPoint c = w->mapFromGlobal(QPoint(pt->x, pt->y));
    *pt = {c.x(), c.y()};
    return true;
}

bool GetCursorPos(POINT* pt) {
    if (!pt) return false;
    const QPoint p = QCursor::pos();
    *pt = {p.x(), p.y()};
    return true;
}

HWND WindowFromPoint(POINT pt) {
    // widgetAt finds the innermost widget, which can be an inner part of a control, such as a
    // list's viewport, instead of the control. Where the application has no widget, the result is
    // 0.
    return HwndOf(QApplication::widgetAt(QPoint(pt.x, pt.y)));
}

bool IsWindowEnabled(HWND hwnd) {
    QWidget* w = widget(hwnd);
    return w && w->isEnabled();
}

int GetSystemMetrics(int index) {
    QStyle* style = QApplication::style();
    switch (index) {
        case SM_CXHTHUMB: {
            // What the flattener relies on this metric for: the width of a combo box's drop-down
            // button as the style draws it, so that the flat frame's button rings lie over the
            // style's own button edge and separator.
            QStyleOptionComboBox opt;
            // This combo box exists only as a description for the style; of the answer only the
            // arrow's width is used, not its position.
            opt.rect = QRect(0, 0, 120, 24);
            opt.editable = true;
            opt.frame = true;
            opt.subControls = QStyle::SC_All;
            const QRect arrow =
                style->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxArrow, nullptr);
            // A style that reports an empty arrow rectangle falls back to the scroll bar width, so
            // the button does not get zero width.
            return arrow.width() > 0 ? arrow.width() : style->pixelMetric(QStyle::PM_ScrollBarExtent);
        }
        case SM_CXVSCROLL:
        case SM_CXHSCROLL:
            return style->pixelMetric(QStyle::PM_ScrollBarExtent);
        default:
            return 0;
    }
}

LRESULT SendMessageA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    QWidget* w = widget(hwnd);
    if (!w) return 0;
    if (msg == CB_GETDROPPEDSTATE) {
        auto* c = qobject_cast<QComboBox*>(w);
        // The list is visible only while its popup is open. A window that is not a combo box
        // answers 0, the same as a closed one.
        return c && c->view() && c->view()->isVisible() ? 1 : 0;
    }
    // Subclassers run before this call returns, but their results are dropped and the sender gets
    // 0. Messages other than these two have no effect.
    if (msg == WM_COMMAND) Router::get().deliver(hwnd, msg, wParam, lParam);
    return 0;
}

bool SetTimer(HWND hwnd, WPARAM id, UINT ms) {
    // Setting an id that already exists on the window restarts that timer with the new interval
    // instead of adding a second one. It repeats until KillTimer or the window's destruction.
    return Router::get().setTimer(hwnd, id, ms);
}
bool KillTimer(HWND hwnd, WPARAM id) {
    return Router::get().killTimer(hwnd, id);
}
bool IsTimerRunning(HWND hwnd, WPARAM id) {
    return Router::get().timerRunning(hwnd, id);
}

}  // namespace subclass
