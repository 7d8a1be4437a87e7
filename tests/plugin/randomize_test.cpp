// Randomisation from a fixed generator state: the draws per kind, the edge cases of the
// descriptions and the random modulation target.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/ZRandomState.h"
#include "tests/plugin/ParamTestSupport.h"

namespace {

// Checks randomisation by putting the generator into a known state first, so that results can be
// counted or predicted. Draws counts how far a call moved the generator, and Described builds a
// randomizable description of a given kind for it. The later tests look at the values themselves:
// how far a real value moves, which amounts reach booleans and preset parameters, and which index
// is picked as a modulation target.
const char* const Names[3] = {"A", "B", "C"};

// How many numbers a call drew from the generator.
template <class F>
int32_t Draws(F&& call) {
    ZRandomState::Set(12345);
    call();
    // Replays the generator's recurrence from the same seed until it meets the state the call left
    // behind; n is then the number of draws. A call without a draw matches at once and gives 0,
    // one draw leaves 2644521496 and gives 1. -1 means no match within 99 steps.
    uint32_t state = 12345;
    for (int32_t n = 0; n < 100; ++n) {
        if (state == ZRandomState::Get()) return n;
        state = state * 214013u + 2531011u;
    }
    return -1;
}

ZPluginParameterInfo Described(int32_t kind) {
    ZPluginParameterInfo d;
    d.kind = kind;
    d.flags |= ZPluginParameterInfo::FlagRandomizable;
    switch (kind) {
    case ZPluginParameterInfo::KindReal:
        d.SetFloat("R", "R", "", 0, 100, 25);
        break;
    case ZPluginParameterInfo::KindInt:
        d.SetInt("I", "I", "", 0, 10, 5);
        break;
    case ZPluginParameterInfo::KindChoice:
        d.v.choice = {Names, 3, 0, 0, 0, 0};
        break;
    case ZPluginParameterInfo::KindBool:
        d.SetBool("B", "B", "", false);
        break;
    default:
        break;
    }
    // Set again after the switch, so the flag holds whatever the Set calls do to flags.
    d.flags |= ZPluginParameterInfo::FlagRandomizable;
    return d;
}

TEST(Randomize, GeneratorFromStateOne) {
    // From state 1 the first step gives 214013 + 2531011 = 2745024, and shifting that right by 16
    // gives 41.
    ZRandomState::Set(1);
    std::vector<uint32_t> draws;
    for (int i = 0; i < 4; ++i)
        draws.push_back((ZRandomState::Step() >> 16) & 0x7FFF);
    EXPECT_EQ(draws, (std::vector<uint32_t>{41, 18467, 6334, 26500}));
}

TEST(Randomize, DrawsPerKind) {
    uint8_t outside = 0;
    struct Case {
        int32_t kind;
        double amount;
        int32_t draws;
    } cases[] = {
        {ZPluginParameterInfo::KindReal, 0.3, 1},   {ZPluginParameterInfo::KindInt, 0.3, 1},
        {ZPluginParameterInfo::KindChoice, 1.0, 1}, {ZPluginParameterInfo::KindBool, 0.3, 0},
        {ZPluginParameterInfo::KindBool, 0.5, 1},   {ZPluginParameterInfo::KindGroup, 1.0, 1},
        {ZPluginParameterInfo::KindGroup, 0.2, 0},  {ZPluginParameterInfo::KindReserved, 1.0, 0},
        {ZPluginParameterInfo::KindText, 1.0, 0},
    };
    for (const Case& c : cases) {
        ZPluginParameterInfo d = Described(c.kind);
        // A group keeps its state in a byte outside the description, so it needs one to point at
        // before it is randomized.
        if (c.kind == ZPluginParameterInfo::KindGroup) d.v.group.state = &outside;
        EXPECT_EQ(Draws([&] { ZPluginParameterInfo::Randomize(d, false, c.amount); }), c.draws)
            << "kind " << c.kind << " amount " << c.amount;
    }
    // Without the randomizable flag (and not forced) nothing is drawn.
    ZPluginParameterInfo plain = Described(ZPluginParameterInfo::KindReal);
    plain.flags &= ~uint32_t(ZPluginParameterInfo::FlagRandomizable);
    EXPECT_EQ(Draws([&] { ZPluginParameterInfo::Randomize(plain, false, 1.0); }), 0);
    EXPECT_EQ(Draws([&] { ZPluginParameterInfo::Randomize(plain, true, 1.0); }), 1);
}

TEST(Randomize, DescriptionEdgeCases) {
    // Square scale, 0..100, value 25: position 0.5, moved by at most 0.1.
    for (uint32_t seed = 1; seed < 200; seed += 7) {
        // New for each seed: Randomize writes into the description, so a reused one would start
        // from the last result and could drift further than 0.1.
        ZPluginParameterInfo d = Described(ZPluginParameterInfo::KindReal);
        d.v.real.scale = ZPluginParameterInfo::ScaleSquare;
        ZRandomState::Set(seed);
        ZPluginParameterInfo::Randomize(d, false, 0.1);
        // Undoes the square scale, where the value is 100 * position * position: 25 is position
        // 0.5, and the limits 0.4 and 0.6 are the values 16 and 36.
        const double position = std::sqrt(d.v.real.value / 100);
        EXPECT_LE(std::fabs(position - 0.5), 0.1 + 1e-12) << seed;
        EXPECT_EQ(d.v.real.reset, d.v.real.value);
    }
    // The rounding bit gives whole numbers.
    ZPluginParameterInfo rounded = Described(ZPluginParameterInfo::KindReal);
    rounded.flags |= ZPluginParameterInfo::FlagRoundRandom;
    ZRandomState::Set(7);
    ZPluginParameterInfo::Randomize(rounded, false, 1.0);
    EXPECT_EQ(rounded.v.real.value, std::floor(rounded.v.real.value));

    // The effect: 0.3 leaves booleans, 1.0 also reaches the preset parameters.
    class Effect : public RecordingEffect {
    public:
        void RandomizePresetParameters() override { ++presets; }
        int32_t presets = 0;
    } e;
    e.description.parameters.push_back(Described(ZPluginParameterInfo::KindBool));
    for (uint32_t seed = 1; seed < 50; ++seed) {
        ZRandomState::Set(seed);
        e.Randomize(0.3);
        EXPECT_EQ(e.description.parameters[0].v.boolean.value, 0);
    }
    EXPECT_EQ(e.presets, 0);
    e.Randomize(1.0);
    EXPECT_EQ(e.presets, 1);
}

class Named : public ZAudioPlugin::AutomationAdapter {
public:
    Named(const char* id, bool randomizable = true) : text(id), randomizable_(randomizable) {}
    ZString GetName(int32_t) override { return ZString(text.c_str()); }
    bool IsRandomizable() override { return randomizable_; }
    std::string text;
    bool randomizable_;
};

class Modulatable : public ZAudioPlugin {
public:
    bool IsParameterModulatable(int32_t g) override { return g != blocked; }
    // -1 matches no index, so nothing is blocked until a test sets it.
    int32_t blocked = -1;
};

TEST(Randomize, RandomModulationTarget) {
    Modulatable p;
    for (const char* id : {"LFO 1 Rate", "Gain", "Band Shape", "lfo depth", "Pan"})
        p.AddAutomationAdapter(new Named(id));
    // Index 5 has no excluded word in its name but is not randomizable, so it is no candidate.
    p.AddAutomationAdapter(new Named("Mix", false));
    p.RebuildParameterIndex();
    ZStringList excluded;
    // Matched as part of a name: LFO drops "LFO 1 Rate" and Shape drops "Band Shape".
    excluded.Add("LFO");
    excluded.Add("Shape");
    // Candidates in index order: Gain (1), lfo depth (3, case-sensitive), Pan (4).
    std::vector<int32_t> seen;
    for (uint32_t seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
        ZRandomState::Set(seed);
        // The draw the call should make, worked out separately. Seed 1 gives 41, and 41 % 3 = 2
        // picks index 4; seed 2 gives 45, remainder 0, index 1.
        const uint32_t r = ((seed * 214013u + 2531011u) >> 16) & 0x7FFF;
        const int32_t expected = std::vector<int32_t>{1, 3, 4}[r % 3];
        EXPECT_EQ(p.GetRandomModulationTarget(excluded), expected) << seed;
    }
    // Now "lfo depth" falls out as not modulatable and the two added words remove Gain and Pan, so
    // no candidate is left and the answer is -1.
    p.blocked = 3;
    excluded.Add("Gain");
    excluded.Add("Pan");
    EXPECT_EQ(p.GetRandomModulationTarget(excluded), -1);
}

} // namespace
