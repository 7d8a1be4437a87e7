#pragma once
// The installer tests' sandbox: one temporary root that holds every folder the installer
// writes to. The fixture points HOME and the desktop conventions' variables at folders under
// the root, for the test process and for every child it starts (they inherit the environment),
// and refuses to run while HOME is still the real one. The folder map, the registry hive
// ($XDG_CONFIG_HOME/Orvanel/registry), the menu entries, the desktop and the plug-in folders
// ({user}/.vst) then all lie under the root.

#include <gtest/gtest.h>
#include <pwd.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/ZFile.h"
#include "core/ZString.h"

namespace sandbox {

namespace fs = std::filesystem;

inline std::string Text(const ZString& s) {
    ZBuffer bytes = s.ToUTF8(false);
    return std::string(reinterpret_cast<const char*>(bytes.GetData()), size_t(bytes.GetSize()));
}

// Paths in the tests are ASCII; a byte copy keeps them exact.
inline ZString Z(const std::string& s) {
    return ZString::Copy8Bit(s.c_str());
}

inline std::string RealHome() {
    struct passwd* entry = getpwuid(getuid());
    return entry && entry->pw_dir ? std::string(entry->pw_dir) : std::string();
}

class InstallerSandbox : public ::testing::Test {
public:
    static constexpr const char* Variables[] = {"HOME",          "XDG_CONFIG_HOME", "XDG_DATA_HOME",
                                                "XDG_DATA_DIRS", "XDG_DESKTOP_DIR", "XDG_DOCUMENTS_DIR",
                                                "TMPDIR"};

protected:
    void SetUp() override {
        for (const char* name : Variables) {
            const char* value = getenv(name);
            saved_[name] = value ? std::optional<std::string>(value) : std::nullopt;
        }
        std::string pattern = (fs::temp_directory_path() / "vandrel-sandbox-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root_ = fs::canonical(pattern);
        const std::map<std::string, std::string> folders = {
            {"HOME", "home"},
            {"XDG_CONFIG_HOME", "home/.config"},
            {"XDG_DATA_HOME", "home/.local/share"},
            {"XDG_DATA_DIRS", "shared"},
            {"XDG_DESKTOP_DIR", "home/Desktop"},
            {"XDG_DOCUMENTS_DIR", "home/Documents"},
            {"TMPDIR", "tmp"},
        };
        for (auto& [name, relative] : folders) {
            fs::create_directories(root_ / relative);
            setenv(name.c_str(), (root_ / relative).c_str(), 1);
        }
        std::string home = getenv("HOME");
        std::string real = RealHome();
        ASSERT_FALSE(!real.empty() && fs::weakly_canonical(home) == fs::weakly_canonical(real))
            << "the sandbox refuses to run with the real HOME";
        ASSERT_EQ(home.compare(0, root_.string().size(), root_.string()), 0);
    }

    void TearDown() override {
        for (int index = 0; index < 16; index++)
            ZFile::SetSystemFolderOverride(index, ZString());
        for (auto& [name, value] : saved_)
            if (value)
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
        std::error_code ignored;
        // Read-only files and folders made by a test must not stop the clean-up.
        for (auto it = fs::recursive_directory_iterator(root_, ignored);
             it != fs::recursive_directory_iterator(); it.increment(ignored))
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
        fs::remove_all(root_, ignored);
    }

    const fs::path& Root() const { return root_; }
    fs::path Home() const { return root_ / "home"; }
    fs::path HivePath() const { return root_ / "home/.config/Orvanel/registry"; }
    bool UnderRoot(const std::string& path) const {
        return path.compare(0, root_.string().size() + 1, root_.string() + "/") == 0;
    }

private:
    fs::path root_;
    std::map<std::string, std::optional<std::string>> saved_;
};

} // namespace sandbox
