// Writing and removing the library's registry entries.
#include "picker/Registration.h"

#include "picker/Guids.h"

namespace zandrel {

using com::RegValue;

namespace {

const std::string kRoot = com::HKEY_CLASSES_ROOT;
std::string clsidKey() {
    return kRoot + "\\CLSID\\" + com::FormatGuid(CLSID_ColorPick);
}
std::string typeLibKey() {
    return kRoot + "\\TypeLib\\" + com::FormatGuid(LIBID_zandrel);
}
std::string interfaceKey(const com::IID& iid) {
    return kRoot + "\\Interface\\" + com::FormatGuid(iid);
}

// Gives "/usr/lib" for "/usr/lib/x.so", and "." for a bare "x.so".
std::string folderOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

// Each interface points back to the type library by id and version. The "8.0" here must match the
// version subkey RegisterEntries writes under TypeLib, or the lookup from interface to library
// breaks.
void registerInterface(com::Registry& reg, const com::IID& iid, const char* name) {
    const std::string key = interfaceKey(iid);
    reg.setValue(key, "", RegValue::String(name));
    reg.setValue(key + "\\TypeLib", "", RegValue::String(com::FormatGuid(LIBID_zandrel)));
    reg.setValue(key + "\\TypeLib", "Version", RegValue::String("8.0"));
}

}  // namespace

// Changes only the registry object in memory; saving is left to the caller. A key added outside
// the trees listed in UnregisterEntries would survive unregistration.
void RegisterEntries(com::Registry& reg, const std::string& libraryPath) {
    const std::string libid = com::FormatGuid(LIBID_zandrel);
    const std::string clsid = com::FormatGuid(CLSID_ColorPick);
    // Type library zandrel 8.0, locale 0, help string "zandrel".
    reg.setValue(typeLibKey() + "\\8.0", "", RegValue::String(kLibraryName));
    // The "0" level is the locale. The library names itself as the type library file because it
    // carries its own type description.
    reg.setValue(typeLibKey() + "\\8.0\\0\\linux64", "", RegValue::String(libraryPath));
    reg.setValue(typeLibKey() + "\\8.0\\FLAGS", "", RegValue::String("0"));
    reg.setValue(typeLibKey() + "\\8.0\\HELPDIR", "", RegValue::String(folderOf(libraryPath)));
    // The control class and its ProgID.
    reg.setValue(kRoot + "\\" + kProgId, "", RegValue::String(kProgId));
    reg.setValue(kRoot + "\\" + kProgId + "\\CLSID", "", RegValue::String(clsid));
    const std::string c = clsidKey();
    reg.setValue(c, "", RegValue::String(kProgId));
    reg.setValue(c + "\\InprocServer32", "", RegValue::String(libraryPath));
    // Apartment threading ties an instance to the thread that created it, which suits a widget
    // bound to the GUI thread.
    reg.setValue(c + "\\InprocServer32", "ThreadingModel", RegValue::String("Apartment"));
    reg.setValue(c + "\\ProgID", "", RegValue::String(kProgId));
    reg.setValue(c + "\\VERSION", "", RegValue::String("8.0"));
    reg.setValue(c + "\\TypeLib", "", RegValue::String(libid));
    // A mark by presence alone, so the key is created without a value.
    reg.createKey(c + "\\Control");
    // The form is path, comma, resource number, as in "/usr/lib/x.so, 30000".
    reg.setValue(c + "\\ToolboxBitmap32", "",
                 RegValue::String(libraryPath + ", " + std::to_string(kToolboxBitmap)));
    reg.setValue(c + "\\MiscStatus", "", RegValue::String("0"));
    // Subkey 1 holds the flags for the content aspect, in decimal; the parent's "0" covers the
    // other aspects.
    reg.setValue(c + "\\MiscStatus\\1", "", RegValue::String(std::to_string(kMiscStatus)));
    // The interfaces.
    registerInterface(reg, IID__ColorPick, "_ColorPick");
    registerInterface(reg, DIID___ColorPick, "__ColorPick");
}

bool UnregisterEntries(com::Registry& reg) {
    bool removed = false;
    // The |= does not short-circuit, so deleteKey runs for every key even after one was removed,
    // and a partial registration is cleared too. One success is enough for true.
    for (const std::string& key : {kRoot + "\\" + kProgId, clsidKey(), typeLibKey() + "\\8.0",
                                   interfaceKey(IID__ColorPick), interfaceKey(DIID___ColorPick)})
        removed |= reg.deleteKey(key);
    return removed;
}

}  // namespace zandrel
