// The file list's rename and delete commands and its selection over real folders, with the
// prompts and boxes answered by the script.

#include "controls/ZButton.h"
#include "controls/ZFileListBox.h"
#include "core/ZFileFilter.h"
#include "io/ZXmlItem.h"
#include "tests/dialogs/files/FilesKit.h"

namespace {

// Runs the rename and delete commands of ZFileListBox on real files below "data". Make reads that
// folder into a fresh list, and Rows joins the texts of its rows in list order. A test selects a
// row, queues an answer in ZDialogScript, calls the command and then compares the rows, the disk
// and the recorded boxes. The answer has to be queued before the command, since the command asks
// while it runs; an unanswered question counts as No.
struct FileListCommands : FilesTest {
    // As a member the list would otherwise be destroyed after TearDown, when the base fixture has
    // already been taken down.
    void TearDown() override {
        list.reset();
        FilesTest::TearDown();
    }
    // Each extension becomes a filter of its own, so two extensions here mean two filters. Without
    // any, a null filter list is passed and every file is listed.
    void Make(std::initializer_list<const char*> extensions, bool directories = false) {
        filters.Clear();
        for (const char* e : extensions)
            filters.Add(new ZFileFilter(ZString("f"), ZString(e)));
        list = std::make_unique<ZFileListBox>(nullptr, ZString("files"), directories, false);
        list->ReadDirectory(Z("data"), extensions.size() ? &filters : nullptr);
        Lay(*list, 200, 200);
    }
    // Takes the displayed text, not the file name: with one extension in all the rows read "other
    // song", with two they read "mix.wav other.wav".
    std::string Rows() {
        std::string out;
        for (int32_t i = 0; i < list->GetItemCount(); ++i)
            out += (i ? " " : "") + Text(list->GetItem(i)->GetDisplay());
        return out;
    }
    ZFileFilterList filters;
    std::unique_ptr<ZFileListBox> list;
};

TEST_F(FileListCommands, RenamingWithOneExtensionAddsItAndKeepsTheFileCurrent) {
    File("data/song.wav");
    File("data/other.wav");
    File("data/zz.aif");
    Make({"wav"});
    EXPECT_EQ(Rows(), "other song");
    list->SetSelected(1, false);
    // The blank at the end is trimmed and the single extension added, so "mix " becomes "mix.wav".
    ZDialogScript::AnswerTextPrompt(ZString("mix "));
    list->RenameCurrent();
    EXPECT_TRUE(Exists("data/mix.wav"));
    EXPECT_FALSE(Exists("data/song.wav"));
    // The renamed file sorts before "other" and moves from row 1 to row 0; the selection follows
    // the file, not the row number.
    EXPECT_EQ(Rows(), "mix other");
    EXPECT_EQ(Text(list->GetCurrentFileName()), "mix.wav");
    const std::vector<ZDialogScript::Shown> shown = ZDialogScript::TakeShown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(Text(shown[0].message), "Rename file \"song\" to");
    EXPECT_EQ(Text(shown[0].text), "song") << "the shown name offered";

    // Two extensions in all: the typed name is taken as it is.
    Make({"wav", "aif"});
    EXPECT_EQ(Rows(), "mix.wav other.wav zz.aif");
    list->SetSelected(2, false);
    ZDialogScript::AnswerTextPrompt(ZString("a.aif"));
    list->RenameCurrent();
    EXPECT_TRUE(Exists("data/a.aif"));
    EXPECT_EQ(Rows(), "a.aif mix.wav other.wav");
    EXPECT_EQ(list->currentItem, 0);

    // One extension again, typed as well: it is not doubled, in any case of letters.
    Make({"wav"});
    // Row 0 is "mix.wav" here, as the filter hides "a.aif". After this rename "other" comes first,
    // so the next selection of row 0 picks a different file.
    list->SetSelected(0, false);
    ZDialogScript::AnswerTextPrompt(ZString("take1.wav"));
    list->RenameCurrent();
    EXPECT_TRUE(Exists("data/take1.wav"));
    EXPECT_FALSE(Exists("data/take1.wav.wav"));
    EXPECT_EQ(Rows(), "other take1");
    list->SetSelected(0, false);
    ZDialogScript::AnswerTextPrompt(ZString("Take2.WAV"));
    list->RenameCurrent();
    EXPECT_TRUE(Exists("data/Take2.WAV"));
    EXPECT_EQ(Text(list->GetCurrentFileName()), "Take2.WAV");
}

TEST_F(FileListCommands, FailedOrRefusedRenamesKeepTheList) {
    File("data/a.txt");
    File("data/b.txt");
    Make({});
    // "b.txt" is taken by another file, and the rest contain a folder part or name a folder. Note
    // that "../a.txt" must be refused although no such file exists.
    for (const char* typed : {"b.txt", "../a.txt", "sub/a.txt", ".."}) {
        // Clears the record so that each pass sees exactly two boxes, the prompt at index 0 and
        // the error at index 1.
        ZDialogScript::TakeShown();
        list->SetSelected(0, false);
        ZDialogScript::AnswerTextPrompt(Z8(typed));
        list->RenameCurrent();
        EXPECT_EQ(Rows(), "a.txt b.txt") << typed;
        EXPECT_TRUE(Exists("data/a.txt")) << typed;
        const std::vector<std::string> shown = Shown();
        ASSERT_EQ(shown.size(), 2u) << typed;
        // rfind with position 0 tests for a prefix, which leaves the end of the message, after
        // "to", unchecked.
        EXPECT_EQ(shown[1].rfind("0:Could not rename file \"" + base + "/data/a.txt\" to", 0), 0u)
            << shown[1];
    }
}

TEST_F(FileListCommands, AnEmptyNameIsRefusedAlsoWithTheFiltersExtension) {
    File("data/song.wav");
    Make({"wav"});
    // Two blanks trim down to nothing. The name must be tested before the extension is added,
    // because "" plus ".wav" would pass as the file name ".wav".
    for (const char* typed : {"", "  "}) {
        ZDialogScript::TakeShown();
        list->SetSelected(0, false);
        ZDialogScript::AnswerTextPrompt(Z8(typed));
        list->RenameCurrent();
        EXPECT_TRUE(Exists("data/song.wav")) << '"' << typed << '"';
        EXPECT_FALSE(Exists("data/.wav"));
        EXPECT_EQ(Rows(), "song");
        const std::vector<std::string> shown = Shown();
        ASSERT_EQ(shown.size(), 2u);
        EXPECT_EQ(shown[1].rfind("0:Could not rename file \"" + base + "/data/song.wav\" to", 0), 0u)
            << shown[1];
    }
}

TEST_F(FileListCommands, DeletingAsksAndAFolderRowIsLeftAlone) {
    File("data/only.txt");
    Folder("data/sub");
    Make({}, true);
    EXPECT_EQ(Rows(), "only.txt sub");
    // A folder row: neither command asks or changes anything.
    list->SetSelected(1, false);
    // A yes is waiting, so if the delete command did ask about the folder, the folder would be
    // gone.
    ZDialogScript::AnswerQuestion(true);
    list->DeleteCurrent();
    list->RenameCurrent();
    EXPECT_TRUE(Exists("data/sub"));
    EXPECT_TRUE(Shown().empty());
    // Drops the unused yes; otherwise the next delete, meant to go unanswered, would take it.
    ZDialogScript::Reset();

    list->SetSelected(0, false);
    list->DeleteCurrent(); // unanswered: No
    EXPECT_TRUE(Exists("data/only.txt"));
    ZDialogScript::AnswerQuestion(true);
    list->DeleteCurrent();
    EXPECT_FALSE(Exists("data/only.txt"));
    EXPECT_EQ(Rows(), "sub");
    EXPECT_EQ(Shown(), (std::vector<std::string>{"3:Are you sure you want to delete file \"only.txt\"?",
                                                 "3:Are you sure you want to delete file \"only.txt\"?"}));
    // The last file gone: an empty list without a current item.
    File("data/last.txt");
    // Folders are not listed this time, so "last.txt" is the single row even though "sub" is still
    // on disk.
    Make({});
    ZDialogScript::AnswerQuestion(true);
    list->DeleteCurrent();
    EXPECT_EQ(list->GetItemCount(), 0);
    EXPECT_EQ(list->GetCurrentItem(), nullptr);
    // A file removed behind the list's back: the error box, the row kept.
    Shown();
    File("data/gone.txt");
    Make({});
    std::filesystem::remove(base + "/data/gone.txt");
    ZDialogScript::AnswerQuestion(true);
    list->DeleteCurrent();
    EXPECT_EQ(Rows(), "gone.txt");
    const std::vector<std::string> shown = Shown();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1].rfind("0:Could not delete file", 0), 0u) << shown[1];
}

TEST_F(FileListCommands, ButtonsAndMultipleSelection) {
    for (const char* name : {"a.txt", "b.txt", "c.txt"})
        File(std::string("data/") + name);
    Make({});
    list->CreateButtons(nullptr, true);
    int buttons = 0;
    for (ZControl* c : list->GetChildren())
        if (auto* b = dynamic_cast<ZButton*>(c)) {
            ++buttons;
            EXPECT_EQ(b->controlType, 1);
            EXPECT_FALSE(b->tabStop);
        }
    EXPECT_EQ(buttons, 2);
    list->options |= ZFileListBox::MultiSelect;
    // All three rows start selected, so the call below has to clear two of them: "111" becomes
    // "001".
    list->SelectAll(true, false);
    Posted posted;
    posted.Listen(*list);
    list->SelectItem(2, true);
    std::string selected;
    for (int32_t i = 0; i < 3; ++i)
        selected += (list->GetItem(i)->flags & ZItemSelected) ? '1' : '0';
    EXPECT_EQ(selected, "001");
    EXPECT_EQ(list->currentItem, 2);
    // Clearing two rows and keeping the third is announced as one selection change, not one per
    // row.
    EXPECT_EQ(posted.Run().selection, 1);
}

} // namespace
