// The file dialog's window over real folders: filters, the save names, the rules of OK, the
// overwrite question, the remembered state and paths outside the root, with the boxes answered by
// the script.

#include <sys/stat.h>

#include <iterator>

#include "controls/ZButton.h"
#include "controls/edit/ZEdit.h"
#include "controls/files/ZFileSelector.h"
#include "controls/menu/ZMenu.h"
#include "core/ZFileFilter.h"
#include "dialogs/ZFileDialog.h"
#include "dialogs/windows/ZFileDialogWindow.h"
#include "tests/dialogs/files/FilesKit.h"

namespace {

// Builds ZFileDialogWindow over a small real folder tree and drives it without a modal loop: the
// tests set its edits, filter and folder, then call OnOk or fire the handler a click or Enter
// would reach. What happened is read from the modal result, from the boxes that Shown returns and
// from the state file that ReadAll loads whole. Shown hands out the boxes recorded since it was
// last asked, so each check covers just the steps before it. Effects of clicks are checked after
// the global event queue has run. The last test goes through ZFileDialog instead, with the script
// giving the chosen path.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

struct FileDialogWindow : FilesTest {
    void SetUp() override {
        FilesTest::SetUp();
        File("site/index.htm");
        File("site/page.htm");
        File("site/notes.txt");
        File("site/sub/deep.htm");
        Folder("state");
        // State files go below the test's own folder, so a window named "SiteDialog" is stored as
        // state/SiteDialog.winstate there and no state of an earlier test is picked up.
        ZSetWindowStateFolder(Z("state"));
        htm.Add(new ZFileFilter(ZString("HTM files"), ZString("htm")));
        two.Add(new ZFileFilter(ZString("HTM files"), ZString("htm")));
        two.Add(new ZFileFilter(ZString("Texts"), ZString("txt;log")));
    }
    // The state folder is a global setting that outlives the fixture, so it is cleared before the
    // base class takes its folders down.
    void TearDown() override {
        ZSetWindowStateFolder(ZString());
        FilesTest::TearDown();
    }
    // Windows made with the same name share one state file, which is how a test lets one window
    // see what another left behind. Pass a different name to keep them apart.
    std::unique_ptr<ZFileDialogWindow> Make(bool save, const ZFileFilterList* filters,
                                            uint16_t options = 0x76, const char* name = "SiteDialog") {
        auto window = std::make_unique<ZFileDialogWindow>(ZString(name), save, ZString("Choose"), filters,
                                                          Z("site"), options);
        window->dialog = true; // as a modal run leaves it: EndModal records the result
        return window;
    }
    // The first list has one filter with one extension, the case in which a typed name gets that
    // extension. The second adds a filter with two extensions at index 1, where no single one
    // could be chosen.
    ZFileFilterList htm, two;
};

TEST_F(FileDialogWindow, FiltersTheirTextsAndTheFilterMenu) {
    ZFileFilterList bare;
    bare.Add(new ZFileFilter(ZString("Everything"), ZString()));
    EXPECT_EQ(Text(ZFileDialog::GetFilterText(*htm[0])), "HTM files (htm)");
    // The filter was made from "txt;log" but shows "log;txt": the text does not keep the order in
    // which the extensions were given.
    EXPECT_EQ(Text(ZFileDialog::GetFilterText(*two[1])), "Texts (log;txt)");
    // A filter without extensions shows its bare name, with no empty brackets after it.
    EXPECT_EQ(Text(ZFileDialog::GetFilterText(*bare[0])), "Everything");

    auto one = Make(false, &htm);
    ASSERT_NE(one->filterButton, nullptr);
    // A single filter leaves nothing to choose, so the button stays as a disabled label; without a
    // filter list there is no button at all and the pointer is null.
    EXPECT_FALSE(one->filterButton->enabled);
    EXPECT_EQ(Text(one->filterButton->GetContent().GetText()), "HTM files (htm)");
    one->ShowFilterMenu();
    EXPECT_EQ(one->filterMenu, nullptr) << "one filter: no menu";
    EXPECT_EQ(Make(false, nullptr)->filterButton, nullptr);

    auto both = Make(false, &two);
    EXPECT_TRUE(both->filterButton->enabled);
    both->ShowFilterMenu();
    ASSERT_NE(both->filterMenu, nullptr);
    EXPECT_EQ(Text(both->filterMenu->name), "FilterMenu");
    ASSERT_EQ(both->filterMenu->GetItemCount(), 2);
    // The command id of a menu item is the index of its filter, so a chosen id can serve directly
    // as currentFilter.
    EXPECT_EQ(both->filterMenu->GetItem(0)->commandId, 0);
    EXPECT_EQ(both->filterMenu->GetItem(1)->commandId, 1);
    EXPECT_EQ(Text(both->filterMenu->GetItem(1)->content.GetText()), "Texts (log;txt)");
}

// "index" has no extension and becomes "index.htm", "page.htm" stays as typed, and "Other.HTM"
// stays too because the extension is compared without regard to case. A case-sensitive comparison
// would give "Other.HTM.htm".
TEST_F(FileDialogWindow, SaveNamesTakeTheFiltersSingleExtensionOnce) {
    auto window = Make(true, &htm);
    struct Case {
        const char* typed;
        const char* path;
    } cases[] = {
        {"index", "/site/index.htm"}, {"page.htm", "/site/page.htm"}, {"Other.HTM", "/site/Other.HTM"}};
    for (const Case& c : cases) {
        window->fileNameEdit->SetText(ZString(c.typed));
        EXPECT_EQ(Text(window->GetSelectedPath()), base + c.path) << c.typed;
    }
    // A click on a listed file puts its name without the extension into "filename".
    ZFileListBox& list = *window->selector->list;
    list.SetSelected(list.FindByName(ZString("page.htm")), false);
    list.onLeftClick.Call(ZOnClickParams{});
    // The queue has to run before the edit is read, since the click reaches the dialog as a posted
    // event.
    ZGlobalEventProcessor.ExecuteEvents();
    EXPECT_EQ(Text(window->fileNameEdit->GetText()), "page");
    // Several extensions: none added.
    auto texts = Make(true, &two);
    // Setting the index alone does not switch anything over; ApplyFilter puts it into effect.
    texts->currentFilter = 1;
    texts->ApplyFilter();
    texts->fileNameEdit->SetText(ZString("readme"));
    EXPECT_EQ(Text(texts->GetSelectedPath()), base + "/site/readme");
}

TEST_F(FileDialogWindow, OkNeedsAFileAndAnOverwriteIsConfirmed) {
    auto open = Make(false, &htm);
    ASSERT_EQ(Text(open->GetFileName()), "index.htm");
    std::filesystem::remove(base + "/site/index.htm"); // gone since it was listed
    // The row is still current but its file is gone, and OK answers this with the same message as
    // having no row selected.
    open->OnOk();
    open->selector->list->RemoveAllItems(); // nothing current
    open->OnOk();
    EXPECT_EQ(open->GetModalResult(), ZControl::ModalNone) << "the dialog stays";
    EXPECT_EQ(Shown(),
              (std::vector<std::string>{"1:You have to select a file.", "1:You have to select a file."}));
    // The file is put back before the save windows are made, because the double click at the end
    // needs "index.htm" both as a row and on disk to raise the question.
    File("site/index.htm");

    auto save = Make(true, &htm);
    save->fileNameEdit->SetText(ZString());
    save->OnOk();
    EXPECT_EQ(save->GetModalResult(), ZControl::ModalNone) << "an empty name chooses nothing";
    EXPECT_EQ(Shown(), (std::vector<std::string>{"1:You have to select a file."}));
    // The existing file is found under the completed name: "page" becomes "page.htm", and the
    // question below quotes the full path with the extension.
    save->fileNameEdit->SetText(ZString("page"));
    save->OnOk(); // unanswered: No
    EXPECT_EQ(save->GetModalResult(), ZControl::ModalNone);
    ZDialogScript::AnswerQuestion(true);
    save->OnOk();
    EXPECT_EQ(save->GetModalResult(), ZControl::ModalOk);
    const std::string question = "3:Are you sure you want to rewrite file \"" + base + "/site/page.htm\"?";
    // The question appears twice, once for the refused attempt and once for the confirmed one: a
    // refusal is not remembered.
    EXPECT_EQ(Shown(), (std::vector<std::string>{question, question}));
    // A new name closes at once.
    auto fresh = Make(true, &htm);
    fresh->fileNameEdit->SetText(ZString("new"));
    fresh->OnOk();
    EXPECT_EQ(fresh->GetModalResult(), ZControl::ModalOk);
    EXPECT_TRUE(Shown().empty());
    // A double click on a listed file in save mode asks the same question.
    auto twice = Make(true, &htm);
    ZFileListBox& list = *twice->selector->list;
    list.SetSelected(list.FindByName(ZString("index.htm")), false);
    list.onLeftDoubleClick.Call(ZOnClickParams{});
    // The earlier yes has been used up, so this question counts as answered with No and the dialog
    // stays open.
    ZGlobalEventProcessor.ExecuteEvents();
    EXPECT_EQ(Shown(), (std::vector<std::string>{"3:Are you sure you want to rewrite file \"" + base +
                                                 "/site/index.htm\"?"}));
    EXPECT_EQ(twice->GetModalResult(), ZControl::ModalNone);
}

TEST_F(FileDialogWindow, PathsOutsideTheRootOrNotThereAreRefused) {
    Folder("outside");
    // The link itself lies inside the root while its target does not, so a check of the typed text
    // alone would let it through.
    std::filesystem::create_directory_symlink(base + "/outside", base + "/site/link");
    Folder("site/locked");
    chmod((base + "/site/locked").c_str(), 0);
    auto window = Make(false, nullptr);
    // A folder set with false is an ordinary move; true would fix it against the stored state.
    window->SetPath(ZString("sub"), false);
    EXPECT_EQ(Text(window->GetRelativePath()), "sub");
    EXPECT_EQ(Text(window->pathEdit->GetText()), "sub");
    // The last entry starts harmlessly: "sub/.." is the root again, and the second ".." then
    // leaves it for "outside". Both that folder and the link's target exist, so they are refused
    // for where they lie.
    std::vector<const char*> refused = {"missing", "../outside", "link", "sub/../../outside"};
    // The superuser can read a folder with no permission bits, and then "locked" would rightly
    // open, so it is expected to fail just where access fails.
    if (access((base + "/site/locked").c_str(), R_OK) != 0) refused.push_back("locked");
    for (const char* typed : refused) {
        window->pathEdit->SetText(ZString(typed));
        window->pathEdit->onEnter.Call(ZOnNotifyParams{});
        // A refused path leaves the dialog in "sub", the last good folder, and shows exactly one
        // box for each attempt.
        EXPECT_EQ(Text(window->GetRelativePath()), "sub") << typed;
        EXPECT_EQ(Shown(), (std::vector<std::string>{"0:Sorry, this directory is not accessible."})) << typed;
    }
}

TEST_F(FileDialogWindow, TheStateIsKeptAfterOkOnlyAndFixedPresetsWin) {
    const std::string file = base + "/state/SiteDialog.winstate";
    {
        auto window = Make(true, &two);
        window->ShowWindow();
        window->SetPath(ZString("sub"), false);
        window->currentFilter = 1;
        window->ApplyFilter();
        window->fileNameEdit->SetText(ZString("draft"));
        // The result is set before the window is hidden because hiding is when the state is
        // stored, and the result decides whether it is.
        window->SetModalResult(ZControl::ModalOk);
        window->HideWindow();
    }
    const std::string accepted = ReadAll(file);
    ASSERT_FALSE(accepted.empty());
    // "<Selector" holds the state of the file selector and "<Custom" shows that the dialog adds an
    // element of its own; the filter index is stored because this window has two filters.
    for (const char* key :
         {"<Selector", "<Custom", "filterindex=\"1\"", "Path=\"sub\"", "FileName=\"draft\""})
        EXPECT_NE(accepted.find(key), std::string::npos) << key;
    {
        // The next dialog of that name opens where the last accepted one ended; Cancel after
        // browsing leaves the file as it was.
        auto window = Make(true, &two);
        // The stored state is applied when the window is shown, so the checks have to follow
        // ShowWindow rather than Make.
        window->ShowWindow();
        EXPECT_EQ(Text(window->GetRelativePath()), "sub");
        EXPECT_EQ(window->currentFilter, 1);
        EXPECT_EQ(Text(window->fileNameEdit->GetText()), "draft");
        window->SetPath(ZString(), false);
        window->SetModalResult(ZControl::ModalCancel);
        window->HideWindow();
    }
    EXPECT_EQ(ReadAll(file), accepted) << "byte for byte";
    {
        auto window = Make(true, &two);
        // The folder is fixed before ShowWindow, so it is already in place when the stored "sub"
        // is read and keeps it out.
        window->SetPath(ZString(), true);
        window->ShowWindow();
        EXPECT_EQ(Text(window->GetRelativePath()), "") << "the fixed folder wins over the stored one";
    }
    // A stored filter index the filters do not have, a folder outside the root and a file name
    // with a folder in it are ignored.
    std::ofstream(file) << "<ControlState filterindex=\"7\" Path=\"../outside\" FileName=\"../x.htm\"/>";
    // The folder really exists, so the stored path is turned down for lying outside the root and
    // not for being missing.
    Folder("outside");
    auto window = Make(true, &two);
    window->ShowWindow();
    EXPECT_EQ(window->currentFilter, 0);
    EXPECT_EQ(Text(window->GetRelativePath()), "");
    EXPECT_EQ(Text(window->fileNameEdit->GetText()), "");
    // A bad stored path is dropped silently, unlike a typed one, which brings up a box.
    EXPECT_TRUE(Shown().empty());
    // One filter: no "filterindex".
    {
        // The separate name gives this window its own state file, free of the index written above.
        auto single = Make(true, &htm, 0x76, "SingleDialog");
        single->ShowWindow();
        single->SetModalResult(ZControl::ModalOk);
        single->HideWindow();
    }
    const std::string one = ReadAll(base + "/state/SingleDialog.winstate");
    EXPECT_NE(one.find("Path=\"\""), std::string::npos) << one;
    EXPECT_EQ(one.find("filterindex"), std::string::npos) << one;
}

TEST_F(FileDialogWindow, AStoredTreeSelectionLeadingOutOfTheRootIsIgnored) {
    Folder("outside/deep");
    std::filesystem::create_directory_symlink(base + "/outside", base + "/site/link");
    {
        // Browsed into the linked folder in the tree and accepted there.
        auto window = Make(false, nullptr);
        window->ShowWindow();
        // Selecting in the tree follows the link out of the root, which the path edit would
        // refuse. That is how such a path can get into a state file.
        window->selector->tree->SelectPath(ZString("link/deep"), true);
        ZGlobalEventProcessor.ExecuteEvents();
        ASSERT_EQ(Text(window->GetRelativePath()), "link/deep");
        window->SetModalResult(ZControl::ModalOk);
        window->HideWindow();
    }
    // Makes sure the folder was really stored; otherwise the empty path below would prove nothing
    // about loading it.
    ASSERT_NE(ReadAll(base + "/state/SiteDialog.winstate").find("deep"), std::string::npos);
    auto window = Make(false, nullptr);
    window->ShowWindow();
    EXPECT_EQ(Text(window->GetRelativePath()), "") << "the stored chain leaves the root";
    EXPECT_EQ(Text(window->pathEdit->GetText()), "");
    EXPECT_TRUE(Shown().empty()) << "no box for a stored folder";
}

TEST_F(FileDialogWindow, SizeHelpAndControls) {
    auto window = Make(true, &htm);
    EXPECT_EQ(window->sizeX, 640);
    EXPECT_EQ(window->sizeY, 346);
    EXPECT_EQ(
        Text(window->help),
        "<p><name>File selection window</name> serves to select a file to save data to or load from. You "
        "can see a file selector in the middle of the window. File selector contains a directory tree you "
        "use to move across the file system. In many cases the range is limited to a subtree to maintain "
        "better organisation. Next to the tree you can see list of files present in selected directory. "
        "There is a splitter between both of them you can use to change size of both of the lists.</p>");
    EXPECT_EQ(
        Text(window->pathEdit->help),
        "<name>Path</name> contains current path. Write a different one and press enter to get into it.");
    EXPECT_FALSE(window->saveSubControlState);
    // This flag goes with the Cancel case tested above: closing without OK must leave the stored
    // state untouched.
    EXPECT_TRUE(window->saveOnlyWhenAccepted);
    EXPECT_TRUE(window->ok->defaultButton);
    EXPECT_EQ(window->cancel->modalValue, ZControl::ModalCancel);
    auto listOnly = Make(false, nullptr, 0x80);
    // The path edit still exists here and is just hidden, while the file name edit is null, so
    // code using fileNameEdit has to test the pointer first.
    EXPECT_FALSE(listOnly->pathEdit->IsVisible());
    EXPECT_EQ(listOnly->fileNameEdit, nullptr);
}

} // namespace

namespace {

// ZFileDialog is the front that callers use. The window class is registered with it first, yet the
// script's answer is what ends the dialog, with ModalOk and the scripted path as the selected one.
TEST_F(FileDialogWindow, WithoutADisplayTheScriptAnswersTheDialog) {
    ZInstallFileDialogWindow();
    ZFileDialog dialog(ZString("SiteDialog"), true, ZString("Save page"), &two, Z("site"));
    dialog.SetPath(ZString("sub"), true);
    ZDialogScript::AnswerFileDialog(Z("site/sub/new.htm"));
    EXPECT_EQ(dialog.ShowModal(nullptr), ZControl::ModalOk);
    EXPECT_EQ(Text(dialog.GetSelectedPath()), base + "/site/sub/new.htm");
    const auto shown = ZDialogScript::TakeFileDialogs();
    ASSERT_EQ(shown.size(), 1u);
    ASSERT_EQ(shown[0].filters.size(), 2u);
    // The filters reach the script with their extensions in the same order as in the dialog's own
    // texts, "log;txt" for "txt;log".
    EXPECT_EQ(Text(shown[0].filters[1].second), "log;txt");
    EXPECT_TRUE(shown[0].save);
    // The registration is static and would carry over into later tests, so it is taken out again.
    ZFileDialog::SetWindow(nullptr);
}

} // namespace
