// The product's editor as the plug-in builds it: the caption buttons, where the body stands with
// and without active presets, fresh buttons at every opening and rebuild, "Bypass" and "!"
// through their own buttons, the title, the control row and what its controls are bound to.

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "controls/ZKnob.h"
#include "controls/ZSelector.h"
#include "controls/ZTracker.h"
#include "controls/value/ZSwitcher.h"
#include "controls/value/ZValueButton.h"
#include "core/ZEvent.h"
#include "editors/panel/ZPluginParameters.h"
#include "gui/ZWindows.h"
#include "gui/stml/ZSTML.h"
#include "io/ZMemoryStream.h"
#include "shell/effect/ZMakerUIHooks.h"
#include "shell/effect/ZMultiParameterUIHooks.h"
#include "shellui/editor/ZEditorBody.h"
#include "shellui/windows/ZChannelModeMenu.h"
#include "shellui/windows/ZShellWindows.h"
#include "tests/gui/WindowKit.h"
#include "tests/gui/stml/StmlDump.h"
#include "tests/shellui/editor/EditorFixture.h"

namespace {

using namespace editortest;

// An active preset's content: the state as hexadecimal plain XML.
ZString Hex(ZXmlItem& state) {
    // The state goes into the stream first and the whole stream is then read back as hexadecimal
    // text, the form AddActivePresets hands to the list.
    ZMemoryStream stream;
    state.WriteToStream(stream, false);
    return stream.ReadAllAsHex(true);
}

// Deleted with the object it is tied to: tells the test that the object went.
struct GoneMark : ZObject {
    // The counter is borrowed, so it must outlive the mark. A button still marked when the test
    // body ends would count into a dead local during TearDown.
    explicit GoneMark(int32_t* counter) : count(counter) {}
    ~GoneMark() override { ++*count; }
    int32_t* count;
};

// SetUp makes the product but no editor. A test calls Open itself, so it can first change what the
// editor is built from, such as the active presets.
class EditorTest : public WindowTest, public EditorFixture {
protected:
    void SetUp() override {
        // The test root takes the test style, never the textured one the plug-in's style library
        // offers to roots made without a style where the build links it in.
        ZSetStyleFactory(nullptr);
        // The base sets up the windows before the product is made on them; TearDown takes the two
        // down in the reverse order.
        WindowTest::SetUp();
        MakePlugin();
    }
    void TearDown() override {
        // The product goes first, while the window system its editor stands in still exists.
        EndPlugin();
        WindowTest::TearDown();
    }
    // Stores the plug-in's present settings once and adds them under two names, so both presets
    // hold the same content. Call it before Open: the tests expect the extra caption button and
    // the full view in an editor opened afterwards.
    void AddActivePresets() {
        ZXmlItem state;
        state.SetName("settings");
        plugin->StoreSettings(state, true);
        for (const char* name : {"Warm", "Bright"})
            plugin->activePresetList.Add(ZString(name), Hex(state));
    }
    // Looks the row up in the plug-in's present editor at each call, so no pointer is kept across
    // a rebuild. An editor must be open.
    ZControl* Row() { return Find(plugin->GetEditor(), "container"); }
};

TEST_F(EditorTest, CaptionButtonsStandInTheirOrderWithTheirLooks) {
    // The pass without presets has to come first: the presets are added to the fixture's one
    // plug-in and nothing removes them again.
    for (bool presets : {false, true}) {
        SCOPED_TRACE(presets ? "with active presets" : "without active presets");
        if (presets) AddActivePresets();
        ZControl* editor = Open();
        ASSERT_NE(editor, nullptr);
        std::vector<std::string> expected = {"random", "presetbutton", "Bypass",
                                             "Panic",  "ChannelMode",  "settings"};
        // Index 2 puts the button between "presetbutton" and "Bypass", which makes seven names
        // instead of six.
        if (presets) expected.insert(expected.begin() + 2, "EditButton");
        EXPECT_EQ(CaptionNames(editor), expected);
        for (ZCaptionButton* b : editor->GetCaptionButtonList()) {
            const std::string name = Text(b->name);
            SCOPED_TRACE(name);
            // The channel mode button alone carries a size value, 36; the other buttons must leave
            // it at 0.
            EXPECT_EQ(b->sizeValue, name == "ChannelMode" ? 36 : 0);
            if (name == "random" || name == "settings") {
                EXPECT_TRUE(b->HasFlag(ZCaptionButton::GapBefore));
            }
        }
        ZCaptionButton* bypass = CaptionButton(editor, "Bypass");
        EXPECT_TRUE(bypass->HasFlag(ZCaptionButton::Checkable));
        // The button is tied to the address of the plug-in's own flag, so there is no second copy
        // of the bypass state to keep in step.
        EXPECT_EQ(bypass->GetCheckedTarget(), &plugin->bypass);
        EXPECT_EQ(Text(bypass->GetContent().GetText()), "Bypass");
        EXPECT_EQ(bypass->GetContent().Get()->font, -1);
        ZCaptionButton* panic = CaptionButton(editor, "Panic");
        EXPECT_FALSE(panic->HasFlag(ZCaptionButton::Checkable));
        EXPECT_EQ(Text(panic->GetContent().GetText()), "!");
        EXPECT_EQ(panic->GetContent().Get()->font, 1);
        EXPECT_EQ(Start(panic->GetHelp()), "<name>! button</name>");
        EXPECT_NE(Text(panic->GetHelp()).find("latency"), std::string::npos);
        EXPECT_EQ(Text(CaptionButton(editor, "ChannelMode")->GetContent().GetText()), "L+R");
        // The help texts are the documentation texts the project ships.
        const std::pair<const char*, const char*> helps[] = {
            {"presetbutton", "<name>Presets button</name>"},
            {"random", "<name>Random button</name>"},
            {"ChannelMode", "<name>Channel mode button</name>"},
            {"settings", "<name>Settings button</name>"}};
        for (const auto& [name, start] : helps)
            EXPECT_EQ(Start(CaptionButton(editor, name)->GetHelp()), start) << name;
        EXPECT_EQ(Text(editor->GetCaption()), "Vandrel");
        EXPECT_EQ(editor->captionType, 2);
        EXPECT_TRUE(editor->pluginEditor);
        // Without this the second pass would not get an editor built with the presets.
        plugin->DestroyEditor();
    }
}

TEST_F(EditorTest, TheBodyStandsInTheEditorOrInTheFullViewOfTheActivePresets) {
    for (bool presets : {false, true}) {
        SCOPED_TRACE(presets ? "with active presets" : "without active presets");
        if (presets) AddActivePresets();
        ZControl* editor = Open();
        // The control that must hold the body: the editor itself without presets, the active
        // presets' view with them. The parent, overlay and layout checks below are all made
        // against it.
        ZControl* top = presets ? Find(editor, "ActivePresetsEditor") : editor;
        ASSERT_NE(top, nullptr);
        ZControl* user = Find(editor, "UserControls");
        ZControl* area = Find(editor, "PluginParametersContainer");
        ASSERT_TRUE(user && area);
        EXPECT_EQ(user->GetParent(), top);
        EXPECT_EQ(area->GetParent(), top);
        EXPECT_EQ(top->GetOverlayControl(), area);
        // The name list must match exactly, so a top layout that holds "UserControls" together
        // with another control does not count.
        bool userOnTop = false;
        for (ZLayout* layout : top->GetLayouts())
            if (dynamic_cast<ZLayoutTop*>(layout) &&
                LayoutNames(layout) == std::vector<std::string>{"UserControls"})
                userOnTop = true;
        EXPECT_TRUE(userOnTop);
        // The cast is part of the check: the fields compared below belong to the extended panel,
        // and a plain parameter panel would give null here and stop the test.
        auto* main = dynamic_cast<ZAudioEffectPluginToAudioPluginAdapter::PluginParametersExt*>(
            Find(editor, "MainPluginParameters"));
        ASSERT_NE(main, nullptr);
        EXPECT_EQ(main->GetParent(), area);
        EXPECT_EQ(area->GetOverlayControl(), main);
        EXPECT_EQ(main->shell, plugin);
        EXPECT_EQ(main->multiParameters, plugin->multiParameters);
        EXPECT_EQ(main->description, plugin->GetEffectDescription());
        EXPECT_EQ(main->GetPlugin(), plugin->effectHost);
        EXPECT_EQ(plugin->panel, main);
        // The description points at the plug-in's own mode field, so a new value written to
        // plugin->editorMode is seen through the description without being copied.
        EXPECT_EQ(plugin->GetEffectDescription()->editorMode, &plugin->editorMode);
        // The two rows at the bottom of the parameter area, "MultiParameters" first.
        std::vector<std::vector<std::string>> bottoms;
        // Collects the bottom layouts in list order, so a swapped pair fails the comparison and so
        // does a third row.
        for (ZLayout* layout : area->GetLayouts())
            if (dynamic_cast<ZLayoutBottom*>(layout)) bottoms.push_back(LayoutNames(layout));
        EXPECT_EQ(bottoms, (std::vector<std::vector<std::string>>{{"MultiParameters"}, {"LFOs"}}));
        EXPECT_FALSE(Find(editor, "MultiParameters")->GetChildren().empty());
        EXPECT_FALSE(Find(editor, "LFOs")->GetChildren().empty());
        // The header's row is the editor's first layout.
        ASSERT_FALSE(editor->GetLayouts().empty());
        EXPECT_NE(dynamic_cast<ZLayoutBottom*>(editor->GetLayouts().front()), nullptr);
        EXPECT_EQ(LayoutNames(editor->GetLayouts().front()), std::vector<std::string>{"container"});
        plugin->DestroyEditor();
    }
}

// How many of the controls the panel made for the effect's parameter descriptions are of kind T
// (the effect's own controls, which stand in the same panel, do not count).
template <class T>
int32_t ParameterControlsOf(ZPluginParameters& panel) {
    // Parameter i of the description is matched with control i of the panel. A parameter without a
    // control gives null, which the cast passes on, so it counts as 0 just like a control of
    // another kind.
    int32_t n = 0;
    const size_t count = panel.GetPlugin()->description->parameters.size();
    for (size_t i = 0; i < count; ++i)
        n += dynamic_cast<T*>(panel.GetParameterControl(int32_t(i))) ? 1 : 0;
    return n;
}

// The library's load installs every hook the editor's windows are reached through.
TEST_F(EditorTest, TheLibraryInstallsTheUserInterfaceHooks) {
    // The hooks are compared with null and not called: this shows that they are installed, not
    // what they open.
    EXPECT_NE(ZGetMakerUIHooks().createEditorContents, nullptr);
    EXPECT_NE(ZGetMakerUIHooks().showPresetSlot, nullptr);
    const ZMultiParameterUIHooks& multi = ZGetMultiParameterUIHooks();
    EXPECT_NE(multi.showControllerEditor, nullptr) << "Attach MIDI controller opens the MIDI settings";
    EXPECT_NE(multi.openMultiParameterEditor, nullptr);
    EXPECT_NE(multi.multiParameterButton, nullptr);
}

TEST_F(EditorTest, TheParameterPanelFollowsTheEditorModeAtEveryBuild) {
    // 0 sliders, 1 knobs, 2 buttons: a rebuild in place (the main menu's modes) takes the new one.
    ZControl* editor = Open();
    // Mode 1 comes twice, the second time after the buttons, so going back to an earlier mode is
    // covered as well as going forward.
    for (int32_t mode : {0, 1, 2, 1}) {
        SCOPED_TRACE(mode);
        // The mode has to be written before the rebuild, which is when the panel's controls are
        // made for it.
        plugin->editorMode = mode;
        ASSERT_TRUE(plugin->RecreateEditor());
        // The editor pointer stays good across a rebuild in place, but the panel is looked up anew
        // because its controls have been made again.
        auto* main = dynamic_cast<ZPluginParameters*>(Find(editor, "MainPluginParameters"));
        ASSERT_NE(main, nullptr);
        ASSERT_NE(main->GetPlugin(), nullptr);
        // Comparing two truths checks presence and absence at once: in mode 1 there must be knobs,
        // and also no sliders and no buttons among the parameter controls.
        EXPECT_EQ(ParameterControlsOf<ZTracker>(*main) > 0, mode == 0);
        EXPECT_EQ(ParameterControlsOf<ZKnob>(*main) > 0, mode == 1);
        EXPECT_EQ(ParameterControlsOf<ZValueButton>(*main) > 0, mode == 2);
    }
}

// The Gain knob turns with the gain in dB as the host's value does: 0 dB stands at the top of its
// turn, -12 dB a quarter of the way and +12 dB three quarters, not at an amplitude's place.
TEST_F(EditorTest, TheGainKnobStandsWhereTheHostsValueIs) {
    ZControl* editor = Open();
    // The control found for the gain is a ZKnob only in knob mode, so the mode is set and the
    // editor rebuilt before the cast below.
    plugin->editorMode = 1;
    ASSERT_TRUE(plugin->RecreateEditor());
    auto* main = dynamic_cast<ZPluginParameters*>(Find(editor, "MainPluginParameters"));
    ASSERT_NE(main, nullptr);
    ZPluginDescription* description = main->GetPlugin()->description;
    // Stays -1 when no parameter is named "Gain"; the assertion after the loop then stops the test
    // before the value is used as an index.
    int32_t gain = -1;
    for (size_t i = 0; i < description->parameters.size(); ++i)
        if (ZString::Compare(description->parameters[i].name, ZString("Gain")) == 0) gain = int32_t(i);
    ASSERT_GE(gain, 0);
    auto* knob = dynamic_cast<ZKnob*>(main->GetParameterControl(gain));
    ASSERT_NE(knob, nullptr);
    ZPluginParameterInfo& info = description->parameters[size_t(gain)];
    // The loop writes straight into the effect's own description, so the value is kept here and
    // put back at the end.
    const double kept = info.v.real.value;
    // The four pairs lie on a straight line, position = (dB + 24) / 48: -12 dB gives 12 / 48 =
    // 0.25 and +12 dB gives 36 / 48 = 0.75.
    for (const auto& [dB, position] : {std::pair{0.0, 0.5}, {-12.0, 0.25}, {12.0, 0.75}, {-24.0, 0.0}}) {
        SCOPED_TRACE(dB);
        info.v.real.value = dB;
        // The value was changed behind the knob's back, so the knob has to be told to take it up
        // before its position is read.
        knob->Actualise();
        EXPECT_NEAR(knob->valuePosition, position, 1e-9);
    }
    info.v.real.value = kept;
    knob->Actualise();
}

TEST_F(EditorTest, EveryOpeningAndRebuildMakesFreshCaptionButtons) {
    int32_t gone = 0;
    // Ties a counting mark to each caption button the editor has now. The tag is set as Owned, so
    // the mark is deleted with its button. The pointer is turned into a ZObject pointer before it
    // becomes an integer, so that reading it back as a ZObject gives the right address.
    auto markAll = [&](ZControl* editor) {
        for (ZCaptionButton* b : editor->GetCaptionButtonList())
            b->GetTags().Set(0x4B52414D, ZTagTable<8>::Owned,
                             reinterpret_cast<intptr_t>(static_cast<ZObject*>(new GoneMark(&gone))));
    };
    ZControl* editor = Open();
    const size_t count = editor->GetCaptionButtonList().size();
    EXPECT_EQ(count, 6u);
    markAll(editor);
    plugin->DestroyEditor();
    // Six buttons were marked, so six marks must have gone: a lower count means that a button
    // outlived its editor.
    EXPECT_EQ(gone, 6);
    editor = Open();
    EXPECT_EQ(editor->GetCaptionButtonList().size(), count);
    markAll(editor);
    // Rebuilt in place (a new editor mode): the old buttons go, none is added twice.
    ASSERT_TRUE(plugin->RecreateEditor());
    // The six from the first editor and the six marked after the second opening. The buttons made
    // by the rebuild carry no mark, so they cannot add to the count later.
    EXPECT_EQ(gone, 12);
    EXPECT_EQ(CaptionNames(editor), (std::vector<std::string>{"random", "presetbutton", "Bypass", "Panic",
                                                              "ChannelMode", "settings"}));
    EXPECT_EQ(CaptionButton(editor, "Bypass")->GetCheckedTarget(), &plugin->bypass);
}

TEST_F(EditorTest, BypassOnlyTogglesTheFlagWithoutAHostAndTellsAHost) {
    ZControl* editor = Open();
    ZCaptionButton* bypass = CaptionButton(editor, "Bypass");
    Click(bypass);
    EXPECT_TRUE(plugin->bypass);
    Click(bypass);
    EXPECT_FALSE(plugin->bypass);
    RecordingHost host;
    plugin->SetHostAdapter(&host);
    Click(bypass);
    // The host was attached after two clicks, so it must have heard of the third alone. Those two
    // left the flag false, which is why the report is true.
    EXPECT_EQ(host.bypass, std::vector<bool>{true});
    EXPECT_TRUE(plugin->bypass);
}

TEST_F(EditorTest, BypassAndResetWhileBlocksRunTheResetReportingTheLatencyAgainWithoutAGlide) {
    RecordingHost host;
    plugin->SetHostAdapter(&host);
    plugin->SetSampleRate(44100);
    // The channel counts are in place before InitProcessing, which prepares the plug-in for the
    // blocks the thread will send.
    plugin->hostInputChannelsPerBus = plugin->hostOutputChannelsPerBus = plugin->hostChannelsPerBus = 2;
    plugin->InitProcessing();
    ZControl* editor = Open();
    ASSERT_NE(editor, nullptr);
    std::vector<float> in[2], out[2];
    // Only the first two of the 128 entries point at buffers, one per channel; the others stay
    // null.
    float* inputs[128] = {};
    float* outputs[128] = {};
    for (int c = 0; c < 2; ++c) {
        in[c].assign(256, 0.1f);
        out[c].assign(256, 0.0f);
        inputs[c] = in[c].data();
        outputs[c] = out[c].data();
    }
    std::atomic<bool> stop{false};
    std::atomic<int32_t> blocks{0};
    // From here to the join the body uses EXPECT and no ASSERT: an early return would destroy a
    // joinable std::thread, which terminates the process.
    std::thread audio([&] {
        while (!stop.load()) {
            plugin->ProcessBlock(inputs, outputs, 256, true);
            blocks.fetch_add(1);
        }
    });
    // True once a block has taken up the pending reset. The flag is read under the processing lock
    // because the audio thread is running meanwhile.
    auto consumed = [&] {
        ZSynchronizerGuard guard(plugin->GetProcessingLock(), -1);
        return !plugin->interpolationReset;
    };
    // Waits until blocks are running and the reset left from the start has been used up. Otherwise
    // the check at the end could not tell that reset from the one "!" asks for.
    while (blocks.load() < 3 || !consumed())
        std::this_thread::yield();
    // "Bypass" writes the flag the blocks read without a lock.
    for (bool on : {true, false}) {
        Click(CaptionButton(editor, "Bypass"));
        EXPECT_EQ(plugin->bypass, on);
        const int32_t now = blocks.load();
        // Two more blocks, because the one in progress may have begun before the click. With 10
        // blocks counted, the 11th may be such a block, but the 12th began after the click.
        while (blocks.load() < now + 2)
            std::this_thread::yield();
    }
    // Read just before the click, so latency reports made while the processing started do not
    // count.
    const int32_t reports = host.latencyReports;
    Click(CaptionButton(editor, "Panic"));
    EXPECT_EQ(host.latencyReports, reports + 1) << "the host is told the latency again";
    const int32_t after = blocks.load();
    while (blocks.load() < after + 2)
        std::this_thread::yield();
    EXPECT_TRUE(consumed()) << "a block after the click took the parameters without a glide";
    stop = true;
    // The thread uses the buffers and counters on this stack frame, so it must have ended before
    // they go.
    audio.join();
}

TEST_F(EditorTest, TheTitleIsTheNameWithTheVersionAndTheEditorsHelpItsText) {
    ZControl* editor = Open();
    const ZContentRef title = editor->GetCaptionContent();
    ASSERT_NE(title.Get(), nullptr);
    ASSERT_NE(title.Get()->stml, nullptr);
    ZSTML expected;
    // The expected title is parsed from markup as well and the two are compared as item dumps, so
    // the parsed content counts. A new version number has to be entered here too.
    expected.SetText(ZString("<p singleline=1>Vandrel <normal>(7.08)"));
    EXPECT_EQ(StmlDumpItems(*title.Get()->stml), StmlDumpItems(expected));
    EXPECT_EQ(Start(editor->help), "<name>Vandrel</name>");
}

TEST_F(EditorTest, TheControlRowInOrderWithItsHelpAndBindings) {
    ASSERT_NE(Open(), nullptr);
    ZControl* row = Row();
    ASSERT_NE(row, nullptr);
    // One layout holds the whole row, so the order of its names below is the order of the
    // controls.
    ASSERT_EQ(row->GetLayouts().size(), 1u);
    ASSERT_NE(dynamic_cast<ZLayoutTop*>(row->GetLayouts()[0]), nullptr);
    // The product's effect has an output gain: "SetAGC" stands in the row.
    EXPECT_EQ(LayoutNames(row->GetLayouts()[0]),
              (std::vector<std::string>{"upsamplingLabel", "upsampling", "AGC", "SetAGC", "presets", "AH",
                                        "Morph", "copy", "paste"}));
    const std::pair<const char*, const char*> helps[] = {
        {"upsampling", "<name>Upsampling</name>"},
        {"AGC", "<name>AGC button</name>"},
        {"SetAGC", "<name>Set button</name>"},
        {"presets", "<name>Preset slots</name>"},
        {"AH", "<name>A/B button</name>"},
        {"Morph", "<name>Morph button</name>"},
        {"copy", "<name><img icon=clipboardcopy> button</name>"},
        {"paste", "<name><img icon=clipboardpaste> button</name>"}};
    for (const auto& [name, start] : helps)
        EXPECT_EQ(Start(Find(row, name)->help), start) << name;

    auto* upsampling = dynamic_cast<ZSwitcher*>(Find(row, "upsampling"));
    ASSERT_NE(upsampling, nullptr);
    // Bound to the plug-in's own value by address, so the switcher and the plug-in share one
    // setting.
    EXPECT_EQ(upsampling->GetValue(), &plugin->upsamplingValue);
    EXPECT_EQ(upsampling->layoutRatioX, 0);
    EXPECT_EQ(upsampling->minClientSizeX, 60);
    EXPECT_EQ(Text(dynamic_cast<ZControlContent*>(Find(row, "upsamplingLabel"))->GetContent().GetText()),
              "Upsampling");
    for (const char* name : {"AGC", "SetAGC", "AH", "Morph", "copy", "paste"})
        EXPECT_EQ(Find(row, name)->layoutRatioX, 0) << name;

    auto* agc = dynamic_cast<ZButton*>(Find(row, "AGC"));
    ASSERT_NE(agc, nullptr);
    // Checked before switching, so that the true below can come only from the button.
    EXPECT_FALSE(plugin->gainCompensationRequested);
    agc->SetSwitched(true);
    EXPECT_TRUE(plugin->gainCompensationRequested);
    EXPECT_EQ(agc->GetContent().Get()->colorIndex, 6) << "switched: the text in style colour 6";
    agc->SetSwitched(false);
    EXPECT_EQ(Text(agc->GetContent().GetText()), "AGC");

    auto* slots = dynamic_cast<ZSelector*>(Find(row, "presets"));
    ASSERT_NE(slots, nullptr);
    ASSERT_EQ(slots->items.size(), 8u);
    std::string names;
    // The item texts are joined, so one comparison covers all eight names and their order. A
    // slot's index is its place here: A is 0, C is 2, F is 5.
    for (const ZContentRef& item : slots->items)
        names += Text(item.GetText());
    EXPECT_EQ(names, "ABCDEFGH");
    EXPECT_EQ(slots->fontIndex, 1);
    EXPECT_EQ(slots->GetSelected(), 0);

    const std::pair<const char*, int32_t> icons[] = {{"Morph", 35}, {"copy", 36}, {"paste", 37}};
    for (const auto& [name, icon] : icons) {
        const ZContentRef content = dynamic_cast<ZButton*>(Find(row, name))->GetContent();
        // The number below names a standard icon only if the content is of this kind, so both are
        // checked.
        EXPECT_EQ(content.Get()->imageKind, ZContentData::StdIcon) << name;
        EXPECT_EQ(content.Get()->image, icon) << name;
    }
    EXPECT_EQ(Text(dynamic_cast<ZButton*>(Find(row, "AH"))->GetContent().GetText()), "A/B");
}

TEST_F(EditorTest, SetStandsInTheRowOnlyForAnEffectWithAnOutputGain) {
    for (bool outputGain : {false, true}) {
        SCOPED_TRACE(outputGain ? "with an output gain" : "without one");
        shelltest::EffectSetup setup;
        setup.outputGain = outputGain;
        // Set before the product is made, so that its effect is built from this setup. The
        // fixture's own plug-in already has its effect, which is why the test makes another
        // product.
        shelltest::NextEffect = setup;
        ZOrvanelAudioEffectPlugin product;
        product.Initialize("Vandrel", "Orvanel", &shelltest::TestInterface, 600, 580);
        ASSERT_TRUE(product.CreateEditor());
        ZControl* row = Find(product.GetEditor(), "container");
        ASSERT_NE(row, nullptr);
        // Compared with the flag itself, so a button that stands there without an output gain
        // fails too.
        EXPECT_EQ(Find(row, "SetAGC") != nullptr, outputGain);
        EXPECT_NE(Find(row, "AGC"), nullptr);
    }
}

TEST_F(EditorTest, TheSlotSelectorSwitchesAndFollowsEverySwitch) {
    RecordingHost host;
    plugin->SetHostAdapter(&host);
    // The value slot A must bring back later; it differs from the 0.7 set in slot C, so the two
    // states cannot be mistaken for each other.
    plugin->SetParameter(0, 0.2, false);
    Open();
    plugin->SetEditorOpen(true);
    auto* slots = dynamic_cast<ZSelector*>(Find(Row(), "presets"));
    ASSERT_NE(slots, nullptr);
    // The user picks C: the live state stays in A, C is loaded.
    slots->SetSelected(2, true);
    // The choice is carried out through the event queue, so the events are run before the slots
    // are looked at.
    ZGlobalEventProcessor.ExecuteEvents();
    EXPECT_EQ(plugin->presetSlots.current, 2);
    EXPECT_EQ(plugin->presetSlots.previous, 0);
    plugin->SetParameter(0, 0.7, false);
    // A/B goes back to A, and the selector shows it.
    dynamic_cast<ZButton*>(Find(Row(), "AH"))->onClick.Call(ZOnClickParams());
    EXPECT_EQ(plugin->presetSlots.current, 0);
    EXPECT_EQ(slots->GetSelected(), 0);
    // 0.2 shows that A's state was kept when C was picked, and that the 0.7 set since then went to
    // C alone.
    EXPECT_NEAR(plugin->GetParameter(0), 0.2, 1e-9);
    // A program change from the host: the selector follows the switch.
    plugin->presetSlots.requested.store(5);
    plugin->OnChangePreset();
    EXPECT_EQ(slots->GetSelected(), 5);
    // The current slot again: nothing is switched, nothing sent.
    const int32_t sent = host.automation;
    slots->SetSelected(5, true);
    ZGlobalEventProcessor.ExecuteEvents();
    EXPECT_EQ(plugin->presetSlots.current, 5);
    // The count was read just before the selection, so equality means that picking the current
    // slot sent the host no automation.
    EXPECT_EQ(host.automation, sent);
    plugin->SetEditorOpen(false);
}

TEST_F(EditorTest, TheChannelModeButtonAndTheUpsamplingSwitcherFollowTheSettings) {
    ZControl* editor = Open();
    plugin->SetEditorOpen(true);
    ZCaptionButton* mode = CaptionButton(editor, "ChannelMode");
    // Held by reference across the editor's end below: the menu belongs to the plug-in, and only
    // its pointers to the controls change.
    ZChannelModeMenu& menu = ZGetChannelModeMenu(*plugin);
    EXPECT_EQ(menu.button, mode);
    EXPECT_EQ(menu.upsampling, Find(editor, "upsampling"));
    plugin->requestedChannelMode = 3;
    // The mode is first just requested; the processing takes it up here, and the label update
    // after it shows it.
    plugin->InitProcessing();
    menu.OnLabelUpdate();
    EXPECT_EQ(Text(mode->GetContent().GetText()), "M");
    // The switcher steps the factor; the setting is applied and the label kept.
    auto* upsampling = dynamic_cast<ZSwitcher*>(Find(editor, "upsampling"));
    upsampling->OnUp();
    ZGlobalEventProcessor.ExecuteEvents();
    EXPECT_EQ(plugin->upsamplingFactor, 2);
    EXPECT_EQ(plugin->oversamplingFactor, 2);
    // The editor goes: the menu forgets its controls; a new editor gives it the new ones.
    plugin->SetEditorOpen(false);
    plugin->DestroyEditor();
    // The menu outlives the controls it points at, so both pointers must be cleared when the
    // editor goes or they would dangle.
    EXPECT_EQ(menu.button, nullptr);
    EXPECT_EQ(menu.upsampling, nullptr);
    editor = Open();
    EXPECT_EQ(menu.button, CaptionButton(editor, "ChannelMode"));
    // The new button starts with the mode chosen earlier, not with "L+R", because the setting
    // lives in the plug-in and not in the button.
    EXPECT_EQ(Text(menu.button->GetContent().GetText()), "M");
    EXPECT_EQ(plugin->presetSlots.selector, Find(editor, "presets"));
}

} // namespace
