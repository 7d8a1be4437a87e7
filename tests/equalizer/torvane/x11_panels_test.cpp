// The effect's editor panels in a window shown through the X11 back end under an Xvfb of the
// test's own, as a host's window shows them: what the X server shows equals the window's headless
// picture as it opens, after the Bands panel is opened and after the analyzer is switched on.

// Every framework header before the X11 fixture: Xlib's macros would rename words of headers
// included after it.
#include "apps/plugin/entries/ZPluginEntries.h"
#include "controls/ZButton.h"
#include "editors/panel/ZPluginParameters.h"
#include "equalizer/torvane/TorvaneAudioEffectPlugin.h"
#include "gui/ZWindows.h"
#include "tests/equalizer/ui/EqualizerScene.h"
#include "tests/gui/X11Fixture.h"
#include "tests/gui/X11PixelsDiffering.h"

namespace {

constexpr int32_t Width = 600, Height = 640;

class X11EqualizerPanelsTest : public X11Fixture<X11EqualizerPanelsTest> {
protected:
    void SetUp() override {
        ZSetStyleFactory(nullptr);
        X11Fixture::SetUp();
    }
    // Pixels the server shows otherwise than the headless picture; inked: those unlike the
    // top-left corner's.
    int32_t Differing(ZWindow& window, int32_t& inked) {
        const HWND hwnd = Handle(window);
        const ::Window xw = ::Window(Win32GetX11Window(hwnd));
        EXPECT_NE(xw, 0u);
        ZBitmap headless;
        EXPECT_TRUE(ReadScreen(hwnd, headless));
        const int32_t differ = X11PixelsDiffering(peer, xw, headless, Width, Height);
        EXPECT_NE(differ, -1);
        inked = 0;
        const ZColor ground = headless.GetRow(2)[2];
        for (int32_t y = 0; y < Height; ++y)
            for (int32_t x = 0; x < Width; ++x)
                inked += !(headless.GetRow(y)[x] == ground);
        return differ;
    }
};

TEST_F(X11EqualizerPanelsTest, ThePanelsLookAsTheirHeadlessPictureAsTheyChange) {
    BuiltinModule module;
    ZTexturedStyle silver;
    golden::LoadSilver(silver);
    ZPluginSystem system;
    ZAudioEffectPluginHost* host = nullptr;
    ASSERT_EQ(
        ZAudioEffectPluginHost::Create(&system, TorvaneAudioEffectPluginInterface, ZString("Vandrel"), &host),
        0);
    auto* effect = dynamic_cast<TorvaneAudioEffectPlugin*>(reinterpret_cast<ZPlugin*>(host->effectHandle));
    ASSERT_NE(effect, nullptr);
    effect->SetFormat(2, 48000);
    effect->engine.GetBand(3).y = 6;
    effect->engine.MarkAllBandsChanged();
    effect->Update();
    {
        ZWindow window(nullptr, ZString("Editor"), ZString("Editor"));
        window.SetStyle(&silver);
        auto* panel = new ZPluginParameters(&window, ZString("MainPluginParameters"), false, false);
        window.SetOverlayControl(panel);
        panel->SetPlugin(host);
        Place(window, 100, 60, Width, Height);
        window.ShowWindow();
        Pump(300);
        int32_t inked = 0;
        EXPECT_EQ(Differing(window, inked), 0);
        EXPECT_GT(inked, 20000);

        ZControl* bands = panel->GetUserContainer()->GetChildren().back();
        bands->SetCollapsed(false);
        Pump(300);
        EXPECT_EQ(Differing(window, inked), 0) << "the opened panel reached the server";

        // The analyzer switched on from its tool bar.
        ZButton* analyzer = nullptr;
        for (ZControl* c : effect->analyzer.GetGraphEditor()->GetChildren())
            if (ZString::Compare(c->GetName(), ZString("Analyzer")) == 0)
                analyzer = dynamic_cast<ZButton*>(c);
        ASSERT_NE(analyzer, nullptr);
        analyzer->Click(0, 0);
        ZGlobalEventProcessor.ExecuteEvents();
        EXPECT_TRUE(effect->analyzer.enabled);
        Pump(300);
        EXPECT_EQ(Differing(window, inked), 0) << "the switched button reached the server";
        panel->SetPlugin(nullptr);
        window.HideWindow();
        Pump(50);
    }
    delete host;
}

} // namespace
