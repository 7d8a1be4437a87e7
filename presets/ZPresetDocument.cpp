/*
 * Shares one live document per path and reads and writes the presets files. The table holds weak
 * pointers, so it keeps no document alive: the last holder's release destroys it, and the
 * destructor removes its entry. ZPresetFile joins a live document or else works on its own copy.
 */
#include "presets/ZPresetDocument.h"

#include <map>
#include <mutex>
#include <string>

#include "core/ZException.h"
#include "core/ZFile.h"
#include "core/ZTranslate.h"
#include "presets/ZPresetManagerBase.h"

namespace {

// The key is the path's exact text, so callers share a document only when they spell the path
// alike.
std::string Key(const ZString& path) {
    ZBuffer bytes = path.ToUTF8(false);
    return std::string(reinterpret_cast<const char*>(bytes.GetData()), size_t(bytes.GetSize()));
}

struct Table {
    std::recursive_mutex lock; // recursive: a document that fails to load dies inside Open
    std::map<std::string, std::weak_ptr<ZPresetDocument>> documents;
};

// Never destroyed: a document may outlive the statics of this file at the end of the process.
Table& TheTable() {
    static Table* table = new Table;
    return *table;
}

} // namespace

void ZLoadPresetsFile(const ZString& path, ZXmlItem& root, const ZString& rootName) {
    if (!ZFile::Exists(path)) {
        root.ClearContent();
        root.SetName(rootName);
        return;
    }
    root.LoadFromFile(path);
    if (root.Name().IsEmpty()) ZThrow(ZTranslate("The XML does not contain any elements."));
}

void ZSavePresetsFile(const ZXmlItem& root, const ZString& path) {
    ZString folder = ZFile::ExtractDirectory(path);
    // The folder must exist before the write; a bare file name has no folder part and skips this.
    if (!folder.IsEmpty() && !ZFile::DirectoryExists(folder)) ZFile::CreatePath(folder);
    root.SaveToFile(path, false, "utf-8");
}

ZPresetDocument::~ZPresetDocument() {
    Table& table = TheTable();
    std::lock_guard<std::recursive_mutex> hold(table.lock);
    auto found = table.documents.find(Key(path_));
    // Another thread's Open may have stored a new document under this key before the lock was
    // taken; that entry has not expired and must stay.
    if (found != table.documents.end() && found->second.expired()) table.documents.erase(found);
}

std::shared_ptr<ZPresetDocument> ZPresetDocument::Open(const ZString& path, const ZString& rootName) {
    Table& table = TheTable();
    std::lock_guard<std::recursive_mutex> hold(table.lock);
    const std::string key = Key(path);
    auto found = table.documents.find(key);
    // An entry can be present but expired while its document's destructor waits for the lock; the
    // file is then read again and the entry overwritten below.
    if (found != table.documents.end())
        if (std::shared_ptr<ZPresetDocument> open = found->second.lock()) return open;
    std::shared_ptr<ZPresetDocument> document(new ZPresetDocument(path));
    ZLoadPresetsFile(path, document->root_, rootName); // an unreadable file leaves no entry
    table.documents[key] = document;
    return document;
}

std::shared_ptr<ZPresetDocument> ZPresetDocument::Find(const ZString& path) {
    Table& table = TheTable();
    std::lock_guard<std::recursive_mutex> hold(table.lock);
    auto found = table.documents.find(Key(path));
    return found == table.documents.end() ? nullptr : found->second.lock();
}

void ZPresetDocument::Save(bool compress) {
    if (compress) ZPresetManagerBase::CompressPresetItems(root_);
    ZSavePresetsFile(root_, path_);
    // Reached only when the write did not throw, so holders are not notified of a failed save.
    ZOnNotifyParams params;
    params.sender = this;
    changeEvent.Call(params);
}

ZPresetFile::ZPresetFile(const ZString& path, const ZString& rootName)
    : path_(path), shared_(ZPresetDocument::Find(path)) {
    // A document found above stays alive as long as this object, even if its other holders let go.
    if (!shared_) ZLoadPresetsFile(path, own_, rootName);
}

void ZPresetFile::Save(bool compress) {
    if (shared_) {
        // Saving through the document also calls its change event; the private copy below has no
        // holders to notify.
        shared_->Save(compress);
        return;
    }
    if (compress) ZPresetManagerBase::CompressPresetItems(own_);
    ZSavePresetsFile(own_, path_);
}

void ZPresetFile::Replace(const ZXmlItem& root) {
    // Changes prepared on a separate tree arrive here in one step, so an operation that gives up
    // earlier leaves the presets as they were.
    GetRoot().CopyFrom(root);
    Save(false);
}
