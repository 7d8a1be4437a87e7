// What the modulation groups' host parameters do: typed texts in the descriptions' units, the
// change handlers, the parameter selector with its tree and the controller commands around it.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "editors/ZObjectEditors.h"
#include "gui/ZControl.h"
#include "shell/effect/ZMultiParameterUIHooks.h"
#include "shell/effect/ZParameterSelector.h"
#include "tests/editors/generator/CountingGeneratorEditor.h"
#include "tests/shell/groups/GroupsFixture.h"

namespace {

using namespace groupstest;
using shelltest::ShellRig;
using Shell = ZAudioEffectPluginToAudioPluginAdapter;

// Types a text into a host parameter the way a host does: parse, then set.
void Type(Shell& s, int32_t g, const char* text) {
    s.SetParameter(g, s.ParseParameterValueName(g, ZString(text)), false);
}

TEST(GroupsTexts, TypedTextsInTheirUnits) {
    ShellRig rig;
    Shell& s = rig.shell;
    ZLFO& m = s.modulators[0];
    const int32_t on = IndexOf(s, "LFO 1 - Envelope - Threshold on");
    Type(s, on, "-15");
    EXPECT_NEAR(m.envelope.thresholdOn.v.real.value, std::pow(10.0, -0.75), 1e-12);
    EXPECT_EQ(Utf8(s.GetParameterValueName(on)), "-15.0 dB");

    // A frequency of 0 or below leaves the bandpass where it was.
    const int32_t band = IndexOf(s, "LFO 1 - Follower - Bandpass min");
    Type(s, band, "1000");
    EXPECT_NEAR(m.follower.bandpassMin.v.real.value, 3.0, 1e-12);
    for (const char* text : {"-500", "0"}) {
        Type(s, band, text);
        EXPECT_NEAR(m.follower.bandpassMin.v.real.value, 3.0, 1e-12) << text;
    }

    const std::tuple<const char*, const char*, double, ZPluginParameterInfo*> cases[] = {
        {"LFO 1 - Follower - Attack", "250", 0.25, &m.follower.attack},
        {"LFO 1 - Follower - Phase", "90", 0.25, &m.follower.phase},
        {"LFO 1 - Randomizer - Smoothness", "40", 0.4, &m.random.smoothness},
        {"LFO 1 - Frequency", "0.5", 0.5, &m.frequency},
        {"LFO 1 - Follower - Level min", "-20", -20.0, &m.follower.levelMin},
    };
    for (auto [id, text, value, d] : cases) {
        Type(s, IndexOf(s, id), text);
        EXPECT_NEAR(d->v.real.value, value, 1e-9) << id;
    }
    // A frequency of 0 leaves the rate.
    Type(s, IndexOf(s, "LFO 1 - Frequency"), "0");
    EXPECT_NEAR(m.frequency.v.real.value, 0.5, 1e-9);
    EXPECT_EQ(Utf8(s.GetParameterValueName(IndexOf(s, "LFO 1 - Follower - Phase"))), "90\u00B0 (25.0%)");

    // The controllers' descriptions carry their prefixes, once.
    EXPECT_EQ(Utf8(s.controllers[0].value.name), "Controller 1 Value");
    EXPECT_EQ(Utf8(s.noteControllers[31].maxValue.name), "Note controller 32 MaxValue");
    Type(s, IndexOf(s, "MIDI controllers - Controller 3 Range"), "25");
    EXPECT_NEAR(s.controllers[2].range.v.real.value, 0.25, 1e-12);
}

TEST(GroupsHandlers, EnabledFollowsIntoTheSwitch) {
    ShellRig rig;
    Shell& s = rig.shell;
    struct Button {
        int32_t k;
        std::string caption;
        int32_t font;
    };
    static std::vector<Button> buttons;
    buttons.clear();
    ZGetShellUIHooks().modulatorButton = [](ZAudioPlugin&, int32_t k, const ZString& caption, int32_t font) {
        buttons.push_back({k, Utf8(caption), font});
    };
    s.modulators[2].learning = true;
    const int32_t refreshes = s.modulationRefreshes.modulatorButtons;
    s.SetParameter(IndexOf(s, "LFO 2 - Enabled"), 1.0, false);
    EXPECT_EQ(s.modulators[1].enableSwitch, 1);
    EXPECT_TRUE(bool(s.modulators[1].enabled));
    EXPECT_EQ(s.modulators[0].enableSwitch, 0);
    ASSERT_EQ(buttons.size(), 4u);
    EXPECT_EQ(buttons[1].caption, "Modulator 2");
    EXPECT_EQ(buttons[1].font, 0);
    EXPECT_EQ(buttons[2].caption, "REC");
    EXPECT_EQ(buttons[2].font, 1);
    s.SetParameter(IndexOf(s, "LFO 2 - Enabled"), 0.0, false);
    EXPECT_EQ(s.modulators[1].enableSwitch, 0);
    EXPECT_GE(s.modulationRefreshes.modulatorButtons - refreshes, 2);
    ZGetShellUIHooks().modulatorButton = nullptr;
}

TEST(GroupsHandlers, EachGroupRefreshesItsOwn) {
    ShellRig rig;
    Shell& s = rig.shell;
    struct Case {
        const char* id;
        int32_t editors, sampleRates, controllerEditor;
    };
    const Case cases[] = {
        {"LFO 1 - Frequency", 1, 0, 0},
        {"LFO 1 - Synchronization - Type", 1, 0, 0},
        {"LFO 2 - Shape - Shape", 1, 0, 0},
        {"LFO 2 - Envelope - Attack", 1, 0, 0},
        {"LFO 3 - Pitch - Speed", 1, 0, 0},
        {"LFO 4 - Follower - Release", 1, 1, 0},
        {"LFO 4 - Follower - Bandpass Q", 1, 1, 0},
        {"LFO 1 - Automated value", 0, 0, 0},
        {"LFO 1 - Parameter 2 Value", 0, 0, 0},
        {"MIDI controllers - Controller 5 Enabled", 0, 0, 1},
        {"MIDI note controllers - Note controller 5 Value", 0, 0, 1},
    };
    for (const Case& c : cases) {
        const Shell::ModulationRefreshes before = s.modulationRefreshes;
        const int32_t g = IndexOf(s, c.id);
        ASSERT_GE(g, 0) << c.id;
        s.SetParameter(g, 0.3, false);
        EXPECT_EQ(s.modulationRefreshes.modulatorEditors - before.modulatorEditors, c.editors) << c.id;
        EXPECT_EQ(s.modulationRefreshes.sampleRates - before.sampleRates, c.sampleRates) << c.id;
        EXPECT_EQ(s.modulationRefreshes.controllerEditor - before.controllerEditor, c.controllerEditor)
            << c.id;
    }
    // The follower change reached the detector of every modulator's follower.
    EXPECT_NEAR(s.modulators[3].follower.settings.Release, 0.09, 1e-12);
    // The special objects write into the modulator's own generator and ADSR.
    EXPECT_NEAR(s.modulators[1].shape.shape, 15 * 0.3, 1e-12);
    EXPECT_NEAR(s.modulators[1].envelope.adsr.values[1], 10 * std::pow(0.3, 4), 1e-12);
    EXPECT_NEAR(s.modulators[0].editRows[0][0].v.real.value, 0.3, 1e-12);
}

// The selector's window as the tests answer it: records the tree, answers what they choose.
struct Window {
    static inline ZParameterSelectorTree last;
    static inline int32_t answer = -1;
    static inline int32_t calls = 0;
    static int32_t Show(ZControl*, const ZParameterSelectorTree& tree) {
        last = tree;
        ++calls;
        return answer;
    }
};

struct SelectorTest : ::testing::Test {
    void SetUp() override {
        ZGetShellUIHooks().parameterSelector = &Window::Show;
        Window::answer = -1;
        Window::calls = 0;
    }
    void TearDown() override { ZGetShellUIHooks().parameterSelector = nullptr; }
};

TEST_F(SelectorTest, TreeOfEveryIdentifier) {
    ShellRig rig;
    Shell& s = rig.shell;
    const int32_t start = IndexOf(s, "LFO 2 - Follower - Attack");
    EXPECT_EQ(s.SelectParameter(nullptr, start), -1); // cancelled
    const ZParameterSelectorTree& t = Window::last;
    EXPECT_EQ(Utf8(t.root.name), "Global");
    EXPECT_EQ(t.preselected, start);
    EXPECT_EQ(t.GetItemCount(), s.GetParameterCount());
    std::vector<ZString> path;
    const ZParameterSelectorTree::Item* item = t.Find(start, &path);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(Utf8(item->name), "Attack");
    ASSERT_EQ(path.size(), 2u);
    EXPECT_EQ(Utf8(path[0]), "LFO 2");
    EXPECT_EQ(Utf8(path[1]), "Follower");
    // An identifier without " - " is an item right under the root.
    item = t.Find(IndexOf(s, "MultiParameter 3"), &path);
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(path.empty());
    EXPECT_EQ(Utf8(item->name), "MultiParameter 3");
    // Four levels for the step sequencer; the root's folders in the order of their first item.
    t.Find(IndexOf(s, "LFO 4 - Shape - Step sequencer - Shape 9"), &path);
    EXPECT_EQ(path.size(), 3u);
    EXPECT_EQ(Utf8(t.root.folders[0].name), "LFO 1");
    // A start outside the list preselects nothing.
    s.SelectParameter(nullptr, 100000);
    EXPECT_EQ(Window::last.preselected, -1);
    // OK gives the chosen index; an index the plug-in does not have counts as cancelled.
    Window::answer = 17;
    EXPECT_EQ(s.SelectParameter(nullptr, 0), 17);
    Window::answer = 100000;
    EXPECT_EQ(s.SelectParameter(nullptr, 0), -1);
    // Without a window there is nothing to choose from.
    ZGetShellUIHooks().parameterSelector = nullptr;
    Window::answer = 17;
    EXPECT_EQ(s.SelectParameter(nullptr, 0), -1);
}

TEST_F(SelectorTest, OneSelectorForEveryCaller) {
    ShellRig rig;
    Shell& s = rig.shell;
    Window::answer = 5;
    // The modulators' and the multiparameters' hooks ask the same selector unless answered.
    ZModulatorUIHooks modulatorHooks;
    EXPECT_EQ(modulatorHooks.SelectParameter(s, 3), 5);
    EXPECT_EQ(Window::last.preselected, 3);
    EXPECT_EQ(ZGetMultiParameterUIHooks().selectParameter(s, 4), 5);
    EXPECT_EQ(Window::last.preselected, 4);
    EXPECT_EQ(Window::calls, 2);
}

TEST_F(SelectorTest, ControllerCommands) {
    ShellRig rig;
    Shell& s = rig.shell;
    const int32_t target = IndexOf(s, "LFO 1 - Frequency");
    s.controllers[4].parameterIndex = 2;
    s.controllers[4].parameterName = s.GetParameterID(2);
    // Cancelled: nothing changes.
    s.SelectControllerParameter(4);
    EXPECT_EQ(Window::last.preselected, 2);
    EXPECT_EQ(s.controllers[4].parameterIndex, 2);
    EXPECT_EQ(s.modulationRefreshes.controllerEditor, 0);
    // Chosen: the entry takes the index and the identifier, its list text shows it.
    Window::answer = target;
    s.SelectControllerParameter(4);
    EXPECT_EQ(s.controllers[4].parameterIndex, target);
    EXPECT_EQ(Utf8(s.GetControllerText(4)), "LFO 1 - Frequency");
    EXPECT_EQ(s.modulationRefreshes.controllerEditor, 1);
    s.SelectNoteControllerParameter(31);
    EXPECT_EQ(s.noteControllers[31].parameterIndex, target);
    EXPECT_EQ(Utf8(s.GetNoteControllerText(31)), "LFO 1 - Frequency");
    EXPECT_EQ(Utf8(s.GetNoteControllerText(32)), "");
    s.SelectControllerParameter(32); // outside the entries: nothing asked
    EXPECT_EQ(Window::calls, 3);
}

TEST(GroupsEditors, ClosedEditorsForgotten) {
    ShellRig rig;
    Shell& s = rig.shell;
    CountingGeneratorEditor shapeEditor;
    ZADSREditor adsrEditor;
    int editor = 0, other = 0;
    s.modulatorEditors[1] = &editor;
    s.modulators[1].shapeEditor = &shapeEditor;
    s.modulators[1].adsrEditor = &adsrEditor;
    // While open, the shape's host parameters refresh the shape editor.
    s.SetParameter(IndexOf(s, "LFO 2 - Shape - Transformations - Skew"), 0.7, false);
    EXPECT_EQ(s.GetPendingEditorUpdateCount(), 1);
    s.OnModulatorEditorClosed(1);
    EXPECT_EQ(s.modulatorEditors[1], nullptr);
    EXPECT_EQ(s.modulators[1].shapeEditor, nullptr);
    EXPECT_EQ(s.modulators[1].adsrEditor, nullptr);
    s.multiParameterEditors[2] = &editor;
    s.OnMultiParameterEditorClosed(2, &other);
    EXPECT_EQ(s.multiParameterEditors[2], &editor);
    s.OnMultiParameterEditorClosed(2, &editor);
    EXPECT_EQ(s.multiParameterEditors[2], nullptr);
}

} // namespace

namespace {

struct SentValues : ZAudioPluginAdapter {
    void SendAutomation(int32_t index, double value) override { sent.push_back({index, value}); }
    void GenerateMIDIEvent(int32_t, const unsigned char*) override {}
    std::vector<std::pair<int32_t, double>> sent;
};

struct LinkHooks {
    static inline ZControl* control = nullptr;
    static inline ZAudioPlugin::AutomationAdapter* adapter = nullptr;
    static inline int32_t bound = -1;
    LinkHooks() {
        ZGetShellUIHooks().linkClick = [](ZAudioPlugin&, ZControl* c, ZAudioPlugin::AutomationAdapter* a) {
            control = c;
            adapter = a;
        };
        ZGetShellUIHooks().boundParameter = [](ZControl*) { return bound; };
    }
    ~LinkHooks() {
        ZGetShellUIHooks().linkClick = nullptr;
        ZGetShellUIHooks().boundParameter = nullptr;
        control = nullptr;
        adapter = nullptr;
        bound = -1;
    }
};

} // namespace

// A modulator editor's button sends a whole adapter to the host, or the parameter of its slot.
TEST(GroupsEditors, LinkedButtonsSendTheirValuesToTheHost) {
    ShellRig rig;
    Shell& s = rig.shell;
    SentValues host;
    s.SetHostAdapter(&host);
    LinkHooks hooks;
    ZControl button;

    const int32_t shape = IndexOf(s, "LFO 2 - Shape - Shape");
    ASSERT_GE(shape, 0);
    int32_t local = -1;
    ZAudioPlugin::AutomationAdapter* generator = s.FindAdapter(shape, local);
    ASSERT_EQ(local, 0);
    s.LinkSendAutomation(&button, generator);
    EXPECT_EQ(LinkHooks::control, &button);
    EXPECT_EQ(LinkHooks::adapter, generator);
    s.SendLinkedAutomation(LinkHooks::control, LinkHooks::adapter);
    ASSERT_EQ(host.sent.size(), 4u); // the generator's four host parameters, in order
    for (int32_t i = 0; i < 4; ++i) {
        EXPECT_EQ(host.sent[size_t(i)].first, shape + i);
        EXPECT_DOUBLE_EQ(host.sent[size_t(i)].second, s.GetParameter(shape + i));
    }

    // No adapter: the parameter bound to the control's slot, when there is one.
    host.sent.clear();
    s.SendLinkedAutomation(&button, nullptr);
    EXPECT_TRUE(host.sent.empty());
    LinkHooks::bound = IndexOf(s, "LFO 2 - Frequency");
    s.SendLinkedAutomation(&button, nullptr);
    ASSERT_EQ(host.sent.size(), 1u);
    EXPECT_EQ(host.sent[0].first, LinkHooks::bound);
    EXPECT_DOUBLE_EQ(host.sent[0].second, s.GetParameter(LinkHooks::bound));
    LinkHooks::bound = s.GetParameterCount(); // past the list: nothing
    s.SendLinkedAutomation(&button, nullptr);
    EXPECT_EQ(host.sent.size(), 1u);
    s.SetHostAdapter(nullptr);
}
