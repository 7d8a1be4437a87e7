// The styled window of styled_window_test.cpp shown through the X11 back end under an Xvfb of
// the test's own: what another program of that server sees equals the reviewed headless picture.

// The framework's headers before the X11 fixture: Xlib's macros would rename their words.
#include "tests/styles/StyledWindowKit.h"

#include "tests/gui/X11Fixture.h"
#include "tests/gui/X11PixelsDiffering.h"

#include <X11/Xutil.h>

namespace {

class StyledWindowX11Test : public X11Fixture<StyledWindowX11Test> {
protected:
    void SetUp() override {
        // The fixture's first root looks for a default style: it gets one ready; the window's
        // root then takes the generated "Silver".
        auto* first = new ZTexturedStyle;
        styledwindow::LoadGenerated(*first, "Silver.zrf");
        ZSetNextDefaultStyle(first);
        X11Fixture::SetUp();
        ZSetNextDefaultStyle(nullptr); // not taken when the fixture skipped
        if (IsSkipped()) return;
        styledwindow::LoadGenerated(silver, "Silver.zrf");
        ZGlobalWindows = nullptr;
        delete root;
        root = new ZWindows(nullptr, &silver, nullptr);
        ZGlobalWindows = root;
        ws = root->GetWindowSystem();
    }
    ZTexturedStyle silver;
};

TEST_F(StyledWindowX11Test, TheServerShowsTheReviewedPicture) {
    styledwindow::Scene scene;
    Place(scene.window, 40, 30, 600, 580);
    scene.window.ShowWindow();
    Pump(300);
    const ::Window xw = ::Window(Win32GetX11Window(Handle(scene.window)));
    ASSERT_NE(xw, 0u);
    ZBitmap golden;
    golden.LoadPNGFile(
        ZString((std::string(VANDREL_SOURCE_DIR) + "/tests/styles/golden/styled_window.png").c_str()));
    ASSERT_EQ(golden.GetWidth(), 600);
    const int32_t differ = X11PixelsDiffering(peer, xw, golden, 600, 580);
    EXPECT_EQ(differ, 0);
}

} // namespace
