// The blended random settings from the whole-plug-in presets file: how many presets each folder
// mixes, what is loaded and what follows the load, and the files that leave everything as it was.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>

#include "core/ZRandomState.h"
#include "tests/shell/random/RandomFixture.h"

using randomtest::HeldElsewhere;
using randomtest::RandomShell;
using randomtest::Rig;

namespace {

std::string ReadBytes(const ZString& path) {
    std::ifstream in(randomtest::Utf8(path), std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

} // namespace

TEST(ShellRandomSmart, FoldersMixTheirShareOfPresets) {
    // The base keeps its own mark; each preset mixed in adds its mark on a coin. So over many
    // seeds the marks never exceed 1 + the presets mixed in, and average 1 + half of them.
    struct Case {
        const char* folder;
        int32_t presets;
        int32_t result;
        int32_t mixed;
    };
    const Case cases[] = {
        {"Randomizer", 27, 27, 2},        // 27^0.3333 lies just below 3
        {"Randomizer", 28, 28, 3},        //
        {"Randomizer Multi", 20, 400, 8}, // half the pool, at most 8
    };
    constexpr int32_t Seeds = 200;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder + std::string(" ") + std::to_string(c.presets));
        Rig rig;
        RandomShell& s = rig.shell;
        rig.WritePresets(c.folder, c.presets);
        std::set<double> stored;
        for (int32_t i = 0; i < c.presets; ++i)
            stored.insert(Rig::PresetValue(i));

        int32_t most = 0, total = 0, withModulators = 0;
        for (uint32_t seed = 1; seed <= uint32_t(Seeds); ++seed) {
            ZRandomState::Set(seed * 7919u);
            s.interpolationReset = false;
            const int32_t loadsBefore = s.loads;
            const int32_t formatsBefore = rig.effect->formatCalls;
            const int32_t presetCallsBefore = rig.effect->presetParameterCalls;
            ASSERT_EQ(s.GenerateRandomSettingsSmart(), c.result) << seed;
            ASSERT_EQ(s.loads, loadsBefore + 1);
            EXPECT_GE(s.marks, 1);
            EXPECT_LE(s.marks, 1 + c.mixed) << seed;
            most = std::max(most, s.marks);
            total += s.marks - 1;
            // A stored value was loaded, and the loaded state opens the full editing view.
            EXPECT_EQ(stored.count(rig.effect->Value(0)), 1u) << rig.effect->Value(0);
            EXPECT_TRUE(s.activePresets.edit);
            // After the load: the effect's preset-bound parameters, the modulators, the frame.
            EXPECT_EQ(rig.effect->presetParameterCalls, presetCallsBefore + 1);
            EXPECT_EQ(rig.effect->groupCalls, rig.effect->presetParameterCalls);
            EXPECT_GT(rig.effect->formatCalls, formatsBefore + 1); // the load's, then the frame's
            EXPECT_TRUE(s.interpolationReset);
            // The stored states hold no modulator: any enabled one comes from the random set.
            if (s.modulators[0].enabled) ++withModulators;
        }
        if (c.mixed <= 3) {
            EXPECT_EQ(most, 1 + c.mixed);
        }
        EXPECT_NEAR(double(total) / Seeds, c.mixed / 2.0, 0.35);
        EXPECT_GT(withModulators, 0);
        EXPECT_LT(withModulators, Seeds);
    }
}

TEST(ShellRandomSmart, NothingToBlendLeavesThePluginAsItWas) {
    struct Case {
        const char* name;
        const char* folder; // nullptr: no file; "garbage": a file that cannot be read
        int32_t presets;
    };
    const Case cases[] = {
        {"no file", nullptr, 0},
        {"one preset", "", 1},
        {"one in the Randomizer folder", "Randomizer", 1},
        {"an empty Randomizer Multi folder", "Randomizer Multi", 0},
        {"unreadable", "garbage", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig;
        RandomShell& s = rig.shell;
        if (c.folder && std::string(c.folder) == "garbage") {
            std::filesystem::create_directories(
                std::filesystem::path(randomtest::Utf8(rig.PresetsPath())).parent_path());
            std::ofstream(randomtest::Utf8(rig.PresetsPath()), std::ios::binary) << "<Vandrelpresets><preset";
        } else if (c.folder) {
            rig.WritePresets(c.folder, c.presets);
        }
        const std::string fileBefore = ReadBytes(rig.PresetsPath());
        rig.effect->SetValue(1, 0.125);
        const std::string before = rig.State();
        const int32_t formats = rig.effect->formatCalls;
        s.interpolationReset = false;
        ZRandomState::Set(77);
        EXPECT_EQ(s.GenerateRandomSettingsSmart(), 0);
        EXPECT_EQ(s.loads, 0);
        EXPECT_EQ(rig.State(), before);
        EXPECT_EQ(rig.effect->formatCalls, formats);
        EXPECT_EQ(rig.effect->presetParameterCalls, 0);
        EXPECT_FALSE(s.interpolationReset);
        for (ZLFO& m : s.modulators)
            EXPECT_FALSE(m.enabled);
        EXPECT_EQ(ReadBytes(rig.PresetsPath()), fileBefore);
    }
}

TEST(ShellRandomSmart, TheBlendRunsUnderTheStateAndEditorLocksAndTheRestUnderAllThree) {
    Rig rig;
    RandomShell& s = rig.shell;
    rig.WritePresets("Randomizer", 3);
    ASSERT_TRUE(rig.Block());
    int32_t probes = 0;
    // The whole-state load takes the processing lock itself; it must not find it held.
    s.loadProbe = [&] {
        ++probes;
        EXPECT_TRUE(HeldElsewhere(s.GetStateLock()));
        EXPECT_TRUE(HeldElsewhere(s.GetEditorLock()));
        EXPECT_FALSE(s.IsProcessingLockHeldHere());
        // A host block meanwhile is silent.
        bool ran = true;
        std::thread host([&] { ran = rig.Block(); });
        host.join();
        EXPECT_FALSE(ran);
    };
    rig.effect->probe = [&] {
        ++probes;
        EXPECT_TRUE(HeldElsewhere(s.GetStateLock()));
        EXPECT_TRUE(HeldElsewhere(s.GetEditorLock()));
        EXPECT_TRUE(s.IsProcessingLockHeldHere());
    };
    ZRandomState::Set(5);
    EXPECT_EQ(s.GenerateRandomSettingsSmart(), 3);
    EXPECT_EQ(probes, 2);
    // Released afterwards.
    EXPECT_FALSE(HeldElsewhere(s.GetStateLock()));
    EXPECT_TRUE(rig.Block());
}
