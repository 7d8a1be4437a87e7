// A styled window painted by the window system's paint message through its back buffer: caption,
// caption buttons and a dozen controls of the generated "Silver" style, against the reviewed
// picture. The same window under an X server: styled_window_x11_test.cpp.

#include <gtest/gtest.h>

#include <algorithm>

#include "controls/value/ZSwitcher.h"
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

// The descendant of that name, depth first, or null.
ZControl* Find(ZControl* control, const char* name) {
    if (ZString::Compare(control->GetName(), ZString(name)) == 0) return control;
    for (ZControl* child : control->GetChildren())
        if (ZControl* found = Find(child, name)) return found;
    return nullptr;
}

// The small glyphs of both looks read at scale 1: the window's Close and Help buttons, the icon
// of a caption button of its own and a spin field's arrows, each drawn dark over a face as big
// as a user can tell apart, not a speck of two or three pixels.
class SmallGlyphs : public WindowTest, public testing::WithParamInterface<const char*> {
protected:
    void SetUp() override {
        Win32ResetInput();
        Win32ResetMonitors();
        Win32SetIdleLimitMS(2000);
        styledwindow::LoadGenerated(style, GetParam());
        root = new ZWindows(nullptr, &style, nullptr);
        ZGlobalWindows = root;
        ws = root->GetWindowSystem();
    }
    // The width and height of the dark pixels (the glyph's ink) in a control's rectangle.
    static ZPoint Ink(const ZBitmap& shown, ZControl* control) {
        const ZPoint at = control->GetScreenPosition();
        const ZPoint origin = control->GetWindow()->GetScreenPosition();
        int32_t left = INT32_MAX, right = -1, top = INT32_MAX, bottom = -1;
        for (int32_t y = 0; y < control->sizeY; ++y)
            for (int32_t x = 0; x < control->sizeX; ++x) {
                const int32_t px = at.x - origin.x + x, py = at.y - origin.y + y;
                const ZColor c = shown.GetRow(py)[px];
                if (299 * c.r + 587 * c.g + 114 * c.b >= 75000) continue;
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        return right < 0 ? ZPoint{0, 0} : ZPoint{right - left + 1, bottom - top + 1};
    }
    ZTexturedStyle style;
};

TEST_P(SmallGlyphs, CaptionButtonsAndSpinArrowsShowWholeGlyphs) {
    styledwindow::Scene scene;
    // A one-line spin field, as the band's order shows it.
    styledwindow::Put(new ZSwitcher(&scene.window, ZString("order"),
                                    new ZValueStepPercents(ZBoundValue<double>(0.5), 0.25, 0, 1), true),
                      320, 340, 172, 23);
    Place(scene.window, 40, 30, 600, 580);
    scene.window.ShowWindow();
    Drain();
    ZBitmap shown;
    ASSERT_TRUE(ReadScreen(Handle(scene.window), shown));
    // The window's own caption panel (the list's and the band panel's stand before it).
    ZControl* caption = nullptr;
    for (ZControl* child : scene.window.GetChildren())
        if (ZString::Compare(child->GetName(), ZString("CaptionPanel")) == 0) caption = child;
    ASSERT_NE(caption, nullptr);
    for (const char* name : {"Close", "Help", "Button0"}) {
        ZControl* button = Find(caption, name);
        ASSERT_NE(button, nullptr) << name;
        const ZPoint ink = Ink(shown, button);
        EXPECT_GE(ink.x, 8) << name;
        EXPECT_GE(ink.y, 8) << name;
    }
    ZControl* order = Find(&scene.window, "order");
    ASSERT_NE(order, nullptr);
    for (const char* name : {"Up", "Down"}) {
        ZControl* arrow = Find(order, name);
        ASSERT_NE(arrow, nullptr) << name;
        const ZPoint ink = Ink(shown, arrow);
        EXPECT_GE(ink.x, 3) << name;
        EXPECT_GE(ink.y, 5) << name;
    }
}

INSTANTIATE_TEST_SUITE_P(BothLooks, SmallGlyphs, testing::Values("Default.zrf", "Silver.zrf"),
                         [](const testing::TestParamInfo<const char*>& info) {
                             const std::string file = info.param;
                             return file.substr(0, file.find('.'));
                         });

} // namespace
