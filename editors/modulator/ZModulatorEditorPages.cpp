// The mode part of the modulator editor: the mode tabs over the page panel with the Normal,
// Follower, Envelope, Random and Pitch pages, and the enabling rules Actualise applies to them.

#include <algorithm>
#include <cmath>

#include "controls/ZButton.h"
#include "controls/ZSelector.h"
#include "controls/ZTabSet.h"
#include "controls/ZTracker.h"
#include "controls/value/ZSwitcher.h"
#include "core/ZTranslate.h"
#include "editors/ZObjectEditors.h"
#include "editors/generator/ZSignalGeneratorEditor.h"
#include "editors/modulator/ZMIDIResetProcessorEditor.h"
#include "editors/modulator/ZModulatorEditor.h"
#include "editors/modulator/ZModulatorEditorKit.h"
#include "editors/modulator/ZSynchronizationPanel.h"
#include "gui/control/ZCaptionButton.h"
#include "gui/control/ZPanel.h"
#include "gui/layout/ZLayout.h"
#include "gui/layout/ZLayoutGrid.h"
#include "shell/effect/ZAudioEffectPluginToAudioPluginAdapter.h"
#include "values/ZValueEnum.h"
#include "values/ZValueScale.h"
#include "values/ZValueUnits.h"

namespace {

// Builds a value object bound to the address of the setting's real number, so edits go straight
// into the setting, which must stay in place as long as the value is used. Range and default come
// from the caller, not from the setting. The concrete type is returned so that callers can still
// set a format or a fine step.
template <class V>
ZRepointedValueT<V>* On(ZPluginParameterInfo& d, double minimum, double maximum, double defaultValue) {
    auto* v = new ZRepointedValueT<V>(ZBoundValue<double>(&d.v.real.value), minimum, maximum);
    v->SetDefault(defaultValue);
    return v;
}

// A time through a square view.
ZValue* SquareTime(ZPluginParameterInfo& d, double maximum, double defaultValue) {
    return new ZValueScaleSqr(On<ZValueTimeMS>(d, 0, maximum, defaultValue), true);
}

// Volumes run from 0 to 1 and take their default from the setting itself, where SquareTime has the
// caller supply it.
ZValue* SquareVolume(ZPluginParameterInfo& d) {
    return new ZValueScaleSqr(On<ZValueVolume>(d, 0, 1, d.v.real.defaultValue), true);
}

// The setting holds the decibel number itself, limited to -120 to 0, so nothing is converted
// between it and the control.
ZValue* Decibels(ZPluginParameterInfo& d, double defaultValue) {
    auto* v = On<ZValueNumber<double, double, 0, 0>>(d, -120, 0, defaultValue);
    v->SetFormat(ZString("{+0.2} dB"));
    return v;
}

// For whole-number settings: it binds the integer member where On binds the real one. The range is
// symmetric, so a range of 10 allows -10 to 10, and no default is set here.
ZValue* Shifted(ZPluginParameterInfo& d, int32_t range) {
    auto* v = new ZValueNumber<int, int, 1, 0>(ZBoundValue<int>(&d.v.integer.value), -range, range);
    v->SetFormat(ZString("{+0}"));
    return v;
}

// The frequency settings edited through ZValueFrequencyLog hold the base 10 logarithm of the
// frequency, so their limits are logarithms too: 20 Hz is about 1.301, 1000 Hz is 3 and 20000 Hz
// is about 4.301. Passing plain hertz as a limit or default would be far out of range.
const double Log20 = std::log10(20.0);
const double Log20000 = std::log10(20000.0);

const char* const ModeHelp =
    "<name>Mode</name> defines the way the modulator works. <value>Normal</value> mode uses a standard "
    "oscillator to drive the parameters. <value>Follower</value> mode uses level of input signal. "
    "<value>Envelope</value> generates an envelope using MIDI notes or following input signal level. "
    "<value>Random</value> generates randomized output which is however the same everytime you render the "
    "song. <value>Pitch</value> detects and follows pitch of the input.";

// The name is used twice: as it stands for the page's control name, and translated for the tab's
// caption.
struct PageText {
    const char* name;
    const char* help;
};
// The index joins a tab, its page and the function that fills it: BuildModePart creates page i
// from entry i and then hands page[0] to BuildNormalPage, page[1] to BuildFollowerPage and so on.
// Reordering entries means reordering those calls as well.
const PageText Pages[5] = {
    {"Normal",
     "<name>Normal mode</name> makes the modulator work as a traditional low-frequency oscillator (LFO)."},
    {"Follower", "<name>Follower mode</name> makes the modulator follow the input level."},
    {"Envelope",
     "<name>Envelope mode</name> makes the modulator generate arbitrary envelopes from input MIDI or by "
     "analyzing audio input level."},
    {"Random", "<name>Random mode</name> makes the modulator generate pseudorandom sequence."},
    {"Pitch", "<name>Pitch mode</name> makes the modulator detect input pitch."},
};

} // namespace

// Creates the tabs and five empty pages first, then lets one function fill each page. Those
// functions also store the control pointers and lists that Actualise later walks to refresh and
// enable things.
void ZModulatorEditor::BuildModePart(ZControl* right) {
    auto* stack = new ZLayoutVertical(right);
    modeTabs = new ZTabSet(right, ZString("Mode"), true);
    modeTabs->layoutRatioY = 0;
    modeTabs->SetFont(4);
    modeTabs->SetHelp(ZTranslate(ModeHelp));
    stack->AddControl(modeTabs);
    auto* panel = new ZPanel(right, ZString("ModePanel"), true);
    stack->AddControl(panel);
    auto* pages = new ZLayoutSwitch(panel);
    ZControl* page[5];
    for (int32_t i = 0; i < 5; ++i) {
        page[i] = new ZPanel(panel, ZString(Pages[i].name), false);
        pages->AddControl(page[i]);
        modeTabs->AddTab(ZContentRef(ZTranslate(Pages[i].name), 24), page[i]);
        page[i]->SetHelp(ZTranslate(Pages[i].help));
    }
    BuildNormalPage(page[0]);
    BuildFollowerPage(page[1]);
    BuildEnvelopePage(page[2]);
    BuildRandomPage(page[3]);
    BuildPitchPage(page[4]);
    // Added last, so no change of the tabs during the building above can reach OnModeChanged.
    modeTabs->onChange.AddHandler(this, &ZModulatorEditor::OnModeChanged);
}

// Adds a captioned panel to the page, with a gap of 12 and a ZLayoutTop of its own, so panels line
// up in the order of the calls. The help text is translated here but the caption is used as
// passed, so a caller that wants it translated must do that itself. A null help leaves the panel
// without help.
ZControl* ZModulatorEditor::StackPanel(ZControl* page, const char* name, const ZString& caption,
                                       int32_t captionType, const char* help) {
    new ZLayoutOccupyBorder(page, 0, 12, 0, 0);
    auto* panel = new ZPanel(page, ZString(name), true);
    panel->SetCaption(caption, captionType);
    if (help) panel->SetHelp(ZTranslate(help));
    (new ZLayoutTop(page))->AddControl(panel);
    return panel;
}

// Shared by the follower, envelope and random pages, each passing its own flag, phase and
// interval. The caller keeps the returned panel, because Actualise and OnProjectionToggled switch
// its contents by that same flag.
ZControl* ZModulatorEditor::ProjectionPanel(ZControl* page, uint8_t* flag, ZPluginParameterInfo& phase,
                                            ZPluginParameterInfo& interval, const char* help) {
    ZControl* panel = StackPanel(page, "Project", ZString("Project onto the LFO shape"), 1, help);
    new ZLayoutGrid(panel, editorMode != 0 ? 4 : 2, 0);
    auto* enabled = new ZFlagCaptionButton(
        ZString("enabled"),
        ZTranslate("<name><img icon=enable> button</name> enables or disables the projection onto the LFO "
                   "oscillator shape."),
        ZContentRef(ZContentIcon{31}, 0), flag);
    // The button's constructor has already added the handler that writes the flag, so this later
    // one sees the new value when it works out which contents to enable.
    enabled->onClick.AddHandler(this, &ZModulatorEditor::OnProjectionToggled);
    panel->AddCaptionButton(enabled);
    // Actualise goes through this list to bring the buttons back to their flags; a button left out
    // would keep its old look after the flag changes elsewhere.
    toggles_.push_back(enabled);
    // Phase is stored as 0 to 1, the interval as 0 to 2, so the interval may reach beyond the end
    // of the phase range: with the defaults it starts at 0.75 and, being 0.5 long, ends at 1.25.
    AddValue(panel, "Phase", "Phase", On<ZValueDegreesFrom01>(phase, 0, 1, 0.75),
             "<name>Phase</name> defines offset of zero on the signal curve. Hence the modulator output is "
             "taken from the oscillator shape starting at this phase.",
             &phase);
    AddValue(panel, "Interval", "Interval", On<ZValueDegreesFrom01>(interval, 0, 2, 0.5),
             "<name>Interval</name> defines size of the interval from the oscillator shape in addition to "
             "<control>Phase</control>. The values of the source are spread over this interval.",
             &interval);
    return panel;
}

// The box exists only when there is a shell with at least two input buses. The follower, envelope
// and pitch pages each call this, and their boxes share one flag of the modulator: a tick in one
// writes the flag, and the others show it at the next Actualise.
void ZModulatorEditor::AddSideChainCheckBox(ZControl* page) {
    if (!shell || shell->GetInputBusCount() < 2) return;
    auto* box = new ZFlagCheckBox(page, ZString("SideChain"), ZContentRef(ZTranslate("Use side-chain"), 24),
                                  &modulator->sideChain.v.boolean.value);
    box->SetHelp(
        ZTranslate("<name>Use side-chain</name> makes the any detection in follower or envelope modes use "
                   "side-chain instead of regular input."));
    (new ZLayoutTop(page))->AddControl(box);
    flagControls_.push_back(box);
}

// Stacks the shape editor, the frequency panel, the synchronization panel and the MIDI reset
// editor, in that order. The frequency controls and the contents of the synchronization panel
// exclude each other, which Actualise enforces through the pointers stored here.
void ZModulatorEditor::BuildNormalPage(ZControl* page) {
    ZLFO& m = *modulator;
    // The shape, edited in place with the shell's editor mode; its value buttons stand one row
    // each, as the trackers do: two of them beside each other leave the page no room.
    auto* shape =
        new ZSignalGeneratorEditor(page, ZString("SignalGenerator"), ZBoundValue<ZSignalGenerator>(&m.shape),
                                   shell ? shell->editorMode : 0, -1);
    shape->SetCaption(ZTranslate("Modulator shape"), 2);
    shape->controlType = 3;
    shape->layoutRatioY = 0;
    shape->SetHelp(ZTranslate("<name>Signal generator</name> defines modulation LFO shape."));
    (new ZLayoutTop(page))->AddControl(shape);
    generatorEditor = shape;

    ZControl* frequency =
        StackPanel(page, "Frequency", ZTranslate("Frequency"), 2,
                   "<name>Frequency panel</name> controls the LFO frequency and is available only "
                   "when the to-host synchronization is off.");
    frequency->layoutRatioY = 0;
    auto* grid = new ZLayoutGrid(frequency, 3, 0);
    auto* hz =
        new ZRepointedValueT<ZValueFrequency>(ZBoundValue<double>(&m.frequency.v.real.value), 0.001, 1);
    hz->SetDefault(0.1);
    // AddValue may return null, hence the test before the width is set and the one in Actualise
    // before enabling.
    frequencyControl = AddValue(frequency, "Frequency", "Frequency", hz,
                                "<name>Frequency</name> defines modulation speed.", &m.frequency);
    if (frequencyControl) frequencyControl->minClientSizeX = 250;
    auto* hiSpeed = new ZFlagCheckBox(frequency, ZString("High-speed"),
                                      ZContentRef(ZTranslate("High-speed"), 24), &m.hiSpeed);
    hiSpeed->layoutRatioX = 0;
    hiSpeed->SetHelp(ZTranslate("<name>High-speed</name> checkbox makes the modulator 10x faster."));
    grid->AddControl(hiSpeed);
    // Kept in two places for two purposes: highSpeedBox lets Actualise disable the box while host
    // sync is on, and flagControls_ gets its tick refreshed from the flag.
    highSpeedBox = hiSpeed;
    flagControls_.push_back(hiSpeed);
    // The selector is bound straight to phaseSyncGroup, so the order of the items is the stored
    // meaning: Disabled comes first as 0, then the groups 1 to 4 match their own numbers. An item
    // inserted in between would change what stored settings mean.
    auto* group = new ZSelector(frequency, ZString("PhaseSyncGroup"));
    group->AddItem(ZContentRef(ZTranslate("Disabled"), 24));
    for (const char* n : {"1", "2", "3", "4"})
        group->AddItem(ZContentRef(ZString(n), 24));
    group->SetSelected(ZBoundValue<int32_t>(&m.phaseSyncGroup), false);
    group->SetHelp(
        ZTranslate("<name>Sync group</name> lets you synchronize the modulators between each other and "
                   "potentially with other parts of the plugin. Modulators of one group restart "
                   "their oscillators together."));
    frequency->AddLabeledControl(ZTranslate("Sync group"), group);
    // The span is set after the selector has been added to the panel, the same order as for the
    // advanced button of the follower page.
    grid->SetSpan(group, 2, true);
    syncGroupSelector = group;

    new ZLayoutOccupyBorder(page, 0, 12, 0, 0);
    auto* sync = new ZPanel(page, ZString("Sync"), true);
    sync->layoutRatioY = 0;
    (new ZLayoutTop(page))->AddControl(sync);
    ZFillSynchronizationPanel(m.hostSync, sync);
    sync->SetCaptionType(1);
    // Switching the host sync must swap which controls are usable, so a change leads through
    // OnSyncChanged to a full Actualise.
    m.hostSync.changeEvent.AddHandler(this, &ZModulatorEditor::OnSyncChanged);
    // Only entries 1 to 3 are linked here, and an entry without a bound control is passed over.
    // The cast relies on boundControl holding a ZControl pointer.
    for (int32_t i = 1; i <= 3; ++i)
        if (auto* c = static_cast<ZControl*>(m.syncInfo[i].boundControl))
            ZLinkControlToAutomation(shell, c, m.syncInfo[i]);
    syncPanel = sync;

    new ZLayoutOccupyBorder(page, 0, 12, 0, 0);
    // Stored because Actualise refreshes this editor separately; it is in neither valueControls
    // nor flagControls_.
    midiResetEditor = ZCreateMIDIResetEditor(m.trigger, page, editorMode);
    (new ZLayoutTop(page))->AddControl(midiResetEditor);
}

// The main detector values go into a grid directly on the page; the advanced, projection and
// bandpass groups follow as stacked panels of their own.
void ZModulatorEditor::BuildFollowerPage(ZControl* page) {
    ZLFO::Follower& f = modulator->follower;
    auto* grid = new ZLayoutGrid(page, editorMode != 0 ? 4 : 2, 0);
    // Adds one time setting through the square view. With reapply set, a change also runs
    // OnFollowerTimeChanged; attack, release and hold ask for that, the RMS length does not. The
    // lambda captures by reference and is used only while this function runs.
    auto timed = [&](const char* name, const char* caption, ZPluginParameterInfo& d, double maximum,
                     double defaultValue, const char* help, bool reapply) {
        ZControl* c = AddValue(page, name, caption, SquareTime(d, maximum, defaultValue), help, &d);
        if (c && reapply) c->onChange.AddHandler(this, &ZModulatorEditor::OnFollowerTimeChanged);
    };
    timed("Attack", "Attack", f.attack, 1, 0.01,
          "<name>Attack</name> defines level follower attack time, thus how quickly the level can rise.",
          true);
    timed("Release", "Release", f.release, 1, 0.1,
          "<name>Release</name> defines level follower release time, thus how quickly the level can fall.",
          true);
    timed(
        "Hold", "Hold", f.hold, 1, 0,
        "<name>Hold</name> defines level follower hold time, thus how long the maximum input level should be "
        "held.",
        true);
    timed("RMSLength", "RMS length", f.rmsLength, 0.1, 0.01,
          "<name>RMS length</name> defines window length used for smoothing the input.", false);
    // The two levels default to -50 and 0 dB, the input range spread over 0% to 100%. Each is
    // limited only by -120 to 0, so nothing here keeps the minimum below the maximum.
    AddValue(page, "LevelMin", "Level min", Decibels(f.levelMin, -50),
             "<name>Level min</name> defines the minimum input level transformed into 0%.", &f.levelMin);
    AddValue(page, "LevelMax", "Level max", Decibels(f.levelMax, 0),
             "<name>Level max</name> defines the maximum input level transformed into 100%.", &f.levelMax);
    auto* advanced =
        new ZButton(page, ZString("Advanced"), ZContentRef(ZTranslate("Advanced detector settings"), 24));
    // Controls not made by AddValue are placed in the grid by hand, and then given two of its
    // columns.
    grid->AddControl(advanced);
    grid->SetSpan(advanced, 2, true);
    advanced->onClick.AddHandler(this, &ZModulatorEditor::OnAdvancedDetectorSettings);
    AddValue(page, "LFOAmount", "LFO modulation", On<ZValuePercents>(f.lfoModulation, 0, 1, 0),
             "<name>LFO modulation</name> defines the amount of LFO modulation in addition to the follower.",
             &f.lfoModulation);
    AddSideChainCheckBox(page);

    ZControl* panel =
        StackPanel(page, "Advanced", ZString("Advanced"), 1,
                   "<name>Advanced panel</name> contains some more advanced features of the level "
                   "follower.");
    auto* mode = new ZSwitcher(panel, ZString("Mode"),
                               new ZValueEnum<ZLFOFollowerMode>(ZBoundValue<int32_t>(&f.mode)), true);
    mode->SetHelp(
        ZTranslate("<name>Mode</name> controls the way the audio level is treated. <value>Linear</value> "
                   "takes the level as it is, <value>Squared</value> its square, "
                   "<value>Logarithmic</value> its decibels and <value>Direct</value> the signal itself."));
    panel->AddLabeledControl(ZTranslate("Mode"), mode);
    auto* maximize =
        new ZFlagCheckBox(panel, ZString("Maximize"), ZContentRef(ZTranslate("Maximize"), 24), &f.maximize);
    maximize->layoutRatioX = 0;
    flagControls_.push_back(maximize);
    // No grid is created for this panel here, so the code takes whichever layout is last after the
    // mode switcher was added. If there is none, or it is not a grid, the pointer is null and the
    // box and the threshold are simply not put into a grid.
    auto* advancedGrid =
        dynamic_cast<ZLayoutGrid*>(panel->GetLayouts().empty() ? nullptr : panel->GetLayouts().back());
    if (advancedGrid) advancedGrid->AddControl(maximize);
    auto* threshold = new ZTracker(panel, ZString("Threshold"), SquareVolume(f.threshold), true);
    threshold->SetHelp(
        ZTranslate("<name>Maximize</name> enables threshold-based maximization. The level above the "
                   "threshold is stretched to the full range."));
    if (advancedGrid) advancedGrid->AddControl(threshold);
    // This tracker is created directly, so it is added to the list by hand; otherwise Actualise
    // would not refresh it.
    valueControls.push_back(threshold);

    followerProjection = ProjectionPanel(
        page, &f.project, f.phase, f.intervalSize,
        "<name>Project onto the LFO shape panel</name> contains parameters of projection onto the LFO "
        "oscillator shape, which takes the value generated by the follower and puts it onto the "
        "oscillator shape.");

    ZControl* band =
        StackPanel(page, "BandPass", ZString("Bandpass"), 1,
                   "<name>Bandpass panel</name> contains parameters of the follower band-pass. The "
                   "follower then reacts to this band of the input only.");
    // Three values share six columns in the other editor modes, while mode 0 falls back to two
    // columns.
    new ZLayoutGrid(band, editorMode != 0 ? 6 : 2, 0);
    // The minimum defaults to the lowest limit and the maximum to the highest, which is the state
    // the help text describes as bandpass disabled.
    AddValue(band, "Minimum", "Minimum", On<ZValueFrequencyLog>(f.bandpassMin, Log20, Log20000, Log20),
             "<name>Minimum</name> defines the high-pass filter cutoff frequency. The bandpass is disabled "
             "if both "
             "frequencies are set to their limits, thus from 20Hz to 20kHz.",
             &f.bandpassMin);
    AddValue(
        band, "Maximum", "Maximum", On<ZValueFrequencyLog>(f.bandpassMax, Log20, Log20000, Log20000),
        "<name>Maximum</name> defines the low-pass filter cutoff frequency.The bandpass is disabled if both "
        "frequencies are set to their limits, thus from 20Hz to 20kHz.",
        &f.bandpassMax);
    // The power scale only wraps the value for the control, and the setting keeps the plain Q
    // between 0.05 and 10. The default is one over the square root of two, the Q of a Butterworth
    // filter of second order.
    AddValue(band, "Q", "Q",
             new ZValueScalePower<4>(
                 On<ZValueNumber<double, double, 0, 0>>(f.bandpassQ, 0.05, 10, 0.7071067811865476), true),
             "<name>Q</name> defines the bandwidth for the high-pass and low-pass filters.", &f.bandpassQ);
}

// The mode switcher decides whether the thresholds and the RMS length matter: they are kept in
// members so that Actualise can enable them for the audio source only.
void ZModulatorEditor::BuildEnvelopePage(ZControl* page) {
    ZLFO::Envelope& e = modulator->envelope;
    auto* mode = new ZSwitcher(page, ZString("Mode"),
                               new ZValueEnum<ZLFOEnvelopeMode>(ZBoundValue<int32_t>(&e.source)), true);
    page->AddLabeledControl(ZTranslate("Mode"), mode);
    // OnSyncChanged does nothing but call Actualise, so it also serves here to apply the enabling
    // rules again after the source has changed.
    mode->onChange.AddHandler(this, &ZModulatorEditor::OnSyncChanged);
    // Starts a new four-column grid after the switcher, except in editor mode 0, where no grid is
    // made at this point.
    if (editorMode != 0) new ZLayoutGrid(page, 4, 0);
    thresholdOn =
        AddValue(page, "Threshold On", "Threshold On", SquareVolume(e.thresholdOn),
                 "<name>Threshold On</name> defines level which, when reached, starts the envelope, thus it "
                 "reacts like note-on event.",
                 &e.thresholdOn);
    thresholdOff =
        AddValue(page, "Threshold Off", "Threshold Off", SquareVolume(e.thresholdOff),
                 "<name>Threshold Off</name> defines note off level. When the level falls below it, the "
                 "envelope is released, like by a note-off event.",
                 &e.thresholdOff);
    envelopeRMSLength = AddValue(
        page, "RMSLength", "RMS length", SquareTime(e.rmsLength, 0.1, e.rmsLength.v.real.defaultValue),
        "<name>RMS length</name> defines window length used for smoothing the input. Longer "
        "windows make the note-on and note-off events react slower.",
        &e.rmsLength);
    AddValue(
        page, "LFOAmount", "LFO modulation", On<ZValuePercents>(e.lfoModulation, 0, 1, 0),
        "<name>LFO modulation</name> defines the amount of LFO modulation in addition to the envelope. The "
        "oscillator then moves the envelope's value.",
        &e.lfoModulation);
    AddSideChainCheckBox(page);
    envelopeProjection = ProjectionPanel(
        page, &e.project, e.phase, e.intervalSize,
        "<name>Project onto the LFO shape panel</name> contains parameters of projection onto the LFO "
        "oscillator shape, which takes the value generated by the envelope and puts it onto the "
        "oscillator shape.");
    new ZLayoutOccupyBorder(page, 0, 12, 0, 0);
    adsrEditor = new ZADSREditor(page, ZString("Envelope.ADSR"), ZBoundValue<ZADSR>(&e.adsr), editorMode,
                                 false, false, 0);
    adsrEditor->controlType = 3;
    adsrEditor->SetCaption(ZTranslate("Shape"), 1);
    // The envelope editor becomes the page's overlay control, unlike the stacked panels, which
    // each go into a ZLayoutTop.
    page->SetOverlayControl(adsrEditor);
}

void ZModulatorEditor::BuildRandomPage(ZControl* page) {
    ZLFO::Random& r = modulator->random;
    // Two columns whatever the editor mode.
    new ZLayoutGrid(page, 2, 0);
    // Percent values are stored as fractions, so -10 to 10 stands for -1000% to 1000%, and the
    // default 0 is the speed that the help text equates with the tempo.
    AddValue(
        page, "Speed", "Speed", On<ZValuePercents>(r.speed, -10, 10, 0),
        "<name>Speed</name> defines speed of the random changes proportional to the current tempo. 0% means "
        "the speed is the same as your song's tempo.",
        &r.speed);
    // Here the default is the upper end: 1, or 100%, meaning full smoothing.
    AddValue(
        page, "Smoothness", "Smoothness", On<ZValuePercents>(r.smoothness, 0, 1, 1),
        "<name>Smoothness</name> defines amount of smoothing of the randomizer curve in order to minimize "
        "abrupt edges.",
        &r.smoothness);
    AddValue(page, "LFOAmount", "LFO modulation", On<ZValuePercents>(r.lfoModulation, 0, 1, 0),
             "<name>LFO modulation</name> defines the amount of LFO modulation in addition to the random "
             "generator. The oscillator then moves the random value.",
             &r.lfoModulation);
    randomProjection = ProjectionPanel(
        page, &r.project, r.phase, r.intervalSize,
        "<name>Project onto the LFO shape panel</name> contains parameters of projection onto the LFO "
        "oscillator shape, which takes the value generated by the randomizer and puts it onto the "
        "oscillator shape.");
}

// Holds two separate pairs of frequency limits. The pair on the page sets which pitches give the
// lowest and highest output, while the pair in the detector panel bounds what is recognised at
// all.
void ZModulatorEditor::BuildPitchPage(ZControl* page) {
    ZLFO::Pitch& p = modulator->pitch;
    // Despite its name this is 2 in editor mode 0; the page, the detector and the auto-tune grids
    // use it.
    const int32_t four = editorMode != 0 ? 4 : 2;
    new ZLayoutGrid(page, four, 0);
    AddValue(
        page, "MinFrequency", "Min frequency", On<ZValueFrequencyLog>(p.minFrequency, Log20, Log20000, Log20),
        "<name>Min frequency</name> defines the frequency, which will cause the modulated parameters to have "
        "minimum value.",
        &p.minFrequency);
    AddValue(
        page, "MaxFrequency", "Max frequency",
        On<ZValueFrequencyLog>(p.maxFrequency, Log20, Log20000, Log20000),
        "<name>Max frequency</name> defines the frequency, which will cause the modulated parameters to have "
        "maximum value.",
        &p.maxFrequency);
    AddValue(
        page, "LFOAmount", "LFO modulation", On<ZValuePercents>(p.lfoModulation, 0, 1, 0),
        "<name>LFO modulation</name> defines the amount of LFO modulation in addition to the pitch detector.",
        &p.lfoModulation);
    AddSideChainCheckBox(page);

    ZControl* detector =
        StackPanel(page, "Detector", ZString("Detector"), 1,
                   "<name>Detector panel</name> contains parameters affecting the pitch detection. "
                   "These you can use to make the detector work well with your audio material.");
    new ZLayoutGrid(detector, four, 0);
    // The range is the same as for the page's pair, but the defaults are narrower: 50 Hz is stored
    // as about 1.699 and 2000 Hz as about 3.301.
    AddValue(detector, "MinFrequencyRec", "Min frequency",
             On<ZValueFrequencyLog>(p.minRecognized, Log20, Log20000, std::log10(50.0)),
             "<name>Min frequency</name> defines the minimum recognizable frequency.", &p.minRecognized);
    AddValue(detector, "MaxFrequencyRec", "Max frequency",
             On<ZValueFrequencyLog>(p.maxRecognized, Log20, Log20000, std::log10(2000.0)),
             "<name>Max frequency</name> defines the maximum recognizable frequency.", &p.maxRecognized);
    // The remaining detector values begin in a fresh grid, whereas in editor mode 0 they go on in
    // the two-column grid above.
    if (editorMode != 0) new ZLayoutGrid(detector, 4, 0);
    // The range as the setting holds it, whichever way round it was stored.
    const double low = std::min(p.stabilization.v.real.minimum, p.stabilization.v.real.maximum);
    // A setting stored with minimum 0.5 and maximum 0.01 gives low 0.01 and high 0.5, so the value
    // object gets its limits in ascending order.
    const double high = std::max(p.stabilization.v.real.minimum, p.stabilization.v.real.maximum);
    auto* stabilization = On<ZValueTimeMS>(p.stabilization, low, high, p.stabilization.v.real.defaultValue);
    // A fine step is a thousandth of the range: limits 0.01 and 0.5 give 0.00049. With equal
    // limits that would be a step of zero, so 1 is used instead.
    stabilization->SetFineStep(high > low ? (high - low) * 0.001 : 1);
    AddValue(detector, "Stabilization", "Stabilization", stabilization,
             "<name>Stabilization</name> specifies how quickly can the pitch make bigger changes.",
             &p.stabilization);
    AddValue(detector, "Speed", "Speed", On<ZValuePercents>(p.speed, 0, 1, p.speed.v.real.defaultValue),
             "<name>Speed</name> specifies how quickly can the pitch change.", &p.speed);
    AddValue(detector, "Accuracy", "Accuracy",
             On<ZValuePercents>(p.accuracy, 0, 1, p.accuracy.v.real.defaultValue),
             "<name>Accuracy</name> defines how quickly and accurately the detector will work at the the "
             "expense of "
             "higher CPU usage.",
             &p.accuracy);
    AddValue(detector, "Threshold", "Threshold",
             On<ZValueVolume>(p.threshold, 0, 1, p.threshold.v.real.defaultValue),
             "<name>Threshold</name> controls the minimum input level for the pitch to change.",
             &p.threshold);

    ZControl* shift =
        StackPanel(page, "Shift", ZString("Shift"), 1,
                   "<name>Shift panel</name> lets you shift the detected frequency by specified different "
                   "amounts. All parameters do basically the same thing, but in different units.");
    new ZLayoutGrid(shift, editorMode != 0 ? 6 : 2, 0);
    // Octaves and semitones are whole numbers, limited to 10 and 24 either way, so they go through
    // Shifted.
    AddValue(shift, "Octaves", "Octaves", Shifted(p.shiftOctaves, 10),
             "<name>Octaves</name> shifts the detected pitch by specified number of octaves.",
             &p.shiftOctaves);
    AddValue(shift, "Semitones", "Semitones", Shifted(p.shiftSemitones, 24),
             "<name>Semitones</name> shifts the detected pitch by specified number of semitones.",
             &p.shiftSemitones);
    // Cents are the one shift stored as a real number, so it is bound through On, with a format
    // that shows the fraction.
    auto* cents = On<ZValueNumber<double, double, 0, 0>>(p.shiftCents, -100, 100, 0);
    cents->SetFormat(ZString("{+0.1}"));
    AddValue(shift, "Cents", "Cents", cents,
             "<name>Cents</name> shifts the detected pitch by specified number of cents of a semitone.",
             &p.shiftCents);

    ZControl* tune =
        StackPanel(page, "Auto-tune", ZString("Auto-tune"), 1,
                   "<name>Auto-tune panel</name> contains the automatic tuner parameters. The tuner moves "
                   "the detected pitch to the nearest note.");
    new ZLayoutGrid(tune, four, 0);
    auto* enabled = new ZFlagCaptionButton(
        ZString("enabled"),
        ZTranslate("<name><img icon=enable> button</name> enables or disables the auto-tuner."),
        ZContentRef(ZContentIcon{31}, 0), &p.autoTuneEnable);
    // The projection handler fits here as well, since it also sets the contents of autoTunePanel
    // from autoTuneEnable.
    enabled->onClick.AddHandler(this, &ZModulatorEditor::OnProjectionToggled);
    tune->AddCaptionButton(enabled);
    toggles_.push_back(enabled);
    AddValue(tune, "Speed", "Speed", On<ZValuePercents>(p.autoTuneSpeed, 0, 1, 0.5),
             "<name>Speed</name> defines how quickly the plugin adjusts, when a note has been changed. Slow "
             "speeds "
             "give a natural glide.",
             &p.autoTuneSpeed);
    AddValue(tune, "Depth", "Depth", On<ZValuePercents>(p.autoTuneDepth, 0, 1, 0.5),
             "<name>Depth</name> defines how accurate the output should be. At 100% the output is the note "
             "itself.",
             &p.autoTuneDepth);
    // Until this is stored the enabling rules skip the panel, because ZSetContentsEnabled ignores
    // null.
    autoTunePanel = tune;
}

// Brings the whole mode part in line with the modulator, for use after its data changed other than
// through these controls. Controls first reread their values and flags, then the enabling rules
// are worked out from the modulator's data, not from what the controls show, and finally
// everything is redrawn.
void ZModulatorEditor::Actualise() {
    ZLFO& m = *modulator;
    // The entries of the lists are used without a null test, so only existing controls may be
    // added to them.
    for (ZControl* c : valueControls)
        c->Actualise();
    for (ZControl* c : flagControls_)
        c->Actualise();
    // The list holds plain caption buttons, and only those of the flag kind have Show; others are
    // skipped by the cast.
    for (ZCaptionButton* b : toggles_)
        if (auto* f = dynamic_cast<ZFlagCaptionButton*>(b)) f->Show();
    if (midiResetEditor) midiResetEditor->Actualise();
    // The member has a more general type, but BuildNormalPage stores only a ZSelector in it, which
    // is what the static cast depends on.
    if (syncGroupSelector) static_cast<ZSelector*>(syncGroupSelector)->Actualise();
    // Thresholds and RMS length measure the input level, so they are usable only while the
    // envelope is driven by audio.
    const bool audio = m.envelope.source == ZLFOEnvelopeAudio;
    for (ZControl* c : {thresholdOn, thresholdOff, envelopeRMSLength})
        if (c) c->SetEnabled(audio);
    // One flag works in opposite directions: with host sync on, the contents of the sync panel are
    // enabled and the frequency, sync group and high-speed controls disabled; with it off, the
    // reverse. The panel's caption buttons stay usable in both cases, so sync can be switched on
    // again.
    const bool synced = m.hostSync.enabled != 0;
    ZSetContentsEnabled(syncPanel, synced);
    ZSetContentsEnabled(followerProjection, m.follower.project != 0);
    ZSetContentsEnabled(envelopeProjection, m.envelope.project != 0);
    ZSetContentsEnabled(randomProjection, m.random.project != 0);
    ZSetContentsEnabled(autoTunePanel, m.pitch.autoTuneEnable != 0);
    for (ZControl* c : {frequencyControl, syncGroupSelector, highSpeedBox})
        if (c) c->SetEnabled(!synced);
    if (adsrEditor) adsrEditor->Actualise();
    Invalidate();
}

// One handler serves the projection toggles and the auto-tune toggle and does not look at which
// was clicked, so it sets all four panels again. It is lighter than Actualise, because a toggle
// changes no other value. A new toggle of this kind needs its panel both here and in Actualise.
void ZModulatorEditor::OnProjectionToggled(ZOnItemParams<ZCaptionButton*>*) {
    ZLFO& m = *modulator;
    ZSetContentsEnabled(followerProjection, m.follower.project != 0);
    ZSetContentsEnabled(envelopeProjection, m.envelope.project != 0);
    ZSetContentsEnabled(randomProjection, m.random.project != 0);
    ZSetContentsEnabled(autoTunePanel, m.pitch.autoTuneEnable != 0);
    // A panel that was not built is null here and is skipped.
    for (ZControl* c : {followerProjection, envelopeProjection, randomProjection, autoTunePanel})
        if (c) c->Refresh();
}

// Reached from the host sync's change event and from the envelope's mode switcher. Both alter
// conditions that only Actualise evaluates, so a full refresh is needed.
void ZModulatorEditor::OnSyncChanged(ZOnNotifyParams*) {
    Actualise();
}
