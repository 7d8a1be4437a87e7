// The Settings window, the surround settings window and the MIDI settings window in a window of the
// generated "Silver" style, painted through their back buffers and compared with the reviewed
// pictures in golden/.

#include <gtest/gtest.h>

#include <string>

#include "controls/ZScrollBar.h"
#include "gui/ZWindow.h"
#include "shell/effect/ZOrvanelAudioEffectPlugin.h"
#include "shellui/controllers/ZControllerEditor.h"
#include "shellui/windows/ZSettingsWindow.h"
#include "shellui/windows/ZSurroundSettingsWindow.h"
#include "styles/ZTexturedStyle.h"
#include "tests/gui/HeadlessWindowPicture.h"
#include "tests/gui/StyleFile.h"
#include "tests/gui/WindowKit.h"
#include "tests/gui/support/GoldenPicture.h"
#include "tests/shell/effect/StateFixture.h"
#include "tests/shellui/windows/MidiSettingsPicture.h"

namespace {

// Gives each test a freshly loaded style and a root window that uses it; the tests then build
// their window on the stack and hand it to Expect.
class ShellWindowsGolden : public GuiTest {
protected:
    // The order matters: the style is loaded before the root window takes its address, and the
    // window system is asked from that root.
    void SetUp() override {
        Win32ResetInput();
        Win32ResetMonitors();
        Win32SetIdleLimitMS(2000);
        LoadStyleFile(style, "Silver.zrf");
        root = new ZWindows(nullptr, &style, nullptr);
        ZGlobalWindows = root;
        ws = root->GetWindowSystem();
    }
    // Sizes come first: the flag on the whole tree, then the minimal sizes, then the refresh,
    // since the picture is painted at exactly the minimal size found. A failed paint leaves this
    // function before the comparison but doesn't end the calling test.
    void Expect(ZWindow& window, const char* file) {
        DetectSizes(&window);
        window.DetectMinimalSizes();
        window.RefreshWindow();
        ZBitmap shown;
        ASSERT_TRUE(PaintAndReadWindow(ws, window, window.minSizeX, window.minSizeY, shown));
        ExpectGoldenPicture(shown, std::string(VANDREL_SOURCE_DIR) + "/tests/shellui/windows/golden/" + file,
                            file);
    }
    // Sets the flag on the control itself and then down through its children, so that no control
    // in the tree keeps a fixed minimum.
    static void DetectSizes(ZControl* control) {
        control->autoDetectMinimalSize = true;
        for (ZControl* child : control->GetChildren())
            DetectSizes(child);
    }
    ZTexturedStyle style;
};

TEST_F(ShellWindowsGolden, TheSettingsWindowWithSurroundOn) {
    statetest::Rig<ZOrvanelAudioEffectPlugin> rig;
    // Set before the window is built, because its boxes take their state then. Surround on brings
    // the extra button and an enabled mode 7 box into the picture.
    rig.plugin.SetSurroundSetting(true);
    rig.plugin.requestedChannelMode = 6;
    ZSettingsWindow window(rig.plugin);
    Expect(window, "settings_window.png");
}

TEST_F(ShellWindowsGolden, TheSurroundSettingsWindow) {
    statetest::Rig<ZOrvanelAudioEffectPlugin> rig;
    // One flag off among flags that are on, so the picture shows both box states.
    rig.plugin.requestedSurroundFlags[6] = false;
    ZSurroundSettingsWindow window(rig.plugin);
    Expect(window, "surround_window.png");
}

// The MIDI settings window of the reviewed picture (MidiSettingsPicture.h).
TEST_F(ShellWindowsGolden, TheMIDISettingsWindow) {
    statetest::Rig<ZAudioEffectPluginToAudioPluginAdapter> rig;
    ZAudioEffectPluginToAudioPluginAdapter& shell = rig.plugin;
    midipicture::Configure(shell);
    ZControllerEditor window(nullptr, shell, 1);
    midipicture::Select(window);
    Expect(window, "midi_settings_window.png");

    // Shown at that size the lists hold fewer rows than there are: their scroll bars move them.
    for (auto* list :
         {static_cast<ZControl*>(window.controllers), static_cast<ZControl*>(window.noteControllers)}) {
        SCOPED_TRACE(statetest::Text(list->name));
        // Relies on the scroll bar being the first child of the list; the check below stops the
        // test before a null pointer would be used.
        auto* bar = dynamic_cast<ZScrollBar*>(list->GetChildren()[0]);
        ASSERT_NE(bar, nullptr);
        bar->SetPosition(6, true);
        // The list follows its bar through a queued event, so its first visible row is read after
        // the queue has run.
        ZGlobalEventProcessor.ExecuteEvents();
        const int32_t first = list == window.controllers ? window.controllers->firstVisible
                                                         : window.noteControllers->firstVisible;
        EXPECT_EQ(first, 6);
    }
}

} // namespace
