// The values menu on the headless window system: the plain popup menu of the steps and the grouped
// window menu of step buttons run with pre-posted input, a control deleted while its window menu
// runs, and the switcher's arrow buttons repeating while held.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "controls/ZButton.h"
#include "controls/menu/ZMenu.h"
#include "controls/menu/ZWindowMenu.h"
#include "controls/value/ZSwitcher.h"
#include "controls/value/ZValueButton.h"
#include "core/ZClock.h"
#include "gui/layout/ZLayout.h"
#include "platform/win32/WinUser.h"
#include "tests/controls/value/ValueKit.h"
#include "tests/gui/WindowKit.h"

namespace {

class ValuesMenu : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        window = new FrameWindow(nullptr, ZString("Main"), ZString("Main"));
        ws->SetRect(window, {0, 0, 299, 199});
        window->ShowWindow();
        window->ActivateWindow();
        idleFailures = Win32GetIdleFailures();
    }
    void TearDown() override {
        EXPECT_EQ(Win32GetIdleFailures(), idleFailures) << "every run ended by its input";
        Win32ClearIdleSteps();
        delete window;
        ZGlobalEventProcessor.ExecuteEvents();
        WindowTest::TearDown();
    }
    template <class C>
    C* Make(ZValue* value) {
        auto* c = new C(window, ZString("Shape"), value, true);
        c->SetStyle(&valueStyle);
        c->sizeX = 100;
        c->sizeY = 20;
        c->contentRect = {0, 0, 99, 19};
        return c;
    }
    static int32_t IndexOf(ZControlValue& c) { return static_cast<StepsValue*>(c.GetValue())->Index(); }
    // Presses and releases the mouse over the button inside its window menu.
    static void ClickButton(ZWindowMenu& menu, ZButton& button) {
        menu.PlaceTree();
        const ZRect r = button.GetWindowRect();
        ZSystemEvent e = Mouse(ZSystemEvent::LeftButtonDown, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
        menu.DispatchEvent(e);
        e.type = ZSystemEvent::LeftButtonUp;
        menu.DispatchEvent(e);
    }
    // The buttons of each row: names and modal values.
    struct Row {
        std::vector<std::string> names;
        std::vector<int32_t> values;
        bool operator==(const Row&) const = default;
    };
    static std::vector<Row> RowsOf(ZWindowMenu& menu) {
        std::vector<Row> rows;
        for (ZLayout* layout : menu.GetLayouts()) {
            rows.emplace_back();
            for (ZControl* c : layout->GetItems()) {
                auto* b = dynamic_cast<ZButton*>(c);
                rows.back().names.push_back(Utf8(c->name));
                rows.back().values.push_back(b ? b->modalValue : -1);
            }
        }
        return rows;
    }
    static std::vector<std::string> GroupedTexts() {
        std::vector<std::string> texts = {"Sine a", "Sine b", "Sine c", "Sine d", "sine e", "Sine f"};
        for (const std::string& n : Numbered(19, 6))
            texts.push_back(n);
        return texts;
    }
    ValueTestStyle valueStyle;
    ZWindow* window = nullptr;
    int32_t idleFailures = 0;
};

TEST_F(ValuesMenu, TwentyFiveStepsSharingAFirstWordRunAWindowMenuOfStepButtons) {
    ZValueButton* button = Make<ZValueButton>(new StepsValue(GroupedTexts()));
    button->flags |= ZControlValue::MenuMode;
    Changes changes(*button);
    std::vector<Row> seen;
    std::string name;
    bool shownAndOwned = false;
    Win32AddIdleStep([&] {
        ZWindowMenu* menu = button->GetOpenWindowMenu();
        ASSERT_NE(menu, nullptr);
        name = Utf8(menu->name);
        seen = RowsOf(*menu);
        shownAndOwned = menu->IsVisible() && menu->GetOwnerWindow() == window;
        for (ZControl* c : menu->GetChildren())
            if (Utf8(c->name) == "8") ClickButton(*menu, *static_cast<ZButton*>(c));
    });
    button->ShowValuesMenu();
    EXPECT_EQ(name, "ShapeMenu");
    EXPECT_TRUE(shownAndOwned);
    // The six words in one row; every number a row of its own but the last two (nothing follows 24).
    std::vector<Row> rows = {{{"0", "1", "2", "3", "4", "5"}, {100, 101, 102, 103, 104, 105}}};
    for (int32_t j = 6; j < 23; ++j)
        rows.push_back({{std::to_string(j)}, {100 + j}});
    rows.push_back({{"23", "24"}, {123, 124}});
    EXPECT_EQ(seen, rows);
    EXPECT_EQ(IndexOf(*button), 8) << "SetStep(m - 100)";
    EXPECT_EQ(changes.Take(), 1);
    EXPECT_EQ(button->GetOpenWindowMenu(), nullptr) << "destroyed after its run";

    // A second run ended below 100 (closed) chooses nothing.
    Win32ClearIdleSteps();
    Win32AddIdleStep([&] { button->GetOpenWindowMenu()->EndModal(ZControl::ModalCancel); });
    button->ShowValuesMenu();
    EXPECT_EQ(IndexOf(*button), 8);
    EXPECT_EQ(changes.Take(), 0);

    // An answer one past the last step is no step; the last step itself is taken.
    const struct {
        int32_t answer, index, changes;
    } ends[] = {{100 + 25, 8, 0}, {100 + 24, 24, 1}};
    for (const auto& end : ends) {
        Win32ClearIdleSteps();
        Win32AddIdleStep([&] { button->GetOpenWindowMenu()->EndModal(end.answer); });
        button->ShowValuesMenu();
        EXPECT_EQ(IndexOf(*button), end.index) << end.answer;
        EXPECT_EQ(changes.Take(), end.changes) << end.answer;
    }
}

// The window menu runs modally: the window of the control may delete it meanwhile. The button
// clicked then answers nothing, and the value (not owned here) stays as it was.
TEST_F(ValuesMenu, AControlDeletedWhileItsWindowMenuRunsTakesNoAnswer) {
    StepsValue value(GroupedTexts());
    ZValueButton* button = Make<ZValueButton>(nullptr);
    button->SetValue(&value, false);
    button->flags |= ZControlValue::MenuMode;
    Win32AddIdleStep([&] {
        ZWindowMenu* menu = button->GetOpenWindowMenu();
        ASSERT_NE(menu, nullptr);
        delete button;
        for (ZControl* c : menu->GetChildren())
            if (Utf8(c->name) == "3") ClickButton(*menu, *static_cast<ZButton*>(c));
    });
    button->ShowValuesMenu();
    EXPECT_EQ(value.Index(), 0);
}

TEST_F(ValuesMenu, NineteenStepsShowAPlainMenuThatANewOpeningReplaces) {
    ZValueButton* button = Make<ZValueButton>(new StepsValue(Numbered(19), 10));
    ASSERT_NE(button->flags & ZControlValue::MenuMode, 0);
    Changes changes(*button);
    Send(*button, Mouse(ZSystemEvent::LeftButtonDown, 10, 10));
    Send(*button, Mouse(ZSystemEvent::LeftButtonUp, 10, 10));
    ZMenu* menu = button->GetValuesMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->IsVisible()) << "shown without waiting";
    EXPECT_EQ(menu->GetOwnerWindow(), window);
    ASSERT_EQ(menu->GetItemCount(), 19);
    for (int32_t j = 0; j < 19; ++j) {
        EXPECT_EQ(menu->GetItem(j)->commandId, j);
        EXPECT_EQ(Utf8(menu->GetItem(j)->content.GetText()), std::to_string(j));
    }
    EXPECT_EQ(IndexOf(*button), 10) << "nothing before a choice";
    menu->SetSelected(3, false);
    menu->ActivateCurrentItem();
    EXPECT_FALSE(menu->IsVisible());
    EXPECT_EQ(IndexOf(*button), 3);
    EXPECT_EQ(changes.Take(), 1);

    // A second opening replaces the menu; cancelled, it changes nothing.
    button->ShowValuesMenu();
    ZMenu* second = button->GetValuesMenu();
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(second->IsVisible());
    second->Cancel();
    EXPECT_EQ(IndexOf(*button), 3);
    EXPECT_EQ(changes.Take(), 0);
    // Deleting the control with its menu open takes the menu with it.
    button->ShowValuesMenu();
    EXPECT_TRUE(button->GetValuesMenu()->IsVisible());
    delete button;
    ZGlobalEventProcessor.ExecuteEvents();
}

TEST_F(ValuesMenu, TheSwitcherOpensItsMenuOnEnterAndItsHeldArrowRepeats) {
    ZSwitcher* switcher = Make<ZSwitcher>(new StepsValue(Numbered(10), 2));
    Changes changes(*switcher);
    EXPECT_EQ(Send(*switcher, Key(ZSystemEvent::KeyDown, KeyEnter)), 1);
    ZMenu* menu = switcher->GetValuesMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->GetItemCount(), 10);
    menu->SetSelected(0, false);
    menu->ActivateCurrentItem();
    EXPECT_EQ(IndexOf(*switcher), 0);
    EXPECT_EQ(changes.Take(), 1);

    // "Up" steps at the press and again on its timer while held; the release stops it.
    ZRepeaterButton* up = switcher->GetUpButton();
    ASSERT_NE(dynamic_cast<ZRepeaterButton*>(static_cast<ZButton*>(up)), nullptr);
    up->sizeX = up->sizeY = 10;
    window->live = true;
    int64_t now = 0;
    ZClock::SetTimeOffsetMS(now);
    const ZRect at = up->GetWindowRect();
    Send(*up, Mouse(ZSystemEvent::LeftButtonDown, at.left + 2, at.top + 2));
    ZGlobalEventProcessor.ExecuteEvents();
    EXPECT_EQ(IndexOf(*switcher), 1) << "the press steps";
    for (int32_t repeat = 0; repeat < 2; ++repeat) {
        now += up->GetPeriod();
        ZClock::SetTimeOffsetMS(now);
        ASSERT_TRUE(PumpUntil([&] {
            ZGlobalEventProcessor.ExecuteEvents();
            return IndexOf(*switcher) == 2 + repeat;
        })) << repeat;
    }
    Send(*up, Mouse(ZSystemEvent::LeftButtonUp, at.left + 2, at.top + 2));
    ZGlobalEventProcessor.ExecuteEvents();
    EXPECT_EQ(IndexOf(*switcher), 3) << "the release does not step";
    now += 1000;
    ZClock::SetTimeOffsetMS(now);
    PumpUntil([] { return false; }, 50);
    ZGlobalEventProcessor.ExecuteEvents();
    EXPECT_EQ(IndexOf(*switcher), 3) << "no repeat after the release";
    EXPECT_EQ(changes.Take(), 3);
    ZClock::SetTimeOffsetMS(0);
}

} // namespace
