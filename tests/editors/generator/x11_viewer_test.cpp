// The generator viewer's phase drag through the X11 back end under an Xvfb of the test's own:
// the pointer is warped back to where the drag began, so the drag goes on from there.

// Every framework header before the X11 fixture: Xlib's macros would rename words of headers
// included after it.
#include "editors/widgets/ZSignalGeneratorViewer.h"
#include "gui/ZWindows.h"
#include "shell/ZSignalGenerator.h"
#include "tests/gui/X11Fixture.h"

namespace {

class X11ViewerTest : public X11Fixture<X11ViewerTest> {
protected:
    void SetUp() override {
        ZSetStyleFactory(nullptr);
        X11Fixture::SetUp();
    }
};

TEST_F(X11ViewerTest, DragWarpsThePointerBackToItsOrigin) {
    ZWindow window(nullptr, ZString("Main"), ZString("Main"));
    Place(window, 60, 60, 300, 200);
    ZSignalGenerator generator;
    auto* viewer = new ZSignalGeneratorViewer(&window, ZString("Viewer"), &generator);
    window.SetOverlayControl(viewer);
    double phase = 0;
    viewer->offset = &phase;
    window.ShowWindow();
    Pump(200);
    const ZRect& r = viewer->clientRect;
    const int32_t width = r.right - r.left + 1;
    ASSERT_GT(width, 50);

    const auto send = [&](int32_t type, int32_t x, int32_t y) {
        ZSystemEvent e;
        e.type = type;
        e.x = x + viewer->windowPosX;
        e.y = y + viewer->windowPosY;
        e.state = type == ZSystemEvent::MouseMove ? ZControl::LeftButton : 0;
        return viewer->OnEvent(e);
    };
    const ZPoint origin{r.left + 20, (r.top + r.bottom) / 2};
    const auto pointer = [&] {
        Pump(30); // the framework's own connection sends its requests
        XSync(peer, False);
        ::Window rootReturn = 0, childReturn = 0;
        int rootX = 0, rootY = 0, winX = 0, winY = 0;
        unsigned mask = 0;
        XQueryPointer(peer, DefaultRootWindow(peer), &rootReturn, &childReturn, &rootX, &rootY, &winX, &winY,
                      &mask);
        return ZPoint{rootX, rootY};
    };
    // Somewhere else first, so that the warp to the origin is seen.
    ASSERT_TRUE(viewer->SetCursorPosition(origin.x + 40, origin.y + 5));
    const ZPoint elsewhere = pointer();
    ASSERT_TRUE(viewer->SetCursorPosition(origin.x, origin.y));
    const ZPoint atOrigin = pointer();
    ASSERT_EQ(atOrigin.x, elsewhere.x - 40);
    ASSERT_EQ(atOrigin.y, elsewhere.y - 5);
    EXPECT_EQ(send(ZSystemEvent::LeftButtonDown, origin.x, origin.y), 1);
    for (int32_t step = 0; step < 3; ++step) {
        // The user moves the pointer 10 pixels to the right.
        XWarpPointer(peer, 0, DefaultRootWindow(peer), 0, 0, 0, 0, atOrigin.x + 10, atOrigin.y);
        ASSERT_EQ(pointer().x, atOrigin.x + 10);
        EXPECT_EQ(send(ZSystemEvent::MouseMove, origin.x + 10, origin.y), 1);
        // The drag origin stays: the warp succeeded.
        EXPECT_EQ(viewer->dragOrigin.x, origin.x) << step;
        // The pointer was put back where the drag began.
        const ZPoint now = pointer();
        EXPECT_EQ(now.x, atOrigin.x) << step;
        EXPECT_EQ(now.y, atOrigin.y) << step;
    }
    // Three moves of 10 pixels from the origin: each adds 10 / width.
    EXPECT_NEAR(phase, 30.0 / width, 1e-12);
    send(ZSystemEvent::LeftButtonUp, origin.x, origin.y);
    EXPECT_FALSE(viewer->dragging);
}

} // namespace
