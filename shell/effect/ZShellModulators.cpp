// The shell's operations over its four modulators: restoring their targets, the enable switch,
// the random modulator set and the sample rate; the modulator buttons' commands and the menu of
// all modulators.

#include "controls/menu/ZMenu.h"
#include "core/ZException.h"
#include "core/ZRandomState.h"
#include "core/ZTranslate.h"
#include "shell/effect/ZAudioEffectPluginToAudioPluginAdapter.h"

void ZAudioEffectPluginToAudioPluginAdapter::RestoreEnabledModulatorTargets() {
    ZSynchronizerGuard processing(GetProcessingLock());
    for (ZLFO& m : modulators)
        if (m.enabled) m.ZLFO::Container::RestoreTargets();
}

void ZAudioEffectPluginToAudioPluginAdapter::OnModulatorEnableSwitch(int32_t k) {
    if (k < 0 || k >= ModulatorCount) return;
    modulators[k].ApplyEnableSwitch();
}

void ZAudioEffectPluginToAudioPluginAdapter::RandomizeModulatorSet() {
    {
        ZSynchronizerGuard processing(GetProcessingLock());
        const int32_t count = int32_t((ZRandomState::Step() >> 16) & 3);
        RestoreEnabledModulatorTargets();
        for (int32_t i = 0; i < ModulatorCount; ++i) {
            ZLFO& m = modulators[i];
            if (i < count) {
                m.enableSwitch = 1;
                m.enabled = true;
                m.GenerateRandomSettings(nullptr);
            } else {
                m.DisableAndRestore();
            }
        }
        interpolationReset = true;
    }
    if (ZModulatorUI) {
        for (ZLFO& m : modulators)
            ZModulatorUI->RefreshModulatorEditor(m);
        ZModulatorUI->UpdateModulatorButtons(*this);
    }
}

void ZAudioEffectPluginToAudioPluginAdapter::SetModulatorsSampleRate() {
    if (ZModulatorUI)
        for (ZLFO& m : modulators)
            ZModulatorUI->RefreshModulatorEditor(m);
    // A follower setting changed by the host or the editor: the audio thread must not meet a
    // modulator whose detector is being rebuilt. One modulator at a time, so that a block waits
    // for one preparation at most.
    for (ZLFO& m : modulators) {
        ZSynchronizerGuard processing(GetProcessingLock());
        m.SetSampleRate(double(processingSampleRate));
    }
}

void ZAudioEffectPluginToAudioPluginAdapter::OpenModulatorEditor(int32_t k) {
    if (k < 0 || k >= ModulatorCount) return;
    ZLFO& m = modulators[k];
    // "Learning mode is then stopped by clicking the modulator button."
    if (m.learning) {
        m.EndLearn();
        // The end of a pass removes the rows it left unused: the open editor lets go of them.
        if (ZModulatorUI) ZModulatorUI->RefreshModulatorEditorNow(m);
        UpdateModulatorButtons();
        return;
    }
    if (ZModulatorUI) ZModulatorUI->OpenModulatorEditor(*this, k);
}

void ZAudioEffectPluginToAudioPluginAdapter::OnModulatorLearnButton(int32_t k, ZControl* owner) {
    if (k < 0 || k >= ModulatorCount) return;
    const bool learning = modulators[k].learning;
    modulators[k].ShowLearnMenu(owner);
    if (learning && ZModulatorUI) ZModulatorUI->RefreshModulatorEditorNow(modulators[k]);
    UpdateModulatorButtons();
}

namespace {

// The menu's items answer through this target: the shell and the tag of the chosen item.
class ModulatorsMenuTarget : public ZEventTarget {
public:
    explicit ModulatorsMenuTarget(ZAudioEffectPluginToAudioPluginAdapter& s) : shell(s) {}
    void OnChosen(ZOnMenuParams* params) {
        try {
            if (params) shell.OnModulatorsMenu(int32_t(params->value2));
        } catch (const ZException&) {
        } catch (...) {
            ZReportSystemException(ZString("ZAudioEffectPluginToAudioPluginAdapter::OnModulatorsMenu"));
        }
    }
    ZAudioEffectPluginToAudioPluginAdapter& shell;
};

// A menu that owns the target its items answer.
class ModulatorsMenu : public ZMenu {
public:
    explicit ModulatorsMenu(ZAudioEffectPluginToAudioPluginAdapter& s)
        : ZMenu(nullptr, ZString("ModulatorsMenu")), target(s) {}
    ~ModulatorsMenu() override { DeleteChildren(0); }
    ModulatorsMenuTarget target;
};

} // namespace

void ZAudioEffectPluginToAudioPluginAdapter::ShowModulatorsMenu(ZControl* owner) {
    auto menu = std::make_shared<ModulatorsMenu>(*this);
    struct Item {
        const char* text;
        const char* help;
        int32_t icon;
        int32_t tag;
    };
    const Item items[] = {
        {"Enable modulators", "Enables or disables the modulators.", modulatorsEnabled ? 48 : 47, 5},
        {"Randomize", "Generates random settings for the modulators using full randomization.", 38, 2},
        {"Randomize (only enabled)", "Generates random settings, but only for enabled modulators.", 38, 3},
        {"Presets", "Shows modulator presets.", 22, 0},
    };
    for (const Item& i : items) {
        ZMenuItem* item =
            ZCreateMenuItem(ZTranslate(ZString(i.text)), ZTranslate(ZString(i.help)), i.icon, i.tag);
        item->onChosen.AddHandler(&menu->target, &ModulatorsMenuTarget::OnChosen);
        menu->AddItem(item);
    }
    modulatorsMenu = menu;
    modulatorsMenuOwner = owner;
    menu->Show(owner);
}

void ZAudioEffectPluginToAudioPluginAdapter::OnModulatorsMenu(int32_t tag) {
    switch (tag) {
    case 0:
        modulatorSetPresets.ShowPresetWindow(modulatorsMenuOwner);
        break;
    case 1:
        // Blends presets of the modulator set's "Randomizer" folder; no item of the menu carries it.
        modulatorSetPresets.RandomizeUsingPresets();
        break;
    case 2:
        RandomizeModulatorSet();
        break;
    case 3: {
        {
            ZSynchronizerGuard processing(GetProcessingLock());
            RestoreEnabledModulatorTargets();
            for (ZLFO& m : modulators) {
                if (!m.enabled) continue;
                m.GenerateRandomSettings(nullptr);
                m.enableSwitch = 1;
                m.enabled = true;
            }
            interpolationReset = true;
        }
        if (ZModulatorUI) {
            for (ZLFO& m : modulators)
                ZModulatorUI->RefreshModulatorEditor(m);
            ZModulatorUI->UpdateModulatorButtons(*this);
        }
        break;
    }
    case 5: {
        const bool was = modulatorsEnabled;
        modulatorsEnabled = !modulatorsEnabled;
        if (was) RestoreEnabledModulatorTargets();
        break;
    }
    default:
        if (tag >= 10 && tag <= 19) OnModulatorsMenuOperation(tag - 10);
        break;
    }
}
