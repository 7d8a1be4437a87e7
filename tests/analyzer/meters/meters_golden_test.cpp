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
#include "styles/ZTexturedStyle.h"
#include "tests/analyzer/meters/MetersPanel.h"
#include "tests/gui/HeadlessWindowPicture.h"
#include "tests/gui/StyleFile.h"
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
        try {
            LoadStyleFile(style, "Silver.zrf");
        } catch (const ZException& e) {
            const ZBuffer b = e.GetMessage().ToUTF8();
            FAIL() << std::string(reinterpret_cast<const char*>(b.GetData()), size_t(b.GetSize()));
        }
        root = new ZWindows(nullptr, &style, nullptr);
        ZGlobalWindows = root;
        ws = root->GetWindowSystem();
    }
    ZBitmap Shoot(ZControl& window, int32_t width, int32_t height) {
        ZBitmap shown;
        EXPECT_TRUE(PaintAndReadWindow(ws, window, width, height, shown));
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
