// The auto-gain run shown through the X11 back end under an Xvfb of the test's own, in the
// "Silver" look, as a host's user sees it: after the first of three banks the progress window on
// the X server shows its first 40 steps done, the same picture the headless back end paints.

// Every framework header before the X11 fixture: Xlib's macros would rename words of headers
// included after it.
#include "dialogs/ZDialogScript.h"
#include "dialogs/ZProgressWindow.h"
#include "dialogs/windows/ZDialogWindows.h"
#include "editors/multi/ZMultiParameterEditor.h"
#include "graphics/ZBitmap.h"
#include "gui/ZWindows.h"
#include "io/ZStdFileStream.h"
#include "styles/ZTexturedStyle.h"
#include "tests/editors/multi/HalvingRig.h"
#include "tests/gui/X11Fixture.h"

#include <functional>

#include <X11/Xutil.h>

namespace {

using namespace multieditor;

HalvingRig* Audio = nullptr;
int32_t Waits = 0;
double ShownProgress = -1;
int32_t Differ = -1, Inked = 0;
std::function<void(ZControl&)> Shoot;

class X11AutoGainTest : public X11Fixture<X11AutoGainTest> {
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
        ZDialogScript::Reset();
        ZInstallDialogWindows();
    }
    void TearDown() override {
        ZSetProgressWindowBuilder(nullptr);
        ZDialogScript::Reset();
        ZClock::SetTimeOffsetMS(0);
        Shoot = nullptr;
        X11Fixture::TearDown();
    }
    ZTexturedStyle silver;
};

// A wait of the run: some audio, 100 ms on the clock (so the window repaints as it would), and
// at the start of the second bank the X server's picture of the progress window.
void Wait(int32_t) {
    ++Waits;
    Audio->WaitBlocks(2);
    ZClock::SetTimeOffsetMS(ZClock::GetTimeOffsetMS() + 100);
    if (Waits == 41)
        if (ZProgressWindow* progress = ZDialogScript::GetActiveProgressWindow()) {
            ShownProgress = progress->GetProgress();
            Shoot(*progress);
        }
}

TEST_F(X11AutoGainTest, TheProgressWindowShowsTheFirstBanksStepsDone) {
    HalvingRig rig;
    Audio = &rig;
    PrepareGainBanks(rig, 3);
    ZMultiParameterEditor editor(0, &rig.plugin.multiParameters[0], &rig.plugin);
    Place(editor, 40, 40, 620, 560);
    editor.ShowWindow();
    Pump(200);
    Shoot = [this](ZControl& window) {
        Pump(100);
        const HWND hwnd = Handle(window);
        const ::Window xw = ::Window(Win32GetX11Window(hwnd));
        ASSERT_NE(xw, 0u);
        ZBitmap headless;
        ASSERT_TRUE(ReadScreen(hwnd, headless));
        XImage* image = XGetImage(peer, xw, 0, 0, uint32_t(headless.GetWidth()),
                                  uint32_t(headless.GetHeight()), AllPlanes, ZPixmap);
        ASSERT_NE(image, nullptr);
        ZBitmap shown(headless.GetWidth(), headless.GetHeight());
        Differ = Inked = 0;
        const ZColor ground = headless.GetRow(headless.GetHeight() / 2)[2];
        for (int32_t y = 0; y < headless.GetHeight(); ++y)
            for (int32_t x = 0; x < headless.GetWidth(); ++x) {
                const ZColor h = headless.GetRow(y)[x];
                const uint32_t p = uint32_t(XGetPixel(image, x, y)) & 0xFFFFFF;
                shown.GetRow(y)[x] = ZColor(uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p), 255);
                const uint32_t expected = uint32_t(h.r) << 16 | uint32_t(h.g) << 8 | h.b;
                Differ += p != expected;
                Inked += !(h == ground);
            }
        XDestroyImage(image);
        if (const char* out = getenv("VANDREL_X11_SHOT")) shown.SavePNGFile(ZString::Copy8Bit(out));
    };
    editor.autoGainSleep = &Wait;
    rig.Start();
    editor.RunAutoGain();
    rig.Stop();
    EXPECT_EQ(Waits, 120);
    EXPECT_EQ(ShownProgress, 40);
    EXPECT_EQ(Differ, 0);
    EXPECT_GT(Inked, 500);
    EXPECT_EQ(root->GetCursorOverride(), -1);
}

} // namespace
