// The harmonics page's "Randomize": Ctrl makes it a small step, otherwise new settings and a new
// seed; either way the harmonics are generated anew and both changes are posted once.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "controls/ZButton.h"
#include "core/ZBuffer.h"
#include "core/ZException.h"
#include "core/ZRandomState.h"
#include "editors/generator/ZSignalGeneratorEditor.h"
#include "gui/ZControl.h"
#include "shell/ZSignalGenerator.h"
#include "tests/controls/ControlWindowKit.h"

namespace {

// Both notifications go through one queue, so a count changes only once ExecuteEvents has run. The
// tests therefore read it after that call.
struct Changes : ZEventTarget {
    int32_t count = 0;
    void On(ZOnNotifyParams*) { ++count; }
};

// Namespace scope, because the hook takes a plain function that has no fixture to read from.
// TearDown sets it back to 0 so that a held Ctrl doesn't reach the next test.
uint8_t keys = 0;
uint8_t Keys() {
    return keys;
}

class RandomizeHarmonicsTest : public ControlWindowTest {
protected:
    void SetUp() override {
        ControlWindowTest::SetUp();
        ZSetMouseKeysStateHook(&Keys);
        // Set before the editor is built, so the editor starts out on a generator already playing
        // harmonics.
        generator.mode = ZSignalGenerator::Harmonics;
        editor =
            new ZSignalGeneratorEditor(window, ZString("editor"), ZBoundValue<ZSignalGenerator>(&generator));
        editor->onChange.AddHandler(&editorChanges, &Changes::On);
        editor->HarmonicsGeneratorChanged.AddHandler(&settingsChanges, &Changes::On);
    }
    void TearDown() override {
        ZSetMouseKeysStateHook(nullptr);
        keys = 0;
        ControlWindowTest::TearDown();
    }
    // The harmonics page's button, clicked.
    void ClickRandomize() {
        // Calls the button's handlers directly, without a mouse event, so the modifier keys can
        // reach them only through the Keys hook.
        ZOnClickParams click;
        click.sender = editor->randomButton;
        editor->randomButton->onClick.Call(click);
    }
    ZSignalGenerator generator;
    ZSignalGeneratorEditor* editor = nullptr; // the window's child
    Changes editorChanges, settingsChanges;
};

} // namespace

TEST_F(RandomizeHarmonicsTest, CtrlMovesTheSettingsByATenth) {
    ZRandomState::Set(1234);
    keys = ZControl::Ctrl | ZControl::LeftButton;
    double before[ZSignalGenerator::HarmonicsSettingCount];
    for (int32_t i = 0; i < ZSignalGenerator::HarmonicsSettingCount; ++i)
        before[i] = generator.HarmonicsSetting(i);
    const uint64_t seed = generator.harmonics.Seed;
    ClickRandomize();
    bool moved = false;
    for (int32_t i = 0; i < ZSignalGenerator::HarmonicsSettingCount; ++i) {
        // The small allowance is for rounding in the subtraction: in doubles 0.8 - 0.7 already
        // comes out slightly above 0.1.
        EXPECT_LE(std::fabs(generator.HarmonicsSetting(i) - before[i]), 0.1 + 1e-12) << i;
        // One setting that differs is enough; a single setting may stay where it was.
        moved |= generator.HarmonicsSetting(i) != before[i];
    }
    EXPECT_TRUE(moved);
    EXPECT_EQ(generator.harmonics.Seed, seed) << "a small step keeps the seed";
    ZGlobalEventProcessor.ExecuteEvents();
    EXPECT_EQ(editorChanges.count, 1);
    EXPECT_EQ(settingsChanges.count, 1);
}

TEST_F(RandomizeHarmonicsTest, WithoutCtrlDrawsNewSettingsAndRegenerates) {
    // SetSeed fixes the state from which the next seed is drawn, so the expected value below is
    // exact: 500 * 214013 + 2531011 = 109537511.
    ZSignalGenerator::SetSeed(500);
    ZRandomState::Set(99);
    float magnitudes[ZSignalGeneratorSample::MaxCount];
    std::copy(generator.harmonics.Magnitudes, generator.harmonics.Magnitudes + 256, magnitudes);
    const int32_t renders = generator.updateWaveTableCalls;
    ClickRandomize();
    EXPECT_EQ(generator.harmonics.Seed, 500ull * 214013ull + 2531011ull);
    EXPECT_FALSE(std::equal(magnitudes, magnitudes + 256, generator.harmonics.Magnitudes));
    EXPECT_GT(generator.updateWaveTableCalls, renders);

    // The same as generating from those settings on a copy.
    ZSignalGenerator copy;
    // The copied struct carries the seed as well as the settings, so the random part of the series
    // repeats exactly and the magnitudes can be compared for equality.
    copy.harmonics = generator.harmonics;
    copy.GenerateHarmonics();
    for (int32_t i = 0; i < 256; ++i)
        ASSERT_EQ(copy.harmonics.Magnitudes[i], generator.harmonics.Magnitudes[i]) << i;
    ZGlobalEventProcessor.ExecuteEvents();
    EXPECT_EQ(editorChanges.count, 1);
    EXPECT_EQ(settingsChanges.count, 1);
}
