// The preset window over a small library in a window of the generated "Silver" style, painted
// through its back buffer and compared with the reviewed picture in golden/.

#include <gtest/gtest.h>

#include <string>

#include "gui/ZWindow.h"
#include "styles/ZStyleConfiguration.h"
#include "styles/ZTexturedStyle.h"
#include "tests/gui/HeadlessWindowPicture.h"
#include "tests/gui/StyleFile.h"
#include "tests/gui/WindowKit.h"
#include "tests/gui/support/GoldenPicture.h"
#include "tests/presetui/PresetWindowSupport.h"
#include "tests/support/TempPattern.h"

namespace {

using namespace presetuitest;

// Builds preset windows in a headless window system with a textured style, and checks their
// painted pixels, their response to input and the state they save. Each test gets a fresh data
// folder through XDG_DATA_HOME and writes its presets file there before building the window that
// reads it. Windows to be painted first go through DetectSizesOfTree and DetectMinimalSizes,
// because their size and layout come from that pass. The style and the window system belong to the
// fixture and are shared by all windows of a test.
class PresetWindowGolden : public GuiTest {
protected:
    void SetUp() override {
        std::string patternPattern = TempPattern("vandrel-presetui-golden-XXXXXX");
        // mkdtemp replaces the X characters in place, so it needs a writable buffer rather than a
        // literal.
        char* pattern = patternPattern.data();
        data = mkdtemp(pattern);
        setenv("XDG_DATA_HOME", data.c_str(), 1);
        ZDialogScript::Reset();
        ZInstallPresetWindows();
        Win32ResetInput();
        Win32ResetMonitors();
        Win32SetIdleLimitMS(2000);
        // The style is loaded before the window system is built, which receives its address on the
        // next line.
        LoadStyleFile(style, "Silver.zrf");
        root = new ZWindows(nullptr, &style, nullptr);
        ZGlobalWindows = root;
        ws = root->GetWindowSystem();
    }
    void TearDown() override {
        GuiTest::TearDown();
        ZDialogScript::Reset();
        // With an error code, remove_all reports a failed clean-up here instead of throwing out of
        // TearDown.
        std::error_code ignored;
        fs::remove_all(data, ignored);
    }
    ZTexturedStyle style;
    fs::path data;
};

// Marks the control and everything below it; it has to run before DetectMinimalSizes so that the
// whole tree is measured.
void DetectSizesOfTree(ZControl* control) {
    control->autoDetectMinimalSize = true;
    for (ZControl* child : control->GetChildren())
        DetectSizesOfTree(child);
}

// The window at its minimal size (the list's 150 x 300 client, both button rows whole), at a
// style scale.
void ExpectWindowPicture(ZTexturedStyle& style, ZWindowSystemMSWindows* ws, double scale, const char* file) {
    ZXmlItem settings;
    // Starting from the style's own settings means that only the two scale attributes change.
    style.SaveSettings(settings);
    settings.SetAttribute("ResizeX", scale);
    settings.SetAttribute("ResizeY", scale);
    // The qualified call runs ZBaseStyle's own SelectStyle, bypassing any override. LoadStyle
    // follows, and only then is the window built, so it is measured at the new scale.
    style.ZBaseStyle::SelectStyle(settings);
    style.LoadStyle(ZGlobalWindows);
    Managed managed;
    // The index counts a folder's own presets before those of its subfolders: "Warm" is 0, "Kick"
    // 1 and "Snare & room" 2.
    managed.presets.currentPresetIndex = 2; // "Snare & room" in "Drums"
    Window window(managed.presets, nullptr);
    DetectSizesOfTree(&window);
    window.DetectMinimalSizes();
    window.RefreshWindow();
    ZBitmap shown;
    // A failed ASSERT leaves only this helper, not the test that called it, so the next picture is
    // still tried.
    ASSERT_TRUE(PaintAndReadWindow(ws, window, window.minSizeX, window.minSizeY, shown));
    ExpectGoldenPicture(shown, std::string(VANDREL_SOURCE_DIR) + "/tests/presetui/golden/" + file, file);
}

TEST_F(PresetWindowGolden, TheFoldersBesideThePresetsOfTheSelectedFolder) {
    WriteFile(data / "Orvanel" / "Vandrelpresets.xml",
              "<Vandrelpresets><preset name=\"Warm\"/><Directory Name=\"Drums\"><preset name=\"Kick\"/>"
              "<preset name=\"Snare &amp; room\"/><Directory Name=\"Loops\"/></Directory>"
              "<Directory Name=\"Keys\"/></Vandrelpresets>");
    ExpectWindowPicture(style, ws, 1, "preset_window.png");
    // The scale is set as an absolute value on each call, so 1.5 does not build on the picture
    // before it.
    ExpectWindowPicture(style, ws, 1.5, "preset_window_scaled.png");
}

TEST_F(PresetWindowGolden, TheCaptionBarsPresetButtonsEndTheirGroups) {
    Managed managed;
    ZWindow window(nullptr, ZString("Group"), ZString("Group"));
    // The first window has Random and a lone preset button, the second a preset button with both
    // arrows, so one picture covers both groupings.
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
            // Stacks the two strips: row 0 of the second lands on row 40 and its row 39 on row 79,
            // the last of the picture.
            both.GetRow(y + 40)[x] = editor.GetRow(y)[x];
        }
    ExpectGoldenPicture(both, std::string(VANDREL_SOURCE_DIR) + "/tests/presetui/golden/preset_buttons.png",
                        "preset_buttons.png");
}

// Input as a user gives it to the shown window: a double click on a row and Enter in the list
// load that row; Tab from the list passes over the command buttons to Close.
TEST_F(PresetWindowGolden, ADoubleClickAndEnterLoadAndTabReachesClose) {
    WriteFile(data / "Orvanel" / "Vandrelpresets.xml",
              "<Vandrelpresets><preset name=\"One\"/><preset name=\"Two\"/><preset name=\"Three\"/>"
              "</Vandrelpresets>");
    Managed managed;
    Window window(managed.presets, nullptr);
    DetectSizesOfTree(&window);
    window.DetectMinimalSizes();
    ZBitmap shown;
    ASSERT_TRUE(PaintAndReadWindow(ws, window, 960, window.minSizeY, shown));
    const ZRect row = window.list->GetItemRect(1);
    // Edges are inclusive, so left may equal right; an empty rectangle would give no point to
    // click.
    ASSERT_LE(row.left, row.right);
    const ZRect list = window.list->GetWindowRect();
    // The row's rectangle is relative to the list, so the list's origin is added to the row's
    // middle. A row from 0 to 99 in a list starting at 10 gives x = 10 + 49 = 59.
    auto mouse = [&](int32_t type) {
        ZSystemEvent e;
        e.type = type;
        e.x = list.left + (row.left + row.right) / 2;
        e.y = list.top + (row.top + row.bottom) / 2;
        window.list->DispatchEvent(e);
    };
    mouse(ZSystemEvent::LeftButtonDown);
    mouse(ZSystemEvent::LeftButtonUp);
    // As in Windows, the second press of a double click arrives as a double-click event in place
    // of another button-down.
    mouse(ZSystemEvent::LeftButtonDoubleClick);
    mouse(ZSystemEvent::LeftButtonUp);
    // Queued events are run before the checks; the whole double click must load exactly once.
    ZGlobalEventProcessor.ExecuteEvents();
    ASSERT_EQ(managed.loaded.size(), 1u);
    EXPECT_EQ(managed.loaded[0], "<preset name=\"Two\"/>");
    EXPECT_EQ(managed.presets.currentPresetIndex, 1);

    window.list->SetSelected(2, false);
    ZSystemEvent enter;
    enter.type = ZSystemEvent::KeyDown;
    enter.key = 13;
    window.list->DispatchEvent(enter);
    ZGlobalEventProcessor.ExecuteEvents();
    // One more load than before: selecting the row and pressing Enter together load it a single
    // time.
    ASSERT_EQ(managed.loaded.size(), 2u);
    EXPECT_EQ(managed.loaded[1], "<preset name=\"Three\"/>");

    window.list->SetFocus();
    // Moves the focus directly instead of sending a Tab key, starting from the list focused just
    // above.
    window.FocusNext();
    EXPECT_EQ(window.GetFocus(), window.closeBar.close);
}

// The state file "Vandrelpresets.winstate": written when the window is closed, read when the next
// one is shown; the manager's current preset, when there is one, wins over the saved row.
TEST_F(PresetWindowGolden, TheNextWindowShowsTheSavedFolderAndRowUnlessAPresetIsCurrent) {
    // Set before the first window exists, so the state file lands in the test's own folder.
    ZSetWindowStateFolder(ZString::Copy8Bit(data.c_str()));
    WriteFile(
        data / "Orvanel" / "Vandrelpresets.xml",
        "<Vandrelpresets><preset name=\"Warm\"/><preset name=\"Cold\"/><Directory Name=\"Drums\">"
        "<preset name=\"Kick\"/><preset name=\"Snare\"/><preset name=\"Hat\"/></Directory></Vandrelpresets>");
    Managed managed;
    // Opens a window with the given current preset, where -1 means none. The same manager serves
    // all three windows, so only the state file and this index carry over.
    auto show = [&](int32_t current) {
        managed.presets.currentPresetIndex = current;
        auto window = std::make_unique<Window>(managed.presets, nullptr);
        ws->SetRect(window.get(), {20, 20, 979, 459});
        window->ShowWindow();
        ZGlobalEventProcessor.ExecuteEvents();
        return window;
    };
    {
        auto window = show(-1);
        window->folders->SetSelectedItem(window->folders->root->GetChild(0), false);
        // Refills the list from the newly selected folder. Row 2 exists only in "Drums", which has
        // three presets; the root has two.
        window->Actualise();
        window->list->SetSelected(2, false);
        window->HideWindow();
    }
    ASSERT_TRUE(fs::exists(data / "Vandrelpresets.winstate"));
    {
        auto window = show(-1);
        EXPECT_EQ(window->folders->selected, window->folders->root->GetChild(0));
        EXPECT_EQ(window->list->currentItem, 2);
        EXPECT_EQ(window->list->GetItemCount(), 3);
    }
    {
        // Index 1 lies in the root, while the saved state names row 2 of "Drums", so folder and
        // row both show which source won.
        auto window = show(1); // "Cold"
        EXPECT_EQ(window->folders->selected, window->folders->root);
        EXPECT_EQ(window->list->currentItem, 1);
    }
    ZSetWindowStateFolder(ZString());
}

// The style colours' presets: rows of four swatches and no text, "Add" asking nothing and
// writing only the colours, plain; loading a preset without its third colour keeps that colour.
TEST_F(PresetWindowGolden, TheStyleColoursWindowListsFourSwatchStrips) {
    const fs::path file = data / "Orvanel" / "zbasestyleconfigurationpresets.xml";
    WriteFile(file,
              "<zbasestyleconfigurationpresets>"
              "<preset value0=\"FF0000FF\" value1=\"00FF00FF\" value2=\"0000FFFF\" value3=\"FFFFFFFF\"/>"
              "<preset value0=\"336699FF\" value1=\"99663380\" value3=\"CCCCCCFF\"/>"
              "<preset value0=\"000000FF\" value1=\"808080FF\" value2=\"F0A000FF\" value3=\"20202040\"/>"
              "</zbasestyleconfigurationpresets>");
    ZBaseStyleConfiguration configuration(nullptr, &style, true);
    using StyleWindow = ZPresetManagerT<ZBaseStyleConfiguration>::PresetWindow;
    auto window = std::make_unique<StyleWindow>(configuration.GetPresets(), nullptr);
    EXPECT_EQ(Str(window->GetName()), "zbasestyleconfigurationpresets");
    ASSERT_EQ(window->list->GetItemCount(), 3);
    for (int32_t i = 0; i < 3; ++i) {
        const ZContentRef& row = window->list->GetItem(i)->content;
        EXPECT_TRUE(row.GetText().IsEmpty());
        auto* strip = dynamic_cast<ZBitmap*>(row.Get()->userObject);
        ASSERT_NE(strip, nullptr);
        // The expected width is four times one scaled swatch; scaling 96 in one go could round
        // differently.
        EXPECT_EQ(strip->GetWidth(), 4 * window->StyleScaleX(24));
        EXPECT_EQ(strip->GetHeight(), window->StyleScaleY(24));
    }
    DetectSizesOfTree(window.get());
    window->DetectMinimalSizes();
    window->RefreshWindow();
    ZBitmap shown;
    ASSERT_TRUE(PaintAndReadWindow(ws, *window, 960, window->minSizeY, shown));
    const ZRect r = window->list->GetWindowRect();
    // Both edges belong to the rectangle, hence the + 1: from 0 to 149 makes 150 pixels.
    ZBitmap list(r.right - r.left + 1, r.bottom - r.top + 1);
    for (int32_t y = 0; y < list.GetHeight(); ++y)
        for (int32_t x = 0; x < list.GetWidth(); ++x)
            list.GetRow(y)[x] = shown.GetRow(r.top + y)[r.left + x];
    ExpectGoldenPicture(list,
                        std::string(VANDREL_SOURCE_DIR) + "/tests/presetui/golden/style_presets_list.png",
                        "style_presets_list.png");

    // Read before loading, because preset 1 has no value2 and the style must still hold this
    // colour afterwards.
    const ZColor third = style.GetMainColor(2);
    window->list->SetSelected(1, false);
    window->OnLoadPreset();
    EXPECT_EQ(style.GetMainColor(0), ZColor(0x33, 0x66, 0x99, 0xFF));
    EXPECT_EQ(style.GetMainColor(2), third) << "no third colour in the preset";
    EXPECT_EQ(configuration.GetPresets().currentPresetIndex, 1);

    // Empties the record of shown dialogs, so that the next check sees only what Add brings up.
    ZDialogScript::TakeShown();
    window->OnAddPreset();
    EXPECT_TRUE(ZDialogScript::TakeShown().empty()) << "no name asked";
    EXPECT_EQ(window->GetModalResult(), 2);
    ZXmlItem stored;
    Parse(stored, ReadFile(file));
    ASSERT_EQ(stored.GetSubItemCount(), 4);
    ZXmlItem* added = stored.GetSubItemAt(3);
    // The preset loaded before had three colours; the stored one has four, because Add writes the
    // style's current colours, including the kept third.
    EXPECT_EQ(added->GetAttributeCount(), 4) << "the four colours, not compressed";
    EXPECT_EQ(Str(added->GetAttribute("value0", "")), "336699FF");
    EXPECT_EQ(configuration.GetPresets().currentPresetIndex, 3);
    window.reset();
}

} // namespace
