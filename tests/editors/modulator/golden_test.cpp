// The modulator editor as a user sees it in the "Silver" look: each of its five pages in the
// tracker and the knob editor modes, the level detector's settings window and the MIDI reset
// window; compared with the reviewed pictures.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "controls/ZTabSet.h"
#include "editors/modulator/ZDynamicsProcessorAdvancedSettings.h"
#include "editors/modulator/ZMIDIResetProcessorEditor.h"
#include "editors/modulator/ZModulatorEditor.h"
#include "shell/effect/ZOrvanelAudioEffectPlugin.h"
#include "tests/editors/EditorWindowShot.h"
#include "tests/shell/effect/StateFixture.h"

namespace {

class ModulatorEditorGolden : public EditorWindowShotTest {
protected:
    void SetUp() override {
        EditorWindowShotTest::SetUp();
        rig = std::make_unique<statetest::Rig<ZOrvanelAudioEffectPlugin>>();
        ZLFO& m = rig->plugin.modulators[0];
        const int32_t gain = rig->plugin.FindParameterByID(ZString("Gain"));
        m.rows[0]->Bind(gain, rig->plugin);
        m.rows[0]->parameterEnabled = true;
        auto* second = new ZLFO::Row();
        second->Bind(rig->plugin.GetParameterCount() - 1, rig->plugin);
        m.Add(second);
        m.follower.project = 1;
    }
    void TearDown() override {
        rig.reset();
        // The root goes too, and with it the invalidator thread it started.
        EditorWindowShotTest::TearDown();
    }
    std::unique_ptr<statetest::Rig<ZOrvanelAudioEffectPlugin>> rig;
};

TEST_F(ModulatorEditorGolden, EveryPageInBothEditorModes) {
    Look("Silver.zrf");
    const char* pages[] = {"normal", "follower", "envelope", "random", "pitch"};
    for (int32_t mode : {0, 1}) {
        rig->plugin.defaultEditorMode = mode;
        for (int32_t page = 0; page < 5; ++page) {
            SCOPED_TRACE(std::string(pages[page]) + std::to_string(mode));
            ZLFO& m = rig->plugin.modulators[0];
            m.mode = page;
            auto* window = new ZModulatorEditor(0, &m, &rig->plugin);
            // At the size it opens with: the one its controls measure.
            ZBitmap shown = Shoot(*window, window->sizeX, window->sizeY);
            ExpectGolden(shown, "tests/editors/modulator/golden",
                         std::string("modulator_") + pages[page] + "_mode" + std::to_string(mode) + ".png");
            delete window;
        }
    }
}

TEST_F(ModulatorEditorGolden, DetectorWindow) {
    Look("Silver.zrf");
    ZLFO::Follower& f = rig->plugin.modulators[0].follower;
    f.settings.AttackMode = 6;
    auto* window = new ZDynamicsProcessorAdvancedSettings(&f.processor, &f.settings, &f.sideChain,
                                                          ZString("Advanced settings"),
                                                          ZString("AdvancedDetectorSettings"));
    ZBitmap shown = Shoot(*window, 1150, 600);
    ExpectGolden(shown, "tests/editors/modulator/golden", "detector_settings.png");
    delete window;
}

TEST_F(ModulatorEditorGolden, MIDIResetWindow) {
    Look("Silver.zrf");
    ZMIDIResetProcessor& p = rig->plugin.modulators[0].trigger;
    p.Enabled = 1;
    p.MinNote = 36;
    auto* window = ZCreateMIDIResetEditor(p, nullptr, 0);
    ZBitmap shown = Shoot(*window, 360, 360);
    ExpectGolden(shown, "tests/editors/modulator/golden", "midi_reset.png");
    delete window;
}

} // namespace
