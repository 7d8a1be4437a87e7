#include "plugin/ZAudioPluginVSTAdapter.h"

#include <cstring>

#include "core/ZException.h"
#include "plugin/ZAudioPlugin.h"
#include "plugin/ZPluginInstances.h"

namespace Vst2 {

ZAudioPluginVSTAdapter::ZAudioPluginVSTAdapter(audioMasterCallback audioMaster, ZAudioPlugin* plugin)
    : audioMaster_(audioMaster), plugin_(plugin) {
    effect_.magic = kEffectMagic;
    effect_.dispatcher = Dispatcher;
    effect_.process = ProcessReplacing;
    effect_.processReplacing = ProcessReplacing;
    effect_.setParameter = SetParameter;
    effect_.getParameter = GetParameter;
    effect_.numPrograms = 1;
    effect_.numParams = plugin ? plugin->GetParameterCount() : 0;
    effect_.numInputs = 2;
    effect_.numOutputs = 2;
    effect_.flags = effFlagsCanReplacing;
    effect_.ioRatio = 1.0f;
    effect_.object = this;
    if (plugin_) plugin_->SetHostAdapter(this);
    ZCountPluginInstance(ZPluginInstanceKind::Vst2);
}

ZAudioPluginVSTAdapter::~ZAudioPluginVSTAdapter() {
    try {
        delete plugin_;
    } catch (const ZException&) {
    } catch (...) {
        ZReportSystemException("ZAudioPluginVSTAdapter::~ZAudioPluginVSTAdapter");
    }
    plugin_ = nullptr;
    ZUncountPluginInstance(ZPluginInstanceKind::Vst2);
}

ZAudioPluginVSTAdapter* ZAudioPluginVSTAdapter::Of(AEffect* effect) {
    return effect ? static_cast<ZAudioPluginVSTAdapter*>(effect->object) : nullptr;
}

void ZAudioPluginVSTAdapter::SendAutomation(int32_t index, double value) {
    if (audioMaster_) audioMaster_(&effect_, audioMasterAutomate, index, 0, nullptr, float(value));
}

intptr_t ZAudioPluginVSTAdapter::Dispatcher(AEffect* effect, int32_t opcode, int32_t, intptr_t, void*,
                                            float) {
    ZAudioPluginVSTAdapter* adapter = Of(effect);
    if (!adapter) return 0;
    switch (opcode) {
    case effClose:
        delete adapter;
        return 1;
    case effGetVstVersion:
        return kVstVersion;
    default:
        return 0;
    }
}

void ZAudioPluginVSTAdapter::ProcessReplacing(AEffect* effect, float** inputs, float** outputs,
                                              int32_t frames) {
    if (!effect || !inputs || !outputs || frames <= 0) return;
    for (int32_t c = 0; c < effect->numOutputs; ++c) {
        if (!outputs[c]) continue;
        if (c < effect->numInputs && inputs[c]) {
            if (outputs[c] != inputs[c]) std::memmove(outputs[c], inputs[c], size_t(frames) * sizeof(float));
        } else {
            std::memset(outputs[c], 0, size_t(frames) * sizeof(float));
        }
    }
}

void ZAudioPluginVSTAdapter::SetParameter(AEffect* effect, int32_t index, float value) {
    ZAudioPluginVSTAdapter* adapter = Of(effect);
    if (adapter && adapter->plugin_) adapter->plugin_->SetParameter(index, value, false);
}

float ZAudioPluginVSTAdapter::GetParameter(AEffect* effect, int32_t index) {
    ZAudioPluginVSTAdapter* adapter = Of(effect);
    return adapter && adapter->plugin_ ? float(adapter->plugin_->GetParameter(index)) : 0.0f;
}

} // namespace Vst2
