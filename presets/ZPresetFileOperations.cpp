// The manager's operations on its presets file as a whole.

#include "core/ZException.h"
#include "core/ZFile.h"
#include "presets/ZPresetData.h"
#include "presets/ZPresetDocument.h"
#include "presets/ZPresetManagerBase.h"

ZString ZPresetManagerBase::GetPresetsFileName() {
    const ZString folder = ZFile::GetSystemFolder(1);
    const ZString fileName = name + "presets.xml";
    const ZString result = ZFile::ResolveRelativePath(folder, fileName);
    const ZString incoming = ZFile::ResolveRelativePath(ZFile::ExtractDirectory(folder), fileName);
    if (ZFile::Exists(incoming)) {
        try {
            // The incoming file goes only once its presets are in the main file.
            ZMergePresetFiles(result, incoming, 0);
            ZFile::Delete(incoming);
        } catch (const ZException&) {
            // Left in place; the merge is tried again at the next call.
        } catch (...) {
            ZReportSystemException(ZString("Merge ") + incoming);
        }
    }
    return result;
}

bool ZPresetManagerBase::AddNewPreset() {
    ZPresetFile file(GetPresetsFileName(), GetRootName());
    ZXmlItem& root = file.GetRoot();
    ZXmlItem* item = root.AddSubItem("preset");
    try {
        if (!CallSave(*item, 0, nullptr, false)) {
            item->Delete();
            return false;
        }
        CompressPresetItems(root);
        file.Save(false);
    } catch (...) {
        // Nothing half-made stays behind: neither an empty preset nor one the file does not hold.
        item->Delete();
        throw;
    }
    return true;
}

bool ZPresetManagerBase::ReplaceCurrentPreset(ZControl* context) {
    ZPresetFile file(GetPresetsFileName(), GetRootName());
    ZXmlItem& root = file.GetRoot();
    ZArray<ZXmlItem*> presets;
    ZCollectPresetItems(root, presets);
    if (currentPresetIndex < 0 || currentPresetIndex >= presets.GetCount()) return false;
    ZXmlItem* item = presets[currentPresetIndex];
    ZXmlItem before;
    before.CopyFrom(*item);
    try {
        // Only the name and the exchange round stay: anything else of the old content (legacy
        // attributes among it) would be read again by every later load.
        ZString keptName, keptIndex;
        const bool hasName = item->HasAttribute("name");
        if (hasName) keptName = item->GetAttribute();
        const bool hasIndex = ZFindExchangeIndex(*item, keptIndex);
        while (item->GetAttributeCount() > 0) {
            const ZString attribute = item->GetAttributes()[0]->name; // a copy: the attribute goes
            item->RemoveAttribute(attribute);
        }
        while (item->GetSubItemCount() > 0)
            item->GetSubItemAt(0)->Delete();
        item->SetText(ZString());
        if (hasName) item->SetAttribute("name", keptName);
        if (hasIndex) item->SetAttribute("ExchangeIndex", keptIndex);
        CallSave(*item, presets.GetCount(), context, true);
        CompressPresetItems(root);
        file.Save(false);
    } catch (...) {
        item->CopyFrom(before);
        throw;
    }
    return true;
}

int32_t ZPresetManagerBase::ReadPresetCount() {
    ZPresetFile file(GetPresetsFileName(), GetRootName());
    ZArray<ZXmlItem*> presets;
    ZCollectPresetItems(file.GetRoot(), presets);
    return presets.GetCount();
}

int32_t ZPresetManagerBase::CountPresets() {
    try {
        return ReadPresetCount();
    } catch (const ZException&) {
        return 0;
    }
}

std::shared_ptr<ZPresetDocument> ZPresetManagerBase::OpenWindowDocument(ZControl* parent) {
    std::shared_ptr<ZPresetDocument> document = ZPresetDocument::Open(GetPresetsFileName(), GetRootName());
    if (CompressPresetItems(document->GetRoot()) > 0) document->Save(false);
    if (!exchangeAddress.IsEmpty() &&
        IsOnlineExchangeDue(document->GetRoot(), exchangePeriod, ZDateTime::Now())) {
        try {
            PerformOnlineExchange(exchangeAddress, parent);
        } catch (const ZException&) {
            // The next attempt comes after the period.
        }
    }
    return document;
}
