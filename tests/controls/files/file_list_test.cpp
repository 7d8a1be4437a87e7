// The file list as a list box over real folders: its rows, the mouse and keys on them, and its
// saved state naming rows by their file names.

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "controls/ZFileListBox.h"
#include "core/ZFileFilter.h"
#include "io/ZXmlItem.h"
#include "tests/controls/list/ListKit.h"
#include "tests/support/TempPattern.h"

namespace fs = std::filesystem;

namespace {

ZString Z(const std::string& text) {
    return ZString::Copy8Bit(text.c_str());
}

struct FileList : ListTest {
    void SetUp() override {
        ListTest::SetUp();
        std::string patternPattern = TempPattern("vandrel-filelist-XXXXXX");
        char* pattern = patternPattern.data();
        ASSERT_NE(mkdtemp(pattern), nullptr);
        base = pattern;
        for (const char* name : {"song.wav", "Beat.wav", "notes.txt"})
            std::ofstream(base + "/" + name) << "x";
        fs::create_directories(base + "/Takes");
    }
    void TearDown() override {
        list.reset();
        fs::remove_all(base);
        ListTest::TearDown();
    }
    // Rows of 20 (the list style's item height) in a client of 100 x 60.
    void Make(bool directories, const ZFileFilterList* filters = nullptr, uint8_t options = 0) {
        posted.Clear();
        list = std::make_unique<ZFileListBox>(nullptr, ZString("files"), directories, false);
        list->options |= options;
        list->ReadDirectory(Z(base), filters);
        Lay(*list, 110, 60);
        posted.Listen(*list);
    }
    std::string Rows() {
        std::string out;
        for (int32_t i = 0; i < list->GetItemCount(); ++i)
            out += Text(list->GetItem(i)->GetDisplay()) + (i + 1 < list->GetItemCount() ? " " : "");
        return out;
    }
    int32_t Send(ZSystemEvent e) { return list->DispatchEvent(e); }
    std::string base;
    std::unique_ptr<ZFileListBox> list;
    Posted posted;
};

TEST_F(FileList, RowsAreTheTemplatesItemsAndAnswerTheMouseAndKeys) {
    Make(true);
    EXPECT_EQ(Rows(), "Beat.wav notes.txt song.wav Takes");
    EXPECT_EQ(list->currentItem, 0);
    EXPECT_EQ(list->visibleCount, 3) << "three rows of 20 in 60 pixels";
    // Folders carry their icon; a folder row without one shows the standard directory icon.
    EXPECT_FALSE(list->GetItem(3)->icon.IsEmpty());
    ZFileListBoxItem bare(ZString("bare"), true);
    const ZContentRef folder = bare.GetContent(list.get(), 0);
    EXPECT_EQ(folder.Get()->imageKind, ZContentData::StdIcon);
    EXPECT_EQ(folder.Get()->image, ZFileListBoxItem::IconDirectory);
    EXPECT_EQ(list->GetItem(0)->GetContent(list.get(), 0).Get()->image, 0) << "files without icons";
    EXPECT_EQ(Text(list->GetItem(0)->GetContent(list.get(), 0).GetText()), "Beat.wav");

    Send(Mouse(ZSystemEvent::LeftButtonDown, 20, 25));
    Send(Mouse(ZSystemEvent::LeftButtonUp, 20, 25));
    EXPECT_EQ(Text(list->GetCurrentFileName()), "notes.txt");
    EXPECT_EQ(posted.Run().selection, 1);
    Send(Key(ZSystemEvent::KeyDown, ZFileListBox::KeyEnd));
    EXPECT_EQ(Text(list->GetCurrentFileName()), "") << "a folder is current";
    EXPECT_EQ(Text(list->GetCurrentDisplayName()), "Takes");
    EXPECT_EQ(list->firstVisible, 1) << "scrolled into view";

    // A second fill starts again at the first row of the new listing.
    fs::remove(base + "/Beat.wav");
    list->ReadDirectory(Z(base), nullptr);
    EXPECT_EQ(Rows(), "notes.txt song.wav Takes");
    EXPECT_EQ(list->currentItem, 0);
    EXPECT_EQ(list->firstVisible, 0);
}

TEST_F(FileList, StateNamesRowsByFileNameAndSkipsNamesThatAreGone) {
    ZFileFilterList filters;
    filters.Add(new ZFileFilter(ZString("Wave"), ZString("wav")));
    Make(false, &filters, ZFileListBox::ItemChecks);
    EXPECT_EQ(Rows(), "Beat song") << "one extension in all: names without it";
    list->SetSelected(1, false);
    list->SetCheckState(0, 1, false);
    ZXmlItem saved;
    ASSERT_TRUE(list->SaveState(saved));
    EXPECT_EQ(Text(saved.GetAttribute(ZString("selected"), ZString())), "song.wav");
    ASSERT_EQ(saved.GetSubItemCount(), 1);
    EXPECT_EQ(Text(saved.GetSubItemAt(0)->GetAttribute(ZString("id"), ZString())), "Beat.wav");
    EXPECT_EQ(Text(saved.GetSubItemAt(0)->GetAttribute(ZString("check"), ZString())), "1");

    // Loaded over a fresh listing of the same folder: the same row current and ticked.
    Make(false, &filters, ZFileListBox::ItemChecks);
    list->LoadState(saved);
    EXPECT_EQ(Text(list->GetCurrentFileName()), "song.wav");
    EXPECT_EQ(list->GetItem(0)->flags & ZItemCheckMask, 1);

    // Once the file is gone, its name selects nothing and the first row stays current.
    fs::remove(base + "/song.wav");
    Make(false, &filters, ZFileListBox::ItemChecks);
    list->LoadState(saved);
    EXPECT_EQ(Text(list->GetCurrentFileName()), "Beat.wav");
    EXPECT_EQ(list->GetItemCount(), 1);
}

TEST_F(FileList, FindByNameTriesTheExactNameFirst) {
    std::ofstream(base + "/SONG.wav") << "x";
    Make(false);
    const int32_t exact = list->FindByName(ZString("SONG.wav"));
    ASSERT_GE(exact, 0);
    EXPECT_EQ(Text(list->GetItem(exact)->name), "SONG.wav");
    EXPECT_EQ(Text(list->GetItem(list->FindByName(ZString("song.wav")))->name), "song.wav");
    EXPECT_EQ(Text(list->GetItem(list->FindByName(ZString("NOTES.TXT")))->name), "notes.txt");
    EXPECT_EQ(list->FindByName(ZString("gone.txt")), -1);
}

} // namespace
