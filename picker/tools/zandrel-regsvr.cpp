// zandrel-regsvr [/u] PATH: registers (or with /u unregisters) the in-process server library at
// PATH by calling its DllRegisterServer (DllUnregisterServer). The registry is the file named by
// $ZANDREL_REGISTRY, else the default under the XDG data folder.
// Exit status: 0 done, 1 the library failed or could not be loaded, 2 wrong arguments.
#include <dlfcn.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/com/Registry.h"
#include "platform/com/Server.h"

int main(int argc, char** argv) {
    bool unregister = false;
    const char* path = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "/u") == 0 || std::strcmp(argv[i], "-u") == 0)
            unregister = true;
        else if (!path)
            path = argv[i];
        else
            path = nullptr, i = argc;  // more than one path
    }
    if (!path || argc > 3) {
        std::fprintf(stderr, "usage: zandrel-regsvr [/u] PATH\n");
        return 2;
    }
    char resolved[PATH_MAX];
    if (!realpath(path, resolved)) {
        std::fprintf(stderr, "zandrel-regsvr: %s: no such file\n", path);
        return 1;
    }
    void* lib = dlopen(resolved, RTLD_NOW | RTLD_LOCAL);
    if (!lib) {
        std::fprintf(stderr, "zandrel-regsvr: cannot load %s: %s\n", resolved, dlerror());
        return 1;
    }
    const char* entry = unregister ? "DllUnregisterServer" : "DllRegisterServer";
    auto fn = reinterpret_cast<com::DllRegisterServerFn>(dlsym(lib, entry));
    if (!fn) {
        std::fprintf(stderr, "zandrel-regsvr: %s has no %s\n", resolved, entry);
        dlclose(lib);
        return 1;
    }
    const com::HRESULT hr = fn();
    // The library stays loaded until the tool exits: its static objects are freed at exit.
    const std::string registry = com::Registry::DefaultPath();
    if (com::FAILED(hr)) {
        std::fprintf(stderr, "zandrel-regsvr: %s failed with 0x%08X (registry %s)\n", entry,
                     static_cast<unsigned>(hr), registry.c_str());
        return 1;
    }
    std::printf("%s %s in %s\n", unregister ? "unregistered" : "registered", resolved, registry.c_str());
    return 0;
}
