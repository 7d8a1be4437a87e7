// Shell calls: running programs, opening documents, web addresses and mail. No shell is
// involved anywhere: every child gets an argument vector.

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <thread>
#include <vector>

#include "core/ZException.h"
#include "core/ZFile.h"
#include "core/ZFileSystem.h"
#include "core/ZFormat.h"
#include "core/ZStringList.h"
#include "core/ZTranslate.h"

extern char** environ;

namespace {

// Starts a child searched on PATH, in the folder when one is given; the child starts
// with no blocked signals and default dispositions, whatever the host set for itself.
// Returns 0 or the error.
int Spawn(const std::vector<std::string>& arguments, const std::string& folder, pid_t& pid) {
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    int error = posix_spawn_file_actions_init(&actions);
    if (error != 0) return error;
    error = posix_spawnattr_init(&attributes);
    if (error != 0) {
        posix_spawn_file_actions_destroy(&actions);
        return error;
    }
    if (!folder.empty()) error = posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    sigset_t none, defaults;
    sigemptyset(&none);
    sigemptyset(&defaults);
    for (int s = 1; s < 32; ++s)
        if (s != SIGKILL && s != SIGSTOP) sigaddset(&defaults, s);
    if (error == 0) error = posix_spawnattr_setsigmask(&attributes, &none);
    if (error == 0) error = posix_spawnattr_setsigdefault(&attributes, &defaults);
    if (error == 0)
        error = posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    if (error == 0) error = posix_spawnp(&pid, argv[0], &actions, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    return error;
}

// Waits for the child: its exit code, 128 + the signal that ended it, or -1 when it was
// reaped by someone else.
int32_t WaitFor(pid_t pid) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR) return -1;
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return -1;
}

// A child nobody waits for is reaped on a thread of its own, so that it leaves no zombie
// and the host's SIGCHLD disposition is never touched.
void Reap(pid_t pid) {
    try {
        std::thread([pid] {
            int status;
            while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
        }).detach();
    } catch (...) {
        // No thread to spare: the child stays a zombie until the process ends.
    }
}

// Starts a helper with one argument and does not wait for it; false when it cannot be run.
bool OpenWith(const char* helper, const ZString& argument) {
    pid_t pid = 0;
    if (Spawn({helper, ZFileSystemText(argument)}, std::string(), pid) != 0) return false;
    Reap(pid);
    return true;
}

bool StartsWithNoCase(const ZString& text, const char* prefix) {
    ZString start(prefix);
    return ZString::CompareNoCase(text, 0, start, 0, start.GetLength()) == 0 &&
           text.GetLength() >= start.GetLength();
}

// An http or https address with a host part: "http://" followed by a path of the local
// disk ("http:///bin/sh") or nothing does not count.
bool IsWebAddress(const ZString& address) {
    int32_t rest;
    if (StartsWithNoCase(address, "http://"))
        rest = 7;
    else if (StartsWithNoCase(address, "https://"))
        rest = 8;
    else
        return false;
    return address.GetLength() > rest && address[rest] != '/' && address[rest] != '\\';
}

// Percent-encoding of the UTF-8 bytes of a text; letters, digits and "-._~" stay, and "@"
// when keepAt is set.
ZString PercentEncode(const ZString& text, bool keepAt) {
    static const char digits[] = "0123456789ABCDEF";
    ZBuffer bytes = text.ToUTF8(false);
    std::string out;
    for (int32_t i = 0; i < bytes.GetSize(); ++i) {
        unsigned char c = bytes.GetData()[i];
        bool keep = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                    c == '.' || c == '_' || c == '~' || (keepAt && c == '@');
        if (keep) {
            out += char(c);
        } else {
            out += '%';
            out += digits[c >> 4];
            out += digits[c & 15];
        }
    }
    return ZString::Copy8Bit(out.c_str());
}

} // namespace

int32_t ZFile::Execute(const ZString& file, const ZStringList* arguments, const ZString& folder, bool wait) {
    ZString failure = ZFormat(ZTranslate("Could not execute file \"{0}\".")).Arg(file).ToString();
    if (file.IsEmpty()) ZFileThrowSystemError(failure, ENOENT); // nothing to run or open
    std::string where;
    if (!folder.IsEmpty()) {
        if (!DirectoryExists(folder)) ZFileThrowSystemError(failure, ENOENT);
        where = ZFileSystemText(folder);
    }

    std::vector<std::string> argv{ZFileSystemText(file)};
    if (arguments)
        for (const ZString& argument : *arguments)
            argv.push_back(ZFileSystemText(argument));
    pid_t pid = 0;
    int error = Spawn(argv, where, pid);
    if (error == 0) {
        if (wait) return WaitFor(pid);
        Reap(pid);
        return int32_t(pid);
    }

    // Not a program: open it as a document with the desktop's opener.
    if (Spawn({"xdg-open", argv[0]}, where, pid) == 0) {
        if (wait) return WaitFor(pid);
        Reap(pid);
        return 0;
    }
    ZFileThrowSystemError(failure, error);
}

void ZFile::ExecuteWWW(const ZString& address) {
    try {
        if (address.IsEmpty()) return;
        ZString url = address.Find(char16_t(':')) < 0 ? ZString("http://") + address : address;
        if (!IsWebAddress(url)) return;
        OpenWith("xdg-open", url);
    } catch (const ZException&) {
    } catch (...) {
        ZReportSystemException(ZString("ZFile::ExecuteWWW"));
    }
}

void ZFile::ExecuteMail(const ZString& address, const ZString& subject) {
    try {
        ZString uri = ZString("mailto:") + PercentEncode(address, true);
        if (!subject.IsEmpty()) uri += ZString("?subject=") + PercentEncode(subject, false);
        OpenWith("xdg-email", uri);
    } catch (const ZException&) {
    } catch (...) {
        ZReportSystemException(ZString("ZFile::ExecuteMail"));
    }
}
