// The header's "Morph" command: the ABCD pad run modally over the editor.

#include <memory>

#include "core/ZException.h"
#include "core/ZFormat.h"
#include "core/ZTranslate.h"
#include "dialogs/ZMessageBoxes.h"
#include "gui/ZContentRef.h"
#include "gui/stml/ZSTML.h"
#include "plugin/ZAudioPlugin.h"
#include "plugin/ZAudioPluginEditor.h"
#include "shell/effect/ZMakerUIHooks.h"
#include "shellui/morph/ZABCDEditor.h"

namespace {

// Holds the slot switches while the pad runs; the switch asked for meanwhile runs at its end.
class SwitchHold {
public:
    explicit SwitchHold(ZOrvanelAudioEffectPlugin& plugin) : plugin_(plugin) {
        plugin_.presetSlots.switchHolds.fetch_add(1, std::memory_order_acq_rel);
    }
    ~SwitchHold() {
        plugin_.presetSlots.switchHolds.fetch_sub(1, std::memory_order_acq_rel);
        if (!plugin_.presetSlots.IsSwitchHeld() &&
            plugin_.presetSlots.requested.load() != plugin_.presetSlots.current)
            plugin_.OnChangePreset();
    }
    SwitchHold(const SwitchHold&) = delete;
    SwitchHold& operator=(const SwitchHold&) = delete;

private:
    ZOrvanelAudioEffectPlugin& plugin_;
};

// Whether the user moves to slot E so that slots A to D stay as they were.
bool AskForSlotE(int32_t slot, ZControl* parent) {
    auto* document = new ZSTML;
    try {
        document->SetText(ZOrvanelAudioEffectPlugin::ABCDEditor::SlotQuestion(slot));
    } catch (...) {
        delete document;
        throw;
    }
    return ZQuestionBox(ZContentRef(document), parent, true);
}

} // namespace

ZString ZOrvanelAudioEffectPlugin::ABCDEditor::SlotQuestion(int32_t slot) {
    return ZFormat(ZTranslate(
                       ZString("Preset {0} is currently selected, which means that the changes you have made "
                               "using ABCD morphing will replace it. ABCD morphing uses presets A,B,C and "
                               "D, so next time you use it you would be morphing different presets, "
                               "because you are going to change one of them.<p><p><b>Would you like to "
                               "select preset E, so that the ABCD settings will be preseved?")))
        .Arg(ZString(ZPresetSlots::SlotName(slot)))
        .ToString();
}

void ZOrvanelAudioEffectPlugin::OnPresetMorph() {
    try {
        SwitchHold hold(*this);
        const int32_t slot = presetSlots.current;
        // The current slot's corner carries the state the user has now.
        ZXmlItem& live = presetSlots.Item(slot);
        live.ClearContent();
        StoreSettings(live, true);

        ZControl* editor = GetEditor();
        std::unique_ptr<ABCDEditor> pad(new ABCDEditor(editor, this));
        const int32_t result = pad->ShowModal(ZControl::KeepOwner);
        if (result == ZControl::ModalOk) {
            if (slot < 4 && AskForSlotE(slot, editor)) {
                // A switch asked for while the pad ran still follows.
                const bool asked = presetSlots.requested.load() != slot;
                presetSlots.current = 4;
                presetSlots.selected = 4;
                if (!asked) presetSlots.requested.store(4);
                if (auto hook = ZGetMakerUIHooks().showPresetSlot) hook(*this, 4);
            }
        } else {
            // The host received every blended value; it hears each one the restore takes back,
            // once, and nothing the drag left alone.
            ZEditorChangeReport report(*this);
            pad->RestoreSnapshot();
        }
    } catch (const ZException&) {
    } catch (...) {
        ZReportSystemException(ZString("OnPresetMorph"));
    }
}
