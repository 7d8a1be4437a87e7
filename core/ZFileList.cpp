// Folder listings: the search over one folder, the listing and enumeration walks.

#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "core/ZException.h"
#include "core/ZFile.h"
#include "core/ZFileFilter.h"
#include "core/ZFileSystem.h"
#include "core/ZFormat.h"
#include "core/ZStringList.h"
#include "core/ZTranslate.h"

ZFileSearch::ZFileSearch(const ZString& folder, bool includeFolders, bool includeFiles,
                         const ZFileFilterList* filter)
    : folder_(folder), includeFolders_(includeFolders), includeFiles_(includeFiles), filter_(filter) {
    // drive_ holds the state of this special listing: 0 while the root is still to be handed out,
    // 1 once Next has done so.
    if (folder.IsEmpty()) {
        // No folder: the roots of the file system, which is the one root "/".
        if (includeFolders) drive_ = 0;
        return;
    }
    std::string path = ZFileSystemText(folder);
    struct stat info;
    int error = 0;
    // stat follows links, so a link to a folder can be searched like the folder.
    if (stat(path.c_str(), &info) != 0)
        error = errno;
    else if (!S_ISDIR(info.st_mode))
        error = ENOTDIR;
    // Thrown before the directory is opened, because the destructor does not run for an object
    // whose constructor throws.
    if (error != 0)
        ZFileThrowSystemError(
            ZFormat(ZTranslate("Could not access path \"{0}\" to get file list.")).Arg(folder).ToString(),
            error);
    // A folder that cannot be opened lists nothing.
    handle_ = opendir(path.c_str());
}

ZFileSearch::~ZFileSearch() {
    // Next closes the handle itself at the end of the listing; this covers a search given up
    // earlier.
    if (handle_) closedir(static_cast<DIR*>(handle_));
}

bool ZFileSearch::Next(ZFileEntry& entry) {
    if (drive_ >= 0) {
        if (drive_ > 0) return false;
        drive_ = 1;
        entry.Name = ZString("/");
        entry.Folder = 1;
        return true;
    }
    DIR* dir = static_cast<DIR*>(handle_);
    while (dir) {
        errno = 0;
        struct dirent* found = readdir(dir);
        if (!found) break;
        const char* name = found->d_name;
        if (strcmp(name, ".") == 0 || strcmp(name, "..") == 0) continue;
        // The type from readdir spares a stat for each entry. Links and file systems that report
        // no type need the lookup below.
        bool folder = found->d_type == DT_DIR;
        if (found->d_type == DT_LNK || found->d_type == DT_UNKNOWN) {
            // A link counts as what it points to.
            struct stat info;
            // Resolved relative to the open directory, following links. If that fails, as for a
            // link with a missing target, the entry counts as a file.
            folder = fstatat(dirfd(dir), name, &info, 0) == 0 && S_ISDIR(info.st_mode);
        }
        if (folder ? !includeFolders_ : !includeFiles_) continue;
        ZString text = ZFileFromSystemText(name);
        // The filter applies to files alone; folders pass it. "a.tar.gz" is tested as "gz" and
        // "README" as the empty extension.
        if (!folder && filter_ && !filter_->Accepts(ZFile::GetExtension(text))) continue;
        entry.Name = text;
        entry.Folder = folder ? 1 : 0;
        return true;
    }
    if (dir) {
        closedir(dir);
        // Cleared so that further calls return false and the destructor does not close it twice.
        handle_ = nullptr;
    }
    return false;
}

void ZFile::GetLogicalDrives(ZStringList& drives) {
    drives.Add(ZString("/"));
}

bool ZFile::ListFolder(bool includeFolders, bool includeFiles, const ZString& folder,
                       const ZString& relativeBase, bool recurse, ZStringList& list,
                       const ZFileFilterList* filter, ZFileListCallback callback) {
    // The callback is asked before a folder is opened. False skips that folder and all below it;
    // the recursive call ignores the result, so the walk goes on with the next sibling.
    if (callback && !callback(folder)) return false;
    // Recursion needs the folders even when they are not to be listed, so the search returns them
    // and the test in the loop decides what is added.
    ZFileSearch search(folder, includeFolders || recurse, includeFiles, filter);
    ZFileEntry entry;
    while (search.Next(entry)) {
        // Two paths go down together: listed is the text for the caller, full below is the one
        // opened. With the base "b", the file "x.txt" of "/a/b" is listed as "b/x.txt".
        ZString listed = ResolveRelativePath(relativeBase, entry.Name);
        if (!entry.Folder) {
            list.Add(listed);
            continue;
        }
        if (includeFolders) list.Add(listed);
        if (recurse) {
            // Linked folders are listed but not descended into: a link can lead back up
            // the tree and the walk would never end.
            ZString full = ResolveRelativePath(folder, entry.Name);
            if (!ZFileIsSymbolicLink(full))
                ListFolder(includeFolders, includeFiles, full, listed, true, list, filter, callback);
        }
    }
    return true;
}

void ZFile::GetFileList(bool includeFolders, bool includeFiles, const ZString& baseFolder,
                        const ZString& path, bool recurse, ZStringList& list, const ZFileFilterList* filter,
                        ZFileListCallback callback) {
    ZString full = CombinePath(path);
    // Without a base folder the list holds full paths. When path and base are the same folder this
    // is empty, and the entries are listed by bare name.
    ZString listedBase = baseFolder.IsEmpty() ? full : GetRelativePath(full, CombinePath(baseFolder));
    if (DirectoryExists(full)) {
        ListFolder(includeFolders, includeFiles, full, listedBase, recurse, list, filter, callback);
        // The system returns entries in no set order. A recursive list keeps the order of the
        // walk, in which a folder comes before its contents. The sort covers the whole list,
        // including what the caller already had in it.
        if (!recurse) list.Sort();
    } else if (includeFiles && Exists(full)) {
        if (!filter || filter->Accepts(GetExtension(full))) list.Add(listedBase);
    }
}

void ZFile::EnumerateFiles(const ZString& path, ZFileEnumerateCallback callback, void* user,
                           bool contentsOnly) {
    // A path that is no folder, or does not exist, gets one call even with contentsOnly set. A
    // link to a folder given as path is entered, so a caller that must not follow it has to test
    // for that first, as DeleteTree does.
    if (!DirectoryExists(path)) {
        callback(path, user, false);
        return;
    }
    // The entries are read first, so that the callback may remove them.
    std::vector<ZFileEntry> entries;
    {
        ZFileSearch search(path, true, true, nullptr);
        ZFileEntry entry;
        // Reading to the end closes the directory, so the recursion below does not hold one open
        // for each level.
        while (search.Next(entry))
            entries.push_back(entry);
    }
    for (const ZFileEntry& entry : entries) {
        ZString full = ResolveRelativePath(path, entry.Name);
        // A linked folder is handed over as the link itself: its contents are not ours.
        if (entry.Folder && !ZFileIsSymbolicLink(full))
            EnumerateFiles(full, callback, user, false);
        else
            callback(full, user, false);
    }
    // Called after the contents, so a callback can remove the emptied folder. The recursion passes
    // false for contentsOnly, so just the topmost folder is left out.
    if (!contentsOnly) callback(path, user, true);
}
