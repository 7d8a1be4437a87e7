// The ABCD pad through the X11 back end under an Xvfb of the test's own, as a user's X server
// shows it: what another program reads of the window is the headless golden picture.

// The framework's headers before the X11 fixture: Xlib's macros would rename their words.
#include <memory>
#include <string>

#include "apps/plugin/entries/ZPluginEntries.h"
#include "shellui/morph/ZABCDEditor.h"
#include "tests/shell/effect/StateFixture.h"

#include "tests/gui/StyledX11Fixture.h"
#include "tests/gui/X11PixelsDiffering.h"

namespace {

class PadX11Test : public StyledX11Fixture<PadX11Test> {};

TEST_F(PadX11Test, ThePadLooksAsItsHeadlessPicture) {
    ZBitmap golden;
    golden.LoadPNGFile(ZString::Copy8Bit(
        (std::string(VANDREL_SOURCE_DIR) + "/tests/shellui/morph/golden/abcd_pad.png").c_str()));
    ASSERT_GT(golden.GetWidth(), 0);
    shelltest::UseFreshDataFolder();
    std::unique_ptr<ZAudioPlugin> made(ZCreateOrvanelPlugin());
    auto* plugin = dynamic_cast<ZOrvanelAudioEffectPlugin*>(made.get());
    ASSERT_NE(plugin, nullptr);
    plugin->presetSlots.current = 4;
    {
        ZOrvanelAudioEffectPlugin::ABCDEditor pad(nullptr, plugin);
        pad.x = 0.3;
        pad.y = 0.65;
        pad.DetectMinimalSizes();
        ws->SetRect(&pad, {20, 20, 20 + golden.GetWidth() - 1, 20 + golden.GetHeight() - 1});
        pad.ShowWindow();
        pad.PlaceTree();
        pad.Invalidate();
        PumpUntil([] { return false; }, 300);
        const ::Window xw = ::Window(Win32GetX11Window(static_cast<HWND>(ws->GetNativeHandle(&pad))));
        ASSERT_NE(xw, 0u);
        EXPECT_EQ(X11PixelsDiffering(peer, xw, golden), 0);
        pad.HideWindow();
    }
}

} // namespace
