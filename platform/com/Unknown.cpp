// The module's count of live objects and server locks.
#include "platform/com/Unknown.h"

namespace com {
namespace {
long g_moduleCount = 0;
}

void ModuleAddRef() {
    ++g_moduleCount;
}
void ModuleRelease() {
    if (g_moduleCount > 0) --g_moduleCount;
}
long ModuleObjectCount() {
    return g_moduleCount;
}

}  // namespace com
