// A window restored from its state file stands where the file says on a real X server.

#include <filesystem>
#include <fstream>
#include <string>

#include "gui/ZWindow.h"

// Last: Xlib's macros would rename words of the headers above.
#include "tests/gui/X11Fixture.h"

namespace {

// Writes a state file by hand, lets a window with the same name restore itself while it is shown,
// and then asks the X server where that window really stands.
class X11StateTest : public X11Fixture<X11StateTest> {};

TEST_F(X11StateTest, ARestoredWindowHasTheSavedGeometry) {
    const std::string folder = ::testing::TempDir() + "markup-x11-state";
    std::filesystem::create_directories(folder);
    ZSetWindowStateFolder(ZString::Copy8Bit(folder.c_str()));
    // The stream is a temporary, so the file is flushed and closed when this statement ends,
    // before the window can read it.
    std::ofstream(folder + "/Restored.winstate")
        << "<ControlState windowposx=\"300\" windowposy=\"200\" windowsizex=\"400\" windowsizey=\"250\"/>";
    {
        FrameWindow w(nullptr, ZString("Restored"), ZString("Restored"));
        // Differs from the file in all four numbers, so a window that ignored its saved state
        // would fail below.
        Place(w, 10, 10, 100, 80);
        w.autoSaveState = w.saveWindowPos = w.saveWindowSize = true;
        w.ShowWindow();
        // The condition is never true, so events are pumped until the limit.
        PumpUntil([] { return false; }, 200);
        const ::Window xw = ::Window(Win32GetX11Window(Handle(w)));
        ASSERT_NE(xw, 0u);
        XWindowAttributes attributes{};
        ASSERT_TRUE(XGetWindowAttributes(peer, xw, &attributes));
        int x = 0;
        int y = 0;
        ::Window child = 0;
        // Attributes give a position relative to the parent, which may be a window manager's
        // frame; translating the origin to the root gives screen coordinates.
        XTranslateCoordinates(peer, xw, DefaultRootWindow(peer), 0, 0, &x, &y, &child);
        EXPECT_EQ(x, 300);
        EXPECT_EQ(y, 200);
        EXPECT_EQ(attributes.width, 400);
        EXPECT_EQ(attributes.height, 250);
        w.HideWindow();
    }
    ZSetWindowStateFolder(ZString());
    std::filesystem::remove_all(folder);
}

} // namespace
