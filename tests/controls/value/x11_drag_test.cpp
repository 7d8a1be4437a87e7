// A knob dragged through the X11 back end under an Xvfb of the test's own, the way a host's
// window receives the pointer from the X server: the value steps four a pixel and the pointer is
// put back where the drag began, so the next move counts from there again.

// The X11 fixture first: Xlib's macros would rename words of framework headers after it.
#include "controls/ZKnob.h"
#include "tests/controls/value/ValueKit.h"
#include "tests/gui/X11Fixture.h"

namespace {

class X11KnobDrag : public X11Fixture<X11KnobDrag> {};

TEST_F(X11KnobDrag, TheKnobStepsAndThePointerGoesBack) {
    ZWindow window(nullptr, ZString("Knob"), ZString("Knob"));
    auto* knob = new ZKnob(&window, ZString("k"), new StepsValue(Numbered(1000), 500), true);
    knob->absolute = true;
    knob->posX = 10;
    knob->posY = 20;
    knob->sizeX = 100;
    knob->sizeY = 40;
    Place(window, 200, 200, 160, 90);
    window.ShowWindow();
    Pump(150);
    const ::Window xw = ::Window(Win32GetX11Window(Handle(window)));
    ASSERT_NE(xw, 0u);
    auto send = [&](int type, int x, int y) {
        XEvent e{};
        if (type == MotionNotify) {
            e.xmotion.type = MotionNotify;
            e.xmotion.display = peer;
            e.xmotion.window = xw;
            e.xmotion.x = x;
            e.xmotion.y = y;
            e.xmotion.state = Button1Mask;
            e.xmotion.same_screen = True;
            XSendEvent(peer, xw, False, PointerMotionMask, &e);
        } else {
            e.xbutton.type = type;
            e.xbutton.display = peer;
            e.xbutton.window = xw;
            e.xbutton.x = x;
            e.xbutton.y = y;
            e.xbutton.button = Button1;
            e.xbutton.same_screen = True;
            XSendEvent(peer, xw, False, type == ButtonPress ? ButtonPressMask : ButtonReleaseMask, &e);
        }
        XSync(peer, False);
    };
    auto index = [&] { return static_cast<StepsValue*>(knob->GetValue())->Index(); };
    send(ButtonPress, 20, 40); // on the dial
    ASSERT_TRUE(PumpUntil([&] { return (knob->flags & ZControlValue::RelativeDrag) != 0; }));
    send(MotionNotify, 20, 30);
    ASSERT_TRUE(PumpUntil([&] { return index() == 540; })) << index();
    POINT at{0, 0};
    GetCursorPos(&at);
    EXPECT_EQ(at.x, 200 + 20);
    EXPECT_EQ(at.y, 200 + 40) << "put back to where the drag began";
    send(MotionNotify, 20, 35);
    ASSERT_TRUE(PumpUntil([&] { return index() == 560; })) << "counted from the reference again: " << index();
    send(ButtonRelease, 20, 35);
    ASSERT_TRUE(PumpUntil([&] { return (knob->flags & ZControlValue::RelativeDrag) == 0; }));
}

} // namespace
