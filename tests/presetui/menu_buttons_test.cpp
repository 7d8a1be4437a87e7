// The preset menu and the preset bar's buttons: what the menu lists, what each choice does, and
// what the Presets, arrow and Random buttons open or load.

#include "controls/menu/ZMenu.h"
#include "gui/control/ZCaptionButton.h"
#include "presets/ZPresetButtons.h"
#include "tests/presetui/PresetWindowSupport.h"

namespace presetuitest {
namespace {

// Drives the preset menu and the preset buttons without showing a real menu. AnswerMenu, installed
// as the menu runner, copies the rows it is given into globals and returns the choice a test has
// scripted, while ReadKeys reports a scripted key state. The fixture installs both hooks and
// resets their globals before each test. A test writes a presets file, calls Menu or a button's
// click handler, and then checks the recorded rows, the loaded presets, the file's bytes and the
// manager's window.
struct Row {
    int32_t id;
    std::string text;
};
// AnswerMenu is a free function and cannot reach the fixture, so its answer and its records pass
// through these globals.
std::vector<Row> menuRows;
// A command id, not a row position; -1 is the id of the Close row, so an unscripted menu is simply
// closed.
int32_t menuAnswer = -1;
int32_t menuRuns = 0;
ZControl* menuParent = nullptr;

// Copies ids and texts instead of keeping item pointers, so a test can check the rows without
// relying on how long the menu lives.
int32_t AnswerMenu(ZMenu& menu, ZControl* parent) {
    ++menuRuns;
    menuParent = parent;
    menuRows.clear();
    for (int32_t i = 0; i < menu.GetItemCount(); ++i) {
        ZMenuItem* item = menu.GetItem(i);
        menuRows.push_back({item->commandId, Str(item->content.GetText())});
    }
    return menuAnswer;
}

uint8_t ctrlHeld = 0;
uint8_t ReadKeys() {
    return ctrlHeld;
}

class PresetMenuTest : public PresetWindowTest {
protected:
    void SetUp() override {
        PresetWindowTest::SetUp();
        ZSetPresetMenuRunner(&AnswerMenu);
        ZSetMouseKeysStateHook(&ReadKeys);
        // The globals outlive each fixture, so they start afresh here or one test's rows and
        // counts would reach the next.
        menuRows.clear();
        menuAnswer = -1;
        menuRuns = 0;
        menuParent = nullptr;
        ctrlHeld = 0;
    }
    void TearDown() override {
        ZSetPresetMenuRunner(nullptr);
        ZSetMouseKeysStateHook(nullptr);
        PresetWindowTest::TearDown();
    }
    // The result tells the caller whether to open its editor: true for Edit and for a missing
    // file, false after Close, Add or a loaded preset.
    bool Menu(int32_t answer) {
        menuAnswer = answer;
        return managed.presets.ShowPresetMenu(&control, Z("edit text"), Z("close text"));
    }
    // Builds the parameters a handler receives, so that tests can call onClick directly without
    // mouse input.
    ZOnItemParams<ZCaptionButton*> Click(ZCaptionButton* button) {
        ZOnItemParams<ZCaptionButton*> click;
        click.sender = &control;
        click.item = button;
        return click;
    }
    // Gives the first button of that name, or null when there is none, so callers assert before
    // using it.
    ZCaptionButton* Button(const char* name) {
        for (ZCaptionButton* b : control.GetCaptionButtonList())
            if (Str(b->name) == name) return b;
        return nullptr;
    }
    ZControl control{nullptr, ZString("editor")};
};

// "in" sits inside a folder and must not be listed. The last two presets differ: one has no name
// attribute and gets an empty text, the other has an empty name and is listed as "Unnamed preset".
const char* ThreePresets =
    "<Vandrelpresets><preset name=\"one\"/><Directory Name=\"F\"><preset name=\"in\"/>"
    "</Directory><preset name=\"two\" level=\"2\"/><preset/><preset name=\"\"/></Vandrelpresets>";

TEST_F(PresetMenuTest, TheMenuListsTheTopLevelPresetsThenAddEditAndClose) {
    WritePresets(ThreePresets);
    EXPECT_FALSE(Menu(-1));
    EXPECT_EQ(menuParent, &control);
    ASSERT_EQ(menuRows.size(), 7u);
    const std::vector<std::pair<int32_t, std::string>> expected = {
        {0, "one"}, {1, "two"}, {2, ""}, {3, "Unnamed preset"}, {100001, ""}, {100000, ""}, {-1, ""}};
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(menuRows[i].id, expected[i].first) << i;
        // Only the four preset rows have their text compared here; for the command rows the
        // expected text is left blank and just the id counts.
        if (i < 4) {
            EXPECT_EQ(menuRows[i].text, expected[i].second) << i;
        }
    }
    EXPECT_TRUE(managed.loaded.empty());

    // The second listed preset is the one after the folder.
    EXPECT_FALSE(Menu(1));
    ASSERT_EQ(managed.loaded.size(), 1u);
    // The loaded text has level before name although the file has them the other way round, so it
    // is compared in its written form, not with the source text.
    EXPECT_EQ(managed.loaded[0], "<preset level=\"2\" name=\"two\"/>");
    EXPECT_EQ(managed.contexts[0], &control);
    EXPECT_TRUE(Menu(100000)) << "Edit asks the caller to open its editor";
}

TEST_F(PresetMenuTest, AFileOfFoldersOnlyShowsTheThreeCommandRows) {
    WritePresets("<Vandrelpresets><Directory Name=\"F\"><preset name=\"in\"/></Directory></Vandrelpresets>");
    EXPECT_FALSE(Menu(-1));
    ASSERT_EQ(menuRows.size(), 3u);
    // The standard two-line rows: icon, bold title and the description passed in.
    const std::unique_ptr<ZMenuItem> rows[] = {
        std::unique_ptr<ZMenuItem>(ZCreateMenuItem(Z("Add"), Z("edit text"), 4, 100001)),
        std::unique_ptr<ZMenuItem>(ZCreateMenuItem(Z("Edit"), Z("edit text"), 38, 100000)),
        std::unique_ptr<ZMenuItem>(ZCreateMenuItem(Z("Close"), Z("close text"), 16, -1)),
    };
    // Add carries the edit description too, because ShowPresetMenu takes only two texts. Building
    // the expected rows with ZCreateMenuItem keeps their text layout out of this test.
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(menuRows[i].id, rows[i]->commandId);
        EXPECT_EQ(menuRows[i].text, Str(rows[i]->content.GetText()));
    }
}

TEST_F(PresetMenuTest, CloseAddAndAMissingFile) {
    WritePresets(ThreePresets);
    const std::string before = FileBytes();
    EXPECT_FALSE(Menu(-1));
    // The answer is scripted before the choice, because the name prompt comes up inside the Menu
    // call.
    ZDialogScript::CancelTextPrompt();
    EXPECT_FALSE(Menu(100001));
    EXPECT_EQ(ZDialogScript::TakeShown().size(), 1u) << "the name prompt";
    EXPECT_EQ(FileBytes(), before);
    EXPECT_EQ(menuRuns, 2) << "the menu is not shown again";
    ZDialogScript::AnswerTextPrompt(Z("added"));
    EXPECT_FALSE(Menu(100001));
    ZXmlItem file;
    ReadPresets(file);
    // The file starts with five items under its root, four presets and one folder, and the
    // confirmed Add makes six.
    EXPECT_EQ(file.GetSubItemCount(), 6);

    fs::remove(PresetsPath());
    // Three menus have run by now; counting from zero shows that a missing file never reaches the
    // runner.
    menuRuns = 0;
    EXPECT_TRUE(Menu(-1)) << "no file: straight to the editor";
    EXPECT_EQ(menuRuns, 0);
    EXPECT_FALSE(fs::exists(PresetsPath()));
}

TEST_F(PresetMenuTest, TheMenuButtonOpensThePresetWindowOnEditOrWhenThereIsNoFile) {
    // The last argument sends the click through the menu; with false, as in the click test further
    // down, it opens the window directly.
    ZCaptionButton* presets = managed.presets.AddPresetsButtons(&control, true, true);
    WritePresets(ThreePresets);
    menuAnswer = 100000;
    auto click = Click(presets);
    presets->onClick.Call(click);
    EXPECT_EQ(menuRuns, 1);
    ASSERT_NE(managed.presets.window, nullptr);
    auto* shown = dynamic_cast<ZPresetWindowBase*>(managed.presets.window);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(&shown->manager, &managed.presets);
    EXPECT_EQ(shown->GetOwnerWindow(), control.GetWindow());

    // With no window holding the file, one that cannot be read: the reader's error, and the
    // file stays as it is.
    delete managed.presets.window;
    // Deleting the window also clears the manager's pointer to it, so the next click starts with
    // no window.
    ASSERT_EQ(managed.presets.window, nullptr);
    WritePresets("<Vandrelpresets><preset");
    // Read back from disk, since WritePresets may store more than the text it is given.
    const std::string bad = FileBytes();
    presets->onClick.Call(click);
    auto boxes = ZDialogScript::TakeShown();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].kind, ZDialogScript::ErrorBox);
    EXPECT_FALSE(boxes[0].message.IsEmpty());
    EXPECT_EQ(FileBytes(), bad);
    EXPECT_EQ(managed.presets.window, nullptr);
    EXPECT_EQ(menuRuns, 1) << "no menu for a file that cannot be read";
}

TEST_F(PresetMenuTest, PresetsButtonsAreMadeAsTheBarShowsThem) {
    ZControl plain(nullptr, ZString("plain"));
    ZCaptionButton* only = managed.presets.AddPresetsButtons(&plain, false, false);
    ASSERT_EQ(plain.GetCaptionButtonList().size(), 1u);
    EXPECT_EQ(Str(only->name), "presetbutton");
    // A button standing alone carries the gap itself; in the row of four below, the same button
    // has none.
    EXPECT_TRUE(only->HasFlag(ZCaptionButton::GapBefore));
    EXPECT_TRUE(only->GetContent().GetText().IsEmpty());
    EXPECT_EQ(
        Str(only->GetHelp()),
        "<name>Presets button</name> displays a window where you can load and manage available presets. Hold "
        "<control>Ctrl</control> to load a random preset instead.");

    // Random is added first and so takes index 0 in the order checked below.
    managed.presets.AddRandomButton(&control);
    ZCaptionButton* presets = managed.presets.AddPresetsButtons(&control, true, false);
    const std::vector<std::pair<const char*, const char*>> expected = {
        {"Random", "<name>Random button</name> generates random settings using existing presets."},
        {"presetbutton", nullptr},
        {"presetprevious", "<name><img icon=left> button</name> loads previous preset."},
        {"presetnext", "<name><img icon=right> button</name> loads next preset."},
    };
    ASSERT_EQ(control.GetCaptionButtonList().size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        ZCaptionButton* b = control.GetCaptionButtonList()[i];
        EXPECT_EQ(Str(b->name), expected[i].first);
        if (expected[i].second) {
            EXPECT_EQ(Str(b->GetHelp()), expected[i].second);
        }
        // The gap falls before Random and before the next arrow, the first and last of the four.
        EXPECT_EQ(b->HasFlag(ZCaptionButton::GapBefore), i == 0 || i == 3) << i;
    }
    EXPECT_EQ(control.GetCaptionButtonList()[1], presets);
    EXPECT_EQ(Str(presets->GetContent().GetText()), "Presets");
    EXPECT_EQ(Str(control.GetCaptionButtonList()[0]->GetContent().GetText()), "Random");
}

TEST_F(PresetMenuTest, ClicksOpenOneWindowLoadRandomlyWithCtrlAndStepAroundTheEnds) {
    WritePresets("<Vandrelpresets><preset name=\"first\"/><preset name=\"second\"/><preset name=\"last\"/>"
                 "</Vandrelpresets>");
    ZCaptionButton* presets = managed.presets.AddPresetsButtons(&control, true, false);
    auto click = Click(presets);
    presets->onClick.Call(click);
    ZControl* first = managed.presets.window;
    ASSERT_NE(first, nullptr);
    presets->onClick.Call(click);
    EXPECT_NE(managed.presets.window, nullptr);
    // Comparing addresses works because the second window is built while the first still exists; a
    // freed address could otherwise be used again.
    EXPECT_NE(managed.presets.window, first) << "the second replaces (and deletes) the first";

    ZControl* open = managed.presets.window;
    ctrlHeld = ZControl::Ctrl;
    presets->onClick.Call(click);
    EXPECT_EQ(managed.presets.window, open) << "Ctrl opens no window";
    ASSERT_EQ(managed.loaded.size(), 1u) << "but loads a random preset";
    ctrlHeld = 0;

    managed.loaded.clear();
    // Stepping back from the first of three presets wraps to the last, index 2.
    managed.presets.currentPresetIndex = 0;
    ZCaptionButton* previous = Button("presetprevious");
    ASSERT_NE(previous, nullptr);
    auto back = Click(previous);
    previous->onClick.Call(back);
    ASSERT_EQ(managed.loaded.size(), 1u);
    EXPECT_NE(managed.loaded[0].find("last"), std::string::npos);
    EXPECT_EQ(managed.presets.currentPresetIndex, 2);
}

TEST_F(PresetMenuTest, WithoutThePresetWindowsInstalledTheServicesSayTheyAreMissing) {
    // An empty set of services takes the window code away from the manager, so each entry point
    // must throw instead of quietly doing nothing.
    ZSetPresetWindowServices(ZPresetWindowServices());
    try {
        managed.presets.ShowPresetWindow(&control);
        FAIL();
    } catch (const ZException& e) {
        EXPECT_EQ(Str(e.GetMessage()), "Service \"ShowPresetWindow\" is not implemented.");
    }
    EXPECT_THROW(Menu(-1), ZException);
    // The services are shared by the whole process, so they are put back for the tests that
    // follow.
    ZInstallPresetWindows();
}

} // namespace
} // namespace presetuitest
