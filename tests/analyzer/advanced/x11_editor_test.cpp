// The analyzer's graph editor fed a 1 kHz sine in a window shown through the X11 back end under an
// Xvfb of the test's own: what the X server shows equals the window's headless picture.

// Every framework header before the X11 fixture: Xlib's macros would rename words of headers
// included after it.
#include "gui/ZWindows.h"
#include "tests/analyzer/advanced/AdvancedScene.h"
#include "tests/gui/X11Fixture.h"

#include <X11/Xutil.h>

namespace {

class X11AnalyzerTest : public X11Fixture<X11AnalyzerTest> {
protected:
    void SetUp() override {
        ZSetStyleFactory(nullptr);
        X11Fixture::SetUp();
    }
};

TEST_F(X11AnalyzerTest, TheFedGraphEditorLooksAsItsHeadlessPicture) {
    ZTexturedStyle silver;
    golden::LoadSilver(silver);
    ZWindow window(nullptr, ZString("Analyzer"), ZString("Analyzer"));
    SineScene scene(&window, &silver);
    scene.editor->posX = 10;
    scene.editor->posY = 10;
    scene.editor->Place();
    Place(window, 200, 200, 500, 320);
    window.ShowWindow();
    Pump(300);
    const HWND hwnd = Handle(window);
    const ::Window xw = ::Window(Win32GetX11Window(hwnd));
    ASSERT_NE(xw, 0u);
    ZBitmap headless;
    ASSERT_TRUE(ReadScreen(hwnd, headless));
    XImage* image = XGetImage(peer, xw, 0, 0, 500, 320, AllPlanes, ZPixmap);
    ASSERT_NE(image, nullptr);
    int32_t differ = 0, inked = 0;
    const ZColor ground = headless.GetRow(2)[2];
    for (int32_t y = 0; y < 320; ++y)
        for (int32_t x = 0; x < 500; ++x) {
            const ZColor h = headless.GetRow(y)[x];
            const uint32_t expected = uint32_t(h.r) << 16 | uint32_t(h.g) << 8 | h.b;
            differ += (XGetPixel(image, x, y) & 0xFFFFFF) != expected;
            inked += !(h == ground);
        }
    XDestroyImage(image);
    EXPECT_EQ(differ, 0);
    EXPECT_GT(inked, 20000);
    // The curve was brought up to date by the window's paint: the reference is the sine's.
    EXPECT_GT(scene.analyzer.GetNormalizationReference(), 0);
    window.HideWindow();
    Pump(50);
}

} // namespace
