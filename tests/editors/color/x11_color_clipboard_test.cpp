// A colour copied in another X11 program's window is pasted through the CLIPBOARD selection in the
// colour's own format, on an Xvfb of the suite's own; text that is no colour item is refused.

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "editors/color/ZColorClipboard.h"
#include "gui/ZWindow.h"
#include "tests/gui/X11Fixture.h"

#include <X11/Xatom.h>

#include "tests/gui/X11ClipboardOwner.h"

namespace {

class ColorClipboardX11 : public X11Fixture<ColorClipboardX11> {};

TEST_F(ColorClipboardX11, AColourCopiedInAnotherProgramIsPastedThroughItsFormat) {
    ZWindow w(nullptr, ZString("Main"), ZString("Main"));
    Place(w, 10, 10, 200, 60);
    w.ShowWindow();
    Pump(50);
    ZColorClipboard::GetFormat(); // registered before the other program offers it
    {
        X11ClipboardOwner program(server.Display(), "OrvanelColor", "<ZColor>11223344</ZColor>");
        ZColor pasted(1, 2, 3, 4);
        EXPECT_TRUE(ZColorClipboard::Paste(pasted));
        EXPECT_EQ(pasted.GetValue(), 0x44112233u);
    }
    {
        X11ClipboardOwner program(server.Display(), "OrvanelColor", "<ZColor>not a colour</ZColor>");
        ZColor pasted(1, 2, 3, 4);
        EXPECT_FALSE(ZColorClipboard::Paste(pasted));
        EXPECT_EQ(pasted.GetValue(), 0x04010203u);
    }
}

} // namespace
