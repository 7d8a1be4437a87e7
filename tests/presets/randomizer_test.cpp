// The randomizer: which presets take part, how many are mixed in, what is applied and returned;
// and the two plug-in-wide operations of the effect base.

#include <string>

#include "PresetTestSupport.h"
#include "plugin/ZPlugin.h"

using namespace presettest;

using PresetRandomizer = PresetTest;

namespace {

// n presets without attributes, so that each mix draws exactly once (the text coin).
std::string Bare(int32_t n) {
    std::string xml;
    for (int32_t i = 0; i < n; ++i)
        xml += "<preset/>";
    return xml;
}

uint32_t StepFrom(uint32_t state) {
    return state * 214013u + 2531011u;
}

// How many generator steps lie between two states.
int32_t StepsBetween(uint32_t from, uint32_t to) {
    for (int32_t n = 0; n < 100000; ++n) {
        if (from == to) return n;
        from = StepFrom(from);
    }
    return -1;
}

} // namespace

TEST_F(PresetRandomizer, TwoPresetsBlendIntoTheLoadedResult) {
    WritePresets("<Vandrelpresets><preset name=\"A\" a=\"1\"/><preset name=\"B\" b=\"2\"/></Vandrelpresets>");
    const std::string before = ReadFile(PresetsPath());
    Managed m;
    ZControl editor;
    m.presets.refreshControl = &editor;
    m.presets.currentPresetIndex = 1;
    ZRandomState::Set(99);
    EXPECT_EQ(m.presets.RandomizeUsingPresets(), 2);
    ASSERT_EQ(m.loaded.size(), 1u);
    ZXmlItem result;
    Parse(result, m.loaded[0]);
    ASSERT_NE(result.FindSubItem("ActivePreset"), nullptr);
    EXPECT_EQ(Str(result.FindSubItem("ActivePreset")->GetAttribute("Edit", "")), "1");
    EXPECT_TRUE(result.HasAttribute("a") || result.HasAttribute("b"));
    EXPECT_EQ(m.contexts[0], &editor); // the refresh control is the context
    EXPECT_EQ(editor.GetRefreshCount(), 1);
    EXPECT_EQ(m.presets.currentPresetIndex, 1);
    EXPECT_EQ(ReadFile(PresetsPath()), before);

    m.loadResult = false; // no change: nothing returned
    EXPECT_EQ(m.presets.RandomizeUsingPresets(), 0);
}

TEST_F(PresetRandomizer, FoldersChooseThePool) {
    Managed m;
    // Both folders: the first coin decides between the multi pool of ten and the single pool of one.
    WritePresets("<Vandrelpresets><Directory Name=\"Randomizer\"><preset name=\"S\"/></Directory>"
                 "<Directory Name=\"Randomizer Multi\">" +
                 Bare(10) + "</Directory></Vandrelpresets>");
    int32_t multi = 0, single = 0;
    for (uint32_t seed = 1; seed <= 20; ++seed) {
        ZRandomState::Set(seed);
        const bool coin = (StepFrom(seed) >> 16) & 1u;
        const int32_t result = m.presets.RandomizeUsingPresets();
        EXPECT_EQ(result, coin ? 100 : 0) << seed;
        (coin ? multi : single)++;
    }
    EXPECT_GT(multi, 0);
    EXPECT_GT(single, 0);

    WritePresets("<Vandrelpresets><preset/><Directory Name=\"Randomizer Multi\">" + Bare(6) +
                 "</Directory></Vandrelpresets>");
    for (uint32_t seed : {5u, 6u, 7u})
        EXPECT_EQ((ZRandomState::Set(seed), m.presets.RandomizeUsingPresets()), 36) << seed;

    // Found without regard to case; only directly under the root.
    WritePresets("<Vandrelpresets>" + Bare(3) + "<Directory Name=\"randomizer\">" + Bare(2) +
                 "<Directory Name=\"Sub\">" + Bare(2) + "</Directory></Directory></Vandrelpresets>");
    EXPECT_EQ(m.presets.RandomizeUsingPresets(), 4);
    WritePresets("<Vandrelpresets>" + Bare(3) + "<Directory Name=\"Other\"><Directory Name=\"Randomizer\">" +
                 Bare(2) + "</Directory></Directory></Vandrelpresets>");
    EXPECT_EQ(m.presets.RandomizeUsingPresets(), 5);

    WritePresets("<Vandrelpresets><preset/></Vandrelpresets>");
    EXPECT_EQ(m.presets.RandomizeUsingPresets(), 0); // a pool of one
}

TEST_F(PresetRandomizer, NumberOfPresetsMixedIn) {
    struct Case {
        bool multi;
        int32_t n;
        int32_t extra;
    };
    const Case cases[] = {
        {false, 2, 1},  {false, 8, 1},  {false, 9, 2},   {false, 27, 2},  {false, 28, 3},
        {false, 64, 3}, {false, 65, 4}, {false, 125, 4}, {false, 126, 5}, {false, 300, 5},
        {true, 3, 1},   {true, 6, 3},   {true, 17, 8},   {true, 40, 8},
    };
    for (const Case& c : cases) {
        WritePresets(c.multi ? "<Vandrelpresets><Directory Name=\"Randomizer Multi\">" + Bare(c.n) +
                                   "</Directory></Vandrelpresets>"
                             : "<Vandrelpresets>" + Bare(c.n) + "</Vandrelpresets>");
        Managed m;
        ZRandomState::Set(4242);
        const int32_t result = m.presets.RandomizeUsingPresets();
        EXPECT_EQ(result, c.multi ? c.n * c.n : c.n) << c.n;
        // One draw for the base, then one pick and one coin per preset mixed in.
        EXPECT_EQ(StepsBetween(4242, ZRandomState::Get()), 1 + 2 * c.extra)
            << c.n << (c.multi ? " multi" : "");
    }
}

namespace {

class CountingRandomizer : public ZPresetRandomizer {
public:
    int32_t RandomizeUsingPresets() override { return ++calls; }
    int32_t calls = 0;
};

} // namespace

TEST_F(PresetRandomizer, PluginWideRandomOfGeneratorsAndGroups) {
    CountingRandomizer always, never, noDraw, halves, group;
    ZPlugin plugin;
    auto add = [&](int32_t kind, CountingRandomizer* presets, int32_t divisor) {
        ZPluginPresetParameter record;
        record.kind = kind;
        record.presets = presets;
        record.divisor = divisor;
        plugin.description.presetParameters.push_back(record);
    };
    add(ZPluginSpecialParameterInfo::SignalGenerator, &always, 1);
    add(ZPluginSpecialParameterInfo::ADSR, &never, 1);                          // drawn, never used
    add(ZPluginSpecialParameterInfo::SignalGeneratorWithHarmonics, &noDraw, 0); // no draw at all
    add(ZPluginSpecialParameterInfo::SignalGeneratorWithHarmonics, &halves, 2);
    int32_t expectedHalves = 0;
    for (uint32_t seed = 1; seed <= 16; ++seed) {
        ZRandomState::Set(seed);
        uint32_t s = StepFrom(StepFrom(seed)); // the first two records
        s = StepFrom(s);
        if (((s >> 16) % 2u) == 0) ++expectedHalves;
        plugin.RandomizePresetParameters();
        EXPECT_EQ(ZRandomState::Get(), s) << seed;
    }
    EXPECT_EQ(always.calls, 16);
    EXPECT_EQ(never.calls, 0);
    EXPECT_EQ(noDraw.calls, 0);
    EXPECT_EQ(halves.calls, expectedHalves);

    plugin.description.parameterGroups.push_back(ZPluginParameterGroup{ZString("With"), &group});
    plugin.description.parameterGroups.push_back(ZPluginParameterGroup{ZString("Without"), nullptr});
    plugin.RandomizeParameterGroups();
    EXPECT_EQ(group.calls, 1);
}
