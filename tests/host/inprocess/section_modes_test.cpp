// The product plug-in made as the entries make it, six bands on, run in every channel mode of a
// stereo host and on a mono host: the vector road of the band sections gives the same bits as the
// one-channel scalar road, through the real channel-mode code (mid/side, swaps, negation, the
// side-chain bus beside the main one).
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "apps/plugin/entries/ZPluginEntries.h"
#include "core/ZCPUFeatures.h"
#include "core/ZFile.h"
#include "core/module/ZModule.h"
#include "plugin/ZAudioPlugin.h"
#include "tests/support/TempPattern.h"

namespace {

struct Rendered {
    std::vector<std::vector<float>> out;
};

// Blocks of 300 samples through a fresh plug-in in channel mode `mode` on a host of `channels`
// channels per bus; the scalar road when `scalar`.
Rendered Render(int mode, int channels, bool scalar) {
    ZCPUFeatures::ForcePlainPaths(scalar);
    ZAudioPlugin* plugin = ZCreateOrvanelPlugin();
    Rendered run;
    if (!plugin) return run;
    // Bands 1 to 6 on at alternating gains (normalised 0.5 is 0 dB), the second one a high-pass.
    for (int b = 0; b < 6; ++b) {
        const int base = 4 + 7 * b;
        plugin->SetParameter(base, 1.0, false);
        plugin->SetParameter(base + 2, b % 2 ? 0.3 : 0.7, false);
        if (b == 1) plugin->SetParameter(base + 4, 3.0 / 8.0, false);
    }
    plugin->SetSampleRate(48000);
    plugin->hostInputChannelsPerBus = plugin->hostOutputChannelsPerBus = plugin->hostChannelsPerBus =
        channels;
    plugin->requestedChannelMode = mode;
    plugin->InitProcessing();
    constexpr int N = 300, Blocks = 4;
    std::vector<std::vector<float>> in(16, std::vector<float>(N * Blocks));
    uint32_t s = 99;
    for (auto& c : in)
        for (float& x : c) {
            s = s * 1664525u + 1013904223u;
            x = (float(s >> 8) / float(1 << 24) - 0.5f) * 0.6f;
        }
    run.out.assign(16, std::vector<float>(N * Blocks, 0.0f));
    for (int b = 0; b < Blocks; ++b) {
        float* inputs[128] = {};
        float* outputs[128] = {};
        for (int c = 0; c < 16; ++c) {
            inputs[c] = in[size_t(c)].data() + b * N;
            outputs[c] = run.out[size_t(c)].data() + b * N;
        }
        plugin->ProcessBlock(inputs, outputs, N, true);
    }
    delete plugin;
    ZDestroyModuleInstance();
    ZCPUFeatures::ForcePlainPaths(false);
    return run;
}

TEST(SectionModes, EveryChannelModeOfTheProductMatchesTheScalarRoad) {
    std::string folderPattern = TempPattern("vandrel-section-modes-XXXXXX");
    char* folder = folderPattern.data();
    ASSERT_NE(mkdtemp(folder), nullptr);
    setenv("XDG_DATA_HOME", folder, 1);
    struct Case {
        const char* name;
        int mode;
        int channels;
    } cases[] = {{"left + right", 0, 2},       {"left", 1, 2},     {"right", 2, 2},
                 {"mono (mid/side)", 3, 2},    {"stereo", 4, 2},   {"mono + stereo", 5, 2},
                 {"left + right (neg)", 6, 2}, {"mono host", 0, 1}};
    for (const Case& c : cases) {
        const Rendered scalar = Render(c.mode, c.channels, true);
        const Rendered vector = Render(c.mode, c.channels, false);
        ASSERT_EQ(scalar.out.size(), 16u) << c.name;
        bool moved = false;
        for (size_t ch = 0; ch < 16; ++ch) {
            ASSERT_EQ(std::memcmp(scalar.out[ch].data(), vector.out[ch].data(),
                                  scalar.out[ch].size() * sizeof(float)),
                      0)
                << c.name << " channel " << ch;
            for (float x : scalar.out[ch])
                moved = moved || x != 0.0f;
        }
        EXPECT_TRUE(moved) << c.name << ": the plug-in wrote nothing";
    }
    ZFile::DeleteTree(ZString(folder), false);
}

} // namespace
