#pragma once
// The presets documents of the process.
//
// While a preset window is open it holds its file's document through ZPresetDocument::Open; every
// other writer of that file (adding, replacing, the batch, the exchange, the incoming merge, a
// second window) is handed the same document, changes it and saves it, so no copy overwrites what
// another wrote. With no window open each operation reads the file afresh (ZPresetFile).
//
// Reading: a missing file is an empty document; a file that exists but cannot be read or parsed
// throws the reader's error and is never written. Saving writes indented UTF-8 through a
// temporary file renamed over the old one, creating the folder first.

#include <memory>

#include "core/ZEvent.h"
#include "core/ZObject.h"
#include "core/ZString.h"
#include "io/ZXmlItem.h"

// Reads a presets file into root: a missing file gives an empty root named rootName; a file that
// cannot be read or holds no element throws.
void ZLoadPresetsFile(const ZString& path, ZXmlItem& root, const ZString& rootName);
// Writes root to path as indented UTF-8.
void ZSavePresetsFile(const ZXmlItem& root, const ZString& path);

class ZPresetDocument : public ZObject {
public:
    ~ZPresetDocument() override;
    ZPresetDocument(const ZPresetDocument&) = delete;
    ZPresetDocument& operator=(const ZPresetDocument&) = delete;

    // The open document of the file, read now when nobody holds it. Throws when the file exists but
    // cannot be read.
    static std::shared_ptr<ZPresetDocument> Open(const ZString& path, const ZString& rootName);
    // The open document of the file, or null.
    static std::shared_ptr<ZPresetDocument> Find(const ZString& path);

    const ZString& GetPath() const { return path_; }
    ZXmlItem& GetRoot() { return root_; }
    // Compresses the plain presets when asked, writes the file and calls the change event (at
    // once, on the calling thread) so that every holder re-reads the document.
    void Save(bool compress);

    ZEvent<ZOnNotifyParams, ZHandlerNoAdditionals> changeEvent;

private:
    explicit ZPresetDocument(const ZString& path) : path_(path) {}

    ZString path_;
    ZXmlItem root_;
};

// The presets of one file for the length of one operation: the open document when there is one,
// else the file read afresh.
class ZPresetFile {
public:
    ZPresetFile(const ZString& path, const ZString& rootName);
    ZPresetFile(const ZPresetFile&) = delete;
    ZPresetFile& operator=(const ZPresetFile&) = delete;

    ZXmlItem& GetRoot() { return shared_ ? shared_->GetRoot() : own_; }
    const ZString& GetPath() const { return path_; }
    bool IsShared() const { return shared_ != nullptr; }
    // Writes the presets (after the compression pass when asked).
    void Save(bool compress);
    // The presets become a copy of root, then are saved (without a compression pass).
    void Replace(const ZXmlItem& root);

private:
    ZString path_;
    std::shared_ptr<ZPresetDocument> shared_;
    ZXmlItem own_;
};
