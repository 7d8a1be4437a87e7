#pragma once
// Temporary folders and small file helpers for the installer engine tests.

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "core/ZException.h"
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

#include <spawn.h>
#include <sys/wait.h>

#include <cstdint>
#include <vector>

extern char** environ;

namespace testtree {

// Runs a program with arguments (no shell); its exit status, -1 when it could not run.
inline int RunProgram(const std::vector<std::string>& args, const std::string& stdoutFile = std::string(),
                      const std::string& stdinFile = std::string()) {
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!stdoutFile.empty())
        posix_spawn_file_actions_addopen(&actions, 1, stdoutFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (!stdinFile.empty()) posix_spawn_file_actions_addopen(&actions, 0, stdinFile.c_str(), O_RDONLY, 0);
    pid_t pid;
    int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) < 0) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Bytes that compress somewhat: words from a small vocabulary with noise.
inline std::string Mixed(size_t size, uint32_t seed) {
    static const char* words[] = {"filter ", "band ", "gain ", "preset ", "Q ", "\n", "0.5 ", "-12 dB "};
    std::string out;
    out.reserve(size);
    uint32_t x = seed * 2654435761u + 1;
    while (out.size() < size) {
        x = x * 1664525u + 1013904223u;
        if ((x >> 28) < 3)
            out += char(x >> 8);
        else
            out += words[(x >> 16) % 8];
    }
    out.resize(size);
    return out;
}

// The message and code of the ZException a body throws, or "no exception".
struct Message {
    std::string text;
    int32_t code = -1;
};

template <class F>
Message Catch(F&& body) {
    try {
        body();
    } catch (const ZException& e) {
        return Message{Text(e.GetMessage()), e.GetCode()};
    }
    return Message{"no exception"};
}

#ifdef VANDREL_PACK
// Runs the packer; asserts nothing, returns its exit status.
inline int Pack(const std::vector<std::string>& args) {
    std::vector<std::string> all{VANDREL_PACK};
    all.insert(all.end(), args.begin(), args.end());
    return RunProgram(all);
}
#endif

} // namespace testtree
