// The text list with its folder tree: filing texts into folders, which list shows them, picking
// a text by its value, and the modal window's OK, Cancel and double click.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "controls/instances/ZStringListBoxWithTree.h"
#include "core/ZException.h"
#include "platform/win32/WindowEmulation.h"
#include "tests/controls/ControlWindowKit.h"

namespace {

// Checks a text list whose entries are filed by a path: the leading parts name folders, the last
// part is the text, and an integer value identifies the entry. Adding entries builds the folder
// tree and a map from path keys to tree items. Selecting a value picks its folder and fills the
// list with that folder's texts. Until a folder exists, a single list is shown instead of the tree
// and list. The last test runs the modal window, with an idle step acting as the user.
ZStringList Parts(std::initializer_list<const char*> texts) {
    ZStringList list;
    for (const char* text : texts)
        list.Add(ZString(text));
    return list;
}

// AddItem takes the text off the list it is given, so every call gets a freshly built one.
void Add(ZStringListBoxWithTree& panel, std::initializer_list<const char*> texts, int32_t value) {
    ZStringList parts = Parts(texts);
    panel.AddItem(parts, value);
}

std::vector<std::string> Texts(ZStringListBox& list) {
    std::vector<std::string> texts;
    for (int32_t i = 0; i < list.GetItemCount(); ++i)
        texts.push_back(Ascii(list.GetItem(i)->text));
    return texts;
}

class TextListWithTree : public ControlWindowTest {};

TEST_F(TextListWithTree, FoldersAreFiledByTheirKeysWithoutRegardToCase) {
    ZStringListBoxWithTree panel(window, ZString("panel"), ZString("Global"));
    ZStringList parts = Parts({"a", "b", "t1"});
    panel.AddItem(parts, 1);
    EXPECT_EQ(parts.GetCount(), 2) << "the text's part is removed";
    Add(panel, {"a", "t2"}, 2);
    // "A" finds the existing folder "a", so x is filed there and no second folder appears.
    Add(panel, {"A", "x"}, 3);
    ZTreeControlItem* root = panel.tree->root;
    ASSERT_EQ(root->GetChildCount(), 1);
    ZTreeControlItem* a = root->GetChild(0);
    EXPECT_EQ(Ascii(a->GetName()), "a") << "the folder keeps its first name";
    ASSERT_EQ(a->GetChildCount(), 1);
    ZTreeControlItem* b = a->GetChild(0);
    EXPECT_EQ(Ascii(b->GetName()), "b");
    // Three entries share two folders. A key joins the folder names with '#', so b below a is
    // "a#b".
    EXPECT_EQ(panel.folders.GetCount(), 2);
    intptr_t found = 0;
    // The map stores the tree item's pointer as an integer, hence the cast back for comparing.
    ASSERT_TRUE(panel.folders.Find(ZString("a#b"), found));
    EXPECT_EQ(reinterpret_cast<ZTreeControlItem*>(found), b);
    ASSERT_TRUE(panel.folders.Find(ZString("a"), found));
    EXPECT_EQ(reinterpret_cast<ZTreeControlItem*>(found), a);
    EXPECT_EQ(panel.entries[0]->folder, b);
    EXPECT_EQ(panel.entries[1]->folder, a);
    EXPECT_EQ(panel.entries[2]->folder, a);
    // A path without parts has no text to file, so the call adds no entry and the count stays at
    // 3.
    ZStringList empty;
    panel.AddItem(empty, 9);
    EXPECT_EQ(panel.entries.GetCount(), 3);

    // Value 3 is x, so folder a is selected. The list shows the texts filed directly in it, t2 and
    // x, but not t1 from its subfolder b.
    panel.SelectItem(3);
    EXPECT_EQ(panel.tree->selected, a);
    EXPECT_EQ(Texts(*panel.list), (std::vector<std::string>{"t2", "x"}));
    EXPECT_EQ(panel.GetSelectedValue(), 3);
    try {
        panel.SelectItem(42);
        FAIL() << "no exception";
    } catch (const ZException& e) {
        EXPECT_EQ(Ascii(e.GetMessage()), "Unknown item to set.");
    }
    EXPECT_EQ(panel.tree->selected, a) << "nothing changed";
}

TEST_F(TextListWithTree, SingleListUntilTheFirstFolder) {
    ZStringListBoxWithTree panel(window, ZString("panel"), ZString("Global"));
    Put(panel, 0, 0, 400, 250);
    // 0 is a valid value, which is why -1 stands for no selection.
    Add(panel, {"gain"}, 0);
    Add(panel, {"pan"}, 5);
    Add(panel, {"pan"}, 6);
    panel.Place();
    EXPECT_FALSE(panel.splitter->IsVisible());
    EXPECT_TRUE(panel.singleList->IsVisible());
    EXPECT_EQ(panel.GetSelectedValue(), -1) << "no folder selected yet: no text";
    // The entry of value 6 is the second "pan", but the first one, in row 1, gets selected, so the
    // value reads back as 5.
    panel.SelectItem(6);
    EXPECT_EQ(Texts(*panel.singleList), (std::vector<std::string>{"gain", "pan", "pan"}));
    EXPECT_EQ(panel.singleList->currentItem, 1) << "duplicates select the first";
    EXPECT_EQ(panel.GetSelectedValue(), 5);
    panel.SelectItem(0);
    EXPECT_EQ(panel.GetSelectedValue(), 0) << "a real entry of value 0";

    Add(panel, {"eq", "low"}, 7);
    // Placed again now that a folder exists: the splitter with tree and list takes over from the
    // single list.
    panel.Place();
    EXPECT_TRUE(panel.splitter->IsVisible());
    EXPECT_FALSE(panel.singleList->IsVisible());
}

TEST_F(TextListWithTree, WindowOkCancelAndDoubleClick) {
    {
        ZStringListBoxWithTreeWindow empty(ZString("ParameterSelector"), ZString("Select parameter"),
                                           ZString("Global"));
        EXPECT_FALSE(empty.saveSubControlState);
        EXPECT_FALSE(empty.captionButtons & ZControl::HelpButton);
        EXPECT_FALSE(empty.bar.ok->enabled) << "no text to accept";
        // ShowModal does not return until the window is ended, so the user's actions are
        // registered beforehand. The double click comes first: had it accepted the empty list, the
        // result would not be Cancel.
        Win32AddIdleStep([&] {
            ZOnClickParams click;
            empty.singleList->onLeftDoubleClick.Call(click);
            empty.EndModal(ZControl::ModalCancel);
        });
        EXPECT_EQ(empty.ShowModal(ZControl::KeepOwner), ZControl::ModalCancel)
            << "the double click did nothing";
        // The step refers to the window by reference, so it is removed before the window is
        // destroyed at the end of the block.
        Win32ClearIdleSteps();
    }
    // 0 the OK button, 1 the Cancel button, 2 a double click on a text.
    struct Case {
        int32_t action;
        int32_t result;
    } cases[] = {{0, ZControl::ModalOk}, {1, ZControl::ModalCancel}, {2, ZControl::ModalOk}};
    for (const Case& c : cases) {
        ZStringListBoxWithTreeWindow dialog(ZString("ParameterSelector"), ZString("Select parameter"),
                                            ZString("Global"));
        Add(dialog, {"eq", "low"}, 7);
        Add(dialog, {"eq", "high"}, 8);
        // Selecting a text is done before the window is shown, so OK is enabled and a double click
        // has something to accept.
        dialog.SelectItem(8);
        EXPECT_TRUE(dialog.bar.ok->enabled);
        Place(dialog, 50, 50, 500, 300);
        Win32AddIdleStep([&] {
            // Lays the window out before the button rectangles are read below.
            dialog.PlaceTree();
            if (c.action == 2) {
                ZOnClickParams click;
                dialog.list->onLeftDoubleClick.Call(click);
                return;
            }
            // The click is a press and a release at the middle of the button, both sent to the
            // dialog, which has to find the button by position.
            const ZRect r = (c.action == 0 ? dialog.bar.ok : dialog.bar.cancel)->GetWindowRect();
            ZSystemEvent e;
            e.x = (r.left + r.right) / 2;
            e.y = (r.top + r.bottom) / 2;
            e.type = ZSystemEvent::LeftButtonDown;
            dialog.DispatchEvent(e);
            e.type = ZSystemEvent::LeftButtonUp;
            dialog.DispatchEvent(e);
        });
        EXPECT_EQ(dialog.ShowModal(ZControl::KeepOwner), c.result) << c.action;
        Win32ClearIdleSteps();
        // The selection outlives the modal run in all three cases, so after Cancel the caller must
        // go by the result, not by this value.
        EXPECT_EQ(dialog.GetSelectedValue(), 8);
    }
}

} // namespace
