// The multiparameter editor window as a user sees it in the "Silver" look: in "Normal" mode with
// two targets and in "Banks" mode with 8 banks, the value between banks 3 and 4; compared with
// the reviewed pictures.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "controls/edit/ZEdit.h"
#include "editors/multi/ZMultiParameterEditor.h"
#include "shell/effect/ZMultiParameter.h"
#include "shell/effect/ZMultiParameterUIHooks.h"
#include "shell/effect/ZOrvanelAudioEffectPlugin.h"
#include "tests/editors/EditorWindowShot.h"
#include "tests/shell/effect/StateFixture.h"

namespace {

class MultiEditorGolden : public EditorWindowShotTest {
protected:
    void SetUp() override {
        EditorWindowShotTest::SetUp();
        ZGetMultiParameterUIHooks() = ZMultiParameterUIHooks();
        rig = std::make_unique<statetest::Rig<ZOrvanelAudioEffectPlugin>>();
        ZMultiParameter& mp = rig->plugin.multiParameters[0];
        mp.name = ZString("Drive");
        mp.group = ZString("Tone");
        const int32_t gain = rig->plugin.FindParameterByID(ZString("Gain"));
        mp.rows[0]->Bind(gain, rig->plugin);
        mp.rows[0]->parameterEnabled = true;
        auto* second = new ZMultiParameter::Row();
        second->Bind(rig->plugin.GetParameterCount() - 1, rig->plugin);
        mp.Add(second);
    }
    void TearDown() override {
        rig.reset();
        ZGetMultiParameterUIHooks() = ZMultiParameterUIHooks();
        // The root goes too, and with it the invalidator thread it started.
        EditorWindowShotTest::TearDown();
    }
    // Shown at 620 x 560 or the least size it measures when larger, and read back as Shoot does, with the
    // Name edit's caret held on: it blinks every 200 ms, which a slow run would otherwise catch either way.
    ZBitmap ShootSteady(ZMultiParameterEditor& window) {
        const int32_t width = std::max(620, window.minSizeX);
        const int32_t height = std::max(560, window.minSizeY);
        ws->SetRect(&window, {20, 20, 20 + width - 1, 20 + height - 1});
        window.ShowWindow();
        window.PlaceTree();
        Dispatch();
        if (!window.nameEdit->IsCaretShown()) window.nameEdit->ShowCaret();
        window.nameEdit->StopTimer();
        window.Invalidate();
        Dispatch();
        ZBitmap shown;
        EXPECT_TRUE(ReadScreen(static_cast<HWND>(ws->GetNativeHandle(&window)), shown));
        return shown;
    }
    std::unique_ptr<statetest::Rig<ZOrvanelAudioEffectPlugin>> rig;
};

TEST_F(MultiEditorGolden, NormalMode) {
    Look("Silver.zrf");
    ZMultiParameter& mp = rig->plugin.multiParameters[0];
    auto* window = new ZMultiParameterEditor(0, &mp, &rig->plugin);
    // The shared range row's sliders count in the window's least size.
    EXPECT_GT(window->minSizeX, 0);
    ZBitmap shown = ShootSteady(*window);
    ExpectGolden(shown, "tests/editors/multi/golden", "multiparameter_normal.png");

    delete window;
}

TEST_F(MultiEditorGolden, BanksModeWithEightBanks) {
    Look("Silver.zrf");
    ZMultiParameter& mp = rig->plugin.multiParameters[0];
    mp.mode = ZMultiParameterModeBanks;
    mp.bankCount = 8;
    ZShellTargetTypes::ZParameterLink::Write(mp.value, 2.4 / 7);
    auto* window = new ZMultiParameterEditor(0, &mp, &rig->plugin);
    ZBitmap shown = ShootSteady(*window);
    ExpectGolden(shown, "tests/editors/multi/golden", "multiparameter_banks.png");
    delete window;
}

} // namespace
