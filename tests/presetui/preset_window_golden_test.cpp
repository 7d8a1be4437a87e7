// The preset window over a small library in a window of the generated "Silver" style, painted
// through its back buffer and compared with the reviewed picture in golden/.

#include <gtest/gtest.h>

#include <string>

#include "gui/ZWindow.h"
#include "styles/ZTexturedStyle.h"
#include "tests/gui/HeadlessWindowPicture.h"
#include "tests/gui/StyleFile.h"
#include "tests/gui/WindowKit.h"
#include "tests/gui/support/GoldenPicture.h"
#include "tests/presetui/PresetWindowSupport.h"

namespace {

using namespace presetuitest;

class PresetWindowGolden : public GuiTest {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/vandrel-presetui-golden-XXXXXX";
        data = mkdtemp(pattern);
        setenv("XDG_DATA_HOME", data.c_str(), 1);
        ZDialogScript::Reset();
        ZInstallPresetWindows();
        Win32ResetInput();
        Win32ResetMonitors();
        Win32SetIdleLimitMS(2000);
        LoadStyleFile(style, "Silver.zrf");
        root = new ZWindows(nullptr, &style, nullptr);
        ZGlobalWindows = root;
        ws = root->GetWindowSystem();
    }
    void TearDown() override {
        GuiTest::TearDown();
        ZDialogScript::Reset();
        std::error_code ignored;
        fs::remove_all(data, ignored);
    }
    ZTexturedStyle style;
    fs::path data;
};

void DetectSizesOfTree(ZControl* control) {
    control->autoDetectMinimalSize = true;
    for (ZControl* child : control->GetChildren())
        DetectSizesOfTree(child);
}

// The window at its minimal height (which the list's 150 x 300 client sets) and wide enough for
// both button rows (the splitter's minimal width is its widest cell's), at a style scale.
void ExpectWindowPicture(ZTexturedStyle& style, ZWindowSystemMSWindows* ws, double scale, const char* file) {
    ZXmlItem settings;
    style.SaveSettings(settings);
    settings.SetAttribute("ResizeX", scale);
    settings.SetAttribute("ResizeY", scale);
    style.ZBaseStyle::SelectStyle(settings);
    style.LoadStyle(ZGlobalWindows);
    Managed managed;
    managed.presets.currentPresetIndex = 2; // "Snare & room" in "Drums"
    Window window(managed.presets, nullptr);
    DetectSizesOfTree(&window);
    window.DetectMinimalSizes();
    window.RefreshWindow();
    ZBitmap shown;
    ASSERT_TRUE(PaintAndReadWindow(ws, window, std::max(window.minSizeX, int32_t(scale * 960)),
                                   window.minSizeY, shown));
    ExpectGoldenPicture(shown, std::string(VANDREL_SOURCE_DIR) + "/tests/presetui/golden/" + file, file);
}

TEST_F(PresetWindowGolden, TheFoldersBesideThePresetsOfTheSelectedFolder) {
    WriteFile(data / "Orvanel" / "Vandrelpresets.xml",
              "<Vandrelpresets><preset name=\"Warm\"/><Directory Name=\"Drums\"><preset name=\"Kick\"/>"
              "<preset name=\"Snare &amp; room\"/><Directory Name=\"Loops\"/></Directory>"
              "<Directory Name=\"Keys\"/></Vandrelpresets>");
    ExpectWindowPicture(style, ws, 1, "preset_window.png");
    ExpectWindowPicture(style, ws, 1.5, "preset_window_scaled.png");
}

TEST_F(PresetWindowGolden, TheCaptionBarsPresetButtonsEndTheirGroups) {
    Managed managed;
    ZWindow window(nullptr, ZString("Group"), ZString("Group"));
    managed.presets.AddRandomButton(&window);
    managed.presets.AddPresetsButtons(&window, false, false);
    ZWindow captioned(nullptr, ZString("Editor"), ZString("Editor"));
    managed.presets.AddPresetsButtons(&captioned, true, false);
    for (ZWindow* w : {&window, &captioned}) {
        DetectSizesOfTree(w);
        w->DetectMinimalSizes();
        w->RefreshWindow();
    }
    ZBitmap group, editor;
    ASSERT_TRUE(PaintAndReadWindow(ws, window, 300, 40, group));
    ASSERT_TRUE(PaintAndReadWindow(ws, captioned, 300, 40, editor));
    ZBitmap both(300, 80);
    for (int32_t y = 0; y < 40; ++y)
        for (int32_t x = 0; x < 300; ++x) {
            both.GetRow(y)[x] = group.GetRow(y)[x];
            both.GetRow(y + 40)[x] = editor.GetRow(y)[x];
        }
    ExpectGoldenPicture(both, std::string(VANDREL_SOURCE_DIR) + "/tests/presetui/golden/preset_buttons.png",
                        "preset_buttons.png");
}

} // namespace
