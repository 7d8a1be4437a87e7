// The envelope point menu through the X11 back end under an Xvfb of the test's own: with the
// pointer warped by another client, the menu's top-left corner is where the pointer is.

// Every framework header before the X11 fixture: Xlib's macros would rename words of headers
// included after it.
#include "editors/ZEnvelopeGraphMenu.h"
#include "editors/grapheditor/ZGraphEditor.h"
#include "gui/ZWindows.h"
#include "tests/gui/X11Fixture.h"

namespace {

class X11PointMenuTest : public X11Fixture<X11PointMenuTest> {
protected:
    void SetUp() override {
        ZSetStyleFactory(nullptr);
        X11Fixture::SetUp();
    }
};

TEST_F(X11PointMenuTest, TheMenuOpensAtThePointer) {
    // The graph outlives the window, whose closing still reaches the editor's graphs.
    ZEnvelope envelope;
    ZEnvelopeGraph graph;
    ZWindow window(nullptr, ZString("Main"), ZString("Main"));
    Place(window, 60, 60, 420, 260);
    auto* editor = new ZGraphEditor(&window, ZString("Envelope"));
    window.SetOverlayControl(editor);
    envelope.AddEndPoints(0, 1);
    graph.SetEnvelope(&envelope);
    editor->AddGraph(&graph, true);
    window.ShowWindow();
    Pump(200);

    const ::Window root = DefaultRootWindow(peer);
    XWarpPointer(peer, 0, root, 0, 0, 0, 0, 157, 133);
    XSync(peer, False);
    Pump(50);

    ZEnvelopeGraphMenu menu(editor, &graph, ZPoint{40, 40}, {}, true);
    int32_t left = -1, top = -1;
    Win32AddIdleStep([&] {
        const ::Window xw = ::Window(Win32GetX11Window(static_cast<HWND>(ws->GetNativeHandle(&menu))));
        ASSERT_NE(xw, 0u);
        XSync(peer, False);
        int x = 0, y = 0;
        ::Window child = 0;
        XTranslateCoordinates(peer, xw, root, 0, 0, &x, &y, &child);
        left = x;
        top = y;
        menu.EndModal(ZControl::ModalCancel);
    });
    EXPECT_EQ(menu.ExecuteMenu(), int32_t(ZControl::ModalCancel));
    EXPECT_EQ(left, 157);
    EXPECT_EQ(top, 133);
    EXPECT_EQ(envelope.GetPointCount(), 2) << "closed without a command";
}

} // namespace
