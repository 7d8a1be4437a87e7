// Queries and changes of files and folders, and the special folders.

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <vector>

#include "core/ZException.h"
#include "core/ZFile.h"
#include "core/ZFileSystem.h"
#include "core/ZFormat.h"
#include "core/ZTranslate.h"

namespace {

ZString Translated(const char* pattern, const ZString& a) {
    return ZFormat(ZTranslate(pattern)).Arg(a).ToString();
}

ZString Translated(const char* pattern, const ZString& a, const ZString& b) {
    return ZFormat(ZTranslate(pattern)).Arg(a).Arg(b).ToString();
}

[[noreturn]] void ThrowNoSystemFolder(int error) {
    // Not translated: the text is the system's own.
    ZFileThrowSystemError(ZString("Could not retrieve system path."), error);
}

// An environment variable that holds an absolute folder, in the framework form; empty when
// unset, empty or relative (relative values are ignored, as the desktop conventions say).
ZString EnvironmentFolder(const char* name) {
    const char* value = getenv(name);
    if (!value || value[0] != '/') return ZString();
    // CombinePath drops a final "/", so "/data/" comes back as "/data" and later joins start from
    // one form.
    return ZFile::CombinePath(ZFileFromSystemText(value));
}

// HOME takes precedence over the user database. When neither gives an absolute folder this throws,
// so callers never receive an empty home.
ZString HomeFolder() {
    ZString home = EnvironmentFolder("HOME");
    if (!home.IsEmpty()) return home;
    std::vector<char> buffer(16384);
    struct passwd entry;
    struct passwd* found = nullptr;
    // The strings of entry lie inside buffer, which must live until pw_dir has been read.
    // getpwuid_r returns its error instead of setting errno; 0 with a null found means the user
    // has no entry, reported below as ENOENT.
    int error = getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found);
    if (error != 0 || !found || !found->pw_dir || found->pw_dir[0] != '/')
        ThrowNoSystemFolder(error != 0 ? error : ENOENT);
    return ZFile::CombinePath(ZFileFromSystemText(found->pw_dir));
}

ZString InHome(const char* relative) {
    return ZFile::ResolveRelativePath(HomeFolder(), ZString(relative));
}

ZString UserDataFolder() {
    ZString folder = EnvironmentFolder("XDG_DATA_HOME");
    return folder.IsEmpty() ? InHome(".local/share") : folder;
}

// The first writable folder of the shared data folders, else the user's.
ZString CommonDataFolder() {
    const char* value = getenv("XDG_DATA_DIRS");
    std::string list = value && *value ? value : "/usr/local/share/:/usr/share/";
    size_t start = 0;
    // An entry that ends at the end of the list sets start to size + 1, which ends the loop. Empty
    // entries, as from "a::b" or a final ":", are passed over by the test below.
    while (start <= list.size()) {
        size_t end = list.find(':', start);
        if (end == std::string::npos) end = list.size();
        std::string entry = list.substr(start, end - start);
        struct stat info;
        if (!entry.empty() && entry[0] == '/' && stat(entry.c_str(), &info) == 0 && S_ISDIR(info.st_mode) &&
            access(entry.c_str(), W_OK) == 0)
            return ZFile::CombinePath(ZFileFromSystemText(entry.c_str()));
        start = end + 1;
    }
    return UserDataFolder();
}

ZString DocumentsFolder() {
    ZString folder = EnvironmentFolder("XDG_DOCUMENTS_DIR");
    return folder.IsEmpty() ? InHome("Documents") : folder;
}

} // namespace

bool ZFileIsSymbolicLink(const ZString& path) {
    struct stat info;
    return lstat(ZFileSystemText(path).c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

// An empty path counts as existing. lstat does not follow links, so a link whose target is gone
// exists too. errno is put back, so a caller may test a path between a failed call and reporting
// it.
bool ZFile::Exists(const ZString& path) {
    if (path.IsEmpty()) return true;
    int saved = errno;
    struct stat info;
    bool found = lstat(ZFileSystemText(path).c_str(), &info) == 0;
    errno = saved;
    return found;
}

bool ZFile::DirectoryExists(const ZString& path) {
    if (path.IsEmpty()) return true;
    // A bare drive such as "C:" counts as present, which lets CreatePath step over that first
    // level of "C:/x".
    if (path.GetLength() == 2 && path[1] == ':') return true;
    return IsReadyDirectory(path);
}

bool ZFile::IsReadyDirectory(const ZString& path) {
    if (path.IsEmpty()) return true;
    int saved = errno;
    struct stat info;
    // stat follows links, so a link to a folder is a ready folder here; callers that must tell the
    // two apart also ask ZFileIsSymbolicLink.
    bool found = stat(ZFileSystemText(path).c_str(), &info) == 0 && S_ISDIR(info.st_mode);
    errno = saved;
    return found;
}

namespace {

// The lock and the map are made on first use, so they work even when called while other static
// objects are still being built. Each access to the map must hold this lock.
std::mutex& OverrideLock() {
    static std::mutex lock;
    return lock;
}

std::map<int32_t, ZString>& Overrides() {
    static std::map<int32_t, ZString> overrides;
    return overrides;
}

bool FindOverride(int32_t index, ZString& path) {
    std::lock_guard<std::mutex> guard(OverrideLock());
    auto found = Overrides().find(index);
    if (found == Overrides().end()) return false;
    // The text is assigned while the lock is held; handing out a reference into the map would let
    // another thread change or erase it during use.
    path = found->second;
    return true;
}

} // namespace

void ZFile::SetSystemFolderOverride(int32_t index, const ZString& path) {
    std::lock_guard<std::mutex> guard(OverrideLock());
    // An empty path removes the override, so GetSystemFolder goes back to its own answer.
    if (path.IsEmpty())
        Overrides().erase(index);
    else
        Overrides()[index] = path;
}

void ZFile::SetCurrentDirectory(const ZString& path) {
    int saved = errno;
    // A failed change is not reported: the current directory stays as it was and errno gets its
    // earlier value back.
    if (!path.IsEmpty() && chdir(ZFileSystemText(path).c_str()) != 0) errno = saved;
}

ZString ZFile::GetSystemFolder(int32_t index) {
    ZString overridden;
    // Overrides come before the switch, so they also serve indexes that would otherwise throw,
    // such as 11 and 13.
    if (FindOverride(index, overridden)) return overridden;
    switch (index) {
    case 0:
        return ResolveRelativePath(CommonDataFolder(), ZString("Orvanel"));
    case 1:
        return ResolveRelativePath(UserDataFolder(), ZString("Orvanel"));
    // The folder that holds the documents: "/home/u/Documents" gives "/home/u".
    case 2:
        return ExtractDirectory(DocumentsFolder());
    case 3: // there are no shared documents: the user's
    case 4:
        return DocumentsFolder();
    case 5:
    case 6:
        return InHome(".local/lib");
    case 7:
    case 8:
    case 9:
    case 10:
        return ResolveRelativePath(UserDataFolder(), ZString("applications"));
    case 12: {
        ZString folder = EnvironmentFolder("XDG_DESKTOP_DIR");
        return folder.IsEmpty() ? InHome("Desktop") : folder;
    }
    case 14:
        return ZString("/usr/share/fonts");
    case 15: {
        ZString folder = EnvironmentFolder("TMPDIR");
        return folder.IsEmpty() ? ZString("/tmp") : folder;
    }
    default: // 11 (shared desktop), 13 (system folder) and indexes outside the table
        ThrowNoSystemFolder(ENOENT);
    }
}

// Creates each missing level from the top down. "/a/b" tries "", "/a" and "/a/b"; the empty first
// level passes because DirectoryExists accepts an empty path. Levels already made stay when a
// later one fails, and the message names the whole path, not the level.
void ZFile::CreatePath(const ZString& path) {
    auto makeLevel = [&](const ZString& level) {
        if (DirectoryExists(level)) return;
        if (mkdir(ZFileSystemText(level).c_str(), 0777) == 0) return;
        // Kept before the next calls can change errno.
        int error = errno;
        if (error == EEXIST && DirectoryExists(level)) return; // made by someone else meanwhile
        ZFileThrowSystemError(Translated("Could not create path \"{0}\".", path), error);
    };
    for (int32_t i = path.Find(char16_t('/')); i >= 0; i = path.Find(char16_t('/'), i + 1))
        makeLevel(path.Mid(0, i));
    makeLevel(path);
    // Catches a folder that vanished again after its level was made.
    if (!DirectoryExists(path))
        ZFileThrowSystemError(Translated("Could not create path \"{0}\".", path), ENOENT);
}

void ZFile::Rename(const ZString& from, const ZString& to) {
    // Without this, renaming a file to its own name would fail with EEXIST under the no-replace
    // flag.
    if (ZString::Compare(from, to) == 0) return;
    std::string source = ZFileSystemText(from);
    std::string target = ZFileSystemText(to);
    // The flag makes the system refuse an existing target in the same step as the rename, so no
    // file is overwritten.
    int result = renameat2(AT_FDCWD, source.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE);
    if (result != 0 && (errno == EINVAL || errno == ENOSYS)) {
        // A file system without the no-replace flag: check first, then rename.
        struct stat info;
        // lstat also finds a link with a missing target. result is still nonzero from the first
        // call, so setting errno is enough to make the throw below report EEXIST.
        if (lstat(target.c_str(), &info) == 0)
            errno = EEXIST;
        else
            result = rename(source.c_str(), target.c_str());
    }
    if (result != 0)
        ZFileThrowSystemError(Translated("Could not rename file \"{0}\" to \"{1}\".", from, to), errno);
}

// unlink takes away a link itself, not what it points to, and refuses folders; those go through
// RemoveDirectory.
void ZFile::Delete(const ZString& path) {
    if (unlink(ZFileSystemText(path).c_str()) != 0)
        ZFileThrowSystemError(Translated("Could not delete file \"{0}\".", path), errno);
}

// rmdir takes only an empty folder, so the contents must be gone first.
void ZFile::RemoveDirectory(const ZString& path) {
    if (rmdir(ZFileSystemText(path).c_str()) != 0)
        ZFileThrowSystemError(Translated("Could not remove directory \"{0}\".", path), errno);
}

namespace {

// EnumerateFiles passes folder as true for a real folder, after its contents, and false for files
// and links, so rmdir finds the folder already emptied.
void DeleteEntry(const ZString& path, void*, bool folder) {
    if (folder)
        ZFile::RemoveDirectory(path);
    else
        ZFile::Delete(path);
}

} // namespace

// keepTopFolder empties a folder but leaves it standing. It spares a link as well, but a plain
// file is deleted either way, since EnumerateFiles hands over a path that is no folder regardless
// of that flag.
void ZFile::DeleteTree(const ZString& path, bool keepTopFolder) {
    struct stat info;
    if (lstat(ZFileSystemText(path).c_str(), &info) != 0) {
        // An empty path ends here as well, with ENOENT. Further on it would count as an existing
        // folder and be listed as the root "/". Other errors go on to Delete, which throws if the
        // path cannot be removed.
        if (errno == ENOENT || errno == ENOTDIR) return; // nothing there: nothing to delete
    } else if (S_ISLNK(info.st_mode)) {
        // A link, also one to a folder, is removed itself: what it points at is not ours.
        if (!keepTopFolder) Delete(path);
        return;
    }
    EnumerateFiles(path, DeleteEntry, nullptr, keepTopFolder);
}
