// The MIDI settings window through the X11 back end under an Xvfb of the test's own, as a user's
// host shows it: what another program reads of the window is the reviewed headless picture.

// The framework's headers before the X11 fixture: Xlib's macros would rename their words.
#include "shell/effect/ZAudioEffectPluginToAudioPluginAdapter.h"
#include "shellui/controllers/ZControllerEditor.h"
#include "tests/shell/effect/StateFixture.h"
#include "tests/shellui/windows/MidiSettingsPicture.h"

#include "tests/gui/StyledX11Fixture.h"
#include "tests/gui/X11PixelsDiffering.h"

namespace {

class ShellWindowsX11 : public StyledX11Fixture<ShellWindowsX11> {};

TEST_F(ShellWindowsX11, TheMIDISettingsWindowLooksAsItsHeadlessPicture) {
    ZBitmap golden;
    golden.LoadPNGFile(ZString::Copy8Bit(
        (std::string(VANDREL_SOURCE_DIR) + "/tests/shellui/windows/golden/midi_settings_window.png")
            .c_str()));
    ASSERT_GT(golden.GetWidth(), 0);
    statetest::Rig<ZAudioEffectPluginToAudioPluginAdapter> rig;
    ZAudioEffectPluginToAudioPluginAdapter& shell = rig.plugin;
    midipicture::Configure(shell);
    ZControllerEditor window(nullptr, shell, 1);
    midipicture::Select(window);
    // Opened as the shell opens it: at the size its controls need, the picture's size.
    window.RefreshWindow();
    const ZRect r = window.GetWindowRect();
    ASSERT_EQ(r.right - r.left + 1, golden.GetWidth());
    ASSERT_EQ(r.bottom - r.top + 1, golden.GetHeight());
    ws->SetRect(&window, {20, 20, 20 + golden.GetWidth() - 1, 20 + golden.GetHeight() - 1});
    window.ShowWindow();
    window.PlaceTree();
    window.Invalidate();
    PumpUntil([] { return false; }, 300);
    const ::Window xw = ::Window(Win32GetX11Window(static_cast<HWND>(ws->GetNativeHandle(&window))));
    ASSERT_NE(xw, 0u);
    EXPECT_EQ(X11PixelsDiffering(peer, xw, golden), 0);
    window.HideWindow();
}

} // namespace
