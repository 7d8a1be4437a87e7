#include "shell/modulation/ZSideChainSettings.h"

ZSideChainSettings::ZSideChainSettings() {
    equalizer.stage.highPassOn = false;
    equalizer.stage.lowPassOn = false;
    prefilter.count = 4;
    bandSplit.count = 8;
    SetDefaults();
}

void ZSideChainSettings::SetDefaults() {
    EnabledSideChain = 0;
    SideChainMinF = 20;
    SideChainMaxF = 20000;
    SideChainResonance = 0.707;
    SideChainMaxQ = 0.5;
    DynamicsPsychoAcousticPrefiltering = 0;
    ThreePhaseFiltering = 0;
    SideChainEqEnabled = 0;
}

void ZSideChainSettings::Reset(ChannelState& state) {
    state.lowPass.Free();
    state.highPass.Free();
    equalizer.FreeChannelFilterStates(state.equalizer);
    state.prefilter.Destroy();
    state.bandSplit.Destroy();
}
