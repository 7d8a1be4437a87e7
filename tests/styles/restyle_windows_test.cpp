// Restyling the open windows of a style: only the windows that use it are laid out again.

#include <gtest/gtest.h>

#include "gui/control/ZStyle.h"
#include "tests/gui/GuiTestKit.h"

namespace {

class RestyleWindowsTest : public GuiTest {
protected:
    // Input and monitors are reset before the root is made, so that the root starts from that
    // state and not from what an earlier test left.
    void SetUp() override {
        Win32ResetInput();
        Win32ResetMonitors();
        Win32SetIdleLimitMS(2000);
        root = new ZWindows(nullptr, &defaultStyle, nullptr);
        ZGlobalWindows = root;
        ws = root->GetWindowSystem();
    }
    // As members of the fixture both styles outlive the windows, which are locals of the test body
    // and are destroyed at its end.
    ZStyle defaultStyle, other;
};

TEST_F(RestyleWindowsTest, OnlyTheWindowsOfTheStyleAreLaidOutAgain) {
    TestWindow plain(*root, 0, 0, 100, 50);     // the default style
    TestWindow own(*root, 0, 60, 100, 50);      // the default style too
    TestWindow another(*root, 0, 120, 100, 50); // a style of its own
    another.SetStyle(&other);
    ZControl unregistered; // not a window of the root
    // The flag is set by hand on all four, so a false one further down shows that the restyling
    // cleared it.
    for (ZControl* w : {static_cast<ZControl*>(&plain), static_cast<ZControl*>(&own),
                        static_cast<ZControl*>(&another), &unregistered})
        w->minimalSizesDetected = true;
    // Read after SetStyle, so that refreshes from setting up the windows don't count; the checks
    // look at the difference from here.
    const int32_t p = plain.GetRefreshCount(), o = own.GetRefreshCount(), a = another.GetRefreshCount();

    root->RestyleWindows(&defaultStyle);
    EXPECT_EQ(plain.GetRefreshCount(), p + 1);
    EXPECT_EQ(own.GetRefreshCount(), o + 1);
    EXPECT_EQ(another.GetRefreshCount(), a);
    EXPECT_FALSE(plain.minimalSizesDetected) << "the detected minimal sizes are forgotten";
    EXPECT_TRUE(another.minimalSizesDetected);
    EXPECT_TRUE(unregistered.minimalSizesDetected);

    root->RestyleWindows(nullptr); // the default style
    EXPECT_EQ(plain.GetRefreshCount(), p + 2);
    EXPECT_EQ(another.GetRefreshCount(), a);

    // The reverse of the first call: the default windows stay at p + 2 and the third goes from a
    // to a + 1.
    root->RestyleWindows(&other);
    EXPECT_EQ(plain.GetRefreshCount(), p + 2);
    EXPECT_EQ(another.GetRefreshCount(), a + 1);
    EXPECT_FALSE(another.minimalSizesDetected);
}

TEST(RestyleWindows, NoStyleAndNoDefaultStyleDoesNothing) {
    Win32ResetInput();
    // The factory is cleared before the root is made, and the assertion below confirms that a root
    // given no style then has none.
    ZSetStyleFactory(nullptr);
    ZWindows root(nullptr, nullptr, nullptr);
    ASSERT_EQ(root.GetDefaultStyle(), nullptr);
    TestWindow w(root, 0, 0, 100, 50);
    const int32_t before = w.GetRefreshCount();
    root.RestyleWindows(nullptr);
    EXPECT_EQ(w.GetRefreshCount(), before);
}

} // namespace
