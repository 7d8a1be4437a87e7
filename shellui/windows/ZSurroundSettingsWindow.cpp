/*
 * Shows one check box per surround channel and writes their states to the plug-in's requested
 * flags. The constructor copies the flags into states_, to which the boxes are bound; a change
 * then runs OnChannel, which copies the states back and prepares processing. The channel names in
 * the grid and those from ChannelName come from one table.
 */
#include "shellui/windows/ZSurroundSettingsWindow.h"

#include "controls/ZStatic.h"
#include "core/ZRelaxedAtomic.h"
#include "core/ZTranslate.h"
#include "gui/control/ZPanel.h"
#include "gui/layout/ZLayoutGrid.h"
#include "shell/effect/ZOrvanelAudioEffectPlugin.h"
#include "shellui/controllers/ZSizeToControls.h"

namespace {

// The first index is the layout, the second the channel counted from 0. Null marks a channel the
// layout lacks: channel 6 is absent in 5.1, "C surround" in 6.1 and "L center" in 7.1.
const char* const Names[3][ZSurroundSettingsWindow::Channels] = {
    {"L", "R", "C", "LFe", "L surr", "R surr", nullptr, nullptr},
    {"L", "R", "C", "LFe", "L surr", "R surr", "C surround", nullptr},
    {"L", "R", "C", "LFe", "L surr", "R surr", "L center", "R center"},
};

} // namespace

const char* ZSurroundSettingsWindow::ChannelName(int32_t layout, int32_t channel) {
    if (layout < 0 || layout > 2 || channel < 0 || channel >= Channels) return nullptr;
    return Names[layout][channel];
}

ZSurroundSettingsWindow::ZSurroundSettingsWindow(ZOrvanelAudioEffectPlugin& owner)
    : ZWindow(nullptr, ZString("SurroundSettings"), ZTranslate(ZString("Surround settings"))), plugin(owner) {
    saveSubControlState = false;
    auto* panel = new ZPanel(this, ZString("EnabledChannels"), true);
    (new ZLayoutTop(this))->AddControl(panel);
    grid = new ZLayoutGrid(panel, 5, 0);
    auto label = [&](const ZString& name, const ZString& text) {
        grid->AddControl(new ZStatic(panel, name, ZContentRef(text, 0)));
    };
    // Leaves the corner above the check boxes empty. Each row must use up five cells, for box,
    // number and three names, or the rows after it would shift.
    grid->NextCell();
    label(ZString("Number"), ZTranslate(ZString("Channel")));
    for (const char* layout : {"5.1", "6.1", "7.1"})
        label(ZString(layout), ZString(layout));
    const char* const prefixes[3] = {"51", "61", "71"};
    for (int32_t c = 0; c < Channels; ++c) {
        const ZString n = ZString::FromInt64(c + 1);
        states_[c] = plugin.requestedSurroundFlags[c] ? ZCheckBoxOn : ZCheckBoxOff;
        boxes[c] = new ZCheckBox(panel, ZString("check") + n, ZContentRef(),
                                 ZBoundValue<ZCheckBoxState>(&states_[c]));
        boxes[c]->onChange.AddHandler(this, &ZSurroundSettingsWindow::OnChannel);
        grid->AddControl(boxes[c]);
        label(ZString("index") + n, n);
        for (int32_t layout = 0; layout < 3; ++layout) {
            if (const char* name = Names[layout][c])
                label(ZString(prefixes[layout]) + n, ZString(name));
            else
                grid->NextCell();
        }
    }
    ZSizeToControls(this);
}

// One handler serves all the boxes, so it writes all eight flags and then prepares processing
// once.
void ZSurroundSettingsWindow::OnChannel(ZOnNotifyParams*) {
    for (int32_t c = 0; c < Channels; ++c)
        ZRelaxedStore(plugin.requestedSurroundFlags[c], states_[c] == ZCheckBoxOn);
    plugin.InitProcessing();
}
