// The tab set's context menu on the headless window system: a right click shows a popup menu of
// the tabs, choosing one selects it, a new menu replaces the last, and the scroll buttons repeat.

#include <gtest/gtest.h>

#include "controls/ZButton.h"
#include "controls/ZTabSet.h"
#include "controls/menu/ZMenu.h"
#include "core/ZClock.h"
#include "tests/controls/ControlsTestStyle.h"
#include "tests/gui/WindowKit.h"

namespace {

// Counts onChange calls. The tests run the global event queue before reading the count.
struct Changes : ZEventTarget {
    int32_t count = 0;
    void On(ZOnNotifyParams*) { ++count; }
};

// Puts a tab set of three 30-wide tabs into a shown window. Both are made anew for each test.
class TabSetMenu : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        window = new ZWindow(nullptr, ZString("Main"), ZString("Main"));
        ws->SetRect(window, {0, 0, 299, 199});
        window->ShowWindow();
        tabs = new ZTabSet(window, ZString("tabs"));
        tabs->SetStyle(&tabStyle);
        tabs->sizeX = 100;
        tabs->sizeY = 20;
        tabs->contentRect = {0, 0, 99, 19};
        for (const char* text : {"ab", "cd", "ef"})
            tabs->AddTab(ZContentRef(ZString(text), 24), nullptr, 30);
        tabs->onChange.AddHandler(&changes, &Changes::On);
    }
    void TearDown() override {
        // The tab set is not deleted here: it was created with the window as its parent, and one
        // test has already deleted it itself.
        delete window;
        ZGlobalEventProcessor.ExecuteEvents();
        WindowTest::TearDown();
    }
    // Press and release reuse one event, so both land on the same point, (10, 5), inside the 100 x
    // 20 tab set.
    void RightClick() {
        ZSystemEvent e;
        e.x = 10;
        e.y = 5;
        e.type = ZSystemEvent::RightButtonDown;
        tabs->DispatchEvent(e);
        e.type = ZSystemEvent::RightButtonUp;
        tabs->DispatchEvent(e);
    }
    // A member, so it outlives the window and tab set that use it: TearDown deletes those before
    // the fixture's members are destroyed.
    ControlsTestStyle tabStyle;
    ZWindow* window = nullptr;
    ZTabSet* tabs = nullptr;
    Changes changes;
};

TEST_F(TabSetMenu, ARightClickShowsTheTabsAndTheChoiceSelectsOne) {
    RightClick();
    ZMenu* menu = tabs->GetContextMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(ZString::Compare(menu->name, ZString("ZTabSetContextMenu")), 0);
    EXPECT_TRUE(menu->IsVisible());
    EXPECT_EQ(menu->GetOwnerWindow(), window);
    ASSERT_EQ(menu->GetItemCount(), 3);
    for (int32_t i = 0; i < 3; ++i) {
        // The command id is the tab's index, which is how choosing item 2 below ends up selecting
        // tab 2.
        EXPECT_EQ(menu->GetItem(i)->commandId, i);
        EXPECT_EQ(menu->GetItem(i)->content.Get(), tabs->tabs[size_t(i)].content.Get()) << "shared";
    }
    // Marking the item is not yet the choice; activating it is, and the queue then has to run
    // before the tab set is checked.
    menu->SetSelected(2, false);
    menu->ActivateCurrentItem();
    ZGlobalEventProcessor.ExecuteEvents();
    EXPECT_EQ(tabs->GetSelected(), 2);
    EXPECT_EQ(changes.count, 1);

    // The next right click replaces the menu; a cancelled one selects nothing.
    RightClick();
    ZMenu* second = tabs->GetContextMenu();
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(second->IsVisible());
    second->Cancel();
    ZGlobalEventProcessor.ExecuteEvents();
    EXPECT_EQ(tabs->GetSelected(), 2);
    // Still the 1 from the first choice, so cancelling announced nothing.
    EXPECT_EQ(changes.count, 1);
    // Deleting the tab set with its menu open takes the menu with it.
    RightClick();
    delete tabs;
    // Runs whatever is still queued while the tab set is gone but its window lives.
    ZGlobalEventProcessor.ExecuteEvents();
}

TEST_F(TabSetMenu, AHeldUpButtonScrollsAtThePressAndAgainOnItsTimer) {
    // Eight tabs of 30 need at least 240 in an area 100 wide, so there is room to scroll.
    for (int32_t i = 0; i < 5; ++i)
        tabs->AddTab(ZContentRef(ZString("gh"), 24), nullptr, 30);
    tabs->Actualise();
    ASSERT_EQ(tabs->scrollOffset, 0);
    ZRepeaterButton* up = tabs->GetUpButton();
    // Sized by hand so that the press 2 pixels in from its corner hits the button.
    up->sizeX = up->sizeY = 10;
    window->live = true;
    int64_t now = 0;
    ZClock::SetTimeOffsetMS(now);
    const ZRect at = up->GetWindowRect();
    ZSystemEvent e;
    e.x = at.left + 2;
    e.y = at.top + 2;
    e.type = ZSystemEvent::LeftButtonDown;
    up->DispatchEvent(e);
    ZGlobalEventProcessor.ExecuteEvents();
    const int32_t first = tabs->scrollOffset;
    EXPECT_GT(first, 0) << "the press scrolls";
    // Moving the clock offset by one period makes the repeat due without really waiting for it.
    now += up->GetPeriod();
    ZClock::SetTimeOffsetMS(now);
    EXPECT_TRUE(PumpUntil([&] {
        ZGlobalEventProcessor.ExecuteEvents();
        return tabs->scrollOffset > first;
    })) << "held, it scrolls again";
    e.type = ZSystemEvent::LeftButtonUp;
    up->DispatchEvent(e);
    ZGlobalEventProcessor.ExecuteEvents();
    // Read only after the queue has run, so a scroll already posted before the release is not
    // taken for a repeat.
    const int32_t released = tabs->scrollOffset;
    now += 1000;
    ZClock::SetTimeOffsetMS(now);
    // The condition never holds, so the pump runs for its whole limit and a timer still active
    // would get its chance to fire.
    PumpUntil([] { return false; }, 50);
    ZGlobalEventProcessor.ExecuteEvents();
    EXPECT_EQ(tabs->scrollOffset, released) << "no repeat after the release";
    // The offset is static and would otherwise carry over into later tests.
    ZClock::SetTimeOffsetMS(0);
}

} // namespace
