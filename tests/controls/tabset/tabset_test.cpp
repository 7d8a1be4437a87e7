// The tab set: binding and clamping the selection, the tab geometry of both modes, scrolling a
// tab into view, the scroll buttons, mouse and keys, the context menu, state, markup, the pages
// shown and what its painting lays down.

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "controls/ZButton.h"
#include "controls/ZControlMarkupTags.h"
#include "controls/ZTabSet.h"
#include "graphics/ZBitmap.h"
#include "graphics/ZDrawerToZBitmap.h"
#include "gui/control/ZRenderer.h"
#include "io/ZXmlItem.h"
#include "tests/controls/ControlsTestStyle.h"
#include "tests/gui/markup/MarkupKit.h"

namespace {

// Edges of 5 and 6 and an overlap of 3: every tab advances by its width + 8 and is its width
// + 11 wide. Colour 1 is a known grey; icon 31 is 6 x 4 white.
class TabStyle : public ControlsTestStyle {
public:
    TabStyle() {
        metrics = {{12, 5}, {13, 6}, {14, 3}};
        icon.SetSize(6, 4);
        icon.Fill(ZColor(255, 255, 255, 255));
    }
    ZColor shade{0x40, 0x50, 0x60, 0xC8};
    ZBitmap icon;
    struct Item {
        ZRect r;
        bool selected;
    };
    std::vector<Item> items;
    ZBitmap* GetIcon(int32_t index, ZControl*, uint8_t) override { return index == 31 ? &icon : nullptr; }
    void GetControlColor(ZColor& color, int32_t index, ZControl*, uint8_t) override {
        color = index == 1 ? shade : ZColor(0, 0, 0, 255);
    }
    void DrawTabSetItem(ZControl*, ZDrawerToZBitmap&, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                        bool selected) override {
        items.push_back({{x1, y1, x2, y2}, selected});
    }
};

ZSystemEvent Event(int32_t type, int32_t x, int32_t y, int32_t key = 0) {
    ZSystemEvent e;
    e.type = type;
    e.x = x;
    e.y = y;
    e.key = key;
    return e;
}

enum : int32_t { KeyLeft = 0x25, KeyRight = 0x27 };

struct Listener : ZEventTarget {
    int32_t changes = 0;
    std::vector<int32_t> indicators;
    void OnChange(ZOnNotifyParams*) { ++changes; }
    void OnIndicator(ZOnItemParams<int32_t>* p) { indicators.push_back(p->item); }
};

// A tab set over an area of 0..99 by 0..19 with tabs of the given widths (pages optional).
struct TabSetTest : ::testing::Test {
    void Make(std::vector<int32_t> widths, bool fitAll = false) {
        tabs = std::make_unique<ZTabSet>(nullptr, ZString("tabs"), fitAll);
        tabs->SetStyle(&style);
        tabs->sizeX = 100;
        tabs->sizeY = 20;
        tabs->contentRect = {0, 0, 99, 19};
        for (int32_t w : widths)
            tabs->AddTab(ZContentRef(), nullptr, w);
        tabs->onChange.AddHandler(&listener, &Listener::OnChange);
        tabs->onIndicator.AddHandler(&listener, &Listener::OnIndicator);
    }
    int32_t Changes() {
        ZGlobalEventProcessor.ExecuteEvents();
        const int32_t n = listener.changes;
        listener.changes = 0;
        return n;
    }
    TabStyle style;
    std::unique_ptr<ZTabSet> tabs;
    Listener listener;
};

TEST_F(TabSetTest, TheSelectionIsClampedAndAnOutsideIntOnlyEverHoldsATab) {
    Make({10, 10, 10});
    int32_t outside = 7;
    tabs->SetSelected(ZBoundValue<int32_t>(&outside), false);
    EXPECT_EQ(outside, 2);
    EXPECT_EQ(tabs->GetSelected(), 2);
    tabs->SetSelected(ZBoundValue<int32_t>(9), true); // copied into the bound int: clamped first
    EXPECT_EQ(outside, 2);
    EXPECT_EQ(Changes(), 0) << "nothing changed";
    tabs->SetSelected(ZBoundValue<int32_t>(-4), true);
    EXPECT_EQ(outside, 0);
    EXPECT_EQ(Changes(), 1);
    tabs->SetSelected(ZBoundValue<int32_t>(), false); // back to the own int
    EXPECT_EQ(tabs->GetSelected(), tabs->selected);
    outside = 1;
    EXPECT_EQ(tabs->GetSelected(), tabs->selected) << "no longer bound";

    // Saved state: clamped into the tabs.
    struct Case {
        const char* stored;
        int32_t expected;
    } cases[] = {{"7", 2}, {"-3", 0}, {"1", 1}};
    for (const Case& c : cases) {
        tabs->LoadState(*Parse(std::string("<t selected=\"") + c.stored + "\"/>"));
        EXPECT_EQ(tabs->GetSelected(), c.expected) << c.stored;
    }
    EXPECT_EQ(Changes(), 0) << "loading is not announced";
    ZXmlItem saved;
    tabs->SaveState(saved);
    EXPECT_EQ(saved.GetAttribute(ZString("selected"), ZString()).GetLength(), 1);
}

TEST_F(TabSetTest, FitAllSharesTheWidth) {
    // Natural widths 10, 20, 30 with d = 8 over 0..96: spare = 96 - (18 + 28 + 38) - 3 + 1 = 10,
    // shared out as 3, 3 and 4.
    Make({10, 20, 30}, true);
    tabs->options = ZTabSet::FitAllButtons;
    tabs->contentRect = {0, 0, 96, 19};
    struct Expect {
        int32_t left, right;
    } natural[] = {
        {0, 0 + 3 + 10 + 11}, {8 + 13, 8 + 13 + 3 + 20 + 11}, {16 + 13 + 23, 16 + 36 + 4 + 30 + 11}};
    for (int32_t i = 0; i < 3; ++i) {
        const ZRect r = tabs->GetTabRect(i);
        EXPECT_EQ(r.left, natural[i].left) << i;
        EXPECT_EQ(r.right, natural[i].right) << i;
    }
    // Equal widths: g = 96 - 8 * 2 - 0 - 11 = 69; tab i from i * 8 + i * 69 / 3.
    tabs->options = ZTabSet::FitAllButtons | ZTabSet::EqualWidths;
    const ZRect second = tabs->GetTabRect(1);
    EXPECT_EQ(second.left, 8 + 23);
    EXPECT_EQ(second.right, 8 + 46 + 11);
    EXPECT_EQ(tabs->GetFillFlags(), 0);
    // No scrolling, no buttons, no menu.
    tabs->scrollOffset = 0;
    tabs->EnsureTabVisible(2);
    EXPECT_EQ(tabs->scrollOffset, 0);
    tabs->UpdateScrollButtons();
    EXPECT_FALSE(tabs->GetDownButton()->IsVisible());
    EXPECT_FALSE(tabs->GetUpButton()->IsVisible());
    ZSystemEvent down = Event(ZSystemEvent::RightButtonDown, 10, 5),
                 up = Event(ZSystemEvent::RightButtonUp, 10, 5);
    tabs->DispatchEvent(down);
    tabs->DispatchEvent(up);
    EXPECT_EQ(tabs->GetContextMenu(), nullptr);
}

TEST_F(TabSetTest, ScrollingBringsTheTabIntoViewAndNeverPastTheLastTab) {
    // Tabs 30 wide advance by 38 and span 41: 0..40, 38..78, 76..116, 114..154, 152..192.
    Make({30, 30, 30, 30, 30});
    EXPECT_EQ(tabs->GetTabRect(2).left, 76);
    EXPECT_EQ(tabs->GetTabRect(2).right, 116);
    tabs->EnsureTabVisible(4); // its right edge to the area's: 192 - 99
    EXPECT_EQ(tabs->scrollOffset, 93);
    tabs->OnUpClick(nullptr); // on the last tab: stays
    EXPECT_EQ(tabs->scrollOffset, 93);
    EXPECT_FALSE(tabs->GetUpButton()->enabled);
    EXPECT_TRUE(tabs->GetDownButton()->enabled);
    tabs->EnsureTabVisible(1); // left of the area: its left edge to the area's
    EXPECT_EQ(tabs->scrollOffset, 38);
    tabs->OnDownClick(nullptr); // the tab before the one at the left edge
    EXPECT_EQ(tabs->scrollOffset, 0);
    tabs->OnDownClick(nullptr); // at offset 0: nothing
    EXPECT_EQ(tabs->scrollOffset, 0);
    EXPECT_FALSE(tabs->GetDownButton()->enabled);

    // A tab wider than the area goes to its left edge.
    tabs->tabs[3].width = 200;
    tabs->EnsureTabVisible(3);
    EXPECT_EQ(tabs->GetTabRect(3).left, 0);
    // Narrowed tabs: the row is pulled back so the last tab ends at the right edge.
    tabs->scrollOffset = 150;
    for (ZTabSet::Tab& t : tabs->tabs)
        t.width = 10;
    tabs->EnsureTabVisible(0); // the last (4 * 18 + 21 - 1 - 150) ends left of 99
    EXPECT_EQ(tabs->scrollOffset, 0) << "pulled back, never below 0";
    for (ZTabSet::Tab& t : tabs->tabs)
        t.width = 20;
    tabs->scrollOffset = 60;
    tabs->EnsureTabVisible(4); // last ends at 4 * 28 + 30 - 60 = 82: pulled back by 17
    EXPECT_EQ(tabs->GetTabRect(4).right, 99);

    // One tab or none: the offset stays 0.
    for (std::vector<int32_t> widths : {std::vector<int32_t>{300}, std::vector<int32_t>{}}) {
        Make(widths);
        tabs->scrollOffset = 40;
        tabs->EnsureTabVisible(0);
        EXPECT_EQ(tabs->scrollOffset, 0);
        tabs->OnUpClick(nullptr);
        tabs->OnDownClick(nullptr);
        EXPECT_EQ(tabs->scrollOffset, 0);
    }
}

TEST_F(TabSetTest, ClicksKeysAndIndicators) {
    Make({30, 30, 30});
    bool flag = false;
    tabs->tabs[1].indicator = &flag;
    ZBitmap picture(100, 20);
    ZDrawerUsingStyle drawer(tabs.get(), &style, &picture);
    tabs->PaintContent(drawer); // lays the indicator rectangles down
    const ZRect mark = tabs->tabs[1].indicatorRect;
    ASSERT_LT(mark.left, mark.right);
    auto send = [&](ZSystemEvent e) { return tabs->DispatchEvent(e); };
    send(Event(ZSystemEvent::LeftButtonDown, mark.right, 5));
    send(Event(ZSystemEvent::LeftButtonUp, mark.right, 5));
    EXPECT_TRUE(flag);
    EXPECT_EQ(tabs->GetSelected(), 0) << "the indicator does not select";
    ZGlobalEventProcessor.ExecuteEvents();
    EXPECT_EQ(listener.indicators, std::vector<int32_t>{1});
    send(Event(ZSystemEvent::LeftButtonDown, mark.left - 3, 5)); // elsewhere in the same tab
    send(Event(ZSystemEvent::LeftButtonUp, mark.left - 3, 5));
    EXPECT_EQ(tabs->GetSelected(), 1);
    EXPECT_TRUE(flag);
    EXPECT_EQ(tabs->hotTab, 1);
    EXPECT_EQ(Changes(), 1);

    struct Key {
        int32_t key, selected;
    } keys[] = {{KeyRight, 2}, {KeyRight, 2}, {KeyLeft, 1}, {KeyLeft, 0}, {KeyLeft, 0}};
    for (const Key& k : keys) {
        EXPECT_EQ(send(Event(ZSystemEvent::KeyDown, 0, 0, k.key)), 1);
        EXPECT_EQ(tabs->GetSelected(), k.selected);
    }
    EXPECT_EQ(send(Event(ZSystemEvent::KeyUp, 0, 0, KeyLeft)), 1);
    EXPECT_EQ(Changes(), 3) << "Right on the last and Left on the first change nothing";

    // The context menu: tests/controls/tabset/tabset_menu_test.cpp.
}

// A page that asks its tab set to re-lay out while it is being hidden.
class Page : public ZControl {
public:
    using ZControl::ZControl;
    ZTabSet* owner = nullptr;
    int32_t hidden = 0;
    int32_t OnEvent(ZSystemEvent& e) override {
        if (e.type == ZSystemEvent::Hidden) {
            ++hidden;
            if (owner) owner->Actualise();
        }
        return ZControl::OnEvent(e);
    }
};

TEST_F(TabSetTest, OnlyTheSelectedPageIsShownAndActualiseDoesNotReenter) {
    Make({});
    Page a(nullptr, ZString("a")), b(nullptr, ZString("b")), c(nullptr, ZString("c"));
    for (Page* p : {&a, &b, &c}) {
        p->owner = tabs.get();
        tabs->AddTab(ZContentRef(), p, 20);
    }
    tabs->Actualise();
    EXPECT_TRUE(a.IsVisible());
    EXPECT_FALSE(b.IsVisible());
    EXPECT_FALSE(c.IsVisible());
    tabs->SetSelected(ZBoundValue<int32_t>(2), false);
    EXPECT_FALSE(a.IsVisible());
    EXPECT_TRUE(c.IsVisible());
    EXPECT_EQ(a.hidden, 1) << "hidden once, the nested re-layout did nothing";
}

// The record AddTab returns is where the caller hangs the tab's indicator: it stays that tab's
// record while more tabs are added.
TEST_F(TabSetTest, ATabRecordStaysValidWhileMoreTabsAreAdded) {
    Make({});
    bool flag = true;
    ZTabSet::Tab& first = tabs->AddTab(ZContentRef(), nullptr, 20, 7);
    for (int32_t i = 0; i < 40; ++i)
        tabs->AddTab(ZContentRef(), nullptr, 20);
    first.indicator = &flag;
    EXPECT_EQ(tabs->tabs[0].indicator, &flag);
    EXPECT_EQ(tabs->tabs[0].value, 7);
}

// A page deleted by the window's code while its tab set lives counts as no page: selecting its
// tab, re-laying out and keys sent to the selected page never reach the deleted control.
TEST_F(TabSetTest, ADeletedPageCountsAsNoPage) {
    Make({});
    ZControl a(nullptr, ZString("a"));
    auto* b = new ZControl(nullptr, ZString("b"));
    tabs->AddTab(ZContentRef(), &a, 20);
    tabs->AddTab(ZContentRef(), b, 20);
    tabs->Actualise();
    ASSERT_FALSE(b->IsVisible());
    delete b;
    tabs->SetSelected(ZBoundValue<int32_t>(1), false);
    EXPECT_EQ(tabs->GetSelected(), 1);
    EXPECT_EQ(tabs->tabs[1].page, nullptr);
    EXPECT_FALSE(a.IsVisible());
    ZSystemEvent key = Event(ZSystemEvent::KeyDown, 0, 0, KeyLeft);
    EXPECT_EQ(tabs->PreviewEvent(nullptr, key), 0);
    tabs->SetSelected(ZBoundValue<int32_t>(0), false);
    EXPECT_TRUE(a.IsVisible());
}

TEST_F(TabSetTest, MarkupReadsFitAllAndTheItems) {
    ZInstallControlMarkupTags();
    ZTabSet t(nullptr, ZString("t"));
    t.SetStyle(&style);
    t.LoadFromXml(
        *Parse("<tabset fitallbuttons=\"1\"><items><item text=\"aa\" size=\"25\"/><item text=\"bbb\"/>"
               "<other/></items></tabset>"));
    EXPECT_NE(t.options & ZTabSet::FitAllButtons, 0);
    ASSERT_EQ(t.tabs.size(), 2u);
    EXPECT_EQ(t.tabs[0].width, 25);
    EXPECT_EQ(t.tabs[1].width, 3 * 6) << "measured";
}

// What painting lays down without the style's tab pictures: every tab in a layer of colour 1 at
// alpha (a x 30 + 30) / 256, the selected one in a second layer and inverted while it paints,
// the indicator at alpha 255 when on and 60 when off.
TEST_F(TabSetTest, PaintingLayersAndIndicators) {
    Make({20, 20, 20}); // 0..30, 28..58, 56..86
    tabs->controlType = 4;
    bool on = true, off = false;
    tabs->tabs[0].indicator = &on;
    tabs->tabs[2].indicator = &off;
    tabs->SetSelected(ZBoundValue<int32_t>(1), false);
    const ZColor ground(0x10, 0xF0, 0x80, 0xFF);
    ZBitmap picture(100, 20);
    picture.Fill(ground);
    ZDrawerUsingStyle drawer(tabs.get(), &style, &picture);
    drawer.SetClipRect({0, 0, 99, 19});
    tabs->PaintContent(drawer);

    ZColor layer = style.shade;
    layer.a = uint8_t((0xC8 * 30 + 30) / 256);
    ASSERT_EQ(layer.a, 23);
    ZBitmap once(1, 1), twice(1, 1);
    for (ZBitmap* b : {&once, &twice}) {
        b->Fill(ground);
        ZDrawerToZBitmap d(b);
        d.FillRectangle({0, 0, 0, 0}, layer, ZColorOp::Alphablend);
        if (b == &twice) d.FillRectangle({0, 0, 0, 0}, layer, ZColorOp::Alphablend);
    }
    EXPECT_EQ(picture.GetRow(10)[95], once.GetRow(0)[0]) << "behind the tabs";
    EXPECT_EQ(picture.GetRow(10)[50], twice.GetRow(0)[0]) << "the selected tab";
    // Indicators: white drawn over the layer at 255 and at 60.
    ZBitmap lit(6, 4), dim(6, 4);
    for (ZBitmap* b : {&lit, &dim}) {
        b->Fill(once.GetRow(0)[0]);
        ZDrawerToZBitmap d(b);
        d.DrawBitmapFramed({0, 0, 5, 3}, style.icon, {0, 0, 5, 3}, 2, b == &lit ? 255 : 60,
                           ZColorOp::Alphablend);
    }
    const ZRect a = tabs->tabs[0].indicatorRect, c = tabs->tabs[2].indicatorRect;
    EXPECT_EQ(picture.GetRow((a.top + a.bottom) / 2)[a.right], lit.GetRow(1)[5]);
    EXPECT_EQ(picture.GetRow((c.top + c.bottom) / 2)[c.right], dim.GetRow(1)[5]);
    EXPECT_NE(lit.GetRow(1)[5], dim.GetRow(1)[5]);
    EXPECT_EQ(tabs->styleFlags & 2u, 0u) << "the temporary inversion cleared after the tab";

    // Through the style's tab pictures (type 19): the others first, the selected one last.
    tabs->controlType = ZTabSet::TypeTabSet;
    style.items.clear();
    tabs->PaintContent(drawer);
    ASSERT_EQ(style.items.size(), 3u);
    EXPECT_FALSE(style.items[0].selected);
    EXPECT_TRUE(style.items[2].selected);
    EXPECT_EQ(style.items[2].r.left, tabs->GetTabRect(1).left);
    EXPECT_EQ(style.items[2].r.bottom, 19);
}

} // namespace
