#pragma once
// The product effect behind the plug-in's effect interface function.
//
// Unfinished: the least effect the plug-in base needs: one parameter description of each kind and
// no processing. The equalizer's bands, processing and editor come with the equalizer engine's
// owner, who replaces this class.

#include "plugin/ZPlugin.h"

class TorvaneAudioEffectPlugin : public ZAudioEffectPlugin {
public:
    TorvaneAudioEffectPlugin();

    // Bypass: the output is the input.
    void Process(void* timeInfo, float** inputs, float** outputs, int32_t count) override;

    int32_t channels = 2;
    double sampleRate = 44100.0;
    uint8_t bypassHeldOutside = 0;

    int32_t SetFormat(int32_t channelCount, double rate) override;
};
