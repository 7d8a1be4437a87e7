// The directory tree: paths of its items relative to the tree's root, and the content its root
// shows.

#include <string>

#include <gtest/gtest.h>

#include "controls/ZDirectoryTreeControl.h"
#include "tests/gui/stml/StmlDump.h"

namespace {

// Builds small trees in memory and checks two things: a relative path joins the names below the
// root with slashes and leaves out the root's own name, and the root's content is shared between
// the tree and its callers by a use count.
TEST(DirectoryTree, RelativePaths) {
    ZDirectoryTreeControl tree;
    tree.root->name = ZString("/home/user/Presets");
    ZDirectoryTreeControl::Item* banks = tree.root->Add(ZString("Banks"));
    ZDirectoryTreeControl::Item* warm = banks->Add(ZString("Warm"));
    ZDirectoryTreeControl::Item* drums = warm->Add(ZString("Drums"));
    EXPECT_EQ(StmlUtf8(tree.GetItemRelativePath(tree.root)), "");
    EXPECT_EQ(StmlUtf8(tree.GetItemRelativePath(banks)), "Banks");
    EXPECT_EQ(StmlUtf8(tree.GetItemRelativePath(drums)), "Banks/Warm/Drums");
    // No item and no selection both give an empty path, as the root does, so an empty result does
    // not tell the three apart.
    EXPECT_EQ(StmlUtf8(tree.GetItemRelativePath(nullptr)), "");
    EXPECT_EQ(StmlUtf8(tree.GetSelectedRelativePath()), "");
    tree.selected = warm;
    EXPECT_EQ(StmlUtf8(tree.GetSelectedRelativePath()), "Banks/Warm");
}

TEST(DirectoryTree, TheRootShowsItsOwnContent) {
    ZDirectoryTreeControl tree;
    ASSERT_NE(tree.root, nullptr);
    EXPECT_TRUE(tree.root->state & ZDirectoryTreeDynamic::Open);
    ZContentRef shown = tree.GetRootContent();
    ASSERT_NE(shown.Get(), nullptr);
    EXPECT_EQ(StmlUtf8(shown.GetText()), "Root");
    EXPECT_EQ(shown.GetTextFlags(), 24);
    EXPECT_EQ(shown.GetFont(), -1);
    // One use is the tree's and one is this local's. SetRootContent gives up the tree's use of the
    // old content and takes one of the new, hence 1 and 2 below.
    EXPECT_EQ(shown.GetUseCount(), 2);
    ZContentRef other(ZString("Presets"), 24);
    tree.SetRootContent(other);
    EXPECT_EQ(shown.GetUseCount(), 1) << "the old content was released";
    EXPECT_EQ(other.GetUseCount(), 2);
    EXPECT_EQ(tree.GetRootContent().Get(), other.Get());
}

} // namespace
