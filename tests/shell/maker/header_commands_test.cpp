// The editor header's commands on the product class without a window: slot switches and A/B,
// the random button over its modifier keys, copy and paste through the real clipboard layer,
// the gain-compensation toggle and the online preset exchange setting.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "controls/ZButton.h"
#include "controls/ZSelector.h"
#include "core/ZRandomState.h"
#include "gui/ZControl.h"
#include "gui/control/ZCaptionButton.h"
#include "io/ZClipboard.h"
#include "io/ZMemoryStream.h"
#include "plugin/ZAudioPluginAdapter.h"
#include "plugin/ZPluginConfiguration.h"
#include "shell/effect/ZMakerUIHooks.h"
#include "shell/effect/ZOrvanelAudioEffectPlugin.h"
#include "tests/shell/maker/MakerFixture.h"
#include "tests/shell/random/RandomFixture.h"

using namespace statetest;
using MakerRig = Rig<ZOrvanelAudioEffectPlugin>;

// Collects the text of each report that passes through the wrapper below, in order of arrival. It
// is global and keeps its contents from one test to the next, so a test that checks it has to
// clear it just before the action it measures.
std::vector<std::string> Reports;
// These labels are the names that GNU ld's --wrap option works with: a call to ZDebugReport from
// another object file lands in the __wrap_ symbol, and the __real_ symbol reaches the original
// function. The link needs that option for this mangled name. If the signature of ZDebugReport
// changes, the mangled part of both labels has to change with it.
void WrappedDebugReport(ZString text) __asm__("__wrap__Z12ZDebugReport7ZString");
void RealDebugReport(ZString text) __asm__("__real__Z12ZDebugReport7ZString");
// Records the text and then passes it on, so the normal reporting still takes place.
void WrappedDebugReport(ZString text) {
    Reports.push_back(Text(text));
    RealDebugReport(text);
}

namespace {

// The indented document text of an item (a slot item, which has no name, as "slot").
std::string Indented(const ZXmlItem& item) {
    // The name is set on a copy, because setting it on the item itself would alter the stored slot
    // whose text a test compares later.
    ZXmlItem named;
    named.CopyFrom(item);
    if (named.Name().IsEmpty()) named.SetName("slot");
    ZMemoryStream stream;
    named.WriteToStream(stream, false);
    // The length comes from the stream, so the text does not depend on a terminating zero.
    return std::string(reinterpret_cast<const char*>(stream.GetData()), size_t(stream.GetSize()));
}

// Counts the parameter reports a host receives, which lets a test tell a real switch from one that
// did nothing.
struct RecordingHost : ZAudioPluginAdapter {
    void SendAutomation(int32_t, double) override { ++automations; }
    void GenerateMIDIEvent(int32_t, const unsigned char*) override {}
    int32_t automations = 0;
};

// Gives slot s a state whose gain is s - 4; slot 0 stays live.
void FillSlots(MakerRig& rig) {
    // Slot 0 gets -4, slot 2 gets -2 and slot 5 gets 1, so the gain alone tells which slot's
    // settings are live.
    for (int32_t s = 0; s < ZPresetSlots::Count; ++s) {
        rig.SetGain(s - 4);
        ZXmlItem& item = rig.plugin.presetSlots.Item(s);
        item.ClearContent();
        rig.plugin.StoreSettings(item, true);
    }
    // The loop ends with the last slot's gain live, so slot 0 is loaded back. The slot indexes are
    // not touched here, so the helper relies on a new rig in which slot 0 is current.
    rig.plugin.StoreSettings(rig.plugin.presetSlots.Item(0), false);
}

// The user picks the slot in the selector.
void Select(MakerRig& rig, int32_t slot) {
    // The handler takes no slot argument, so the index must be written before it is called. A
    // selector bound to the index follows the same order.
    rig.plugin.presetSlots.selected = slot;
    rig.plugin.OnPresetSelectorChange();
}

// The hook below captures nothing, so the list it fills has to live at namespace scope.
std::vector<int32_t> Shown;

// Installs the selector hook for one scope. The destructor takes it out again even when a failed
// ASSERT leaves the test early. It sets the hook to null and does not restore an earlier one, so
// two of these must not overlap.
struct ShownSlots {
    ShownSlots() {
        Shown.clear();
        ZGetMakerUIHooks().showPresetSlot = [](ZOrvanelAudioEffectPlugin&, int32_t slot) {
            Shown.push_back(slot);
        };
    }
    ~ShownSlots() { ZGetMakerUIHooks().showPresetSlot = nullptr; }
};

} // namespace

// Leaving a slot saves the live settings into it. Comparing the documents as text therefore shows
// any value, order or formatting that a load followed by a save would change.
TEST(HeaderSlots, SwitchingThereAndBackRoundTripsTheStoredDocumentsExactly) {
    MakerRig rig;
    FillSlots(rig);
    const std::string first = Indented(rig.plugin.presetSlots.Item(0));
    const std::string third = Indented(rig.plugin.presetSlots.Item(2));
    Select(rig, 2);
    EXPECT_EQ(rig.plugin.presetSlots.current, 2);
    EXPECT_EQ(rig.plugin.presetSlots.previous, 0);
    EXPECT_DOUBLE_EQ(rig.Gain(), -2.0);
    Select(rig, 0);
    EXPECT_DOUBLE_EQ(rig.Gain(), -4.0);
    // Slot 2 has been loaded and then saved again on leaving, so equal text means that the round
    // trip lost nothing.
    EXPECT_EQ(Indented(rig.plugin.presetSlots.Item(2)), third);
    // A second round trip saves the same document again.
    Select(rig, 2);
    EXPECT_EQ(Indented(rig.plugin.presetSlots.Item(0)), first);
}

// Picking the slot that is already live must neither load it, which would throw away the unsaved
// gain of 7, nor save into it.
TEST(HeaderSlots, TheCurrentSlotDoesNothingAndSendsNothing) {
    MakerRig rig;
    FillSlots(rig);
    RecordingHost host;
    rig.plugin.SetHostAdapter(&host);
    const std::string stored = Indented(rig.plugin.presetSlots.Item(0));
    rig.SetGain(7.0); // live, not yet in any slot
    Select(rig, 0);
    EXPECT_EQ(host.automations, 0);
    EXPECT_EQ(Indented(rig.plugin.presetSlots.Item(0)), stored);
    EXPECT_DOUBLE_EQ(rig.Gain(), 7.0);
    // -1 stands for no earlier slot, so the pick of the live slot was not counted as a switch.
    EXPECT_EQ(rig.plugin.presetSlots.previous, -1);
    // A real switch reports the parameters.
    Select(rig, 1);
    EXPECT_GT(host.automations, 0);
    // The host is declared after the rig and is destroyed before it, so the plug-in has to let go
    // of it here.
    rig.plugin.SetHostAdapter(nullptr);
}

// A slot that has lost some of its groups but still holds settings is refused as a whole: indexes,
// live settings and the slot's own document stay as they were, and the host hears nothing.
TEST(HeaderSlots, ACutSlotLeavesIndexesAndSettingsAndIsReported) {
    ShownSlots shown;
    MakerRig rig;
    FillSlots(rig);
    RecordingHost host;
    rig.plugin.SetHostAdapter(&host);
    // The selector hook is called just while the editor counts as open, so the flag is set without
    // any window.
    rig.plugin.editorOpen = true;
    ZXmlItem& cut = rig.plugin.presetSlots.Item(3);
    // Two groups go and the other settings stay, which makes the slot damaged and not empty. An
    // empty slot would be accepted.
    cut.RemoveSubItems("MultiParameters");
    cut.RemoveSubItems("ActivePreset");
    const std::string cutText = Indented(cut);
    // The gain of 5 differs from the -4 stored in slot 0, so the check below would show a reload
    // of slot 0 in place of the untouched live settings.
    rig.SetGain(5.0);
    Reports.clear();

    Select(rig, 3);
    EXPECT_EQ(rig.plugin.presetSlots.current, 0);
    EXPECT_EQ(rig.plugin.presetSlots.previous, -1);
    EXPECT_EQ(rig.plugin.presetSlots.requested.load(), 0);
    // The pick wrote 3 here, so the handler itself must have put the index back to 0.
    EXPECT_EQ(rig.plugin.presetSlots.selected, 0);
    EXPECT_EQ(rig.plugin.presetSlots.failedLoads, 1);
    EXPECT_DOUBLE_EQ(rig.Gain(), 5.0);
    EXPECT_EQ(Indented(cut), cutText);
    EXPECT_EQ(host.automations, 0);
    EXPECT_EQ(Shown, std::vector<int32_t>{0}); // the selector goes back
    ASSERT_EQ(Reports.size(), 1u);
    EXPECT_EQ(Reports[0], "The preset slot D could not be loaded; slot A stays current.");

    // The next switch saves the live settings into the slot they belong to.
    Select(rig, 2);
    EXPECT_EQ(rig.plugin.presetSlots.previous, 0);
    EXPECT_EQ(Indented(cut), cutText);
    Select(rig, 0);
    // The 5 comes out of slot 0's document: leaving slot 0 for slot 2 saved the live gain over the
    // -4 stored at the start.
    EXPECT_DOUBLE_EQ(rig.Gain(), 5.0);
    rig.plugin.editorOpen = false;
    rig.plugin.SetHostAdapter(nullptr);
}

namespace {

// The product class whose load of a slot marked "breaks" applies the slot and then fails.
class BreakingMaker : public ZOrvanelAudioEffectPlugin {
public:
    // Deferred work is stopped while this class is still whole. Once the base destructor runs,
    // virtual calls no longer reach the override.
    ~BreakingMaker() override { deferredWork.Shutdown(); }
    void StoreSettings(ZXmlItem& item, bool saving) override {
        // The base load runs first, so at the throw the live settings already belong to the marked
        // slot. Refusing the switch is then not enough, and the former settings have to be loaded
        // back.
        ZOrvanelAudioEffectPlugin::StoreSettings(item, saving);
        // Saving does not throw, so the save on leaving a slot still works, and loading the
        // unmarked slot 0 back succeeds.
        if (!saving && item.HasAttribute("breaks")) ZThrow(ZString("broken slot"));
    }
};

} // namespace

TEST(HeaderSlots, ALoadThatFailsHalfwayLoadsTheLiveSlotBack) {
    Rig<BreakingMaker> rig;
    // Three gains tell the outcomes apart: 1.5 is slot 0's first document, -8 the failed load left
    // in place, and 2.5 the live value that was saved on leaving slot 0.
    for (int32_t s : {0, 4}) {
        rig.SetGain(s == 0 ? 1.5 : -8.0);
        ZXmlItem& item = rig.plugin.presetSlots.Item(s);
        item.ClearContent();
        rig.plugin.StoreSettings(item, true);
    }
    rig.plugin.presetSlots.Item(4).SetAttribute("breaks", "1");
    rig.SetGain(2.5);
    rig.plugin.presetSlots.selected = 4;
    rig.plugin.OnPresetSelectorChange();
    EXPECT_EQ(rig.plugin.presetSlots.current, 0);
    EXPECT_EQ(rig.plugin.presetSlots.failedLoads, 1);
    EXPECT_DOUBLE_EQ(rig.Gain(), 2.5); // the live settings saved just before, not slot 4's -8
}

// A slot without any content counts as never filled and not as damaged, so the switch goes through
// and failedLoads stays 0.
TEST(HeaderSlots, AnEmptySlotLoadsTheDefaults) {
    MakerRig rig;
    FillSlots(rig);
    rig.plugin.presetSlots.Item(5).ClearContent();
    Select(rig, 5);
    EXPECT_EQ(rig.plugin.presetSlots.current, 5);
    EXPECT_EQ(rig.plugin.presetSlots.failedLoads, 0);
}

// Reading an empty slot without switching to it (as the morph pad reads slots A to D) leaves the
// empty groups a load adds in it; it still holds no settings and loads the defaults.
TEST(HeaderSlots, AnEmptySlotReadOnceStillLoads) {
    MakerRig rig;
    FillSlots(rig);
    ZXmlItem& empty = rig.plugin.presetSlots.Item(2);
    empty.ClearContent();
    // Loading the empty slot replaces the live settings, so they are kept in this scratch item and
    // loaded back before the switch.
    ZXmlItem live;
    rig.plugin.StoreSettings(live, true);
    rig.plugin.StoreSettings(empty, false);
    rig.plugin.StoreSettings(live, false);
    // Guards the premise: if the load had added no groups, this test would merely repeat the one
    // above.
    ASSERT_GT(empty.GetSubItemCount(), 0);
    Select(rig, 2);
    EXPECT_EQ(rig.plugin.presetSlots.current, 2);
    EXPECT_EQ(rig.plugin.presetSlots.failedLoads, 0);
    // A slot holding any value in a cut group is still refused.
    ZXmlItem& cut = rig.plugin.presetSlots.Item(3);
    cut.RemoveSubItems("ActivePreset");
    Select(rig, 3);
    // The refused switch leaves slot 2 current, the one loaded just before, and failedLoads goes
    // from 0 to 1.
    EXPECT_EQ(rig.plugin.presetSlots.current, 2);
    EXPECT_EQ(rig.plugin.presetSlots.failedLoads, 1);
}

namespace {

// A host that, hearing the first report of a switch, has the user pick slot F.
struct ReenteringHost : ZAudioPluginAdapter {
    void SendAutomation(int32_t, double) override {
        // Reports are ignored until the test has set the plug-in, and again once the pick has been
        // made.
        if (!plugin || picked) return;
        // Must be set before the handler is called, because the nested switch reports parameters
        // too and would otherwise start yet another switch.
        picked = true;
        plugin->presetSlots.selected = 5;
        plugin->OnPresetSelectorChange();
    }
    void GenerateMIDIEvent(int32_t, const unsigned char*) override {}
    ZOrvanelAudioEffectPlugin* plugin = nullptr;
    bool picked = false;
};

} // namespace

// A switch asked for while the first one reports to the host runs inside it; the selector is
// told last the slot that ends up live.
TEST(HeaderSlots, ASwitchAskedForInsideTheFirstLeavesTheSelectorOnTheLiveSlot) {
    ShownSlots shown;
    MakerRig rig;
    FillSlots(rig);
    ReenteringHost host;
    host.plugin = &rig.plugin;
    rig.plugin.SetHostAdapter(&host);
    rig.plugin.editorOpen = true;
    Select(rig, 2);
    // The outer switch has already made slot 2 current when it reports, so the nested one records
    // 2 as previous and ends on slot 5, whose gain is 5 - 4 = 1.
    EXPECT_EQ(rig.plugin.presetSlots.current, 5);
    EXPECT_EQ(rig.plugin.presetSlots.previous, 2);
    EXPECT_EQ(rig.plugin.presetSlots.selected, 5);
    EXPECT_DOUBLE_EQ(rig.Gain(), 1.0);
    ASSERT_FALSE(Shown.empty());
    // The outer switch finishes after the nested one and must show the live slot, not its own
    // target 2. Earlier entries are left open.
    EXPECT_EQ(Shown.back(), 5);
    rig.plugin.editorOpen = false;
    rig.plugin.SetHostAdapter(nullptr);
}

// With previous at -1 the button goes to slot 1. After that it goes to previous, and since each
// switch records the slot it left, repeated presses swap between two slots.
TEST(HeaderSlots, ABSelectsBBeforeAnySwitchThenThePreviousSlot) {
    ShownSlots shown;
    MakerRig rig;
    FillSlots(rig);
    rig.plugin.editorOpen = true;
    rig.plugin.OnABButton();
    EXPECT_EQ(rig.plugin.presetSlots.current, 1);
    EXPECT_DOUBLE_EQ(rig.Gain(), -3.0);
    // Previous becomes 1 here, so the next press goes to 1 and the one after it back to 6.
    Select(rig, 6);
    rig.plugin.OnABButton();
    EXPECT_EQ(rig.plugin.presetSlots.current, 1);
    rig.plugin.OnABButton();
    EXPECT_EQ(rig.plugin.presetSlots.current, 6);
    // A program change moves the selection too; A/B then goes back to where it came from.
    const int64_t before = rig.plugin.deferredWork.GetCompletedCount();
    // With all eight slots offered, program 13 selects slot 13 - 8 = 5. The change runs as
    // deferred work, so the completed count is read before the request and the wait looks for it
    // to move on.
    rig.plugin.ProgramChange(0, 0.0, 0, 13);
    ASSERT_TRUE(WaitForDeferred(rig.plugin.deferredWork, before));
    EXPECT_EQ(rig.plugin.presetSlots.selected, 5);
    rig.plugin.OnABButton();
    EXPECT_EQ(rig.plugin.presetSlots.current, 6);
    EXPECT_DOUBLE_EQ(rig.Gain(), 2.0);
    // In order: A/B to 1, pick of 6, A/B to 1, A/B to 6, program change to 5, A/B back to 6.
    EXPECT_EQ(Shown, (std::vector<int32_t>{1, 6, 1, 6, 5, 6}));
    rig.plugin.editorOpen = false;
}

namespace {

// The product class around an effect with four randomizable parameters, recording which random
// operation the button chose; the real operations run.
class RandomMaker : public ZOrvanelAudioEffectPlugin {
public:
    // Stops deferred work before calls is destroyed, which happens right after this body.
    ~RandomMaker() override { deferredWork.Shutdown(); }
    int32_t GenerateRandomSettingsSmart() override {
        calls.push_back("smart");
        // A count of 0 or more stands in for the real blend and draws no random number, so the
        // button's own draw is then the first after the seed.
        return smartCount >= 0 ? smartCount : ZOrvanelAudioEffectPlugin::GenerateRandomSettingsSmart();
    }
    void GenerateRandomSettings(double amount) override {
        // std::to_string writes six decimals, and three characters of that are enough here:
        // 0.100000 becomes "0.1" and 1.000000 becomes "1.0".
        calls.push_back("all " + std::to_string(amount).substr(0, 3));
        ZOrvanelAudioEffectPlugin::GenerateRandomSettings(amount);
    }
    void GenerateRandomSettingsForMultiParameters(double amount) override {
        calls.push_back("multi " + std::to_string(amount).substr(0, 3));
        ZOrvanelAudioEffectPlugin::GenerateRandomSettingsForMultiParameters(amount);
    }
    std::vector<std::string> calls;
    int32_t smartCount = -1; // -1: the real blend
};

struct RandomRig {
    RandomRig() {
        // Comes before Initialize so that files left by another test cannot influence the plug-in.
        shelltest::UseFreshDataFolder();
        plugin.Initialize("Vandrel", "Orvanel", &randomtest::RandomInterface, 600, 580);
        // The cast holds because RandomInterface was passed to Initialize just above.
        effect = static_cast<randomtest::RandomEffect*>(plugin.effect);
        plugin.SetSampleRate(44100);
        plugin.InitProcessing();
        // Replaces the reading of the keyboard. The lambda looks at keys at the moment of the
        // click and holds a pointer to this rig, so the rig must stay where it was built.
        plugin.modifierKeys = [this] { return keys; };
    }
    std::vector<double> Values() const {
        return {effect->Value(0), effect->Value(1), effect->Value(2), effect->Value(3)};
    }
    void Click(uint8_t held) {
        // The keys must be set before the handler asks for them, and the list is cleared so that
        // it holds the operations of this click alone.
        keys = held;
        plugin.calls.clear();
        plugin.OnRandomButton();
    }
    RandomMaker plugin;
    randomtest::RandomEffect* effect = nullptr;
    uint8_t keys = 0;
};

constexpr uint8_t Ctrl = ZControl::Ctrl, Alt = ZControl::Alt, Shift = ZControl::Shift;
using Calls = std::vector<std::string>;

} // namespace

TEST(HeaderRandom, ModifierKeysChooseTheChange) {
    // Without a modifier the smart blend is tried first, and a count of 0 falls through to the
    // full change. Ctrl means an amount of 0.1, Alt means 1.0, and both together run both changes
    // in that order. In the simple view, active presets send the change to the multi-parameters.
    const struct {
        const char* what;
        uint8_t keys;
        int32_t activePresets; // 0 none, 1 the simple view, 2 the edit view
        int32_t smartCount;
        Calls calls;
    } cases[] = {
        {"plain, no presets blended", 0, 0, -1, {"smart", "all 1.0"}},
        {"Ctrl", Ctrl, 0, -1, {"all 0.1"}},
        {"Alt", Alt, 0, -1, {"all 1.0"}},
        {"Alt while presets are blended", Alt, 0, 3, {"all 1.0"}},
        {"Ctrl and Alt", Ctrl | Alt, 0, -1, {"all 0.1", "all 1.0"}},
        {"active presets in the edit view", 0, 2, 0, {"smart", "all 1.0"}},
        {"active presets, simple view", 0, 1, -1, {"multi 1.0"}},
        {"active presets, simple view, Ctrl", Ctrl, 1, -1, {"multi 0.1"}},
    };
    for (const auto& c : cases) {
        RandomRig rig;
        rig.plugin.smartCount = c.smartCount;
        if (c.activePresets) {
            // One entry is enough to count as having active presets. With the edit view on, the
            // button acts as if there were none, hence "smart" in that row.
            rig.plugin.activePresetList.Add(ZString("One"), ZString());
            rig.plugin.activePresets.edit = c.activePresets == 2;
        }
        rig.Click(c.keys);
        EXPECT_EQ(rig.plugin.calls, c.calls) << c.what;
        // Whichever operation was chosen, a backup for the undo must have been taken.
        EXPECT_TRUE(rig.plugin.hasRandomBackup) << c.what;
    }
}

TEST(HeaderRandom, TheBlendIsMovedFurtherWhenTheDrawModuloItsCountIsZero) {
    for (int32_t count : {1, 2, 3, 7}) {
        for (uint32_t seed : {0u, 1u, 12345u, 0xDEADBEEFu, 77u}) {
            RandomRig rig;
            rig.plugin.smartCount = count;
            // Seeded right before the click, since any draw in between would shift the one
            // predicted below.
            ZRandomState::Set(seed);
            rig.Click(0);
            // Repeats the button's draw: one step of the generator, then the upper bits of the
            // result. With a count of 1 the remainder is 0 for any draw, so the further change
            // must follow; with 7 it follows when the draw is a multiple of 7.
            const uint32_t draw = randomtest::StepFrom(seed) >> 16;
            const Calls expected = draw % uint32_t(count) == 0 ? Calls{"smart", "all 1.0"} : Calls{"smart"};
            EXPECT_EQ(rig.plugin.calls, expected) << count << " " << seed;
        }
    }
}

TEST(HeaderRandom, ShiftUndoesTheLastChangeOnce) {
    RandomRig rig;
    const auto before = rig.Values();
    rig.Click(Shift); // nothing to undo yet
    EXPECT_TRUE(rig.plugin.calls.empty());
    EXPECT_EQ(rig.Values(), before);
    ZRandomState::Set(99);
    rig.Click(Alt);
    // Without a visible change here, the comparison after the undo would prove nothing.
    EXPECT_NE(rig.Values(), before);
    rig.Click(Shift);
    EXPECT_EQ(rig.Values(), before);
    // The undo uses up the backup, so it cannot be applied twice.
    EXPECT_FALSE(rig.plugin.hasRandomBackup);
    // A second undo finds nothing; Shift with Ctrl is still the undo.
    rig.Click(Alt);
    const auto changed = rig.Values();
    // Shift wins over Ctrl: no random operation is called, and the values return to those before
    // the last Alt click.
    rig.Click(Shift | Ctrl);
    EXPECT_TRUE(rig.plugin.calls.empty());
    EXPECT_NE(rig.Values(), changed);
    const auto undone = rig.Values();
    rig.Click(Shift);
    EXPECT_EQ(rig.Values(), undone);
}

// The undo belongs to the slot the random change was made in: in another slot Shift changes
// nothing (it would put that slot's settings over the one now live), back there it undoes.
namespace {

// Equal within what a stored settings document keeps of a value.
bool Near(const std::vector<double>& a, const std::vector<double>& b) {
    // Checked first because the loop indexes both lists by the length of a.
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::fabs(a[i] - b[i]) > 1e-9) return false;
    return true;
}

} // namespace

TEST(HeaderRandom, ShiftUndoesOnlyInTheSlotOfTheChange) {
    RandomRig rig;
    const auto initial = rig.Values();
    ZRandomState::Set(5);
    rig.Click(Alt);
    const auto inB = rig.Values();
    // Slot B is filled by hand with one random result, without switching to it. The Shift click
    // below then takes that change back, so slot A starts again from the initial values.
    ZXmlItem& b = rig.plugin.presetSlots.Item(1);
    b.ClearContent();
    rig.plugin.StoreSettings(b, true);
    rig.Click(Shift);
    ASSERT_EQ(rig.Values(), initial);
    // This is the change under test, and its backup is taken while slot 0 is current.
    rig.Click(Alt);
    const auto inA = rig.Values();

    rig.plugin.presetSlots.selected = 1;
    rig.plugin.OnPresetSelectorChange();
    ASSERT_TRUE(Near(rig.Values(), inB));
    // The refused undo must also keep the backup, because the last Shift of this test still needs
    // it.
    rig.Click(Shift);
    EXPECT_TRUE(Near(rig.Values(), inB));

    rig.plugin.presetSlots.selected = 0;
    rig.plugin.OnPresetSelectorChange();
    ASSERT_TRUE(Near(rig.Values(), inA));
    rig.Click(Shift);
    EXPECT_TRUE(Near(rig.Values(), initial));
    EXPECT_FALSE(rig.plugin.hasRandomBackup);
}

TEST(HeaderRandom, CtrlMovesEveryParameterByAtMostTheLightAmount) {
    RandomRig rig;
    for (uint32_t seed = 1; seed <= 20; ++seed) {
        ZRandomState::Set(seed * 7919u);
        // Read again in each round, so the limit applies to a single click and not to the distance
        // from the start. The extra 1e-9 allows for rounding.
        const auto before = rig.Values();
        rig.Click(Ctrl);
        const auto after = rig.Values();
        for (size_t i = 0; i < before.size(); ++i)
            EXPECT_LE(std::fabs(after[i] - before[i]), 0.1 + 1e-9) << seed << " " << i;
    }
}

namespace {

// The buffer is exactly as long as the text, with no terminating zero, so a cut document ends
// where the cut was made.
ZBuffer Bytes(const std::string& text) {
    ZBuffer data = ZBuffer::WithSize(int32_t(text.size()));
    std::copy(text.begin(), text.end(), data.GetData());
    return data;
}

// Reads the raw bytes under the plug-in's own clipboard format, found by the same name that the
// tests use when they put data there.
std::string ClipboardDocument() {
    ZBuffer data;
    ZClipboard::GetData(ZClipboard::RegisterFormat("ZAudioPluginSettings"), data);
    return std::string(reinterpret_cast<const char*>(data.GetData()), size_t(data.GetSize()));
}

// Saves the live settings into an item with a fixed name, so two results can differ in the
// settings but not in the root.
std::string Settings(MakerRig& rig) {
    ZXmlItem item;
    item.SetName("s");
    rig.plugin.StoreSettings(item, true);
    return Indented(item);
}

} // namespace

TEST(HeaderClipboard, CopyPutsTheLiveSettingsAloneAndPasteLoadsThemIntoAnotherInstance) {
    MakerRig source;
    FillSlots(source);
    source.SetGain(3.5);
    // A factor other than 1, so that the target staying at 1 shows that pasting does not carry it
    // over.
    source.plugin.upsamplingFactor = 4;
    source.plugin.CopySettingsToClipboard();
    const std::string text = ClipboardDocument();
    // Searching backwards from position 0 can match at the very start alone, so this tests how the
    // text begins.
    EXPECT_EQ(text.rfind("<?xml version=\"1.0\" encoding=\"utf-8\"?>", 0), 0u) << text.substr(0, 60);
    EXPECT_NE(text.find("<ZAudioPluginSettings"), std::string::npos);
    EXPECT_NE(text.find("\n\t<"), std::string::npos); // indented
    EXPECT_EQ(text.find("upsampling"), std::string::npos);
    // The slots were filled above, so their items, such as Preset1, would appear here if the copy
    // included them.
    EXPECT_EQ(text.find("<Preset"), std::string::npos);

    MakerRig target;
    target.SetGain(-9.0);
    target.plugin.PasteSettingsFromClipboard();
    EXPECT_DOUBLE_EQ(target.Gain(), 3.5);
    EXPECT_EQ(Settings(target), Settings(source));
    EXPECT_EQ(target.plugin.upsamplingFactor, 1);
    EXPECT_EQ(target.plugin.presetSlots.current, 0);
}

// A whole document loads however its end is written: after a byte-order mark, with blanks or a
// comment behind the root, or with a blank inside the root's end tag.
TEST(HeaderClipboard, AWholeDocumentLoadsInItsOtherForms) {
    MakerRig source;
    source.SetGain(2.0);
    source.plugin.CopySettingsToClipboard();
    const std::string whole = ClipboardDocument();
    // The last match is the root's own end tag, so body is the document with its root still open.
    const std::string body = whole.substr(0, whole.rfind("</ZAudioPluginSettings>"));
    const int32_t format = ZClipboard::RegisterFormat("ZAudioPluginSettings");
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"a byte-order mark", "\xEF\xBB\xBF" + whole},
        {"blanks behind", whole + "\n\t \r\n"},
        {"a comment behind", body + "</ZAudioPluginSettings>\n<!-- copied -->\n"},
        {"a blank in the end tag", body + "</ZAudioPluginSettings >"},
    };
    for (const auto& c : cases) {
        MakerRig target;
        // Differs from the copied gain of 2, so the check can pass only if the paste was loaded.
        target.SetGain(-6.0);
        ZClipboard::SetData(format, Bytes(c.text));
        target.plugin.PasteSettingsFromClipboard();
        EXPECT_DOUBLE_EQ(target.Gain(), 2.0) << c.what;
    }
}

TEST(HeaderClipboard, AnythingButAWholeSettingsDocumentChangesNothing) {
    MakerRig source;
    source.SetGain(2.0);
    source.plugin.CopySettingsToClipboard();
    const std::string whole = ClipboardDocument();
    const int32_t format = ZClipboard::RegisterFormat("ZAudioPluginSettings");
    std::string renamed = whole;
    // The 20 is the length of the name searched for. Start and end tags are both renamed, so the
    // document stays well formed and is foreign by its root alone. The new name does not contain
    // the old one, so the loop ends.
    for (size_t at; (at = renamed.find("ZAudioPluginSettings")) != std::string::npos;)
        renamed.replace(at, 20, "settings");
    std::string padded = whole;
    // 64 << 20 is 67108864, and one byte more exceeds the limit. Blanks behind the root are
    // accepted at a normal size, so the length is the one reason to refuse this text.
    padded.resize(size_t(64 << 20) + 1, ' ');

    const struct {
        const char* what;
        std::function<void()> put;
    } cases[] = {
        {"another program's text", [] { ZClipboard::SetText(ZString("Gain = 24 dB")); }},
        {"text under our format", [&] { ZClipboard::SetData(format, Bytes("just some words")); }},
        {"a cut document", [&] { ZClipboard::SetData(format, Bytes(whole.substr(0, whole.size() / 2))); }},
        {"a document without its root's end",
         [&] {
             ZClipboard::SetData(format, Bytes(whole.substr(0, whole.rfind("</ZAudioPluginSettings>"))));
         }},
        {"a foreign root", [&] { ZClipboard::SetData(format, Bytes(renamed)); }},
        {"cut where an inner item of the root's name closes",
         [&] {
             // The text ends with the root's end tag, but that tag closes the inner item and the
             // root stays open. Comparing the last characters would not be enough to detect this.
             ZClipboard::SetData(format, Bytes(whole.substr(0, whole.rfind("</ZAudioPluginSettings>")) +
                                               "<ZAudioPluginSettings></ZAudioPluginSettings>"));
         }},
        {"cut inside a comment holding the root's end",
         [&] {
             // Here too the last characters look right, but the tag lies inside a comment that is
             // never closed.
             ZClipboard::SetData(format, Bytes(whole.substr(0, whole.rfind("</ZAudioPluginSettings>")) +
                                               "<!-- </ZAudioPluginSettings>"));
         }},
        {"cut right after \"<!\"",
         [&] {
             // The text stops before the two dashes that would make this a comment, so whoever
             // looks for them meets the end of the data.
             ZClipboard::SetData(format,
                                 Bytes(whole.substr(0, whole.rfind("</ZAudioPluginSettings>")) + "<!"));
         }},
        {"beyond the state limit", [&] { ZClipboard::SetData(format, Bytes(padded)); }},
    };
    for (const auto& c : cases) {
        MakerRig target;
        target.SetGain(-6.0);
        // Takes the complete settings as text, so a paste that loaded just a part would show even
        // with the gain unchanged.
        const std::string before = Settings(target);
        c.put();
        target.plugin.PasteSettingsFromClipboard();
        EXPECT_DOUBLE_EQ(target.Gain(), -6.0) << c.what;
        EXPECT_EQ(Settings(target), before) << c.what;
    }
}

// The control writes the requested flag, and the handler carries it over to the running one. Both
// steps are done by hand here, once for each direction.
TEST(HeaderAGC, TheToggleReachesTheProcessing) {
    MakerRig rig;
    EXPECT_FALSE(rig.plugin.gainCompensationRunning);
    rig.plugin.gainCompensationRequested = true;
    rig.plugin.specialEvents.OnAGCChange();
    EXPECT_TRUE(rig.plugin.gainCompensationRunning);
    rig.plugin.gainCompensationRequested = false;
    rig.plugin.specialEvents.OnAGCChange();
    EXPECT_FALSE(rig.plugin.gainCompensationRunning);
}

namespace {

// Built from the folder the plug-in itself reports, so the test edits the file that the setting is
// read from.
std::filesystem::path ConfigurationPath() {
    return std::filesystem::path(Text(ZAudioPlugin::GetPluginConfigurationFolder())) /
           "ZPluginConfiguration.xml";
}

} // namespace

TEST(HeaderExchange, AMissingKeyIsWrittenOffAndOneSetsTheAddress) {
    MakerRig rig;
    std::filesystem::remove(ConfigurationPath());
    // A non-empty address to start with, so that the empty one below shows it was cleared.
    rig.plugin.presetManager.exchangeAddress = ZString("stale");
    rig.plugin.ApplyOnlinePresetExchangeSetting();
    EXPECT_TRUE(rig.plugin.presetManager.exchangeAddress.IsEmpty());
    const std::string written = makertest::ReadFile(ConfigurationPath());
    EXPECT_NE(written.find("OnlinePresetExchange=\"0\""), std::string::npos) << written;

    makertest::WriteFile(ConfigurationPath(), "<Configuration OnlinePresetExchange=\"1\" "
                                              "OnlinePresetExchangeHost=\"127.0.0.1:8123\"/>");
    rig.plugin.ApplyOnlinePresetExchangeSetting();
    EXPECT_EQ(Text(rig.plugin.presetManager.exchangeAddress),
              "http://127.0.0.1:8123/zonlinepresetexchange.php");

    // An unreadable file is left as it is, and the exchange is off.
    const std::string broken = "<Configuration OnlinePresetExchange=\"1\"";
    // The root element is never closed, so the text does not parse. The key in it reads 1, yet the
    // exchange must go off, and the file must not be replaced by one with default keys.
    makertest::WriteFile(ConfigurationPath(), broken);
    rig.plugin.ApplyOnlinePresetExchangeSetting();
    EXPECT_TRUE(rig.plugin.presetManager.exchangeAddress.IsEmpty());
    EXPECT_EQ(makertest::ReadFile(ConfigurationPath()), broken);
}

TEST(HeaderBindings, TheHandlersTakeTheEventsTheirControlsFire) {
    MakerRig rig;
    FillSlots(rig);
    // The selector bound to the slots' index, as the header binds it.
    ZSelector selector;
    for (int32_t s = 0; s < ZPresetSlots::Count; ++s)
        selector.AddItem(ZContentRef(ZString(ZPresetSlots::SlotName(s)), 1));
    // The binding makes a pick in the selector write the slot index directly. That is checked
    // before onChange is called, while the switch itself is left to the handler.
    selector.SetSelected(ZBoundValue<int32_t>(&rig.plugin.presetSlots.selected), false);
    selector.onChange.AddHandler(&rig.plugin, &ZOrvanelAudioEffectPlugin::OnPresetSelectorChange);
    selector.SetSelected(3, false);
    EXPECT_EQ(rig.plugin.presetSlots.selected, 3);
    ZOnNotifyParams change;
    change.sender = &selector;
    selector.onChange.Call(change);
    EXPECT_EQ(rig.plugin.presetSlots.current, 3);

    ZButton ab(nullptr, ZString("AH"), ZContentRef(), &rig.plugin, &ZOrvanelAudioEffectPlugin::OnABButton);
    ZOnClickParams click;
    click.sender = &ab;
    ab.onClick.Call(click);
    // The switch from 0 to 3 recorded 0 as previous, so the button goes back there.
    EXPECT_EQ(rig.plugin.presetSlots.current, 0);

    ZCaptionButton random;
    random.onClick.AddHandler(&rig.plugin, &ZOrvanelAudioEffectPlugin::OnRandomButton);
    ZOnItemParams<ZCaptionButton*> pressed;
    pressed.item = &random;
    random.onClick.Call(pressed);
    // The backup shows that the handler ran, whatever values the random change produced.
    EXPECT_TRUE(rig.plugin.hasRandomBackup);

    // OnAGCChange belongs to specialEvents, so that object and not the plug-in is the button's
    // target.
    ZButton agc(nullptr, ZString("AGC"), ZContentRef(), &rig.plugin.specialEvents,
                &ZSpecialEventTarget::OnAGCChange);
    rig.plugin.gainCompensationRequested = true;
    agc.onClick.Call(click);
    EXPECT_TRUE(rig.plugin.gainCompensationRunning);
}
