// The harmonics page's "Randomize": Ctrl makes it a small step, otherwise new settings and a new
// seed; either way the harmonics are generated anew and both changes are posted once.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/ZBuffer.h"
#include "core/ZException.h"
#include "core/ZRandomState.h"
#include "editors/ZObjectEditors.h"
#include "gui/ZControl.h"
#include "shell/ZSignalGenerator.h"

namespace {

struct Changes : ZEventTarget {
    int32_t count = 0;
    void On(ZOnNotifyParams*) { ++count; }
};

uint8_t keys = 0;
uint8_t Keys() {
    return keys;
}

class RandomizeHarmonicsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ZSetMouseKeysStateHook(&Keys);
        editor.generator = &generator;
        editor.generatorChanged.AddHandler(&editorChanges, &Changes::On);
        editor.harmonicsSettingsChanged.AddHandler(&settingsChanges, &Changes::On);
        generator.mode = ZSignalGenerator::Harmonics;
    }
    void TearDown() override {
        ZSetMouseKeysStateHook(nullptr);
        keys = 0;
    }
    ZSignalGenerator generator;
    ZSignalGeneratorEditor editor;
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
    editor.OnRandomizeHarmonics();
    bool moved = false;
    for (int32_t i = 0; i < ZSignalGenerator::HarmonicsSettingCount; ++i) {
        EXPECT_LE(std::fabs(generator.HarmonicsSetting(i) - before[i]), 0.1 + 1e-12) << i;
        moved |= generator.HarmonicsSetting(i) != before[i];
    }
    EXPECT_TRUE(moved);
    EXPECT_EQ(generator.harmonics.Seed, seed) << "a small step keeps the seed";
    ZGlobalEventProcessor.ExecuteEvents();
    EXPECT_EQ(editorChanges.count, 1);
    EXPECT_EQ(settingsChanges.count, 1);
}

TEST_F(RandomizeHarmonicsTest, WithoutCtrlDrawsNewSettingsAndRegenerates) {
    ZSignalGenerator::SetSeed(500);
    ZRandomState::Set(99);
    float magnitudes[ZSignalGeneratorSample::MaxCount];
    std::copy(generator.harmonics.Magnitudes, generator.harmonics.Magnitudes + 256, magnitudes);
    const int32_t renders = generator.updateWaveTableCalls;
    editor.OnRandomizeHarmonics();
    EXPECT_EQ(generator.harmonics.Seed, 500ull * 214013ull + 2531011ull);
    EXPECT_FALSE(std::equal(magnitudes, magnitudes + 256, generator.harmonics.Magnitudes));
    EXPECT_GT(generator.updateWaveTableCalls, renders);

    // The same as generating from those settings on a copy.
    ZSignalGenerator copy;
    copy.harmonics = generator.harmonics;
    copy.GenerateHarmonics();
    for (int32_t i = 0; i < 256; ++i)
        ASSERT_EQ(copy.harmonics.Magnitudes[i], generator.harmonics.Magnitudes[i]) << i;
    ZGlobalEventProcessor.ExecuteEvents();
    EXPECT_EQ(editorChanges.count, 1);
    EXPECT_EQ(settingsChanges.count, 1);
}

TEST(SignalGeneratorEditorMarkup, ShapeTypeNamesAnyCase) {
    EXPECT_EQ(ZSignalGeneratorEditor::ParseShapeType(ZString("sINe")), 5);
    EXPECT_EQ(ZSignalGeneratorEditor::ParseShapeType(ZString("Full saw")), 13);
    EXPECT_EQ(ZSignalGeneratorEditor::ParseShapeType(ZString("exponencial")), 0);
    EXPECT_EQ(ZSignalGeneratorEditor::ParseShapeType(ZString("MESS")), 15);
    for (const char* bad : {"Sine2", "", "Full  saw"}) {
        try {
            ZSignalGeneratorEditor::ParseShapeType(ZString(bad));
            ADD_FAILURE() << bad;
        } catch (const ZException& e) {
            const ZBuffer utf8 = e.GetMessage().ToUTF8();
            EXPECT_EQ(std::string(reinterpret_cast<const char*>(utf8.GetData()), size_t(utf8.GetSize())),
                      std::string("Invalid caption type identifier to parse (") + bad + ").");
        }
    }
}
