/*
 * Keeps a manager's index and window, names presets, and stands between the preset operations and
 * the hooks of the managed kind. Saving and loading go through CallSave and CallLoad, which need
 * both a kind with that hook and an owner, and throw otherwise. A load that counts as a change is
 * then announced to listeners and the refresh control.
 */
#include "presets/ZPresetManagerBase.h"

#include "core/ZException.h"
#include "core/ZFormat.h"
#include "core/ZTranslate.h"
#include "dialogs/ZEditTextBox.h"
#include "gui/ZControl.h"

namespace {

[[noreturn]] void ThrowNotImplemented(const char* service) {
    ZThrow(ZFormat(ZTranslate("Service \"{0}\" is not implemented.")).Arg(service).ToString(),
           ZException::NotImplemented);
}

} // namespace

ZPresetManagerBase::~ZPresetManagerBase() {
    if (ownsWindow && window) {
        ZControl* doomed = window;
        // Cleared before the delete, so code run by the window's destruction finds no window here.
        window = nullptr;
        delete doomed;
    }
}

void ZPresetManagerBase::StoreCurrentPresetIndex(const ZStoreArchive& archive) {
    if (archive.IsSaving()) {
        archive.item->SetAttribute("CurrentPresetIndex", currentPresetIndex);
    } else if (archive.item->HasAttribute("CurrentPresetIndex")) {
        const int64_t v = ZString::ToInt64(archive.item->GetAttribute());
        // Clamped rather than cut: 3000000000 becomes 2147483647. The range is checked against the
        // presets when the index is used.
        currentPresetIndex = int32_t(v < INT32_MIN ? INT32_MIN : v > INT32_MAX ? INT32_MAX : v);
    }
}

bool ZPresetManagerBase::AddPresetWithPrompt(ZXmlItem& item, int32_t count, ZControl* parent, bool noPrompt) {
    if (noPrompt) return true;
    // A count of 0 suggests "Preset 1"; the sum is 64-bit, so the largest count cannot overflow.
    ZString text = ZTranslate("Preset ") + ZString::FromInt64(int64_t(count) + 1);
    for (;;) {
        if (!ZEditTextBox(ZContentRef(ZTranslate("Enter name of the new preset"), 24), text, true, parent))
            return false;
        if (!text.IsEmpty()) break;
    }
    item.SetAttribute("name", text);
    return true;
}

bool ZPresetManagerBase::GetPresetName(ZXmlItem& item, ZContentRef& content) {
    if (!item.HasAttribute("name")) return false;
    const ZString name = item.GetAttribute();
    content = ZContentRef(name.IsEmpty() ? ZString("Unnamed preset") : name, 24);
    return true;
}

bool ZPresetManagerBase::FillPresetContent(ZXmlItem& item, ZContentRef& content, ZControl* control) {
    // Without an owner the hook is passed over and the stored name is shown.
    if (kind && kind->content && owner) return kind->content(*this, item, content, control);
    return GetPresetName(item, content);
}

bool ZPresetManagerBase::CallSave(ZXmlItem& item, int32_t count, ZControl* parent, bool noPrompt) {
    if (!kind || !kind->save || !owner) ThrowNotImplemented("SavePreset");
    return kind->save(*this, item, count, parent, noPrompt);
}

bool ZPresetManagerBase::CallLoad(ZXmlItem& item, ZControl* context) {
    if (!kind || !kind->load || !owner) ThrowNotImplemented("LoadPreset");
    // The hook runs before the flag is considered, so loadAlwaysChanges alters only the answer.
    const bool changed = kind->load(*this, item, context);
    return changed || kind->loadAlwaysChanges;
}

void ZPresetManagerBase::AnnounceLoaded() {
    ZOnNotifyParams params;
    // A kind without an object hook posts a null sender.
    params.sender = kind && kind->object ? kind->object(*this) : nullptr;
    changeEvent.Post(&ZGlobalEventProcessor, params);
    if (refreshControl) refreshControl->Refresh();
}
