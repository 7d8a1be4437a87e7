// Paths of directory-tree items relative to the tree's root.

#include <string>

#include <gtest/gtest.h>

#include "controls/ZDirectoryTreeControl.h"
#include "tests/gui/stml/StmlDump.h"

namespace {

TEST(DirectoryTree, RelativePaths) {
    ZDirectoryTreeControl tree;
    tree.root.name = ZString("/home/user/Presets");
    ZDirectoryTreeControl::Item* banks = tree.root.Add(ZString("Banks"));
    ZDirectoryTreeControl::Item* warm = banks->Add(ZString("Warm"));
    ZDirectoryTreeControl::Item* drums = warm->Add(ZString("Drums"));
    EXPECT_EQ(StmlUtf8(tree.GetItemRelativePath(&tree.root)), "");
    EXPECT_EQ(StmlUtf8(tree.GetItemRelativePath(banks)), "Banks");
    EXPECT_EQ(StmlUtf8(tree.GetItemRelativePath(drums)), "Banks/Warm/Drums");
    EXPECT_EQ(StmlUtf8(tree.GetItemRelativePath(nullptr)), "");
    EXPECT_EQ(StmlUtf8(tree.GetSelectedRelativePath()), "");
    tree.selected = warm;
    EXPECT_EQ(StmlUtf8(tree.GetSelectedRelativePath()), "Banks/Warm");
}

} // namespace
