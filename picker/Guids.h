// The library's fixed identities: type library, control class and its two interfaces, and the
// dispatch ids of the control's members and events. They never change from build to build. The
// texts are macros as well, so the type description the library carries is written from them.
#pragma once
#include "platform/com/Dispatch.h"

#define ZANDREL_LIBID_TEXT "{3F1C6A52-8E0B-4D77-9A6E-51B2C40D7E10}"
#define ZANDREL_CLSID_TEXT "{A7D2E915-3C48-4B0F-8E61-2F9B7C5D0A34}"
#define ZANDREL_IID_TEXT "{5B8E0C27-D6A1-4F39-B274-9C03E8F1A6D5}"
#define ZANDREL_DIID_TEXT "{E2946F0B-71CD-4A85-9D3E-06B5A8C2F417}"
#define ZANDREL_DISPID_COLOR 0x68030000
#define ZANDREL_DISPID_TEXT 0x68030001
#define ZANDREL_DISPID_ENABLED 0x68030002
#define ZANDREL_DISPID_MAKEMEFLAT 0x60030009
#define ZANDREL_DISPID_DROPDOWN 1
#define ZANDREL_DISPID_CLICK 2

namespace zandrel {

inline const com::GUID LIBID_zandrel = com::GuidFromLiteral(ZANDREL_LIBID_TEXT);
inline const com::CLSID CLSID_ColorPick = com::GuidFromLiteral(ZANDREL_CLSID_TEXT);
inline const com::IID IID__ColorPick = com::GuidFromLiteral(ZANDREL_IID_TEXT);
inline const com::IID DIID___ColorPick = com::GuidFromLiteral(ZANDREL_DIID_TEXT);

constexpr const char* kProgId = "zandrel.ColorPick";
constexpr const char* kLibraryName = "zandrel";

constexpr com::DISPID DISPID_Color = ZANDREL_DISPID_COLOR;
constexpr com::DISPID DISPID_Text = ZANDREL_DISPID_TEXT;
constexpr com::DISPID DISPID_Enabled = ZANDREL_DISPID_ENABLED;
constexpr com::DISPID DISPID_MakeMeFlat = ZANDREL_DISPID_MAKEMEFLAT;
constexpr com::DISPID DISPID_DropDown = ZANDREL_DISPID_DROPDOWN;
constexpr com::DISPID DISPID_Click = ZANDREL_DISPID_CLICK;

}  // namespace zandrel
