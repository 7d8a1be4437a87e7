// The signal generator editor's shape menu commands that reach the generator's presets:
// "Presets" opens the generator's preset window over the editor's window, "Randomize" without
// presets applies nothing.

#include <gtest/gtest.h>

#include "editors/generator/ZSignalGeneratorEditor.h"
#include "presetui/ZPresetWindows.h"
#include "shell/ZSignalGenerator.h"
#include "tests/presets/PresetTestSupport.h"

namespace {

using namespace presettest;

struct Changes : ZEventTarget {
    int32_t count = 0;
    void On(ZOnNotifyParams*) { ++count; }
};

class SignalTypeMenu : public PresetTest {
protected:
    void SetUp() override {
        PresetTest::SetUp();
        ZInstallPresetWindows();
        editor = std::make_unique<ZSignalGeneratorEditor>(nullptr, ZString("editor"),
                                                          ZBoundValue<ZSignalGenerator>(&generator));
        editor->onChange.AddHandler(&changes, &Changes::On);
    }
    void TearDown() override {
        editor.reset();
        PresetTest::TearDown();
    }
    ZSignalGenerator generator;
    std::unique_ptr<ZSignalGeneratorEditor> editor;
    Changes changes;
};

TEST_F(SignalTypeMenu, PresetsOpensTheGeneratorsPresetWindow) {
    const double shape = generator.shape;
    editor->OnSignalTypeMenuItem(ZSignalGeneratorEditor::MenuPresets);
    ASSERT_NE(generator.presets.window, nullptr);
    EXPECT_EQ(generator.presets.window->GetOwnerWindow(), editor->GetWindow());
    ZGlobalEventProcessor.ExecuteEvents();
    EXPECT_EQ(changes.count, 0);
    // Randomize without presets applies nothing.
    editor->OnSignalTypeMenuItem(ZSignalGeneratorEditor::MenuRandomize);
    ZGlobalEventProcessor.ExecuteEvents();
    EXPECT_EQ(changes.count, 0);
    EXPECT_EQ(generator.shape, shape);
}

} // namespace
