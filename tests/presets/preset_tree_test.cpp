// The folder nodes of the preset trees.

#include <gtest/gtest.h>

#include "presets/ZPresetTree.h"

TEST(PresetTree, ANewNodeIsOpenUnlinkedAndEmpty) {
    PresetTree node;
    EXPECT_EQ(node.state, 0x34);
    EXPECT_TRUE(node.state & PresetTree::Open);
    EXPECT_EQ(node.parent, nullptr);
    EXPECT_EQ(node.next, nullptr);
    EXPECT_EQ(node.previous, nullptr);
    EXPECT_EQ(node.depth, 0);
    EXPECT_EQ(node.children.GetCount(), 0);
    EXPECT_TRUE(node.name.IsEmpty());
    EXPECT_EQ(node.item, nullptr);
    // The children are the node's: a subtree goes with its root.
    node.children.Add(new PresetTree);
    node.children[0]->children.Add(new PresetTree);
}
