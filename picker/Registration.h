// The library's registry entries: the type library "zandrel" 8.0 (locale 0), the control class
// ColorPick under the ProgID "zandrel.ColorPick" (in-process server path, control mark, toolbox
// bitmap 30000, MiscStatus 131473) and the interfaces _ColorPick and __ColorPick.
#pragma once
#include <string>

#include "platform/com/Registry.h"

namespace zandrel {

// OLEMISC_RECOMPOSEONRESIZE | OLEMISC_CANTLINKINSIDE | OLEMISC_INSIDEOUT |
// OLEMISC_ACTIVATEWHENVISIBLE | OLEMISC_SETCLIENTSITEFIRST.
constexpr int kMiscStatus = 0x1 | 0x10 | 0x80 | 0x100 | 0x20000;
static_assert(kMiscStatus == 131473);
constexpr int kToolboxBitmap = 30000;

// Writes every entry, naming `libraryPath` as the server.
void RegisterEntries(com::Registry& reg, const std::string& libraryPath);
// Removes exactly those entries (the keys that hold them, with everything under them); the keys
// they live in (CLSID, TypeLib, Interface, the root, the library's own TypeLib key) and every other
// entry stay as they are. False when there was nothing to remove.
bool UnregisterEntries(com::Registry& reg);

}  // namespace zandrel
