#pragma once
// The installer's file engine: writes the files of every enabled entry of a setup definition
// from the library into place, creating and deleting folders and files as each item says, with
// progress texts and two progress bars; in uninstall mode the same walk over the installation log
// removes what was installed.

#include <cstdint>
#include <functional>
#include <vector>

#include "core/ZString.h"
#include "io/ZMemoryStream.h"

class ZControlContent;
class ZLargeResourceLibrary;
class ZProgressBar;
class ZSetupRollback;
class ZXmlItem;

class ZSetupFileProcessor {
public:
    // What one walk hands down.
    struct EntryOptions {
        uint8_t uninstall = 0;
        uint8_t ignoreSubdirs = 0;
        std::vector<ZString> extensionSources;
        std::vector<ZString> extensionTargets;
    };
    static constexpr int32_t ChunkSize = 1048576;

    // Builds the 1 MiB copy buffer.
    ZSetupFileProcessor();
    ~ZSetupFileProcessor();
    ZSetupFileProcessor(const ZSetupFileProcessor&) = delete;
    ZSetupFileProcessor& operator=(const ZSetupFileProcessor&) = delete;

    // The checking pass, then the copying pass over the "files" entries of root. The library is
    // null in uninstall mode; the four controls may be null. A ZException it does not handle
    // itself ends the run and reaches the caller. An install keeps what it replaces or removes
    // until it is complete: a failed one is undone before the exception leaves, unless the
    // caller gave its own rollback (SetRollback), which then holds the changes for the caller
    // to commit or undo with the rest of its run. An uninstall ends by removing the folders
    // listed as "createdpath" items of the root, where they are empty.
    void Process(ZXmlItem& root, ZLargeResourceLibrary* library, ZControlContent* statusLabel,
                 ZControlContent* fileLabel, ZProgressBar* fileBar, ZProgressBar* totalBar, bool uninstall);
    // The walk over the "file" and "dir" items of item into the destination folder.
    void ProcessEntry(const ZString& destination, ZXmlItem& item, int64_t rewritable, EntryOptions& options);

    // Removes the folders listed as "createdpath" items of root (folders an installation made),
    // innermost first, each only when it is empty and no link.
    static void RemoveCreatedFolders(ZXmlItem& root);

    // Called on the processor's thread after each change of the displays (a text, a bar), so
    // that a window on another thread can bring it to the screen.
    void SetDisplayHook(std::function<void()> hook) { displayHook_ = std::move(hook); }

    // The record the next install run notes its changes in (null: its own).
    void SetRollback(ZSetupRollback* rollback) { rollback_ = rollback; }

    // Folder removals and file deletions that failed in the last run.
    int32_t GetFailureCount() const { return failures_; }
    int64_t GetTotalBytes() const { return totalBytes_; }
    int64_t GetBytesDone() const { return bytesDone_; }
    int32_t GetTotalFiles() const { return totalFiles_; }
    int32_t GetFilesDone() const { return filesDone_; }

    // Whether path lies lexically below folder: a path that only begins with the folder's text
    // ("/a/bc" beside "/a/b") or is the folder itself is not; an empty folder holds everything.
    static bool IsInsideFolder(const ZString& folder, const ZString& path);

private:
    void Walk(ZXmlItem& root, bool uninstall);
    // Creates a folder tree, noted in the run's record when there is one.
    void CreatePath(const ZString& path);
    // Removes a file or an empty folder of the walk; a failure only counts.
    void Remove(const ZString& path, bool folder);
    // Throws when a step of path below the entry's folder is a link.
    void RefuseLinkedSteps(const ZString& path) const;
    void ShowItem(const char* pattern, const ZString& path);
    void SetTotalBar(double maximum, double value);
    void WriteFile(const ZString& path, ZXmlItem& child);
    // Whether path lies lexically inside the walk's entry folder.
    bool InsideEntry(const ZString& path) const;

    ZLargeResourceLibrary* library_ = nullptr;
    ZMemoryStream copyBuffer_;
    int64_t totalBytes_ = 0;
    int64_t bytesDone_ = 0;
    int64_t currentFileSize_ = 0;
    int64_t currentFileDone_ = 0;
    int32_t totalFiles_ = 0;
    int32_t filesDone_ = 0;
    ZControlContent* statusLabel_ = nullptr;
    ZControlContent* fileLabel_ = nullptr;
    ZProgressBar* fileBar_ = nullptr;
    ZProgressBar* totalBar_ = nullptr;
    int32_t failures_ = 0;
    ZString entryFolder_; // "currentpath" of the walk in progress
    ZSetupRollback* rollback_ = nullptr;
    std::function<void()> displayHook_;
    ZSetupRollback* changes_ = nullptr; // the record of the run in progress (install only)
};
