#pragma once
// The advanced settings of a modulator's level detector: true RMS, psycho-acoustic prefiltering
// and spectral smoothing, the attack and release shapes of the envelope follower with their two
// drawable custom shapes, and the side-chain equalizer. Every control edits the settings in place
// and the window's change notification follows every edit.

#include "analyzer/graph/ZAxisRenderer.h"
#include "analyzer/graphs/ZEnvelopeGraph.h"
#include "controls/ZButtonBars.h"
#include "equalizer/engine/TorvaneBase.h"
#include "gui/ZWindow.h"
#include "shell/modulation/ZDynamicsProcessorFollower.h"

class ZGraphEditor;
class ZSideChainSettings;

class ZDynamicsProcessorAdvancedSettings : public ZWindow {
public:
    // follower: the custom attack and release shapes and their lock; settings: true RMS and the
    // two modes; sideChain: the prefilter switches and the side-chain equalizer. None is owned.
    ZDynamicsProcessorAdvancedSettings(ZDynamicsProcessorFollower::ZAttackReleaseProcessor* follower,
                                       ZDynamicsProcessorFollower* settings, ZSideChainSettings* sideChain,
                                       const ZString& caption, const ZString& name);
    ~ZDynamicsProcessorAdvancedSettings() override;

    // The attack shape editor is enabled exactly in the two custom attack modes, the release
    // shape editor likewise.
    void UpdateShapeEditors();
    // The side-chain panel's contents follow the equalizer's enabled flag; the panel is refreshed
    // and the window's change fires.
    void OnEqEnabledClicked(ZOnItemParams<ZCaptionButton*>* params = nullptr);

    ZDynamicsProcessorFollower::ZAttackReleaseProcessor* follower;
    ZDynamicsProcessorFollower* settings;
    ZSideChainSettings* sideChain;
    ZOkCancelBar okBar;
    ZGraphEditor* attackShapeEditor = nullptr;
    ZGraphEditor* releaseShapeEditor = nullptr;
    ZEnvelopeGraph attackGraph;
    ZEnvelopeGraph releaseGraph;
    ZControl* sideChainPanel = nullptr;
    ZGraphEditor* eqEditor = nullptr;
    // The equalizer's labels as the main editor shows them: whole numbers of dB in steps of 6 and
    // the usual frequencies from 20 Hz to 20 kHz.
    ZAxisRendererVolumedBValues eqGainAxis{TorvaneBase::MinGain, TorvaneBase::MaxGain, 6, true};
    ZAxisRendererFrequencyLog eqFrequencyAxis{TorvaneBase::MinPosition, TorvaneBase::MaxPosition};

private:
    void OnModeChanged(ZOnNotifyParams* params);
    void Forward(ZOnNotifyParams* params);
};
