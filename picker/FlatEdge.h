// The flat-edge routines of the library: a static edge in place of a client edge on a window, the
// same for every command button of a form, and the split of a colour into its components.
#pragma once
#include <cstdint>

#include "platform/subclass/Windows.h"

class QWidget;

namespace zandrel {

struct RgbParts {
    std::int16_t red = 0;
    std::int16_t green = 0;
    std::int16_t blue = 0;
};

// red = colour mod 256, green = (colour div 256) mod 256, blue = colour div 65536 (division
// truncating toward zero, mod keeping the dividend's sign: a system colour gives negative parts).
RgbParts SplitRGB(std::int32_t colour);

// Extended style = (style without WS_EX_CLIENTEDGE) with WS_EX_STATICEDGE, then the frame is
// recomputed (SetWindowPos with flags 55: no size, move, z-order or activation change).
void MakeStaticEdge(subclass::HWND window);
// MakeStaticEdge on every control of `form` (at any depth) whose type name is "CommandButton".
void FlattenButtons(QWidget* form);

}  // namespace zandrel
