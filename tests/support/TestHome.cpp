#include "tests/support/TestHome.h"

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace testhome {

namespace {

namespace fs = std::filesystem;

constexpr const char* Prefix = "vandrel-test-";

// The folders of a home, relative to its root, and the variables that name them.
constexpr const char* Folders[][2] = {
    {"HOME", "home"},
    {"XDG_CONFIG_HOME", "home/.config"},
    {"XDG_DATA_HOME", "home/.local/share"},
    {"XDG_CACHE_HOME", "home/.cache"},
    {"XDG_DATA_DIRS", "shared"},
    {"XDG_DOCUMENTS_DIR", "home/Documents"},
    {"XDG_DESKTOP_DIR", "home/Desktop"},
    {"TMPDIR", "tmp"},
};

// A process of that pid exists (one of another user's counts too, and so does a zombie).
bool Running(pid_t pid) {
    return kill(pid, 0) == 0 || errno == EPERM;
}

// Whether the home at path is one this kit made for a process that is gone. The folder and its
// lock file are opened without following links and must be this user's own; the lock must be
// free (its owner, and every child it forked, has ended) and the pid unused (a home whose lock
// file is just being made is locked a moment later by its running owner).
bool IsStale(const fs::path& path, pid_t pid) {
    const int dir = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (dir < 0) return false;
    bool stale = false;
    struct stat folder {};
    if (fstat(dir, &folder) == 0 && folder.st_uid == geteuid()) {
        const int lock = openat(dir, LockName, O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        if (lock >= 0) {
            struct stat file {};
            stale = fstat(lock, &file) == 0 && S_ISREG(file.st_mode) && file.st_uid == geteuid() &&
                    flock(lock, LOCK_EX | LOCK_NB) == 0 && !Running(pid);
            close(lock);
        }
    }
    close(dir);
    return stale;
}

} // namespace

pid_t OwnerOfName(const std::string& name) {
    const size_t prefix = std::strlen(Prefix);
    if (name.compare(0, prefix, Prefix) != 0) return -1;
    size_t at = prefix;
    long pid = 0;
    while (at < name.size() && std::isdigit(static_cast<unsigned char>(name[at])) && at - prefix < 10)
        pid = pid * 10 + (name[at++] - '0');
    // The pid, a dash and mkdtemp's six letters and digits, nothing more.
    if (at == prefix || pid <= 0 || pid > 0x7fffffffL || at >= name.size() || name[at] != '-') return -1;
    const std::string tail = name.substr(at + 1);
    if (tail.size() != 6) return -1;
    for (char c : tail)
        if (!std::isalnum(static_cast<unsigned char>(c))) return -1;
    return pid_t(pid);
}

std::vector<fs::path> RemoveStaleHomes(const fs::path& folder) {
    std::vector<fs::path> removed;
    std::error_code error;
    for (auto it = fs::directory_iterator(folder, error); !error && it != fs::directory_iterator();
         it.increment(error)) {
        const fs::path path = it->path();
        const pid_t pid = OwnerOfName(path.filename().string());
        if (pid <= 0 || !IsStale(path, pid)) continue;
        RemoveHome(path);
        removed.push_back(path);
    }
    return removed;
}

bool MakeHome(const fs::path& folder, fs::path& made) {
    std::string pattern = (folder / (std::string(Prefix) + std::to_string(getpid()) + "-XXXXXX")).string();
    if (!mkdtemp(pattern.data())) {
        std::fprintf(stderr, "test main: cannot make a temporary home in %s: %s\n", pattern.c_str(),
                     std::strerror(errno));
        return false;
    }
    std::error_code error;
    const fs::path root = fs::canonical(pattern, error);
    // The lock is held from its making to the program's end; its descriptor is left open on
    // purpose (not across exec: a program started by a test makes a home of its own).
    const int lock =
        error ? -1
              : open((root / LockName).c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (lock < 0 || flock(lock, LOCK_EX) != 0) {
        std::fprintf(stderr, "test main: cannot lock the temporary home %s: %s\n", pattern.c_str(),
                     std::strerror(errno));
        if (lock >= 0) close(lock);
        RemoveHome(pattern);
        return false;
    }
    for (const auto& [name, relative] : Folders) {
        fs::create_directories(root / relative, error);
        setenv(name, (root / relative).c_str(), 1);
    }
    made = root;
    return true;
}

void RemoveHome(const fs::path& root) {
    std::error_code ignored;
    // Read-only files and folders a test left must not stop the clean-up.
    for (auto it = fs::recursive_directory_iterator(root, ignored); it != fs::recursive_directory_iterator();
         it.increment(ignored))
        if (!it->is_symlink(ignored))
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(root, ignored);
}

} // namespace testhome
