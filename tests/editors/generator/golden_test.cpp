// The signal generator editor as a user sees it in the "Silver" look: the shape page with its
// rows, buttons and picture, the harmonics page with its bars, the shape menu, the advanced window
// and the harmonics generator window over an analysed tone; compared with reviewed pictures.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "controls/menu/ZMenu.h"
#include "dialogs/ZDialogScript.h"
#include "editors/generator/ZSignalGeneratorEditor.h"
#include "editors/generator/ZSignalGeneratorEditorAdvanced.h"
#include "editors/generator/ZSignalGeneratorEditorHarmonicsGenerator.h"
#include "gui/ZWindow.h"
#include "shell/ZSignalGenerator.h"
#include "tests/editors/EditorWindowShot.h"

namespace {

constexpr const char* Folder = "tests/editors/generator/golden";

class SignalGeneratorGolden : public EditorWindowShotTest {
protected:
    void SetUp() override {
        EditorWindowShotTest::SetUp();
        Look("Silver.zrf");
        // A generator with a bit of everything: a morph between shapes, a step sequence, a phase.
        generator.shape = 11.4;
        generator.stepAmount = 0.3;
        generator.smoothness = 0.2;
        for (int32_t i = 0; i < 8; ++i)
            generator.steps[i] = -0.8f + 0.2f * float(i);
        generator.phase = 0.1;
        generator.harmonics.Count = 24;
        for (int32_t i = 0; i < 24; ++i) {
            generator.harmonics.Magnitudes[i] = 1.0f / float(i + 1);
            generator.harmonics.Phases[i] = float(i % 5) / 5.0f;
        }
        generator.UpdateWaveTable();
    }
    // The editor filling a window of its own.
    ZWindow* EditorWindow(int32_t kind) {
        auto* window = new ZWindow(nullptr, ZString("GeneratorEditorWindow"), ZString("Shape"), 1);
        editor = new ZSignalGeneratorEditor(window, ZString("editor"),
                                            ZBoundValue<ZSignalGenerator>(&generator), kind, 0);
        window->SetOverlayControl(editor);
        window->DetectMinimalSizes();
        ZComputeLayoutSizes(window);
        return window;
    }
    ZSignalGenerator generator;
    ZSignalGeneratorEditor* editor = nullptr;
};

TEST_F(SignalGeneratorGolden, TheShapePage) {
    ZWindow* window = EditorWindow(0);
    ZBitmap shown = Shoot(*window, 480, 300);
    ExpectGolden(shown, Folder, "editor_shape_page.png");
    delete window;
}

TEST_F(SignalGeneratorGolden, TheHarmonicsPageWithValueButtons) {
    generator.mode = ZSignalGenerator::Harmonics;
    generator.UpdateWaveTable();
    ZWindow* window = EditorWindow(2);
    ZBitmap shown = Shoot(*window, 480, 300);
    ExpectGolden(shown, Folder, "editor_harmonics_page.png");
    delete window;
}

TEST_F(SignalGeneratorGolden, TheShapeMenu) {
    ZWindow* window = EditorWindow(0);
    Shoot(*window, 480, 300);
    editor->ShowSignalTypeMenu();
    ZMenu* menu = editor->shapeMenu.window;
    ASSERT_NE(menu, nullptr);
    ZBitmap shown = Shoot(*menu, menu->sizeX, menu->sizeY);
    ExpectGolden(shown, Folder, "shape_menu.png");
    delete window;
}

TEST_F(SignalGeneratorGolden, TheAdvancedWindow) {
    generator.transformations.TransformEnable = 1;
    generator.skew = 0.25;
    generator.shapeHarmonicLevels[1] = 0.5f;
    ZSignalGeneratorEditorAdvanced window(generator, nullptr);
    window.Measure();
    // Wider and taller than the least size, so the two envelopes have room.
    ZBitmap shown = Shoot(window, window.sizeX + 160, window.sizeY + 160);
    ExpectGolden(shown, Folder, "advanced_window.png");
}

TEST_F(SignalGeneratorGolden, TheHarmonicsGeneratorWindowOverAnAnalysedTone) {
    ZDialogScript::Reset();
    ZSignalGeneratorEditorHarmonicsGenerator window(generator, nullptr, 0);
    ZDialogScript::AnswerFileDialog(ZString::Copy8Bit(
        (std::string(VANDREL_SOURCE_DIR) + "/tests/shell/generator/fixtures/tone220.wav").c_str()));
    window.OnAnalyseAudioFile();
    window.Measure();
    ZBitmap shown = Shoot(window, window.sizeX, window.sizeY);
    ExpectGolden(shown, Folder, "harmonics_generator_window.png");
    ZDialogScript::Reset();
}

} // namespace
