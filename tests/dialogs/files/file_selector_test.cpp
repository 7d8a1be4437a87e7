// The file selector over real folders: its options, the tree refilling the list, double clicks,
// filters, saved state, and folders that cannot be listed.

#include <sys/stat.h>

#include "controls/ZSplitter.h"
#include "controls/files/ZFileSelector.h"
#include "core/ZFileFilter.h"
#include "io/ZXmlItem.h"
#include "tests/dialogs/files/FilesKit.h"

namespace {

// Tests ZFileSelector, in which a directory tree decides what a file list shows. Make builds a
// selector on "data" and refreshes it; the tests then move it by SetPath, through the tree or by a
// double click, and compare the path and the rows. Counter counts the notifications of one event.
// These are delivered when ZGlobalEventProcessor.ExecuteEvents runs, so the queue is run before a
// count is read.
struct Counter : ZEventTarget {
    void Seen(ZOnNotifyParams*) { ++count; }
    int count = 0;
};

// The three files in "sub" have different extensions, so each filter used below gives a different
// set of rows.
struct FileSelector : FilesTest {
    void SetUp() override {
        FilesTest::SetUp();
        File("data/top.wav");
        File("data/sub/a.wav");
        File("data/sub/b.aif");
        File("data/sub/c.txt");
    }
    std::unique_ptr<ZFileSelector> Make(uint16_t options, const ZFileFilterList* filters = nullptr) {
        auto selector =
            std::make_unique<ZFileSelector>(nullptr, ZString("selector"), Z("data"), filters, options);
        // The list is read here, with an empty name because no particular file is to become
        // current.
        selector->Refresh(ZString());
        return selector;
    }
    // Joins the file names rather than the displayed texts, so extensions show whatever the
    // filters are.
    static std::string Rows(ZFileListBox& list) {
        std::string out;
        for (int32_t i = 0; i < list.GetItemCount(); ++i)
            out += (i ? " " : "") + Text(list.GetItem(i)->name);
        return out;
    }
};

TEST_F(FileSelector, OptionsChooseTheTreeTheIconsAndTheButtons) {
    auto only = Make(ZFileSelector::ListOnly);
    EXPECT_EQ(only->splitter, nullptr);
    // In this mode the tree is hidden but still made, because it keeps the current folder; the
    // list then sits directly in the selector, as there is no splitter to hold it.
    EXPECT_FALSE(only->tree->IsVisible());
    EXPECT_EQ(only->list->GetParent(), only.get());
    only->SetPath(ZString("sub"), ZString("b.aif"));
    EXPECT_EQ(Text(only->GetDirectory()), base + "/data/sub") << "the hidden tree still works";
    EXPECT_EQ(Text(only->GetRelativePath()), "sub");
    EXPECT_EQ(Text(only->GetFileName()), "b.aif");

    ZFileFilterList one, two;
    one.Add(new ZFileFilter(ZString("Wave"), ZString("wav")));
    two.Add(new ZFileFilter(ZString("Wave"), ZString("wav")));
    two.Add(new ZFileFilter(ZString("Aiff"), ZString("aif")));
    // With one extension in all, every listed file is of the same kind and the icons are left out;
    // a second filter with another extension brings them back.
    EXPECT_FALSE(Make(ZFileSelector::Standard, &one)->list->showIcons);
    auto standard = Make(ZFileSelector::Standard, &two);
    EXPECT_TRUE(standard->list->showIcons);
    EXPECT_EQ(standard->tree->GetParent(), standard->splitter);
    EXPECT_EQ(Text(standard->tree->name), "DirectoryTree");
    EXPECT_EQ(Text(standard->list->name), "FileList");
    int buttons = 0;
    for (ZControl* c : standard->list->GetChildren())
        buttons += Text(c->name) == "rename" || Text(c->name) == "delete";
    EXPECT_EQ(buttons, 2);
}

TEST_F(FileSelector, TheTreeRefillsTheListAndDoubleClicksEnterOrAnnounce) {
    ZFileFilterList audio;
    audio.Add(new ZFileFilter(ZString("Audio"), ZString("wav;aif")));
    auto selector = Make(ZFileSelector::Standard, &audio);
    Counter activated, changed;
    selector->onFileActivated.AddHandler(&activated, &Counter::Seen);
    selector->onDirectoryChanged.AddHandler(&changed, &Counter::Seen);
    EXPECT_EQ(Rows(*selector->list), "top.wav");
    selector->SetPath(ZString("sub"), ZString("b.aif"));
    EXPECT_EQ(Rows(*selector->list), "a.wav b.aif");
    EXPECT_EQ(Text(selector->GetFileName()), "b.aif");
    // Filters that still let the file through keep it current.
    ZFileFilterList aiffOnly;
    aiffOnly.Add(new ZFileFilter(ZString("Aiff"), ZString("aif;txt")));
    selector->SetFilters(&aiffOnly);
    // "a.wav" drops out and "c.txt" comes in, so "b.aif" moves from row 1 to row 0 and is kept
    // current by its name.
    EXPECT_EQ(Rows(*selector->list), "b.aif c.txt");
    EXPECT_EQ(Text(selector->GetFileName()), "b.aif");
    // A folder chosen in the tree: no file of it current.
    selector->tree->SelectPath(ZString(), true);
    ZGlobalEventProcessor.ExecuteEvents();
    // The root holds just "top.wav", which the new filter does not let through, so the list is
    // empty although the folder was read.
    EXPECT_EQ(Rows(*selector->list), "");
    // One announcement in all, although SetPath had changed the folder before: the choice made in
    // the tree is the one that counts.
    EXPECT_EQ(changed.count, 1);

    // A double click on a folder row enters it; on a file it announces it once.
    auto browse = Make(ZFileSelector::ListOnly);
    // The flag is changed after the list was filled, so it takes a Refresh before the folder row
    // appears.
    browse->list->showDirectories = true;
    browse->Refresh(ZString());
    ASSERT_EQ(Rows(*browse->list), "top.wav sub");
    Counter entered;
    browse->onDirectoryChanged.AddHandler(&entered, &Counter::Seen);
    browse->list->SetSelected(1, false);
    browse->list->onLeftDoubleClick.Call(ZOnClickParams{});
    // The folder is entered during the call itself, before the queue runs; just the announcement
    // waits for ExecuteEvents.
    EXPECT_EQ(Text(browse->GetRelativePath()), "sub");
    EXPECT_EQ(Rows(*browse->list), "a.wav b.aif c.txt");
    ZGlobalEventProcessor.ExecuteEvents();
    EXPECT_EQ(entered.count, 1) << "the folder entered is announced (the dialog's path row follows)";
    browse->onFileActivated.AddHandler(&activated, &Counter::Seen);
    browse->list->SetSelected(0, false);
    browse->list->onLeftDoubleClick.Call(ZOnClickParams{});
    ZGlobalEventProcessor.ExecuteEvents();
    // The same counter also listens to the first selector, where no file was double-clicked, so
    // the one call comes from here.
    EXPECT_EQ(activated.count, 1);
}

TEST_F(FileSelector, ClosingTheBranchOfTheCurrentFolderShowsTheFolderItMovesTo) {
    File("data/sub/inner/x.txt");
    auto selector = Make(ZFileSelector::Standard);
    Counter changed;
    selector->onDirectoryChanged.AddHandler(&changed, &Counter::Seen);
    selector->SetPath(ZString("sub/inner"), ZString("x.txt"));
    ASSERT_EQ(Rows(*selector->list), "x.txt");
    // The open box of "sub" closes it: the selection moves up to "sub", and the list with it.
    selector->tree->ToggleOpen(selector->tree->FindItemByPath(ZString("sub"), false));
    ZGlobalEventProcessor.ExecuteEvents();
    EXPECT_EQ(Text(selector->GetRelativePath()), "sub");
    EXPECT_EQ(Rows(*selector->list), "a.wav b.aif c.txt");
    EXPECT_EQ(changed.count, 1);
    // Closing a branch that does not hold the selection changes nothing.
    selector->tree->ToggleOpen(selector->tree->FindItemByPath(ZString("sub"), false));
    // With false the selection is not announced, which keeps the count at 1; the call with true in
    // the test above did announce it.
    selector->tree->SelectPath(ZString(), false);
    selector->tree->ToggleOpen(selector->tree->FindItemByPath(ZString("sub"), false));
    ZGlobalEventProcessor.ExecuteEvents();
    EXPECT_EQ(changed.count, 1);
}

TEST_F(FileSelector, RenamingTheCurrentFolderMovesTheListWithIt) {
    auto selector = Make(ZFileSelector::Standard);
    Counter changed;
    selector->onDirectoryChanged.AddHandler(&changed, &Counter::Seen);
    selector->SetPath(ZString("sub"), ZString("b.aif"));
    // The answer is queued first because RenameDirectory asks for the new name while it runs.
    ZDialogScript::AnswerTextPrompt(ZString("moved"));
    selector->tree->RenameDirectory();
    ZGlobalEventProcessor.ExecuteEvents();
    ASSERT_TRUE(std::filesystem::is_directory(base + "/data/moved"));
    EXPECT_EQ(Text(selector->GetRelativePath()), "moved");
    EXPECT_EQ(changed.count, 1);
    // The list's own commands act in the renamed folder.
    ASSERT_NE(selector->list->GetCurrentItem(), nullptr);
    // The name is read from the list instead of assuming "b.aif": what matters is that some file
    // is current and that its path leads into the renamed folder. A list still holding the old
    // path would try to delete in "sub", which is gone.
    const std::string file = Text(selector->list->GetCurrentFileName());
    EXPECT_EQ(Text(selector->list->GetCurrentFilePath()), base + "/data/moved/" + file);
    ZDialogScript::AnswerQuestion(true);
    selector->list->DeleteCurrent();
    EXPECT_FALSE(Exists("data/moved/" + file));
    ZDialogScript::TakeShown();
}

TEST_F(FileSelector, AStateRestoresTheFolderFirstThenTheFile) {
    ZXmlItem saved;
    {
        auto selector = Make(ZFileSelector::Standard);
        selector->SetPath(ZString("sub"), ZString("c.txt"));
        ASSERT_TRUE(selector->SaveState(saved));
    }
    auto again = Make(ZFileSelector::Standard);
    // The file can become current just when its row exists, and "c.txt" is not in the root, so the
    // folder has to be restored before the name is looked up.
    again->LoadState(saved);
    EXPECT_EQ(Text(again->GetRelativePath()), "sub");
    EXPECT_EQ(Text(again->GetFileName()), "c.txt");
}

TEST_F(FileSelector, AFolderThatCannotBeListedLeavesTheListEmptyAndDisabled) {
    auto selector = Make(ZFileSelector::Standard);
    selector->SetPath(ZString("sub"), ZString());
    ASSERT_EQ(selector->list->GetItemCount(), 3);
    std::filesystem::remove_all(base + "/data/sub");
    // The current folder has vanished from disk, and reading it again must empty the list rather
    // than leave the three old rows standing.
    selector->Refresh(ZString());
    EXPECT_EQ(selector->list->GetItemCount(), 0);
    EXPECT_FALSE(selector->list->enabled);
    Folder("data/locked");
    // With a file inside, an empty list shows that the folder could not be read, not that there
    // was nothing in it.
    File("data/locked/x.txt");
    chmod((base + "/data/locked").c_str(), 0);
    selector->SetPath(ZString("locked"), ZString());
    if (access((base + "/data/locked").c_str(), R_OK) != 0) { // the superuser reads every folder
        EXPECT_EQ(selector->list->GetItemCount(), 0);
        EXPECT_FALSE(selector->list->enabled);
    }
    // The selector reports an unreadable folder through its disabled list alone; the box for a
    // refused path comes from the dialog around it.
    EXPECT_TRUE(ZDialogScript::TakeShown().empty()) << "no box";
}

} // namespace
