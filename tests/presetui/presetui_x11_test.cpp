// The preset window through the X11 back end under an Xvfb of the test's own, the way a host
// shows it: what another program of that server sees equals the window's headless picture.

// The framework's headers before the X11 fixture: Xlib's macros would rename their words.
#include "tests/presetui/PresetWindowSupport.h"

#include "tests/gui/StyledX11Fixture.h"
#include "tests/gui/X11PixelsDiffering.h"
#include "tests/support/TempPattern.h"

namespace {

using namespace presetuitest;

class PresetWindowX11 : public StyledX11Fixture<PresetWindowX11> {
protected:
    void SetUp() override {
        StyledX11Fixture::SetUp();
        if (IsSkipped()) return;
        std::string patternPattern = TempPattern("vandrel-presetui-x11-XXXXXX");
        char* pattern = patternPattern.data();
        data = mkdtemp(pattern);
        setenv("XDG_DATA_HOME", data.c_str(), 1);
        ZDialogScript::Reset();
        ZInstallPresetWindows();
        WriteFile(data / "Orvanel" / "Vandrelpresets.xml",
                  "<Vandrelpresets><preset name=\"Warm\"/><Directory Name=\"Drums\"><preset name=\"Kick\"/>"
                  "</Directory></Vandrelpresets>");
    }
    void TearDown() override {
        ZDialogScript::Reset();
        StyledX11Fixture::TearDown();
        std::error_code ignored;
        fs::remove_all(data, ignored);
    }
    // The window at a fixed size, shown and painted.
    std::unique_ptr<presetuitest::Window> Show(Managed& managed) {
        auto window = std::make_unique<presetuitest::Window>(managed.presets, nullptr);
        ws->SetRect(window.get(), {40, 40, 40 + 900 - 1, 40 + 440 - 1});
        window->ShowWindow();
        return window;
    }
    fs::path data;
};

TEST_F(PresetWindowX11, TheServerShowsTheHeadlessWindow) {
    Win32CloseX11();
    Win32SetMonitors({{{0, 0, 1280, 1024}, {0, 0, 1280, 1024}}});
    ZBitmap headless;
    {
        Managed managed;
        auto window = Show(managed);
        window->UpdateWindow();
        Drain();
        ASSERT_TRUE(ReadScreen(Handle(*window), headless));
        window->HideWindow();
    }
    Win32ResetMonitors();
    ASSERT_TRUE(Win32SelectX11(server.Display()));

    Managed managed;
    auto window = Show(managed);
    Pump(300);
    const ::Window xw = ::Window(Win32GetX11Window(Handle(*window)));
    ASSERT_NE(xw, 0u);
    ASSERT_EQ(headless.GetWidth(), 900);
    ASSERT_EQ(headless.GetHeight(), 440);
    EXPECT_EQ(X11PixelsDiffering(peer, xw, headless, 900, 440), 0);
    window->HideWindow();
}

} // namespace
