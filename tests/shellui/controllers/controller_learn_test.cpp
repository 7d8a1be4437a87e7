// The MIDI settings window's switcher texts and its MIDI learn over a shell: messages from the
// shell's MIDI handlers reach the learning rows and the trigger; rows not learning and messages
// out of range change nothing.

#include <gtest/gtest.h>

#include "controls/ZTracker.h"
#include "core/ZEvent.h"
#include "dialogs/ZDialogScript.h"
#include "gui/win32/ZLiveControls.h"
#include "presetui/ZPresetWindow.h"
#include "presetui/ZPresetWindows.h"

#include "shell/effect/ZAudioEffectPluginToAudioPluginAdapter.h"
#include "shellui/controllers/ZControllerEditor.h"
#include "shellui/controllers/ZControllerEditors.h"
#include "shellui/controllers/ZControllerSources.h"
#include "tests/controls/ControlWindowKit.h"
#include "tests/shell/effect/StateFixture.h"
#include "tests/shell/multi/MultiFixture.h"
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>

namespace {

using statetest::Text;

// The position in the list is the source number stored in a controller row: 0 to 127 are MIDI
// controllers, and the last four are aftertouch, pitch-bend and two kinds of velocity. A
// controller without a name shows its bare number.
TEST(ControllerSources, TheSourcesAndChannelsAsListed) {
    const auto& sources = ZGetControllerSourceNames();
    ASSERT_EQ(sources.size(), 132u);
    const std::pair<int32_t, const char*> cases[] = {
        {0, "0 - Bank select"},
        {3, "3"},
        {7, "7 - Main volume"},
        {71, "71 - Timbre/harmonic content"},
        {120, "120"},
        {127, "127 - Poly on"},
        {128, "Aftertouch"},
        {129, "Pitch-bend"},
        {130, "Velocity (on & off)"},
        {131, "Velocity (on)"},
    };
    for (const auto& [index, text] : cases)
        EXPECT_EQ(Text(sources[size_t(index)]), text) << index;
    const auto& channels = ZGetControllerChannelNames();
    // Entry 0 stands for all channels, so the entry's index equals the channel number counted from
    // 1.
    ASSERT_EQ(channels.size(), 17u);
    EXPECT_EQ(Text(channels[0]), "All");
    EXPECT_EQ(Text(channels[16]), "16");
}

class ControllerLearn : public ControlWindowTest {
protected:
    statetest::Rig<ZAudioEffectPluginToAudioPluginAdapter> rig;
};

// Follows a message from the shell's MIDI handler through the event queue to the editor. Every row
// whose learn flag is set takes it, not just the first one.
TEST_F(ControllerLearn, LearningRowsAndTheTriggerTakeOneMessage) {
    ZAudioEffectPluginToAudioPluginAdapter& shell = rig.plugin;
    ZControllerEditor editor(nullptr, shell, 2);
    editor.controllerLearn[2] = editor.controllerLearn[5] = true;
    // Row 3 gets numbers that the message does not carry, so an unwanted write to it would be
    // seen.
    shell.controllers[3].channel = 9;
    shell.controllers[3].source = 1;
    // Channel 3 (2 counted from 0), controller 7, from the shell's MIDI handler.
    shell.ProcessMIDIController(0, 0, 2, 7, 0.5);
    // Two steps are needed: the shell first posts the messages it has noted, then the event
    // processor runs them, and only then do the rows change.
    shell.PostLearnEvents(); // the deferred work's step, on this thread
    ZGlobalEventProcessor.ExecuteEvents();
    for (int32_t row : {2, 5}) {
        EXPECT_EQ(shell.controllers[row].channel, 3) << row;
        EXPECT_EQ(shell.controllers[row].source, 7) << row;
    }
    EXPECT_EQ(shell.controllers[3].channel, 9) << "a row not learning stays";
    EXPECT_EQ(shell.controllers[3].source, 1);
    EXPECT_NE(shell.presetController.source, 7) << "the trigger learns only while its flag is on";
    // Two rows changed but the message caused a single repaint.
    EXPECT_EQ(editor.repaints, 1);

    editor.triggerLearn = true;
    // The handler counts channels from 0, so 15 is stored as 16. Aftertouch has no controller
    // number and arrives as source 128, its place in the source list.
    shell.ProcessAftertouch(0, 0, 15, 60, 0.5);
    shell.PostLearnEvents();
    ZGlobalEventProcessor.ExecuteEvents();
    EXPECT_EQ(shell.presetController.channel, 16);
    EXPECT_EQ(shell.presetController.source, 128) << "aftertouch";
    // Learning does not clear a row's flag, so row 2 takes this second message as well and loses
    // controller 7.
    EXPECT_EQ(shell.controllers[2].source, 128);

    // Note rows take a note's channel and note.
    editor.noteLearn[4] = true;
    // Called directly instead of through the queue. Channels are already counted from 1 here, so
    // 11 is stored unchanged.
    EXPECT_TRUE(editor.LearnNote(11, 64));
    EXPECT_EQ(shell.noteControllers[4].channel, 11);
    EXPECT_EQ(shell.noteControllers[4].note, 64);
}

// Covers the two reasons for refusing a message, no learn flag and a number out of range. Both
// must return false, leave the rows alone and cause no repaint.
TEST_F(ControllerLearn, NothingLearningOrOutOfRangeChangesNothing) {
    ZAudioEffectPluginToAudioPluginAdapter& shell = rig.plugin;
    ZControllerEditor editor(nullptr, shell, 0);
    EXPECT_FALSE(editor.LearnController(3, 7)) << "no flag set";
    EXPECT_FALSE(editor.LearnNote(3, 60));
    // With all the flags set, only the range checks can still refuse the calls below.
    editor.controllerLearn[0] = editor.noteLearn[0] = editor.triggerLearn = true;
    const int32_t channel = shell.controllers[0].channel, source = shell.controllers[0].source;
    const int32_t noteChannel = shell.noteControllers[0].channel, note = shell.noteControllers[0].note;
    // Values next to the limits: channels 0 and 17 lie just outside 1 to 16, and source 132 is one
    // past the last entry of the source list.
    const std::pair<int32_t, int32_t> controllerCases[] = {{0, 7},  {17, 7},  {-1, 7},
                                                           {3, -1}, {3, 132}, {3, 1000}};
    for (const auto& [ch, number] : controllerCases)
        EXPECT_FALSE(editor.LearnController(ch, number)) << ch << "," << number;
    // Notes end at 127, so 128 is refused although the same number is a valid source for a
    // controller row.
    const std::pair<int32_t, int32_t> noteCases[] = {{0, 60}, {17, 60}, {3, -1}, {3, 128}};
    for (const auto& [ch, number] : noteCases)
        EXPECT_FALSE(editor.LearnNote(ch, number)) << ch << "," << number;
    EXPECT_EQ(shell.controllers[0].channel, channel);
    EXPECT_EQ(shell.controllers[0].source, source);
    EXPECT_EQ(shell.noteControllers[0].channel, noteChannel);
    EXPECT_EQ(shell.noteControllers[0].note, note);
    EXPECT_EQ(editor.repaints, 0);
}

} // namespace

namespace {

// Opens the editor the way the shell does, through installed hooks, instead of constructing it in
// the test.
class ControllerEditorOpening : public ControlWindowTest {
protected:
    void SetUp() override {
        ControlWindowTest::SetUp();
        // Needed before AttachController, which reaches the editor window through these hooks.
        ZInstallControllerEditorHooks();
    }
    void TearDown() override {
        // The window is closed while the shell and the window environment still exist; the base
        // class takes its part down afterwards.
        ZCloseControllerEditor(rig.plugin);
        ControlWindowTest::TearDown();
    }
    statetest::Rig<ZAudioEffectPluginToAudioPluginAdapter> rig;
};

TEST_F(ControllerEditorOpening, AParametersLearnCommandOpensOneWindowOnItsRowLearning) {
    ZAudioEffectPluginToAudioPluginAdapter& shell = rig.plugin;
    // Gain gets the first row, and the window opens with that row selected and already learning,
    // so the next message is taken without another click.
    shell.AttachController(ZString("Gain"));
    ZControllerEditor* first = ZFindControllerEditor(shell);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->controllers->currentItem, 0);
    EXPECT_TRUE(first->controllerLearn[0]) << "its row learns";
    // Channel 4 counted from 0 is stored as 5.
    shell.ProcessMIDIController(0, 0, 4, 11, 0.5);
    shell.PostLearnEvents(); // the deferred work's step, on this thread
    ZGlobalEventProcessor.ExecuteEvents();
    EXPECT_EQ(shell.controllers[0].channel, 5);
    EXPECT_EQ(shell.controllers[0].source, 11);

    // A second opening leaves one window; closing it lets the shell forget it.
    shell.AttachController(ZString("Gain"));
    ZControllerEditor* second = ZFindControllerEditor(shell);
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(second->controllerLearn[0]);
    second->Close();
    EXPECT_EQ(ZFindControllerEditor(shell), nullptr);
    // Learning has ended with it: a message reaches no row.
    const int32_t source = shell.controllers[0].source;
    // Controller 12 differs from the 11 learned before, so a row that was still learning would
    // show a changed source.
    shell.ProcessMIDIController(0, 0, 4, 12, 0.5);
    shell.PostLearnEvents();
    ZGlobalEventProcessor.ExecuteEvents();
    EXPECT_EQ(shell.controllers[0].source, source);
}

// The refresh goes through the event queue: setting the parameter asks for it, and running the
// events binds the window anew and updates the depth text.
TEST_F(ControllerEditorOpening, AHostChangeOfAControllerParameterShowsInTheOpenWindow) {
    ZAudioEffectPluginToAudioPluginAdapter& shell = rig.plugin;
    // The parameter's name counts controllers from 1 while the window is opened with an index from
    // 0, so 4 here belongs to Controller 5.
    ZControllerEditor* window = ZShowControllerEditor(shell, 4, false);
    int32_t index = -1;
    // The loop stops at the first match; index stays -1 if no parameter has this name, which the
    // assertion catches before it is used.
    for (int32_t g = 0; g < shell.GetParameterCount() && index < 0; ++g)
        if (Text(shell.GetParameterID(g)) == "MIDI controllers - Controller 5 Range") index = g;
    ASSERT_GE(index, 0);
    const int32_t before = window->actualisations;
    shell.SetParameter(index, 0.3, false);
    ZGlobalEventProcessor.ExecuteEvents();
    EXPECT_GT(window->actualisations, before) << "bound and shown again";
    EXPECT_EQ(Text(window->controllerDepth->GetContent().GetText()), "30.0%");
    // Closed, the window hears nothing more.
    window->Close();
    // There is nothing to compare here: the change and the event run must simply get by without
    // the window. It is not read again, since a closed window waits for deletion.
    shell.SetParameter(index, 0.6, false);
    ZGlobalEventProcessor.ExecuteEvents();
}

// A controller parameter's change is applied by whichever thread holds the processing lock (the
// audio thread while a block runs): the window reads it on the GUI thread only.
TEST_F(ControllerEditorOpening, AHostChangeFromAnotherThreadShowsOnTheGUIThread) {
    ZAudioEffectPluginToAudioPluginAdapter& shell = rig.plugin;
    ZControllerEditor* window = ZShowControllerEditor(shell, 4, false);
    int32_t index = -1;
    for (int32_t g = 0; g < shell.GetParameterCount() && index < 0; ++g)
        if (Text(shell.GetParameterID(g)) == "MIDI controllers - Controller 5 Range") index = g;
    ASSERT_GE(index, 0);
    const int32_t before = window->actualisations;
    // Joined at once, so the counter is read after the change is complete and before any event has
    // run on this thread.
    std::thread([&] { shell.SetParameter(index, 0.4, false); }).join();
    EXPECT_EQ(window->actualisations, before) << "nothing of the window ran on the other thread";
    // Only now, on the test's own thread, does the posted refresh reach the window.
    ZGlobalEventProcessor.ExecuteEvents();
    EXPECT_GT(window->actualisations, before);
    EXPECT_EQ(Text(window->controllerDepth->GetContent().GetText()), "40.0%");
}

// A stream of host changes queues no more for the GUI than one change does, and nothing while no
// window shows the controllers.
TEST_F(ControllerEditorOpening, HostChangesCoalesceIntoOneRefreshAndNoneWithoutAWindow) {
    ZAudioEffectPluginToAudioPluginAdapter& shell = rig.plugin;
    int32_t index = -1;
    for (int32_t g = 0; g < shell.GetParameterCount() && index < 0; ++g)
        if (Text(shell.GetParameterID(g)) == "MIDI controllers - Controller 5 Range") index = g;
    ASSERT_GE(index, 0);
    // Empties the queue of whatever the setup left, so the counts below hold only what the changes
    // add.
    ZGlobalEventProcessor.ExecuteEvents();
    // Returns the number of events that the given count of changes has added. The difference is
    // taken before the queue is run, and running it lets the next call start afresh.
    auto queued = [&](int32_t changes) {
        const int32_t before = ZGlobalEventProcessor.GetQueueCount();
        std::thread([&] {
            // Steps through 0.0 to 0.9 so that neighbouring changes carry different values.
            for (int32_t n = 0; n < changes; ++n)
                shell.SetParameter(index, (n % 10) / 10.0, false);
        }).join();
        const int32_t added = ZGlobalEventProcessor.GetQueueCount() - before;
        ZGlobalEventProcessor.ExecuteEvents();
        return added;
    };
    // The baseline for a single change without a window. It need not be zero; the test asks only
    // that 1000 changes add no more than one does.
    const int32_t closed = queued(1);
    EXPECT_EQ(queued(1000), closed) << "no window: the refreshes post nothing";
    ZControllerEditor* window = ZShowControllerEditor(shell, 4, false);
    // Opening the window may queue events of its own, which must not be counted as a refresh.
    ZGlobalEventProcessor.ExecuteEvents();
    const int32_t one = queued(1);
    // The open window accounts for exactly one event on top of the baseline.
    EXPECT_EQ(one, closed + 1);
    EXPECT_EQ(queued(1000), one) << "one refresh for the stream";
    const int32_t before = window->actualisations;
    // Guards against a pending mark that is never cleared: the refresh would then run once and
    // later changes would no longer show.
    EXPECT_EQ(queued(1), one) << "after the refresh ran, the next change asks again";
    EXPECT_GT(window->actualisations, before);
}

// The host deletes the effect while its MIDI settings window is open, or after the user closed
// it (a closed window waits for deletion): the window goes with the shell.
TEST_F(ControllerEditorOpening, TheShellGoingTakesItsWindowAlong) {
    for (const bool closeFirst : {false, true}) {
        // Held by pointer so that the test decides when the shell is destroyed, while the
        // fixture's own shell stays.
        auto other = std::make_unique<statetest::Rig<ZAudioEffectPluginToAudioPluginAdapter>>();
        ZAudioEffectPluginToAudioPluginAdapter* shell = &other->plugin;
        shell->AttachController(ZString("Gain"));
        ZControllerEditor* window = ZFindControllerEditor(*shell);
        ASSERT_NE(window, nullptr);
        if (closeFirst) window->Close();
        // Also holds in the closed case: Close does not delete the window at once, so there is
        // still something for the shell to take along.
        ASSERT_NE(ZLiveControls::Find(intptr_t(window)), nullptr);

        other.reset();
        // The old address serves only as a number to look up; the window itself is not touched.
        EXPECT_EQ(ZLiveControls::Find(intptr_t(window)), nullptr) << closeFirst;
        EXPECT_EQ(ZFindControllerEditor(*shell), nullptr) << "nothing kept under the gone shell";
    }
}

} // namespace

namespace {

class ControllerPresets : public ControlWindowTest {
protected:
    statetest::Rig<ZAudioEffectPluginToAudioPluginAdapter> rig;
};

// Saves a set under a name given in the prompt, changes the same fields, then loads the set over
// them. A cancelled prompt is checked at the end.
TEST_F(ControllerPresets, ASavedSetAsksItsNameAndLoadsBackOverOtherSettings) {
    ZAudioEffectPluginToAudioPluginAdapter& shell = rig.plugin;
    // Drops answers and shown dialogs left by earlier tests, since the script is shared.
    ZDialogScript::Reset();
    ZControllerEditor editor(nullptr, shell, 0);
    EXPECT_EQ(Text(editor.presets.name), "Controllers");
    shell.controllers[3].SetEnabled(true); // only enabled entries are stored
    shell.controllers[3].channel = 7;
    shell.controllers[3].source = 74;
    shell.noteControllers[2].SetEnabled(true);
    shell.noteControllers[2].note = 61;
    ZXmlItem item;
    item.SetName("preset");
    // The answer has to be in place before SavePreset, which asks for the name and returns only
    // when it has one.
    ZDialogScript::AnswerTextPrompt(ZString("Live"));
    ASSERT_TRUE(editor.SavePreset(item, 2, &editor, false));
    const auto shown = ZDialogScript::TakeShown();
    ASSERT_EQ(shown.size(), 1u);
    // The suggested name counts from 1, so index 2 is offered as Preset 3.
    EXPECT_EQ(Text(shown[0].text), "Preset 3");
    EXPECT_EQ(Text(item.GetAttribute(ZString("name"), ZString())), "Live");

    // Different numbers from the saved ones, so the checks after the load cannot pass on
    // leftovers.
    shell.controllers[3].channel = 1;
    shell.controllers[3].source = 2;
    shell.noteControllers[2].note = 30;
    const int32_t before = editor.actualisations;
    ASSERT_TRUE(editor.LoadPreset(item, &editor));
    EXPECT_EQ(shell.controllers[3].channel, 7);
    EXPECT_EQ(shell.controllers[3].source, 74);
    EXPECT_EQ(shell.noteControllers[2].note, 61);
    EXPECT_GT(editor.actualisations, before) << "bound anew";

    ZDialogScript::CancelTextPrompt();
    ZXmlItem cancelled;
    // Cancelling the prompt makes the save fail, and the item stays without content.
    EXPECT_FALSE(editor.SavePreset(cancelled, 0, &editor, false));
    EXPECT_EQ(cancelled.GetSubItemCount(), 0);
    ZDialogScript::Reset();
}

} // namespace

namespace {

class ControllerPresetWindow : public ControlWindowTest {
protected:
    statetest::Rig<ZAudioEffectPluginToAudioPluginAdapter> rig;
};

// Goes from a preset file on disk through the list window to the shell's controllers.
TEST_F(ControllerPresetWindow, ListsTheSetsByNameAndLoadsOne) {
    ZInstallPresetWindows();
    ZAudioEffectPluginToAudioPluginAdapter& shell = rig.plugin;
    ZControllerEditor editor(nullptr, shell, 0);
    const std::filesystem::path file =
        std::filesystem::path(getenv("XDG_DATA_HOME")) / "Orvanel" / "Controllerspresets.xml";
    std::filesystem::create_directories(file.parent_path());
    // The stream is a temporary and closes at the end of this statement, so the file is complete
    // before the window below reads it.
    std::ofstream(file, std::ios::binary)
        << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Controllerspresets><preset name=\"Live\">"
           "<Controllers><Controller5 Channel=\"9\" Enabled=\"1\"/></Controllers></preset><preset/>"
           "<preset name=\"\"/></Controllerspresets>";
    ZPresetManagerT<ZControllerEditor>::PresetWindow window(editor.presets, nullptr);
    EXPECT_EQ(Text(window.GetName()), "Controllerspresets");
    // The file has three presets but two are listed: of the two without a name one appears, under
    // a substitute text.
    ASSERT_EQ(window.list->GetItemCount(), 2);
    EXPECT_EQ(Text(window.list->GetItem(0)->content.GetText()), "Live");
    EXPECT_EQ(Text(window.list->GetItem(1)->content.GetText()), "Unnamed preset");
    // Both the selection and the current item are set by hand, as a click would leave them, before
    // the load command is called.
    window.list->SetSelected(0, false);
    window.list->currentItem = 0;
    window.OnLoadPreset();
    EXPECT_EQ(editor.presets.currentPresetIndex, 0);
    EXPECT_TRUE(shell.controllers[5].IsEnabled());
    // The stored element name counts from 0, so Controller5 is entry 5, unlike the parameter
    // names, where Controller 5 is entry 4.
    EXPECT_EQ(shell.controllers[5].channel, 9);
}

} // namespace

namespace {

class ControllerValueText : public ControlWindowTest {};

// The tag turns text into a field between 0 and 1 and back, using the units of the chosen
// parameter.
TEST_F(ControllerValueText, ValuesShowAndParseInTheTargetsUnitsWithinTheRange) {
    multitest::MultiShell f;
    ZControllerEditor editor(nullptr, f.shell, 0);
    ZControllerEditor::ParameterTag tag(f.shell, editor);
    const int32_t freq = f.Index("Freq");
    ASSERT_GE(freq, 0);
    double field = 0.25;
    ASSERT_TRUE(tag.Parse(freq, ZString("1000"), field));
    // The scale is linear from 20 to 20000, so 1000 becomes 980 / 19980, about 0.049.
    EXPECT_NEAR(field, (1000.0 - 20) / (20000 - 20), 1e-9) << "the frequency's own scale";
    EXPECT_EQ(Text(tag.GetText(freq, field)), Text(f.shell.GetParameterValueNameFrom01(freq, field)));
    // Beyond the parameter's range: 0 or 1.
    const std::pair<const char*, double> limits[] = {{"90000", 1.0}, {"1", 0.0}};
    // Text outside the range is accepted and limited, not refused: Parse still returns true, and
    // the field is exactly 0 or 1.
    for (const auto& [text, expected] : limits) {
        ASSERT_TRUE(tag.Parse(freq, ZString(text), field)) << text;
        EXPECT_EQ(field, expected) << text;
    }
}

// The editor's constructor brings stored names up to date from the parameter indices. An entry has
// to be enabled and its index has to exist; otherwise its name stays.
TEST_F(ControllerValueText, BuildingRefreshesTheNamesOfEnabledEntries) {
    multitest::MultiShell f;
    ZAudioEffectPluginToAudioPluginAdapter& shell = f.shell;
    shell.controllers[1].SetEnabled(true);
    shell.controllers[1].parameterIndex = f.Index("B");
    shell.controllers[1].parameterName = ZString("old name");
    shell.noteControllers[0].SetEnabled(true);
    shell.noteControllers[0].parameterIndex = f.Index("Freq");
    shell.controllers[2].parameterName = ZString("unused"); // disabled: left alone
    shell.controllers[3].SetEnabled(true);
    shell.controllers[3].parameterIndex = 1000; // no such parameter: left alone
    shell.controllers[3].parameterName = ZString("gone");
    ZControllerEditor editor(nullptr, shell, 0);
    EXPECT_EQ(Text(shell.controllers[1].parameterName), "B");
    EXPECT_EQ(Text(shell.noteControllers[0].parameterName), "Freq");
    EXPECT_EQ(Text(shell.controllers[2].parameterName), "unused");
    EXPECT_EQ(Text(shell.controllers[3].parameterName), "gone");
}

// A parser that reads nothing as a number.
class UnreadableParser : public ZAudioEffectPluginToAudioPluginAdapter {
public:
    double ParseParameterValueName(int32_t, const ZString&) override { return std::nan(""); }
};

TEST_F(ControllerValueText, AnUnreadableTextKeepsTheField) {
    UnreadableParser shell;
    ZControllerEditor editor(nullptr, shell, 0);
    ZControllerEditor::ParameterTag tag(shell, editor);
    double field = 0.4;
    // Not-a-number is refused before the field is written, so a typing error leaves the previous
    // 0.4 in place.
    EXPECT_FALSE(tag.Parse(0, ZString("loud"), field));
    EXPECT_EQ(field, 0.4);
}

} // namespace
