/*
 * The window edits a signal generator owned elsewhere: its trackers and envelope controls are
 * built on pointers to the generator's own fields, so the generator has to outlive it. The
 * constructor builds all rows and connects their events, and the handlers pass edits on by three
 * routes: the window's onChange, its notify event for the harmonic rows, and PostChange for the
 * enable switches and a loaded sample. The shape rows additionally raise an event of the main
 * editor when one was given. Which parts are usable is worked out afresh from the generator's
 * flags after each switch click and sample load.
 */
#include "editors/generator/ZSignalGeneratorEditorAdvanced.h"

#include "controls/ZTracker.h"
#include "core/ZException.h"
#include "core/ZTranslate.h"
#include "dialogs/ZFileDialog.h"
#include "dialogs/ZMessageBoxes.h"
#include "editors/envelope/ZEnvelopeEditor.h"
#include "editors/generator/ZGeneratorWindowValues.h"
#include "editors/generator/ZSignalGeneratorEditor.h"
#include "gui/control/ZCaptionButton.h"
#include "gui/control/ZPanel.h"
#include "gui/layout/ZLayout.h"
#include "gui/layout/ZLayoutGrid.h"
#include "io/ZAudioSample.h"
#include "shell/ZSignalGenerator.h"
#include "values/ZEnumNames.h"

namespace {

constexpr uint8_t CaptionFont = 24;

ZString Tr(const char* text) {
    return ZTranslate(ZString(text));
}

// The style's caption strip of a control (with the buttons it made for the caption buttons), or
// such a made button.
bool IsCaptionStrip(ZControl* control) {
    // Two tests are needed: the strip is known by its control name, a made button by a non-zero
    // entry under ControlTag in its system data. A strip under another name would be disabled with
    // the rest of the content.
    return ZString::Compare(control->name, ZString("CaptionPanel")) == 0 ||
           control->GetSystemData().Lookup(ZCaptionButton::ControlTag) != 0;
}

} // namespace

// The content of a panel follows the flag; its caption bar, with the switch that sets the flag,
// stays usable.
static void SetContentEnabled(ZControl* panel, bool on) {
    // Only direct children are tested, so a strip nested deeper would not be recognised and
    // spared.
    for (ZControl* child : panel->GetChildren())
        if (!IsCaptionStrip(child)) child->SetEnabled(on);
}

ZSignalGeneratorEditorAdvanced::ZSignalGeneratorEditorAdvanced(ZSignalGenerator& aGenerator,
                                                               ZSignalGeneratorEditor* editor)
    : ZWindow(nullptr, ZString("AdvancedShapeEditor"), Tr("Advanced settings"), 1), generator(aGenerator),
      editor_(editor) {
    minClientSizeX = 300;
    saveSubControlState = false;
    buttons = ZOkCancelBar::Create(this, false);
    buttons.ok->modalValue = ModalOk;

    auto* container = new ZPanel(this, ZString("Container"), false);
    (new ZLayoutTop(this))->AddControl(container);

    // The custom sample.
    customSample = new ZPanel(container, ZString("CustomSample"), true);
    (new ZLayoutTop(container))->AddControl(customSample);
    customSample->SetCaption(Tr("Custom sample"), ZCaptionNormal);
    customSample->SetHelp(
        Tr("<name>Custom sample panel</name> contains paramters of the custom sample you can "
           "load and mix with the other sources."));
    depth = new ZTracker(
        customSample, ZString("Depth"),
        new ZWithResetT<ZValuePercents>(0, ZBoundValue<double>(&generator.customSampleDepth), 0, 1), true);
    customSample->AddLabeledControl(Tr("Depth"), depth);
    // The depth row reports through onChange alone, while the shape rows below go through
    // OnRowChanged, which tells the main editor too.
    depth->onChange.AddHandler(&onChange, &ZEvent<ZOnNotifyParams>::Relay);
    loadButton = new ZCaptionButton(Tr("Load"), ZContentRef(Tr("Load sample"), CaptionFont), false);
    loadButton->name = ZString("LoadSample");
    loadButton->onClick.AddHandler(this, &ZSignalGeneratorEditorAdvanced::OnLoadClick);
    customSample->AddCaptionButton(loadButton);

    // The shape operations.
    auto* shape = new ZPanel(container, ZString("Shape"), true);
    (new ZLayoutTop(container))->AddControl(shape);
    shape->SetCaption(Tr("Shape"), ZCaptionNormal);
    shape->SetHelp(Tr("<name>Shape panel</name> contains paramters modifying shape of the signal."));
    const struct {
        const char* name;
        const char* label;
        double* setting;
        bool degrees;
    } rows[4] = {{"Phase", "Phase", &generator.phase, true},
                 {"Skew", "Skew", &generator.skew, false},
                 {"FullSkew", "Full skew", &generator.fullSkew, false},
                 {"Halve", "Halve", &generator.halve, false}};
    for (int32_t i = 0; i < 4; ++i) {
        // The two value classes share no pointer type that the conditional could pick by itself,
        // so one branch is cast to ZValue* and the other converts to it.
        ZValue* value = rows[i].degrees
                            ? static_cast<ZValue*>(new ZWithResetT<ZValueDegreesFrom01>(
                                  0, ZBoundValue<double>(rows[i].setting), -1, 1))
                            : new ZWithResetT<ZValuePercents>(0, ZBoundValue<double>(rows[i].setting), -1, 1);
        auto* tracker = new ZTracker(shape, ZString(rows[i].name), value, true);
        shape->AddLabeledControl(Tr(rows[i].label), tracker);
        tracker->onChange.AddHandler(this, &ZSignalGeneratorEditorAdvanced::OnRowChanged);
        shapeRows[i] = tracker;
    }
    // The phase's degrees read wider than the percents: the four tracks still end together.
    ZTracker::ShareValueWidth({shapeRows[0], shapeRows[1], shapeRows[2], shapeRows[3]});

    // The harmonics 2..8: label, level and phase in three columns.
    auto* harmonics = new ZPanel(container, ZString("Harmonics"), true);
    (new ZLayoutTop(container))->AddControl(harmonics);
    harmonics->SetCaption(Tr("Harmonics"), ZCaptionNormal);
    harmonics->SetHelp(
        Tr("<name>Harmonics panel</name> lets you add separate harmonics of the original signal."));
    auto* grid = new ZLayoutGrid(harmonics, 3, 0);
    for (int32_t i = 0; i < HarmonicRows; ++i) {
        // Slot i stands for harmonic i + 2: slot 0 is labelled 2 and slot 6 is labelled 8. The
        // fundamental has no row here.
        const ZString number = ZString::FromInt64(i + 2);
        auto* level = new ZTracker(harmonics, number,
                                   new ZWithResetT<ZValueFloatPercents>(
                                       0, ZBoundValue<float>(&generator.shapeHarmonicLevels[i]), -1.0f, 1.0f),
                                   true);
        // The order of calls makes the grid row: the label and level go in first, then the phase
        // takes the third column.
        harmonics->AddLabeledControl(number, level);
        // The phase control needs a name of its own beside the level's, for example "2" and
        // "2phase". Levels run from -1 to 1, phases from 0 to 1.
        auto* phase = new ZTracker(harmonics, number + ZString("phase"),
                                   new ZWithResetT<ZValueFloatDegreesFrom01>(
                                       0, ZBoundValue<float>(&generator.shapeHarmonicPhases[i]), 0.0f, 1.0f),
                                   true);
        grid->AddControl(phase);
        // Tag 0 tells the receiver which row was moved, even for a level and odd for a phase.
        // Harmonic 5 sits in slot 3, so its level gets 6 and its phase 7; halving either gives
        // back 3, the array index and not the harmonic's number.
        level->GetSystemData().Set(0, 1, 2 * i);
        phase->GetSystemData().Set(0, 1, 2 * i + 1);
        level->onChange.AddHandler(this, &ZSignalGeneratorEditorAdvanced::OnHarmonicRowChanged);
        phase->onChange.AddHandler(this, &ZSignalGeneratorEditorAdvanced::OnHarmonicRowChanged);
        levelRows[i] = level;
        phaseRows[i] = phase;
    }

    // The two transformation envelopes side by side, each with its switch.
    auto* sideBySide = new ZLayoutHorizontal(this);
    // The switches work on these bool copies, not on the generator's byte flags. They are filled
    // before the buttons receive their addresses, and they do not follow later changes made to the
    // generator from outside.
    enables_[0] = generator.transformations.TransformEnable != 0;
    enables_[1] = generator.transformations.AmplitudeTransformEnable != 0;
    // The last column holds the address of the window's own member pointer, so the loop can store
    // each control it creates where UpdateEnableStates looks for it.
    const struct {
        const char* name;
        const char* caption;
        const char* help;
        ZEnvelope* envelope;
        ZEnvelopeEditorControl** control;
    } envelopes[2] = {
        {"Transform", "Shape transformation",
         "<name>Shape transformation graph</name> lets you perform arbitrary modification on the graph "
         "shape. Y "
         "axis represents position in the source signal attached to position in the target signal.",
         &generator.transformations.Transform, &transform},
        {"AmplitudeTransform", "Amplitude transformation",
         "<name>Amplitude transformation graph</name> lets you perform arbitrary modification on the graph "
         "amplitude. X axis represents original values, Y axis defines resulting values.",
         &generator.transformations.AmplitudeTransform, &amplitudeTransform},
    };
    for (int32_t i = 0; i < 2; ++i) {
        auto* control = new ZEnvelopeEditorControl(this, ZString(envelopes[i].name), envelopes[i].envelope);
        sideBySide->AddControl(control);
        control->SetCaption(Tr(envelopes[i].caption), ZCaptionSmall);
        // The caption strip holds the caption and six caption buttons: the window is at least as
        // wide as two such strips.
        control->minClientSizeX = 320;
        control->SetHelp(Tr(envelopes[i].help));
        control->onChange.AddHandler(&onChange, &ZEvent<ZOnNotifyParams>::Relay);
        auto* enable = new ZCaptionButton(Tr("Enabled"), ZContentRef(ZContentIcon{ZStdIconEnable}, 0), true,
                                          &enables_[i]);
        enable->name = ZString("enabled");
        enable->GetTags().Set(0, 1, i);
        enable->onClick.AddHandler(this, &ZSignalGeneratorEditorAdvanced::OnEnableClick);
        control->AddCaptionButton(enable);
        enableButtons[i] = enable;
        *envelopes[i].control = control;
    }
    // No click has happened yet, so the initial state is applied here, once the panels and both
    // graphs exist.
    UpdateEnableStates();
}

// The children go while this class's members are still alive: the switches hold pointers into
// enables_, and the rows have handlers on this object. Left to the base destructor, they would
// outlast those members.
ZSignalGeneratorEditorAdvanced::~ZSignalGeneratorEditorAdvanced() {
    DeleteChildren(0);
    ClearLayouts();
}

void ZSignalGeneratorEditorAdvanced::UpdateEnableStates() {
    if (transform) {
        SetContentEnabled(transform, generator.transformations.TransformEnable != 0);
        transform->Refresh();
    }
    if (amplitudeTransform) {
        SetContentEnabled(amplitudeTransform, generator.transformations.AmplitudeTransformEnable != 0);
        amplitudeTransform->Refresh();
    }
    // The sample panel has no switch: its content follows whether a sample is present. Load sits
    // among the caption buttons, so it stays usable when there is none.
    if (customSample) SetContentEnabled(customSample, generator.hasCustomSample != 0);
}

void ZSignalGeneratorEditorAdvanced::OnEnableClick(ZOnItemParams<ZCaptionButton*>* params) {
    // Only the clicked switch's transformation: the other one may have been set since the window
    // opened (a preset, the host), and its switch has not heard of it.
    ZCaptionButton* button = params ? params->item : nullptr;
    // A null params or an unknown sender yields -1 and changes nothing.
    const int32_t i = button == enableButtons[0] ? 0 : button == enableButtons[1] ? 1 : -1;
    if (i < 0) return;
    {
        // The lock covers only the write of the flag. The repainting and the change handlers run
        // after the block has released it.
        ZSynchronizerGuard guard(generator.lock);
        uint8_t& flag = i == 0 ? generator.transformations.TransformEnable
                               : generator.transformations.AmplitudeTransformEnable;
        // The button has already put its new state into enables_[i] when the click arrives, so the
        // value is copied here and not toggled again.
        flag = enables_[i] ? 1 : 0;
    }
    UpdateEnableStates();
    PostChange();
}

// Listeners of onChange are called first, then those of the main editor's event. The editor may be
// null, in which case only the first group hears the edit.
void ZSignalGeneratorEditorAdvanced::OnRowChanged(ZOnNotifyParams* params) {
    onChange.Relay(params);
    if (editor_) editor_->TransformationsChanged.Relay(params);
}

// The params are handed on unchanged, because the receiver reads the sender's tag to find the
// harmonic.
void ZSignalGeneratorEditorAdvanced::OnHarmonicRowChanged(ZOnNotifyParams* params) {
    notify.Relay(params);
}

void ZSignalGeneratorEditorAdvanced::OnLoadClick(ZOnItemParams<ZCaptionButton*>*) {
    OnLoadCustomSample();
}

void ZSignalGeneratorEditorAdvanced::OnLoadCustomSample() {
    ZFileDialog dialog(this, ZString("AudioFileAnalysis"), ZFileDialog::Open, Tr("Load custom sample"),
                       {{Tr("Audio files"), ZString("wav;mp3;flac")}});
    // Any result but 1 leaves the generator as it was.
    if (dialog.ShowModal(this) != 1) return;
    try {
        // The file is read into a local sample first: if loading throws, SetCustomSample is not
        // reached and the generator keeps what it had. The wave table is rendered after the sample
        // is set, so that it takes the new one in.
        ZAudioSample sample;
        sample.LoadFromFile(dialog.GetSelectedPath());
        generator.SetCustomSample(sample);
        generator.UpdateWaveTable();
    } catch (const ZException& e) {
        ZErrorBox(ZContentRef(e.GetMessage(), CaptionFont), this, ZString());
        return;
    }
    // Reads hasCustomSample again, so the depth row becomes usable after a first successful load.
    UpdateEnableStates();
    Refresh();
    PostChange();
}

// The minimal sizes must be known before the layouts are computed. The nesting is three deep here:
// the harmonics grid sizes its panel, that panel sizes the container, and the container sizes the
// window.
void ZSignalGeneratorEditorAdvanced::Measure() {
    DetectMinimalSizes();
    ZComputeLayoutSizes(this);
}
