// The colour editor's window shown through the X11 back end under an Xvfb of the test's own, in
// the "Silver" look: what the X server shows equals the window's headless picture, before and
// after the mode changes.

// Every framework header before the X11 fixture: Xlib's macros would rename words of headers
// included after it.
#include "editors/color/ZColorEditor.h"
#include "gui/ZWindows.h"
#include "io/ZStdFileStream.h"
#include "styles/ZTexturedStyle.h"
#include "tests/gui/X11Fixture.h"

#include <X11/Xutil.h>

namespace {

class X11ColorEditorTest : public X11Fixture<X11ColorEditorTest> {
protected:
    void SetUp() override {
        ZSetStyleFactory(nullptr);
        X11Fixture::SetUp();
        if (!server.Ready()) return;
        ZStdFileStream in(ZString::Copy8Bit((std::string(VANDREL_STYLE_FILES_DIR) + "/Silver.zrf").c_str()),
                          ZStdFileStream::OpenRead);
        silver.LoadResources(in);
        ZGlobalWindows = nullptr;
        delete root;
        root = new ZWindows(nullptr, &silver, nullptr);
        ZGlobalWindows = root;
        ws = root->GetWindowSystem();
    }
    // Pixels where the X server's picture differs from the headless one, and the inked ones.
    void Compare(ZControl& window, int32_t& differ, int32_t& inked) {
        const HWND hwnd = Handle(window);
        const ::Window xw = ::Window(Win32GetX11Window(hwnd));
        ASSERT_NE(xw, 0u);
        ZBitmap headless;
        ASSERT_TRUE(ReadScreen(hwnd, headless));
        XImage* image = XGetImage(peer, xw, 0, 0, uint32_t(headless.GetWidth()),
                                  uint32_t(headless.GetHeight()), AllPlanes, ZPixmap);
        ASSERT_NE(image, nullptr);
        differ = inked = 0;
        const ZColor ground = headless.GetRow(headless.GetHeight() / 2)[2];
        for (int32_t y = 0; y < headless.GetHeight(); ++y)
            for (int32_t x = 0; x < headless.GetWidth(); ++x) {
                const ZColor h = headless.GetRow(y)[x];
                const uint32_t expected = uint32_t(h.r) << 16 | uint32_t(h.g) << 8 | h.b;
                differ += (XGetPixel(image, x, y) & 0xFFFFFF) != expected;
                inked += !(h == ground);
            }
        XDestroyImage(image);
    }
    ZTexturedStyle silver;
};

TEST_F(X11ColorEditorTest, TheEditorWindowLooksAsItsHeadlessPicture) {
    ZColorEditor* editor = ZCreateColorEditorWindow(nullptr, ZString("colorEditor"));
    editor->SetColor(ZBoundValue<ZColor>(ZColor(0xC0D06020)), true);
    Place(*editor, 120, 80, editor->sizeX, editor->sizeY);
    editor->ShowWindow();
    Pump(300);
    int32_t differ = -1, inked = 0;
    Compare(*editor, differ, inked);
    EXPECT_EQ(differ, 0);
    EXPECT_GT(inked, 20000); // the field and the palette were painted, not only the window
    // The value mode repaints the field in the window.
    editor->modeGroup.Select(editor->modeBoxes[2]);
    editor->OnModeChanged(nullptr);
    Pump(200);
    Compare(*editor, differ, inked);
    EXPECT_EQ(differ, 0);
    delete editor;
}

} // namespace
