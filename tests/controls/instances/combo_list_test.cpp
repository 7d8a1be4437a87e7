// The combo edit's proposals as a list-box instance: the ticks are the proposals' own bits, and
// the list keeps no item state.

#include <gtest/gtest.h>

#include "controls/edit/ZComboEdit.h"
#include "io/ZXmlItem.h"
#include "tests/controls/ControlWindowKit.h"

namespace {

class ComboList : public ControlWindowTest {};

TEST_F(ComboList, TicksAreTheProposalsOwnBitsAndNoItemStateIsKept) {
    auto* combo = new ZComboEdit(window, ZString("combo"), ZString());
    ASSERT_EQ(combo->SetItems({ZString("Low"), ZString("High")}), 2);
    ZComboEdit::Menu& menu = combo->GetMenu();
    ASSERT_EQ(menu.GetItemCount(), 2);
    EXPECT_EQ(Ascii(menu.GetItem(1)->GetContent(&menu, 0).GetText()), "High");

    menu.SetCheckState(1, 2, false);
    EXPECT_EQ(menu.GetItem(1)->flags & ZItemCheckMask, 2) << "stored in the proposal as given";
    menu.ToggleCheck(1, false);
    EXPECT_EQ(menu.GetItem(1)->flags & ZItemCheckMask, 0);
    menu.SetCheckState(0, 1, false);
    menu.SetSelected(1, false);

    ZXmlItem saved;
    EXPECT_FALSE(menu.SaveState(saved)) << "nothing about the proposals";
    EXPECT_EQ(saved.GetSubItemCount(), 0);
    EXPECT_FALSE(saved.HasAttribute(ZString("selected")));
    // A state element the program did not write clears the ticks and keeps the proposals.
    menu.LoadState(saved);
    EXPECT_EQ(menu.GetItem(0)->flags & ZItemCheckMask, 0);
    EXPECT_EQ(menu.GetItemCount(), 2);
}

} // namespace
