#pragma once
// Loading the built plug-in as a host does: dlopen of the file, entry points by dlsym. Its data
// folders go to a temporary folder made once per process and removed at exit.

#include "tests/support/TempPattern.h"
#include <cstdlib>
#include <dlfcn.h>
#include <filesystem>
#include <string>

namespace hostlib {

// The folder's name lives in a plain array, so the exit handler that removes it never outlives it.
inline const char* DataFolder() {
    static char name[4096];
    static const bool made = [] {
        const std::string pattern = TempPattern("vandrel-host-XXXXXX");
        if (pattern.size() >= sizeof name) return false;
        pattern.copy(name, pattern.size());
        if (!mkdtemp(name)) return false;
        setenv("XDG_DATA_HOME", name, 1);
        setenv("XDG_CONFIG_HOME", name, 1);
        std::atexit([] { std::filesystem::remove_all(name); });
        return true;
    }();
    return made ? name : "";
}

// The library, or null (dlerror tells why).
inline void* Open(const char* path) {
    DataFolder();
    return dlopen(path, RTLD_NOW | RTLD_LOCAL);
}

template <class F>
F Find(void* library, const char* name) {
    return reinterpret_cast<F>(dlsym(library, name));
}

} // namespace hostlib
