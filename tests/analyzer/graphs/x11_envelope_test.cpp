// An envelope editor in a window shown through the X11 back end under an Xvfb of the test's own:
// what the X server shows equals the window's headless picture, before and after a point is
// dragged with the mouse.

// Every framework header before the X11 fixture: Xlib's macros would rename words of headers
// included after it.
#include "analyzer/graphs/ZEnvelopeGraph.h"
#include "gui/ZWindows.h"
#include "tests/editors/grapheditor/GoldenKit.h"
#include "tests/gui/X11Fixture.h"
#include "tests/gui/X11PixelsDiffering.h"

namespace {

class X11EnvelopeTest : public X11Fixture<X11EnvelopeTest> {
protected:
    void SetUp() override {
        ZSetStyleFactory(nullptr);
        X11Fixture::SetUp();
    }
    // Pixels that differ between the server's window and the headless picture; inked: pixels
    // unlike the window's ground.
    int32_t Differing(ZWindow& window, int32_t& inked) {
        const HWND hwnd = Handle(window);
        const ::Window xw = ::Window(Win32GetX11Window(hwnd));
        EXPECT_NE(xw, 0u);
        ZBitmap headless;
        EXPECT_TRUE(ReadScreen(hwnd, headless));
        const int32_t differ = X11PixelsDiffering(peer, xw, headless, 320, 190);
        EXPECT_NE(differ, -1);
        if (differ < 0) return -1;
        inked = 0;
        const ZColor ground = headless.GetRow(5)[5];
        for (int32_t y = 0; y < 190; ++y)
            for (int32_t x = 0; x < 320; ++x)
                inked += !(headless.GetRow(y)[x] == ground);
        return differ;
    }
};

TEST_F(X11EnvelopeTest, TheEnvelopeEditorLooksAsItsHeadlessPictureBeforeAndAfterADrag) {
    ZTexturedStyle silver;
    golden::LoadSilver(silver);
    ZWindow window(nullptr, ZString("Envelope"), ZString("Envelope"));
    auto* editor = new ZGraphEditor(&window, ZString("Envelope"));
    editor->SetStyle(&silver);
    ZEnvelope envelope;
    envelope.AddEndPoints(0.2, 0.8);
    envelope.points.insert(envelope.points.begin() + 1, ZEnvelope::Point(0.5, 0.3, 0.4));
    ZEnvelopeGraph graph;
    graph.SetEnvelope(&envelope);
    editor->AddGraph(&graph, true);
    editor->posX = 10;
    editor->posY = 20;
    editor->sizeX = 300;
    editor->sizeY = 160;
    editor->Place();
    Place(window, 200, 200, 320, 190);
    window.ShowWindow();
    Pump(300);
    int32_t inked = 0;
    EXPECT_EQ(Differing(window, inked), 0);
    EXPECT_GT(inked, 5000);
    // Drag the middle point up by 40 pixels.
    const int32_t x = editor->posX + graph.ToScreenX(0.5), y = editor->posY + graph.ToScreenY(0.3);
    ZSystemEvent e;
    e.type = ZSystemEvent::LeftButtonDown;
    e.x = x;
    e.y = y;
    e.state = 1;
    editor->OnEvent(e);
    e.type = ZSystemEvent::MouseMove;
    e.y = y - 40;
    editor->OnEvent(e);
    e.type = ZSystemEvent::LeftButtonUp;
    e.state = 0;
    editor->OnEvent(e);
    Pump(300);
    EXPECT_GT(envelope.points[1].y, 0.5);
    EXPECT_EQ(Differing(window, inked), 0) << "the repaint reached the server";
    window.HideWindow();
    Pump(50);
}

} // namespace
