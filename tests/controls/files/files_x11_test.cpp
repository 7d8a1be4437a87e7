// The directory tree and the file list of files_window_test.cpp in a window of the X11 back end
// under an Xvfb of the test's own, as another program sees it.

// The framework's headers before the X11 fixture: Xlib's macros would rename their words.
#include "tests/controls/files/FilesWindowScene.h"
#include "tests/gui/X11Fixture.h"

#include <X11/Xutil.h>

namespace {

class FilesX11 : public X11Fixture<FilesX11> {
protected:
    ListStyle listStyle;
};

TEST_F(FilesX11, TheTreeAndTheFileListLookAsTheirHeadlessPicture) {
    FilesWindowScene scene(listStyle);
    Place(scene.window, 200, 200, 220, 80);
    scene.window.ShowWindow();
    Pump(150);
    scene.Choose();
    Pump(150);
    const ::Window xw = ::Window(Win32GetX11Window(Handle(scene.window)));
    ASSERT_NE(xw, 0u);
    ZBitmap golden;
    golden.LoadPNGFile(ZString(FilesWindowGolden().c_str()));
    ASSERT_GT(golden.GetWidth(), 0);
    XImage* image = XGetImage(peer, xw, 0, 0, unsigned(golden.GetWidth()), unsigned(golden.GetHeight()),
                              AllPlanes, ZPixmap);
    ASSERT_NE(image, nullptr);
    int differ = 0;
    for (int y = 0; y < golden.GetHeight(); ++y)
        for (int x = 0; x < golden.GetWidth(); ++x) {
            const ZColor g = golden.GetRow(y)[x];
            differ += (XGetPixel(image, x, y) & 0xFFFFFF) != (uint32_t(g.r) << 16 | uint32_t(g.g) << 8 | g.b);
        }
    XDestroyImage(image);
    EXPECT_EQ(differ, 0);
}

} // namespace
