// The system-colour table and the OLE colour resolution (see Color.h for the table).
#include "platform/raster/Color.h"

#include <array>

namespace raster {
namespace {

constexpr std::array<COLORREF, kSystemColorCount> kSystemColors = {
    RGB(200, 200, 200),  //  0 scroll bar
    RGB(0, 0, 0),        //  1 desktop background
    RGB(153, 180, 209),  //  2 active caption
    RGB(191, 205, 219),  //  3 inactive caption
    RGB(240, 240, 240),  //  4 menu
    RGB(255, 255, 255),  //  5 window background
    RGB(100, 100, 100),  //  6 window frame
    RGB(0, 0, 0),        //  7 menu text
    RGB(0, 0, 0),        //  8 window text
    RGB(0, 0, 0),        //  9 caption text
    RGB(180, 180, 180),  // 10 active border
    RGB(244, 247, 252),  // 11 inactive border
    RGB(171, 171, 171),  // 12 application workspace
    RGB(0, 120, 215),    // 13 highlight
    RGB(255, 255, 255),  // 14 highlight text
    RGB(240, 240, 240),  // 15 button face
    RGB(160, 160, 160),  // 16 button shadow
    RGB(109, 109, 109),  // 17 gray text
    RGB(0, 0, 0),        // 18 button text
    RGB(0, 0, 0),        // 19 inactive caption text
    RGB(255, 255, 255),  // 20 button highlight
    RGB(105, 105, 105),  // 21 3D dark shadow
    RGB(227, 227, 227),  // 22 3D light
    RGB(0, 0, 0),        // 23 tooltip text
    RGB(255, 255, 225),  // 24 tooltip background
    RGB(0, 0, 0),        // 25 unused slot
    RGB(0, 102, 204),    // 26 hot-tracked item
    RGB(185, 209, 234),  // 27 active caption gradient
    RGB(215, 228, 242),  // 28 inactive caption gradient
    RGB(0, 120, 215),    // 29 highlighted menu item
    RGB(240, 240, 240),  // 30 menu bar
};

}  // namespace

COLORREF GetSysColor(int index) {
    if (index < 0 || index >= kSystemColorCount) return CLR_INVALID;
    return kSystemColors[static_cast<std::size_t>(index)];
}

bool OleTranslateColor(std::int32_t oleColor, COLORREF* out) {
    const auto bits = static_cast<std::uint32_t>(oleColor);
    COLORREF resolved;
    if (bits & 0x80000000u) {
        // A system colour names its index in the low byte; anything else in between is invalid.
        if (bits & 0x7FFFFF00u) return false;
        resolved = GetSysColor(static_cast<int>(bits & 0xFFu));
        if (resolved == CLR_INVALID) return false;
    } else {
        if (bits & 0xFF000000u) return false;
        resolved = bits;
    }
    if (out != nullptr) *out = resolved;
    return true;
}

COLORREF ResolveOleColor(std::int32_t oleColor) {
    COLORREF c = RGB(0, 0, 0);
    if (!OleTranslateColor(oleColor, &c)) return RGB(0, 0, 0);
    return c;
}

}  // namespace raster
