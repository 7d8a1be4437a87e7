#include "shell/effect/ZAudioEffectPluginToAudioPluginAdapter.h"

ZLock ZAudioEffectPluginToAudioPluginAdapter::ModulatorTargetsLock;
ZLock ZAudioEffectPluginToAudioPluginAdapter::MultiParameterTargetsLock;

ZAudioEffectPluginToAudioPluginAdapter::ZAudioEffectPluginToAudioPluginAdapter() = default;

ZAudioEffectPluginToAudioPluginAdapter::~ZAudioEffectPluginToAudioPluginAdapter() = default;

void ZAudioEffectPluginToAudioPluginAdapter::SetEffect(ZPluginHost* host, ZPlugin* aEffect) {
    effectHost = host;
    effect = aEffect;
}

void ZAudioEffectPluginToAudioPluginAdapter::InitializeParameters() {
    CreateParameters(*effectHost, effect, table, &panel, ZString());
    CreateMultiParameterParameters();
    RebuildParameterIndex();
}

void ZAudioEffectPluginToAudioPluginAdapter::ParameterEvents::OnMultiParameterValue(ZEventTarget* target,
                                                                                    intptr_t,
                                                                                    ZOnNotifyParams&) {
    ++static_cast<ParameterEvents*>(target)->multiParameterValueChanges;
}
