// Flat edges on buttons, and SplitRGB.
#include "picker/FlatEdge.h"

#include <QWidget>

namespace zandrel {

using namespace subclass;

// 0x804020 gives red 32, green 64 and blue 128. The system colour 0x8000000F is negative and gives
// -241, -255 and -32767; blue still fits 16 bits.
RgbParts SplitRGB(std::int32_t colour) {
    RgbParts p;
    p.red = static_cast<std::int16_t>(colour % 256);
    p.green = static_cast<std::int16_t>((colour / 256) % 256);
    p.blue = static_cast<std::int16_t>(colour / 65536);
    return p;
}

void MakeStaticEdge(HWND window) {
    const std::int32_t style = GetWindowLongA(window, GWL_EXSTYLE);
    SetWindowLongA(window, GWL_EXSTYLE, (style & ~WS_EX_CLIENTEDGE) | WS_EX_STATICEDGE);
    // The zero position and size are ignored; SWP_FRAMECHANGED makes the new edge take effect.
    SetWindowPos(window, 0, 0, 0, 0, 0,
                 SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

void FlattenButtons(QWidget* form) {
    if (!form) return;
    for (QWidget* w : form->findChildren<QWidget*>())
        if (TypeName(w) == "CommandButton") MakeStaticEdge(HwndOf(w));
}

}  // namespace zandrel
