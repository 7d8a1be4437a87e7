// The step sequencer's window over a signal generator with "Base on 0%", drawn in the "Silver"
// look: count row, shape buttons, bars with the waveform over them, random buttons and OK and
// Cancel; compared with the reviewed picture.

#include <gtest/gtest.h>

#include "controls/ZButton.h"
#include "editors/ZObjectEditors.h"
#include "editors/stepsequencer/ZStepSequencerEditor.h"
#include "shell/ZSignalGenerator.h"
#include "tests/editors/EditorWindowShot.h"

namespace {

using StepSequencerGolden = EditorWindowShotTest;

TEST_F(StepSequencerGolden, TheWindowOverAGeneratorWithBaseOnZero) {
    Look("Silver.zrf");
    ZSignalGenerator generator;
    generator.stepBaseLowest = 1;
    int32_t count = 8;
    float values[32] = {};
    for (int32_t i = 0; i < 8; ++i) {
        values[i] = -0.9f + 0.25f * float(i);
        generator.stepShapes[i] = uint8_t(i * 5);
    }
    ZSignalGeneratorEditor owner(nullptr, ZString("owner"), ZBoundValue<ZSignalGenerator>(&generator));
    auto* window = new ZStepSequencerEditor(ZString("StepSequencerEditor"), ZString("Step sequencer"), &count,
                                            values, &generator, &owner);
    window->shapeButtons[5]->SetSwitched(true);
    window->Measure();
    ZBitmap shown = Shoot(*window, window->sizeX, window->sizeY);
    ExpectGolden(shown, "tests/editors/stepsequencer/golden", "stepsequencer_window.png");
    delete window;
}

} // namespace
