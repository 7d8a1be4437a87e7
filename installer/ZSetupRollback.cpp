/*
 * Journals the disk changes of a run in one list, in the order they happened, so that walking it
 * backwards restores the earlier state. The folder, keep and remove calls append a record only
 * once the system call behind it has succeeded, so a failed step leaves nothing to reverse. Commit
 * and Undo both empty the list; the destructor calls Undo, which therefore does nothing after
 * either of them.
 */
#include "installer/ZSetupRollback.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "core/ZException.h"
#include "core/ZFile.h"
#include "core/ZFormat.h"
#include "core/ZTranslate.h"

namespace {

std::string SystemPath(const ZString& path) {
    ZBuffer bytes = path.ToUTF8OrBytes(false);
    return std::string(reinterpret_cast<const char*>(bytes.GetData()), size_t(bytes.GetSize()));
}

// lstat looks at a symbolic link itself, so a dangling link counts as present and a link to a
// folder is not taken for a folder.
bool Present(const std::string& path, struct stat* info = nullptr) {
    struct stat own;
    return ::lstat(path.c_str(), info ? info : &own) == 0;
}

} // namespace

ZSetupRollback::~ZSetupRollback() {
    Undo();
}

// The kept name stays in the same folder, so link and rename do not cross file systems. For
// process 41, "/opt/a/lib.so" becomes "/opt/a/.lib.so.setup-kept-41-0", and the last number rises
// while the name is taken.
std::string ZSetupRollback::KeepName(const std::string& path) {
    const std::string::size_type slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    for (int n = 0;; ++n) {
        std::string name =
            folder + "." + base + ".setup-kept-" + std::to_string(::getpid()) + "-" + std::to_string(n);
        if (!Present(name)) return name;
    }
}

void ZSetupRollback::CreatePath(const ZString& path) {
    auto makeLevel = [&](const ZString& level) {
        if (level.IsEmpty() || ZFile::DirectoryExists(level)) return;
        const std::string name = SystemPath(level);
        if (::mkdir(name.c_str(), 0777) == 0) {
            changes_.push_back({Kind::Folder, name, std::string(), level});
            return;
        }
        // Someone else may have made the folder since the check above; it is used but not
        // recorded, so Undo leaves it alone.
        if (errno == EEXIST && ZFile::DirectoryExists(level)) return;
        ZThrow(ZFormat(ZTranslate("Could not create path \"{0}\".")).Arg(path).ToString());
    };
    for (int32_t i = path.Find(char16_t('/')); i >= 0; i = path.Find(char16_t('/'), i + 1))
        makeLevel(path.Mid(0, i));
    makeLevel(path);
}

void ZSetupRollback::Created(const ZString& path) {
    changes_.push_back({Kind::File, SystemPath(path), std::string()});
}

void ZSetupRollback::KeepBeforeReplacing(const ZString& path) {
    const std::string name = SystemPath(path);
    struct stat info;
    if (!Present(name, &info) || S_ISDIR(info.st_mode)) return;
    std::string kept = KeepName(name);
    // A second name for the same file keeps it in place while the new content is written; where
    // the file system has no such names the file moves aside instead.
    if (::link(name.c_str(), kept.c_str()) == 0) {
        // The new content has to arrive as another file under this name, as a rename does; writing
        // into the existing file would change the kept name's content too.
        changes_.push_back({Kind::Kept, name, kept});
    } else if (::rename(name.c_str(), kept.c_str()) == 0) {
        changes_.push_back({Kind::Moved, name, kept});
    } else {
        ZThrow(ZFormat(ZTranslate("Could not rewrite file {0}.")).Arg(path).ToString());
    }
}

bool ZSetupRollback::RemoveKeeping(const ZString& path) {
    const std::string name = SystemPath(path);
    struct stat info;
    if (!Present(name, &info)) return false;
    if (S_ISDIR(info.st_mode)) {
        // Only an empty folder is removed; a rename would take its contents along.
        if (::rmdir(name.c_str()) != 0) return false;
        changes_.push_back({Kind::Folder, name, std::string()});
        changes_.back().kept = "/"; // removed, to be made again on undo
        return true;
    }
    std::string kept = KeepName(name);
    if (::rename(name.c_str(), kept.c_str()) != 0) return false;
    changes_.push_back({Kind::Moved, name, kept});
    return true;
}

std::vector<ZString> ZSetupRollback::GetCreatedFolders() const {
    std::vector<ZString> out;
    // A folder the run removed has the same kind but a non-empty kept, which leaves it out here.
    for (const Change& change : changes_)
        if (change.kind == Kind::Folder && change.kept.empty()) out.push_back(change.name);
    return out;
}

void ZSetupRollback::Commit() {
    for (const Change& change : changes_)
        if (change.kind == Kind::Kept || change.kind == Kind::Moved) ::unlink(change.kept.c_str());
    changes_.clear();
}

void ZSetupRollback::Undo() {
    // Newest first matters: a folder the run made is emptied of the run's files before its rmdir,
    // and a removed folder exists again before files moved out of it earlier return.
    for (auto it = changes_.rbegin(); it != changes_.rend(); ++it) {
        switch (it->kind) {
        case Kind::Folder:
            if (it->kept.empty())
                ::rmdir(it->path.c_str());
            else
                ::mkdir(it->path.c_str(), 0777);
            break;
        case Kind::File:
            ::unlink(it->path.c_str());
            break;
        case Kind::Kept: {
            // Still the same file under both names (it was never replaced): drop the second name.
            struct stat kept, current;
            // rename does nothing when both names belong to one file and would leave the hidden
            // name behind, so this case needs the unlink.
            if (::lstat(it->path.c_str(), &current) == 0 && ::lstat(it->kept.c_str(), &kept) == 0 &&
                current.st_ino == kept.st_ino && current.st_dev == kept.st_dev)
                ::unlink(it->kept.c_str());
            else
                ::rename(it->kept.c_str(), it->path.c_str());
            break;
        }
        case Kind::Moved:
            ::rename(it->kept.c_str(), it->path.c_str());
            break;
        }
    }
    changes_.clear();
}
