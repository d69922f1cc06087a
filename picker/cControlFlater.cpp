// cControlFlater: kinds, message hooks, the leave timer and the four frame-drawing routines.
#include "picker/cControlFlater.h"

#include <QWidget>

#include "platform/forms/RuntimeError.h"
#include "platform/forms/Screen.h"
#include "platform/raster/Color.h"

namespace zandrel {

using namespace subclass;

namespace {

// These are OLE system colour indexes, not RGB values, so they must pass through TranslateColor
// before reaching a pen; ring does that.
constexpr std::int32_t kFace = static_cast<std::int32_t>(0x8000000Fu);       // button face
constexpr std::int32_t kShadow = static_cast<std::int32_t>(0x80000010u);     // button shadow
constexpr std::int32_t kHighlight = static_cast<std::int32_t>(0x80000014u);  // button highlight
constexpr std::int32_t kWindow = static_cast<std::int32_t>(0x80000005u);     // window background
constexpr WPARAM kLeaveTimer = 1;
constexpr UINT kLeaveTimerMs = 10;

// Messages hooked on the control and on its edit child, in the order they are attached.
constexpr UINT kControlMessages[] = {WM_PAINT,       WM_SETFOCUS,  WM_KILLFOCUS, WM_MOUSEMOVE,
                                     WM_LBUTTONDOWN, WM_LBUTTONUP, WM_TIMER,     WM_ENABLE};
// The edit child covers part of the control and receives the focus and mouse messages there.
// Painting and the timer stay with the control itself.
constexpr UINT kEditMessages[] = {WM_SETFOCUS, WM_KILLFOCUS, WM_MOUSEMOVE};

void inset(RECT* r) {
    InflateRect(r, -1, -1);
}
// Colour a goes to the left and top, b to the right and bottom. Equal colours give a plain ring,
// used to paint over an existing edge.
void ring(HDC dc, const RECT& r, std::int32_t a, std::int32_t b) {
    Draw3DRect(dc, r.left, r.top, r.right, r.bottom, TranslateColor(a), TranslateColor(b));
}

// Moves a control 2 pixels inwards on every side through its twips geometry (Left, Top, Width,
// Height and Move of the runtime's control).
void moveInwards(QWidget* w) {
    // At 15 twips per pixel, a control at x 10 with width 100 goes from 150 and 1500 twips to 180
    // and 1440, which is x 12 and width 96. The freed 2-pixel margin is where DrawAroundControl
    // paints.
    const double tx = forms::TwipsPerPixelX(), ty = forms::TwipsPerPixelY();
    const QRect g = w->geometry();
    const double left = forms::PixelsToTwipsX(g.x()), top = forms::PixelsToTwipsY(g.y());
    const double width = forms::PixelsToTwipsX(g.width()), height = forms::PixelsToTwipsY(g.height());
    w->setGeometry(forms::TwipsToPixelsX(left + 2 * tx), forms::TwipsToPixelsY(top + 2 * ty),
                   forms::TwipsToPixelsX(width - 4 * tx), forms::TwipsToPixelsY(height - 4 * ty));
}

}  // namespace

COLORREF TranslateColor(std::int32_t oleColor) {
    raster::COLORREF c = 0;
    // A failed translation gives 0xFFFFFFFF instead of an error, and callers pass it on unchecked.
    return raster::OleTranslateColor(oleColor, &c) ? c : 0xFFFFFFFFu;
}

// The right and bottom edges are exclusive, and LineTo leaves out its end point. For 0, 0, 10, 5,
// colorA covers column 0 and row 0 up to column 8, while colorB covers column 9 and row 4 back to
// column 1. So the top right corner is colorB and the bottom left one colorA.
void Draw3DRect(HDC dc, int l, int t, int r, int b, COLORREF colorA, COLORREF colorB) {
    HPEN pen = CreatePen(PS_SOLID, 1, colorA);
    HGDIOBJ old = SelectObject(dc, pen);
    MoveToEx(dc, l, b - 1, nullptr);
    LineTo(dc, l, t);
    LineTo(dc, r - 1, t);
    // The old pen goes back first because a GDI object must not be deleted while it is selected.
    SelectObject(dc, old);
    DeleteObject(pen);
    if (l != r) {
        pen = CreatePen(PS_SOLID, 1, colorB);
        old = SelectObject(dc, pen);
        // Starts from the current position the first pen left at the top right corner, so the two
        // halves must stay in this order.
        LineTo(dc, r - 1, b - 1);
        LineTo(dc, l, b - 1);
        SelectObject(dc, old);
        DeleteObject(pen);
    }
}

cControlFlater::~cControlFlater() {
    // Removes the hooks and any running leave timer before the members they rely on disappear.
    DetachWindow();
}

com::HRESULT cControlFlater::QueryInterface(const com::IID& iid, void** out) {
    if (!out) return com::E_POINTER;
    if (iid == com::IID_IUnknown || iid == IID_ISubclass) {
        *out = static_cast<ISubclass*>(this);
        AddRef();
        return com::S_OK;
    }
    *out = nullptr;
    return com::E_NOINTERFACE;
}

std::uint32_t cControlFlater::Release() {
    const std::uint32_t left = --m_refs;
    if (left == 0) delete this;
    return left;
}

void cControlFlater::Attach(QObject* objthis) {
    // The former control is let go before the new one is checked, so a failed Attach leaves the
    // flattener attached to nothing.
    DetachWindow();
    HWND hwnd = 0;
    if (!ReadHwnd(objthis, &hwnd))
        throw forms::RuntimeError(
            kErrIncorrectControlType,
            "Incorrect control type passed to 'Attach' parameter - must be a control with a "
            "hWnd property.",
            "zandrel.cFlatControl");
    const std::string type = TypeName(objthis);
    if (type == "CommandButton") {
        m_controlKind = 2;
    } else if (type == "ComboBox") {
        m_controlKind = 1;
        // A combo box sends its WM_COMMAND notifications to its parent, so the parent is hooked to
        // learn when the list closes.
        m_hWndParent = GetParent(hwnd);
    } else if (type == "ImageCombo") {
        m_controlKind = 1;
        m_hWndParent = hwnd;
        // The outer window only wraps a real combo box. The inner one is drawn on, while the
        // wrapper, as its parent, gets the notifications. If none is found the handle is 0 and
        // AttachWindow hooks nothing.
        hwnd = FindWindowExA(hwnd, 0, "ComboBox", nullptr);
    } else if (type == "OwnerDrawComboList") {
        m_controlKind = 1;
        m_hWndParent = hwnd;
    } else if (type == "HScrollBar") {
        m_controlKind = 3;
    } else {
        const std::int32_t style = GetWindowLongA(hwnd, GWL_STYLE);
        if ((style & 2) == 2 || (style & 3) == 3) {  // taken for a drop-down combo box
            m_controlKind = 1;
            m_hWndParent = hwnd;
        } else {
            m_controlKind = 0;
            // The frame of this kind is painted on the parent around the control, so room must be
            // made for it first.
            moveInwards(static_cast<QWidget*>(objthis));
            m_hWndParent = GetParent(hwnd);
        }
    }
    AttachWindow(hwnd);
}

void cControlFlater::AttachWindow(HWND w) {
    m_hWndCtl = w;
    // m_subclassed stays false here, so a later DetachWindow only clears the handles.
    if (w == 0) return;
    // Style bit 2 is set for both drop-down combo styles. A combo without a child window leaves
    // the edit handle at 0, and its hooks are then skipped.
    if (GetWindowLongA(w, GWL_STYLE) & 2) m_hWndEdit = GetWindow(w, GW_CHILD);
    GSubclass& g = GSubclass::instance();
    for (UINT m : kControlMessages) g.AttachMessage(this, m_hWndCtl, m);
    if (m_hWndEdit != 0)
        for (UINT m : kEditMessages) g.AttachMessage(this, m_hWndEdit, m);
    if (m_controlKind == 1) g.AttachMessage(this, m_hWndParent, WM_COMMAND);
    m_subclassed = true;
}

// Must mirror AttachWindow hook for hook. The handles and the kind are needed to find the hooks,
// so the handles are cleared only afterwards.
void cControlFlater::DetachWindow() {
    if (m_subclassed) {
        GSubclass& g = GSubclass::instance();
        for (UINT m : kControlMessages) g.DetachMessage(this, m_hWndCtl, m);
        if (m_hWndEdit != 0)
            for (UINT m : kEditMessages) g.DetachMessage(this, m_hWndEdit, m);
        if (m_controlKind == 1) g.DetachMessage(this, m_hWndParent, WM_COMMAND);
        // The leave timer would otherwise tick on for nobody, and a later control would never
        // start its own because MouseOver stayed set.
        if (m_mouseOver) {
            KillTimer(m_hWndCtl, kLeaveTimer);
            m_mouseOver = false;
        }
    }
    m_hWndCtl = m_hWndEdit = m_hWndParent = 0;
    m_subclassed = false;
}

std::int32_t cControlFlater::MsgResponse() {
    // Everything but the timer is handled after the control's own processing; otherwise the
    // control would paint its normal border over the flat frame.
    return GSubclass::instance().CurrentMessage() == WM_TIMER ? kPreProcess : kPostProcess;
}

// Messages from the control, its edit child and the hooked parent all arrive here, and the window
// argument is ignored. State changes are stored before DrawFlat, which picks the look from the
// stored flags.
LRESULT cControlFlater::WindowProc(HWND, UINT iMsg, WPARAM wParam, LPARAM lParam) {
    switch (iMsg) {
        case WM_SETFOCUS:
            m_focused = true;
            DrawFlat();
            break;
        case WM_KILLFOCUS:
            m_focused = false;
            DrawFlat();
            break;
        case WM_ENABLE:
            m_disabled = !IsWindowEnabled(m_hWndCtl);
            DrawFlat();
            break;
        case WM_COMMAND:
            // The parent receives commands from its other children as well, so the sender in
            // lParam must match. Closing the list ends the dropped look.
            if (lParam == m_hWndCtl && HIWORD(wParam) == CBN_CLOSEUP) DrawFlat();
            break;
        case WM_MOUSEMOVE:
            // Only the first move after entering redraws and starts the timer; later moves cost
            // nothing until CheckMouseLeave clears the flag.
            if (!m_mouseOver) {
                m_mouseOver = true;
                DrawFlat();
                SetTimer(m_hWndCtl, kLeaveTimer, kLeaveTimerMs);
            }
            break;
        case WM_LBUTTONDOWN:
            m_mousePressed = true;
            DrawFlat();
            break;
        case WM_LBUTTONUP:
            m_mousePressed = false;
            DrawFlat();
            break;
        case WM_PAINT:
            DrawFlat();
            break;
        case WM_TIMER:
            CheckMouseLeave();
            break;
        default:
            break;
    }
    return 0;
}

// Runs on each timer tick, because a control gets no mouse move once the pointer is outside it.
// The edit child counts as inside.
void cControlFlater::CheckMouseLeave() {
    POINT pt;
    GetCursorPos(&pt);
    const HWND under = WindowFromPoint(pt);
    // No window under the pointer (0) is never the control, even when it has no edit child.
    if (under != 0 && (under == m_hWndCtl || under == m_hWndEdit)) return;
    KillTimer(m_hWndCtl, kLeaveTimer);
    m_mouseOver = false;
    DrawFlat();
}

// The states mean 0 at rest, 1 hot, 2 pressed or dropped and 3 disabled. Where disabled is tested
// it wins over the others. Buttons ignore focus, and scroll bars have just states 0 and 1.
void cControlFlater::DrawFlat() {
    switch (m_controlKind) {
        case 0:
            DrawAroundControl(m_disabled ? 3 : (m_focused || m_mouseOver) ? 1 : 0);
            break;
        case 1:
            if (m_disabled)
                DrawComboFrame(3);
            else if (SendMessageA(m_hWndCtl, CB_GETDROPPEDSTATE, 0, 0) != 0)
                DrawComboFrame(2);
            else
                DrawComboFrame((m_focused || m_mouseOver) ? 1 : 0);
            break;
        case 2:
            DrawButtonFrame(m_disabled ? 3 : m_mousePressed ? 2 : m_mouseOver ? 1 : 0);
            break;
        case 3:
            DrawScrollFrame((m_focused || m_mouseOver) ? 1 : 0);
            break;
        default:
            break;
    }
}

void cControlFlater::DrawButtonFrame(int state) {
    RECT r;
    GetClientRect(m_hWndCtl, &r);
    HDC dc = GetDC(m_hWndCtl);
    // Nothing has been acquired yet at this point, so there is nothing to release.
    if (!dc) return;
    switch (state) {
        case 0:
        case 3:
            ring(dc, r, kFace, kFace);
            break;
        case 1:
            // Light at the top left and dark at the bottom right looks raised; state 2 swaps them
            // to look sunken.
            ring(dc, r, kHighlight, kShadow);
            break;
        case 2:
            ring(dc, r, kShadow, kHighlight);
            break;
        default:
            break;
    }
    // Two further rings in the face colour cover the rest of the button's thick edge.
    inset(&r);
    ring(dc, r, kFace, kFace);
    inset(&r);
    ring(dc, r, kFace, kFace);
    ReleaseDC(m_hWndCtl, dc);
}

void cControlFlater::DrawAroundControl(int state) {
    RECT r;
    GetWindowRect(m_hWndCtl, &r);
    POINT tl{r.left, r.top}, br{r.right, r.bottom};
    // The ring lies outside the control, so it is drawn on the parent and the screen corners must
    // become the parent's client coordinates.
    ScreenToClient(m_hWndParent, &tl);
    ScreenToClient(m_hWndParent, &br);
    SetRect(&r, tl.x, tl.y, br.x, br.y);
    HDC dc = GetDC(m_hWndParent);
    if (!dc) return;
    switch (state) {
        case 0:
            // For the control moved to 12 to 108, this gives 10 to 110, the area it filled before
            // moveInwards. The disabled ring grows by 1 and sits right against the control.
            InflateRect(&r, 2, 2);
            ring(dc, r, kFace, kFace);
            break;
        case 1:
            InflateRect(&r, 2, 2);
            ring(dc, r, kShadow, kHighlight);
            break;
        case 3:
            InflateRect(&r, 1, 1);
            ring(dc, r, kHighlight, kHighlight);
            break;
        default:
            break;
    }
    ReleaseDC(m_hWndParent, dc);
}

void cControlFlater::DrawComboFrame(int state) {
    RECT r;
    GetClientRect(m_hWndCtl, &r);
    HDC dc = GetDC(m_hWndCtl);
    if (!dc) return;
    if (state == 0 || state == 3)
        ring(dc, r, kFace, kFace);
    else
        ring(dc, r, kShadow, kHighlight);
    inset(&r);
    if (state == 3)
        ring(dc, r, kHighlight, kHighlight);
    else
        ring(dc, r, kFace, kFace);
    inset(&r);
    // Two insets have been made, so this is the area inside the border. With a client width of 100
    // and a thumb width of 17, it spans 2 to 98 and the drop button 81 to 98.
    const RECT c = r;
    const int w = GetSystemMetrics(SM_CXHTHUMB);
    RECT button{c.right - w, c.top, c.right, c.bottom};
    ring(dc, button, kFace, kFace);
    inset(&button);
    ring(dc, button, kFace, kFace);
    switch (state) {
        case 0: {
            // At rest the button is outlined from 82 to 97 in that example, and column 81 is
            // painted in the window colour so that it blends into the text area.
            ring(dc, RECT{c.right - w + 1, c.top, c.right - 1, c.bottom}, kHighlight, kHighlight);
            HPEN pen = CreatePen(PS_SOLID, 1, TranslateColor(kWindow));
            HGDIOBJ old = SelectObject(dc, pen);
            MoveToEx(dc, c.right - w, c.top, nullptr);
            LineTo(dc, c.right - w, c.bottom - 1);
            SelectObject(dc, old);
            DeleteObject(pen);
            break;
        }
        case 1:
            ring(dc, RECT{c.right - w + 1, c.top, c.right, c.bottom}, kHighlight, kShadow);
            break;
        case 2:
            ring(dc, RECT{c.right - w + 1, c.top, c.right, c.bottom}, kShadow, kHighlight);
            break;
        // The disabled state adds no button outline; the face-coloured rings above are its whole
        // look.
        default:
            break;
    }
    ReleaseDC(m_hWndCtl, dc);
}

void cControlFlater::DrawScrollFrame(int state) {
    RECT r;
    GetClientRect(m_hWndCtl, &r);
    const int w = GetSystemMetrics(SM_CXHSCROLL);
    HDC dc = GetDC(m_hWndCtl);
    if (!dc) return;
    // This branch insets twice and the other once, so c starts 2 or 1 pixels in; the offset in b
    // makes up for the difference.
    if (state == 0) {
        ring(dc, r, kFace, kFace);
        inset(&r);
        ring(dc, r, kHighlight, kHighlight);
        inset(&r);
    } else {
        ring(dc, r, kShadow, kHighlight);
        inset(&r);
        ring(dc, r, kFace, kFace);
    }
    const RECT c = r;
    // The client area starts at 0, so w itself is the right edge of the first arrow button. With
    // width 100 and w 17, the buttons are 2 to 17 and 83 to 98 at rest, and 1 to 17 and 83 to 99
    // when hot, equally wide on both sides.
    RECT a{c.left, c.top, w, c.bottom};
    RECT b{c.right - w + (state == 0 ? 2 : 1), c.top, c.right, c.bottom};
    for (RECT* area : {&a, &b}) {
        ring(dc, *area, kFace, kFace);
        inset(area);
        if (state == 0)
            ring(dc, *area, kFace, kFace);
        else
            ring(dc, *area, kHighlight, kShadow);
    }
    ReleaseDC(m_hWndCtl, dc);
}

}  // namespace zandrel
