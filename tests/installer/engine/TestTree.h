#pragma once
// Temporary folders and small file helpers for the installer engine tests.

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "core/ZString.h"

namespace testtree {

namespace fs = std::filesystem;

inline std::string Text(const ZString& s) {
    ZBuffer bytes = s.ToUTF8(false);
    return std::string(reinterpret_cast<const char*>(bytes.GetData()), size_t(bytes.GetSize()));
}

inline ZString Z(const std::string& s) {
    // Paths and names in the tests are ASCII.
    return ZString::Copy8Bit(s.c_str());
}

inline void Write(const fs::path& path, const std::string& content) {
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out << content;
}

inline std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Every file below root, relative path -> content ("/" for an empty folder).
inline std::map<std::string, std::string> Snapshot(const fs::path& root) {
    std::map<std::string, std::string> out;
    if (!fs::exists(root)) return out;
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
        std::string rel = fs::relative(it->path(), root).string();
        if (it->is_symlink())
            out[rel] = "->" + fs::read_symlink(it->path()).string();
        else if (it->is_directory()) {
            if (fs::is_empty(it->path())) out[rel] = "/";
        } else
            out[rel] = Read(it->path());
    }
    return out;
}

// A fresh folder under the temporary folder, removed with the object.
class TempDir {
public:
    TempDir() {
        std::string pattern = (fs::temp_directory_path() / "vandrel-engine-XXXXXX").string();
        char* made = mkdtemp(pattern.data());
        path_ = made ? fs::path(made) : fs::path();
    }
    ~TempDir() {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const fs::path& Path() const { return path_; }
    fs::path operator/(const std::string& rel) const { return path_ / rel; }
    ZString Z(const std::string& rel = std::string()) const {
        return testtree::Z(rel.empty() ? path_.string() : (path_ / rel).string());
    }

private:
    fs::path path_;
};

} // namespace testtree
