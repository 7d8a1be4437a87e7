// The state keys of the standard controls, saved inside a panel's state and read back by a
// second panel built the same way.

#include <string>

#include <gtest/gtest.h>

#include "controls/ZCheckBox.h"
#include "controls/ZScrollBar.h"
#include "controls/ZSelector.h"
#include "controls/ZSplitter.h"
#include "controls/ZTabSet.h"
#include "controls/ZZoomer.h"
#include "gui/control/ZPanel.h"
#include "io/ZXmlItem.h"
#include "tests/gui/stml/StmlDump.h"

namespace {

// One of each control, all saved within the panel.
struct Tree {
    // The names given here matter beyond the tree itself: each child's state is stored as a
    // sub-item under its name, so Text() and the hand-written state below have to use the same six
    // words.
    Tree() : panel(nullptr, ZString("panel"), false) {
        panel.saveSubControlState = true;
        check = new ZCheckBox(&panel, ZString("check"));
        bar = new ZScrollBar(&panel, ZString("bar"), 1, 0, 100, 0, 10, 1);
        zoomer = new ZZoomer(&panel, ZString("zoomer"));
        selector = new ZSelector(&panel, ZString("selector"));
        // Four items make 0 to 3 the valid indices; 3 is saved in the round trip, and 4 is the
        // first index that is out of range.
        selector->items.resize(4);
        tabs = new ZTabSet(&panel, ZString("tabs"));
        tabs->tabs.resize(3);
        splitter = new ZSplitter(&panel, ZString("splitter"));
        splitter->SetGridSize(3, 2);
        // Runs after all six controls exist, since a child created below this loop would not be
        // marked for saving and would be missing from the panel's item.
        for (ZControl* child : panel.GetChildren())
            child->enableSaveState = true;
    }
    ZPanel panel;
    ZCheckBox* check;
    ZScrollBar* bar;
    ZZoomer* zoomer;
    ZSelector* selector;
    ZTabSet* tabs;
    ZSplitter* splitter;
};

// Reads one attribute of a named sub-item as text, whatever type it was set with. The two markers
// keep the failures apart: "(no item)" means the control wrote nothing under that name, "(none)"
// that its item lacks this key.
std::string Text(ZXmlItem& item, const char* sub, const char* key) {
    ZXmlItem* found = item.FindSubItem(ZString(sub));
    if (!found) return "(no item)";
    const ZString name(key);
    return found->HasAttribute(name) ? StmlUtf8(found->GetAttribute(name, ZString())) : "(none)";
}

} // namespace

TEST(ControlState, KeysOfEachControlAndTheirRoundTrip) {
    Tree saved;
    saved.check->SetCheckState(ZCheckBoxGrayed);
    // The highest position a bar accepts is maximum - page + 1, here 300 - 40 + 1 = 261, so 120 is
    // kept as given and any change after loading comes from the round trip.
    saved.bar->SetRange(5, 300, 120, 40, false);
    saved.zoomer->SetView(-1.0, 3.0, 0.25, 1.0 / 3.0);
    saved.selector->selected = 3;
    saved.tabs->selected = 2;
    // 40.5 and 12.25 are exact both in binary and in a few decimal digits, so they can be compared
    // exactly after passing through text.
    saved.splitter->rows[1].size = 40.5;
    saved.splitter->columns[2].size = 12.25;
    ZXmlItem item;
    ASSERT_TRUE(saved.panel.SaveState(item));
    EXPECT_EQ(item.GetSubItemCount(), 6) << "every control counts as written";

    EXPECT_EQ(Text(item, "check", "check"), "2");
    EXPECT_EQ(Text(item, "bar", "mmin"), "5");
    EXPECT_EQ(Text(item, "bar", "mmax"), "300");
    EXPECT_EQ(Text(item, "bar", "pos"), "120");
    EXPECT_EQ(Text(item, "bar", "pagesize"), "40");
    EXPECT_EQ(Text(item, "zoomer", "mmin"), "-1");
    EXPECT_EQ(Text(item, "zoomer", "pagesize"), "0.333333333333") << "reals at 12 digits";
    EXPECT_EQ(Text(item, "selector", "selected"), "3");
    EXPECT_EQ(Text(item, "tabs", "selected"), "2");
    ZXmlItem* splitter = item.FindSubItem(ZString("splitter"));
    ASSERT_NE(splitter, nullptr);
    // The item keeps its attributes sorted by name.
    std::string keys;
    // Joins all attribute names, so an extra or missing key fails as well as a misspelt one. The
    // keys are "columns" with an s but "row" without, and a state already saved is only read back
    // if both spellings stay.
    for (int32_t i = 0; i < splitter->GetAttributeCount(); ++i)
        keys += StmlUtf8(splitter->GetAttributes()[i]->name) + " ";
    EXPECT_EQ(keys, "columns0 columns1 columns2 row0 row1 ");
    EXPECT_EQ(Text(item, "splitter", "row1"), "40.5");

    Tree loaded;
    loaded.panel.LoadState(item);
    EXPECT_EQ(loaded.check->GetCheckState(), ZCheckBoxGrayed);
    EXPECT_EQ(loaded.bar->GetMinimum(), 5);
    EXPECT_EQ(loaded.bar->GetMaximum(), 300);
    EXPECT_EQ(loaded.bar->GetPosition(), 120);
    EXPECT_EQ(loaded.bar->GetPage(), 40);
    EXPECT_DOUBLE_EQ(loaded.zoomer->GetMinimum(), -1.0);
    EXPECT_DOUBLE_EQ(loaded.zoomer->GetMaximum(), 3.0);
    EXPECT_DOUBLE_EQ(loaded.zoomer->GetStart(), 0.25);
    // A third is stored as 0.333333333333, about 3.3e-13 below the real value, so the comparison
    // needs a tolerance; the other zoomer figures are short decimals and come back exactly.
    EXPECT_NEAR(loaded.zoomer->GetSize(), 1.0 / 3.0, 1e-12);
    EXPECT_EQ(loaded.selector->selected, 3);
    EXPECT_EQ(loaded.tabs->selected, 2);
    EXPECT_DOUBLE_EQ(loaded.splitter->rows[1].size, 40.5);
    EXPECT_DOUBLE_EQ(loaded.splitter->columns[2].size, 12.25);
    EXPECT_DOUBLE_EQ(loaded.splitter->columns[0].size, 100.0);
}

// A state file edited by hand or saved for a differently built window: what a control cannot
// take leaves it as it stands, a check box's state and a selector's index are brought into their
// range, and a scroll bar's figures are kept inside its range.
TEST(ControlState, FiguresAControlCannotTakeAreLeftOut) {
    ZXmlItem item;
    auto sub = [&item](const char* name) { return item.AddSubItem(ZString(name)); };
    sub("check")->SetAttribute(ZString("check"), int32_t(7));
    ZXmlItem* bar = sub("bar");
    bar->SetAttribute(ZString("mmin"), int32_t(0));
    bar->SetAttribute(ZString("mmax"), int32_t(50));
    // The range 0 to 50 with a page of 10 ends at position 50 - 10 + 1 = 41, which is where 900
    // lands.
    bar->SetAttribute(ZString("pos"), int32_t(900));
    bar->SetAttribute(ZString("pagesize"), int32_t(10));
    ZXmlItem* zoomer = sub("zoomer");
    // The minimum lies above the maximum, so the pair is refused and the zoomer keeps 0 to 1. The
    // minimum is the telling check, as the maximum of 1 would be the same either way.
    zoomer->SetAttribute(ZString("mmin"), 5.0);
    zoomer->SetAttribute(ZString("mmax"), 1.0);
    sub("selector")->SetAttribute(ZString("selected"), int32_t(4));
    sub("tabs")->SetAttribute(ZString("selected"), int32_t(-1));
    ZXmlItem* splitter = sub("splitter");
    // A negative size, a size that is no number and a zero size are each refused, while the 60
    // next to them is taken: every size is judged on its own, not the splitter as a whole.
    splitter->SetAttribute(ZString("row0"), ZString("-3"));
    splitter->SetAttribute(ZString("row1"), ZString("nan"));
    splitter->SetAttribute(ZString("columns1"), 0.0);
    splitter->SetAttribute(ZString("columns2"), 60.0);

    Tree tree;
    // These starting values differ from the expected results, so the checks on them cannot pass by
    // the load doing nothing.
    tree.check->SetCheckState(ZCheckBoxOn);
    tree.selector->selected = 1;
    tree.tabs->selected = 1;
    tree.panel.LoadState(item);
    EXPECT_EQ(tree.check->GetCheckState(), ZCheckBoxGrayed) << "a state above 2 is grayed";
    EXPECT_EQ(tree.bar->GetPosition(), 41);
    EXPECT_DOUBLE_EQ(tree.zoomer->GetMinimum(), 0.0);
    EXPECT_DOUBLE_EQ(tree.zoomer->GetMaximum(), 1.0);
    EXPECT_EQ(tree.selector->GetSelected(), 3) << "an index past the items selects the last";
    EXPECT_EQ(tree.tabs->selected, 0); // a tab set clamps the saved index into its tabs
    EXPECT_DOUBLE_EQ(tree.splitter->rows[0].size, 100.0);
    EXPECT_DOUBLE_EQ(tree.splitter->rows[1].size, 100.0);
    EXPECT_DOUBLE_EQ(tree.splitter->columns[1].size, 100.0);
    EXPECT_DOUBLE_EQ(tree.splitter->columns[2].size, 60.0);
}
