#pragma once
// The "Surround settings" window: which of the plug-in's eight surround channels take part in
// surround processing, one check box per channel beside its names in the 5.1, 6.1 and 7.1
// layouts. Every click applies at once (processing is prepared again); there is no OK or Cancel.
// Shown modally over the Settings window and destroyed when its loop returns.

#include <cstdint>

#include "controls/ZCheckBox.h"
#include "gui/ZWindow.h"

class ZLayoutGrid;
class ZOrvanelAudioEffectPlugin;

class ZSurroundSettingsWindow : public ZWindow {
public:
    static constexpr int32_t Channels = 8;

    explicit ZSurroundSettingsWindow(ZOrvanelAudioEffectPlugin& plugin);

    // A channel's box changed: its flag follows, then processing is prepared again.
    void OnChannel(ZOnNotifyParams* params = nullptr);

    // The channel's name in a layout (0 5.1, 1 6.1, 2 7.1); null where the layout has none.
    static const char* ChannelName(int32_t layout, int32_t channel);

    ZOrvanelAudioEffectPlugin& plugin;
    ZLayoutGrid* grid = nullptr;
    ZCheckBox* boxes[Channels] = {};

private:
    ZCheckBoxState states_[Channels] = {};
};
