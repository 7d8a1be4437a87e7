// The parameter panel in a host's X window under an Xvfb of the test's own: a click that the
// host's connection sends on a check box reaches the effect as message 4.

// The framework's headers before the X11 fixture: Xlib's macros would rename their words.
#include "controls/ZCheckBox.h"
#include "tests/editors/panel/PictureTable.h"

#include "tests/gui/StyledX11Fixture.h"

namespace {

using namespace panelkit;

class PanelX11Test : public StyledX11Fixture<PanelX11Test> {
protected:
    void SetUp() override {
        StyledX11Fixture::SetUp();
        if (IsSkipped()) return;
        Log().clear();
    }
    void LoadStyle(ZTexturedStyle& target) override { LoadSilver(target); }
};

TEST_F(PanelX11Test, AClickSentThroughTheServerReachesTheEffect) {
    const ::Window hostWindow =
        XCreateSimpleWindow(peer, DefaultRootWindow(peer), 100, 100, 500, 400, 0, 0, 0);
    XMapWindow(peer, hostWindow);
    XSync(peer, False);
    HWND wrapped = Win32WrapForeignWindow(hostWindow);
    ASSERT_NE(wrapped, nullptr);

    PictureScene scene(0);
    scene.window.EmbedInNativeWindow(wrapped);
    Place(scene.window, 0, 0, PictureScene::Width, PictureScene::Height);
    scene.window.ShowWindow();
    Pump(100);
    const ::Window xw = ::Window(Win32GetX11Window(Handle(scene.window)));
    ASSERT_NE(xw, 0u);
    auto* box = dynamic_cast<ZCheckBox*>(scene.panel->GetParameterControl(7));
    ASSERT_NE(box, nullptr);
    Log().clear();

    XEvent e{};
    e.xbutton.type = ButtonPress;
    e.xbutton.display = peer;
    e.xbutton.window = xw;
    // The box's place in the window, a little inside its square.
    int32_t x = 0, y = 0;
    for (ZControl* c = box; c && c != &scene.window; c = c->GetParent()) {
        x += c->posX;
        y += c->posY;
    }
    e.xbutton.x = x + 8;
    e.xbutton.y = y + box->sizeY / 2;
    e.xbutton.button = Button1;
    e.xbutton.same_screen = True;
    XSendEvent(peer, xw, False, ButtonPressMask, &e);
    e.xbutton.type = ButtonRelease;
    XSendEvent(peer, xw, False, ButtonReleaseMask, &e);
    XSync(peer, False);
    ASSERT_TRUE(PumpUntil([] { return !Log().empty(); }));
    EXPECT_EQ(Log(), (std::vector<std::string>{"4:7"}));
    EXPECT_EQ(scene.effect.Table().parameters[7].v.boolean.value, 1);

    scene.window.EmbedInNativeWindow(nullptr);
    scene.window.HideWindow();
    XDestroyWindow(peer, hostWindow);
    XSync(peer, False);
}

} // namespace
