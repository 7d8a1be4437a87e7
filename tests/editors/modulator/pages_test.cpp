// The modulator editor's mode part: the tab set and the mode, the enabling rules that follow the
// synchronization, the projection and auto-tune switches and the envelope mode, the side-chain
// box by the input buses, the layouts by editor mode, the value ranges and texts, the detector
// window, and the automation links.

#include "tests/editors/modulator/ModulatorEditorFixture.h"

#include "controls/ZButton.h"
#include "controls/ZKnob.h"
#include "controls/ZTabSet.h"
#include "controls/ZTracker.h"
#include "controls/value/ZControlValue.h"
#include "editors/ZObjectEditors.h"
#include "editors/modulator/ZDynamicsProcessorAdvancedSettings.h"

using namespace modeditor;

namespace {

ZValue* ValueOf(ZControl* c) {
    auto* v = dynamic_cast<ZControlValue*>(c);
    return v ? v->GetValue() : nullptr;
}

struct Counter : ZEventTarget {
    int32_t calls = 0;
    void On(ZOnNotifyParams*) { ++calls; }
};

} // namespace

TEST_F(ModulatorEditorTest, TabsSetTheModeAndALoadSelectsTheTab) {
    ZModulatorEditor& e = Open();
    EXPECT_EQ(e.modeTabs->GetSelected(), ZLFOModeNormal);
    const char* pages[] = {"Normal", "Follower", "Envelope", "Random", "Pitch"};
    for (const char* p : pages)
        EXPECT_NE(Page(p), nullptr) << p;
    e.modeTabs->SetSelected(ZBoundValue<int32_t>(3), true);
    ZGlobalEventProcessor.ExecuteEvents();
    EXPECT_EQ(Lfo().mode, 3);
    EXPECT_TRUE(Page("Random")->IsVisible());

    // A load selects the tab without running the tab set's handler.
    Counter handler;
    e.modeTabs->onChange.AddHandler(&handler, &Counter::On);
    Lfo().mode = ZLFOModePitch;
    e.OnModulatorChanged();
    ZGlobalEventProcessor.ExecuteEvents();
    EXPECT_EQ(e.modeTabs->GetSelected(), ZLFOModePitch);
    EXPECT_TRUE(Page("Pitch")->IsVisible());
    EXPECT_EQ(handler.calls, 0);
}

TEST_F(ModulatorEditorTest, SynchronizationSwitchesTheFrequencyControlsAndTheSyncPanel) {
    ZModulatorEditor& e = Open();
    ZControl* normal = Page("Normal");
    ZControl* controls[] = {Find(normal, "Frequency"), Find(normal, "PhaseSyncGroup"),
                            Find(normal, "High-speed")};
    // "Frequency" names the panel and its value control: the control is the value one.
    controls[0] = e.frequencyControl;
    ZControl* length = Find(e.syncPanel, "synclength");
    for (ZControl* c : controls)
        EXPECT_TRUE(c->IsEffectivelyEnabled());
    EXPECT_FALSE(length->IsEffectivelyEnabled());
    // The sync panel's button: everything turns round at once.
    ZClickCaptionButton(CaptionButton(e.syncPanel, "enabled"));
    EXPECT_EQ(Lfo().hostSync.enabled, 1);
    for (ZControl* c : controls)
        EXPECT_FALSE(c->IsEffectivelyEnabled());
    EXPECT_TRUE(length->IsEffectivelyEnabled());
    ZClickCaptionButton(CaptionButton(e.syncPanel, "enabled"));
    for (ZControl* c : controls)
        EXPECT_TRUE(c->IsEffectivelyEnabled());
    EXPECT_FALSE(length->IsEffectivelyEnabled());
    // Switched by other means (a host change): Actualise follows.
    Lfo().hostSync.enabled = 1;
    e.Actualise();
    EXPECT_FALSE(e.frequencyControl->IsEffectivelyEnabled());
    EXPECT_TRUE(length->IsEffectivelyEnabled());
}

TEST_F(ModulatorEditorTest, SideChainBoxOnlyWithTwoInputBuses) {
    for (bool sideChain : {false, true}) {
        SCOPED_TRACE(sideChain);
        // A second bus of inputs, the side chain, which the effect declares.
        if (sideChain) rig->effect->description.channelCount = 2;
        if (sideChain)
            for (int32_t c = 0; c < Shell().channelsPerBus; ++c)
                Shell().inputChannelNames.Add(ZString("Side ") + ZString::FromInt64(c + 1));
        ASSERT_EQ(Shell().GetInputBusCount() >= 2, sideChain);
        Open();
        for (const char* page : {"Follower", "Envelope", "Pitch"})
            EXPECT_EQ(Find(Page(page), "SideChain") != nullptr, sideChain) << page;
        EXPECT_EQ(Find(Page("Random"), "SideChain"), nullptr);
        if (!sideChain) continue;
        auto* box = dynamic_cast<ZCheckBox*>(Find(Page("Envelope"), "SideChain"));
        box->SetCheckState(ZCheckBoxState(1));
        box->CallChange();
        EXPECT_EQ(Lfo().sideChain.v.boolean.value, 1);
    }
}

TEST_F(ModulatorEditorTest, ProjectionAndAutoTunePanelsFollowTheirOwnButtons) {
    ZModulatorEditor& e = Open();
    ZControl* panels[] = {e.followerProjection, e.envelopeProjection, e.randomProjection, e.autoTunePanel};
    const char* controls[] = {"Phase", "Phase", "Phase", "Speed"};
    uint8_t* flags[] = {&Lfo().follower.project, &Lfo().envelope.project, &Lfo().random.project,
                        &Lfo().pitch.autoTuneEnable};
    for (int32_t i = 0; i < 4; ++i)
        EXPECT_FALSE(Find(panels[i], controls[i])->IsEffectivelyEnabled()) << i;
    for (int32_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        ZClickCaptionButton(CaptionButton(panels[i], "enabled"));
        EXPECT_EQ(*flags[i], 1);
        for (int32_t j = 0; j < 4; ++j)
            EXPECT_EQ(Find(panels[j], controls[j])->IsEffectivelyEnabled(), j <= i) << j;
    }
}

TEST_F(ModulatorEditorTest, EditorModesLayTheFollowerValuesOut) {
    for (int32_t mode : {0, 1}) {
        SCOPED_TRACE(mode);
        ZModulatorEditor& e = Open(0, mode);
        EXPECT_EQ(e.editorMode, mode);
        ZControl* attack = Find(Page("Follower"), "Attack");
        ZControl* release = Find(Page("Follower"), "Release");
        ZControl* hold = Find(Page("Follower"), "Hold");
        const Cell a = CellOf(attack), r = CellOf(release), h = CellOf(hold);
        ASSERT_NE(a.grid, nullptr);
        if (mode == 1) {
            // Knobs in the four columns, each over two cells.
            EXPECT_NE(dynamic_cast<ZKnob*>(attack), nullptr);
            EXPECT_EQ(a.grid->GetColumnCount(), 4);
            EXPECT_EQ(r.row, a.row);
            EXPECT_EQ(r.column, a.column + 2);
            EXPECT_EQ(h.row, a.row + 1);
        } else {
            // Labelled rows: the label, then the tracker.
            EXPECT_NE(dynamic_cast<ZTracker*>(attack), nullptr);
            EXPECT_EQ(a.grid->GetColumnCount(), 2);
            EXPECT_EQ(a.column, 1);
            EXPECT_EQ(r.row, a.row + 1);
        }
        // The Random page keeps two columns in every mode.
        EXPECT_EQ(CellOf(Find(Page("Random"), "Speed")).grid->GetColumnCount(), 2);
    }
}

TEST_F(ModulatorEditorTest, EnvelopeModeEnablesTheAudioControls) {
    ZModulatorEditor& e = Open();
    ZControl* envelope = Page("Envelope");
    auto* mode = Find(envelope, "Mode");
    ZControl* audio[] = {Find(envelope, "Threshold On"), Find(envelope, "Threshold Off"),
                         Find(envelope, "RMSLength")};
    ValueOf(mode)->SetFromDisplayText(ZString("MIDI"));
    mode->CallChange();
    EXPECT_EQ(Lfo().envelope.source, ZLFOEnvelopeMIDI);
    for (ZControl* c : audio)
        EXPECT_FALSE(c->IsEffectivelyEnabled());
    ValueOf(mode)->SetFromDisplayText(ZString("Audio"));
    mode->CallChange();
    for (ZControl* c : audio)
        EXPECT_TRUE(c->IsEffectivelyEnabled());
    // The ADSR panel fills the rest of the page and edits the modulator's ADSR.
    ASSERT_NE(e.adsrEditor, nullptr);
    EXPECT_EQ(Text(e.adsrEditor->GetName()), "Envelope.ADSR");
    EXPECT_EQ(e.adsrEditor->adsr, &Lfo().envelope.adsr);
}

TEST_F(ModulatorEditorTest, ValueRangesAndTexts) {
    // A setting stored with its minimum above its maximum.
    ZPluginParameterInfo& s = Lfo().pitch.stabilization;
    s.v.real.minimum = 0.5;
    s.v.real.maximum = 0.1;
    s.v.real.value = 0.3;
    Open();
    ZControl* pitch = Page("Pitch");
    auto* stabilization =
        dynamic_cast<ZValueNumber<double, double, 0, 0>*>(ValueOf(Find(pitch, "Stabilization")));
    ASSERT_NE(stabilization, nullptr);
    EXPECT_DOUBLE_EQ(stabilization->GetMinimum(), 0.1);
    EXPECT_DOUBLE_EQ(stabilization->GetMaximum(), 0.5);
    EXPECT_DOUBLE_EQ(s.v.real.value, 0.3);
    EXPECT_NEAR(stabilization->GetFineStep(), 0.0004, 1e-12);

    ZValue* octaves = ValueOf(Find(pitch, "Octaves"));
    octaves->SetFromDisplayText(ZString("3"));
    EXPECT_EQ(Lfo().pitch.shiftOctaves.v.integer.value, 3);
    EXPECT_EQ(Text(octaves->GetDisplayText()), "+3");
    ZValue* cents = ValueOf(Find(pitch, "Cents"));
    cents->SetFromDisplayText(ZString("12.5"));
    EXPECT_EQ(Text(cents->GetDisplayText()), "+12.5");
    // The follower's level in dB and its attack through a square view (0..1 s).
    ZValue* levelMin = ValueOf(Find(Page("Follower"), "LevelMin"));
    EXPECT_EQ(Text(levelMin->GetDisplayText()), "-50.00 dB");
    ValueOf(Find(Page("Follower"), "Attack"))->Set01(0.5);
    EXPECT_NEAR(Lfo().follower.attack.v.real.value, 0.25, 1e-12);
    // The frequency with its default.
    ZValue* frequency = ValueOf(editor->frequencyControl);
    frequency->SetToDefault();
    EXPECT_NEAR(Lfo().frequency.v.real.value, 0.1, 1e-12);
}

TEST_F(ModulatorEditorTest, AdvancedDetectorSettingsKeepsOneWindowAndReappliesTheFollower) {
    ZModulatorEditor& e = Open();
    auto* advanced = dynamic_cast<ZButton*>(Find(Page("Follower"), "Advanced"));
    ASSERT_NE(advanced, nullptr);
    ZOnClickParams click;
    advanced->onClick.Call(click);
    ZDynamicsProcessorAdvancedSettings* first = e.detectorWindow;
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(Text(first->GetName()), "AdvancedDetectorSettings");
    EXPECT_EQ(Text(first->GetCaption()), "Advanced settings");
    // The first window goes: the count of top-level windows stays.
    const int32_t windows = root->GetWindowCount();
    advanced->onClick.Call(click);
    ASSERT_NE(e.detectorWindow, nullptr);
    EXPECT_EQ(root->GetWindowCount(), windows);
    // A change in the window copies the follower's times into its detector.
    Lfo().follower.attack.v.real.value = 0.2;
    e.detectorWindow->CallChange();
    EXPECT_DOUBLE_EQ(Lfo().follower.settings.Attack, 0.2);
}

TEST_F(ModulatorEditorTest, ALinkedControlSendsItsAdaptersValuesOnce) {
    RecordingHost host;
    Shell().SetHostAdapter(&host);
    Open();
    ZControl* release = Find(Page("Follower"), "Release");
    ASSERT_NE(release, nullptr);
    EXPECT_NE(release->GetSystemData().Lookup(ZAutomationLinkTag), 0);
    ValueOf(release)->Set01(0.5);
    host.sent.clear();
    release->CallChange();
    const int32_t index = Shell().FindParameterByID(ZString("LFO 1 - Follower - Release"));
    int32_t seen = 0;
    for (const auto& [i, v] : host.sent)
        if (i == index) {
            ++seen;
            EXPECT_NEAR(v, Shell().GetParameter(index), 1e-12);
        }
    EXPECT_EQ(seen, 1);
    EXPECT_EQ(host.sent.size(), 1u) << "one adapter, one value";
    // A control whose setting is no host parameter is not linked.
    EXPECT_EQ(Find(Page("Follower"), "Threshold")->GetSystemData().Lookup(ZAutomationLinkTag), 0);
    Shell().SetHostAdapter(nullptr);
}
