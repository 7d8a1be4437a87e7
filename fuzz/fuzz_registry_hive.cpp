// The registry hive text: the input is the hive file; keys are opened and values read as the
// installer reads them, then one value is set, which parses the hive again and rewrites it, and
// the rewritten hive must read again.

#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz/FuzzInput.h"
#include "platform/win32/Registry.h"

namespace {

const std::string& HivePath() {
    static const std::string path = [] {
        const std::string folder = fuzz::TempFolder("fuzz-registry");
        setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
        return std::string(folder) + "/Orvanel/registry";
    }();
    return path;
}

void Write(const std::string& path, const uint8_t* data, size_t size) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        // The first run makes the folder through a change of the registry itself.
        HKEY key = nullptr;
        if (RegCreateKeyExW(HKEY_CURRENT_USER, u"Software\\Fuzz", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                            &key, nullptr) == ERROR_SUCCESS)
            RegCloseKey(key);
        file = std::fopen(path.c_str(), "wb");
        if (!file) std::abort();
    }
    if (size) std::fwrite(data, 1, size, file);
    std::fclose(file);
}

// Reads every value the names give below the path (each size first, then the bytes).
void ReadKey(HKEY root, const char16_t* path) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(root, path, 0, KEY_READ, &key) != ERROR_SUCCESS) return;
    for (const char16_t* name :
         {u"", u"DisplayName", u"InstallLocation", u"NoModify", u"multi", u"Value", u"q"}) {
        DWORD type = 0, size = 0;
        if (RegQueryValueExW(key, name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS) continue;
        std::string bytes(size, '\0');
        RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(bytes.data()), &size);
    }
    RegCloseKey(key);
}

void ReadAll() {
    ReadKey(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Vandrel");
    ReadKey(HKEY_LOCAL_MACHINE, u"software\\types");
    ReadKey(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Orvanel\\Vandrel");
    ReadKey(HKEY_CURRENT_USER, u"Software\\Orvanel");
    ReadKey(HKEY_CURRENT_USER, nullptr);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Write(HivePath(), data, size);
    ReadAll();
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Orvanel\\Vandrel", 0, nullptr, 0, KEY_ALL_ACCESS,
                        nullptr, &key, nullptr) == ERROR_SUCCESS) {
        const DWORD one = 1;
        RegSetValueExW(key, u"q", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), sizeof one);
        RegCloseKey(key);
        ReadAll();
    }
    return 0;
}
