// The equalizer's graph editor in a window shown through the X11 back end under an Xvfb of the
// test's own: what the X server shows equals the window's headless picture, before and after a
// band point is dragged.

// Every framework header before the X11 fixture: Xlib's macros would rename words of headers
// included after it.
#include "gui/ZWindows.h"
#include "tests/equalizer/ui/EqualizerScene.h"
#include "tests/gui/X11Fixture.h"
#include "tests/gui/X11PixelsDiffering.h"

namespace {

class X11EqualizerTest : public X11Fixture<X11EqualizerTest> {
protected:
    void SetUp() override {
        ZSetStyleFactory(nullptr);
        X11Fixture::SetUp();
    }
    int32_t Differing(ZWindow& window, int32_t& inked) {
        const HWND hwnd = Handle(window);
        const ::Window xw = ::Window(Win32GetX11Window(hwnd));
        EXPECT_NE(xw, 0u);
        ZBitmap headless;
        EXPECT_TRUE(ReadScreen(hwnd, headless));
        const int32_t differ = X11PixelsDiffering(peer, xw, headless, 620, 290);
        EXPECT_NE(differ, -1);
        if (differ < 0) return -1;
        inked = 0;
        const ZColor ground = headless.GetRow(5)[5];
        for (int32_t y = 0; y < 290; ++y)
            for (int32_t x = 0; x < 620; ++x)
                inked += !(headless.GetRow(y)[x] == ground);
        return differ;
    }
};

TEST_F(X11EqualizerTest, TheGraphLooksAsItsHeadlessPictureBeforeAndAfterADrag) {
    BuiltinModule module;
    ZTexturedStyle silver;
    golden::LoadSilver(silver);
    ZWindow window(nullptr, ZString("Equalizer"), ZString("Equalizer"));
    EqualizerScene scene(&window, &silver, 600, 260);
    scene.editor.posX = 10;
    scene.editor.posY = 20;
    scene.editor.Place();
    Place(window, 200, 200, 620, 290);
    window.ShowWindow();
    Pump(300);
    int32_t inked = 0;
    EXPECT_EQ(Differing(window, inked), 0);
    EXPECT_GT(inked, 20000);
    // Drag band 5 down by 40 pixels.
    auto& graph = scene.engine.bandGraph;
    const TorvaneBase::BandPoint& band = scene.engine.GetBand(4);
    const double before = band.y;
    ZSystemEvent e;
    e.type = ZSystemEvent::LeftButtonDown;
    e.x = scene.editor.posX + int32_t(std::lround(graph.PixelX(band.x)));
    e.y = scene.editor.posY + int32_t(std::lround(graph.PixelY(band.y)));
    e.state = 1;
    scene.editor.OnEvent(e);
    e.type = ZSystemEvent::MouseMove;
    e.y += 40;
    scene.editor.OnEvent(e);
    e.type = ZSystemEvent::LeftButtonUp;
    e.state = 0;
    scene.editor.OnEvent(e);
    ZGlobalEventProcessor.ExecuteEvents();
    Pump(300);
    EXPECT_LT(band.y, before - 5);
    EXPECT_EQ(Differing(window, inked), 0) << "the repaint reached the server";
    window.HideWindow();
    Pump(50);
}

} // namespace
