// The product's main menu over an editor: its items with their icons, commands and texts, one
// menu for two openings, a choice reaching its command, and each command: the MIDI settings and
// Settings windows, the web pages, the default size and settings, resetting size and style, the
// editor modes, and a configuration that cannot be read.

#include <gtest/gtest.h>

#include <algorithm>

#include "controls/menu/ZMenu.h"
#include "gui/stml/ZSTML.h"
#include "shellui/controllers/ZControllerEditor.h"
#include "shellui/controllers/ZControllerEditors.h"
#include "shellui/menu/ZMainMenu.h"
#include "shellui/windows/ZSettingsWindow.h"
#include "shellui/windows/ZShellWindows.h"
#include "tests/shellui/menu/MenuFixture.h"

namespace {

using namespace menutest;

// An item's document as its standard icons ("[icon N]"), texts and paragraphs ("|" between).
void Flatten(const ZSTMLItem* item, std::string& out) {
    // Walks the document depth first. Cells and child items keep their order; a null item or one
    // of another kind adds nothing.
    if (auto* row = dynamic_cast<const ZSTMLTableRow*>(item)) {
        for (const auto& cell : row->cells)
            Flatten(cell.get(), out);
    } else if (auto* container = dynamic_cast<const ZSTMLContainer*>(item)) {
        for (const auto& child : container->items)
            Flatten(child.get(), out);
    } else if (auto* paragraph = dynamic_cast<const ZSTMLParagraph*>(item)) {
        // The bar goes between paragraphs, so the first one gets none. An icon paragraph followed
        // by a title gives "[icon 38] |Settings", where the blank before the bar is text of the
        // icon's own paragraph.
        if (!out.empty()) out += "|";
        for (const ZSTMLParagraph::Run& run : paragraph->runs) {
            // A run without an object gives null here, and an image from another source fails the
            // kind check; in both cases only the run's text is added.
            auto* image = dynamic_cast<const ZSTMLImage*>(run.object.get());
            if (image && image->sourceKind == ZSTMLImage::StdIcon)
                out += "[icon " + std::to_string(image->sourceValue) + "]";
            out += Text(run.text);
        }
    }
}

// "id: [icon N] |Title|Description", or "-" for a separator.
std::vector<std::string> Items(ZMenu& menu) {
    std::vector<std::string> out;
    for (int32_t i = 0; i < menu.GetItemCount(); ++i) {
        ZMenuItem* item = menu.GetItem(i);
        const ZContentData* data = item->content.Get();
        // A separator is recognised only by its missing enabled flag, so a disabled command would
        // also come out as "-".
        if (!(item->flags & ZItemEnabled)) {
            out.push_back("-");
            continue;
        }
        // An item without a document keeps this empty and comes out as its id and a colon, which
        // matches no expected line.
        std::string text;
        if (data && data->stml) Flatten(data->stml, text);
        out.push_back(std::to_string(item->commandId) + ": " + text);
    }
    return out;
}

// Offers two ways to a command. Choose goes through an item of an open menu and the events it
// posts; Run calls the command directly with the editor. Tests of a command's effect mostly use
// Run, and a few choices through the menu cover the path from item to command.
class MainMenu : public MenuTest {
protected:
    // The reference is good only until the next opening, which deletes the earlier menu. Callers
    // that open again must take the new one.
    ZMenu& Open() {
        Plugin().ShowMainMenu();
        ZMenu* menu = ZFindMainMenu(Plugin());
        EXPECT_NE(menu, nullptr);
        return *menu;
    }
    // Chooses the item of the command as the keyboard would, then runs what the choice posted.
    void Choose(ZMenu& menu, int32_t command) {
        // The enabled flag is checked along with the id, so a separator is never chosen, whatever
        // id it carries.
        for (int32_t i = 0; i < menu.GetItemCount(); ++i)
            if (menu.GetItem(i)->commandId == command && (menu.GetItem(i)->flags & ZItemEnabled)) {
                menu.currentItem = i;
                menu.ActivateCurrentItem();
                ZGlobalEventProcessor.ExecuteEvents();
                return;
            }
        ADD_FAILURE() << "no item for command " << command;
    }
    // Editor() makes the editor when there is none, so calling this after a test has closed the
    // editor would bring up a new one.
    void Run(int32_t command) { ZRunMainMenuCommand(Plugin(), command, Editor()); }
    std::vector<std::string> Messages() {
        std::vector<std::string> out;
        for (const Box& box : Boxes())
            out.push_back(box.message);
        return out;
    }
};

TEST_F(MainMenu, ItemsIconsCommandsAndTextsInOrder) {
    // The leading bar starts the description paragraph, so this can be appended directly to each
    // mode's title.
    const std::string modes = "|Changes the editor mode for all instances of the plugin, the change may need "
                              "restart of your host.";
    const std::vector<std::string> all = {
        "20: [icon 38] |Settings|Displays plugin processing settings defining mostly audio quality and "
        "performance.",
        "0: [icon 38] |MIDI settings|Displays a setup for external MIDI controllers.",
        "1: [icon 11] |Style|Shows a style configuration, which defines appearance and size of the plugin.",
        "-",
        "21: [icon 38] |Set default editor size|Sets current size of the GUI as default for all new "
        "instances of "
        "this plugin.",
        "23: [icon 38] |Reset default editor size and style|Reverts to original style and default size of "
        "the GUI.",
        "22: [icon 38] |Set default settings|Sets current settings as defaults which will be used everytime "
        "the "
        "plugin is open.",
        "-",
        "30: [icon 47] |Sliders" + modes,
        "31: [icon 48] |Knobs" + modes,
        "32: [icon 47] |Buttons" + modes,
        "-",
        "15: [icon 38] |Check for updates|Checks Orvanel server for potential updates.",
        "10: [icon 50] |Home|Opens http://www.orvanel.example",
        "13: [icon 50] |Audio tutorials|Opens Orvanel audio processing tutorials page.",
        "11: [icon 32] |Contact support|Lets you write a message to Orvanel.",
        "12: [icon 51] |Mail support|Opens info@orvanel.example in your mail client.",
    };
    ZControl* editor = Editor();
    ASSERT_NE(editor, nullptr);
    // The menu shows the mode it finds when it opens, so the mode is set first. Mode 1 is Knobs,
    // which is why item 31 has icon 48 in the list above.
    Plugin().editorMode = 1;
    ZMenu& menu = Open();
    EXPECT_EQ(Text(menu.name), "MixerModeMenu");
    EXPECT_EQ(Items(menu), all);
    EXPECT_TRUE(menu.IsVisible());

    // The current mode's item alone shows icon 48.
    for (int32_t mode : {0, 2}) {
        Plugin().editorMode = mode;
        const std::vector<std::string> items = Items(Open());
        // The mode items stand at indexes 8 to 10, and their command ids are 30 plus the mode. The
        // first 13 characters are exactly the id and the icon: for mode 0, item 8 must begin with
        // "30: [icon 48]" and items 9 and 10 must have icon 47.
        for (int32_t m = 0; m < 3; ++m)
            EXPECT_EQ(items[size_t(8 + m)].substr(0, 13),
                      std::to_string(30 + m) + ": [icon " + (m == mode ? "48" : "47") + "]")
                << mode;
    }

    // Without either window flag of the set-up there is no "Set default editor size".
    const struct {
        bool x, y, shown;
    } flags[] = {{true, false, true}, {false, true, true}, {false, false, false}};
    Plugin().editorMode = 1;
    for (const auto& f : flags) {
        // One resizable direction is enough to offer the item; it is left out only when both are
        // off.
        editor->resizableX = f.x;
        editor->resizableY = f.y;
        std::vector<std::string> expected = all;
        // Index 4 is "Set default editor size". The separator before it and the reset item after
        // it stay in the menu.
        if (!f.shown) expected.erase(expected.begin() + 4);
        EXPECT_EQ(Items(Open()), expected) << f.x << f.y;
    }
}

TEST_F(MainMenu, ASecondOpeningDeletesTheFirstMenu) {
    Editor();
    ZMenu* first = &Open();
    ASSERT_TRUE(root->HasWindow(first));
    ZMenu* second = &Open();
    // The addresses must differ for the next check to mean anything: a new menu at the old address
    // would be found in place of the first. From here on the test uses first only as an address
    // and reads nothing through it.
    EXPECT_NE(second, first);
    EXPECT_FALSE(root->HasWindow(first)) << "the first menu was not deleted";
    EXPECT_TRUE(second->IsVisible());
    EXPECT_EQ(ZFindMainMenu(Plugin()), second);
}

TEST_F(MainMenu, AChoiceRunsItsCommandAndClosingWithoutOneDoesNothing) {
    Editor();
    ZMenu& menu = Open();
    // Closes the menu without a choice, then runs the waiting events, so that a command posted by
    // mistake would show up as a box or as a written configuration.
    menu.Cancel();
    ZGlobalEventProcessor.ExecuteEvents();
    EXPECT_TRUE(Boxes().empty());
    EXPECT_FALSE(fs::exists(GlobalConfiguration()));

    // The same menu, opened anew, now has an item activated. The message and the stored element
    // show that the choice reached its command.
    Choose(Open(), ZMainMenuSetDefaultSettings);
    EXPECT_EQ(Messages(), std::vector<std::string>{"Default settings have successfuly been set."});
    EXPECT_NE(ReadFile(GlobalConfiguration()).find("<DefaultSettings"), std::string::npos);
}

TEST_F(MainMenu, DefaultSizeAndSettingsAreStoredAndConfirmed) {
    ZControl* editor = Editor();
    // Sets a known size directly on the editor; the command stores the size the editor has at that
    // moment, here as "640,600".
    editor->sizeX = 640;
    editor->sizeY = 600;
    Run(ZMainMenuSetDefaultSize);
    Run(ZMainMenuSetDefaultSettings);
    EXPECT_EQ(Messages(), (std::vector<std::string>{"Default editor size has successfuly been set.",
                                                    "Default settings have successfuly been set."}));
    for (const Box& box : Boxes()) {
        EXPECT_EQ(box.kind, ZDialogScript::InformationBox);
        EXPECT_EQ(box.parent, editor);
    }
    // Parses the file instead of searching its text, so the check does not depend on how the file
    // is laid out.
    ZXmlItem stored;
    stored.LoadFromFile(ZString::Copy8Bit(GlobalConfiguration().c_str()));
    // Both commands write to the same file, so finding the size here also shows that storing the
    // settings afterwards kept it.
    EXPECT_EQ(Text(stored.GetAttribute(ZString("DefaultSizeVandrel"), ZString())), "640,600");
    EXPECT_NE(stored.FindSubItem(ZString("DefaultSettings")), nullptr);
}

TEST_F(MainMenu, ResettingSizeAndStyleAsksWithNoAsDefault) {
    // EditorMode is there as a key that the reset must leave alone when it removes the size.
    const std::string configuration =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
        "<Configuration DefaultSizeVandrel=\"640,600\" EditorMode=\"Knobs\"/>\n";
    const std::string style = "<StyleConfiguration Style=\"Default\"/>\n";
    const std::string done =
        "Default editor size and style has successfuly been reverted to original settings. "
        "Please restart your host for the changes to take effect.";
    Editor();

    // No: both files stay as they are, byte for byte.
    WriteFile(GlobalConfiguration(), configuration);
    WriteFile(StyleFile(), style);
    // The answer has to be queued before the command runs, because the recorder ends the question
    // with it as soon as the box is shown.
    ZDialogScript::AnswerQuestion(false);
    Run(ZMainMenuResetSizeAndStyle);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].kind, ZDialogScript::QuestionBox);
    EXPECT_EQ(Boxes()[0].message, "Are you sure you want to reset the default editor size and style?");
    // With No as the default button, confirming the box without reading it resets nothing.
    EXPECT_FALSE(Boxes()[0].defaultYes);
    EXPECT_EQ(ReadFile(GlobalConfiguration()), configuration);
    EXPECT_EQ(ReadFile(StyleFile()), style);

    // Yes: the size goes (the other keys stay), then the style file; a second time there is no
    // style file left, and the text follows all the same.
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        // Drops the boxes of the earlier run, since the count below is exact: the question and
        // then the confirmation.
        Boxes().clear();
        ZDialogScript::AnswerQuestion(true);
        Run(ZMainMenuResetSizeAndStyle);
        ASSERT_EQ(Boxes().size(), 2u);
        EXPECT_EQ(Boxes()[1].kind, ZDialogScript::InformationBox);
        EXPECT_EQ(Boxes()[1].message, done);
        const std::string now = ReadFile(GlobalConfiguration());
        EXPECT_EQ(now.find("DefaultSizeVandrel"), std::string::npos);
        // Only the size key is taken out; the configuration file itself is neither deleted nor
        // emptied.
        EXPECT_NE(now.find("EditorMode=\"Knobs\""), std::string::npos);
        EXPECT_FALSE(fs::exists(StyleFile()));
    }
}

// The host may close the editor while the question is up (its answer already given): what the
// command shows next never goes over the window that is gone.
TEST_F(MainMenu, BoxesAfterTheQuestionNeverTakeAClosedEditor) {
    // The two cases cover both boxes that can follow a Yes: the confirmation, and the error when
    // the configuration breaks off in the middle of an attribute and cannot be parsed.
    const struct {
        const char* what;
        std::string configuration;
        int32_t kind;
    } cases[] = {
        {"reset done", "<Configuration DefaultSizeVandrel=\"640,600\"/>", ZDialogScript::InformationBox},
        {"configuration unreadable", "<Configuration DefaultSizeVandrel=", ZDialogScript::ErrorBox},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The previous pass closed its editor, so a new one is made here for each case.
        ZControl* editor = Editor();
        WriteFile(GlobalConfiguration(), c.configuration);
        Boxes().clear();
        // The action runs while the question is being answered, so the editor is already gone when
        // the command continues after its question.
        ZDialogScript::AnswerQuestion(true, [&] { Plugin().DestroyEditor(); });
        ZRunMainMenuCommand(Plugin(), ZMainMenuResetSizeAndStyle, editor);
        ASSERT_EQ(Plugin().GetEditor(), nullptr);
        ASSERT_EQ(Boxes().size(), 2u);
        // The recorder stores the box before it runs the action, so the question still shows the
        // editor as its parent. The pointer is only compared here, as the window no longer exists.
        EXPECT_EQ(Boxes()[0].parent, editor);
        EXPECT_EQ(Boxes()[1].kind, c.kind);
        EXPECT_EQ(Boxes()[1].parent, nullptr) << "a box over the closed editor";
    }
}

TEST_F(MainMenu, EditorModesAreStoredAndRebuildTheEditorInPlace) {
    ZControl* editor = Editor();
    const char* names[3] = {"Sliders", "Knobs", "Buttons"};
    Plugin().editorMode = 1;
    // The current mode (Knobs) is written and rebuilt all the same.
    for (int32_t mode : {1, 0, 2}) {
        SCOPED_TRACE(mode);
        const int32_t built = ContentsBuilt();
        // The three mode commands have consecutive ids, so Sliders plus the mode gives 30, 31 or
        // 32.
        Run(ZMainMenuSliders + mode);
        EXPECT_EQ(Plugin().editorMode, mode);
        EXPECT_EQ(Plugin().GetEditorMode(), mode);
        EXPECT_NE(ReadFile(GlobalConfiguration()).find(std::string("EditorMode=\"") + names[mode] + "\""),
                  std::string::npos);
        // The fixture's hook counts each building of the contents, so this demands exactly one
        // rebuild for each command, including the one that chooses the mode already set.
        EXPECT_EQ(ContentsBuilt(), built + 1);
        EXPECT_EQ(Plugin().GetEditor(), editor) << "the window stays; its contents are new";
    }
    EXPECT_TRUE(Boxes().empty());

    // Chosen in the menu: the rebuild has run once the choice's events have.
    const int32_t built = ContentsBuilt();
    Choose(Open(), ZMainMenuSliders);
    EXPECT_EQ(ContentsBuilt(), built + 1);
    EXPECT_EQ(Plugin().editorMode, 0);
}

TEST_F(MainMenu, HomeAndTutorialsOpenTheMakersPages) {
    Editor();
    // The item's text names only the site, while the command opens the product's own page on it.
    Run(ZMainMenuHome);
    Run(ZMainMenuAudioTutorials);
    // The two openers run side by side: their records come in either order.
    std::vector<std::string> opened = Openers(2);
    // Sorting makes the comparison independent of which process wrote first; the tutorials line
    // comes first because "a" sorts before "p" in the path.
    std::sort(opened.begin(), opened.end());
    EXPECT_EQ(opened,
              (std::vector<std::string>{"xdg-open [http://www.orvanel.example/audiotutorials/]",
                                        "xdg-open [http://www.orvanel.example/pelmark/vandrel.php]"}));
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(MainMenu, MidiSettingsAndSettingsWindowsReplaceTheirEarlierWindows) {
    ZControl* editor = Editor();
    // Counted with the editor already open, so it is the base for both kinds of window below.
    const int32_t windows = root->GetWindowCount();
    for (int pass = 0; pass < 2; ++pass) {
        // The first pass adds the window and the second must replace it, so the total is one above
        // the base after either pass.
        Run(ZMainMenuMidiSettings);
        ZControllerEditor* midi = ZFindControllerEditor(Plugin());
        ASSERT_NE(midi, nullptr);
        EXPECT_TRUE(midi->IsVisible());
        EXPECT_EQ(root->GetWindowCount(), windows + 1) << "the earlier MIDI settings window was not deleted";
    }
    for (int pass = 0; pass < 2; ++pass) {
        Run(ZMainMenuSettings);
        ZSettingsWindow* settings = ZFindSettingsWindow(Plugin());
        ASSERT_NE(settings, nullptr);
        EXPECT_TRUE(settings->IsVisible());
        EXPECT_EQ(settings->GetOwnerWindow(), editor);
        // The MIDI settings window is still open, which makes the total two above the base. A
        // second Settings window left beside the first would make it three.
        EXPECT_EQ(root->GetWindowCount(), windows + 2) << "the earlier Settings window was not deleted";
    }
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(MainMenu, AConfigurationThatCannotBeReadIsReportedAndLeftAsItIs) {
    // The element is never closed, so parsing fails although the size attribute itself is
    // complete.
    const std::string broken = "<Configuration DefaultSizeVandrel=\"1,1\"";
    Editor();
    Plugin().editorMode = 1;
    const int32_t built = ContentsBuilt();
    // The four commands are those that change the configuration. Sliders is mode 0 while the
    // plug-in is in mode 1, so a mode changed in spite of the failure would be noticed.
    for (int32_t command : {ZMainMenuSetDefaultSize, ZMainMenuSetDefaultSettings, ZMainMenuResetSizeAndStyle,
                            ZMainMenuSliders}) {
        SCOPED_TRACE(command);
        // Both files are written again for each command, so every pass starts from the same state
        // whatever the one before did.
        WriteFile(GlobalConfiguration(), broken);
        WriteFile(StyleFile(), "<StyleConfiguration/>");
        Boxes().clear();
        // Only the reset asks a question. It is answered with Yes, so that the command goes on to
        // the configuration instead of stopping at the answer.
        ZDialogScript::AnswerQuestion(true);
        Run(command);
        ASSERT_FALSE(Boxes().empty());
        // The last box is the one checked, because the reset shows its question before the error.
        const Box& last = Boxes().back();
        EXPECT_EQ(last.kind, ZDialogScript::ErrorBox);
        EXPECT_NE(last.message.find("could not be read; it was left unchanged."), std::string::npos)
            << last.message;
        EXPECT_EQ(ReadFile(GlobalConfiguration()), broken);
        // For the reset this fixes an order: the configuration is dealt with first, and when that
        // fails the style file must not be deleted.
        EXPECT_TRUE(fs::exists(StyleFile()));
    }
    // The plug-in's mode may change only once the new one could be stored; otherwise the running
    // editor and the configuration would disagree.
    EXPECT_EQ(Plugin().editorMode, 1);
    EXPECT_EQ(ContentsBuilt(), built) << "no rebuild after a failed change";
}

} // namespace
