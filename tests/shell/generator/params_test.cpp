// The harmonics generator through its host parameters: settings writes regenerate at the next
// block's update, level writes do not, and the window and an audio thread share one generator.

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <memory>
#include <thread>

#include "editors/ZObjectEditors.h"
#include "shell/ZSignalGeneratorObject.h"
#include "tests/plugin/ParamTestSupport.h"
#include "tests/shell/generator/GeneratorTestSupport.h"
#include "values/parameters/ZObjectParameters.h"

namespace {

using GenBase = ParameterSpecialBase<ZSignalGeneratorObject, ZSignalGeneratorEditor>;
using Harmonics = ParameterSignalGeneratorHarmonicsT<GenBase>;
constexpr int32_t K = ZSignalGeneratorSample::MaxCount;
constexpr int32_t N = ZSignalGenerator::TableSize;

struct Fixture {
    ZAudioPlugin plugin;
    RecordingEffect effect;
    std::unique_ptr<ZSignalGeneratorObject> generator = std::make_unique<ZSignalGeneratorObject>();
    ZSignalGeneratorEditor* editor = nullptr;
    Harmonics h;
    Fixture() {
        h.plugin = &plugin;
        h.Bind(&effect, generator.get(), &editor);
        // As in a shell: the generator renders under the lock its host parameters write under.
        generator->lock = effect.GetLockInUse();
        generator->harmonics.Seed = 11;
        generator->mode = ZSignalGenerator::Harmonics;
        generator->UpdateWaveTable();
    }
};

} // namespace

TEST(HarmonicsParameters, WritesReachTheTable) {
    Fixture f;
    ZSignalGenerator& g = *f.generator;
    float before[N];
    std::copy(g.table, g.table + N, before);
    f.h.SetValue(0, 0.9, true); // Harmonicity 0.8
    f.h.SetValue(1, 0.3, true); // Slope -0.4
    f.h.SetValue(2, 0.6, true); // Fullness 0.6
    EXPECT_TRUE(g.harmonicsToRegenerate);
    // The start of a modulator block.
    EXPECT_TRUE(g.ApplyPendingChanges());
    EXPECT_FALSE(g.ApplyPendingChanges());
    EXPECT_FALSE(std::equal(g.table, g.table + N, before));

    ZSignalGenerator second;
    second.harmonics.Seed = 11;
    second.mode = ZSignalGenerator::Harmonics;
    second.harmonics.Harmonicity = 0.8;
    second.harmonics.Slope = 2 * 0.3 - 1;
    second.harmonics.Fullness = 0.6;
    second.GenerateHarmonics();
    second.UpdateWaveTable();
    for (int32_t i = 0; i < N; ++i)
        ASSERT_EQ(g.table[i], second.table[i]) << i;

    // A level write clears the regeneration mark and moves only its harmonic.
    float magnitudes[K];
    std::copy(g.harmonics.Magnitudes, g.harmonics.Magnitudes + K, magnitudes);
    f.h.SetValue(Harmonics::SettingCount + 2 * 2, 0.125, true); // "Harmonics - Level 3"
    EXPECT_EQ(generatortest::Str(f.h.GetName(Harmonics::SettingCount + 4)), "Harmonics - Level 3");
    EXPECT_FALSE(g.harmonicsToRegenerate);
    EXPECT_TRUE(g.ApplyPendingChanges());
    for (int32_t i = 0; i < K; ++i)
        EXPECT_EQ(g.harmonics.Magnitudes[i], i == 2 ? 0.125f : magnitudes[i]) << i;
    EXPECT_DOUBLE_EQ(f.h.GetValue(Harmonics::SettingCount + 4), 0.125);
}

TEST(HarmonicsParameters, WindowAndAudioThreadShareOneGenerator) {
    // The window regenerates and swaps samples while an audio thread writes host parameters and
    // applies them per block; every result stays a finite series within 0..1.
    Fixture f;
    ZSignalGenerator& g = *f.generator;
    auto tone = [](double frequency) {
        auto s = std::make_shared<ZAudioSample>();
        s->SetSize(1, 20000);
        for (int32_t i = 0; i < 20000; ++i)
            s->GetData(0)[i] = float(0.5 * std::sin(2 * M_PI * frequency * i / 44100));
        return s;
    };
    g.SetAnalysedSample(tone(220));
    g.harmonics.SampleRatio = 0.5;
    std::atomic<bool> stop{false};
    std::thread audio([&] {
        for (int32_t block = 0; block < 60 && !stop; ++block) {
            f.h.SetValue(block % 10, (block % 7) / 7.0, true);
            ZSynchronizerGuard guard(g.lock); // a block runs under the processing lock
            g.ApplyPendingChanges();
        }
    });
    for (int32_t k = 0; k < 30; ++k) {
        if (k % 5 == 0) g.SetAnalysedSample(k % 10 ? tone(440) : nullptr);
        g.GenerateHarmonics();
        g.UpdateWaveTable();
        (void)g.GetStatusMessage();
    }
    stop = true;
    audio.join();
    for (int32_t i = 0; i < K; ++i) {
        ASSERT_GE(g.harmonics.Magnitudes[i], 0.0f) << i;
        ASSERT_LE(g.harmonics.Magnitudes[i], 1.0f) << i;
    }
    for (int32_t i = 0; i < N; ++i)
        ASSERT_TRUE(std::isfinite(g.table[i])) << i;
}
