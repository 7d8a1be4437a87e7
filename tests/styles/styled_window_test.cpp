// A styled window painted by the window system's paint message through its back buffer: caption,
// caption buttons and a dozen controls of the generated "Silver" style, against the reviewed
// picture. The same window under an X server: styled_window_x11_test.cpp.

#include <gtest/gtest.h>

#include "tests/gui/WindowKit.h"
#include "tests/styles/StyleFilesKit.h"
#include "tests/styles/StyledWindowKit.h"

namespace {

class StyledWindowTest : public WindowTest {
protected:
    void SetUp() override {
        // The root takes the style: a root made without one would look for a built-in style.
        Win32ResetInput();
        Win32ResetMonitors();
        Win32SetIdleLimitMS(2000);
        styledwindow::LoadGenerated(silver, "Silver.zrf");
        root = new ZWindows(nullptr, &silver, nullptr);
        ZGlobalWindows = root;
        ws = root->GetWindowSystem();
    }
    ZTexturedStyle silver;
};

TEST_F(StyledWindowTest, TheWindowWithItsCaptionButtonsAndControlsAsReviewed) {
    styledwindow::Scene scene;
    Place(scene.window, 40, 30, 600, 580);
    scene.window.ShowWindow();
    Drain();
    ZBitmap shown;
    ASSERT_TRUE(ReadScreen(Handle(scene.window), shown));
    ASSERT_EQ(shown.GetWidth(), 600);
    ASSERT_EQ(shown.GetHeight(), 580);
    stylefiles::ExpectGolden(shown, "styled_window.png");
}

} // namespace
