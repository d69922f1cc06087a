// Window handles and window services for our widgets, as the flattener and the picker use them.
//
// Every QWidget gets a window handle (HWND) the first time one is asked for; the handle stays valid
// until the widget is destroyed, then names nothing (functions given it return 0 / false). Handles
// are never reused within a run. Geometry is in pixels: window rectangles in screen coordinates,
// client rectangles from (0, 0); right and bottom are exclusive.
//
// Window classes: QComboBox "ComboBox", QLineEdit and text edits "Edit", push, check and radio
// buttons "Button", list views "ListBox", scroll bars "ScrollBar", labels "Static", top-level
// windows "Form", anything else its Qt class name. A widget's dynamic property "windowClass"
// (string) overrides the class, "typeName" overrides the control type name (TypeName).
//
// Window styles are derived from the widget's kind and properties at every read (see
// GetWindowLongA); extended styles start from the kind's default and can be written.
#pragma once
#include <cstdint>
#include <string>

class QObject;
class QWidget;

namespace subclass {

using HWND = std::intptr_t;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;
using UINT = std::uint32_t;

struct POINT {
    int x = 0;
    int y = 0;
};
struct RECT {
    int left = 0;
    int top = 0;
    int right = 0;   // exclusive
    int bottom = 0;  // exclusive
    friend bool operator==(const RECT&, const RECT&) = default;
};

// Window messages.
constexpr UINT WM_SETFOCUS = 0x0007;
constexpr UINT WM_KILLFOCUS = 0x0008;
constexpr UINT WM_ENABLE = 0x000A;
constexpr UINT WM_PAINT = 0x000F;
constexpr UINT WM_COMMAND = 0x0111;
constexpr UINT WM_TIMER = 0x0113;
constexpr UINT WM_MOUSEMOVE = 0x0200;
constexpr UINT WM_LBUTTONDOWN = 0x0201;
constexpr UINT WM_LBUTTONUP = 0x0202;
constexpr UINT CB_GETDROPPEDSTATE = 0x0157;
constexpr int CBN_CLOSEUP = 8;

// Window styles (GWL_STYLE) and extended styles (GWL_EXSTYLE).
constexpr int GWL_STYLE = -16;
constexpr int GWL_EXSTYLE = -20;
constexpr std::int32_t WS_POPUP = static_cast<std::int32_t>(0x80000000u);
constexpr std::int32_t WS_CHILD = 0x40000000;
constexpr std::int32_t WS_VISIBLE = 0x10000000;
constexpr std::int32_t WS_DISABLED = 0x08000000;
constexpr std::int32_t WS_VSCROLL = 0x00200000;
constexpr std::int32_t WS_TABSTOP = 0x00010000;
constexpr std::int32_t ES_CENTER = 0x1;
constexpr std::int32_t ES_RIGHT = 0x2;
constexpr std::int32_t ES_MULTILINE = 0x4;
constexpr std::int32_t ES_PASSWORD = 0x20;
constexpr std::int32_t ES_AUTOHSCROLL = 0x80;
constexpr std::int32_t ES_READONLY = 0x800;
constexpr std::int32_t LBS_NOTIFY = 0x1;
constexpr std::int32_t LBS_SORT = 0x2;
constexpr std::int32_t CBS_DROPDOWN = 0x2;
constexpr std::int32_t CBS_DROPDOWNLIST = 0x3;
constexpr std::int32_t BS_DEFPUSHBUTTON = 0x1;
constexpr std::int32_t BS_AUTOCHECKBOX = 0x3;
constexpr std::int32_t BS_AUTORADIOBUTTON = 0x9;
constexpr std::int32_t SBS_VERT = 0x1;
constexpr std::int32_t SS_CENTER = 0x1;
constexpr std::int32_t SS_RIGHT = 0x2;
constexpr std::int32_t WS_EX_CLIENTEDGE = 0x200;
constexpr std::int32_t WS_EX_STATICEDGE = 0x20000;

// SetWindowPos flags.
constexpr UINT SWP_NOSIZE = 0x1;
constexpr UINT SWP_NOMOVE = 0x2;
constexpr UINT SWP_NOZORDER = 0x4;
constexpr UINT SWP_NOACTIVATE = 0x10;
constexpr UINT SWP_FRAMECHANGED = 0x20;

constexpr UINT GW_CHILD = 5;
constexpr int SM_CXVSCROLL = 2;
constexpr int SM_CXHTHUMB = 10;
constexpr int SM_CXHSCROLL = 21;

constexpr WPARAM MAKEWPARAM(int low, int high) {
    return static_cast<WPARAM>((static_cast<std::uint32_t>(low) & 0xFFFF) |
                               ((static_cast<std::uint32_t>(high) & 0xFFFF) << 16));
}
constexpr LPARAM MAKELPARAM(int low, int high) {
    return static_cast<LPARAM>(MAKEWPARAM(low, high));
}
constexpr int HIWORD(WPARAM w) {
    return static_cast<int>((w >> 16) & 0xFFFF);
}
constexpr int LOWORD(WPARAM w) {
    return static_cast<int>(w & 0xFFFF);
}

// The handle of `w` (assigned on first request; 0 for null).
HWND HwndOf(QWidget* w);
// The widget of `hwnd`, or nullptr when it names no live widget.
QWidget* WidgetOf(HWND hwnd);
bool IsWindow(HWND hwnd);

// The control type name of an object as the form runtime reports it: "CommandButton",
// "TextBox", "ComboBox", "ListBox", "HScrollBar", "VScrollBar", "CheckBox", "OptionButton",
// "Label", "Frame", "PictureBox", "Timer", "Form", otherwise the Qt class name (or the object's
// "typeName" property).
std::string TypeName(const QObject* object);
// Late-bound reading of a control's hwnd: false for objects that have no window of their own
// (non-widgets such as timers, labels, and widgets whose "windowless" property is true).
bool ReadHwnd(const QObject* object, HWND* hwnd);

// The parent window (0 for a top-level window or an unknown handle).
HWND GetParent(HWND hwnd);
// GW_CHILD: the first child window (child widgets that are not windows of their own, in creation
// order); 0 when there is none. Other commands give 0.
HWND GetWindow(HWND hwnd, UINT command);
// The first child of `parent` after `childAfter` (0: from the start) whose window class is
// `className` (letter case ignored; null = any) and, when `windowName` is not null, whose text is it.
HWND FindWindowExA(HWND parent, HWND childAfter, const char* className, const char* windowName);
std::string GetClassNameA(HWND hwnd);

std::int32_t GetWindowLongA(HWND hwnd, int index);
// GWL_EXSTYLE only (returns the previous value); other indexes are not writable here and give 0.
std::int32_t SetWindowLongA(HWND hwnd, int index, std::int32_t value);
// Moves and sizes the window in its parent's client pixels unless SWP_NOMOVE / SWP_NOSIZE;
// SWP_FRAMECHANGED applies the extended style's edges (static or client edge) to the widget.
bool SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags);

bool GetWindowRect(HWND hwnd, RECT* rect);
bool GetClientRect(HWND hwnd, RECT* rect);
bool ScreenToClient(HWND hwnd, POINT* point);
bool GetCursorPos(POINT* point);
// The innermost window under the screen point, or 0.
HWND WindowFromPoint(POINT point);
bool IsWindowEnabled(HWND hwnd);
// SM_CXHTHUMB: the width of a combo box's drop-down button as the style draws it; SM_CXVSCROLL and
// SM_CXHSCROLL: the width of a scroll bar's arrow (the style's scroll bar extent); anything else 0.
int GetSystemMetrics(int index);

// CB_GETDROPPEDSTATE: 1 while a combo box's list is shown, else 0. WM_COMMAND: routed to the
// window's attached subclassers (Subclass.h) and answered 0. Anything else: 0.
LRESULT SendMessageA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

// Per-window timers: after SetTimer the window receives WM_TIMER (wParam = id) every `ms`
// milliseconds through its subclassers until KillTimer; a second SetTimer with the same id restarts
// it. Both return false for an unknown window (KillTimer also for an unknown id).
bool SetTimer(HWND hwnd, WPARAM id, UINT ms);
bool KillTimer(HWND hwnd, WPARAM id);
bool IsTimerRunning(HWND hwnd, WPARAM id);

}  // namespace subclass
