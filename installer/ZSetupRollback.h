#pragma once
// What one installation run changed on the disk, kept so that a run that fails can put
// everything back: the folders it created, the files it created, and the files and folders it
// replaced or removed, which are kept aside under a hidden name beside them until the run is
// over. Undo restores the kept ones under their own names (the same files, not copies) and
// removes what the run made; Commit drops what was kept.

#include <string>
#include <vector>

#include "core/ZString.h"

class ZSetupRollback {
public:
    ZSetupRollback() = default;
    // Undoes a run that was neither committed nor undone.
    ~ZSetupRollback();
    ZSetupRollback(const ZSetupRollback&) = delete;
    ZSetupRollback& operator=(const ZSetupRollback&) = delete;

    // Creates every missing folder of path, noting each one made. Throws "Could not create path
    // "{0}"." as ZFile::CreatePath does.
    void CreatePath(const ZString& path);
    // Notes a file the run has just created where nothing was before.
    void Created(const ZString& path);
    // Keeps the existing file at path aside before it is replaced: the name still shows it until
    // the new content takes its place. Nothing happens when path does not exist.
    void KeepBeforeReplacing(const ZString& path);
    // Moves the file or the empty folder at path aside, as removing it would; false when there
    // is nothing there or it cannot be moved (a folder that is not empty).
    bool RemoveKeeping(const ZString& path);
    // The folders this run created, in the order made.
    std::vector<ZString> GetCreatedFolders() const;

    // The run is complete: what was kept aside goes.
    void Commit();
    // The run failed: everything is put back as it was, newest change first. Never throws.
    void Undo();

private:
    enum class Kind { Folder, File, Kept, Moved };
    struct Change {
        Kind kind;
        std::string path;
        std::string kept; // the hidden name of a kept file or folder
        ZString name;     // a created folder's path as the caller named it
    };
    std::string KeepName(const std::string& path);

    std::vector<Change> changes_;
};
