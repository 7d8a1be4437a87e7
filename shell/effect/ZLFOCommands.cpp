// The modulator editor's commands: the clipboard, the choice and addition of target parameters,
// the Random button with its undo copy and the random settings of one modulator.

#include "io/ZClipboard.h"
#include "io/ZMemoryStream.h"
#include "io/ZXmlClipboard.h"
#include "shell/effect/ZAudioEffectPluginToAudioPluginAdapter.h"
#include "shell/effect/ZLFO.h"

namespace {

const char* const ClipboardFormat = "OrvanelModulator";

// The owner's processing lock, when the modulator has an owner.
ZSynchronizer* ProcessingLock(ZAudioPlugin* owner) {
    return owner ? &owner->GetProcessingLock() : nullptr;
}

} // namespace

void ZLFO::CopyToClipboard() {
    ZXmlItem root;
    root.SetName(ZString("Modulator"));
    {
        ZSynchronizerGuard processing(ProcessingLock(owner));
        ZSynchronizerGuard targets(TargetLock);
        Store(ZStoreArchive(ZStoreArchive::Save, &root), true);
    }
    ZCopyXMLToClipboard(ZClipboard::RegisterFormat(ZString(ClipboardFormat)), root);
}

bool ZLFO::PasteFromClipboard() {
    // The clipboard may wait for another client: it is read and parsed before any lock is taken.
    // An empty clipboard throws its own message. The text is outside input: at most
    // MaxClipboardBytes, and a document that does not parse or holds no modulator changes nothing.
    ZXmlItem root;
    ZMemoryStream stream;
    ZClipboard::GetStream(ZClipboard::RegisterFormat(ZString(ClipboardFormat)), stream);
    if (stream.GetSize() <= 0 || stream.GetSize() > MaxClipboardBytes) return false;
    try {
        if (!root.LoadFromStream(stream)) return false;
    } catch (const ZException&) {
        return false;
    }
    if (ZString::Compare(root.GetName(), ZString("Modulator")) != 0) return false;
    {
        ZSynchronizerGuard processing(ProcessingLock(owner));
        ZSynchronizerGuard targets(TargetLock);
        Store(ZStoreArchive(ZStoreArchive::Load, &root), true);
    }
    if (ZModulatorUI) ZModulatorUI->RefreshModulatorEditor(*this);
    return true;
}

void ZLFO::ChooseTargetParameter(int32_t rowIndex) {
    if (!owner || rowIndex < 0 || rowIndex >= rows.GetCount()) return;
    const int32_t chosen =
        ZModulatorUI ? ZModulatorUI->SelectParameter(*owner, rows[rowIndex]->parameterIndex) : -1;
    if (chosen < 0) return;
    {
        ZSynchronizerGuard processing(owner->GetProcessingLock());
        ZSynchronizerGuard targets(TargetLock);
        // The selector runs a loop of its own, in which a load may leave fewer rows.
        if (rowIndex >= rows.GetCount()) return;
        const bool was = enabled;
        enabled = false;
        Row& row = *rows[rowIndex];
        if (row.valueBackup >= 0) owner->SetParameter(row.parameterIndex, row.valueBackup, false);
        row.Bind(chosen, *owner);
        enabled = was;
    }
    if (ZModulatorUI) ZModulatorUI->RefreshModulatorEditor(*this);
}

void ZLFO::AddTarget(int32_t& currentRow) {
    if (!owner) return;
    const int32_t chosen = ZModulatorUI ? ZModulatorUI->SelectParameter(*owner, 0) : -1;
    if (chosen < 0) return;
    {
        ZSynchronizerGuard processing(owner->GetProcessingLock());
        ZSynchronizerGuard targets(TargetLock);
        const bool was = enabled;
        enabled = false;
        currentRow = currentRow < 0 ? 0 : (currentRow >= rows.GetCount() ? rows.GetCount() - 1 : currentRow);
        ++currentRow;
        Row* row = NewRow();
        row->Bind(chosen, *owner);
        Add(row);
        rows.Move(rows.GetCount() - 1, currentRow);
        enabled = was;
    }
    if (ZModulatorUI) ZModulatorUI->RefreshModulatorEditor(*this);
}

bool ZLFO::RemoveTarget(int32_t rowIndex) {
    if (rowIndex < 0 || rowIndex >= rows.GetCount() || rows.GetCount() <= 1) return false;
    {
        ZSynchronizerGuard processing(ProcessingLock(owner));
        ZSynchronizerGuard targets(TargetLock);
        const bool was = enabled;
        enabled = false;
        Row& row = *rows[rowIndex];
        if (owner && row.valueBackup >= 0) owner->SetParameter(row.parameterIndex, row.valueBackup, false);
        // The first row object carries the host parameters of the first target: the second one
        // moves into it.
        if (rowIndex == 0) {
            *rows[0] = *rows[1];
            rows.RemoveAt(1);
        } else {
            rows.RemoveAt(rowIndex);
        }
        BindTargetCallbacks();
        enabled = was;
    }
    return true;
}

bool ZLFO::RandomButton(bool undo, ZXmlItem& backup, bool& undoAvailable) {
    if (undo) {
        if (!undoAvailable) return false;
        undoAvailable = false;
        {
            ZSynchronizerGuard processing(ProcessingLock(owner));
            ZSynchronizerGuard targets(TargetLock);
            Store(ZStoreArchive(ZStoreArchive::Load, &backup), true);
        }
        if (ZModulatorUI) ZModulatorUI->RefreshModulatorEditor(*this);
        return true;
    }
    backup.ClearContent();
    {
        // A store, like every other: the processing lock, then the modulator lock.
        ZSynchronizerGuard processing(ProcessingLock(owner));
        ZSynchronizerGuard targets(TargetLock);
        Store(ZStoreArchive(ZStoreArchive::Save, &backup), true);
    }
    undoAvailable = true;
    presets.RandomizeUsingPresets();
    return true;
}

void ZLFO::GenerateRandomSettings(ZControl*) {
    if (!owner) return;
    ZSynchronizerGuard processing(owner->GetProcessingLock());
    if (enabled) Container::RestoreTargets();
    RandomizeTargets(*owner);
    presets.RandomizeUsingPresets();
    RemoveInvalidParameters();
    BackupTargets();
}

void ZLFO::StartLearn(bool first) {
    StartLearnRows(first);
    // "Clear & Learn" removed the rows after the first: the open editor lets go of them.
    if (ZModulatorUI) ZModulatorUI->RefreshModulatorEditorNow(*this);
    if (auto* shell = dynamic_cast<ZAudioEffectPluginToAudioPluginAdapter*>(owner)) {
        shell->UpdateMultiParameterButtons();
        shell->UpdateModulatorButtons();
    } else if (ZModulatorUI && owner) {
        ZModulatorUI->UpdateModulatorButtons(*owner);
    }
}
