// Popup menus run modally with pre-posted input: choosing, cancelling, submenus, the activation
// inside and outside the chain, columns and placement on small monitors, and the menu markup.

#include <chrono>
#include <cstdlib>
#include <thread>

#include "controls/menu/ZMenu.h"
#include "io/ZXmlItem.h"
#include "platform/win32/WinUser.h"
#include "tests/controls/edit/EditKit.h"
#include "values/ZEnumNames.h"

namespace {

// The menu style: standard icons are 10 x 10 bitmaps, and the icons asked for are recorded.
class MenuStyle : public EditTestStyle {
public:
    // The rectangle's last column and row are part of it, so 0 to 9 fills all ten pixels of the
    // bitmap in both directions.
    MenuStyle() {
        icon.SetSize(10, 10);
        icon.FillSolid({0, 0, 9, 9}, ColorOf(0xFF008000));
    }
    // Light text on the test style's dark window, dimmed without the enabled bit.
    void GetControlColor(ZColor& color, int32_t, ZControl*, uint8_t state) override {
        color = ColorOf(state & 1 ? 0xFFE0E0C0 : 0xFF707060);
    }
    // Every index gets the same bitmap, so a picture cannot show which icon was meant; the
    // recorded index can. The list keeps growing until a test clears it, which is why tests clear
    // it just before the run they look at.
    ZBitmap* GetIcon(int32_t index, ZControl*, uint8_t) override {
        asked.push_back(index);
        return &icon;
    }
    ZBitmap icon;
    std::vector<int32_t> asked;
};

// Collects the value2 of each item event, which for a menu item is its command id. The events are
// queued, so ids stays empty until the event processor has run.
struct Chosen : ZEventTarget {
    std::vector<int32_t> ids;
    void Hit(ZOnMenuParams* p) { ids.push_back(int32_t(p->value2)); }
};

// Queues a full key stroke, down and then up. Nothing reacts here; the keys are handled when a
// message loop next takes input.
void Press(int key) {
    Win32InputKey(key, true);
    Win32InputKey(key, false);
}

// Clicks count once the pause after a hidden window is over.
void ClickAt(int x, int y) {
    // This wait has no time limit, and it needs a live root to ask. A click sent earlier would be
    // ignored and the test would go on without it.
    while (!ZWindows::GetLiveRoot()->IsMouseIgnoreOver())
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // The button calls carry no position, so the pointer has to be moved first for the click to
    // land at x, y.
    Win32InputMouseMove(x, y);
    Win32InputMouseButton(0, true);
    Win32InputMouseButton(0, false);
}

// Runs the base fixture's setup and then swaps its root and main window for ones using MenuStyle.
// The fixture's members outlive the menus a test declares locally, so item handlers may point at
// chosen.
class MenuTest : public EditTest {
protected:
    void SetUp() override {
        EditTest::SetUp();
        // Rows of 12, icon cells 10 pixels wide ("maxstdiconsizex"), pictures opaque while enabled.
        menuStyle.metrics = {{6, 12}, {10, 255}, {11, 128}, {19, 10}, {20, 10}};
        // The global pointer is cleared before the old root goes, and the window is deleted before
        // the root it lives under. The new root becomes the global one before a new window is
        // built on it.
        ZGlobalWindows = nullptr;
        delete window;
        delete root;
        root = new ZWindows(nullptr, &menuStyle, nullptr);
        ZGlobalWindows = root;
        ws = root->GetWindowSystem();
        window = new ZWindow(nullptr, ZString("Main"), ZString("Main"));
        ws->SetRect(window, {0, 0, 199, 99});
        window->ShowWindow();
        window->ActivateWindow();
        // Parks the pointer outside the main window, which covers 0 to 199 by 0 to 99, so that no
        // test starts with it hovering over something.
        Win32InputMouseMove(300, 300);
        // The failure count is taken as a baseline because it is compared, not reset: TearDown
        // expects the same number again.
        idleFailures = Win32GetIdleFailures();
    }
    void TearDown() override {
        // Every run ended by its input, none by running out of it.
        EXPECT_EQ(Win32GetIdleFailures(), idleFailures);
        Win32ClearIdleSteps();
        EditTest::TearDown();
    }
    // Adds an item without an icon (-1) whose event is recorded in chosen. The handler is attached
    // before the item joins the menu, and the returned pointer lets a test change the item
    // further.
    ZMenuItem* Add(ZMenu& menu, const char* text, int32_t id) {
        ZMenuItem* item = ZCreateMenuItem(ZString(text), -1, id);
        item->onChosen.AddHandler(&chosen, &Chosen::Hit);
        menu.AddItem(item);
        return item;
    }
    // The screen point of an item's middle.
    static ZPoint ItemPoint(ZMenu& menu, int32_t index) {
        // Item rectangles are relative to the menu, so its screen position is added. With the menu
        // at x 300 and an item from 2 to 101, the middle is 300 + 103 / 2 = 351. The menu must be
        // on screen for this to mean anything, so tests with modal runs call it from inside an
        // idle step.
        const ZPoint at = menu.GetScreenPosition();
        const ZRect r = menu.GetItemRect(index);
        return {at.x + (r.left + r.right) / 2, at.y + (r.top + r.bottom) / 2};
    }
    MenuStyle menuStyle;
    Chosen chosen;
    int32_t idleFailures = 0;
};

TEST_F(MenuTest, ChoosingPostsTheItemEventAndAValueOfMinusOneAnswersCancel) {
    ZMenu menu(nullptr, ZString("Menu"));
    Add(menu, "ab", 5);
    Add(menu, "cd", -1);
    // ShowModal blocks, so input is prepared as idle steps that are run one at a time whenever the
    // modal loop has nothing left to do. A run starts with the first item current, so one Down
    // reaches the second.
    Win32AddIdleStep([] { Press(VK_DOWN); });
    Win32AddIdleStep([] { Press(VK_RETURN); });
    // An item really was chosen here, yet its value -1 is also the value of a cancelled run, so
    // the result is ModalCancel. GetChosenItem still tells the two apart.
    EXPECT_EQ(menu.ShowModal(window), ZControl::ModalCancel);
    EXPECT_EQ(menu.GetChosenValue(), -1);
    EXPECT_EQ(menu.GetChosenItem(), menu.GetItem(1));
    // Choosing queues the event instead of calling the handler, so the queue has to be run before
    // chosen is read.
    ZGlobalEventProcessor.ExecuteEvents();
    EXPECT_EQ(chosen.ids, std::vector<int32_t>{-1}) << "the item's event is posted all the same";
    // A second run starts afresh and chooses the first item with a click.
    Win32ClearIdleSteps();
    // The point is worked out inside the step because the menu gets its place on screen only when
    // ShowModal shows it.
    Win32AddIdleStep([&] {
        const ZPoint p = ItemPoint(menu, 0);
        ClickAt(p.x, p.y);
    });
    EXPECT_EQ(menu.ShowModal(window), ZControl::ModalOk);
    EXPECT_EQ(menu.GetChosenValue(), 5);
    EXPECT_FALSE(menu.IsVisible());
}

TEST_F(MenuTest, SubmenusOpenByKeyAndPointerAndEscapeCancelsTheChain) {
    ZMenu menu(nullptr, ZString("Menu"));
    auto* sub = new ZMenu(nullptr, ZString("Sub"));
    Add(*sub, "ab", 7);
    Add(*sub, "cd", 8);
    Add(menu, "ab", 1);
    menu.AddItemWithSubmenu(ZCreateMenuItem(ZString("More"), -1, 2), sub, true);
    bool opened = false;
    // Down makes "More" current, and by the next idle step its submenu has opened without a
    // further key. Right then moves into it, so the Escape after that is pressed in the submenu
    // and not in the root.
    Win32AddIdleStep([] { Press(VK_DOWN); });
    Win32AddIdleStep([&] {
        // Recorded during the run, since both menus are closed again by the time ShowModal
        // returns.
        opened = menu.GetOpenSubmenu() == sub && sub->IsVisible();
        Press(VK_RIGHT);
    });
    Win32AddIdleStep([] { Press(VK_ESCAPE); });
    EXPECT_EQ(menu.ShowModal(window), ZControl::ModalCancel);
    EXPECT_TRUE(opened) << "resting on the item opened its submenu";
    EXPECT_EQ(Win32GetIdleFailures(), idleFailures);
    // The link to the parent lasts only while the submenu is open and is dropped when the chain
    // closes.
    EXPECT_EQ(sub->GetParentMenu(), nullptr);
    EXPECT_FALSE(sub->IsVisible()) << "the whole chain closed";
    EXPECT_EQ(menu.GetChosenValue(), -1);

    // A click into the submenu keeps the activation inside the chain and chooses there. (The
    // current item stays from the last run, so the pointer comes from the first item.)
    Win32ClearIdleSteps();
    Win32AddIdleStep([&] {
        const ZPoint p = ItemPoint(menu, 0);
        Win32InputMouseMove(p.x, p.y);
    });
    // Coming from the first item, this move changes the current item and so opens the submenu. The
    // next step needs it visible, because it takes a screen point from it.
    Win32AddIdleStep([&] {
        const ZPoint p = ItemPoint(menu, 1);
        Win32InputMouseMove(p.x, p.y);
    });
    Win32AddIdleStep([&] {
        const ZPoint p = ItemPoint(*sub, 1);
        ClickAt(p.x, p.y);
    });
    EXPECT_EQ(menu.ShowModal(window), ZControl::ModalOk);
    EXPECT_EQ(menu.GetChosenValue(), 8) << "the root keeps the submenu's choice";

    // Checked between the runs as well as in TearDown, so that a run which ran out of input is
    // noticed next to its cause.
    EXPECT_EQ(Win32GetIdleFailures(), idleFailures);
    // A click into another window cancels.
    ZWindow other(nullptr, ZString("Other"), ZString("Other"));
    // Placed well away from the main window and the menus, so the click at 650, 50 falls in its
    // middle and outside the chain. That takes the activation out of the chain, which ends the
    // run.
    ws->SetRect(&other, {600, 0, 699, 99});
    other.ShowWindow();
    Win32ClearIdleSteps();
    Win32AddIdleStep([] { ClickAt(650, 50); });
    EXPECT_EQ(menu.ShowModal(window), ZControl::ModalCancel);
}

TEST_F(MenuTest, ADisabledItemWithASubmenuOpensNothing) {
    ZMenu menu(nullptr, ZString("Menu"));
    auto* sub = new ZMenu(nullptr, ZString("Sub"));
    Add(*sub, "ab", 7);
    Add(menu, "ab", 1);
    ZMenuItem* off = ZCreateMenuItem(ZString("Off"), -1, 2);
    // Clears just the enabled bit and leaves the other flags alone; the cast brings the complement
    // back to eight bits.
    off->flags &= uint8_t(~ZItemEnabled);
    menu.AddItemWithSubmenu(off, sub, true);
    // Adds up the submenu's visibility at three moments, so an opening caught at any one of them
    // makes the total non-zero even if the submenu is closed again later.
    int32_t opened = 0;
    // Tries the pointer and SetSelected on the disabled item; Right and Return follow in later
    // steps, each checked at the start of the step after it.
    Win32AddIdleStep([&] {
        const ZPoint p = ItemPoint(menu, 1);
        Win32InputMouseMove(p.x, p.y);
        menu.SetSelected(1, true);
    });
    Win32AddIdleStep([&] {
        opened += sub->IsVisible();
        Press(VK_RIGHT);
    });
    Win32AddIdleStep([&] {
        opened += sub->IsVisible();
        Press(VK_RETURN);
    });
    // Return must have left the run going, since it is the Escape here that is meant to end it.
    Win32AddIdleStep([&] {
        opened += sub->IsVisible();
        Press(VK_ESCAPE);
    });
    EXPECT_EQ(menu.ShowModal(window), ZControl::ModalCancel);
    EXPECT_EQ(opened, 0);
}

TEST_F(MenuTest, ColumnsAndPlacementOnSmallMonitors) {
    // A work area 100 pixels high takes 7 rows of 14: 10 items give two columns as wide as the
    // widest item.
    Win32SetMonitors({{{0, 0, 400, 120}, {0, 0, 400, 100}}});
    // Each monitor is given as its full rectangle and then its work area, here 20 pixels shorter.
    // Seven rows take 7 * 14 = 98 of the 100 pixels and an eighth would need 112. The ten items
    // are then spread evenly, 5 and 5 instead of 7 and 3, which is why the height below is five
    // rows.
    ZMenu menu(nullptr, ZString("Menu"));
    for (int32_t i = 0; i < 10; ++i)
        Add(menu, i == 3 ? "abcdabcdabcd" : "ab", i);
    int32_t w = 0, h = 0;
    menu.GetContentSize(w, h);
    EXPECT_EQ(menu.columnCount, 2);
    EXPECT_EQ(w, 2 * menu.columnWidth);
    // The long title has 12 characters of 6 pixels, so 72 is the least a column can be; insets and
    // the icon cell come on top.
    EXPECT_GE(menu.columnWidth, 6 * 12) << "the widest item sets every column";
    EXPECT_EQ(h, 5 * menu.itemHeight);
    ZCursor* shape = nullptr;
    EXPECT_EQ(menu.GetCursorAt(3, 3, shape), 4) << "link over the items";
    ZMenu empty(nullptr, ZString("Empty"));
    EXPECT_EQ(empty.GetCursorAt(3, 3, shape), 5) << "no for an empty menu";

    // Opened at the bottom right corner it is moved up and left inside the work area.
    Win32SetMonitors({{{-800, 0, 0, 600}, {-800, 0, 0, 560}}, {{0, 0, 800, 600}, {0, 0, 800, 560}}});
    // Show is given no position and opens at the pointer, so the pointer is put 5 pixels from the
    // right and bottom edges of the left monitor's work area. A menu hanging down and right from
    // there would cross onto the other monitor.
    Win32InputMouseMove(-5, 555);
    menu.Show(window);
    const ZPoint at = menu.GetScreenPosition();
    // The last pixel column is at.x + sizeX - 1, so a menu 150 wide has to start at -149 or
    // further left. The sizes are read after Show, once the menu has been laid out.
    EXPECT_LE(at.x + menu.sizeX - 1, 0);
    EXPECT_LE(at.y + menu.sizeY - 1, 560);
    EXPECT_GE(at.x, -800) << "on the monitor at negative coordinates";
    menu.Close(ZControl::ModalCancel);
}

TEST_F(MenuTest, AnItemTallerThanTheScreenStillGetsARow) {
    // The work area is 8 pixels high and a row needs 14, so 8 / 14 gives no whole row. The layout
    // has to count at least one, or there would be no column and no height.
    Win32SetMonitors({{{0, 0, 400, 10}, {0, 0, 400, 8}}});
    ZMenu menu(nullptr, ZString("Menu"));
    Add(menu, "ab", 1);
    Add(menu, "cd", 2);
    int32_t w = 0, h = 0;
    menu.GetContentSize(w, h);
    EXPECT_GE(menu.columnCount, 1);
    EXPECT_GT(h, 0);
}

TEST_F(MenuTest, AMenuSavesNothingOfItsItemsAndLoadingClearsThem) {
    ZMenu menu(nullptr, ZString("Menu"));
    Add(menu, "ab", 1);
    Add(menu, "cd", 2);
    // Makes the second item current, and the next line marks the first by hand, so that both the
    // saving and the clearing have something to act on.
    menu.SetSelected(1, false);
    menu.GetItem(0)->flags |= ZItemSelected | 1;
    ZXmlItem state;
    menu.SaveState(state);
    EXPECT_FALSE(state.HasAttribute(ZString("selected")));
    EXPECT_EQ(state.GetSubItemCount(), 0);
    // Plants an attribute naming the first item. If loading honoured it, currentItem would become
    // 0 instead of staying at 1.
    state.SetAttribute(ZString("selected"), "ab");
    menu.LoadState(state);
    EXPECT_EQ(menu.GetItem(0)->flags & (ZItemSelected | ZItemCheckMask), 0);
    EXPECT_EQ(menu.currentItem, 1) << "nothing restored";
}

TEST_F(MenuTest, IconRowsTitleRowsAndSeparators) {
    ZMenu menu(nullptr, ZString("Menu"));
    menu.AddItem(ZCreateMenuItem(ZString("ab"), ZStdIconSave, 1));
    menu.AddItem(ZCreateMenuItem(ZString("Title"), ZString("A line of description"), ZStdIconLoad, 2));
    menu.AddSeparator();
    // Both rows are measured at the same width of 200, so the difference in height comes from the
    // description and not from the space given.
    const int32_t row = menu.GetItem(0)->Measure(&menu, 200, false);
    const int32_t titled = menu.GetItem(1)->Measure(&menu, 200, false);
    EXPECT_GT(titled, row) << "the title in bold over its description";
    EXPECT_FALSE(menu.GetItem(2)->flags & ZItemEnabled) << "a separator cannot be chosen";
    Win32AddIdleStep([] { Press(VK_ESCAPE); });
    // Drops the requests made so far, so the icons found below were asked for while the menu was
    // on screen.
    menuStyle.asked.clear();
    menu.ShowModal(window);
    EXPECT_NE(std::find(menuStyle.asked.begin(), menuStyle.asked.end(), int32_t(ZStdIconSave)),
              menuStyle.asked.end());
    EXPECT_NE(std::find(menuStyle.asked.begin(), menuStyle.asked.end(), int32_t(ZStdIconLoad)),
              menuStyle.asked.end());
}

TEST_F(MenuTest, MarkupItemsIconsIdsAndNestedLevels) {
    ZXmlItem markup;
    // A null icon or id leaves the attribute out altogether instead of writing an empty one, which
    // is how the missing-attribute cases are made.
    auto item = [](ZXmlItem* parent, const char* text, const char* icon, const char* id) {
        ZXmlItem* i = parent->AddSubItem(ZString("item"));
        i->SetAttribute(ZString("text"), text);
        if (icon) i->SetAttribute(ZString("icon"), icon);
        if (id) i->SetAttribute(ZString("id"), id);
        return i;
    };
    item(&markup, "ab", nullptr, nullptr);
    item(&markup, "cd", "nosuchicon", "4");
    // An item with items of its own becomes a submenu, so "deep" leads to "two" and "two" leads to
    // "three".
    ZXmlItem* one = item(&markup, "deep", "save", "9");
    ZXmlItem* two = item(one, "two", nullptr, "10");
    item(two, "three", nullptr, "11");
    ZMenu menu(nullptr, ZString("Menu"));
    menu.LoadFromXml(markup);
    ASSERT_EQ(menu.GetItemCount(), 3);
    ZMenu* level2 = dynamic_cast<ZMenu*>(menu.GetItem(2)->subMenu);
    ASSERT_NE(level2, nullptr);
    ZMenu* level3 = dynamic_cast<ZMenu*>(level2->GetItem(0)->subMenu);
    ASSERT_NE(level3, nullptr) << "three levels of submenus";
    EXPECT_EQ(level3->GetItem(0)->commandId, 11);
    EXPECT_EQ(level3->GetItem(0)->subMenu, nullptr);
    // A menu counts just its direct submenus: the third level belongs to the second and is not
    // included here.
    EXPECT_EQ(menu.GetOwnedSubmenus().size(), 1u);

    // No "id" reports 0; an unknown icon shows "left"; no "icon" shows none.
    Win32AddIdleStep([] { Press(VK_RETURN); });
    menuStyle.asked.clear();
    EXPECT_EQ(menu.ShowModal(window), ZControl::ModalOk);
    EXPECT_EQ(menu.GetChosenValue(), 0);
    EXPECT_NE(std::find(menuStyle.asked.begin(), menuStyle.asked.end(), int32_t(ZStdIconLeft)),
              menuStyle.asked.end());
    // The submenu arrow is left out of the count. "cd" and "deep" account for two requests;
    // repainting may add more, hence at least two and not exactly two.
    const size_t iconsAsked = std::count_if(menuStyle.asked.begin(), menuStyle.asked.end(),
                                            [](int32_t i) { return i != ZStdIconRight; });
    EXPECT_GE(iconsAsked, 2u);
    EXPECT_EQ(std::count(menuStyle.asked.begin(), menuStyle.asked.end(), int32_t(ZStdIconSave)) > 0, true);

    // Cancelling in the second level closes the chain with -1.
    Win32ClearIdleSteps();
    Win32AddIdleStep([&] { menu.SetSelected(2, true); });
    Win32AddIdleStep([] { Press(VK_RIGHT); });
    // Cancelled from code on the submenu, not on the root, to show that the result travels up: the
    // root's ShowModal returns, and its chosen value goes from the 0 of the last run to -1.
    Win32AddIdleStep([&] { level2->Cancel(); });
    EXPECT_EQ(menu.ShowModal(window), ZControl::ModalCancel);
    EXPECT_EQ(menu.GetChosenValue(), -1);
    EXPECT_FALSE(level2->IsVisible());
}

TEST_F(MenuTest, TheMenuBarOpensRealMenusAndTheirChoicePostsTheMenuEvent) {
    ZXmlItem markup;
    ZXmlItem* entry = markup.AddSubItem(ZString("item"));
    entry->SetAttribute(ZString("text"), "Mab");
    ZXmlItem* choice = entry->AddSubItem(ZString("item"));
    choice->SetAttribute(ZString("text"), "cab");
    choice->SetAttribute(ZString("id"), "3");
    auto* bar = new ZMenuBar(window, ZString("Bar"));
    bar->LoadFromXml(markup);
    bar->posX = 2;
    bar->posY = 16;
    bar->sizeX = 150;
    bar->sizeY = 12;
    // Without this the bar would take its own default size in place of the width and height just
    // set.
    bar->useDefaultSize = false;
    window->RefreshWindow();
    ASSERT_EQ(bar->GetCount(), 1);
    ZMenu* menu = bar->GetItem(0)->menu;
    ASSERT_NE(menu, nullptr);
    struct Seen : ZEventTarget {
        // The parameters are copied, so the checks further down do not depend on the event object
        // after the handler returns.
        std::vector<ZOnMenuParams> p;
        void Hit(ZOnMenuParams* e) { p.push_back(*e); }
    } seen;
    bar->onMenu.AddHandler(&seen, &Seen::Hit);
    // The press is handed straight to the bar without passing through the window system, so its
    // position is built from the bar's rectangle within the window.
    ZSystemEvent press;
    press.type = ZSystemEvent::LeftButtonDown;
    const ZRect at = bar->GetWindowRect();
    press.x = at.left + 5;
    press.y = at.top + 5;
    bar->OnEvent(press);
    EXPECT_TRUE(menu->IsVisible());
    EXPECT_EQ(menu->GetForwardTarget(), bar);
    menu->ActivateCurrentItem();
    EXPECT_FALSE(menu->IsVisible()) << "the bar hid it";
    ZGlobalEventProcessor.ExecuteEvents();
    ASSERT_EQ(seen.p.size(), 1u);
    // The bar's event carries pointers, the menu in value1 and the chosen item in value2, unlike
    // an item's own event, whose value2 is the command id.
    EXPECT_EQ(seen.p[0].value1, reinterpret_cast<intptr_t>(menu));
    EXPECT_EQ(seen.p[0].value2, reinterpret_cast<intptr_t>(menu->GetItem(0)));
    delete bar;
}

// The menu bar driven by input through the window system, as a user's pointer and keys reach it:
// a press after moving over an entry opens its menu (the move must not make the window system
// drop the press), hovering the next entry switches menus, Escape closes and keeps the
// highlight, a click into the menu chooses and posts the bar's menu event.
TEST_F(MenuTest, TheMenuBarAnswersInputThroughTheWindowSystem) {
    auto* bar = new ZMenuBar(window, ZString("Bar"));
    bar->posX = 2;
    bar->posY = 20;
    bar->sizeX = 150;
    bar->sizeY = 12;
    bar->useDefaultSize = false;
    ZMenu* menus[2];
    for (int32_t i = 0; i < 2; ++i) {
        menus[i] = new ZMenu(nullptr, ZString());
        // The ids tell menu and row apart: 10 and 11 are the first rows, 20 and 21 the second. The
        // 21 expected at the end is therefore the second row of the second menu.
        Add(*menus[i], "ab", 10 + i);
        Add(*menus[i], "cd", 20 + i);
        bar->AddItem(new ZMenuBar::Item(ZContentRef(i ? "dab" : "Mab", 24), menus[i], true, true));
    }
    struct Seen : ZEventTarget {
        std::vector<ZOnMenuParams> p;
        void Hit(ZOnMenuParams* e) { p.push_back(*e); }
    } seen;
    bar->onMenu.AddHandler(&seen, &Seen::Hit);
    window->RefreshWindow();
    // The condition is never true, so the pump runs for its whole time and lets pending layout and
    // paint messages through.
    PumpUntil([] { return false; }, 20);
    const ZPoint at = bar->GetScreenPosition();
    // Gives a screen point dx pixels into entry i. The callers vary dx so that the pointer really
    // moves between steps, from 2 to 6 over the first entry.
    auto entry = [&](int32_t i, int32_t dx) {
        const ZRect r = bar->GetItemRect(i);
        return ZPoint{at.x + r.left + dx, at.y + 5};
    };
    Win32InputMouseMove(entry(0, 2).x, entry(0, 2).y);
    PumpUntil([] { return false; }, 20);
    ClickAt(entry(0, 6).x, entry(0, 6).y);
    EXPECT_TRUE(PumpUntil([&] { return menus[0]->IsVisible(); })) << "the press opened the menu";
    EXPECT_TRUE(bar->IsTracking());

    Win32InputMouseMove(entry(1, 6).x, entry(1, 6).y);
    EXPECT_TRUE(PumpUntil([&] { return menus[1]->IsVisible(); })) << "hovering switched menus";
    EXPECT_FALSE(menus[0]->IsVisible());

    Press(VK_ESCAPE);
    EXPECT_TRUE(PumpUntil([&] { return !menus[1]->IsVisible(); }));
    EXPECT_EQ(bar->GetOpenIndex(), 1) << "Escape keeps the highlight";
    EXPECT_TRUE(seen.p.empty());

    ClickAt(entry(1, 8).x, entry(1, 8).y);
    ASSERT_TRUE(PumpUntil([&] { return menus[1]->IsVisible(); }));
    const ZPoint item = ItemPoint(*menus[1], 1);
    Win32InputMouseMove(item.x, item.y);
    PumpUntil([] { return false; }, 20);
    ClickAt(item.x, item.y);
    ASSERT_TRUE(PumpUntil([&] { return !seen.p.empty(); }));
    EXPECT_EQ(seen.p[0].value1, reinterpret_cast<intptr_t>(menus[1]));
    EXPECT_EQ(seen.p[0].value2, reinterpret_cast<intptr_t>(menus[1]->GetItem(1)));
    EXPECT_EQ(chosen.ids, std::vector<int32_t>{21});
    EXPECT_FALSE(menus[1]->IsVisible());
    EXPECT_FALSE(bar->IsTracking());
    delete bar;
}

TEST_F(MenuTest, AMenuOfIconRowsMatchesTheReviewedGolden) {
    // The test font draws M, a, b, c, d; the style's icons are green squares, the submenu
    // arrow among them.
    ZMenu menu(nullptr, ZString("Menu"));
    menu.AddItem(ZCreateMenuItem(ZString("Mad"), ZStdIconSave, 1));
    menu.AddSeparator();
    ZMenuItem* off = ZCreateMenuItem(ZString("cab"), ZStdIconSave, 2);
    off->flags &= uint8_t(~ZItemEnabled);
    menu.AddItem(off);
    auto* sub = new ZMenu(nullptr, ZString("Sub"));
    Add(*sub, "ab", 7);
    menu.AddItemWithSubmenu(ZCreateMenuItem(ZString("dab"), ZStdIconLoad, 3), sub, true);
    Win32InputMouseMove(40, 40);
    menu.Show(window);
    // The queued messages are handled and the paint is forced before the screen is copied;
    // otherwise the picture could be taken before the menu is drawn.
    window->ProcessPendingMessages();
    menu.UpdateWindow();
    ZBitmap shown = ScreenOf(static_cast<HWND>(ws->GetNativeHandle(&menu)));
    ASSERT_GT(shown.GetWidth(), 0);
    EXPECT_EQ(DifferFromGolden(shown, "menu/golden/menu.png"), 0);
    // The separator is a line across its row, not a dot.
    const ZRect line = menu.GetItemRect(1);
    int32_t widest = 0;
    // The separator row's top line serves as the background, so counting starts one line below it.
    // The largest number of differing pixels on one line is the length of the drawn line; a dot
    // would give a very small one.
    for (int32_t y = line.top + 1; y <= line.bottom; ++y) {
        int32_t differ = 0;
        for (int32_t x = line.left; x <= line.right; ++x) {
            const ZColor a = shown.GetRow(y)[x], b = shown.GetRow(line.top)[x];
            differ += a.r != b.r || a.g != b.g || a.b != b.b;
        }
        widest = std::max(widest, differ);
    }
    // The row less the submenu arrow's cell (icon 10 + 12), the content's 2-pixel insets and
    // the line's own 6-pixel margins.
    EXPECT_EQ(widest, (line.right - line.left + 1) - (10 + 12) - 2 * 2 - 2 * 6)
        << "the separator spans its row";
    menu.Close(ZControl::ModalCancel);
}

} // namespace
