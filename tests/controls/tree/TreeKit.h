#pragma once
// Trees made from markup for the tests, laid out with rows of 20 in a client of 100 x height.

#include <string>

#include "controls/tree/ZTreeControl.h"
#include "gui/control/ZPanel.h"
#include "tests/controls/list/ListKit.h"

// Counts the posted events of a tree.
inline void ListenTree(Posted& posted, ZTreeControl& tree) {
    tree.onSelectionChanged.AddHandler(&posted, &Posted::Selection);
    tree.onItemCheckChanged.AddHandler(&posted, &Posted::Check<ZTreeControlItem>);
    tree.onItemOpenChanged.AddHandler(&posted, &Posted::Open<ZTreeControlItem>);
    tree.onFirstVisibleChanged.AddHandler(&posted, &Posted::FirstVisible);
}

// A tree from the markup of its "treecontrol" element, placed at 110 x height.
struct Tree {
    explicit Tree(const std::string& markup, int32_t height = 60) : panel(nullptr, ZString("root"), false) {
        ZInstallControlMarkupTags();
        ZControl::ZXmlLoader::RegisterAll();
        panel.LoadFromXml(*ParseXml("<panel>" + markup + "</panel>"));
        tree = dynamic_cast<ZTreeControl*>(panel.GetChildren().at(0));
        EXPECT_NE(tree, nullptr);
        ListTest::Lay(*tree, 110, height);
        tree->placed = true; // as the window's first placing leaves it
        ListenTree(posted, *tree);
    }
    // The item reached by child indexes from the root.
    ZTreeControlItem* At(std::initializer_list<int> path) {
        ZTreeControlItem* item = tree->root;
        for (int i : path)
            item = item->GetChild(i);
        return item;
    }
    // The names of the shown items from the first visible row, a row each.
    std::string Rows() {
        std::string out;
        int32_t row = 0;
        for (ZTreeControlItem* i = tree->GetFirstVisibleItem(); i && row < tree->visibleRows;
             i = tree->GetNextShownItem(i), ++row)
            out += (out.empty() ? "" : " ") + Text(i->GetName());
        return out;
    }
    std::string Selected() { return tree->selected ? Text(tree->selected->GetName()) : "none"; }
    int32_t Send(ZSystemEvent e) { return tree->DispatchEvent(e); }
    ZPanel panel;
    ZTreeControl* tree = nullptr;
    Posted posted;
};

// root; a (a1, a2, a3); b; c (c1 (c11)); d; every item closed but the root.
inline const char* const Sample = R"(<item text="root">
  <item text="a" open="0"><item text="a1"/><item text="a2"/><item text="a3"/></item>
  <item text="b"/>
  <item text="c" open="0"><item text="c1" open="0"><item text="c11"/></item></item>
  <item text="d"/>
</item>)";
