// The Settings window and the surround settings window of the product's class in a window of the
// generated "Silver" style, painted through their back buffers and compared with the reviewed
// pictures in golden/.

#include <gtest/gtest.h>

#include <string>

#include "gui/ZWindow.h"
#include "shell/effect/ZOrvanelAudioEffectPlugin.h"
#include "shellui/windows/ZSettingsWindow.h"
#include "shellui/windows/ZSurroundSettingsWindow.h"
#include "styles/ZTexturedStyle.h"
#include "tests/gui/HeadlessWindowPicture.h"
#include "tests/gui/StyleFile.h"
#include "tests/gui/WindowKit.h"
#include "tests/gui/support/GoldenPicture.h"
#include "tests/shell/effect/StateFixture.h"

namespace {

class ShellWindowsGolden : public GuiTest {
protected:
    void SetUp() override {
        Win32ResetInput();
        Win32ResetMonitors();
        Win32SetIdleLimitMS(2000);
        LoadStyleFile(style, "Silver.zrf");
        root = new ZWindows(nullptr, &style, nullptr);
        ZGlobalWindows = root;
        ws = root->GetWindowSystem();
    }
    void Expect(ZWindow& window, const char* file) {
        DetectSizes(&window);
        window.DetectMinimalSizes();
        window.RefreshWindow();
        ZBitmap shown;
        ASSERT_TRUE(PaintAndReadWindow(ws, window, window.minSizeX, window.minSizeY, shown));
        ExpectGoldenPicture(shown, std::string(VANDREL_SOURCE_DIR) + "/tests/shellui/windows/golden/" + file,
                            file);
    }
    static void DetectSizes(ZControl* control) {
        control->autoDetectMinimalSize = true;
        for (ZControl* child : control->GetChildren())
            DetectSizes(child);
    }
    ZTexturedStyle style;
};

TEST_F(ShellWindowsGolden, TheSettingsWindowWithSurroundOn) {
    statetest::Rig<ZOrvanelAudioEffectPlugin> rig;
    rig.plugin.SetSurroundSetting(true);
    rig.plugin.requestedChannelMode = 6;
    ZSettingsWindow window(rig.plugin);
    Expect(window, "settings_window.png");
}

TEST_F(ShellWindowsGolden, TheSurroundSettingsWindow) {
    statetest::Rig<ZOrvanelAudioEffectPlugin> rig;
    rig.plugin.requestedSurroundFlags[6] = false;
    ZSurroundSettingsWindow window(rig.plugin);
    Expect(window, "surround_window.png");
}

} // namespace
