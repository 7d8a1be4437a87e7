#pragma once
// The product's plug-in object as far as its up-sampling control needs it.
//
// Unfinished: stand-in until the effect shell's owner lands the product class (settings,
// up-sampling, editor); UpdateUpsamplingFactor and the control only record their calls.

#include <cstdint>

#include "core/ZEvent.h"
#include "core/ZEventTarget.h"
#include "plugin/ZPlugin.h"
#include "presets/ZPresetManagerT.h"
#include "shell/effect/ZAudioEffectPluginToAudioPluginAdapter.h"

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

// Unfinished (plug-in creation): Initialize only stores the names and creates the effect host;
// Store only hands the item to the effect (messages 11 and 12).
class ZOrvanelAudioEffectPlugin : public ZAudioEffectPluginToAudioPluginAdapter {
public:
    // Default editor mode "Knobs"; the automation compatibility mode from "GlobalConfiguration.xml".
    ZOrvanelAudioEffectPlugin();
    // Deletes the effect host and, with it, the effect.
    ~ZOrvanelAudioEffectPlugin() override;

    // Stores the names and the default editor size and creates the effect host on the interface
    // function; throws "Error creating plugin." (code 0) when that fails.
    void Initialize(const ZString& product, const ZString& maker, ZEffectInterfaceFunction function,
                    int32_t editorWidth, int32_t editorHeight);
    // Saving sends message 11 with the item to the effect, loading message 12.
    void Store(ZStoreArchive& archive) override;

    // Applies the stored up-sampling setting, refreshes the control and the channel-mode label.
    virtual void UpdateUpsamplingFactor() { ++upsamplingUpdates; }

    bool editorOpen = false;
    ZUpsamplingControl upsamplingControl;
    ZSpecialEventTarget specialEvents;
    int32_t upsamplingUpdates = 0;
    int32_t defaultEditorSize[2] = {0, 0};
    ZPresetManagerT<ZOrvanelAudioEffectPlugin> presetManager;
};
