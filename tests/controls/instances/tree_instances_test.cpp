// The tree instances: preset folder trees, the directory tree over real folders, the markup
// tree and the content size every tree asks for.

#include <sys/stat.h>

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "controls/ZDirectoryTreeControl.h"
#include "controls/files/ZFileBrowsing.h"
#include "controls/tree/ZTreeControl.h"
#include "io/ZXmlItem.h"
#include "presets/ZPresetTree.h"
#include "presetui/ZPresetWindow.h"
#include "tests/controls/ControlWindowKit.h"
#include "tests/support/TempPattern.h"
#include "values/ZEnumNames.h"

namespace fs = std::filesystem;

namespace {

class TreeInstances : public ControlWindowTest {};

// Returns the new child so that calls can nest: Directory(*Directory(document, "drums"), "Inner")
// puts Inner inside drums. The tests use the pointer only for that and never delete it.
ZXmlItem* Directory(ZXmlItem& parent, const char* name) {
    ZXmlItem* d = parent.AddSubItem(ZString("Directory"));
    d->SetAttribute(ZString("Name"), ZString(name));
    return d;
}

TEST_F(TreeInstances, PresetFolderTree) {
    ZXmlItem document;
    // Drums and drums differ only in case, which gives the lookups further down two candidates for
    // one name.
    Directory(document, "Drums");
    Directory(*Directory(document, "drums"), "Inner");
    Directory(document, "Keys");
    auto* tree = new ZTreeControlT<PresetTree>(window, ZString("folders"));
    auto* root = new PresetTree;
    root->Build(document);
    tree->SetRoot(root);
    // Inner hangs below drums, so the root has three children, not four.
    ASSERT_EQ(root->GetChildCount(), 3);
    EXPECT_EQ(root->GetChild(1)->GetNextSibling(), root->GetChild(2));
    EXPECT_EQ(root->GetChild(1)->GetChild(0)->GetDepth(), 2);
    ASSERT_EQ(tree->GetTopItem(), root);
    // The root is shown as Default in italics although the document holds no such folder; a folder
    // from the document reports font -1.
    const ZContentRef first = root->GetContent();
    EXPECT_EQ(Ascii(first.GetText()), "Default");
    EXPECT_EQ(first.GetFont(), ZStdFontItalic);
    EXPECT_EQ(root->GetChild(0)->GetContent().GetFont(), -1);

    tree->SetSelectedItem(root->GetChild(2), false);
    ZXmlItem state;
    EXPECT_TRUE(tree->SaveState(state));
    // The selection is saved as a chain of names. Keys sits directly below the root, and the root
    // itself is left out, so the chain has one entry.
    ZXmlItem* selected = state.FindSubItem(ZString("selected"));
    ASSERT_NE(selected, nullptr);
    ASSERT_EQ(selected->GetSubItems().GetCount(), 1);
    EXPECT_EQ(Ascii(selected->GetSubItems()[0]->GetAttribute(ZString("id"), ZString())), "Keys");

    // Two folders of one name: the path reaches the first.
    EXPECT_EQ(tree->FindChildByName(root, ZString("DRUMS")), 0);
    // Child 1 is saved by its name, drums. On loading, the lookup ignores case and stops at Drums,
    // so the selection ends on child 0.
    tree->SetSelectedItem(root->GetChild(1), false);
    ZXmlItem twice;
    tree->SaveState(twice);
    tree->LoadState(twice);
    EXPECT_EQ(tree->selected, root->GetChild(0));

    // A new root replaces (and frees) the old one.
    tree->SetRoot(new PresetTree);
    // Read through tree->root, since the local root still points at the replaced tree.
    EXPECT_EQ(tree->root->GetChildCount(), 0);
}

struct FolderOwner {};

TEST_F(TreeInstances, ThePresetWindowBuildsAndSelectsItsFolderTree) {
    ZPresetManagerT<FolderOwner> manager;
    ZPresetManagerT<FolderOwner>::PresetWindow presets(nullptr, ZString("Presets"), ZString("Presets"),
                                                       manager);
    ZXmlItem document;
    for (int i = 0; i < 30; ++i)
        Directory(document, ("Folder " + std::to_string(i)).c_str());
    presets.ShowFolders(document);
    ZTreeControlT<PresetTree>& tree = *presets.folders;
    // No window lays this tree out, so sizes, style and row height are set by hand, and the client
    // area is computed before visibleRows is read.
    presets.sizeX = 200;
    presets.sizeY = 100;
    tree.sizeX = 200;
    tree.sizeY = 100;
    tree.SetStyle(window->GetStyle());
    tree.itemHeight = 18;
    tree.ComputeClientRect();
    tree.Actualise();
    // The folders must outnumber the visible rows: at 18 a row, a height of 100 holds at most five
    // whole rows, so reaching folder 29 needs scrolling. If all 30 fitted, the first visible item
    // would stay the top one.
    ASSERT_GT(tree.visibleRows, 1);
    ASSERT_LT(tree.visibleRows, 30);
    ASSERT_EQ(tree.root->GetChildCount(), 30);
    EXPECT_EQ(tree.selected, tree.root);
    PresetTree* last = tree.root->GetChild(29);
    presets.SelectFolder(last);
    EXPECT_EQ(tree.selected, last);
    EXPECT_NE(tree.GetFirstVisibleItem(), tree.GetTopItem()) << "scrolled to the last folder";
    // A null folder leaves the selection where it was.
    presets.SelectFolder(nullptr);
    EXPECT_EQ(tree.selected, last);
    // A document read again gives a new root; the old folders are gone with the old root.
    ZXmlItem fewer;
    Directory(fewer, "Only");
    presets.ShowFolders(fewer);
    ASSERT_EQ(tree.root->GetChildCount(), 1);
    EXPECT_EQ(Ascii(tree.root->GetChild(0)->GetName()), "Only");
    EXPECT_EQ(tree.selected, tree.root);
}

TEST_F(TreeInstances, DirectoryTreeOverRealFolders) {
    std::string patternPattern = TempPattern("vandrel-tree-XXXXXX");
    // mkdtemp overwrites the XXXXXX in place, so it needs a writable buffer; base is copied from
    // it afterwards.
    char* pattern = patternPattern.data();
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string base = pattern;
    int listings = 0;
    ZSetDirectoryListingHook([&](const ZString&) { ++listings; });
    {
        auto* empty = new ZDirectoryTreeControl(window, ZString("empty"), ZString::Copy8Bit(base.c_str()),
                                                false, false);
        EXPECT_EQ(empty->GetNextShownItem(empty->GetTopItem()), nullptr) << "only the root";
        EXPECT_EQ(empty->root->GetChildCount(), 0);
        EXPECT_EQ(empty->GetNextShownItem(empty->GetTopItem()), nullptr);
        // The tree was asked three times but listed the folder once: an empty result is remembered
        // too.
        EXPECT_EQ(listings, 1) << "read once";
        delete empty;
    }
    fs::create_directories(base + "/a/b/c");
    auto* tree =
        new ZDirectoryTreeControl(window, ZString("tree"), ZString::Copy8Bit(base.c_str()), false, false);
    ZDirectoryTreeDynamic* c = tree->FindItemByPath(ZString("a/b/c"), false);
    ASSERT_NE(c, nullptr);
    tree->SetSelectedItem(c, false);
    ZXmlItem state;
    tree->SaveState(state);
    fs::remove_all(base + "/a/b");
    tree->LoadState(state);
    // The saved path is a/b/c, but b is gone, so loading follows it as far as a and stops there.
    ASSERT_NE(tree->selected, nullptr);
    EXPECT_EQ(Ascii(tree->GetCurrentPath()), base + "/a") << "the nearest folder left";
    delete tree;
    // The hook refers to the local listings, so it has to be removed before the test returns.
    ZSetDirectoryListingHook({});
    fs::remove_all(base);
}

TEST_F(TreeInstances, MarkupTreeAndContentHeight) {
    ZTreeControl tree(window, ZString("tree"));
    ZXmlItem markup;
    markup.SetAttribute(ZString("minvisiblerows"), ZString("5"));
    markup.SetAttribute(ZString("itemheight"), ZString("18"));
    tree.LoadFromXml(markup);
    ASSERT_NE(tree.root, nullptr);
    EXPECT_TRUE(tree.HasOption(ZTreeControl::OwnsRoot));
    EXPECT_EQ(tree.root->GetChildCount(), 0);
    // Starting from -1 shows whether the call wrote both values. The height follows from the
    // markup: 5 rows of 18 give 90.
    int32_t width = -1, height = -1;
    tree.GetContentSize(width, height);
    EXPECT_EQ(width, 0);
    EXPECT_EQ(height, 90);
}

} // namespace
