// The modulator editor's commands: the clipboard, the choice and addition of target parameters,
// the Random button with its undo copy and the random settings of one modulator.

#include "io/ZClipboard.h"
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

void ZLFO::PasteFromClipboard() {
    {
        ZSynchronizerGuard processing(ProcessingLock(owner));
        ZSynchronizerGuard targets(TargetLock);
        // Reading the clipboard fails before anything changes when it holds no modulator; the
        // pasted text then goes through the same load as a stored state.
        ZXmlItem root;
        ZPasteXMLFromClipboard(ZClipboard::RegisterFormat(ZString(ClipboardFormat)), root);
        Store(ZStoreArchive(ZStoreArchive::Load, &root), true);
    }
    if (ZModulatorUI) ZModulatorUI->RefreshModulatorEditor(*this);
}

void ZLFO::ChooseTargetParameter(int32_t rowIndex) {
    if (!owner || rowIndex < 0 || rowIndex >= rows.GetCount()) return;
    const int32_t chosen =
        ZModulatorUI ? ZModulatorUI->SelectParameter(*owner, rows[rowIndex]->parameterIndex) : -1;
    if (chosen < 0) return;
    {
        ZSynchronizerGuard processing(owner->GetProcessingLock());
        ZSynchronizerGuard targets(TargetLock);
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

void ZLFO::RandomButton() {
    if (ZModulatorUI && ZModulatorUI->IsShiftDown()) {
        if (!randomUndoHeld) return;
        randomUndoHeld = false;
        {
            ZSynchronizerGuard processing(ProcessingLock(owner));
            ZSynchronizerGuard targets(TargetLock);
            Store(ZStoreArchive(ZStoreArchive::Load, &randomUndo), true);
        }
        if (ZModulatorUI) ZModulatorUI->RefreshModulatorEditor(*this);
        return;
    }
    randomUndo.ClearContent();
    Store(ZStoreArchive(ZStoreArchive::Save, &randomUndo), true);
    randomUndoHeld = true;
    presets.RandomizeUsingPresets();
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
    if (auto* shell = dynamic_cast<ZAudioEffectPluginToAudioPluginAdapter*>(owner)) {
        shell->UpdateMultiParameterButtons();
        shell->UpdateModulatorButtons();
    } else if (ZModulatorUI && owner) {
        ZModulatorUI->UpdateModulatorButtons(*owner);
    }
}
