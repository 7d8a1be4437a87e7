// The menu bar: entries, geometry, tracking, switching menus, the menu event and the watcher that
// forgets a destroyed menu; and the window menu's modal run.

#include <cstdlib>

#include "controls/menu/ZMenuBarT.h"
#include "controls/menu/ZWindowMenu.h"
#include "tests/controls/edit/EditKit.h"

namespace {

// A pop-up window standing for the menu: it records how the bar shows and hides it, and closes
// back to the bar the way a popup menu does.
class PopUp : public ZWindow {
public:
    // Provides what the bar template calls on its menu type: ShowAt, HideWithSubmenus and
    // GetChosenItem.
    PopUp() : ZWindow(nullptr, ZString("PopUp"), ZString()) {}
    void ShowAt(int32_t x, int32_t y, ZControl* owner, ZControl* target) {
        shownAt = {x, y};
        forward = target;
        ++shows;
        // ShowAt keeps the target for CloseWith and sets the owner before the window is shown.
        SetOwner(owner);
        ShowWindow();
    }
    void HideWithSubmenus() {
        ++hides;
        HideWindow();
    }
    ZObject* GetChosenItem() { return chosen; }
    // The menu-closed notice the popup sends its forward target.
    void CloseWith(int32_t result) {
        // Needs an earlier ShowAt, which sets forward, and any chosen object must already be in
        // place for the bar to fetch. The result travels in the event's key field. The pop-up does
        // not hide itself here; that is left to the bar.
        ZSystemEvent e;
        e.type = ZSystemEvent::MenuClosed;
        e.otherControl = this;
        e.key = result;
        forward->OnEvent(e);
    }
    ZPoint shownAt{0, 0};
    ZControl* forward = nullptr;
    ZObject* chosen = nullptr;
    int32_t shows = 0, hides = 0;
};

using Bar = ZMenuBarT<PopUp>;

struct MenuEvents : ZEventTarget {
    std::vector<ZOnMenuParams> seen;
    void Hit(ZOnMenuParams* p) { seen.push_back(*p); }
};

class MenuBarTest : public EditTest {
protected:
    void SetUp() override {
        EditTest::SetUp();
        // These make a box 3 pixels wider than its title on the left and 4 on the right, with
        // neighbours overlapping by 2.
        style.metrics = {{15, 3}, {16, 4}, {17, 2}};
        bar = new Bar(window, ZString("MenuBar"));
        bar->posX = 2;
        bar->posY = 16;
        bar->sizeX = 200;
        bar->sizeY = 12;
        bar->useDefaultSize = false;
        for (int32_t i = 0; i < 3; ++i)
            menus[i] = new PopUp;
        // The last two arguments say whether the entry owns its menu and whether it is enabled.
        // This gives two normal entries, a disabled one with a menu, and a plain one without a
        // menu.
        bar->AddItem(new Bar::Item(ZContentRef("Mab", 24), menus[0], true, true));
        bar->AddItem(new Bar::Item(ZContentRef("dab", 24), menus[1], true, true));
        bar->AddItem(new Bar::Item(ZContentRef("cab", 24), menus[2], true, false));
        bar->AddItem(new Bar::Item(ZContentRef("ad", 24), nullptr, false, true));
        bar->onMenu.AddHandler(&events, &MenuEvents::Hit);
        window->ShowWindow();
        window->RefreshWindow();
    }
    // Presses the middle of an entry. With boxes of at least 19 pixels and an overlap of 2, the
    // middle belongs to that entry alone.
    int32_t Press(int32_t index) {
        const ZRect r = bar->GetItemRect(index);
        return Mouse(bar, ZSystemEvent::LeftButtonDown, (r.left + r.right) / 2, 5);
    }
    void Hover(int32_t index) {
        const ZRect r = bar->GetItemRect(index);
        Mouse(bar, ZSystemEvent::MouseMove, (r.left + r.right) / 2, 5);
    }
    Bar* bar = nullptr;
    PopUp* menus[3] = {};
    MenuEvents events;
};

TEST_F(MenuBarTest, GeometryOverlapsNeighboursAndMeasuresTheTitles) {
    // Titles 6 pixels a character (the test font's), boxes l + width + r, neighbours
    // overlapping by 2.
    EXPECT_EQ(bar->GetItemRect(0).left, bar->clientRect.left);
    EXPECT_EQ(bar->GetItemRect(0).right - bar->GetItemRect(0).left + 1, 3 + 18 + 4);
    // With the first box at 0 to 24, the second starts at 24 + 1 - 2 = 23.
    EXPECT_EQ(bar->GetItemRect(1).left, bar->GetItemRect(0).right + 1 - 2);
    int32_t w = 0, h = 12;
    bar->GetContentSize(w, h);
    // "ad" is 3 + 12 + 4 = 19 wide, and four entries overlap three times: 94 - 6 = 88. The height
    // goes in as 12 and comes back as 8, so it is computed and not just passed through.
    EXPECT_EQ(w, (25 + 25 + 25 + 19) - 2 * 3);
    EXPECT_EQ(h, 8);
    EXPECT_EQ(bar->ItemAt(bar->GetItemRect(1).left, 5), 0) << "the overlap belongs to the first";
    EXPECT_EQ(bar->ItemAt(199, 5), -1);
    ZCursor* shape = nullptr;
    EXPECT_EQ(bar->GetCursorAt(bar->GetItemRect(0).left + 5, 5, shape), 4);
    // Eight pixels in is past the strip shared with the enabled entry before it, which would
    // otherwise answer for this point.
    EXPECT_NE(bar->GetCursorAt(bar->GetItemRect(2).left + 8, 5, shape), 4) << "a disabled entry";
}

TEST_F(MenuBarTest, PressingTrackingHoveringAndTheKeys) {
    Press(0);
    EXPECT_TRUE(bar->IsTracking());
    EXPECT_EQ(bar->GetOpenIndex(), 0);
    EXPECT_TRUE(menus[0]->IsVisible());
    const ZPoint at = bar->GetScreenPosition();
    EXPECT_EQ(menus[0]->shownAt.x, at.x + bar->GetItemRect(0).left) << "left-aligned with its entry";
    EXPECT_EQ(menus[0]->shownAt.y, at.y + bar->sizeY) << "just under the bar";
    EXPECT_EQ(menus[0]->forward, bar);
    // Hovering another entry switches menus while tracking.
    Hover(1);
    EXPECT_FALSE(menus[0]->IsVisible());
    EXPECT_TRUE(menus[1]->IsVisible());
    // A second press on the open entry closes it.
    Press(1);
    // Closing by a second press ends the tracking but not the highlight, so the two states have to
    // be checked separately.
    EXPECT_FALSE(bar->IsTracking());
    EXPECT_FALSE(menus[1]->IsVisible());
    EXPECT_EQ(bar->GetOpenIndex(), 1) << "the highlight stays";
    // A disabled entry highlights and opens nothing.
    Press(2);
    EXPECT_EQ(bar->GetOpenIndex(), 2);
    EXPECT_EQ(menus[2]->shows, 0);
    Press(2);
    // Left on the first and Right on the last keep the highlight.
    bar->SetOpenIndex(0);
    // 37 and 39 are the Left and Right arrow keys. They stop at the ends and do not wrap around.
    Key(bar, 37);
    EXPECT_EQ(bar->GetOpenIndex(), 0);
    bar->SetOpenIndex(3);
    Key(bar, 39);
    EXPECT_EQ(bar->GetOpenIndex(), 3);
    // Left from the last entry lands on index 2, the disabled one: the arrows do not skip entries
    // that cannot open.
    Key(bar, 37);
    EXPECT_EQ(bar->GetOpenIndex(), 2);
    // The queue is run first, since an event posted by mistake would otherwise still be waiting
    // and go unseen.
    ZGlobalEventProcessor.ExecuteEvents();
    EXPECT_TRUE(events.seen.empty());
}

TEST_F(MenuBarTest, ChoosingCancellingAndPlainEntries) {
    Press(0);
    menus[0]->CloseWith(ZControl::ModalCancel);
    EXPECT_FALSE(bar->IsTracking());
    EXPECT_FALSE(menus[0]->IsVisible());
    EXPECT_EQ(bar->GetOpenIndex(), 0) << "Escape keeps the highlight";
    ZGlobalEventProcessor.ExecuteEvents();
    EXPECT_TRUE(events.seen.empty()) << "and posts no menu event";

    Press(1);
    ZObject chosenItem;
    // Set before CloseWith, because the bar asks for the chosen item while it handles the notice.
    // The bar only passes the address on, so an object on the stack will do.
    menus[1]->chosen = &chosenItem;
    menus[1]->CloseWith(ZControl::ModalOk);
    // A choice clears the highlight, whereas a cancelled menu keeps it.
    EXPECT_EQ(bar->GetOpenIndex(), -1);
    ZGlobalEventProcessor.ExecuteEvents();
    ASSERT_EQ(events.seen.size(), 1u);
    EXPECT_EQ(events.seen[0].sender, bar);
    EXPECT_EQ(events.seen[0].value1, reinterpret_cast<intptr_t>(menus[1]));
    EXPECT_EQ(events.seen[0].value2, reinterpret_cast<intptr_t>(&chosenItem));

    struct EntryEvents : ZEventTarget {
        int32_t n = 0;
        void Hit(ZOnNotifyParams*) { ++n; }
    } entry;
    bar->GetItem(3)->onEntry.AddHandler(&entry, &EntryEvents::Hit);
    // An entry without a menu acts at once: no tracking starts, and two events are posted, its own
    // and the bar's. In the bar's event value1 is 0 for the missing menu and value2 is the entry
    // itself.
    Press(3);
    EXPECT_FALSE(bar->IsTracking());
    ZGlobalEventProcessor.ExecuteEvents();
    EXPECT_EQ(entry.n, 1);
    ASSERT_EQ(events.seen.size(), 2u);
    EXPECT_EQ(events.seen[1].value1, 0);
    EXPECT_EQ(events.seen[1].value2, reinterpret_cast<intptr_t>(bar->GetItem(3)));
}

TEST_F(MenuBarTest, ADestroyedMenuLeavesItsEntryPlain) {
    // The entry owns this menu, so it must forget the pointer when the menu dies first, or it
    // would delete it a second time.
    delete menus[0];
    EXPECT_EQ(bar->GetItem(0)->menu, nullptr);
    Press(0);
    ZGlobalEventProcessor.ExecuteEvents();
    ASSERT_EQ(events.seen.size(), 1u) << "now a plain entry";
    // An entry that does not own its menu and goes first leaves the menu free to go later.
    auto* spare = new PopUp;
    auto* entry = new Bar::Item(ZContentRef("Spare", 24), spare, false, true);
    // The entry has to stop watching the menu as it goes; otherwise deleting spare would notify an
    // entry that no longer exists.
    delete entry;
    delete spare;
}

TEST_F(MenuBarTest, TheOpenEntryIsPaintedLastAndMatchesTheGolden) {
    // The style draws each box as a frame: grey, white when open, dark when disabled.
    struct BoxStyle : EditTestStyle {
        void DrawMenuBarItem(ZControl*, ZDrawerToZBitmap& d, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                             bool open, bool enabled) override {
            // The left edge differs from box to box, so the recorded values show the order in
            // which the entries were drawn.
            order.push_back(x1);
            const ZColor fill = ColorOf(open ? 0xFFFFFFFF : enabled ? 0xFFB0B0B0 : 0xFF606060);
            d.FillRectangle({x1, y1, x2, y2}, fill, ZColorOp::Copy);
            d.FillRectangle({x1, y1, x1, y2}, ColorOf(0xFF000000), ZColorOp::Copy);
            d.FillRectangle({x2, y1, x2, y2}, ColorOf(0xFF000000), ZColorOp::Copy);
        }
        std::vector<int32_t> order;
    };
    BoxStyle boxes;
    // The same metrics keep the boxes where the fixture's style puts them.
    boxes.metrics = style.metrics;
    bar->SetStyle(&boxes);
    bar->SetOpenIndex(1);
    PaintOf(bar, &boxes);
    ASSERT_EQ(boxes.order.size(), 4u);
    EXPECT_EQ(boxes.order.back(), bar->GetItemRect(1).left) << "the open entry last, over its neighbours";
    boxes.order.clear();
    // The first painting checked the order alone; this one goes to the real window, whose pixels
    // are then compared.
    window->MarkForRepaint();
    window->UpdateWindow();
    ZBitmap shown = ScreenOf(static_cast<HWND>(ws->GetNativeHandle(window)), 40);
    ASSERT_GT(shown.GetWidth(), 0);
    EXPECT_EQ(DifferFromGolden(shown, "menu/golden/menubar.png"), 0);
    // The style is a local object, so the bar has to let go of it before it is destroyed.
    bar->SetStyle(nullptr);
}

TEST_F(MenuBarTest, AWindowMenuLosingTheActivationAnswersCancel) {
    ZWindowMenu menu(ZString("WindowMenu"));
    EXPECT_EQ(menu.controlType, ZWindowMenu::TypeMenu);
    EXPECT_EQ(menu.captionType, 0);
    EXPECT_EQ(menu.captionButtons, ZControl::CloseButton);
    EXPECT_FALSE(menu.moveToScreenCenter);
    ws->SetRect(&menu, {400, 400, 459, 439});
    // Runs once the menu is up and waiting. Activating the main window takes the activation from
    // the menu, and that alone must end the modal run.
    Win32AddIdleStep([&] { window->ActivateWindow(); });
    EXPECT_EQ(menu.ShowModal(nullptr), ZControl::ModalCancel);
    Win32ClearIdleSteps();
}

} // namespace
