// The MIDI settings window's panels over a shell: the control tree with its help texts, the
// detail controls following the selected rows and writing their fields, the "Enable" switches
// greying their panels, the "Parameter" buttons and the "Learn" caption buttons.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "controls/ZButton.h"
#include "controls/ZCheckBox.h"
#include "controls/ZControlContent.h"
#include "controls/ZTracker.h"
#include "controls/value/ZSwitcher.h"
#include "core/ZEvent.h"
#include "gui/control/ZPanel.h"
#include "io/ZStoreArchive.h"
#include "io/ZXmlItem.h"
#include "shell/effect/ZParameterSelector.h"
#include "shellui/controllers/ZControllerEditor.h"
#include "tests/controls/ControlWindowKit.h"
#include "tests/shell/effect/StateFixture.h"
#include "tests/shell/multi/MultiFixture.h"

namespace {

using multitest::Utf8;

// Names, captions, caption buttons, contents and help texts of the tree, one line per control
// (the style's caption strips and the framework's unnamed controls left out).
void Dump(ZControl* control, int32_t depth, std::string& out) {
    const std::string name = Utf8(control->name);
    // The early return also leaves out the subtree of a caption strip, because the children are
    // visited at the end of this function.
    if (name == "CaptionPanel") return;
    out += std::string(size_t(depth) * 2, ' ') + name;
    const ZString caption = control->GetCaption();
    if (!caption.IsEmpty()) out += " \"" + Utf8(caption) + "\"";
    // Each caption button becomes a bracket of its name, " on" when checked, and its help after a
    // colon, as in "[Learn on: ...]". Without help it is just "[Enable]".
    for (ZCaptionButton* button : control->GetCaptionButtonList()) {
        out += " [" + Utf8(button->name) + (button->IsChecked() ? " on" : "");
        if (!button->GetHelp().IsEmpty()) out += ": " + Utf8(button->GetHelp());
        out += "]";
    }
    // A check box is left out here because the next step prints its state as "[x]" or "[ ]"
    // instead of a content text.
    if (auto* content = dynamic_cast<ZControlContent*>(control);
        content && !dynamic_cast<ZCheckBox*>(control))
        if (const ZString text = content->GetContent().GetText(); !text.IsEmpty())
            out += " <" + Utf8(text) + ">";
    if (auto* check = dynamic_cast<ZCheckBox*>(control))
        out += check->GetCheckState() == ZCheckBoxOn ? " [x]" : " [ ]";
    // This is the effective state, so a control inside a greyed panel is marked too. In the
    // expected tree the contents of "Notes" carry the mark while the "Notes" line itself does not.
    if (!control->IsEffectivelyEnabled()) out += " (disabled)";
    // The help goes on a line of its own at the indentation of the children, so the leading "? "
    // is what tells it from a child. At depth 1 both start after four spaces.
    if (!control->help.IsEmpty())
        out += "\n" + std::string(size_t(depth) * 2 + 2, ' ') + "? " + Utf8(control->help);
    out += "\n";
    // Children follow their parent in list order, so the expected text pins the order of the
    // controls as well as their contents.
    for (ZControl* child : control->GetChildren())
        Dump(child, depth + 1, out);
}

class ControllerWindow : public ControlWindowTest {
protected:
    void TearDown() override {
        // The hook is reached through a shared accessor and outlives the fixture, so the selector
        // that the parameter test installs is taken out here. Otherwise a later test would still
        // get its canned answers.
        ZGetShellUIHooks().parameterSelector = nullptr;
        ControlWindowTest::TearDown();
    }
    // gtest builds a new fixture object for each test, so changes to the entries do not carry over
    // from one test to the next. The threaded test drives the shell of its own rig instead of this
    // one.
    multitest::MultiShell f;
};

// Sets up the shell as the tests see it: controllers and the trigger switched on, notes off,
// controller row 2 on the frequency, note row 0 on "B".
void Configure(multitest::MultiShell& f) {
    // The switch for the notes is not touched here, and neither is the channel of note row 0. A
    // test that needs the notes on, or has changed that channel, must set them itself.
    ZAudioEffectPluginToAudioPluginAdapter& shell = f.shell;
    shell.controllersEnabled = true;
    shell.presetController.enabled = true;
    shell.presetController.channel = 2;
    shell.presetController.source = 7;
    ZControllerEntry& c = shell.controllers[2];
    c.SetEnabled(true);
    c.parameterIndex = f.Index("Freq");
    c.channel = 3;
    // The tree shows this source as "Pitch-bend".
    c.source = 129;
    c.rangeMode = ZRangeModeUpOnly;
    // Values are stored normalized to 0..1. On the frequency's range of 20 to 20000 Hz, 0.5 is 20
    // + 0.5 * 19980 = 10010 Hz, which the tree shows as "10.0 kHz".
    c.value.v.real.value = 0.5;
    c.range.v.real.value = 0.25;
    c.invert.v.boolean.value = 1;
    ZNoteControllerEntry& n = shell.noteControllers[0];
    n.SetEnabled(true);
    n.parameterIndex = f.Index("B");
    // Note 61 reads "C#5" in the tree.
    n.note = 61;
    // One step up from this mode is the all-octaves switch, which the selection test relies on.
    n.mode = ZNoteControllerSwitch;
}

// The whole stored controller set, to see that nothing else changed.
std::string Stored(ZAudioEffectPluginToAudioPluginAdapter& shell) {
    // The archive writes into this item, and its text is the result. Two calls can then be
    // compared as plain strings: a difference in any field that StoreControllers writes makes them
    // unequal, without the test naming that field.
    ZXmlItem item;
    item.SetName("settings");
    ZStoreArchive archive(ZStoreArchive::Save, &item);
    shell.StoreControllers(archive);
    return multitest::MultiShell::Text(item);
}

// Enters a text by calling the control's handler directly, without opening an edit field. The
// queued events run before it returns, so a caller can check the entry on its next line.
void Type(ZControlValue* control, const char* text) {
    ZOnStringParams params;
    params.text = ZString(text);
    control->OnTextEntered(&params);
    ZGlobalEventProcessor.ExecuteEvents();
}

TEST_F(ControllerWindow, TheTreeShowsTheSelectedRowsWithEveryHelpText) {
    Configure(f);
    // The last argument is the controller row that starts out selected, here the one Configure
    // filled in. The note side starts on row 0.
    ZControllerEditor editor(nullptr, f.shell, 2);
    // The flag is set behind the button's back, so Actualise has to run before the dump for "Learn
    // on" to appear in the controller panel.
    editor.controllerLearn[2] = true;
    editor.Actualise();
    std::string out;
    Dump(&editor, 0, out);
    // The raw string starts right after its opening parenthesis and ends with a line break,
    // matching what Dump writes. A changed help text, default, order or enabled state of a listed
    // control makes this fail, so an intended change in the window has to be repeated here.
    EXPECT_EQ(
        out,
        R"(MIDISettings "MIDI settings" [presetbutton: <name>Presets button</name> displays a window where you can load and manage available presets. Hold <control>Ctrl</control> to load a random preset instead.] [presetprevious: <name><img icon=left> button</name> loads previous preset.] [presetnext: <name><img icon=right> button</name> loads next preset.]
  ? <name>MIDI settings</name> window lets you configure, how the plugin reacts to various MIDI messages. You can use MIDI controllers, MIDI notes and you can also configure a controller to switch between presets, which is especially useful for realtime performances.
  Controllers "Controllers" [Enable on]
    ? <name>Controllers panel</name> contains settings of MIDI controllers.
    Controllers
      VScrollBar
    Parameter <Freq>
      ? <name>Parameter button</name> lets you choose the parameter being controlled. The set contains all automatable parameters.
    MIDI "MIDI" [Learn on: <name>Learn</name> enables or disables MIDI learn.]
      Channel <3>
        ? <name>Channel</name> defines controller MIDI channel.
        Up
        Down
      ChannelLabel <Channel>
      Controller <Pitch-bend>
        ? <name>Controller</name> defines source controller.
        Up
        Down
      ControllerLabel <Controller>
    Values "Values"
      Value <10.0 kHz>
        ? <name>Value</name> defines center value (or minimum in case <reference>interval mode</reference> is used).
      ValueLabel <Value>
      MaxValue <20.0 kHz>
        ? <name>Max value</name> defines maximum value in case <reference>interval mode</reference> is used.
      MaxValueLabel <Max value>
      Depth <25.0%>
        ? <name>Depth</name> defines the value range, size of the interval from which the values are used.
      DepthLabel <Depth>
      Range mode <Up only>
        ? <name>Range mode</name> defines how the parameter range is deduced. <p><value>Up and down</value> mode makes the values go above and below selected <reference>Value</reference>, which is considered the center. The interval is compressed if necessary. For example, when value is 10% and range 100%, possible outputs are going from 0% to 20%, thus maximal interval around 10%.<p><value>Full range mode</value> is similar, except the interval is never compressed, so the selected value may not be the center anymore. For example, when value is 10% and range 50%, possible outputs are going from 0% to 50%. But if value is 50%, then the interval is from 25% to 75%.<p><value>Up/down only modes</value> goes from the selected value up/down only. For example, when value is 10% and range 50%, possible outputs are going from 10% to 60% in up only mode.<p><value>Interval mode</value> is the most simple and goes between specified value and maximal value.
        Up
        Down
      Range modeLabel <Range mode>
      Invert [x]
        ? <name>Invert</name> checkbox inverts the controller shape, so minimum becomes maximum etc.
  Notes "Notes" [Enable]
    ? <name>Notes panel</name> contains settings of MIDI note controllers, thus if you want to control parameters using MIDI keys.
    NoteControllers (disabled)
      VScrollBar (disabled)
    Parameter <B> (disabled)
      ? <name>Parameter button</name> lets you choose the parameter being controlled. The set contains all automatable parameters.
    MIDI "MIDI" [Learn: <name>Learn</name> enables or disables MIDI learn.] (disabled)
      Channel <All> (disabled)
        ? <name>Channel</name> defines controller MIDI channel.
        Up (disabled)
        Down (disabled)
      ChannelLabel <Channel> (disabled)
      Note <C#5> (disabled)
        ? <name>Note</name> defines controller's target MIDI note. It is used only in On/off mode.
        Up (disabled)
        Down (disabled)
      NoteLabel <Note> (disabled)
    Values "Values" (disabled)
      Mode <Switch> (disabled)
        ? <name>Mode</name> controls how the controller works. <value>Logarithmic</value> scale is useful for oscillator frequencies, however may not be useful for general parameters. <value>On/off</value> modes react only to single notes and can be used for triggers. <value>Switch</value> modes are similar, but only recognize when a note is pressed. In all octaves mode it doesn't matter which octave is used. So this is useful, when you for example want use any note C to switch something on and off.
        Up (disabled)
        Down (disabled)
      ModeLabel <Mode> (disabled)
      MinValue <0.000000> (disabled)
        ? <name>Min value</name> defines minimum value for the target parameter.
      MinValueLabel <Min value> (disabled)
      MaxValue <1.000000> (disabled)
        ? <name>Max value</name> defines maximum value for the target parameter.
      MaxValueLabel <Max value> (disabled)
  PresetSwitchTrigger "Preset switch trigger" [Enable on] [Learn: <name>Learn</name> enables or disables MIDI learn.]
    ? <name>Preset switch trigger panel</name> lets you select a MIDI controller, which will switch presets. It provides the same action as clicking the arrows next to the main preset button. When the controller value gets below 33%, previous preset is loaded. When the controller value gets above 66%, next preset is loaded.
    Channel <2>
      ? <name>Channel</name> defines controller MIDI channel.
      Up
      Down
    ChannelLabel <Channel>
    Controller <7 - Main volume>
      ? <name>Controller</name> defines source controller.
      Up
      Down
    ControllerLabel <Controller>
  okbutton <Ok>
)");
}

TEST_F(ControllerWindow, TheDetailsFollowTheSelectionAndEachEditWritesOnlyItsField) {
    Configure(f);
    ZAudioEffectPluginToAudioPluginAdapter& shell = f.shell;
    ZControllerEditor editor(nullptr, shell, 2);
    ZControllerEntry& c = shell.controllers[2];

    // One step of "Channel" writes the channel of row 2, and nothing else anywhere.
    std::string before = Stored(shell);
    // The click handler is called directly and the queued events are run before the entry is read.
    // The channel goes from 3 to 4.
    editor.controllerChannel->OnUpClick(nullptr);
    ZGlobalEventProcessor.ExecuteEvents();
    EXPECT_EQ(c.channel, 4);
    // Putting this one field back by hand must restore the stored text exactly. If the step had
    // altered another stored field, the comparison below would still differ.
    c.channel = 3;
    EXPECT_EQ(Stored(shell), before) << "only the channel changed";

    // Typed values in the target's units (Hz), limited to the parameter's range.
    const std::pair<const char*, double> typed[] = {
        {"1000", (1000.0 - 20) / (20000 - 20)}, {"90000", 1.0}, {"5", 0.0}};
    // 1000 Hz becomes 980 / 19980, about 0.049, while 90000 and 5 lie outside the range and end at
    // 1 and 0. The order matters: "5" comes last, so the control is left showing the lower limit,
    // 20.0 Hz, for the check after the loop.
    for (const auto& [text, expected] : typed) {
        Type(editor.controllerValue, text);
        EXPECT_NEAR(c.value.v.real.value, expected, 1e-9) << text;
    }
    EXPECT_EQ(Utf8(editor.controllerValue->GetContent().GetText()), "20.0 Hz");

    // Another row: the controls show it, and edits go to it; row 2 keeps what it has.
    ZControllerEntry& other = shell.controllers[5];
    // The row gets its values before it is selected, so the texts checked below can only come from
    // the entry and not from an edit in the window.
    other.channel = 16;
    other.source = 64;
    editor.controllers->SetSelected(5, true);
    ZGlobalEventProcessor.ExecuteEvents();
    EXPECT_EQ(Utf8(editor.controllerChannel->GetContent().GetText()), "16");
    EXPECT_EQ(Utf8(editor.controllerSource->GetContent().GetText()), "64 - Damper pedal");
    EXPECT_EQ(editor.invert->GetCheckState(), ZCheckBoxOff);
    before = Stored(shell);
    // Row 5 starts with invert off and row 2 with it on. A toggle that landed on row 2 would turn
    // its 1 into 0, so the two checks below tell the rows apart.
    editor.invert->Toggle(0, 0);
    ZGlobalEventProcessor.ExecuteEvents();
    EXPECT_EQ(other.invert.v.boolean.value, 1);
    EXPECT_EQ(c.invert.v.boolean.value, 1) << "row 2 as it was";
    editor.rangeMode->OnDownClick(nullptr);
    ZGlobalEventProcessor.ExecuteEvents();
    EXPECT_EQ(other.rangeMode, ZRangeModeDownOnly);
    EXPECT_EQ(c.rangeMode, ZRangeModeUpOnly);

    // The note side likewise: "Note" and "Mode" of the selected note row.
    ZNoteControllerEntry& n = shell.noteControllers[0];
    // Both steps are made before the events run once, so the edits of two controls on the same row
    // must both arrive: the note goes from 61 to 62 and the mode moves on to all octaves.
    editor.noteNumber->OnUpClick(nullptr);
    editor.noteMode->OnUpClick(nullptr);
    ZGlobalEventProcessor.ExecuteEvents();
    EXPECT_EQ(n.note, 62);
    EXPECT_EQ(n.mode, ZNoteControllerSwitchAllOctaves);
    // The test never writes to the neighbouring row, so it must still have its initial note.
    EXPECT_EQ(shell.noteControllers[1].note, 48);

    // The trigger's switchers write the trigger.
    editor.triggerSource->OnUpClick(nullptr);
    ZGlobalEventProcessor.ExecuteEvents();
    EXPECT_EQ(shell.presetController.source, 8);
}

// The host loads a whole state while the window is open on a row: an edit afterwards writes its
// own field only and never puts back what the window showed before the load.
TEST_F(ControllerWindow, AnEditAfterTheHostLoadedAStateKeepsTheLoadedRow) {
    Configure(f);
    ZAudioEffectPluginToAudioPluginAdapter& shell = f.shell;
    ZControllerEntry& c = shell.controllers[2];
    ZNoteControllerEntry& n = shell.noteControllers[0];
    // These values differ from those of Configure, so each check at the end can tell the loaded
    // state from what the window showed before.
    c.channel = 9;
    c.source = 20;
    c.value.v.real.value = 0.125;
    n.channel = 5;
    n.note = 70;
    shell.presetController.source = 11;
    ZXmlItem state;
    state.SetName("settings");
    {
        ZStoreArchive archive(ZStoreArchive::Save, &state);
        // Store works in both directions, and the archive's mode decides which. The same call with
        // a Load archive reads the state back further down.
        shell.Store(archive);
    }
    // This takes the shell back to the earlier values, so that the window opens on something other
    // than the saved state. The note channel needs its own line below because Configure does not
    // set it.
    Configure(f);
    c.value.v.real.value = 0.5;
    n.channel = 0;
    n.note = 61;
    ZControllerEditor editor(nullptr, shell, 2);
    editor.noteControllers->SetSelected(0, false);
    // From here the controls hold the old row, with channel 3 and note 61. The test makes no
    // further Actualise call after the load, so an edit that wrote back all the displayed fields
    // would be caught.
    editor.Actualise();
    {
        ZStoreArchive archive(ZStoreArchive::Load, &state);
        shell.Store(archive);
    }
    // If the load had not reached the entries, the checks after the edits would prove nothing, so
    // the test stops here in that case.
    ASSERT_EQ(c.channel, 9);
    ASSERT_EQ(n.note, 70);

    // One edit is made on each side. The state was saved with invert on, so the toggle must bring
    // it to 0, while the other loaded fields checked below stay as they are.
    editor.invert->Toggle(0, 0);
    editor.noteMode->OnUpClick(nullptr);
    ZGlobalEventProcessor.ExecuteEvents();
    EXPECT_EQ(c.invert.v.boolean.value, 0) << "the edit itself";
    EXPECT_EQ(c.channel, 9);
    EXPECT_EQ(c.source, 20);
    // 0.125 has an exact binary form, so going through the stored text should not cost precision.
    EXPECT_DOUBLE_EQ(c.value.v.real.value, 0.125);
    EXPECT_EQ(n.channel, 5);
    EXPECT_EQ(n.note, 70);
    EXPECT_EQ(shell.presetController.source, 11);
}

TEST_F(ControllerWindow, EnableSwitchesGreyTheirPanelsAndChangeNoEntry) {
    Configure(f);
    ZAudioEffectPluginToAudioPluginAdapter& shell = f.shell;
    // Configure leaves the notes off, but the loop below expects each panel to start enabled and
    // to end that way.
    shell.noteControllersEnabled = true;
    ZControllerEditor editor(nullptr, shell, 2);
    EXPECT_TRUE(editor.noteNumber->IsEffectivelyEnabled());
    const std::string before = Stored(shell);
    // One case ties a caption button to the shell flag it drives and to one control inside its
    // panel that must grey. The flag is held by pointer, so each check reads the shell's current
    // value.
    struct Switch {
        ZCaptionButton* button;
        bool* flag;
        ZControl* content;
    };
    const Switch switches[] = {{editor.notesEnable, &shell.noteControllersEnabled, editor.noteNumber},
                               {editor.controllersEnable, &shell.controllersEnabled, editor.controllerValue},
                               {editor.triggerEnable, &shell.presetController.enabled, editor.triggerSource}};
    for (const Switch& s : switches) {
        SCOPED_TRACE(Utf8(s.content->name));
        // A click turns the switch off: the panel's contents grey, the panel stays enabled.
        s.button->SetChecked(false);
        ZOnItemParams<ZCaptionButton*> click;
        click.item = s.button;
        s.button->onClick.Call(click);
        EXPECT_FALSE(*s.flag);
        EXPECT_FALSE(s.content->IsEffectivelyEnabled());
        s.button->SetChecked(true);
        s.button->onClick.Call(click);
        EXPECT_TRUE(*s.flag);
        EXPECT_TRUE(s.content->IsEffectivelyEnabled());
    }
    // The flags are back on by now, so the text must match the one taken before the loop. An entry
    // that lost its own enabled state when its panel was switched off would show up here.
    EXPECT_EQ(Stored(shell), before) << "no entry changed";
    EXPECT_TRUE(editor.notesPanel->IsEffectivelyEnabled());
}

TEST_F(ControllerWindow, TheParameterButtonsChooseTheTargetAndACancelChangesNothing) {
    Configure(f);
    ZAudioEffectPluginToAudioPluginAdapter& shell = f.shell;
    ZControllerEditor editor(nullptr, shell, 2);
    // A static local can be read by the lambda below without a capture, so the test can change the
    // selector's answer between clicks without installing it again.
    static int32_t answer = -1;
    // This stands in for the selector window: it returns at once with a parameter index, or with
    // -1 for a cancel.
    ZGetShellUIHooks().parameterSelector = [](ZControl*, const ZParameterSelectorTree&) { return answer; };
    answer = f.Index("C");
    // A choice has to arrive in four places: the entry's index, its stored name, the button's text
    // and the row's text in the list. The checks below take them in turn.
    editor.controllerParameter->onClick.Call(ZOnClickParams());
    EXPECT_EQ(shell.controllers[2].parameterIndex, f.Index("C"));
    EXPECT_EQ(Utf8(shell.controllers[2].parameterName), "C");
    EXPECT_EQ(Utf8(editor.controllerParameter->GetContent().GetText()), "C");
    EXPECT_EQ(Utf8(shell.GetControllerText(2)), "C") << "the list row shows it";
    answer = -1;
    // The text is taken after the first choice, so it already holds "C". Cancelling on either
    // button must leave that choice in place, not the target from Configure.
    const std::string before = Stored(shell);
    editor.controllerParameter->onClick.Call(ZOnClickParams());
    editor.noteParameter->onClick.Call(ZOnClickParams());
    EXPECT_EQ(Stored(shell), before);
    answer = f.Index("D");
    editor.noteParameter->onClick.Call(ZOnClickParams());
    EXPECT_EQ(Utf8(shell.noteControllers[0].parameterName), "D");
    EXPECT_EQ(Utf8(editor.noteParameter->GetContent().GetText()), "D");
}

TEST_F(ControllerWindow, LearnButtonsFollowTheSelectedRowAndLearntMessagesShow) {
    Configure(f);
    ZAudioEffectPluginToAudioPluginAdapter& shell = f.shell;
    ZControllerEditor editor(nullptr, shell, 2);
    ZOnItemParams<ZCaptionButton*> click;
    click.item = editor.controllerLearnButton;
    // As with the enable switches, the checked state is set before the click is fired.
    editor.controllerLearnButton->SetChecked(true);
    editor.controllerLearnButton->onClick.Call(click);
    EXPECT_TRUE(editor.controllerLearn[2]);
    // Learning is kept per row, while the window has a single button for the selected one. Moving
    // to row 4 must therefore uncheck the button but leave row 2 learning.
    editor.controllers->SetSelected(4, true);
    ZGlobalEventProcessor.ExecuteEvents();
    EXPECT_FALSE(editor.controllerLearnButton->IsChecked()) << "row 4 does not learn";
    // The message goes to the learning row, not the selected one: row 4 is selected, yet row 2
    // takes channel 9 and source 74.
    EXPECT_TRUE(editor.LearnController(9, 74));
    EXPECT_EQ(shell.controllers[2].channel, 9);
    EXPECT_EQ(shell.controllers[2].source, 74);
    // Going back to row 2 must check the button again and show the source that was learnt while
    // the row was out of view.
    editor.controllers->SetSelected(2, true);
    ZGlobalEventProcessor.ExecuteEvents();
    EXPECT_TRUE(editor.controllerLearnButton->IsChecked());
    EXPECT_EQ(Utf8(editor.controllerSource->GetContent().GetText()), "74 - Brightness");
    // The selected row learning shows what it learns at once.
    EXPECT_TRUE(editor.LearnController(5, 10));
    EXPECT_EQ(Utf8(editor.controllerChannel->GetContent().GetText()), "5");
    EXPECT_EQ(Utf8(editor.controllerSource->GetContent().GetText()), "10 - Pan");
    // The note side has its own selection and its own learn flags, so row 3 here is independent of
    // controller row 2.
    editor.noteControllers->SetSelected(3, true);
    ZGlobalEventProcessor.ExecuteEvents();
    click.item = editor.noteLearnButton;
    editor.noteLearnButton->SetChecked(true);
    editor.noteLearnButton->onClick.Call(click);
    EXPECT_TRUE(editor.noteLearn[3]);
    EXPECT_TRUE(editor.LearnNote(7, 72));
    EXPECT_EQ(shell.noteControllers[3].note, 72);
    EXPECT_EQ(Utf8(editor.noteChannel->GetContent().GetText()), "7");
    // The trigger's "Learn", then a message shows on its switchers.
    click.item = editor.triggerLearnButton;
    editor.triggerLearnButton->SetChecked(true);
    editor.triggerLearnButton->onClick.Call(click);
    EXPECT_TRUE(editor.triggerLearn);
    EXPECT_TRUE(editor.LearnController(12, 1));
    EXPECT_EQ(Utf8(editor.triggerChannel->GetContent().GetText()), "12");
    EXPECT_EQ(Utf8(editor.triggerSource->GetContent().GetText()), "1 - Modulation wheel");
}

// The window's edits and learnt messages while the audio thread runs blocks whose MIDI reads the
// same entries (run under the thread sanitizer).
TEST_F(ControllerWindow, EditsWhileBlocksRunWithMIDI) {
    statetest::Rig<ZAudioEffectPluginToAudioPluginAdapter> rig;
    ZAudioEffectPluginToAudioPluginAdapter& shell = rig.plugin;
    shell.controllersEnabled = true;
    shell.noteControllersEnabled = true;
    // Row 0 listens to the source that the audio thread sends, so the blocks read the very entry
    // that the window is editing.
    ZControllerEntry& c = shell.controllers[0];
    c.SetEnabled(true);
    c.source = 7;
    shell.noteControllers[0].SetEnabled(true);
    ZControllerEditor editor(nullptr, shell, 0);
    // Row 1 learns while row 0 is edited. The edits therefore cannot overwrite the learnt channel
    // and source that are checked at the end.
    editor.controllerLearn[1] = true;
    std::atomic<bool> stop{false};
    std::atomic<int32_t> blocks{0};
    // The thread uses locals of this test by reference and has to be joined before they go. An
    // early return added before the join would destroy a running thread and end the whole test
    // program.
    std::thread audio([&] {
        ZMIDINoteEvent note;
        note.channel = 0;
        note.note = 60;
        note.velocity = 0.5;
        note.on = true;
        while (!stop.load()) {
            // The value alternates between 0.25 and 0.75 with the block count, so the controller
            // keeps moving instead of repeating one position.
            shell.ProcessMIDIController(0, 0, 0, 7, 0.25 + 0.5 * (blocks.load() % 2));
            shell.ProcessNote(note);
            rig.Block();
            blocks.fetch_add(1);
            // At a host's pace: each block's MIDI posts learn events to the GUI thread.
            std::this_thread::sleep_for(std::chrono::microseconds(300));
        }
    });
    for (int32_t k = 0; k < 30; ++k) {
        editor.controllerChannel->OnUpClick(nullptr);
        editor.rangeMode->OnDownClick(nullptr);
        editor.invert->Toggle(0, 0);
        editor.noteNumber->OnUpClick(nullptr);
        // The text alternates too, starting with "0.75" in round 0, so successive rounds enter a
        // different value.
        Type(editor.controllerValue, k % 2 ? "0.25" : "0.75");
        ZOnItemParams<ZCaptionButton*> click;
        click.item = editor.notesEnable;
        // Even rounds switch the notes on and odd rounds switch them off, so the flag changes
        // while the audio thread is processing notes.
        editor.notesEnable->SetChecked(k % 2 == 0);
        editor.notesEnable->onClick.Call(click);
        ZGlobalEventProcessor.ExecuteEvents(); // learnt messages reach row 1
    }
    // The thirty rounds can finish before the audio thread has done much, so the test waits for at
    // least 20 blocks to make sure the two sides had work to overlap.
    while (blocks.load() < 20)
        std::this_thread::yield();
    stop = true;
    // After the join this thread is the only one left using the shell, so the entries below can be
    // read without a race.
    audio.join();
    // What the deferred work has not posted yet.
    shell.PostLearnEvents();
    // Learnt messages reach the entries through the event queue, so the events posted just above
    // must run before row 1 is checked.
    ZGlobalEventProcessor.ExecuteEvents();
    EXPECT_EQ(shell.controllers[1].channel, 1) << "row 1 learnt channel 1";
    // Both the controller and the note-on can be learnt, and which came last depends on timing, so
    // either source is accepted. The channel is certain: both messages are sent on channel 0,
    // which the entry holds as 1.
    const int32_t source = shell.controllers[1].source;
    EXPECT_TRUE(source == 7 || source == ZMIDISource::VelocityOn)
        << source << ": the controller or the note-on";
}

} // namespace
