// The modulation groups' host parameters: how many each group gives, the order the keys make, the
// identifiers, types and defaults, and the random-target exclusions every identifier meets.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "shell/targets/ZParameterLink.h"
#include "tests/shell/groups/GroupsFixture.h"

namespace {

using namespace groupstest;
using shelltest::ShellRig;

std::vector<std::string> Ids(ZAudioPlugin& p) {
    std::vector<std::string> ids;
    for (int32_t g = 0; g < p.GetParameterCount(); ++g)
        ids.push_back(Utf8(p.GetParameterID(g)));
    return ids;
}

bool StartsWith(const std::string& s, const std::string& prefix) {
    return s.compare(0, prefix.size(), prefix) == 0;
}

TEST(GroupsOrder, CountsPerGroup) {
    ShellRig rig;
    ZAudioEffectPluginToAudioPluginAdapter& s = rig.shell;
    ASSERT_EQ(s.GetParameterCount(), 4 * 140 + 4 * 14 + 32 * 5 + 32 * 3 + 2);
    std::map<std::string, int32_t> counts;
    for (const std::string& id : Ids(s)) {
        std::string group = id.substr(0, id.find(" - "));
        if (StartsWith(id, "MultiParameter ")) group = id.substr(0, 16);
        ++counts[group];
    }
    for (const char* g : {"LFO 1", "LFO 2", "LFO 3", "LFO 4"})
        EXPECT_EQ(counts[g], 140) << g;
    for (const char* g : {"MultiParameter 1", "MultiParameter 2", "MultiParameter 3", "MultiParameter 4"})
        EXPECT_EQ(counts[g], 14) << g;
    EXPECT_EQ(counts["MIDI controllers"], 160);
    EXPECT_EQ(counts["MIDI note controllers"], 96);
    EXPECT_EQ(counts["Preset trigger"], 2);
    EXPECT_EQ(counts.size(), 11u);
    // Every modulator keeps its "Automated value" parameter to send its value with.
    for (ZLFO& m : s.modulators) {
        ASSERT_NE(m.automatedValueAdapter, nullptr);
        EXPECT_EQ(m.automatedValueAdapter, m.automatedValue.customParameter);
    }
}

TEST(GroupsOrder, KeysOrderTheList) {
    ShellRig rig;
    ZAudioEffectPluginToAudioPluginAdapter& s = rig.shell;
    // The keys never fall along the list.
    for (int32_t k = 1; k < s.GetAdapterCount(); ++k)
        ASSERT_LE(s.GetAdapter(k - 1)->sortKey, s.GetAdapter(k)->sortKey) << k;
    const std::vector<std::string> ids = Ids(s);
    // Key 0: each modulator's switch, first-row value and range and frequency, modulator 1 to 4,
    // then the multiparameters' values.
    std::vector<std::string> key0;
    for (int n = 1; n <= 4; ++n)
        for (const char* name : {"Enabled", "Value", "Range", "Frequency"})
            key0.push_back("LFO " + std::to_string(n) + " - " + name);
    for (int n = 1; n <= 4; ++n)
        key0.push_back("MultiParameter " + std::to_string(n));
    ASSERT_GE(ids.size(), key0.size());
    EXPECT_EQ(std::vector<std::string>(ids.begin(), ids.begin() + 20), key0);
    // Key 3 next: the first rows' max values, then each multiparameter's first row and switch time.
    EXPECT_EQ(ids[20], "LFO 1 - MaxValue");
    EXPECT_EQ(ids[23], "LFO 4 - MaxValue");
    EXPECT_EQ(ids[24], "MultiParameter 1 - Value");
    EXPECT_EQ(ids[27], "MultiParameter 1 - Switch time");
    // Key 5 begins with modulator 1's shape.
    EXPECT_EQ(ids[40], "LFO 1 - Shape - Shape");
    // The last ones are the shape details of key 78, modulator 4's transformations last.
    EXPECT_EQ(ids[ids.size() - 4 * 68], "LFO 1 - Shape - Step sequencer - Value 1");
    EXPECT_EQ(ids.back(), "LFO 4 - Shape - Transformations - Halve");
    // Spot checks across the keys, each with its type.
    const std::tuple<const char*, int32_t> spots[] = {
        {"LFO 2 - Synchronization - Length", 3},
        {"LFO 2 - Synchronization - Phase", 1},
        {"LFO 3 - Pitch - Shift semitones", 2},
        {"LFO 3 - Side-chain", 4},
        {"LFO 4 - Envelope - Release shape", 1},
        {"LFO 1 - Parameter 4 Range", 1},
        {"MIDI controllers - Controller 32 Invert", 4},
        {"MIDI note controllers - Note controller 7 MaxValue", 1},
        {"Preset trigger - next", 1},
    };
    for (auto [id, type] : spots) {
        const int32_t g = IndexOf(s, id);
        ASSERT_GE(g, 0) << id;
        EXPECT_EQ(s.GetParameterType(g), type) << id;
    }
    // Within key 73 the controllers come before the note controllers and the triggers last.
    EXPECT_LT(IndexOf(s, "MIDI controllers - Controller 32 Invert"),
              IndexOf(s, "MIDI note controllers - Note controller 1 Enabled"));
    EXPECT_EQ(IndexOf(s, "Preset trigger - next"), IndexOf(s, "Preset trigger - previous") + 1);
}

TEST(GroupsOrder, EffectKeysInterleave) {
    // The effect's own parameters take their descriptions' keys: key 0 before everything, a key
    // above 78 after the shape details.
    shelltest::EffectSetup setup;
    setup.outputGain = true;
    ShellRig rig(setup);
    ZAudioEffectPluginToAudioPluginAdapter& s = rig.shell;
    EXPECT_EQ(s.GetParameterCount(), 875);
    EXPECT_EQ(Utf8(s.GetParameterID(0)), "Gain");
    EXPECT_EQ(Utf8(s.GetParameterID(1)), "LFO 1 - Enabled");
}

TEST(GroupsOrder, IdentifiersMeetTheRandomTargetExclusions) {
    ShellRig rig;
    ZAudioEffectPluginToAudioPluginAdapter& s = rig.shell;
    int32_t checked = 0;
    for (const std::string& id : Ids(s)) {
        if (StartsWith(id, "Preset trigger")) continue;
        bool excluded = false;
        for (const char* text : ZShellTargetTypes::ZParameterLink::ExcludedRandomTargetTexts)
            excluded = excluded || id.find(text) != std::string::npos;
        EXPECT_TRUE(excluded) << id;
        ++checked;
    }
    EXPECT_EQ(checked, 872);
    // So a random target never lands on a modulation setting
    ZStringList excluded;
    for (const char* text : ZShellTargetTypes::ZParameterLink::ExcludedRandomTargetTexts)
        excluded.Add(ZString(text));
    // (the preset triggers are not randomizable).
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(s.GetRandomModulationTarget(excluded), -1);
}

TEST(GroupsOrder, DefaultsFollowTheScales) {
    ShellRig rig;
    ZAudioEffectPluginToAudioPluginAdapter& s = rig.shell;
    const double q = 0.7071067811865476;
    const std::tuple<const char*, double> defaults[] = {
        {"LFO 1 - Enabled", 0.0},
        {"LFO 1 - Frequency", (0.1 - 0.001) / 0.999},
        {"LFO 1 - Envelope - Threshold on", std::sqrt(std::pow(10.0, -0.75))},
        {"LFO 1 - Follower - Bandpass Q", std::pow((q - 0.05) / 9.95, 0.25)},
        {"LFO 1 - Follower - Attack", std::sqrt(0.01)},
        {"LFO 1 - Follower - Level min", 70.0 / 120.0},
        {"LFO 1 - Pitch - Min recognized frequency",
         (std::log10(50.0) - std::log10(20.0)) / (std::log10(20000.0) - std::log10(20.0))},
        {"LFO 1 - Pitch - Shift octaves", 0.5},
        {"LFO 1 - Randomizer - Speed", 0.5},
        {"MIDI controllers - Controller 1 MaxValue", 1.0},
        {"Preset trigger - previous", 0.0},
    };
    for (auto [id, value] : defaults) {
        const int32_t g = IndexOf(s, id);
        ASSERT_GE(g, 0) << id;
        EXPECT_NEAR(s.GetParameterDefaultValue(g), value, 1e-12) << id;
        // A fresh instance stands at its defaults, switches included.
        EXPECT_NEAR(s.GetParameter(g), value, 1e-12) << id;
    }
}

} // namespace
