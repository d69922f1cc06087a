// cControlFlater: gives one standard windowed control a flat, one-pixel look that lights up while
// the mouse is over it or it has the focus. Attach decides the control's kind, hooks a fixed set of
// its window messages (and, for some kinds, of its edit child and its parent) and from then on
// draws thin borders over the control's own painting; a 10 ms timer notices the mouse leaving.
// Destroying the flattener unhooks everything.
//
// Kinds: 0 a control framed from its parent (text boxes, list boxes), 1 a combo box, 2 a command
// button, 3 a horizontal scroll bar. Draw states: 0 normal, 1 hot, 2 pressed, 3 disabled.
// GUI thread only. Created with one reference owned by the creator (COM rules).
#pragma once
#include <cstdint>

#include "platform/subclass/Dc.h"
#include "platform/subclass/Subclass.h"

class QObject;

namespace zandrel {

// The error Attach raises for an object without a window handle: object error 1049.
constexpr std::int32_t kErrIncorrectControlType = static_cast<std::int32_t>(0x80040419u);

class cControlFlater final : public subclass::ISubclass {
  public:
    static cControlFlater* Create() { return new cControlFlater(); }

    // Attaches to `objthis` (any control object), first detaching from a previous control. An
    // object without a readable hwnd raises forms::RuntimeError 0x80040419 (source
    // "zandrel.cFlatControl") and nothing is attached. A kind 0 control is moved 2 pixels inwards
    // on every side (its border is drawn on the parent in the freed margin).
    void Attach(QObject* objthis);

    com::HRESULT QueryInterface(const com::IID& iid, void** out) override;
    std::uint32_t AddRef() override { return ++m_refs; }
    std::uint32_t Release() override;
    // 1 while the subclassing library's current message is WM_TIMER, else 2.
    std::int32_t MsgResponse() override;
    void SetMsgResponse(std::int32_t) override {}  // the answer is fixed
    subclass::LRESULT WindowProc(subclass::HWND hwnd, subclass::UINT iMsg, subclass::WPARAM wParam,
                                 subclass::LPARAM lParam) override;

    // State, for the library's own checks.
    subclass::HWND HWndCtl() const { return m_hWndCtl; }
    subclass::HWND HWndEdit() const { return m_hWndEdit; }
    subclass::HWND HWndParent() const { return m_hWndParent; }
    bool Subclassed() const { return m_subclassed; }
    bool MouseOver() const { return m_mouseOver; }
    bool MousePressed() const { return m_mousePressed; }
    bool Focused() const { return m_focused; }
    bool Disabled() const { return m_disabled; }
    std::int32_t ControlKind() const { return m_controlKind; }

  private:
    cControlFlater() = default;
    ~cControlFlater() override;

    void AttachWindow(subclass::HWND w);
    void DetachWindow();
    void CheckMouseLeave();
    void DrawFlat();
    void DrawButtonFrame(int state);
    void DrawAroundControl(int state);
    void DrawComboFrame(int state);
    void DrawScrollFrame(int state);

    subclass::HWND m_hWndCtl = 0;
    subclass::HWND m_hWndEdit = 0;
    subclass::HWND m_hWndParent = 0;
    bool m_subclassed = false;
    bool m_mouseOver = false;
    bool m_mousePressed = false;
    bool m_focused = false;
    bool m_disabled = false;
    std::int32_t m_controlKind = 0;
    std::uint32_t m_refs = 1;
};

// The ring of the flat look: with a one-pixel solid pen of colour `colorA` the left and top edges of
// (l, t, r, b) (right and bottom exclusive), and, when l != r, with colour `colorB` the right and bottom
// edges. Each pen is selected, used, deselected and deleted.
void Draw3DRect(subclass::HDC dc, int l, int t, int r, int b, subclass::COLORREF colorA,
                subclass::COLORREF colorB);
// An OLE colour as RGB (system colours resolved); -1 (all bits) when it cannot be translated.
subclass::COLORREF TranslateColor(std::int32_t oleColor);

}  // namespace zandrel
