// The names of the plug-in's input and output channels, built once per instance.

#include "core/ZString.h"
#include "shell/effect/ZAudioEffectPluginToAudioPluginAdapter.h"

namespace {

ZString Number(int32_t n) {
    return ZString::FromInt64(n);
}

} // namespace

void ZAudioEffectPluginToAudioPluginAdapter::BuildChannelNames(int32_t inputBusCount) {
    // Emptied first, so that a second call replaces the names instead of appending to them.
    inputChannelNames.Clear();
    outputChannelNames.Clear();
    if (GetSurroundSetting()) {
        for (int32_t c = 0; c < 8; ++c) {
            inputChannelNames.Add(ZString("In ") + Number(c));
            outputChannelNames.Add(ZString("Out ") + Number(c));
        }
        // The count includes the main bus, so 2 means a single sidechain and its names need no bus
        // number. With 3 buses the names run from "Sidechain 1 0" to "Sidechain 2 7".
        if (inputBusCount == 2)
            for (int32_t c = 0; c < 8; ++c)
                inputChannelNames.Add(ZString("Sidechain ") + Number(c));
        else
            for (int32_t b = 1; b < inputBusCount; ++b)
                for (int32_t c = 0; c < 8; ++c)
                    inputChannelNames.Add(ZString("Sidechain ") + Number(b) + ZString(" ") + Number(c));
        // Matches the names added per bus: input channel c of bus b is at position b * 8 + c.
        channelsPerBus = 8;
        return;
    }
    inputChannelNames.Add(ZString("In L"));
    inputChannelNames.Add(ZString("In R"));
    outputChannelNames.Add(ZString("Out L"));
    outputChannelNames.Add(ZString("Out R"));
    if (inputBusCount == 2) {
        inputChannelNames.Add(ZString("Sidechain L"));
        inputChannelNames.Add(ZString("Sidechain R"));
    } else {
        // Runs from bus 1, so a count of 1 or less adds nothing. For 3 the order is L 1, R 1, L 2,
        // R 2.
        for (int32_t b = 1; b < inputBusCount; ++b) {
            inputChannelNames.Add(ZString("Sidechain L ") + Number(b));
            inputChannelNames.Add(ZString("Sidechain R ") + Number(b));
        }
    }
    channelsPerBus = 2;
}
