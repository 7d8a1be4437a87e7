#pragma once
// The product's plug-in object: its up-sampling control, its keys of the whole state and the
// eight preset slots that program changes switch.
//
// Unfinished: stand-in until the effect shell's owner lands the product class (up-sampling value,
// style, editor); UpdateUpsamplingFactor and the control only record their calls.

#include <cstdint>

#include "core/ZEvent.h"
#include "core/ZEventTarget.h"
#include "plugin/ZPlugin.h"
#include "shell/effect/ZAudioEffectPluginToAudioPluginAdapter.h"
#include "shell/effect/ZShellPresetSlots.h"

// The editor's up-sampling control.
class ZUpsamplingControl {
public:
    // Schedules a repaint of the control.
    void Invalidate() { ++invalidateCalls; }
    int32_t invalidateCalls = 0;
};

class ZOrvanelAudioEffectPlugin;

// Receives the events of the editor controls that the product object handles itself.
class ZSpecialEventTarget : public ZEventTarget {
public:
    explicit ZSpecialEventTarget(ZOrvanelAudioEffectPlugin* plugin) : plugin_(plugin) {}
    // Applies the stored up-sampling setting and repaints the control while the editor is open.
    void OnUpsamplingChange(ZOnNotifyParams* params = nullptr);

private:
    ZOrvanelAudioEffectPlugin* plugin_;
};

// Unfinished: stand-in of the maker's plug-in class until it lands (up-sampling value, style,
// editor); Initialize goes through the shell's.
class ZOrvanelAudioEffectPlugin : public ZAudioEffectPluginToAudioPluginAdapter {
public:
    static constexpr int32_t LargestUpsamplingFactor = 16;

    // Default editor mode "Knobs"; the automation compatibility mode from "GlobalConfiguration.xml".
    ZOrvanelAudioEffectPlugin();
    // Ends the deferred state work first: a slot switch reaches the slots.
    ~ZOrvanelAudioEffectPlugin() override;

    // The shell's Initialize, then the preset slots: slot 0 holds the live state, slots 1-7 copies
    // of it. Throws "Error creating plugin." (code 0) when the effect cannot be created.
    void Initialize(const ZString& product, const ZString& maker, ZEffectInterfaceFunction function,
                    int32_t editorWidth, int32_t editorHeight);

    // Applies the stored up-sampling setting, refreshes the control and the channel-mode label.
    virtual void UpdateUpsamplingFactor() { ++upsamplingUpdates; }

    // The whole state: "upsampling", "hqupsampling", "AGC", "PresetIndex", the other slots as
    // "Preset" followed by their number, then the shell's keys and settings.
    void Store(ZStoreArchive& archive) override;
    void StoreLeadingKeys(ZStoreArchive& archive) override;
    // The base's program change, then a switch to slot program modulo 8, performed after the
    // block by the deferred work. From the audio thread; allocates nothing.
    void ProgramChange(int32_t deltaFrames, double position, int32_t channel, int32_t program) override;
    // Switches to the requested slot when it differs from the current one: the live state saved
    // into the current slot, the requested slot loaded, every parameter reported to the host.
    // Takes the state and the editor lock; never inside a block.
    void OnChangePreset();
    void PerformDeferredWork(uint32_t kinds) override;

    ZUpsamplingControl upsamplingControl;
    ZSpecialEventTarget specialEvents;
    int32_t upsamplingUpdates = 0;
    int32_t upsamplingFactor = 1; // 1..16
    ZPresetSlots presetSlots;

private:
    void InitializePresetSlots();
};
