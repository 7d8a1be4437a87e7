// The tree's markup, its saved state in real window-state files and its type description.

#include "gui/ZWindow.h"
#include "tests/controls/tree/TreeKit.h"

namespace {

using TreeMarkup = StateTest;

// Each case sets only some attributes, and the others must keep their defaults: items 20 high, at
// least two visible rows and a shown root. An option is on for a number other than 0, so
// itemchecks 2 and showroot 5 each set just their own bit. Sizes are clamped at both ends: -4 and
// -1 become 0, while 100000 becomes 4096 for the item height and 1024 for the rows.
TEST_F(TreeMarkup, AttributesTakeEachOptionOnItsOwnBitAndSafeNumbers) {
    struct Case {
        const char* markup;
        uint8_t options;
        int32_t itemHeight, minVisibleRows;
    };
    // The options are compared as a whole byte, so the ownership bit of a tree read from markup
    // has to be part of each expected value.
    const uint8_t owns = ZTreeControl::OwnsRoot;
    for (const Case& c :
         {Case{R"(showroot="0" itemchecks="2")", uint8_t(owns | ZTreeControl::ItemChecks), 20, 2},
          Case{R"(showroot="5" itemheight="-4" minvisiblerows="-1")", uint8_t(owns | ZTreeControl::ShowRoot),
               0, 0},
          Case{R"(itemheight="100000" minvisiblerows="100000")", uint8_t(owns | ZTreeControl::ShowRoot), 4096,
               1024}}) {
        Tree t(std::string("<treecontrol ") + c.markup +
               "><item text=\"r\"><item text=\"x\"/></item></treecontrol>");
        EXPECT_EQ(t.tree->options, c.options) << c.markup;
        EXPECT_EQ(t.tree->itemHeight, c.itemHeight) << c.markup;
        EXPECT_EQ(t.tree->minVisibleRows, c.minVisibleRows) << c.markup;
        // An item height of 0 is accepted as an option, but the row height derived from it must
        // still be at least 1.
        EXPECT_GE(t.tree->GetRowHeight(), 1) << c.markup;
        EXPECT_NE(t.tree->GetTopItem(), nullptr) << c.markup;
    }
}

TEST_F(TreeMarkup, ItemsReadTheirFlagsAndTheLaterMarkedItemIsSelectedQuietly) {
    Tree t(R"(<treecontrol><item text="r">
        <item text="one" selected="1" check="6" hascheckbox="0"/>
        <item text="two" enabled="0" open="0"><item text="deep" selected="1"/></item>
      </item></treecontrol>)");
    // An item starts at 0x34: check box 0x20, open 0x10, enabled 0x04. Here 0x20 is taken away and
    // 6 & 3 = 2 goes into the check bits, giving 0x16.
    EXPECT_EQ(t.At({0})->flags, 0x16) << "grayed from the low bits of 6, no check box";
    // Disabled and read closed leaves 0x20. The selected child inside then forces the branch open,
    // which adds 0x10.
    EXPECT_EQ(t.At({1})->flags, 0x30) << "read closed, opened by the first placing that shows \"deep\"";
    EXPECT_EQ(t.Selected(), "deep");
    EXPECT_EQ(t.posted.Run().selection, 0);
    EXPECT_EQ(t.At({1, 0})->content.Get()->alignment, 1);
    EXPECT_EQ(t.At({1, 0})->content.Get()->textFlags, 24);
}

// Makes the tree of the window: r; Warm (Pad, Lead); Cold (Ice); Cold (Other).
ZTreeControl* MakeTree(ZWindow& w, bool showRoot, bool checks) {
    // The window must pass saving on to its controls and the tree must take part in it; the state
    // tests below set both switches here before they save or load.
    w.saveSubControlState = true;
    auto* tree = new ZTreeControl(&w, ZString("tree"));
    tree->enableSaveState = true;
    tree->SetOption(ZTreeControl::ShowRoot, showRoot);
    tree->SetOption(ZTreeControl::ItemChecks, checks);
    ZTreeControlItem* root = tree->CreateRootItem();
    root->content.SetText(ZString("r"));
    ZTreeControlItem* warm = root->AddChild(ZString("Warm"));
    warm->AddChild(ZString("Pad"));
    warm->AddChild(ZString("Lead"));
    root->AddChild(ZString("Cold"))->AddChild(ZString("Ice"));
    root->AddChild(ZString("Cold"))->AddChild(ZString("Other"));
    // Items made in code start open, unlike branches read from markup, so the three branches are
    // closed by hand. The root stays open.
    for (ZTreeControlItem* i : {warm, root->GetChild(1), root->GetChild(2)})
        i->flags &= uint8_t(~0x10);
    // At the default item height of 20, a height of 60 gives three rows. The tests of the first
    // visible item depend on this number.
    tree->sizeX = 110;
    tree->sizeY = 60;
    tree->Place();
    return tree;
}

// The inner block destroys the first window before the second is built, so the file alone carries
// the state across. Grayed does not survive the trip: check state 2 is written as 1 and comes back
// as 1.
TEST_F(TreeMarkup, ChecksOpenBranchesAndPathsRoundTripThroughTheStateFile) {
    {
        ZWindow w(nullptr, ZString("Trees"), ZString("Trees"));
        ZTreeControl* tree = MakeTree(w, false, true);
        ZTreeControlItem* warm = tree->root->GetChild(0);
        warm->flags |= 0x10;
        warm->GetChild(1)->flags |= 2; // grayed
        // The selection lies inside "Warm", which was opened just above, so the saved path has two
        // steps below the root.
        tree->SetSelectedItem(warm->GetChild(1), false);
        w.SaveStateToFile();
    }
    const std::string saved = ReadState("Trees");
    EXPECT_NE(saved.find("check=\"1\" id=\"Lead\""), std::string::npos) << "grayed is saved as on\n" << saved;
    EXPECT_NE(saved.find("<selected>"), std::string::npos) << saved;

    ZWindow w(nullptr, ZString("Trees"), ZString("Trees"));
    ZTreeControl* tree = MakeTree(w, false, true);
    // The file holds nothing for this branch. Loading must therefore reset items it does not
    // mention, not just apply those it lists; the mask 0x13 below covers the open bit and both
    // check bits.
    tree->root->GetChild(1)->flags |= 0x11; // open and on: cleared by the load
    // The listener joins after the tree is built and changed by hand, and the load is expected to
    // post exactly one selection change.
    Posted posted;
    ListenTree(posted, *tree);
    w.LoadStateFromFile();
    ZTreeControlItem* warm = tree->root->GetChild(0);
    EXPECT_TRUE(warm->flags & 0x10);
    EXPECT_EQ(warm->GetChild(1)->flags & 3, 1);
    EXPECT_EQ(tree->root->GetChild(1)->flags & 0x13, 0);
    EXPECT_EQ(tree->selected, warm->GetChild(1));
    EXPECT_EQ(posted.Run().selection, 1);
}

TEST_F(TreeMarkup, AShownRootThatIsSelectedStillSavesWhatIsOpenOrChecked) {
    ZWindow w(nullptr, ZString("Root"), ZString("Root"));
    ZTreeControl* tree = MakeTree(w, true, false);
    tree->SetSelectedItem(tree->root, false);
    // A closed root that is selected and on top is what a load falls back to, so there is nothing
    // worth writing and SaveState returns false. Opening the root is enough to turn that into
    // true.
    tree->root->flags &= uint8_t(~0x10);
    ZXmlItem nothing;
    EXPECT_FALSE(tree->SaveState(nothing)) << "the root alone, closed, selected and on top";
    tree->root->flags |= 0x10;
    ZXmlItem open;
    // Leftovers are planted in the element to prove that SaveState replaces its content instead of
    // adding to it.
    open.SetAttribute(ZString("stale"), "1");
    open.AddSubItem(ZString("old"));
    EXPECT_TRUE(tree->SaveState(open));
    EXPECT_FALSE(open.HasAttribute(ZString("stale"))) << "the element is emptied first";
    EXPECT_EQ(open.FindSubItem(ZString("old")), nullptr);
    EXPECT_EQ(Text(open.GetAttribute(ZString("open"), ZString())), "1");
}

// Paths start at the root's children and leave the root itself out. Names match without regard to
// case, the first match wins, and a step that finds nothing ends the walk at the item reached so
// far.
TEST_F(TreeMarkup, LoadingResolvesPathsToTheFirstOfTwoNamesAndToTheDeepestItemReached) {
    WriteState("Paths", R"(<ControlState><tree open="1">
  <selected><item id="cold"/><item id="Other"/><item id="Nowhere"/></selected>
  <firstvisible><item id="Warm"/><item id="Gone"/></firstvisible>
  <item id="Cold" open="1" check="5"/><item id="Warm" open="yes"/>
</tree></ControlState>)");
    ZWindow w(nullptr, ZString("Paths"), ZString("Paths"));
    ZTreeControl* tree = MakeTree(w, true, true);
    w.LoadStateFromFile();
    ZTreeControlItem* firstCold = tree->root->GetChild(1);
    EXPECT_TRUE(firstCold->flags & 0x10) << "the first \"Cold\"";
    // The state file is stricter than the markup: there, check 6 is cut down to its low bits,
    // while here 5 is dropped and leaves the item off.
    EXPECT_EQ(firstCold->flags & 3, 0) << "check 5 is no check state";
    EXPECT_FALSE(tree->root->GetChild(2)->flags & 0x10);
    EXPECT_FALSE(tree->root->GetChild(0)->flags & 0x10) << "\"yes\" reads as 0";
    EXPECT_EQ(tree->selected, firstCold) << "\"Other\" is not a child of the first \"Cold\"";
    // "Gone" is not found, so the walk stops at "Warm". The rows from there, Warm, Cold and Ice,
    // fill the view exactly, so nothing pulls it up.
    EXPECT_EQ(tree->firstVisible, tree->root->GetChild(0));

    // A top row saved inside a branch that the state leaves closed is not taken.
    WriteState("Paths",
               R"(<ControlState><tree open="1"><firstvisible><item id="Warm"/><item id="Pad"/></firstvisible>
</tree></ControlState>)");
    w.LoadStateFromFile();
    // The same tree is loaded again, with "Warm" still on top from the first load. The root on top
    // shows that a refused path resets the view and does not keep the old row.
    EXPECT_EQ(tree->GetFirstVisibleItem(), tree->root);

    // Without a "selected" element the root is selected, and posted.
    WriteState("Paths", R"(<ControlState><tree/></ControlState>)");
    Posted posted;
    ListenTree(posted, *tree);
    w.LoadStateFromFile();
    EXPECT_EQ(tree->selected, tree->root);
    EXPECT_EQ(posted.Run().selection, 1);
}

// The whole list is compared, so the number of usage lines, their order and their exact wording
// are all fixed. The tree needs no parent, root item or placing to describe itself.
TEST_F(TreeMarkup, TheTypeDescriptionListsItsUsageLines) {
    ZTreeControl tree(nullptr, ZString("tree"));
    ZXmlItem info;
    EXPECT_TRUE(tree.HasDescription());
    tree.DescribeControl(info);
    EXPECT_EQ(Text(info.GetAttribute(ZString("controlname"), ZString())), "Tree-control");
    std::vector<std::string> got;
    for (ZXmlItem* sub : info.GetSubItems())
        got.push_back(Text(sub->GetText()));
    EXPECT_EQ(got,
              (std::vector<std::string>{
                  "<control>Left mouse button</control> selects an item. If you click on a check-box, the "
                  "item will be checked/unchecked.",
                  "<control>Mouse-wheel</control>, <control>up</control> and <control>down</control> arrow "
                  "keys, <control>page-up</control> and <control>page-down</control> move the selection.",
                  "<control>Enter</control> opens/closes selected item.",
                  "<control>Space</control> checks or unchecks selected item.",
                  "<control>Home</control> key selects the topmost item, <control>End</control> selects "
                  "the last one."}));
}

} // namespace
