// The editor header's "Bypass" and "!" buttons.

#include "core/ZException.h"
#include "plugin/ZAudioPluginAdapter.h"
#include "shell/effect/ZAudioEffectPluginToAudioPluginAdapter.h"

void ZAudioEffectPluginToAudioPluginAdapter::OnBypassButton(ZOnNotifyParams*) {
    ZGuarded("ZAudioEffectPluginToAudioPluginAdapter::OnBypassButton", [&] {
        if (ZAudioPluginAdapter* host = GetHostAdapter()) host->SendBypassAutomation(bypass);
    });
}

void ZAudioEffectPluginToAudioPluginAdapter::OnResetButton(ZOnNotifyParams*) {
    ZGuarded("ZAudioEffectPluginToAudioPluginAdapter::OnResetButton", [&] {
        ZSynchronizerGuard state(GetStateLock(), -1);
        ZSynchronizerGuard editor(GetEditorLock(), -1);
        ZSynchronizerGuard processing(GetProcessingLock(), -1);
        // The host hears the latency again even when it did not change: that is what the button
        // is for when a host missed a change.
        lastReportedLatency = -1;
        InitProcessing();
        interpolationReset = true;
    });
}
