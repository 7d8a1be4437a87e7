// The signal generator editor in a host's X window under an Xvfb of the test's own, in the
// "Silver" look: a click that the host's connection sends on the harmonics page button switches
// the generator to harmonics, and another program then sees the harmonics page on the screen.

// The framework's headers before the X11 fixture: Xlib's macros would rename their words.
#include "controls/ZButton.h"
#include "editors/generator/ZSignalGeneratorEditor.h"
#include "gui/ZWindow.h"
#include "shell/ZSignalGenerator.h"
#include "tests/gui/StyledX11Fixture.h"

#include <X11/Xutil.h>

namespace {

class GeneratorEditorX11Test : public StyledX11Fixture<GeneratorEditorX11Test> {};

// The pixels of the window's top-left width x height that differ between two images of it.
int32_t Differing(XImage* a, XImage* b, int32_t width, int32_t height) {
    int32_t differ = 0;
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
            differ += (XGetPixel(a, x, y) & 0xFFFFFF) != (XGetPixel(b, x, y) & 0xFFFFFF);
    return differ;
}

TEST_F(GeneratorEditorX11Test, AClickFromTheHostSwitchesToTheHarmonicsPage) {
    constexpr int32_t Width = 480, Height = 300;
    const ::Window hostWindow =
        XCreateSimpleWindow(peer, DefaultRootWindow(peer), 100, 100, Width, Height, 0, 0, 0);
    XMapWindow(peer, hostWindow);
    XSync(peer, False);
    HWND wrapped = Win32WrapForeignWindow(hostWindow);
    ASSERT_NE(wrapped, nullptr);

    ZSignalGenerator generator;
    generator.harmonics.Count = 16;
    for (int32_t i = 0; i < 16; ++i)
        generator.harmonics.Magnitudes[i] = 1.0f / float(i + 1);
    ZWindow window(nullptr, ZString("GeneratorEditor"), ZString("Shape"), 1);
    auto* editor =
        new ZSignalGeneratorEditor(&window, ZString("editor"), ZBoundValue<ZSignalGenerator>(&generator));
    window.SetOverlayControl(editor);
    window.EmbedInNativeWindow(wrapped);
    Place(window, 0, 0, Width, Height);
    window.ShowWindow();
    Pump(150);
    const ::Window xw = ::Window(Win32GetX11Window(Handle(window)));
    ASSERT_NE(xw, 0u);
    XSync(peer, False);
    XImage* before = XGetImage(peer, xw, 0, 0, Width, Height, AllPlanes, ZPixmap);
    ASSERT_NE(before, nullptr);
    // The shape page is on the screen: far from one colour.
    int32_t drawn = 0;
    for (int32_t y = 0; y < Height; ++y)
        for (int32_t x = 0; x < Width; ++x)
            drawn += (XGetPixel(before, x, y) & 0xFFFFFF) != (XGetPixel(before, 0, 0) & 0xFFFFFF);
    ASSERT_GT(drawn, Width * Height / 4);

    // The harmonics page button's middle, in the window's coordinates.
    ZButton* button = editor->modeButtons[1];
    int32_t x = button->sizeX / 2, y = button->sizeY / 2;
    for (ZControl* c = button; c && c != &window; c = c->GetParent()) {
        x += c->posX;
        y += c->posY;
    }
    XEvent e{};
    e.xbutton.type = ButtonPress;
    e.xbutton.display = peer;
    e.xbutton.window = xw;
    e.xbutton.x = x;
    e.xbutton.y = y;
    e.xbutton.button = Button1;
    e.xbutton.same_screen = True;
    XSendEvent(peer, xw, False, ButtonPressMask, &e);
    e.xbutton.type = ButtonRelease;
    XSendEvent(peer, xw, False, ButtonReleaseMask, &e);
    XSync(peer, False);
    ASSERT_TRUE(PumpUntil([&] { return generator.mode == ZSignalGenerator::Harmonics; }));
    EXPECT_TRUE(editor->harmonicsPage->IsVisible());
    EXPECT_FALSE(editor->shapePage->IsVisible());
    Pump(150);
    XSync(peer, False);
    XImage* after = XGetImage(peer, xw, 0, 0, Width, Height, AllPlanes, ZPixmap);
    ASSERT_NE(after, nullptr);
    // The page area changed on the screen.
    EXPECT_GT(Differing(before, after, Width, Height), Width * Height / 20);
    XDestroyImage(before);
    XDestroyImage(after);

    window.EmbedInNativeWindow(nullptr);
    window.HideWindow();
    XDestroyWindow(peer, hostWindow);
    XSync(peer, False);
}

} // namespace
