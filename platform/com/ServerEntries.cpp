// Removal of the registry entries that name a server library's path.
#include "platform/com/ServerEntries.h"

#include <optional>

#include "platform/com/Guid.h"

namespace com {
namespace {

// Deletes what the registry holds for one library path, in two independent passes: classes with
// their ProgIDs, then type library versions with their interfaces. Only the Registry object in
// memory changes; the caller has to save() it.
const std::string kRoot = HKEY_CLASSES_ROOT;

// Compares parsed ids, not text, so letter case does not matter; an absent or unparsable id equals
// nothing.
bool sameGuid(const std::optional<std::string>& a, const std::string& b) {
    if (!a) return false;
    const auto ga = ParseGuid(*a), gb = ParseGuid(b);
    return ga && gb && *ga == *gb;
}

int removeClasses(Registry& reg, const std::string& libraryPath) {
    int removed = 0;
    // subKeys() returns a vector of its own, so deleting keys inside the loop does not disturb the
    // iteration.
    for (const std::string& clsid : reg.subKeys(kRoot + "\\CLSID")) {
        const std::string key = kRoot + "\\CLSID\\" + clsid;
        if (reg.stringValue(key + "\\InprocServer32", "") != libraryPath) continue;
        for (const char* progIdKey : {"\\ProgID", "\\VersionIndependentProgID"}) {
            const auto progId = reg.stringValue(key + progIdKey, "");
            // A ProgID goes only if its own CLSID value leads back to this class; one since taken
            // over by another class stays. If both entries name the same key, the second lookup
            // finds nothing, so it is counted once.
            if (progId && !progId->empty() && progId->find('\\') == std::string::npos &&
                sameGuid(reg.stringValue(kRoot + "\\" + *progId + "\\CLSID", ""), clsid))
                removed += reg.deleteKey(kRoot + "\\" + *progId);
        }
        // Counts one however many subkeys go along: a class with two separate ProgIDs adds 3 in
        // all.
        removed += reg.deleteKey(key);
    }
    return removed;
}

// Whether a type library version names the file under any locale and platform.
bool versionNames(const Registry& reg, const std::string& versionKey, const std::string& libraryPath) {
    for (const std::string& locale : reg.subKeys(versionKey))
        for (const std::string& platform : reg.subKeys(versionKey + "\\" + locale))
            if (reg.stringValue(versionKey + "\\" + locale + "\\" + platform, "") == libraryPath) return true;
    return false;
}

int removeTypeLibraries(Registry& reg, const std::string& libraryPath) {
    int removed = 0;
    for (const std::string& libid : reg.subKeys(kRoot + "\\TypeLib")) {
        const std::string libKey = kRoot + "\\TypeLib\\" + libid;
        for (const std::string& version : reg.subKeys(libKey)) {
            if (!versionNames(reg, libKey + "\\" + version, libraryPath)) continue;
            removed += reg.deleteKey(libKey + "\\" + version);
            for (const std::string& iid : reg.subKeys(kRoot + "\\Interface")) {
                const std::string key = kRoot + "\\Interface\\" + iid;
                const auto v = reg.stringValue(key + "\\TypeLib", "Version");
                // An interface without a Version value goes with whichever version of its library
                // is removed first; otherwise the version text must match exactly.
                if (sameGuid(reg.stringValue(key + "\\TypeLib", ""), libid) && (!v || *v == version))
                    removed += reg.deleteKey(key);
            }
        }
    }
    return removed;
}

}  // namespace

int RemoveServerEntries(Registry& reg, const std::string& libraryPath) {
    return removeClasses(reg, libraryPath) + removeTypeLibraries(reg, libraryPath);
}

}  // namespace com
