// The shell's side of the multiparameters: the host parameter's change handler, the button
// captions, the button menu (a MIDI controller for the multiparameter, moving it to another
// position) and the clipboard.

#include <algorithm>
#include <memory>

#include "core/ZException.h"
#include "gui/ZWindows.h"
#include "gui/win32/ZWindowSystemMSWindows.h"
#include "io/ZClipboard.h"
#include "io/ZMemoryStream.h"
#include "io/ZXmlClipboard.h"
#include "io/ZXmlDocument.h"
#include "io/ZXmlItem.h"
#include "shell/effect/ZAudioEffectPluginToAudioPluginAdapter.h"
#include "shell/effect/ZMultiParameterUIHooks.h"
#include "values/parameters/ZParameterAdapters.h"

// One table for the whole process, built on the first call and returned by reference, so an entry
// installed once is seen by later callers. The callers here test an entry before calling it,
// because it may be empty.
ZMultiParameterUIHooks& ZGetMultiParameterUIHooks() {
    static ZMultiParameterUIHooks hooks;
    return hooks;
}

void ZAudioEffectPluginToAudioPluginAdapter::OnMultiParameterValueChanged(int32_t k) {
    // The false keeps Apply from sending the value back to the host, whose change led here.
    if (k < 0 || k >= MultiParameterCount) return;
    // Apply takes the processing lock, then the multiparameter lock, and on the editor's thread
    // runs the targets' handlers after both are let go.
    multiParameters[k].Apply(false);
}

void ZAudioEffectPluginToAudioPluginAdapter::OpenMultiParameterEditor(int32_t k) {
    if (k < 0 || k >= MultiParameterCount) return;
    ZMultiParameter& mp = multiParameters[k];
    // While the multiparameter learns, its button ends the learning instead.
    if (mp.learning) {
        mp.EndLearn();
        return;
    }
    if (auto open = ZGetMultiParameterUIHooks().openMultiParameterEditor) open(*this, k);
}

void ZAudioEffectPluginToAudioPluginAdapter::UpdateMultiParameterButtons() {
    // Off the GUI thread the call is only posted; OnGuiRefreshEvent then calls this method again,
    // and that time PostGuiRefresh returns false and the work below runs.
    if (PostGuiRefresh(GuiRefreshMultiParameters)) return;
    const ZMultiParameterUIHooks& hooks = ZGetMultiParameterUIHooks();
    if (hooks.multiParameterBankIndicators)
        for (int32_t k = 0; k < MultiParameterCount; ++k)
            if (multiParameterEditors[k]) hooks.multiParameterBankIndicators(*this, k);
    if (hooks.multiParameterButton)
        for (int32_t k = 0; k < MultiParameterCount; ++k) {
            const ZMultiParameter& mp = multiParameters[k];
            // The last argument is true only in Switch mode: Trigger also shows a button instead
            // of the knob, but it is never reported as on.
            hooks.multiParameterButton(*this, k, mp.GetButtonCaption(), mp.learning ? 1 : 0, mp.ShowsKnob(),
                                       mp.mode == ZMultiParameterModeSwitch && mp.IsSwitchOn());
        }
    // Then the multiparameters' controls (the open windows' banks were shown above).
    if (hooks.refreshMultiParameterControls)
        for (int32_t k = 0; k < MultiParameterCount; ++k)
            hooks.refreshMultiParameterControls(*this, k);
}

void ZAudioEffectPluginToAudioPluginAdapter::RefreshMultiParameterControls(int32_t index) {
    if (index < 0 || index >= MultiParameterCount) return;
    const ZMultiParameterUIHooks& hooks = ZGetMultiParameterUIHooks();
    if (hooks.refreshMultiParameterControls) hooks.refreshMultiParameterControls(*this, index);
    if (multiParameterEditors[index] && hooks.multiParameterBankIndicators)
        hooks.multiParameterBankIndicators(*this, index);
}

void ZAudioEffectPluginToAudioPluginAdapter::OnMultiParameterParameterChanged(ZOnNotifyParams* params) {
    if (!params) return;
    const MultiParameterControls& c = multiParameterControls;
    for (int32_t k = 0; k < MultiParameterCount; ++k) {
        ParameterBaseCustom* value = multiParameters[k].valueParameter;
        // The sender is matched by identity, so a multiparameter without a host parameter is
        // passed over.
        if (!value || params->sender != static_cast<ZObject*>(value)) continue;
        if (c.buttons[k] || c.knobs[k] || c.panelButtons[k]) RefreshMultiParameterControls(k);
    }
    // Runs for any sender, not just a matched value parameter, so open editors follow other
    // parameter changes too.
    ActualiseMultiParameterEditors(params);
}

void ZAudioEffectPluginToAudioPluginAdapter::ActualiseMultiParameterEditors(ZOnNotifyParams*) {
    const ZMultiParameterUIHooks& hooks = ZGetMultiParameterUIHooks();
    if (!hooks.actualiseMultiParameterEditor) return;
    for (int32_t k = 0; k < MultiParameterCount; ++k)
        if (multiParameterEditors[k]) hooks.actualiseMultiParameterEditor(*this, k);
}

// Returns true when the refresh has been handed to the GUI thread and the caller must stop. False
// means the caller does the work itself, either because it is already on that thread or because
// there is no live window system to post to.
bool ZAudioEffectPluginToAudioPluginAdapter::PostGuiRefresh(uint32_t kinds) {
    ZWindows* root = ZWindows::GetLiveRoot();
    ZWindowSystemMSWindows* ws = root ? root->GetWindowSystem() : nullptr;
    if (!ws || ws->IsGuiThread()) return false;
    // The requested bits are merged into the pending set. If the set was not empty, an event is
    // already on its way and will pick up the new bits, so a burst of requests costs one event.
    if (guiRefreshPending.fetch_or(kinds) != 0) return true;
    ZOnNotifyParams params;
    params.sender = static_cast<ZEventTarget*>(this);
    guiRefreshEvent.Post(&ZGlobalEventProcessor, params);
    ZWindows::RequestEventExecutionOfGlobal();
    return true;
}

void ZAudioEffectPluginToAudioPluginAdapter::OnGuiRefreshEvent(ZOnNotifyParams*) {
    // The set is emptied before the work starts, not after: a request arriving during the refresh
    // then finds it empty and posts a new event instead of being lost.
    const uint32_t kinds = guiRefreshPending.exchange(0);
    if (kinds & GuiRefreshMultiParameters) UpdateMultiParameterButtons();
    if ((kinds & GuiRefreshModulators) && ZModulatorUI) ZModulatorUI->UpdateModulatorButtons(*this);
    if (kinds & GuiRefreshActivePresets) ActualiseActivePresetsAfterLoading();
}

// Reorders by moving settings, not objects: the multiparameters stay in their array slots and each
// loads the stored form of the one that belongs there. An out-of-range position is clamped, an
// out-of-range k does nothing.
void ZAudioEffectPluginToAudioPluginAdapter::MoveMultiParameter(int32_t k, int32_t position) {
    if (k < 0 || k >= MultiParameterCount) return;
    position = std::clamp(position, 0, MultiParameterCount - 1);
    // All the items must be saved before the first load, since loading overwrites a slot whose
    // settings another slot may still need.
    ZXmlItem items[MultiParameterCount];
    for (int32_t i = 0; i < MultiParameterCount; ++i)
        multiParameters[i].Store(ZStoreArchive(ZStoreArchive::Save, &items[i]));
    int32_t order[MultiParameterCount];
    for (int32_t i = 0; i < MultiParameterCount; ++i)
        order[i] = i;
    // Item k moves to the new position; the ones in between shift by one.
    if (position < k)
        std::rotate(order + position, order + k, order + k + 1);
    else if (position > k)
        std::rotate(order + k, order + k + 1, order + position + 1);
    // order[i] is the old slot whose settings go to slot i. Moving k = 0 to position 2 gives 1, 2,
    // 0, 3; moving k = 3 to position 1 gives 0, 3, 1, 2.
    for (int32_t i = 0; i < MultiParameterCount; ++i)
        multiParameters[i].Store(ZStoreArchive(ZStoreArchive::Load, &items[order[i]]));
    UpdateMultiParameterButtons();
}

void ZMultiParameter::OnMenuCommand(int32_t command) {
    if (!shell) return;
    if (command == CommandAssignController) {
        // A ZException from attaching ends here and becomes a message box when that hook is
        // installed, so it does not travel into the menu code.
        try {
            shell->AttachController(ZString("Multiparameter ") + ZString::FromInt64(index + 1));
        } catch (const ZException& e) {
            if (auto box = ZGetMultiParameterUIHooks().errorBox) box(*shell, e.GetMessage());
        }
        return;
    }
    // Command 22 moves this multiparameter to position 2; commands below 20 other than the
    // controller one are ignored.
    if (command >= CommandMoveToPosition) shell->MoveMultiParameter(index, command - CommandMoveToPosition);
}

namespace {

// Copy and paste both take their format id from here, so they agree on the name.
int32_t ClipboardFormat() {
    return ZClipboard::RegisterFormat(ZString("OrvanelMultiParameter"));
}

} // namespace

void ZMultiParameter::CopyToClipboard() {
    ZXmlDocument document(ZString("MultiParameter"));
    {
        // The processing lock comes first, as elsewhere; without an owner the guard gets a null
        // lock.
        ZSynchronizerGuard processing(owner ? &owner->GetProcessingLock() : nullptr, -1);
        ZSynchronizerGuard guard(TargetLock());
        Store(ZStoreArchive(ZStoreArchive::Save, &document.root));
    }
    // Another client may hold the clipboard up: never under the locks the audio thread takes.
    ZCopyXMLToClipboard(ClipboardFormat(), document.root);
}

bool ZMultiParameter::PasteFromClipboard() {
    // Everything is read and checked in this local document, so each early return leaves the
    // multiparameter as it was.
    ZXmlDocument document;
    try {
        ZMemoryStream stream;
        ZClipboard::GetStream(ClipboardFormat(), stream);
        // The size is tested before parsing: an empty stream or one above 1048576 bytes is
        // refused, one of exactly that size passes.
        if (stream.GetSize() <= 0 || stream.GetSize() > MaxClipboardBytes) return false;
        if (!document.root.LoadFromStream(stream)) return false;
    } catch (const ZException&) {
        return false;
    }
    if (ZString::Compare(document.root.GetName(), ZString("MultiParameter")) != 0) return false;
    {
        ZSynchronizerGuard processing(owner ? &owner->GetProcessingLock() : nullptr, -1);
        ZSynchronizerGuard guard(TargetLock());
        Store(ZStoreArchive(ZStoreArchive::Load, &document.root));
    }
    // The buttons are refreshed after the inner block has released both locks, since caption, knob
    // and switch state may all have changed with the load.
    if (shell) shell->UpdateMultiParameterButtons();
    return true;
}
