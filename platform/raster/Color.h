// Colours as the program sees them: COLORREF 0x00BBGGRR (red in the low byte), system colours
// (top bit set, index in the low byte) resolved through our own table, and the conversion to and
// from the Surface pixel layout 0xFFRRGGBB.
#pragma once
#include <cstdint>

namespace raster {

using COLORREF = std::uint32_t;
constexpr COLORREF CLR_INVALID = 0xFFFFFFFFu;
constexpr COLORREF kMagenta = 0x00FF00FFu;  // RGB(255, 0, 255): the see-through key colour

constexpr COLORREF RGB(int r, int g, int b) {
    return static_cast<COLORREF>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}
constexpr int GetRValue(COLORREF c) {
    return static_cast<int>(c & 0xFF);
}
constexpr int GetGValue(COLORREF c) {
    return static_cast<int>((c >> 8) & 0xFF);
}
constexpr int GetBValue(COLORREF c) {
    return static_cast<int>((c >> 16) & 0xFF);
}

// System colour indices of the table (the value 0x80000000 | index names one). The table, as
// (red, green, blue):
//   0 scroll bar (200,200,200)         1 desktop (0,0,0)              2 active caption (153,180,209)
//   3 inactive caption (191,205,219)   4 menu (240,240,240)           5 window background (255,255,255)
//   6 window frame (100,100,100)       7 menu text (0,0,0)            8 window text (0,0,0)
//   9 caption text (0,0,0)            10 active border (180,180,180) 11 inactive border (244,247,252)
//  12 app workspace (171,171,171)     13 highlight (0,120,215)       14 highlight text (255,255,255)
//  15 button face (240,240,240)       16 button shadow (160,160,160) 17 gray text (109,109,109)
//  18 button text (0,0,0)             19 inactive caption text (0,0,0)
//  20 button highlight (255,255,255)  21 3D dark shadow (105,105,105) 22 3D light (227,227,227)
//  23 tooltip text (0,0,0)            24 tooltip background (255,255,225)
//  25 unused slot (0,0,0)             26 hot-tracked item (0,102,204)
//  27 active caption gradient (185,209,234)   28 inactive caption gradient (215,228,242)
//  29 highlighted menu item (0,120,215)       30 menu bar (240,240,240)
enum SystemColor : int {
    COLOR_SCROLLBAR = 0,
    COLOR_BACKGROUND = 1,
    COLOR_ACTIVECAPTION = 2,
    COLOR_INACTIVECAPTION = 3,
    COLOR_MENU = 4,
    COLOR_WINDOW = 5,
    COLOR_WINDOWFRAME = 6,
    COLOR_MENUTEXT = 7,
    COLOR_WINDOWTEXT = 8,
    COLOR_CAPTIONTEXT = 9,
    COLOR_ACTIVEBORDER = 10,
    COLOR_INACTIVEBORDER = 11,
    COLOR_APPWORKSPACE = 12,
    COLOR_HIGHLIGHT = 13,
    COLOR_HIGHLIGHTTEXT = 14,
    COLOR_BTNFACE = 15,
    COLOR_BTNSHADOW = 16,
    COLOR_GRAYTEXT = 17,
    COLOR_BTNTEXT = 18,
    COLOR_INACTIVECAPTIONTEXT = 19,
    COLOR_BTNHIGHLIGHT = 20,
    COLOR_3DDKSHADOW = 21,
    COLOR_3DLIGHT = 22,
    COLOR_INFOTEXT = 23,
    COLOR_INFOBK = 24,
    COLOR_HOTLIGHT = 26,
    COLOR_GRADIENTACTIVECAPTION = 27,
    COLOR_GRADIENTINACTIVECAPTION = 28,
    COLOR_MENUHILIGHT = 29,
    COLOR_MENUBAR = 30,
};
constexpr int kSystemColorCount = 31;  // indices 0..30
constexpr std::int32_t kSystemColorFlag = static_cast<std::int32_t>(0x80000000u);
constexpr std::int32_t SystemColorValue(SystemColor index) {
    return kSystemColorFlag | index;
}

// RGB of a system colour index from our table; CLR_INVALID for an index outside it.
COLORREF GetSysColor(int index);

// Resolves an OLE colour: a plain 0x00BBGGRR value is returned as is, a value with the top bit set
// is looked up in the system-colour table. Returns false (and leaves *out alone) for a system
// index outside the table or a plain value with bits above 24 set.
bool OleTranslateColor(std::int32_t oleColor, COLORREF* out);
// Convenience form: the resolved colour, or black when it does not resolve.
COLORREF ResolveOleColor(std::int32_t oleColor);

// Surface pixels are 0xFFRRGGBB (QImage::Format_RGB32 in memory order B, G, R, X).
constexpr std::uint32_t ToPixel(COLORREF c) {
    return 0xFF000000u | ((c & 0xFFu) << 16) | (c & 0xFF00u) | ((c >> 16) & 0xFFu);
}
constexpr COLORREF FromPixel(std::uint32_t p) {
    return ((p >> 16) & 0xFFu) | (p & 0xFF00u) | ((p & 0xFFu) << 16);
}

}  // namespace raster
