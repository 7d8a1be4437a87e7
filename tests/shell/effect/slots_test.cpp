// The eight preset slots of the maker's class: their start, program changes without an editor,
// and their place in the whole state.

#include <gtest/gtest.h>

#include <atomic>
#include <climits>

#include "shell/effect/ZOrvanelAudioEffectPlugin.h"
#include "tests/shell/effect/StateFixture.h"

using namespace statetest;
using MakerRig = Rig<ZOrvanelAudioEffectPlugin>;

namespace {

// Gives slot s a state whose gain is s - 4 and makes slot 0 live again.
void FillSlots(MakerRig& rig) {
    for (int32_t s = 0; s < ZPresetSlots::Count; ++s) {
        rig.SetGain(s - 4);
        ZXmlItem& item = rig.plugin.presetSlots.Item(s);
        item.ClearContent();
        rig.plugin.StoreSettings(item, true);
    }
    rig.plugin.StoreSettings(rig.plugin.presetSlots.Item(0), false);
}

// A program change as the host's MIDI brings it, then the switch after the block.
void ProgramChange(MakerRig& rig, int32_t program) {
    const int64_t before = rig.plugin.deferredWork.GetCompletedCount();
    rig.plugin.ProgramChange(0, 0.0, 0, program);
    ASSERT_TRUE(WaitForDeferred(rig.plugin.deferredWork, before));
}

// Records what the plug-in reports to its host.
struct RecordingHost : ZAudioPluginAdapter {
    void SendAutomation(int32_t index, double value) override { ++automations; }
    void GenerateMIDIEvent(int32_t, const unsigned char*) override {}
    std::atomic<int32_t> automations{0};
};

} // namespace

TEST(PresetSlots, ProgramNumbersChooseSlots) {
    const struct {
        int32_t program, slot;
    } cases[] = {{0, 0},  {7, 7},   {8, 0},   {10, 2},      {127, 7},
                 {-1, 0}, {-10, 0}, {-16, 0}, {INT_MIN, 0}, {INT_MAX, 7}};
    for (const auto& c : cases)
        EXPECT_EQ(ZPresetSlots::SlotOfProgram(c.program), c.slot) << c.program;
}

TEST(PresetSlots, StartAsCopiesOfTheInitialState) {
    MakerRig rig;
    EXPECT_EQ(rig.plugin.presetSlots.current, 0);
    EXPECT_EQ(rig.plugin.presetSlots.requested.load(), 0);
    EXPECT_EQ(rig.plugin.presetSlots.previous, -1);
    const auto first = Flat(rig.plugin.presetSlots.Item(0));
    EXPECT_FALSE(first.empty());
    for (int32_t s = 1; s < ZPresetSlots::Count; ++s)
        EXPECT_EQ(Flat(rig.plugin.presetSlots.Item(s)), first) << s;
}

TEST(PresetSlots, ProgramChangeWithoutEditorLoadsItsSlot) {
    MakerRig rig;
    FillSlots(rig);
    RecordingHost host;
    rig.plugin.SetHostAdapter(&host);
    rig.SetGain(9); // the live state differs from what slot 0 held

    ProgramChange(rig, 10);
    EXPECT_GT(host.automations.load(), 0); // every parameter reported after the switch
    EXPECT_EQ(rig.plugin.presetSlots.current, 2);
    EXPECT_EQ(rig.plugin.presetSlots.previous, 0);
    EXPECT_DOUBLE_EQ(rig.Gain(), -2);
    // The live state went into the slot it left.
    rig.plugin.StoreSettings(rig.plugin.presetSlots.Item(0), false);
    EXPECT_DOUBLE_EQ(rig.Gain(), 9);
    rig.plugin.StoreSettings(rig.plugin.presetSlots.Item(2), false);

    // The current slot's number, directly or modulo 8, changes nothing.
    rig.SetGain(5);
    host.automations = 0;
    for (int32_t program : {2, 18}) {
        ProgramChange(rig, program);
        EXPECT_EQ(rig.plugin.presetSlots.current, 2);
        EXPECT_EQ(rig.plugin.presetSlots.previous, 0);
        EXPECT_DOUBLE_EQ(rig.Gain(), 5);
    }
    EXPECT_EQ(host.automations.load(), 0);
    ProgramChange(rig, -3);
    EXPECT_EQ(rig.plugin.presetSlots.current, 0);
    EXPECT_DOUBLE_EQ(rig.Gain(), 9);
    rig.plugin.SetHostAdapter(nullptr);
}

TEST(PresetSlots, ProgramChangeThroughMIDIBytes) {
    MakerRig rig;
    FillSlots(rig);
    const int64_t before = rig.plugin.deferredWork.GetCompletedCount();
    const unsigned char message[3] = {0xC3, 13, 0};
    rig.plugin.ProcessMIDIEvent(0, message);
    ASSERT_TRUE(WaitForDeferred(rig.plugin.deferredWork, before));
    EXPECT_EQ(rig.plugin.presetSlots.current, 5);
    EXPECT_DOUBLE_EQ(rig.Gain(), 1);
}

TEST(PresetSlots, StateHoldsTheOtherSlots) {
    MakerRig rig;
    FillSlots(rig);
    rig.plugin.presetSlots.current = 5;
    ZXmlItem saved;
    rig.Save(saved);
    ZXmlItem& root = saved;
    ASSERT_TRUE(root.HasAttribute("PresetIndex"));
    EXPECT_EQ(Text(root.GetAttribute()), "5");
    for (const char* key : {"upsampling", "hqupsampling", "AGC"})
        EXPECT_TRUE(root.HasAttribute(key)) << key;
    for (int32_t s = 0; s < ZPresetSlots::Count; ++s) {
        ZXmlItem* sub = root.FindSubItem(ZPresetSlots::ItemName(s));
        if (s == 5) {
            EXPECT_EQ(sub, nullptr);
            continue;
        }
        ASSERT_NE(sub, nullptr) << s;
        auto expected = Flat(rig.plugin.presetSlots.Item(s));
        EXPECT_EQ(Flat(*sub), expected) << s;
    }
    // Saving again into the same item keeps one sub-item per slot.
    rig.Save(saved);
    int32_t presets = 0;
    for (int32_t i = 0; i < saved.GetSubItemCount(); ++i)
        presets += Text(saved.GetSubItemAt(i)->Name()).rfind("Preset", 0) == 0 ? 1 : 0;
    EXPECT_EQ(presets, 7);

    // Another instance takes slot 5 as live and the others from their sub-items.
    MakerRig other;
    other.Load(saved);
    EXPECT_EQ(other.plugin.presetSlots.current, 5);
    EXPECT_EQ(other.plugin.presetSlots.requested.load(), 5);
    for (int32_t s = 0; s < ZPresetSlots::Count; ++s) {
        if (s != 5) {
            EXPECT_EQ(Flat(other.plugin.presetSlots.Item(s)), Flat(rig.plugin.presetSlots.Item(s))) << s;
        }
    }
    ProgramChange(other, 3);
    EXPECT_DOUBLE_EQ(other.Gain(), -1);
}

TEST(PresetSlots, StoredSlotNumbersAndMakerKeysStayInRange) {
    const struct {
        const char* index;
        int32_t slot;
    } cases[] = {{"3", 3}, {"-1", 0}, {"42", 7}, {"abc", 0}, {"99999999999", 7}};
    for (const auto& c : cases) {
        MakerRig rig;
        FillSlots(rig);
        ZXmlItem doc;
        doc.SetName("settings");
        doc.SetAttribute("PresetIndex", c.index);
        doc.SetAttribute("upsampling", "40");
        rig.Load(doc);
        EXPECT_EQ(rig.plugin.presetSlots.current, c.slot) << c.index;
        EXPECT_EQ(rig.plugin.presetSlots.requested.load(), c.slot) << c.index;
        EXPECT_EQ(rig.plugin.upsamplingFactor, 16) << c.index;
        // Absent "Preset" sub-items leave their slots as they were.
        rig.plugin.StoreSettings(rig.plugin.presetSlots.Item(c.slot == 0 ? 1 : 0), false);
        EXPECT_DOUBLE_EQ(rig.Gain(), c.slot == 0 ? -3 : -4) << c.index;
    }
    MakerRig rig;
    rig.plugin.fftOversamplingFilters = false;
    ZXmlItem doc;
    doc.SetName("settings");
    rig.Load(doc);
    EXPECT_TRUE(rig.plugin.fftOversamplingFilters); // a state without "hqupsampling" switches it on
    EXPECT_EQ(rig.plugin.upsamplingUpdates, 1);
}
