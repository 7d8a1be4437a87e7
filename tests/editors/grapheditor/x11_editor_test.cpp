// A graph editor with the frequency axis, two line graphs and an areas graph in a window shown
// through the X11 back end under an Xvfb of the test's own: what the X server shows equals the
// window's headless picture.

// Every framework header before the X11 fixture: Xlib's macros would rename words of headers
// included after it.
#include "gui/ZWindows.h"
#include "tests/editors/grapheditor/GoldenKit.h"
#include "tests/gui/X11Fixture.h"

#include <X11/Xutil.h>

namespace {

class X11GraphEditorTest : public X11Fixture<X11GraphEditorTest> {
protected:
    // The root takes the window test style, not the textured default the styles library
    // installs (its style file is not a resource of this program).
    void SetUp() override {
        ZSetStyleFactory(nullptr);
        X11Fixture::SetUp();
    }
    // Shows the 320 x 190 window with the scene's editor at (10, 20) and counts the pixels where
    // the X server's picture differs from the headless one, and those the editor inked.
    void ShowAndCompare(ZWindow& window, golden::FrequencyScene& scene, int32_t& differ, int32_t& inked) {
        differ = inked = -1;
        scene.editor.posX = 10;
        scene.editor.posY = 20;
        Place(window, 200, 200, 320, 190);
        window.ShowWindow();
        Pump(300);
        const HWND hwnd = Handle(window);
        const ::Window xw = ::Window(Win32GetX11Window(hwnd));
        ASSERT_NE(xw, 0u);
        ZBitmap headless;
        ASSERT_TRUE(ReadScreen(hwnd, headless));
        ASSERT_EQ(headless.GetWidth(), 320);
        XImage* image = XGetImage(peer, xw, 0, 0, 320, 190, AllPlanes, ZPixmap);
        ASSERT_NE(image, nullptr);
        differ = inked = 0;
        const ZColor ground = headless.GetRow(25)[15];
        for (int32_t y = 0; y < 190; ++y)
            for (int32_t x = 0; x < 320; ++x) {
                const ZColor h = headless.GetRow(y)[x];
                const uint32_t expected = uint32_t(h.r) << 16 | uint32_t(h.g) << 8 | h.b;
                differ += (XGetPixel(image, x, y) & 0xFFFFFF) != expected;
                inked += !(h == ground);
            }
        XDestroyImage(image);
    }
};

TEST_F(X11GraphEditorTest, TheFrequencyEditorLooksAsItsHeadlessPicture) {
    ZTexturedStyle silver;
    golden::LoadSilver(silver);
    ZWindow window(nullptr, ZString("Graphs"), ZString("Graphs"));
    golden::FrequencyScene scene(&window, &silver, 300, 160);
    int32_t differ = 0, inked = 0;
    ShowAndCompare(window, scene, differ, inked);
    EXPECT_EQ(differ, 0);
    EXPECT_GT(inked, 5000); // the editor was painted, not only the window
}

// The frequency axis below, a percent scale on the left and a line graph, shown by the X server
// as the window's headless picture.
TEST_F(X11GraphEditorTest, APercentScaleBesideTheFrequencyAxisLooksAsItsHeadlessPicture) {
    ZTexturedStyle silver;
    golden::LoadSilver(silver);
    ZWindow window(nullptr, ZString("Percents"), ZString("Percents"));
    golden::FrequencyScene scene(&window, &silver, 300, 160);
    ZAxisRendererPercents percents(0, 100, 25);
    scene.editor.leftAxis = &percents;
    int32_t differ = 0, inked = 0;
    ShowAndCompare(window, scene, differ, inked);
    EXPECT_EQ(differ, 0);
    EXPECT_GT(inked, 5000);
}

} // namespace
