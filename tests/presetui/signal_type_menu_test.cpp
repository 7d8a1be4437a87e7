// The signal generator editor's signal-type menu: a type changes the generator once, "Presets"
// opens the generator's preset window, other ids do nothing.

#include <gtest/gtest.h>

#include "editors/ZObjectEditors.h"
#include "presetui/ZPresetWindows.h"
#include "shell/ZSignalGenerator.h"
#include "tests/presets/PresetTestSupport.h"

namespace {

using namespace presettest;

struct Selector : ZControl {
    Selector() : ZControl(nullptr, ZString("SignalType")) {}
    void Actualise() override { ++actualised; }
    int32_t actualised = 0;
};

struct Changes : ZEventTarget {
    int32_t count = 0;
    void On(ZOnNotifyParams*) { ++count; }
};

class SignalTypeMenu : public PresetTest {
protected:
    void SetUp() override {
        PresetTest::SetUp();
        ZInstallPresetWindows();
        editor.generator = &generator;
        editor.signalType = &bound;
        editor.typeSelector = &selector;
        editor.parentControl = &selector;
        editor.generatorChanged.AddHandler(&changes, &Changes::On);
    }
    ZSignalGenerator generator;
    ZSignalGeneratorEditor editor;
    Selector selector;
    Changes changes;
    int32_t bound = 0;
};

TEST_F(SignalTypeMenu, ATypeChangesTheGeneratorsShapeAndPostsOnce) {
    const int32_t mode = generator.mode;
    editor.OnSignalTypeMenu(3);
    ZGlobalEventProcessor.ExecuteEvents();
    EXPECT_EQ(bound, 3);
    EXPECT_DOUBLE_EQ(generator.shape, 3);
    EXPECT_EQ(generator.mode, mode);
    EXPECT_EQ(selector.actualised, 1);
    EXPECT_EQ(editor.refreshViewCalls, 1);
    EXPECT_EQ(changes.count, 1);
    for (int32_t id : {-1, 102}) {
        editor.OnSignalTypeMenu(id);
        ZGlobalEventProcessor.ExecuteEvents();
        EXPECT_EQ(changes.count, 1) << id;
        EXPECT_DOUBLE_EQ(generator.shape, 3) << id;
    }
    EXPECT_EQ(generator.presets.window, nullptr);
}

TEST_F(SignalTypeMenu, PresetsOpensTheGeneratorsPresetWindow) {
    editor.OnSignalTypeMenu(ZSignalGeneratorEditor::MenuPresets);
    ASSERT_NE(generator.presets.window, nullptr);
    EXPECT_EQ(generator.presets.window->GetOwnerWindow(), selector.GetWindow());
    EXPECT_EQ(changes.count, 0);
    // Randomize without presets applies nothing.
    editor.OnSignalTypeMenu(ZSignalGeneratorEditor::MenuRandomize);
    ZGlobalEventProcessor.ExecuteEvents();
    EXPECT_EQ(changes.count, 0);
}

} // namespace
