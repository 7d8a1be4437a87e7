#pragma once
// For the tests of folders a user may not read: the superuser reads every folder, so run as root
// (as CI runs) such a check goes to a child process that first becomes the unprivileged user
// "nobody". The folders on the way to the test's own are made passable for it, so that what the
// child meets is only the mode the test set.

#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

// Checks runs as the current user or, as root, as "nobody" in a child: 1 when it held, 0 when it
// did not, -1 when no unprivileged user could be taken (the caller skips then, saying so).
inline int RunUnprivileged(const std::string& folder, const std::function<bool()>& check) {
    if (geteuid() != 0) return check() ? 1 : 0;
    struct passwd* nobody = getpwnam("nobody");
    if (!nobody) return -1;
    // Passable (not readable) for others up to the test program's temporary root.
    const char* root = std::getenv("VANDREL_TEST_ROOT");
    for (std::filesystem::path p = folder;
         root && !p.empty() && p.string().size() >= std::string(root).size(); p = p.parent_path()) {
        struct stat info;
        if (::stat(p.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && (info.st_mode & 07777) != 0)
            ::chmod(p.c_str(), (info.st_mode & 07777) | S_IXOTH);
        if (p == p.parent_path()) break;
    }
    const pid_t child = fork();
    if (child < 0) return -1;
    if (child == 0) {
        if (setgid(nobody->pw_gid) != 0 || setuid(nobody->pw_uid) != 0) _exit(77);
        bool held = false;
        try {
            held = check();
        } catch (...) {
        }
        _exit(held ? 0 : 1);
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status)) return 0;
    return WEXITSTATUS(status) == 77 ? -1 : WEXITSTATUS(status) == 0 ? 1 : 0;
}
