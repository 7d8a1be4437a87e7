// Windows of the test style painted through the renderer by the window system's paint message:
// the picture against a reviewed golden, a repaint of one control, the order of painting and of
// the paint hooks, and the same picture as another program sees it under an X server.

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/gui/WindowKit.h"
#include "tests/gui/XvfbServer.h"

// Last: Xlib's macros would rename words of the headers above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

std::string RendererGoldenPath() {
    return std::string(VANDREL_SOURCE_DIR) + "/tests/gui/golden/renderer_window.png";
}

// Records the senders of the paint hooks it is attached to.
struct HookRecorder : ZEventTarget {
    std::vector<ZObject*> senders;
    void Hook(ZOnNotifyParams* p) { senders.push_back(p->sender); }
};

// A captioned window with two framed panels, the later one over the earlier, a label that
// reaches past its panel's right edge, and a collapsed framed panel showing its caption height.
struct RendererScene {
    RendererScene() : window(nullptr, ZString("Renderer"), ZString("Renderer")) {
        put(first, 8, 20, 50, 40);
        put(second, 40, 44, 50, 30);
        put(*label, 30, 8, 40, 10);
        put(folded, 96, 20, 18, 40);
        folded.collapsed = true;
        for (ZControl* c : All())
            c->onPaintHooks.AddHandler(&hooks, &HookRecorder::Hook);
    }
    static void put(ZControl& c, int32_t x, int32_t y, int32_t w, int32_t h) {
        c.posX = x;
        c.posY = y;
        c.sizeX = w;
        c.sizeY = h;
    }
    std::vector<ZControl*> All() { return {&window, &first, &second, label, &folded}; }
    ZWindow window;
    ZPanel first{&window, ZString("First"), true};
    ZPanel second{&window, ZString("Second"), true};
    ZControl* label = ZCreateLabel(&second, ZString("Label"), ZString("Label"));
    ZPanel folded{&window, ZString("Folded"), true};
    HookRecorder hooks;
};

int CountDifferences(ZBitmap& a, ZBitmap& b) {
    if (a.GetWidth() != b.GetWidth() || a.GetHeight() != b.GetHeight()) return -1;
    int differ = 0;
    for (int y = 0; y < a.GetHeight(); ++y)
        for (int x = 0; x < a.GetWidth(); ++x) {
            const ZColor p = a.GetRow(y)[x], q = b.GetRow(y)[x];
            differ += p.r != q.r || p.g != q.g || p.b != q.b || p.a != q.a;
        }
    return differ;
}

using WindowPicture = WindowTest;

} // namespace

TEST_F(WindowPicture, ThePaintMessageDrawsTheTreeAsTheReviewedGoldenAndRepaintsOnlyWhatIsDue) {
    RendererScene scene;
    Place(scene.window, 200, 200, 120, 90);
    scene.window.ShowWindow();
    Drain();
    ZBitmap shown;
    ASSERT_TRUE(ReadScreen(Handle(scene.window), shown));
    if (std::getenv("VANDREL_UPDATE_GOLDENS")) shown.SavePNGFile(ZString(RendererGoldenPath().c_str()));
    ZBitmap golden;
    golden.LoadPNGFile(ZString(RendererGoldenPath().c_str()));
    EXPECT_EQ(CountDifferences(shown, golden), 0);
    // Parents before their children, children in order; each hook after its subtree.
    const std::vector<ZControl*> drawn{&scene.window, &scene.first, &scene.second, scene.label,
                                       &scene.folded};
    EXPECT_EQ(style.painted, drawn);
    EXPECT_EQ(scene.hooks.senders, (std::vector<ZObject*>{&scene.first, scene.label, &scene.second,
                                                          &scene.folded, &scene.window}));

    // One control due: only it is drawn again, and the picture stays the same.
    style.painted.clear();
    scene.hooks.senders.clear();
    scene.label->Invalidate();
    Drain();
    EXPECT_EQ(style.painted, (std::vector<ZControl*>{scene.label}));
    EXPECT_EQ(scene.hooks.senders.size(), 5u) << "every shown control's hooks run on each paint";
    ASSERT_TRUE(ReadScreen(Handle(scene.window), shown));
    EXPECT_EQ(CountDifferences(shown, golden), 0);

    // A hidden child is not painted, nor are its hooks called.
    style.painted.clear();
    scene.hooks.senders.clear();
    scene.second.SetVisible(false);
    scene.window.MarkForRepaint();
    InvalidateRect(Handle(scene.window), nullptr, FALSE);
    Drain();
    EXPECT_EQ(style.painted, (std::vector<ZControl*>{&scene.window, &scene.first, &scene.folded}));
    EXPECT_EQ(scene.hooks.senders, (std::vector<ZObject*>{&scene.first, &scene.folded, &scene.window}));
}

namespace {

class WindowPictureX11 : public WindowTest {
protected:
    void SetUp() override {
        if (!server.Ready()) GTEST_SKIP() << "Xvfb could not be started";
        ASSERT_TRUE(Win32SelectX11(server.Display()));
        peer = XOpenDisplay(server.Display());
        ASSERT_NE(peer, nullptr);
        WindowTest::SetUp();
    }
    void TearDown() override {
        if (!server.Ready()) return;
        WindowTest::TearDown();
        if (peer) XCloseDisplay(peer);
        Win32CloseX11();
    }
    static XvfbServer server;
    Display* peer = nullptr;
};
XvfbServer WindowPictureX11::server;

} // namespace

TEST_F(WindowPictureX11, AnotherProgramSeesTheHeadlessPicture) {
    RendererScene scene;
    Place(scene.window, 200, 200, 120, 90);
    scene.window.ShowWindow();
    PumpUntil([] { return false; }, 200);
    const ::Window xw = ::Window(Win32GetX11Window(Handle(scene.window)));
    ASSERT_NE(xw, 0u);
    XImage* image = XGetImage(peer, xw, 0, 0, 120, 90, AllPlanes, ZPixmap);
    ASSERT_NE(image, nullptr);
    ZBitmap golden;
    golden.LoadPNGFile(ZString(RendererGoldenPath().c_str()));
    ASSERT_EQ(golden.GetWidth(), 120);
    int differ = 0;
    for (int y = 0; y < 90; ++y)
        for (int x = 0; x < 120; ++x) {
            const ZColor g = golden.GetRow(y)[x];
            const uint32_t expected = uint32_t(g.r) << 16 | uint32_t(g.g) << 8 | g.b;
            differ += (XGetPixel(image, x, y) & 0xFFFFFF) != expected;
        }
    EXPECT_EQ(differ, 0);
    XDestroyImage(image);
}
