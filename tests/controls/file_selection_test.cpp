// Filter texts, relative paths, the order and search of file-list entries and the directory
// tree's items.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "controls/ZDirectoryTreeControl.h"
#include "controls/ZFileListBox.h"
#include "core/ZFileFilter.h"
#include "core/ZStringList.h"
#include "tests/gui/WindowKit.h"

namespace {

// Keeps the order of the arguments, which the filter texts below depend on.
ZStringList List(std::initializer_list<const char*> texts) {
    ZStringList list;
    for (const char* text : texts)
        list.Add(ZString(text));
    return list;
}

TEST(FileFilterText, DescriptionAndPatterns) {
    ZFileFilterList filters;
    // The three entries cover the ways to give patterns: a list, an empty list, and one string of
    // extensions split at semicolons.
    filters.Add(new ZFileFilter(ZString("Texts"), List({"*.txt", "*.log"})));
    filters.Add(new ZFileFilter(ZString("Everything"), ZStringList()));
    filters.Add(new ZFileFilter(ZString("Audio"), ZString("wav;;aif")));
    // Patterns given as a list are printed as they stand, while bare extensions gain "*." and
    // empty pieces vanish: "wav;;aif" becomes "*.wav;*.aif".
    EXPECT_EQ(Ascii(filters.GetFilterText(0)), "Texts (*.txt;*.log)");
    EXPECT_EQ(Ascii(filters.GetFilterText(1)), "Everything");
    EXPECT_EQ(Ascii(filters.GetFilterText(2)), "Audio (*.wav;*.aif)");
    // One past the last index and a negative index both answer an empty text instead of raising.
    EXPECT_EQ(Ascii(filters.GetFilterText(3)), "");
    EXPECT_EQ(Ascii(filters.GetFilterText(-1)), "");
    // The patterns' extensions are what the listings accept.
    EXPECT_TRUE(filters.Accepts(ZString("LOG")));
    // The "Everything" filter has no patterns, yet its presence does not make the whole list
    // accept "doc".
    EXPECT_FALSE(filters.Accepts(ZString("doc")));
    // Only a plain "*.ext" pattern yields an extension: "*.*" does not stand for "*", and "a*.txt"
    // does not let every "txt" through.
    ZFileFilter wild(ZString("Any"), List({"*.*", "a*.txt"}));
    EXPECT_FALSE(wild.Accepts(ZString("*")));
    EXPECT_FALSE(wild.Accepts(ZString("txt")));
}

std::vector<std::string> Names(const ZFileListBox& list) {
    std::vector<std::string> names;
    for (const ZFileListBox::Item* item : *list.items)
        names.push_back(Ascii(item->name));
    return names;
}

TEST(FileListOrder, FilesBeforeFoldersThenByTextWithoutCase) {
    // The same checks run once for each sort. SortItems takes inclusive bounds, so 0 and 2 cover
    // the three entries.
    for (int sort = 0; sort < 2; ++sort) {
        ZFileListBox list(nullptr, ZString("files"));
        list.AddEntry(ZString("b.txt"), false);
        list.AddEntry(ZString("Folder"), true);
        list.AddEntry(ZString("A.txt"), false);
        if (sort == 0)
            list.SortItems(0, 2);
        else
            list.BubbleSortItems();
        EXPECT_EQ(Names(list), (std::vector<std::string>{"A.txt", "b.txt", "Folder"})) << sort;
        // The search ignores case and answers the index after sorting, here 1 for "b.txt".
        EXPECT_EQ(list.FindByName(ZString("B.TXT")), 1);
        EXPECT_EQ(list.FindByName(ZString("c.txt")), -1);
    }
    // Long ranges go through the partitioning; both sorts agree with a plain sort.
    ZFileListBox quick(nullptr, ZString("q"));
    ZFileListBox bubble(nullptr, ZString("b"));
    std::vector<std::string> expected;
    for (int i = 0; i < 61; ++i) {
        // 61 is prime, so i * 37 modulo 61 gives 61 different names in mixed order: f0, f37, f13
        // and so on. Without equal names, both sorts have just one correct result.
        const std::string name = "f" + std::to_string((i * 37) % 61);
        const bool folder = i % 5 == 0;
        quick.AddEntry(ZString::Copy8Bit(name.c_str()), folder);
        bubble.AddEntry(ZString::Copy8Bit(name.c_str()), folder);
    }
    quick.SortItems(0, 60);
    bubble.BubbleSortItems();
    EXPECT_EQ(Names(quick), Names(bubble));
    // Equal name lists could still share one wrong order, so each neighbouring pair is also
    // checked against Before.
    for (int32_t i = 1; i < quick.GetItemCount(); ++i)
        EXPECT_FALSE(ZFileListBox::Before(*quick.GetItem(i), *quick.GetItem(i - 1))) << i;
    ZFileListBox empty(nullptr, ZString("e"));
    EXPECT_EQ(empty.FindByName(ZString("x")), -1);
    // With inclusive bounds, 0 to -1 is the empty range.
    empty.SortItems(0, -1);
    empty.BubbleSortItems();
}

TEST(DirectoryTree, NewItemsRelativePathsAndClosingAncestors) {
    ZDirectoryTreeDynamic fresh(ZString("Music"), false, true);
    EXPECT_EQ(fresh.state, 36u);
    EXPECT_EQ(fresh.iconIndex, -1);
    EXPECT_EQ(fresh.options, 2);
    EXPECT_EQ(Ascii(fresh.path), "Music");
    EXPECT_FALSE(fresh.loaded);

    ZDirectoryTreeControl tree(nullptr, ZString("tree"));
    // No selection and a selected root both give an empty relative path.
    EXPECT_EQ(Ascii(tree.GetSelectedRelativePath()), "");
    tree.selected = tree.root;
    EXPECT_EQ(Ascii(tree.GetSelectedRelativePath()), "");
    ZDirectoryTreeDynamic* a = tree.root->Add(ZString("a"));
    ZDirectoryTreeDynamic* b = a->Add(ZString("b"));
    ZDirectoryTreeDynamic* c = b->Add(ZString("c"));
    a->loaded = b->loaded = true;
    // A known value, the same as a new item's state, to compare with after the ancestors close.
    c->state = 36;
    tree.selected = c;
    // Closing the ancestors hides b, so the call also has to cope with a first visible row that
    // disappears.
    tree.firstVisible = b;
    EXPECT_EQ(Ascii(tree.GetSelectedRelativePath()), "a/b/c");
    EXPECT_EQ(ZDirectoryTreeControl::FindChild(a->children, ZString("B")), 0);
    EXPECT_EQ(ZDirectoryTreeControl::FindChild(a->children, ZString("x")), -1);

    // Opens the parents up to and including the root, but not c itself.
    tree.SetAncestorsOpen(c, true);
    for (ZDirectoryTreeDynamic* i : {tree.root, a, b})
        EXPECT_TRUE(i->state & ZDirectoryTreeDynamic::Open);
    // Closing keeps every ancestor's children and loaded bit; the item keeps its state.
    tree.SetAncestorsOpen(c, false);
    for (ZDirectoryTreeDynamic* i : {tree.root, a, b})
        EXPECT_FALSE(i->state & ZDirectoryTreeDynamic::Open);
    ASSERT_EQ(b->children.size(), 1u);
    // The same object must survive, because tree.selected still points at it.
    EXPECT_EQ(b->children[0].get(), c);
    EXPECT_TRUE(a->loaded && b->loaded);
    EXPECT_EQ(c->state, 36u);
    EXPECT_EQ(Ascii(tree.GetSelectedRelativePath()), "a/b/c");
    // A null item has no ancestors, so the call must simply return.
    tree.SetAncestorsOpen(nullptr, true);
}

} // namespace
