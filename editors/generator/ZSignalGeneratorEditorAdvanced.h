#pragma once
// The signal generator editor's "Advanced settings" window: a custom sample loaded from an audio
// file and mixed into the waveform, the four shape operations (phase, skew, full skew, halve),
// the levels and phases of harmonics 2 to 8, and the two transformation envelopes with their
// "Enabled" switches. Every control writes straight into the generator; the window's change
// event (every row, the envelopes, the switches, a loaded sample) and its notify event (the
// harmonic rows, each tagged 2i for the level and 2i + 1 for the phase of harmonic i + 2) tell
// the editor, which re-renders.

#include "controls/ZButtonBars.h"
#include "core/ZEvent.h"
#include "gui/ZWindow.h"

class ZCaptionButton;
class ZEnvelopeEditorControl;
class ZPanel;
class ZSignalGenerator;
class ZSignalGeneratorEditor;
class ZTracker;

class ZSignalGeneratorEditorAdvanced : public ZWindow {
public:
    static constexpr int32_t HarmonicRows = 7; // harmonics 2..8

    // A window without owner over the generator (not owned); the editor (may be null) hears the
    // shape rows' changes as its transformation event.
    ZSignalGeneratorEditorAdvanced(ZSignalGenerator& generator, ZSignalGeneratorEditor* editor);
    ~ZSignalGeneratorEditorAdvanced() override;

    // The "Load sample" command: an audio file chosen in the "AudioFileAnalysis" dialog becomes
    // the generator's custom sample; an error is shown in a box and leaves the sample as it was.
    void OnLoadCustomSample();
    // Each envelope editor's content is usable only while its transformation is switched on (its
    // caption bar and switch stay usable); the custom sample's rows only while a sample is there.
    void UpdateEnableStates();

    ZOkCancelBar buttons;
    ZSignalGenerator& generator;
    ZEnvelopeEditorControl* transform = nullptr;
    ZEnvelopeEditorControl* amplitudeTransform = nullptr;
    ZPanel* customSample = nullptr;
    ZTracker* depth = nullptr;
    ZTracker* shapeRows[4] = {};            // phase, skew, full skew, halve
    ZTracker* levelRows[HarmonicRows] = {}; // harmonics 2..8
    ZTracker* phaseRows[HarmonicRows] = {};
    ZCaptionButton* loadButton = nullptr;
    ZCaptionButton* enableButtons[2] = {}; // shape, amplitude transformation
    ZEvent<ZOnNotifyParams, ZHandlerNoAdditionals> notify;

private:
    void OnLoadClick(ZOnItemParams<ZCaptionButton*>* params);
    void OnEnableClick(ZOnItemParams<ZCaptionButton*>* params);
    void OnRowChanged(ZOnNotifyParams* params);
    void OnHarmonicRowChanged(ZOnNotifyParams* params);

    ZSignalGeneratorEditor* editor_;
    bool enables_[2] = {};
};
