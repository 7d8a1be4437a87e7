// The controls of this folder as the generated "Default" and "Silver" styles show them in a
// window painted through its back buffer: one row per control, one column per state (normal,
// highlighted, pressed, disabled, switched or checked), and a 600 x 580 dialog read from markup
// with a selector, a viewer and the OK/Cancel bar; each compared with the reviewed picture.

#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "analyzer/graph/ZAxisRenderer.h"
#include "controls/ZButton.h"
#include "controls/ZButtonBars.h"
#include "controls/ZCheckBox.h"
#include "controls/ZControlMarkupTags.h"
#include "controls/ZPanelGradient.h"
#include "controls/ZProgressBar.h"
#include "controls/ZScrollBar.h"
#include "controls/ZScroller.h"
#include "controls/ZSelector.h"
#include "controls/ZStatic.h"
#include "controls/ZZoomer.h"
#include "controls/axis/ZStaticAxis.h"
#include "gui/layout/ZLayout.h"
#include "gui/markup/ZXmlLoader.h"
#include "io/ZStdFileStream.h"
#include "io/ZXmlItem.h"
#include "styles/ZTexturedStyle.h"
#include "tests/controls/ControlSheet.h"
#include "tests/gui/HeadlessWindowPicture.h"
#include "tests/gui/StyleFile.h"
#include "tests/gui/WindowKit.h"
#include "tests/gui/support/TextFit.h"

namespace {

class ControlGoldensTest : public GuiTest {
protected:
    void Look(const char* file) {
        ZInstallControlMarkupTags();
        ZControl::ZXmlLoader::RegisterAll();
        ZGlobalWindows = nullptr;
        delete root;
        LoadStyleFile(style, file);
        root = new ZWindows(nullptr, &style, nullptr);
        ZGlobalWindows = root;
        ws = root->GetWindowSystem();
    }
    // The root comes with the look (a root without a style would look for the module's file).
    void SetUp() override {
        Win32ResetInput();
        Win32ResetMonitors();
        Win32SetIdleLimitMS(2000);
    }
    static void Put(ZControl& c, int32_t x, int32_t y, int32_t w, int32_t h) {
        c.posX = x;
        c.posY = y;
        c.sizeX = w;
        c.sizeY = h;
    }
    // Shows the window at its size and reads what reached the screen.
    ZBitmap Shoot(ZControl& window, int32_t width, int32_t height) {
        ZBitmap shown;
        EXPECT_TRUE(PaintAndReadWindow(ws, window, width, height, shown));
        return shown;
    }
    static void ExpectGolden(ZBitmap& shown, const std::string& name) {
        textfit::ExpectFits(name);
        const std::string path = std::string(VANDREL_SOURCE_DIR) + "/tests/controls/golden/" + name;
        if (const char* update = std::getenv("VANDREL_UPDATE_GOLDEN"); update && *update == '1') {
            shown.SavePNGFile(ZString::Copy8Bit(path.c_str()));
            GTEST_SKIP() << "written " << path;
        }
        ZBitmap golden;
        golden.LoadPNGFile(ZString::Copy8Bit(path.c_str()));
        ASSERT_EQ(golden.GetWidth(), shown.GetWidth()) << name;
        ASSERT_EQ(golden.GetHeight(), shown.GetHeight()) << name;
        int32_t differ = 0;
        for (int32_t y = 0; y < shown.GetHeight(); ++y)
            for (int32_t x = 0; x < shown.GetWidth(); ++x)
                differ += !(golden.GetRow(y)[x] == shown.GetRow(y)[x]);
        if (differ) shown.SavePNGFile(ZString::Copy8Bit((::testing::TempDir() + name).c_str()));
        EXPECT_EQ(differ, 0) << name << " (this run's picture: " << ::testing::TempDir() + name << ")";
    }

    // Every control in every state, one row each.
    void Sheet(const char* file, const char* golden) {
        Look(file);
        ZWindow window(nullptr, ZString("Sheet"), ZString("Sheet"));
        ZAxisRendererPercents percents(0, 100, 25);
        const ZPoint size = BuildControlSheet(window, percents);
        window.RefreshWindow();
        ZBitmap shown = Shoot(window, size.x, size.y);
        ExpectGolden(shown, golden);
    }

    // The dialog: markup for its body, the selector, the viewer and the OK/Cancel bar in code.
    void Dialog(const char* file, const char* golden) {
        Look(file);
        ZWindow window(nullptr, ZString("Dialog"), ZString("Dialog"));
        BuildMarkupDialog(window);
        ZBitmap shown = Shoot(window, 600, 580);
        ExpectGolden(shown, golden);
    }

    ZTexturedStyle style;
};

TEST_F(ControlGoldensTest, EveryControlInEveryStateInTheDefaultLook) {
    Sheet("Default.zrf", "controls_default.png");
}

TEST_F(ControlGoldensTest, EveryControlInEveryStateInTheSilverLook) {
    Sheet("Silver.zrf", "controls_silver.png");
}

TEST_F(ControlGoldensTest, AMarkupDialogInTheDefaultLook) {
    Dialog("Default.zrf", "dialog_default.png");
}

TEST_F(ControlGoldensTest, AMarkupDialogInTheSilverLook) {
    Dialog("Silver.zrf", "dialog_silver.png");
}

} // namespace
