// The registry entries of in-process servers taken as a whole: removing every entry that names a
// server library by its path, for a library whose file is gone and so cannot unregister itself.
#pragma once
#include <string>

#include "platform/com/Registry.h"

namespace com {

// Removes, for every class whose InprocServer32 is `libraryPath`, its CLSID key and the ProgIDs
// that name that class; for every type library version whose file (any locale, any platform) is
// `libraryPath`, that version and the interfaces registered with it. Returns how many keys went
// (0: nothing named the path). Other entries stay as they are.
int RemoveServerEntries(Registry& reg, const std::string& libraryPath);

}  // namespace com
