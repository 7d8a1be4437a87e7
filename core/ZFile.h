#pragma once
// Path texts, folders, directory listings and shell calls.
//
// Paths use "/" as separator and carry no trailing "/", the root "/" aside. A path is
// absolute when it starts with "/" (a drive letter and ":" is accepted as absolute too);
// the functions that split paths accept "\" as well as "/". Texts reach the system as
// UTF-8.

#include <cstdint>

#include "core/ZString.h"

class ZStringList;
class ZFileFilterList;

// One entry of a folder listing.
struct ZFileEntry {
    ZString Name;
    uint8_t Folder = 0;
};

// Called with each folder before it is listed; false skips that folder.
typedef bool (*ZFileListCallback)(const ZString& folder);
// Called by ZFile::EnumerateFiles with each path, the caller's value and whether the path is
// a folder.
typedef void (*ZFileEnumerateCallback)(const ZString& path, void* user, bool folder);

// Walks the entries of one folder ("." and ".." never), or, for the empty path with folders
// included, the one root "/".
class ZFileSearch {
public:
    // Throws "Could not access path "{0}" to get file list." when the folder is not there.
    ZFileSearch(const ZString& folder, bool includeFolders, bool includeFiles, const ZFileFilterList* filter);
    ~ZFileSearch();
    ZFileSearch(const ZFileSearch&) = delete;
    ZFileSearch& operator=(const ZFileSearch&) = delete;

    // The next accepted entry; false when there is none left.
    bool Next(ZFileEntry& entry);

private:
    ZString folder_;
    bool includeFolders_;
    bool includeFiles_;
    const ZFileFilterList* filter_;
    void* handle_ = nullptr; // the open directory, null when none or exhausted
    int32_t drive_ = -1;     // the next root entry in drive mode, -1 otherwise
};

class ZFile {
public:
    // Path texts (no system calls except the current directory).
    static ZString CombinePath(const ZString& path);
    static ZString GetCurrentDirectory();
    // Makes a folder the process's current directory; a folder that cannot be entered leaves
    // the current directory as it was, without an error.
    static void SetCurrentDirectory(const ZString& path);
    static ZString ExtractDirectory(const ZString& path);
    static ZString GetFileName(const ZString& path);
    static ZString GetExtension(const ZString& path);
    static ZString GetBaseName(const ZString& path);
    static ZString RemoveExtension(const ZString& path);
    static ZString ReplaceExtension(const ZString& path, const ZString& extension);
    static ZString ResolveRelativePath(const ZString& folder, const ZString& relative);
    // The same against the folder of a file path.
    static ZString ResolveRelativePathOfFile(const ZString& file, const ZString& relative);
    static ZString GetRelativePath(const ZString& target, const ZString& base);

    // Queries; they never throw.
    static bool Exists(const ZString& path);
    static bool DirectoryExists(const ZString& path);
    static bool IsReadyDirectory(const ZString& path);
    // Throws "Could not retrieve system path." for a folder the system does not have.
    static ZString GetSystemFolder(int32_t index);
    // For tests: GetSystemFolder(index) answers path from now on (an empty path removes the
    // override). The installer's tests use it for folders the desktop conventions lack, such as a
    // program files folder of a 32-bit program on a 64-bit system.
    static void SetSystemFolderOverride(int32_t index, const ZString& path);
    static void GetLogicalDrives(ZStringList& drives);

    // Changes; each failure throws ZException (code 0) with the path(s) and the system's text.
    static void CreatePath(const ZString& path);
    // Never replaces an existing target.
    static void Rename(const ZString& from, const ZString& to);
    static void Delete(const ZString& path);
    static void RemoveDirectory(const ZString& path);
    // A file or a folder with everything in it; a symbolic link is unlinked (with keepTopFolder
    // left alone), never entered; a missing path is no error.
    static void DeleteTree(const ZString& path, bool keepTopFolder);

    // Moves, copies (ZFileMove.cpp; only the installer calls them).
    // Moves a file, or a folder with everything in it: a file is renamed, or, when the rename
    // fails (an existing target, another file system), copied over the target and then deleted
    // (a failed delete is ignored). A folder is merged into the target folder entry by entry in
    // name order; the first failure leaves with its exception, keeping what was moved before it,
    // and an emptied source folder is removed. A symbolic link is moved as a link.
    static void Move(const ZString& from, const ZString& to);
    // Copies one file's bytes into a new or replaced file; the replacement takes the old file's
    // place only once it is complete. Throws the opening messages of the file streams.
    static void Copy(const ZString& from, const ZString& to);
    // Copies a file, or a folder with everything in it (existing files are replaced); the first
    // failure ends the copy. A linked folder is never descended into: copying one fails.
    static void CopyTree(const ZString& from, const ZString& to);

    // Listings.
    static bool ListFolder(bool includeFolders, bool includeFiles, const ZString& folder,
                           const ZString& relativeBase, bool recurse, ZStringList& list,
                           const ZFileFilterList* filter = nullptr, ZFileListCallback callback = nullptr);
    static void GetFileList(bool includeFolders, bool includeFiles, const ZString& baseFolder,
                            const ZString& path, bool recurse, ZStringList& list,
                            const ZFileFilterList* filter = nullptr, ZFileListCallback callback = nullptr);
    static void EnumerateFiles(const ZString& path, ZFileEnumerateCallback callback, void* user,
                               bool contentsOnly);

    // Shell calls. Execute runs a program (searched on PATH) with an argument vector, or,
    // when it cannot be run, opens it as a document; with wait it returns the exit code,
    // otherwise the process id (0 for a document).
    static int32_t Execute(const ZString& file, const ZStringList* arguments = nullptr,
                           const ZString& folder = ZString(), bool wait = false);
    // Opens an http or https address in the browser; never throws.
    static void ExecuteWWW(const ZString& address);
    // Opens a new mail to the address in the mail program; never throws.
    static void ExecuteMail(const ZString& address, const ZString& subject);
};
