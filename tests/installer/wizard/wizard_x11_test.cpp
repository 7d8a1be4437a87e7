// The wizard through the X11 back end under an Xvfb of the test's own, as a user's X server shows
// it: the welcome page another program reads of the window is the headless golden picture.

// The framework's headers before the X11 fixture: Xlib's macros would rename their words.
#include "dialogs/windows/ZDialogWindows.h"
#include "installer/wizard/ZSetupPage.h"
#include "installer/wizard/ZSetupWindow.h"
#include "tests/installer/wizard/WizardPictures.h"

#include "tests/gui/StyledX11Fixture.h"
#include "tests/gui/X11PixelsDiffering.h"

namespace {

namespace fs = std::filesystem;

class WizardX11Test : public StyledX11Fixture<WizardX11Test> {
protected:
    WizardX11Test() : StyledX11Fixture("Default.zrf") {}
    void SetUp() override {
        StyledX11Fixture::SetUp();
        if (IsSkipped()) return;
        std::string pattern = (fs::temp_directory_path() / "vandrel-wizard-x11-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
    }
    void TearDown() override {
        std::error_code ignored;
        if (!folder_.empty()) fs::remove_all(folder_, ignored);
        StyledX11Fixture::TearDown();
    }
    fs::path folder_;
};

TEST_F(WizardX11Test, TheWelcomePageLooksAsItsHeadlessPicture) {
    ZBitmap golden;
    golden.LoadPNGFile(ZString::Copy8Bit(
        (std::string(VANDREL_SOURCE_DIR) + "/tests/installer/wizard/golden/onstart.png").c_str()));
    ZLargeResourceLibrary library;
    wizardpictures::PackWithPictures(wizardpictures::EveryPage(), folder_, library);
    ZSetupWindow window(library);
    ASSERT_EQ(ZString::Compare(window.GetCurrentPage()->name, ZString("onstart")), 0);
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
