// The directory tree's commands over real folders: places, create, rename, delete, closing and
// reopening, and selection by path, with the prompts and boxes answered by the script.

#include "controls/ZButton.h"
#include "controls/ZControlMarkupTags.h"
#include "controls/ZDirectoryTreeControl.h"
#include "controls/menu/ZMenu.h"
#include "gui/control/ZPanel.h"
#include "gui/markup/ZXmlLoader.h"
#include "io/ZXmlItem.h"
#include "tests/dialogs/files/FilesKit.h"
#include "tests/gui/GuiTestKit.h"

namespace {

using Item = ZDirectoryTreeDynamic;

// Each test drives one tree over folders below base. The tree's selection handler reports to
// posted, and the tests compare three things after a command: the disk, the current item, and the
// boxes shown with the notifications sent.
struct DirectoryTree : FilesTest {
    void TearDown() override {
        tree.reset(); // its windows (the drives menu) go before the root
        FilesTest::TearDown();
    }
    // Replaces any earlier tree, so a second call in a test starts with nothing current and reads
    // the folders afresh. With no argument the root is base, not the whole file system. The
    // handler is attached last, so building and laying out the tree are not counted as selection
    // changes.
    void Make(const std::string& rootPath = "") {
        posted.Clear();
        tree = std::make_unique<ZDirectoryTreeControl>(nullptr, ZString("tree"), Z(rootPath), false, false);
        tree->SetOption(ZDirectoryTreeControl::ShowRoot, true);
        Lay(*tree, 200, 400);
        tree->onSelectionChanged.AddHandler(&posted, &Posted::Selection);
    }
    // Looks through the direct children only; null means that no child has the name, or that the
    // first one with it is not a button.
    ZButton* Button(const char* name) {
        for (ZControl* c : tree->GetChildren())
            if (Text(c->name) == name) return dynamic_cast<ZButton*>(c);
        return nullptr;
    }
    std::string Current() { return Text(tree->GetCurrentRelativePath()); }
    // The children's names in tree order with single spaces between them, such as "a c".
    std::string Names(Item* item) {
        std::string out;
        for (int32_t i = 0; i < item->GetChildCount(); ++i)
            out += (i ? " " : "") + Text(item->GetChild(i)->name);
        return out;
    }
    std::unique_ptr<ZDirectoryTreeControl> tree;
    // Declared after tree and so destroyed before it would be; the reset in TearDown ends the tree
    // while its handler's target is still alive.
    Posted posted;
};

TEST_F(DirectoryTree, PlacesOverTheWholeFileSystemOnly) {
    for (const char* root : {"", "data"}) {
        Folder("data");
        // Built directly, not through Make, which would turn an empty path into base. An empty
        // root here means the whole file system, and only then are the place and drive buttons
        // expected.
        tree = std::make_unique<ZDirectoryTreeControl>(nullptr, ZString("tree"), *root ? Z(root) : ZString(),
                                                       false, false);
        tree->CreateButtons(nullptr, false);
        for (const char* name : {"create", "rename", "delete"})
            ASSERT_NE(Button(name), nullptr) << name;
        EXPECT_EQ(Button("0") != nullptr, !*root) << root;
        EXPECT_EQ(Button("Drives") != nullptr, !*root);
        EXPECT_FALSE(Button("rename")->enabled) << "nothing current";
        EXPECT_EQ(Text(tree->root->GetContent().GetText()), "Root");
    }
    tree = std::make_unique<ZDirectoryTreeControl>(nullptr, ZString("tree"), ZString(), false, false);
    tree->CreateButtons(nullptr, true);
    EXPECT_EQ(Text(tree->GetRootPath()), "/");
    EXPECT_EQ(Button("3")->controlType, 1) << "flat";
    EXPECT_FALSE(Button("3")->tabStop);
    tree->onSelectionChanged.AddHandler(&posted, &Posted::Selection);
    struct Case {
        const char* button;
        std::string root;
    } cases[] = {
        {"1", base + "/home/Documents"}, {"2", base + "/home"}, {"3", base + "/home/Desktop"}, {"0", "/"}};
    // Buttons 1 to 3 lead to the folders that the fixture put into the environment, so the
    // expected paths lie below base; button 0 leads to the file system's root.
    for (const Case& c : cases) {
        posted.Clear();
        ZOnClickParams click;
        // The sender is the only field set, so it is what tells GoToPlace which place is meant.
        click.sender = Button(c.button);
        tree->GoToPlace(&click);
        EXPECT_EQ(Text(tree->GetRootPath()), c.root) << c.button;
        EXPECT_EQ(tree->selected, nullptr);
        EXPECT_EQ(Text(tree->root->GetContent().GetText()), "Root");
        // At least one notification is required; the exact number is left open.
        EXPECT_GE(posted.Run().selection, 1) << c.button;
    }
}

TEST_F(DirectoryTree, TheDrivesMenuListsTheSystemsDrives) {
    tree = std::make_unique<ZDirectoryTreeControl>(nullptr, ZString("tree"), ZString(), false, false);
    tree->ShowDrivesMenu();
    tree->ShowDrivesMenu(); // a second opening replaces the first menu
    ASSERT_NE(tree->drivesMenu, nullptr);
    // After two openings there is still one item, one path and one icon: the lists are rebuilt,
    // not added to.
    ASSERT_EQ(tree->drivesMenu->GetItemCount(), 1);
    EXPECT_EQ(tree->drivesMenu->GetItem(0)->commandId, 0);
    ASSERT_EQ(tree->drivePaths.GetCount(), 1);
    EXPECT_EQ(Text(tree->drivePaths[0]), "/");
    EXPECT_EQ(tree->driveIcons.size(), 1u);
}

// The typed name may hold several levels and is taken relative to the current folder, or to the
// root when nothing is current.
TEST_F(DirectoryTree, CreatingMakesEveryLevelAndSelectsTheLast) {
    Folder("data/music");
    Make("data");
    tree->SelectPath(ZString("music"), false);
    // The outer spaces are trimmed, and the three missing levels are made below music.
    ZDialogScript::AnswerTextPrompt(ZString("  a/b/c "));
    tree->CreateDirectory();
    EXPECT_TRUE(std::filesystem::is_directory(base + "/data/music/a/b/c"));
    EXPECT_EQ(Current(), "music/a/b/c");
    // Three folders were made but one change is reported. The SelectPath call before it passed
    // false and adds none.
    EXPECT_EQ(posted.Run().selection, 1);
    // An existing name is selected, without a box.
    tree->SelectPath(ZString("music"), false);
    ZDialogScript::AnswerTextPrompt(ZString("a"));
    tree->CreateDirectory();
    EXPECT_EQ(Current(), "music/a");
    EXPECT_EQ(Shown(),
              (std::vector<std::string>{"2:Enter new directory name", "2:Enter new directory name"}));
    // A name climbing out of the folder is refused before the disk is touched.
    ZDialogScript::AnswerTextPrompt(ZString("x/../../../escaped"));
    // From data/music/a, "x/.." comes back to a and the next two steps climb to data, so the path
    // would end at data/escaped, outside the current folder.
    tree->CreateDirectory();
    EXPECT_FALSE(Exists("escaped"));
    EXPECT_FALSE(Exists("data/escaped"));
    const std::vector<std::string> shown = Shown();
    ASSERT_EQ(shown.size(), 2u);
    // A prefix test: rfind from position 0 matches at the start or not at all, so whatever follows
    // in the message is left open.
    EXPECT_EQ(shown[1].rfind("0:Could not create path", 0), 0u) << shown[1];
    // Cancelled: nothing; with nothing current the root is the folder.
    tree->CreateDirectory();
    // A new tree has no current item, so "top" lands directly in data.
    Make("data");
    ZDialogScript::AnswerTextPrompt(ZString("top"));
    tree->CreateDirectory();
    EXPECT_TRUE(Exists("data/top"));
    EXPECT_EQ(Current(), "top");
}

TEST_F(DirectoryTree, RenamingKeepsTheBranchAndNeverReplacesOrMoves) {
    Folder("data/old/inner/deep");
    Folder("data/taken");
    Make("data");
    // Selecting the deepest folder first loads and opens the branch, so there are open sub-items
    // for the rename to keep.
    tree->SelectPath(ZString("old/inner/deep"), false);
    Item* old = tree->FindItemByPath(ZString("old"), false);
    tree->SetSelectedItem(old, false);
    ZDialogScript::AnswerTextPrompt(ZString("new "));
    tree->RenameDirectory();
    EXPECT_TRUE(std::filesystem::is_directory(base + "/data/new/inner/deep"));
    // The same item object stays selected: the rename changes it in place and does not reload the
    // branch.
    EXPECT_EQ(tree->selected, old);
    EXPECT_EQ(Current(), "new");
    EXPECT_TRUE(old->GetChild(0)->state & Item::Open) << "the sub-items stay open";
    // The paths of items further down follow the new name of their ancestor.
    EXPECT_EQ(Text(tree->GetItemPath(old->GetChild(0)->GetChild(0))), base + "/data/new/inner/deep");
    EXPECT_EQ(Shown(), (std::vector<std::string>{"2:Rename directory \"old\" to"}));

    struct Case {
        const char* typed;
    } refused[] = {{"taken"}, {"a/b"}, {".."}, {"."}, {"x\\y"}};
    // One name is already in use, and the others hold a separator or are a dot name. "taken" is an
    // empty folder, which a POSIX rename would silently replace, so the refusal has to come before
    // that call.
    for (const Case& c : refused) {
        ZDialogScript::AnswerTextPrompt(Z8(c.typed));
        tree->RenameDirectory();
        EXPECT_TRUE(std::filesystem::is_directory(base + "/data/new")) << c.typed;
        EXPECT_EQ(Text(old->name), "new");
        const std::vector<std::string> shown = Shown();
        ASSERT_EQ(shown.size(), 2u) << c.typed;
        const std::string expected =
            "0:Could not rename file \"" + base + "/data/new\" to \"" + base + "/data/" + c.typed + "\".";
        // Compared up to the length of the expected text, since the message may go on after it.
        EXPECT_EQ(shown[1].substr(0, expected.size()), expected);
    }
    EXPECT_TRUE(std::filesystem::is_empty(base + "/data/taken"));
}

TEST_F(DirectoryTree, DeletingAsksAndSelectsTheRowAbove) {
    Folder("data/a/a1");
    Folder("data/b");
    Folder("outside");
    File("outside/keep");
    // The link's target lies outside the tree's root, so a deletion that followed the link would
    // show as a missing outside/keep.
    std::filesystem::create_directory_symlink(base + "/outside", base + "/data/c");
    Make("data");
    // Opens a, so that a1 is the row directly above b when b is deleted.
    tree->SelectPath(ZString("a/a1"), false);
    tree->SelectPath(ZString("b"), false);
    posted.Clear();
    tree->DeleteDirectory(); // unanswered: No, the default
    EXPECT_TRUE(Exists("data/b"));
    EXPECT_EQ(Current(), "b");
    ZDialogScript::AnswerQuestion(true);
    tree->DeleteDirectory();
    EXPECT_FALSE(Exists("data/b"));
    EXPECT_EQ(Names(tree->root), "a c");
    // The row above is meant as displayed: it is a1 inside the open folder a, not the sibling a.
    EXPECT_EQ(Current(), "a/a1") << "the deepest shown row above";
    EXPECT_EQ(posted.Run().selection, 1);
    EXPECT_EQ(Shown(), (std::vector<std::string>{
                           "3:Are you sure you want to delete directory \"b\" and all subdirectories?",
                           "3:Are you sure you want to delete directory \"b\" and all subdirectories?"}));
    // A linked folder goes as a link: what it points at stays.
    tree->SelectPath(ZString("c"), false);
    ZDialogScript::AnswerQuestion(true);
    tree->DeleteDirectory();
    // Exists does not follow links, so this proves that the link itself is gone.
    EXPECT_FALSE(Exists("data/c"));
    EXPECT_TRUE(Exists("outside/keep"));
    // Empties the record, so that the check at the end sees only what the root commands show.
    Shown();
    // The root, or nothing current: neither rename nor delete does anything.
    tree->SetSelectedItem(tree->root, false);
    // A yes is queued on purpose: if the root did raise a question, data would be deleted and the
    // test would fail. TearDown drops the unused answer.
    ZDialogScript::AnswerQuestion(true);
    tree->DeleteDirectory();
    tree->RenameDirectory();
    EXPECT_TRUE(Exists("data"));
    EXPECT_TRUE(Shown().empty());
}

TEST_F(DirectoryTree, ReopeningReadsTheDiskAndPathsEndAtTheDeepestFolder) {
    Folder("data/a/x");
    Make("data");
    Item* a = tree->FindItemByPath(ZString("a"), false);
    tree->ToggleOpen(a);
    EXPECT_EQ(Names(a), "x");
    // Made while a is open, so the tree does not list it yet; the next toggle closes a and the one
    // after reads it again.
    Folder("data/a/y");
    tree->ToggleOpen(a);
    tree->ToggleOpen(a);
    EXPECT_EQ(Names(a), "x y") << "closed and opened again: read anew";

    // Missing parts at the end are dropped: "a/x/missing/deeper" stops at a/x, and "nothing/x",
    // whose first part is missing, stops at the root.
    tree->SelectPath(ZString("a/x/missing/deeper"), true);
    EXPECT_EQ(Current(), "a/x");
    tree->SelectPath(ZString("nothing/x"), true);
    EXPECT_EQ(tree->selected, tree->root);
    tree->SelectFullPath(Z("data/a/y"), false);
    EXPECT_EQ(Current(), "a/y");
    // The two calls that passed true are reported; the quiet selection and the toggles add
    // nothing.
    EXPECT_EQ(posted.Run().selection, 2);
}

// Passing false holds back the notification, but the buttons must still follow the selection, so
// their state cannot depend on the handler being called.
TEST_F(DirectoryTree, AQuietSelectionByPathStillSetsTheButtons) {
    Folder("data/a");
    Make("data");
    tree->CreateButtons(nullptr, false);
    ASSERT_FALSE(Button("rename")->enabled);
    tree->SelectPath(ZString("a"), false);
    EXPECT_TRUE(Button("rename")->enabled);
    EXPECT_TRUE(Button("delete")->enabled);
    tree->SelectPath(ZString(), false);
    EXPECT_FALSE(Button("rename")->enabled) << "the root";
    EXPECT_FALSE(Button("delete")->enabled);
}

// Needs a file system that tells case apart; elsewhere the two folders would be one. Each name is
// tried after its twin was current, so a match that ignored case would pick the wrong branch for
// one of them.
TEST_F(DirectoryTree, FoldersDifferingInCaseOnlyAreFoundByTheirExactName) {
    Folder("data/Docs/in");
    Folder("data/docs/in");
    Make("data");
    ZXmlItem saved;
    for (const char* name : {"docs/in", "Docs/in", "docs", "Docs"}) {
        tree->SelectPath(ZString(name), false);
        EXPECT_EQ(Current(), name);
        ASSERT_TRUE(tree->SaveState(saved));
        // The new tree has no selection of its own, so what is current after LoadState comes from
        // the saved item.
        Make("data");
        tree->LoadState(saved);
        EXPECT_EQ(Current(), name) << "from the saved state";
    }
}

TEST_F(DirectoryTree, MarkupTreesOverTheWholeFileSystemHaveNoButtons) {
    // The tags and loaders have to be registered before the panel reads its markup.
    ZInstallControlMarkupTags();
    ZControl::ZXmlLoader::RegisterAll();
    ZPanel panel(nullptr, ZString("root"), false);
    // The markup names no root folder, which gives a tree over the whole file system.
    panel.LoadFromXml(*ParseXml("<panel><directorytree showroot=\"1\"/></panel>"));
    ASSERT_EQ(panel.GetChildren().size(), 1u);
    auto* markup = dynamic_cast<ZDirectoryTreeControl*>(panel.GetChildren().at(0));
    ASSERT_NE(markup, nullptr);
    EXPECT_EQ(Text(markup->GetRootPath()), "/");
    for (ZControl* c : markup->GetChildren())
        EXPECT_EQ(dynamic_cast<ZButton*>(c), nullptr) << Text(c->name);
}

} // namespace
