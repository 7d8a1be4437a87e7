#pragma once
// The temporary home of a test program: a folder "vandrel-test-<pid>-XXXXXX" in TMPDIR (else
// /tmp) with the folders HOME, the XDG variables and TMPDIR point into, and a lock file the
// program holds for as long as it runs (a forked child holds it too). A program ended by its
// watchdog or by hand leaves its home behind; the next program that makes one removes those
// homes whose process is gone.

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

namespace testhome {

// The lock file inside each home.
inline constexpr const char* LockName = "owner.lock";

// The pid a home's folder name gives, or -1 for a name this kit does not make.
pid_t OwnerOfName(const std::string& name);

// Removes the homes in the folder whose process no longer runs, and nothing else: a folder that
// bears a home's name (with a pid), is a real folder of this user, holds the lock file as a plain
// file of this user, whose lock nobody holds, and whose pid no process has. The paths removed.
std::vector<std::filesystem::path> RemoveStaleHomes(const std::filesystem::path& folder);

// Makes the home in the folder, locked for this process, and points the variables into it. The
// lock's descriptor stays open until the program ends. False (with a message on standard error)
// when it cannot be made.
bool MakeHome(const std::filesystem::path& folder, std::filesystem::path& root);

// Removes a home with all it holds, also the read-only files and folders a test left.
void RemoveHome(const std::filesystem::path& root);

} // namespace testhome
