// Moving and copying files and folder trees.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <random>
#include <string>

#include "core/ZException.h"
#include "core/ZFile.h"
#include "core/ZFileSystem.h"
#include "core/ZFormat.h"
#include "core/ZStringList.h"
#include "core/ZTranslate.h"

namespace {

[[noreturn]] void ThrowOpen(const char* pattern, const ZString& path) {
    ZThrow(ZFormat(ZTranslate(pattern)).Arg(path).ToString(), ZException::CannotOpen);
}

[[noreturn]] void ThrowCannotRead(const ZString& path) {
    ThrowOpen("File \"{0}\" could not be open. Make sure it exists.", path);
}

[[noreturn]] void ThrowCannotCreate(const ZString& path) {
    ThrowOpen("File \"{0}\" could not be created. Make sure there is no write-protected file already "
              "existing.",
              path);
}

[[noreturn]] void ThrowWriteError(const ZString& path) {
    ZThrow(ZFormat(ZTranslate("Error writing to file \"{0}\". Probably disk full.")).Arg(path).ToString(),
           ZException::InvalidData);
}

// A new empty file beside target; -1 when none could be made.
int CreateTemporaryBeside(const std::string& target, std::string& name) {
    // The file must be in the target's folder because rename works only within one file system.
    // "/a/b.txt" splits into "/a/" and "b.txt" and gives a name like "/a/.b.txt.k3x9q0ab.tmp".
    std::string::size_type slash = target.rfind('/');
    std::string folder = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
    std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
    static const char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    // One generator per thread, so no lock is needed.
    thread_local std::mt19937 random{std::random_device{}()};
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string suffix;
        // sizeof counts the closing zero, hence the - 1.
        for (int i = 0; i < 8; ++i)
            suffix += letters[random() % (sizeof(letters) - 1)];
        name = folder + "." + base + "." + suffix + ".tmp";
        // O_EXCL fails if the name exists, even as a link, so a file of someone else is never
        // opened. Just that failure is worth another name; others, such as a missing folder, end
        // the loop at once.
        int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

// Owns one file descriptor and closes it on leaving the scope, also when an exception is thrown.
// It cannot be copied, since two owners would close the same number twice.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int Get() const { return fd_; }
    // Gives up ownership, so that the caller can close the descriptor and see the result.
    int Release() {
        int fd = fd_;
        fd_ = -1;
        return fd;
    }

private:
    int fd_;
};

bool IsFolderNotLink(const ZString& path) {
    return ZFile::DirectoryExists(path) && !ZFileIsSymbolicLink(path);
}

// The folder serves as its own base, so the names come back bare and can be joined to both the
// source and the target folder.
void ListEntries(const ZString& folder, ZStringList& names) {
    ZFile::GetFileList(true, true, folder, folder, false, names);
}

} // namespace

// Writes a temporary file first and renames it over the target at the end. Until then an existing
// target keeps its old contents, and a failed copy leaves no half-written file under its name. A
// link at the target is replaced, not written through.
void ZFile::Copy(const ZString& from, const ZString& to) {
    const std::string source = ZFileSystemText(from);
    const std::string target = ZFileSystemText(to);
    Descriptor in(::open(source.c_str(), O_RDONLY | O_CLOEXEC));
    struct stat info;
    // A folder can be opened for reading, so it has to be ruled out by its mode.
    if (in.Get() < 0 || ::fstat(in.Get(), &info) != 0 || S_ISDIR(info.st_mode)) ThrowCannotRead(from);

    struct stat existing;
    // rename could not put a file over a folder; checking first avoids copying all the data in
    // vain.
    if (::stat(target.c_str(), &existing) == 0 && S_ISDIR(existing.st_mode)) ThrowCannotCreate(to);
    std::string temporary;
    Descriptor out(CreateTemporaryBeside(target, temporary));
    if (out.Get() < 0) ThrowCannotCreate(to);

    bool ok = true;
    char buffer[65536];
    for (;;) {
        ssize_t got = ::read(in.Get(), buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            ::unlink(temporary.c_str());
            ThrowCannotRead(from);
        }
        if (got == 0) break;
        // write may take fewer bytes than asked, so done advances until the whole block is out.
        for (ssize_t done = 0; done < got && ok;) {
            ssize_t put = ::write(out.Get(), buffer + done, size_t(got - done));
            if (put < 0 && errno == EINTR) continue;
            if (put <= 0)
                ok = false;
            else
                done += put;
        }
        if (!ok) break;
    }
    ::fchmod(out.Get(), info.st_mode & 07777);
    // Some file systems report a failed write as late as close, so its result counts. Release
    // keeps the destructor from closing the number again.
    if (::close(out.Release()) != 0) ok = false;
    if (ok && ::rename(temporary.c_str(), target.c_str()) == 0) return;
    ::unlink(temporary.c_str());
    ThrowWriteError(to);
}

void ZFile::Move(const ZString& from, const ZString& to) {
    if (!IsFolderNotLink(from)) {
        // Rename fails across file systems and when the target exists. Both cases fall through to
        // Copy, which replaces an existing target.
        try {
            Rename(from, to);
            return;
        } catch (const ZException&) {
        }
        Copy(from, to);
        // The copy is complete here, so a source that cannot be deleted stays behind and the move
        // still counts as done.
        try {
            Delete(from);
        } catch (const ZException&) {
        } catch (...) {
            ZReportSystemException(ZString("ZFile::Move"));
        }
        return;
    }
    // A folder is moved entry by entry, so it merges into an existing target folder. An exception
    // from an entry ends the move with the earlier entries already at the target.
    CreatePath(to);
    ZStringList names;
    ListEntries(from, names);
    for (const ZString& name : names)
        Move(ResolveRelativePath(from, name), ResolveRelativePath(to, name));
    // Fails when something is left in the folder, such as a source file that could not be deleted;
    // the folder then stays.
    try {
        RemoveDirectory(from);
    } catch (const ZException&) {
    } catch (...) {
        ZReportSystemException(ZString("ZFile::Move"));
    }
}

void ZFile::CopyTree(const ZString& from, const ZString& to) {
    if (!IsFolderNotLink(from)) {
        Copy(from, to);
        return;
    }
    // Like Move, this merges into an existing folder, and files of the same name are replaced by
    // Copy. A failure stops the walk and leaves what was copied so far.
    CreatePath(to);
    ZStringList names;
    ListEntries(from, names);
    for (const ZString& name : names)
        CopyTree(ResolveRelativePath(from, name), ResolveRelativePath(to, name));
}
