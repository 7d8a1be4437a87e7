#pragma once
// The product's plug-in object as far as its up-sampling control needs it.
//
// Unfinished: stand-in until the effect shell's owner lands the product class (settings,
// up-sampling, editor); UpdateUpsamplingFactor and the control only record their calls.

#include <cstdint>

#include "core/ZEvent.h"
#include "core/ZEventTarget.h"
#include "plugin/ZPlugin.h"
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

// Unfinished: stand-in of the maker's plug-in class until it lands (settings, up-sampling, editor,
// preset slots); Initialize goes through the shell's.
class ZOrvanelAudioEffectPlugin : public ZAudioEffectPluginToAudioPluginAdapter {
public:
    // Default editor mode "Knobs"; the automation compatibility mode from "GlobalConfiguration.xml".
    ZOrvanelAudioEffectPlugin();
    ~ZOrvanelAudioEffectPlugin() override;

    // The shell's Initialize; throws "Error creating plugin." (code 0) when the effect cannot be
    // created.
    void Initialize(const ZString& product, const ZString& maker, ZEffectInterfaceFunction function,
                    int32_t editorWidth, int32_t editorHeight);

    // Applies the stored up-sampling setting, refreshes the control and the channel-mode label.
    virtual void UpdateUpsamplingFactor() { ++upsamplingUpdates; }

    ZUpsamplingControl upsamplingControl;
    ZSpecialEventTarget specialEvents;
    int32_t upsamplingUpdates = 0;
};
