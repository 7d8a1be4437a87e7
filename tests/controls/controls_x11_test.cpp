// The control sheet in the "Default" look through the X11 back end under an Xvfb of the test's
// own, as a host's X server shows it: the picture another program reads of the window is the
// headless one.

// The framework's headers before the X11 fixture: Xlib's macros would rename their words.
#include "gui/ZWindow.h"
#include "tests/controls/ControlSheet.h"

#include "tests/gui/StyledX11Fixture.h"
#include "tests/gui/X11PixelsDiffering.h"

namespace {

class ControlsX11Test : public StyledX11Fixture<ControlsX11Test> {
protected:
    ControlsX11Test() : StyledX11Fixture("Default.zrf") {}
};

TEST_F(ControlsX11Test, TheControlSheetLooksAsItsHeadlessPicture) {
    ZBitmap golden;
    golden.LoadPNGFile(ZString::Copy8Bit(
        (std::string(VANDREL_SOURCE_DIR) + "/tests/controls/golden/controls_default.png").c_str()));
    ZWindow window(nullptr, ZString("Sheet"), ZString("Sheet"));
    ZAxisRendererPercents percents(0, 100, 25);
    const ZPoint size = BuildControlSheet(window, percents);
    ASSERT_EQ(size.x, golden.GetWidth());
    ASSERT_EQ(size.y, golden.GetHeight());
    window.RefreshWindow();
    ws->SetRect(&window, {200, 150, 200 + size.x - 1, 150 + size.y - 1});
    window.ShowWindow();
    window.PlaceTree();
    window.Invalidate();
    PumpUntil([] { return false; }, 300);
    const ::Window xw = ::Window(Win32GetX11Window(static_cast<HWND>(ws->GetNativeHandle(&window))));
    ASSERT_NE(xw, 0u);
    const int32_t differ = X11PixelsDiffering(peer, xw, golden, size.x, size.y);
    EXPECT_EQ(differ, 0);
}

} // namespace
