// The list box's markup attributes and items, its saved state in real window-state files, and
// its type description.

#include "gui/control/ZPanel.h"
#include "tests/controls/list/ListKit.h"

namespace {

using ListMarkup = StateTest;

// The list box that markup made inside a panel.
struct Loaded {
    explicit Loaded(const std::string& text) : panel(nullptr, ZString("root"), false) {
        // The parsed markup is a temporary that is freed when this statement ends. The list under
        // test must be the first child: at(0) throws if the panel stayed empty, and the cast gives
        // null for another kind of control.
        panel.LoadFromXml(*ParseXml("<panel>" + text + "</panel>"));
        list = dynamic_cast<ZListBox*>(panel.GetChildren().at(0));
    }
    ZPanel panel;
    ZListBox* list = nullptr;
};

TEST_F(ListMarkup, AttributesAreReadInOrderWithEachOptionOnItsOwnBit) {
    Loaded l(R"(<listbox multiselect="1" itemchecks="7" itemmovable="0" itemheight="30" columncount="2"
                 columnwidth="40" minvisiblerows="5" selected="3"/>)");
    ASSERT_NE(l.list, nullptr);
    // The number 7 has three bits set but switches on ItemChecks alone, and itemmovable="0" leaves
    // its bit clear. OwnsItems is set even though the markup holds no items.
    EXPECT_EQ(l.list->options, ZListBox::OwnsItems | ZListBox::MultiSelect | ZListBox::ItemChecks)
        << "7 reaches no neighbouring option";
    EXPECT_EQ(l.list->itemHeight, 30);
    EXPECT_EQ(l.list->columnCount, 2);
    EXPECT_EQ(l.list->columnWidth, 40);
    EXPECT_EQ(l.list->minVisibleRows, 5);
    EXPECT_EQ(l.list->currentItem, 0) << "\"selected\" 3 before any item exists selects nothing";
    int32_t w = 0, h = 0;
    l.list->GetContentSize(w, h);
    // The width is 36 for two columns; the columnwidth of 40 plays no part in it. The height is 30
    // * 5 = 150.
    EXPECT_EQ(w, (10 + 8) * 2);
    EXPECT_EQ(h, 30 * 5);

    // Markup numbers are outside input: each is kept within what the list can lay out.
    struct Case {
        const char* markup;
        int32_t itemHeight, columnCount, columnWidth, minVisibleRows;
    };
    // Too small or too large numbers move to the nearest limit: itemheight -5 becomes 0 and 99999
    // becomes 4096, minvisiblerows 5000 becomes 1024, and a columncount of 0 becomes 1. The other
    // figures in a row are the defaults for attributes the markup does not give: 20, 1, 10 and 2.
    for (const Case& c : {Case{R"(itemheight="-5" minvisiblerows="-3")", 0, 1, 10, 0},
                          Case{R"(itemheight="99999" minvisiblerows="5000")", 4096, 1, 10, 1024},
                          Case{R"(columncount="0" columnwidth="-4")", 20, 1, 1, 2},
                          Case{R"(columncount="99999999")", 20, 4096, 10, 2},
                          Case{R"(columnwidth="0" computecolumncount="1")", 20, 1, 1, 2}}) {
        Loaded bad(std::string("<listbox ") + c.markup + "/>");
        EXPECT_EQ(bad.list->itemHeight, c.itemHeight) << c.markup;
        EXPECT_EQ(bad.list->columnCount, c.columnCount) << c.markup;
        EXPECT_EQ(bad.list->columnWidth, c.columnWidth) << c.markup;
        EXPECT_EQ(bad.list->minVisibleRows, c.minVisibleRows) << c.markup;
        // Columns are checked again after layout, since computecolumncount asks the list to work
        // out their number from the width. The hit test must also cope with a row height of 0 and
        // find no item.
        ListTest::Lay(*bad.list, 60, 60);
        EXPECT_GE(bad.list->columnCount, 1) << c.markup;
        EXPECT_GE(bad.list->columnWidth, 1) << c.markup;
        EXPECT_EQ(bad.list->ItemAt(5, 5), -1) << c.markup;
    }
}

TEST_F(ListMarkup, ItemsTakeTheirContentAndFlagsAndSelectedAppliesOnceTheyExist) {
    Loaded l(R"(<listbox multiselect="1" selected="3">
                  <item text="zero" check="6"/>
                  <item text="one" hascheckbox="0" enabled="0"/>
                  <item text="two" selected="1"/>
                  <item text="three" check="1" selected="0"/>
                  <notanitem text="skipped"/>
                </listbox>)");
    // Five elements give four items, because an element that is not an item is skipped.
    ASSERT_EQ(l.list->GetItemCount(), 4);
    EXPECT_TRUE(l.list->HasOption(ZListBox::OwnsItems));
    // The first item was current when the multiselect list had no selection yet.
    const uint8_t flags[] = {0x2E, 0x00, 0x2C, 0x25};
    // Item 0 is 0x24 plus 8 for selected plus 2 for the check: of check="6" only the low two bits
    // count, 6 & 3 = 2. Item 1 lost both its check box and its enabled bit. Item 3 is 0x24 plus 1,
    // without the selected bit, although it ends up as the current item.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(l.list->GetItem(i)->flags, flags[i]) << i;
    EXPECT_EQ(Text(l.list->GetItem(0)->GetIdentity()), "zero");
    const ZContentData* content = l.list->GetItem(0)->content.Get();
    EXPECT_EQ(content->textFlags, 8 | 16) << "one line";
    EXPECT_EQ(content->alignment, 1) << "left,center";
    EXPECT_EQ(l.list->currentItem, 3) << "\"selected\" read again after the items";
}

TEST_F(ListMarkup, ASingleSelectionListSavesOnlyItsSelectedText) {
    {
        ZWindow w(nullptr, ZString("Single"), ZString("Single"));
        // Saving is switched on twice, for the window's controls here and for the list itself
        // below.
        w.saveSubControlState = true;
        auto* list = new ZStringListBox(&w, ZString("list"));
        list->enableSaveState = true;
        for (const char* t : {"a", "", "c"})
            list->AddText(ZString(t));
        list->GetItem(2)->flags |= 1; // checks are not saved without itemchecks
        list->SetSelected(2, false);
        // The window's name gives the file name, so ReadState("Single") finds what is written
        // here.
        w.SaveStateToFile();
    }
    const std::string saved = ReadState("Single");
    EXPECT_NE(saved.find("selected=\"c\""), std::string::npos) << saved;
    EXPECT_EQ(saved.find("<item"), std::string::npos) << saved;
    // An empty current text writes no "selected"; an empty item is never written.
    {
        ZWindow w(nullptr, ZString("Empty"), ZString("Empty"));
        w.saveSubControlState = true;
        auto* list = new ZStringListBox(&w, ZString("list"));
        list->enableSaveState = true;
        list->options |= ZStringListBox::ItemChecks;
        for (const char* t : {"a", ""})
            list->AddText(ZString(t));
        // The empty item is both checked and current, yet neither is written. Items are found
        // again by their text, and an empty text could not name one.
        list->GetItem(1)->flags |= 1;
        list->SetSelected(1, false);
        w.SaveStateToFile();
    }
    const std::string empty = ReadState("Empty");
    EXPECT_EQ(empty.find("selected"), std::string::npos) << empty;
    EXPECT_EQ(empty.find("<item"), std::string::npos) << empty;
}

TEST_F(ListMarkup, ChecksAndSelectionRoundTripThroughTheStateFile) {
    // Both windows get the same texts from here, since loading matches items by text. They also
    // share the name Lists, so the second one reads the file the first one wrote.
    auto make = [](ZWindow& w) {
        w.saveSubControlState = true;
        auto* list = new ZStringListBox(&w, ZString("list"));
        list->enableSaveState = true;
        list->options |= ZStringListBox::ItemChecks | ZStringListBox::MultiSelect;
        for (const char* t : {"Alpha", "Beta", "Gamma", "Delta"})
            list->AddText(ZString(t));
        return list;
    };
    {
        ZWindow w(nullptr, ZString("Lists"), ZString("Lists"));
        ZStringListBox* list = make(w);
        // 0x26 is the usual 0x24 plus check state 2; 0x2D below is 0x24 plus 8 for selected plus 1
        // for on.
        list->GetItem(1)->flags = 0x26; // grayed
        list->GetItem(3)->flags = 0x2D; // on and selected
        // A multiselect list selects its first item by itself. Without clearing that bit, Alpha
        // would be written to the file and the search for it below would fail.
        list->GetItem(0)->flags &= uint8_t(~8);
        list->SetSelected(2, false);
        w.SaveStateToFile();
    }
    const std::string saved = ReadState("Lists");
    // These searches depend on the attribute order in the file: check, id, selected.
    EXPECT_NE(saved.find("check=\"2\" id=\"Beta\""), std::string::npos) << saved;
    EXPECT_NE(saved.find("check=\"1\" id=\"Delta\" selected=\"1\""), std::string::npos) << saved;
    EXPECT_EQ(saved.find("Alpha"), std::string::npos) << saved;

    // Loaded over other checks and selections: everything not in the file is cleared.
    ZWindow w(nullptr, ZString("Lists"), ZString("Lists"));
    ZStringListBox* list = make(w);
    // Alpha starts checked and selected but is not in the file, so loading has to bring it back to
    // 0x24.
    list->GetItem(0)->flags = 0x2D;
    Posted posted;
    posted.Listen(*list);
    w.LoadStateFromFile();
    const uint8_t flags[] = {0x24, 0x26, 0x24, 0x2D};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(list->GetItem(i)->flags, flags[i]) << i;
    EXPECT_EQ(list->currentItem, 2);
    posted.Run();
    // Beta and Delta are turned on; clearing Alpha's check posts no check event.
    EXPECT_EQ(posted.checks, 2) << "one event per check turned on";
    EXPECT_EQ(posted.selection, 2) << "the current item and the selected flag";
}

TEST_F(ListMarkup, AStateNamingNothingOrHoldingBadFiguresChangesOnlyWhatItMayAndClearsChecks) {
    WriteState("Odd", R"(<?xml version="1.0" encoding="utf-8"?>
<ControlState><list selected="Nowhere">
  <item id="b" check="7"/><item id="c" check="-1" selected="1"/><item id="zzz" check="1"/><item check="1"/>
  <item id="B" check="1"/>
</list></ControlState>)");
    ZWindow w(nullptr, ZString("Odd"), ZString("Odd"));
    w.saveSubControlState = true;
    auto* list = new ZStringListBox(&w, ZString("list"));
    list->enableSaveState = true;
    list->options |= ZStringListBox::ItemChecks;
    for (const char* t : {"a", "b", "c", "b"})
        list->AddText(ZString(t));
    // All checks start on, so that an item which ends without one shows that loading cleared it.
    for (int i = 0; i < 4; ++i)
        list->GetItem(i)->flags |= 1;
    list->SetSelected(2, false);
    w.LoadStateFromFile();
    EXPECT_EQ(list->currentItem, 2) << "an unknown text keeps the current item";
    // Check 7 and -1 are no check state; "B" reaches the first "b"; the second "b" stays off.
    const uint8_t flags[] = {0x24, 0x25, 0x24, 0x24};
    // For the first b, check 7 is ignored and the later "B" turns it on, giving 0x25. Item c gets
    // no check from -1, and without multiselect its selected="1" sets no bit. The id zzz and the
    // item without an id match nothing.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(list->GetItem(i)->flags, flags[i]) << i;
    // A state without any item element turns every check off.
    WriteState("Odd", R"(<ControlState><list/></ControlState>)");
    // Item 1 is still on from the load before, so with this line two checks are there to be
    // cleared.
    list->GetItem(0)->flags |= 1;
    w.LoadStateFromFile();
    EXPECT_EQ(list->GetItem(0)->flags & 3, 0);
    EXPECT_EQ(list->GetItem(1)->flags & 3, 0);
}

TEST_F(ListMarkup, TheTypeDescriptionListsItsUsageLines) {
    // The cases below pick their expected lines by index, so a line added in the middle shifts the
    // numbers in shown.
    const std::vector<std::string> lines = {
        "<control>Left mouse button</control> selects an item. If you click on a check-box, the item will be "
        "checked/unchecked.",
        "<control>Left mouse button drag</control> changes the order of items by moving selected item(s).",
        "<control>Mouse-wheel</control> scrolls the view.",
        "<control>Arrow keys</control>, <control>page-up</control> and <control>page-down</control> move the "
        "selection.",
        "<control>Space</control> checks or unchecks selected item(s).",
        "<control>Home</control> key selects the first item, <control>End</control> selects the last one.",
        "<control>Click with Ctrl</control> switches items selection state.",
        "<control>Click with Shift</control> selects all items from the clicked one to the selected one.",
    };
    struct Case {
        uint8_t options;
        const char* name;
        std::vector<int> shown;
    };
    for (const Case& c :
         {Case{0, "Listbox", {0, 2, 3, 4, 5}}, Case{ZListBox::ItemMovable | ZListBox::MultiSelect,
                                                    "Multi-selection listbox",
                                                    {0, 1, 2, 3, 4, 5, 6, 7}}}) {
        ZListBox list(nullptr, ZString("list"));
        list.options |= c.options;
        list.SetHelp(ZString("Pick one."));
        ZXmlItem info;
        EXPECT_TRUE(list.HasDescription());
        list.DescribeControl(info);
        EXPECT_EQ(Text(info.GetAttribute(ZString("controlname"), ZString())), c.name);
        EXPECT_EQ(Text(info.GetAttribute(ZString("info"), ZString())), "Pick one.");
        std::vector<std::string> got;
        for (ZXmlItem* sub : info.GetSubItems())
            got.push_back(Text(sub->GetText()));
        std::vector<std::string> want;
        for (int i : c.shown)
            want.push_back(lines[size_t(i)]);
        // Comparing whole vectors checks the order and the number of lines as well as their texts.
        EXPECT_EQ(got, want) << c.name;
    }
}

} // namespace
