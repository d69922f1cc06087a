// zandrel-regsvr [/u] PATH: registers (or with /u unregisters) the in-process server library at
// PATH by calling its DllRegisterServer (DllUnregisterServer). The registry is the file named by
// $ZANDREL_REGISTRY, else the default under the XDG data folder.
//
// /u on a library file that no longer exists removes the entries registered for that path itself;
// /u with nothing to remove (no registry file, or no entries of the library) changes nothing and
// says so. A registry that cannot be read is reported with its line and the reason.
// Exit status: 0 done (or nothing to do), 1 the library or the registry failed, 2 wrong arguments.
#include <dlfcn.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "platform/com/Registry.h"
#include "platform/com/Server.h"
#include "platform/com/ServerEntries.h"

namespace {

constexpr const char* kUsage =
    "usage: zandrel-regsvr [/u] PATH\n"
    "       zandrel-regsvr --help\n"
    "Registers the in-process server library at PATH (calls its DllRegisterServer), or with /u (-u)\n"
    "unregisters it (DllUnregisterServer; for a library file that is gone, the entries registered\n"
    "for PATH are removed). The registry is $ZANDREL_REGISTRY, else\n"
    "$XDG_DATA_HOME/pelmora/registry.reg (~/.local/share/pelmora/registry.reg).\n"
    "Exit status: 0 done or nothing to do, 1 failure, 2 wrong arguments.\n";

// Why the registry cannot be read, or "" when it can.
std::string registryProblem(const std::string& registry) {
    try {
        com::Registry(registry).load();
        return {};
    } catch (const com::RegistryError& e) {
        return e.what();
    }
}

// The entries of a library that is gone: found by the path they name.
int unregisterMissing(const std::string& path, const std::string& registry) {
    const std::string absolute = std::filesystem::weakly_canonical(std::filesystem::absolute(path)).string();
    try {
        com::Registry reg(registry);
        if (!reg.load() || com::RemoveServerEntries(reg, absolute) == 0) {
            std::printf("nothing to remove: no entries for %s in %s\n", absolute.c_str(), registry.c_str());
            return 0;
        }
        reg.save();
    } catch (const com::RegistryError& e) {
        std::fprintf(stderr, "zandrel-regsvr: %s\n", e.what());
        return 1;
    }
    std::printf("unregistered %s (the library file is gone) in %s\n", absolute.c_str(), registry.c_str());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    bool unregister = false;
    const char* path = nullptr;
    int paths = 0;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (std::strcmp(argv[i], "/u") == 0 || std::strcmp(argv[i], "-u") == 0)
            unregister = true;
        else
            path = argv[i], ++paths;
    }
    if (paths != 1) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    const std::string registry = com::Registry::DefaultPath();
    char resolved[PATH_MAX];
    if (!realpath(path, resolved)) {
        if (unregister) return unregisterMissing(path, registry);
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
    if (com::FAILED(hr)) {
        std::fprintf(stderr, "zandrel-regsvr: %s failed with 0x%08X (registry %s)\n", entry,
                     static_cast<unsigned>(hr), registry.c_str());
        if (const std::string why = registryProblem(registry); !why.empty())
            std::fprintf(stderr, "zandrel-regsvr: the registry is not valid, left as it is: %s\n",
                         why.c_str());
        return 1;
    }
    if (hr == com::S_FALSE && unregister) {
        std::printf("nothing to remove: %s is not registered in %s\n", resolved, registry.c_str());
        return 0;
    }
    std::printf("%s %s in %s\n", unregister ? "unregistered" : "registered", resolved, registry.c_str());
    return 0;
}
