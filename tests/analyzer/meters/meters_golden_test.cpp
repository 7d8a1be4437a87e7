// A meters panel "In", "Out" and "R" with their dB axes, in a window of the generated "Silver"
// style painted through its back buffer, compared with the reviewed picture in golden/.
#include <gtest/gtest.h>

#include <string>

#include "analyzer/meters/ZPeakMeter.h"
#include "controls/ZControlMarkupTags.h"
#include "core/ZBuffer.h"
#include "core/ZException.h"
#include "gui/ZWindow.h"
#include "gui/layout/ZLayout.h"
#include "io/ZStdFileStream.h"
#include "styles/ZTexturedStyle.h"
#include "tests/analyzer/meters/MetersPanel.h"
#include "tests/gui/WindowKit.h"
#include "tests/gui/support/GoldenPicture.h"

namespace {

class MetersGolden : public GuiTest {
protected:
    // The root comes with the style (a root without one would look for the module's file).
    void SetUp() override {
        Win32ResetInput();
        Win32ResetMonitors();
        Win32SetIdleLimitMS(2000);
        ZStdFileStream in(ZString::Copy8Bit((std::string(VANDREL_STYLE_FILES_DIR) + "/Silver.zrf").c_str()),
                          ZStdFileStream::OpenRead);
        try {
            style.LoadResources(in);
        } catch (const ZException& e) {
            const ZBuffer b = e.GetMessage().ToUTF8();
            FAIL() << std::string(reinterpret_cast<const char*>(b.GetData()), size_t(b.GetSize()));
        }
        root = new ZWindows(nullptr, &style, nullptr);
        ZGlobalWindows = root;
        ws = root->GetWindowSystem();
    }
    ZBitmap Shoot(ZControl& window, int32_t width, int32_t height) {
        ws->SetRect(&window, {20, 20, 20 + width - 1, 20 + height - 1});
        window.ShowWindow();
        window.PlaceTree();
        window.Invalidate();
        MSG m;
        while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&m);
            DispatchMessageW(&m);
        }
        ZBitmap shown;
        EXPECT_TRUE(ReadScreen(static_cast<HWND>(ws->GetNativeHandle(&window)), shown));
        return shown;
    }
    ZTexturedStyle style;
};

TEST_F(MetersGolden, InOutAndReductionWithTheirAxes) {
    ZWindow window(nullptr, ZString("Meters"), ZString("Meters"));
    ZMeterGroup holder;
    BuildMetersPanel(window, holder);
    ZBitmap shown = Shoot(window, 300, 220);
    ExpectGoldenPicture(shown,
                        std::string(VANDREL_SOURCE_DIR) + "/tests/analyzer/meters/golden/meters_panel.png",
                        "meters_panel.png");
    holder.Detach();
}

} // namespace
