// The meters panel in the "Silver" look through the X11 back end under an Xvfb of the test's own,
// as a host's X server shows it: the picture another program reads of the window is the headless
// one.

// The framework's headers before the X11 fixture: Xlib's macros would rename their words.
#include <gtest/gtest.h>

#include <string>

#include "gui/ZWindow.h"
#include "tests/analyzer/meters/MetersPanel.h"

#include "tests/gui/StyledX11Fixture.h"
#include "tests/gui/X11PixelsDiffering.h"

namespace {

class MetersX11Test : public StyledX11Fixture<MetersX11Test> {
protected:
    MetersX11Test() : StyledX11Fixture("Silver.zrf") {}
};

TEST_F(MetersX11Test, TheMetersPanelLooksAsItsHeadlessPicture) {
    ZBitmap golden;
    golden.LoadPNGFile(ZString::Copy8Bit(
        (std::string(VANDREL_SOURCE_DIR) + "/tests/analyzer/meters/golden/meters_panel.png").c_str()));
    ZWindow window(nullptr, ZString("Meters"), ZString("Meters"));
    ZMeterGroup holder;
    BuildMetersPanel(window, holder);
    const int32_t w = golden.GetWidth(), h = golden.GetHeight();
    ws->SetRect(&window, {200, 150, 200 + w - 1, 150 + h - 1});
    window.ShowWindow();
    window.PlaceTree();
    window.Invalidate();
    PumpUntil([] { return false; }, 300);
    const ::Window xw = ::Window(Win32GetX11Window(static_cast<HWND>(ws->GetNativeHandle(&window))));
    ASSERT_NE(xw, 0u);
    const int32_t differ = X11PixelsDiffering(peer, xw, golden, w, h);
    EXPECT_EQ(differ, 0);
    holder.Detach();
}

} // namespace
