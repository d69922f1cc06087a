// The library's fixed identities: type library, control class and its two interfaces, and the
// dispatch ids of the control's members and events. They never change from build to build.
#pragma once
#include "platform/com/Dispatch.h"

namespace zandrel {

inline const com::GUID LIBID_zandrel = com::GuidFromLiteral("{3F1C6A52-8E0B-4D77-9A6E-51B2C40D7E10}");
inline const com::CLSID CLSID_ColorPick = com::GuidFromLiteral("{A7D2E915-3C48-4B0F-8E61-2F9B7C5D0A34}");
inline const com::IID IID__ColorPick = com::GuidFromLiteral("{5B8E0C27-D6A1-4F39-B274-9C03E8F1A6D5}");
inline const com::IID DIID___ColorPick = com::GuidFromLiteral("{E2946F0B-71CD-4A85-9D3E-06B5A8C2F417}");

constexpr const char* kProgId = "zandrel.ColorPick";
constexpr const char* kLibraryName = "zandrel";

constexpr com::DISPID DISPID_Color = 0x68030000;
constexpr com::DISPID DISPID_Text = 0x68030001;
constexpr com::DISPID DISPID_Enabled = 0x68030002;
constexpr com::DISPID DISPID_MakeMeFlat = 0x60030009;
constexpr com::DISPID DISPID_DropDown = 1;
constexpr com::DISPID DISPID_Click = 2;

}  // namespace zandrel
