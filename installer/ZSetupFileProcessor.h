#pragma once
// The installer's file engine: writes the files of every enabled entry of a setup definition
// from the library into place, creating and deleting folders and files as each item says, with
// progress texts and two progress bars; in uninstall mode the same walk over the installation log
// removes what was installed.

#include <cstdint>
#include <vector>

#include "core/ZString.h"
#include "io/ZMemoryStream.h"

class ZControlContent;
class ZLargeResourceLibrary;
class ZProgressBar;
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
    // itself ends the run and reaches the caller; files already written stay.
    void Process(ZXmlItem& root, ZLargeResourceLibrary* library, ZControlContent* statusLabel,
                 ZControlContent* fileLabel, ZProgressBar* fileBar, ZProgressBar* totalBar, bool uninstall);
    // The walk over the "file" and "dir" items of item into the destination folder.
    void ProcessEntry(const ZString& destination, ZXmlItem& item, int64_t rewritable, EntryOptions& options);

    // Folder removals and file deletions that failed in the last run.
    int32_t GetFailureCount() const { return failures_; }
    int64_t GetTotalBytes() const { return totalBytes_; }
    int64_t GetBytesDone() const { return bytesDone_; }
    int32_t GetTotalFiles() const { return totalFiles_; }
    int32_t GetFilesDone() const { return filesDone_; }

private:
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
};
