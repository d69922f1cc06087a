// Creating objects of in-process servers: a class id (or the programmatic identifier that names one)
// is looked up in the registry (Registry::DefaultPath(), read afresh on every lookup), the server
// library named by its InprocServer32 key is loaded with dlopen once per process, its
// DllGetClassObject gives the class factory, and the factory creates the object.
// CoFreeUnusedLibraries asks every loaded library's DllCanUnloadNow and unloads those that agree.
//
// Registry entries read:  HKEY_CLASSES_ROOT\<ProgID>\CLSID            @ = "{class id}"
//                         HKEY_CLASSES_ROOT\CLSID\{class id}\InprocServer32  @ = library path
#pragma once
#include <string>

#include "platform/com/Unknown.h"

namespace com {

// The four entry points of an in-process server library, exported with C linkage.
using DllGetClassObjectFn = HRESULT (*)(const CLSID* clsid, const IID* iid, void** out);
using DllCanUnloadNowFn = HRESULT (*)();
using DllRegisterServerFn = HRESULT (*)();
using DllUnregisterServerFn = HRESULT (*)();

// REGDB_E_CLASSNOTREG when the ProgID has no class id; REGDB_E_READREGDB when the registry file is
// unreadable; CO_E_CLASSSTRING for a stored class id that does not parse.
HRESULT CLSIDFromProgID(const std::string& progId, CLSID* clsid);
// REGDB_E_CLASSNOTREG without an InprocServer32 path, CO_E_DLLNOTFOUND when the library does not
// load, CO_E_ERRORINDLL when it lacks DllGetClassObject; otherwise what the library answers.
HRESULT CoGetClassObject(const CLSID& clsid, const IID& iid, void** out);
HRESULT CoCreateInstance(const CLSID& clsid, IUnknown* outer, const IID& iid, void** out);
HRESULT CoCreateInstanceByProgID(const std::string& progId, const IID& iid, void** out);
// Unloads every loaded server library whose DllCanUnloadNow returns S_OK; returns how many.
int CoFreeUnusedLibraries();
// Whether the library at `path` is loaded by this layer.
bool IsServerLoaded(const std::string& path);
// The dlopen/dlsym message of the last failed load, for error reports.
std::string LastServerLoadError();

}  // namespace com
