// The main menu on a real style ("Silver", drawn by this build): the menu as it is painted,
// compared with the reviewed picture in golden/, and its "Style" command: the style's
// configuration window, the choice written to "Style.cfg" as the product reads it back, and the
// host asked for the editor's size; Cancel in the window writes what the style has then.

#include <gtest/gtest.h>

#include "controls/ZButton.h"
#include "controls/ZColorSelectButton.h"
#include "controls/ZTracker.h"
#include "controls/menu/ZMenu.h"
#include "shell/effect/ZMakerStyle.h"
#include "shellui/menu/ZMainMenu.h"
#include "styles/ZTexturedStyle.h"
#include "tests/gui/HeadlessWindowPicture.h"
#include "tests/gui/support/GoldenPicture.h"
#include "tests/shellui/menu/MenuFixture.h"

namespace {

using namespace menutest;

ZControl* Find(ZControl* c, const char* name) {
    if (Text(c->name) == name) return c;
    for (ZControl* child : c->GetChildren())
        if (ZControl* found = Find(child, name)) return found;
    return nullptr;
}

class StyleCommand : public MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        fs::create_directories(scratch / "styles");
        fs::copy_file(std::string(VANDREL_STYLE_FILES_DIR) + "/Silver.zrf",
                      scratch / "styles" / "Silver.zrf");
        silver.SetStyleFolder(ZString::Copy8Bit((scratch / "styles").c_str()));
        ZXmlItem settings;
        settings.SetAttribute(ZString("Style"), ZString("Silver"));
        silver.SelectStyle(settings);
        // The editor's root draws with the real style.
        ZGlobalWindows = nullptr;
        delete root;
        root = new ZWindows(nullptr, &silver, nullptr);
        ZGlobalWindows = root;
        ws = root->GetWindowSystem();
    }
    // Once the configuration window is shown: main colour 1 set, then the button pressed.
    void WhenShown(ZControl* editor, const char* button, ZColor color) {
        Win32AddIdleStep([=, this] {
            ZControl* window = editor->FindTopOwnedWindow();
            if (!window) {
                ADD_FAILURE() << "no configuration window";
                return;
            }
            shown = Text(window->name);
            auto* colour = dynamic_cast<ZColorSelectButton*>(Find(window, "maincoloreditor1"));
            auto* press = dynamic_cast<ZButton*>(Find(window, button));
            if (!colour || !press) {
                ADD_FAILURE() << "no colour editor or " << button;
                window->EndModal(ZControl::ModalCancel);
                return;
            }
            colour->SetColor(color);
            ZGlobalEventProcessor.ExecuteEvents();
            press->Click(0, 0);
            ZGlobalEventProcessor.ExecuteEvents();
        });
    }
    ZTexturedStyle silver;
    std::string shown;
};

TEST_F(StyleCommand, TheChoiceIsWrittenToStyleCfgAndTheHostAskedForTheSize) {
    ZControl* editor = Editor();
    ASSERT_NE(editor, nullptr);
    editor->sizeX = 612;
    editor->sizeY = 590;
    // A file the style reader could not use is replaced by the user's new choice.
    WriteFile(StyleFile(), "<StyleConfiguration");

    const ZColor chosen(0x12, 0x34, 0x56, 0xFF);
    WhenShown(editor, "ok", chosen);
    ZRunMainMenuCommand(Plugin(), ZMainMenuStyle, editor);
    Win32ClearIdleSteps();
    EXPECT_FALSE(shown.empty()) << "the configuration window was not shown";
    EXPECT_TRUE(Boxes().empty());

    ZXmlItem read;
    EXPECT_TRUE(ZMakerStyle::ReadConfiguration(ZString::Copy8Bit(StyleFile().parent_path().c_str()), read));
    EXPECT_EQ(Text(read.Name()), "StyleConfiguration");
    EXPECT_EQ(Text(read.GetAttribute(ZString("Style"), ZString())), "Silver");
    EXPECT_EQ(Text(read.GetAttribute(ZString("maincolor1"), ZString())), Text(chosen.ToHexText()));
    ZXmlItem saved;
    saved.SetName("StyleConfiguration");
    silver.SaveSettings(saved);
    EXPECT_EQ(statetest::Flat(read), statetest::Flat(saved)) << "the file holds what the style saves";
    EXPECT_NE(ReadFile(StyleFile()).find("encoding=\"utf-8\""), std::string::npos);
    EXPECT_EQ(host.asked, (std::vector<std::pair<int32_t, int32_t>>{{612, 590}}));

    // Cancel puts the colours back; the file follows the style as it then is.
    WhenShown(editor, "cancel", ZColor(0xAB, 0xCD, 0xEF, 0xFF));
    ZRunMainMenuCommand(Plugin(), ZMainMenuStyle, editor);
    Win32ClearIdleSteps();
    ZXmlItem again;
    ASSERT_TRUE(ZMakerStyle::ReadConfiguration(ZString::Copy8Bit(StyleFile().parent_path().c_str()), again));
    EXPECT_EQ(Text(again.GetAttribute(ZString("maincolor1"), ZString())), Text(chosen.ToHexText()));
    EXPECT_EQ(host.asked.size(), 2u);

    // Without a host adapter only the file is written.
    Plugin().SetHostAdapter(nullptr);
    fs::remove(StyleFile());
    WhenShown(editor, "ok", chosen);
    ZRunMainMenuCommand(Plugin(), ZMainMenuStyle, editor);
    Win32ClearIdleSteps();
    EXPECT_TRUE(fs::exists(StyleFile()));
    EXPECT_EQ(host.asked.size(), 2u);
}

// Size X re-lays the editor out while the window is open: the host is asked for the editor's
// size at once, and Cancel takes the factor back and asks again.
TEST_F(StyleCommand, ASizeChangeAsksTheHostAtOnceAndCancelTakesItBack) {
    ZControl* editor = Editor();
    ASSERT_NE(editor, nullptr);
    int32_t width = 0, height = 0;
    ASSERT_TRUE(Plugin().GetEditorSize(width, height));
    size_t askedWhileOpen = 0;
    Win32AddIdleStep([&] {
        ZControl* window = editor->FindTopOwnedWindow();
        ASSERT_NE(window, nullptr);
        auto* x = dynamic_cast<ZTracker*>(Find(window, "resizex"));
        ASSERT_NE(x, nullptr);
        x->Set01((1.5 - 0.8) / (2 - 0.8));
        ZGlobalEventProcessor.ExecuteEvents();
        askedWhileOpen = host.asked.size();
        dynamic_cast<ZButton*>(Find(window, "cancel"))->Click(0, 0);
        ZGlobalEventProcessor.ExecuteEvents();
    });
    ZRunMainMenuCommand(Plugin(), ZMainMenuStyle, editor);
    Win32ClearIdleSteps();
    ASSERT_EQ(askedWhileOpen, 1u) << "the host is asked while the window is open";
    // Cancel takes the size back and asks again; the end of the command asks once more.
    ASSERT_EQ(host.asked.size(), 3u);
    EXPECT_EQ(host.asked.back(), std::make_pair(width, height));
    EXPECT_DOUBLE_EQ(silver.GetResizeX(), 1.0);
}

TEST_F(StyleCommand, TheMenuAsPainted) {
    ZControl* editor = Editor();
    ASSERT_NE(editor, nullptr);
    Plugin().editorMode = 1;
    Plugin().ShowMainMenu();
    ZMenu* menu = ZFindMainMenu(Plugin());
    ASSERT_NE(menu, nullptr);
    ZBitmap shown;
    ASSERT_TRUE(PaintAndReadWindow(ws, *menu, menu->sizeX, menu->sizeY, shown));
    ExpectGoldenPicture(shown, std::string(VANDREL_SOURCE_DIR) + "/tests/shellui/menu/golden/main_menu.png",
                        "main_menu.png");
}

} // namespace
