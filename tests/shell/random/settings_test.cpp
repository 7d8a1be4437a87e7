// Random settings by an amount, for every parameter and for the multiparameters; the random
// modulators that follow the full amount; the frame every operation runs in.

#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "core/ZRandomState.h"
#include "tests/shell/random/RandomFixture.h"

using randomtest::HeldElsewhere;
using randomtest::Rig;
using randomtest::StepFrom;

namespace {

// An extra host parameter that checks, when randomised, what the frame holds.
class ProbeAdapter : public ZAudioPlugin::AutomationAdapter {
public:
    void Randomize(double) override {
        ++calls;
        stateHeld = HeldElsewhere(plugin->GetStateLock());
        editorHeld = HeldElsewhere(plugin->GetEditorLock());
        processingHeld = plugin->IsProcessingLockHeldHere();
    }
    bool IsRandomizable() override { return randomizable; }
    bool randomizable = true;
    int32_t calls = 0;
    bool stateHeld = false, editorHeld = false, processingHeld = false;
};

// Modulator 0 on, modulating "A" from the value 0.3; the others off.
void ModulateA(Rig& rig) {
    auto& s = rig.shell;
    for (ZLFO& m : s.modulators) {
        m.DisableAndRestore();
        m.Reset();
    }
    s.SetParameter(rig.Index("A"), 0.3, false);
    ZLFO& m = s.modulators[0];
    m.rows[0]->Bind(rig.Index("A"), s);
    m.rows[0]->parameterEnabled = true;
    m.enableSwitch = 1;
    s.OnModulatorEnableSwitch(0);
    ASSERT_TRUE(m.enabled);
    s.SetParameter(rig.Index("A"), 0.9, false); // where modulation has taken it
}

} // namespace

TEST(ShellRandomSettings, EveryAdapterInTheFrame) {
    Rig rig;
    auto& s = rig.shell;
    auto* probe = new ProbeAdapter();
    probe->plugin = &s;
    s.AddAutomationAdapter(probe);
    auto* fixed = new ProbeAdapter();
    fixed->plugin = &s;
    fixed->randomizable = false;
    s.AddAutomationAdapter(fixed);
    s.RebuildParameterIndex();
    ZMultiParameter& mp = s.multiParameters[0];
    const double multiValue = mp.value.v.real.value;
    const int32_t formats = rig.effect->formatCalls;
    s.interpolationReset = false;
    ZRandomState::Set(2024);
    s.GenerateRandomSettings(0.5);
    EXPECT_EQ(probe->calls, 1);
    EXPECT_EQ(fixed->calls, 0);
    EXPECT_TRUE(probe->stateHeld);
    EXPECT_TRUE(probe->editorHeld);
    EXPECT_TRUE(probe->processingHeld);
    EXPECT_EQ(rig.effect->formatCalls, formats + 1); // processing prepared again
    EXPECT_TRUE(s.interpolationReset);
    EXPECT_FALSE(HeldElsewhere(s.GetStateLock()));
    // The effect's parameters moved; the multiparameter's own value carries no randomizable mark.
    int32_t moved = 0;
    for (int i = 0; i < 4; ++i)
        moved += rig.effect->Value(i) != 0.5;
    EXPECT_GE(moved, 3);
    EXPECT_EQ(mp.value.v.real.value, multiValue);
    // Amount 0 moves nothing but what takes no amount: each modulator's MIDI envelope and its
    // shape's morph are drawn anew whatever the amount.
    auto withoutModulators = [&] {
        ZXmlItem item;
        item.SetName(ZString("settings"));
        s.StoreSettings(item, true);
        item.RemoveSubItems(ZString("LFOs"));
        return randomtest::Xml(item);
    };
    const std::string before = withoutModulators();
    s.GenerateRandomSettings(0.0);
    EXPECT_EQ(withoutModulators(), before);
}

TEST(ShellRandomSettings, OnlyTheFullAmountRandomisesTheModulators) {
    Rig rig;
    auto& s = rig.shell;
    const int32_t a = rig.Index("A");
    int32_t allOff = 0, severalOn = 0;
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE(seed);
        // Half the amount: the modulators keep their switches and targets.
        ModulateA(rig);
        ZRandomState::Set(seed);
        s.GenerateRandomSettings(0.5);
        EXPECT_TRUE(s.modulators[0].enabled);
        EXPECT_EQ(s.modulators[0].enableSwitch, 1);
        ASSERT_EQ(s.modulators[0].rows.GetCount(), 1);
        EXPECT_EQ(s.modulators[0].rows[0]->parameterIndex, a);
        for (int i = 1; i < 4; ++i)
            EXPECT_FALSE(s.modulators[i].enabled);

        // The full amount: the modulator that was on writes back what "A" had before it (the
        // random set restores it too), whichever way the coin falls.
        ModulateA(rig);
        ZRandomState::Set(seed);
        s.GenerateRandomSettings(1.0);
        EXPECT_DOUBLE_EQ(s.GetParameter(a), 0.3);
        int32_t on = 0;
        for (int i = 0; i < 4; ++i) {
            if (s.modulators[i].enabled) EXPECT_EQ(on, i); // always the first ones
            on += s.modulators[i].enabled ? 1 : 0;
        }
        allOff += on == 0;
        severalOn += on >= 2;
    }
    EXPECT_GT(allOff, 0);
    EXPECT_GT(severalOn, 0);
}

TEST(ShellRandomSettings, RandomizeModulatorsByTheCoin) {
    Rig rig;
    auto& s = rig.shell;
    // A seed whose first step shows no coin, and one whose coin is followed by a count of 2.
    uint32_t off = 0, two = 0;
    for (uint32_t seed = 1; !off || !two; ++seed) {
        const uint32_t first = StepFrom(seed);
        if (!((first >> 16) & 1u)) {
            if (!off) off = seed;
        } else if (((StepFrom(first) >> 16) & 3u) == 2u && !two) {
            two = seed;
        }
    }
    ModulateA(rig);
    s.modulators[2].enableSwitch = 1;
    s.modulators[2].enabled = true;
    s.interpolationReset = false;
    ZRandomState::Set(off);
    s.RandomizeModulators();
    EXPECT_EQ(ZRandomState::Get(), StepFrom(off)); // one step, nothing else drawn
    for (ZLFO& m : s.modulators) {
        EXPECT_FALSE(m.enabled);
        EXPECT_EQ(m.enableSwitch, 0);
    }
    EXPECT_DOUBLE_EQ(s.GetParameter(rig.Index("A")), 0.3);
    EXPECT_TRUE(s.interpolationReset);
    // Switched off already, the targets stay where they are.
    s.SetParameter(rig.Index("A"), 0.7, false);
    ZRandomState::Set(off);
    s.RandomizeModulators();
    EXPECT_DOUBLE_EQ(s.GetParameter(rig.Index("A")), 0.7);

    ModulateA(rig);
    ZRandomState::Set(two);
    s.RandomizeModulators();
    EXPECT_DOUBLE_EQ(s.GetParameter(rig.Index("A")), 0.3);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(bool(s.modulators[i].enabled), i < 2) << i;
}

TEST(ShellRandomSettings, MultiParametersMoveAndWriteTheirTargets) {
    Rig rig;
    auto& s = rig.shell;
    const int32_t b = rig.Index("B");
    ASSERT_GE(b, 0);
    ZMultiParameter& mp = s.multiParameters[0];
    mp.rows[0]->Bind(b, s);
    mp.rows[0]->parameterEnabled = true;
    mp.rows[0]->maxValue.v.real.value = 0.5; // the row sweeps B over 0..0.5
    auto* probe = new ProbeAdapter();
    probe->plugin = &s;
    s.AddAutomationAdapter(probe);
    s.RebuildParameterIndex();
    const int32_t formats = rig.effect->formatCalls;

    std::set<double> values;
    for (uint32_t seed : {3u, 4u, 5u, 6u}) {
        s.interpolationReset = false;
        ZRandomState::Set(seed);
        s.GenerateRandomSettingsForMultiParameters(1.0);
        const double v = mp.value.v.real.value;
        values.insert(v);
        EXPECT_GE(v, 0.0);
        EXPECT_LE(v, 1.0);
        // The new value is written into the row's target.
        EXPECT_NEAR(s.GetParameter(b), mp.GetFirstRowValue(v), 1e-12);
        EXPECT_TRUE(s.interpolationReset);
    }
    EXPECT_GE(values.size(), 3u);
    EXPECT_EQ(rig.effect->formatCalls, formats + 4);
    // Only the multiparameters: the other parameters and the probe are left alone.
    EXPECT_EQ(probe->calls, 0);
    EXPECT_EQ(rig.effect->Value(0), 0.5);
    EXPECT_EQ(rig.effect->Value(2), 0.5);
    for (ZLFO& m : s.modulators)
        EXPECT_FALSE(m.enabled);

    // A small amount moves the value by at most that much.
    const double v = mp.value.v.real.value;
    s.GenerateRandomSettingsForMultiParameters(0.1);
    EXPECT_LE(std::fabs(mp.value.v.real.value - v), 0.1 + 1e-12);
}
