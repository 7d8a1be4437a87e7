// The effect's editor panels on the headless back end, as the shell's parameter panel opens them:
// in the "Silver" look collapsed bands as it opens and the band table shown, and the band table in
// the "Default" look.

#include <gtest/gtest.h>

#include "apps/plugin/entries/ZPluginEntries.h"
#include "editors/panel/ZPluginParameters.h"
#include "equalizer/torvane/TorvaneAudioEffectPlugin.h"
#include "gui/ZWindow.h"
#include "tests/editors/EditorWindowShot.h"
#include "tests/equalizer/ui/EqualizerScene.h"

namespace {

using EditorPanelsGolden = EditorWindowShotTest;

// The effect with two bands shaping the curve: the fourth band raised, the low shelf cut.
struct ShapedEffect {
    ShapedEffect() {
        EXPECT_EQ(ZAudioEffectPluginHost::Create(&system, TorvaneAudioEffectPluginInterface,
                                                 ZString("Vandrel"), &host),
                  0);
        effect = dynamic_cast<TorvaneAudioEffectPlugin*>(reinterpret_cast<ZPlugin*>(host->effectHandle));
        if (!effect) return;
        effect->SetFormat(2, 48000);
        effect->engine.GetBand(3).y = 6;
        effect->engine.GetBand(0).enabled = 1;
        effect->engine.GetBand(0).y = -4;
        effect->engine.MarkAllBandsChanged();
        effect->Update();
    }
    ~ShapedEffect() { delete host; }
    ZPluginSystem system;
    ZAudioEffectPluginHost* host = nullptr;
    TorvaneAudioEffectPlugin* effect = nullptr;
};

// The module's resources hold the band point images; it stays for the program, since ending it
// ends the font library the fixture's style still holds fonts of.
void KeepBuiltinModule() {
    static BuiltinModule* const builtin = new BuiltinModule;
    (void)builtin;
}

TEST_F(EditorPanelsGolden, AsItOpensAndWithTheBandsShown) {
    Look("Silver.zrf");
    KeepBuiltinModule();
    {
        ShapedEffect shaped;
        ASSERT_NE(shaped.effect, nullptr);
        ZWindow window(nullptr, ZString("Editor"), ZString("Editor"));
        auto* panel = new ZPluginParameters(&window, ZString("MainPluginParameters"), false, false);
        window.SetOverlayControl(panel);
        panel->SetPlugin(shaped.host);
        ZBitmap opened = Shoot(window, 600, 620);
        ExpectGolden(opened, "tests/equalizer/torvane/golden", "editor_panels.png");
        ZControl* bands = panel->GetUserContainer()->GetChildren().back();
        bands->SetCollapsed(false); // as its caption's collapse button does
        ZBitmap shown = Shoot(window, 600, 780);
        ExpectGolden(shown, "tests/equalizer/torvane/golden", "editor_panels_bands.png");
        // Opened, the panel holds the whole band table.
        for (ZControl* c : bands->GetChildren())
            if (c->visible) EXPECT_LE(c->posY + c->sizeY, bands->sizeY) << Ascii(c->GetName());
        panel->SetPlugin(nullptr);
        window.HideWindow();
    }
    Dispatch();
}

// The band table in the "Default" look: every band's frequency, gain and Q read whole.
TEST_F(EditorPanelsGolden, TheBandsShownInTheDefaultLook) {
    Look("Default.zrf");
    KeepBuiltinModule();
    {
        ShapedEffect shaped;
        ASSERT_NE(shaped.effect, nullptr);
        ZWindow window(nullptr, ZString("Editor"), ZString("Editor"));
        auto* panel = new ZPluginParameters(&window, ZString("MainPluginParameters"), false, false);
        window.SetOverlayControl(panel);
        panel->SetPlugin(shaped.host);
        ZControl* bands = panel->GetUserContainer()->GetChildren().back();
        bands->SetCollapsed(false);
        ZBitmap shown = Shoot(window, 600, 780);
        ExpectGolden(shown, "tests/equalizer/torvane/golden", "editor_panels_bands_default.png");
        panel->SetPlugin(nullptr);
        window.HideWindow();
    }
    Dispatch();
}

} // namespace
