#include "equalizer/torvane/TorvaneAudioEffectPlugin.h"

#include <cstring>

namespace {
const char* const ModeNames[3] = {"Stereo", "Mid", "Side"};
}

TorvaneAudioEffectPlugin::TorvaneAudioEffectPlugin() {
    std::vector<ZPluginParameterInfo>& list = description.parameters;
    list.resize(7);
    list[0].SetFloat("Gain", "Gain", "Output gain", -24.0, 24.0, 0.0, "{0.1} dB");
    list[1].SetInt("Bands", "Bands", "Number of bands", 1, 6, 6);
    list[2].kind = ZPluginParameterInfo::KindChoice;
    list[2].name = "Mode";
    list[2].key = "Mode";
    list[2].v.choice = {ModeNames, 3, 0, 0, 0, 0};
    list[3].SetBool("Enabled", "Enabled", "Processing on", true);
    list[4].kind = ZPluginParameterInfo::KindGroup;
    list[4].name = "Bypass";
    list[4].key = "Bypass";
    list[4].v.group.state = &bypassHeldOutside;
    list[5].kind = ZPluginParameterInfo::KindReserved;
    list[5].name = "Reserved";
    list[6].kind = ZPluginParameterInfo::KindText;
    list[6].name = "Title";
    list[6].key = "Title";
}

int32_t TorvaneAudioEffectPlugin::SetFormat(int32_t channelCount, double rate) {
    channels = channelCount;
    sampleRate = rate;
    return 0;
}

void TorvaneAudioEffectPlugin::Process(void*, float** inputs, float** outputs, int32_t count) {
    if (!inputs || !outputs || count <= 0) return;
    for (int32_t c = 0; c < channels; ++c)
        if (inputs[c] && outputs[c] && inputs[c] != outputs[c])
            std::memmove(outputs[c], inputs[c], size_t(count) * sizeof(float));
}
