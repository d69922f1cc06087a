// Device contexts on windows, pens and line drawing, and the rectangle helpers.
//
// GetDC during the window's own routed WM_PAINT draws straight over the widget's painting. Outside
// it, what is drawn is recorded in the window's overlay, shown over the widget's painting from its
// next paint on, and the changed pixels are repainted. At a paint of a window that has subclassers
// of WM_PAINT the overlay is dropped after it is shown: the routed WM_PAINT draws the same again.
// A window without them (a parent on which a control's border is drawn) keeps its overlay.
// Drawing is clipped to the client rectangle. Coordinates are client pixels.
#pragma once
#include <cstdint>

#include "platform/subclass/Windows.h"

namespace subclass {

using COLORREF = std::uint32_t;
constexpr int PS_SOLID = 0;

struct GdiObject {
    virtual ~GdiObject() = default;
};
struct Pen final : GdiObject {
    int style = PS_SOLID;
    int width = 1;
    COLORREF color = 0;
};
class Dc;
using HDC = Dc*;
using HGDIOBJ = GdiObject*;
using HPEN = Pen*;

// 0 for an unknown window. Every DC must be released with ReleaseDC.
HDC GetDC(HWND hwnd);
int ReleaseDC(HWND hwnd, HDC dc);
// A pen of colour `color` (0x00BBGGRR; a value with bits above 24, such as -1 for a colour that
// did not translate, is drawn with its low 24 bits). Width and style other than 1 / solid are drawn
// as 1 / solid.
HPEN CreatePen(int style, int width, COLORREF color);
// Returns the object it replaces (the DC's stock black pen at first).
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
// False (and nothing deleted) while the object is selected into a DC.
bool DeleteObject(HGDIOBJ object);
bool MoveToEx(HDC dc, int x, int y, POINT* previous);
// A line from the current position to (x, y), the end point excluded; (x, y) becomes current.
bool LineTo(HDC dc, int x, int y);

// Whether the window holds drawing made outside its painting (shown from its next paint on).
bool HasOverlay(HWND hwnd);

void SetRect(RECT* r, int left, int top, int right, int bottom);
void CopyRect(RECT* dst, const RECT& src);
void InflateRect(RECT* r, int dx, int dy);
void OffsetRect(RECT* r, int dx, int dy);

}  // namespace subclass
