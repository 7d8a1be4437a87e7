// Buttons in a window: clicking by mouse and Enter, toggling, radio groups, switched contents,
// the flat look's fills, the standard dialog buttons ending a modal run, markup and saved state,
// and the repeater's periods on the virtual clock.

#include <gtest/gtest.h>

#include "controls/ZButton.h"
#include "core/ZClock.h"
#include "io/ZXmlItem.h"
#include "tests/controls/ControlWindowKit.h"
#include "tests/gui/stml/StmlDump.h"

namespace {

// Drives buttons through real window events and checks what they report and store. The fixture
// places one button and attaches a single counter to its change and click events, so most tests
// act by mouse or key and then compare counts, switched state or a bound variable. Tests of groups
// and modal dialogs add their own buttons, and the paint test calls Paint on a recorder instead of
// the screen. The repeater test replaces waiting by moving the clock itself, which makes the
// timer's periods exact.
class ButtonTest : public ControlWindowTest {
protected:
    void SetUp() override {
        ControlWindowTest::SetUp();
        button = new ZButton(window, ZString("b"), ZContentRef(ZString("Push"), 24));
        Put(*button, 10, 20, 60, 20); // window 10..69 x 20..39 (no caption offset in the test style)
        Lay();
        // One counter hears both events but keeps notifies and clicks apart, so a test can tell a
        // change of state from a click.
        counter.Watch(button->onChange);
        counter.Watch(button->onClick);
    }
    ZButton* button = nullptr;
    EventCounter counter;
};

TEST_F(ButtonTest, ASwitchableButtonClickedTwiceIsBackWithTwoNotifiesAndTwoClicks) {
    button->options |= ZButton::Switchable;
    ClickAt(20, 25);
    EXPECT_TRUE(button->GetSwitched());
    EXPECT_TRUE(button->GetState() & 8) << "switched shows pressed";
    ClickAt(20, 25);
    EXPECT_FALSE(button->GetSwitched());
    EXPECT_FALSE(button->GetState() & 8);
    EXPECT_EQ(counter.notifies, 2);
    EXPECT_EQ(counter.clicks, 2);
}

TEST_F(ButtonTest, AHandlerGivenAtConstructionHearsTheClicks) {
    EventCounter heard;
    auto* b = new ZButton(window, ZString("h"), ZContentRef(ZString("H"), 24), &heard, &EventCounter::Click);
    Put(*b, 150, 20, 40, 20);
    Lay();
    ClickAt(160, 25);
    EXPECT_EQ(heard.clicks, 1);
    EXPECT_EQ(heard.senders, (std::vector<ZObject*>{b}));
}

TEST_F(ButtonTest, AReleaseOutsideClicksNothingAndEnterReleaseAlwaysClicks) {
    // The press alone only holds the button; the click depends on where the release lands.
    Mouse(ZSystemEvent::LeftButtonDown, 20, 25);
    EXPECT_TRUE(button->GetState() & 8) << "held by the mouse";
    Mouse(ZSystemEvent::LeftButtonUp, 200, 150); // the capture brings it back to the button
    EXPECT_EQ(counter.clicks, 0);
    EXPECT_FALSE(button->GetState() & 8);
    // Enter in the focused button: the press holds it, the release clicks.
    button->SetFocus();
    Key(ZSystemEvent::KeyDown, 13);
    EXPECT_TRUE(button->GetState() & 8);
    EXPECT_EQ(counter.clicks, 0);
    Key(ZSystemEvent::KeyUp, 13);
    EXPECT_EQ(counter.clicks, 1);
    // A release whose press was never seen clicks too.
    Key(ZSystemEvent::KeyUp, 13);
    EXPECT_EQ(counter.clicks, 2);
}

TEST_F(ButtonTest, RadioGroupsKeepOrClearTheirValue) {
    int32_t group = 0;
    auto* second = new ZButton(window, ZString("b2"), ZContentRef(ZString("Two"), 24));
    Put(*second, 80, 20, 60, 20);
    Lay();
    for (ZButton* b : {button, second}) {
        b->options |= ZButton::Switchable;
        b->SetGroup(&group);
    }
    // The group variable is 0, so giving this button the value 0 makes it the switched one without
    // any click.
    button->SetSwitchedValue(0);
    second->SetSwitchedValue(1);
    button->SetNextInGroup(second);
    second->SetNextInGroup(button);
    EXPECT_TRUE(button->GetSwitched());
    ClickAt(90, 25);
    // The click writes the clicked button's value, 1, into the shared variable; the first button,
    // whose value is 0, reads as off from then on.
    EXPECT_EQ(group, 1);
    EXPECT_FALSE(button->GetSwitched());
    ClickAt(90, 25); // selected: clicked again it stays
    EXPECT_EQ(group, 1);
    second->options |= ZButton::Unswitchable;
    ClickAt(90, 25);
    // -1 matches neither 0 nor 1, so the group is left with no button selected.
    EXPECT_EQ(group, -1) << "the default unswitched value";
    EXPECT_FALSE(second->GetSwitched());

    // The switched content follows the button's own bool, not the group's selection.
    second->SetSwitchedContent(ZContentRef(ZString("On"), 24));
    // The group stands at -1 from the step before, so this click selects the button again and does
    // not clear it.
    ClickAt(90, 25);
    ASSERT_EQ(group, 1);
    EXPECT_TRUE(second->GetState() & 8) << "the selected button shows pressed";
    EXPECT_EQ(StmlUtf8(second->GetContent().GetText()), "Two");
    // The bool is true before it is bound, so binding alone must bring up the switched content,
    // without a click.
    bool own = true;
    second->BindSwitched(&own);
    EXPECT_EQ(StmlUtf8(second->GetContent().GetText()), "On");
    second->ClearSwitchedContent();
    EXPECT_EQ(StmlUtf8(second->GetContent().GetText()), "Two");
}

// A button that goes leaves its group's links: a ring closes round it, a chain skips it.
TEST_F(ButtonTest, AGroupedButtonThatGoesLeavesTheLinks) {
    int32_t group = 0;
    // Each button gets a value of its own, so the group variable names the last one clicked; its
    // initial 0 matches none of them.
    auto make = [&](const char* name, int32_t x, int32_t value) {
        auto* b = new ZButton(window, ZString(name), ZContentRef(ZString(name), 24));
        Put(*b, x, 60, 30, 20);
        b->options |= ZButton::Switchable;
        b->SetGroup(&group);
        b->SetSwitchedValue(value);
        return b;
    };
    ZButton* a = make("a", 10, 1);
    ZButton* b = make("b", 50, 2);
    ZButton* c = make("c", 90, 3);
    Lay();
    a->SetNextInGroup(b);
    b->SetNextInGroup(c);
    c->SetNextInGroup(a);
    // The ring a, b, c, a must close to a, c, a: the button that pointed at the deleted one takes
    // over its link.
    delete b;
    EXPECT_EQ(a->GetNextInGroup(), c);
    ClickAt(95, 65);
    EXPECT_EQ(group, 3);
    delete c;
    // Closing the ring once more would make the button point at itself; the link becomes null
    // instead.
    EXPECT_EQ(a->GetNextInGroup(), nullptr) << "alone, it points at none";
    ClickAt(15, 65);
    EXPECT_EQ(group, 1);

    // A chain: the first button points past the one that goes.
    ZButton* d = make("d", 50, 4);
    ZButton* e = make("e", 90, 5);
    Lay();
    // The last button has no next one, so the links run from a to d to e and end there. Unlike in
    // the ring, nothing leads from the end back to the start.
    a->SetNextInGroup(d);
    d->SetNextInGroup(e);
    delete d;
    EXPECT_EQ(a->GetNextInGroup(), e);
    EXPECT_EQ(e->GetNextInGroup(), nullptr);
}

TEST_F(ButtonTest, BindingTheSwitchedStateRepaintsOnlyOnChange) {
    bool outside = true;
    // Placing the button may already have repainted it, so only the difference from a count taken
    // just before each step means anything.
    int32_t before = button->GetInvalidateCount();
    // Bound by address, the button takes on the variable's true in place of its own false, and
    // that change has to repaint.
    button->BindSwitched(ZBoundValue<bool>(&outside));
    EXPECT_GT(button->GetInvalidateCount(), before);
    EXPECT_TRUE(button->GetSwitched());
    before = button->GetInvalidateCount();
    // A bound value built from a plain bool does not replace the binding; it is written into the
    // variable bound before. Equal to what is there, it causes no repaint.
    button->BindSwitched(ZBoundValue<bool>(true)); // copied, the same value
    EXPECT_EQ(button->GetInvalidateCount(), before);
    button->BindSwitched(ZBoundValue<bool>(false));
    EXPECT_FALSE(outside) << "the copy lands in the bound bool";
    EXPECT_GT(button->GetInvalidateCount(), before);
    // An empty bound value ends the binding. The button's own bool was never written while the
    // variable was bound, so it is still false, and setting the variable afterwards shows that the
    // two are separate.
    button->BindSwitched(ZBoundValue<bool>());
    outside = true;
    EXPECT_FALSE(button->GetSwitched()) << "back on its own bool";
}

TEST_F(ButtonTest, EnterAnywhereInTheWindowPressesTheDefaultButton) {
    auto* other = new FocusControl(window, "other");
    Put(*other, 150, 20, 30, 10);
    Lay();
    // The focus is put on another control so that the button can get Enter only as the default
    // button, not as the focused one.
    other->SetFocus();
    button->MakeDefault();
    PressKey(13);
    EXPECT_EQ(counter.clicks, 1);
    PressKey(65); // not Enter: not the button's
    EXPECT_EQ(counter.clicks, 1);
    // A default button that is disabled or hidden takes Enter no more than a click.
    button->SetEnabled(false);
    PressKey(13);
    EXPECT_EQ(counter.clicks, 1) << "disabled";
    // The button is enabled again before it is hidden, so that each of the two conditions is
    // tested alone.
    button->SetEnabled(true);
    button->SetVisible(false);
    PressKey(13);
    EXPECT_EQ(counter.clicks, 1) << "hidden";
    button->SetVisible(true);
    PressKey(13);
    EXPECT_EQ(counter.clicks, 2);
}

TEST_F(ButtonTest, StandardKindsEndTheModalRunWithTheirValues) {
    struct Case {
        int32_t kind;
        const char* text;
        int32_t icon, result;
    } cases[] = {{0, "Ok", 29, 1},  {1, "Cancel", 28, 2}, {2, "Close", 28, 2},
                 {3, "Yes", 29, 3}, {4, "No", 28, 4},     {5, "Process", 38, 0}};
    for (const Case& c : cases) {
        ZWindow dialog(nullptr, ZString("d"), ZString("d"));
        Place(dialog, 50, 50, 100, 80);
        auto* b = new ZButton(&dialog, ZString("k"), c.kind);
        Put(*b, 10, 10, 60, 20);
        EXPECT_EQ(StmlUtf8(b->GetContent().GetText()), c.text);
        EXPECT_EQ(b->GetContent().Get()->imageKind, ZContentData::StdIcon);
        EXPECT_EQ(b->GetContent().Get()->image, c.icon);
        EXPECT_EQ(b->GetContent().Get()->alignment, 0) << "centred";
        EXPECT_EQ(b->modalValue, c.result);
        // The kind with the value 0 is checked for its content only; the modal run below is for
        // kinds that have a result to return.
        if (c.result == 0) continue;
        // The step is queued before ShowModal and runs inside it. The point (20, 15) is in the
        // dialog's coordinates and lies in the button, which covers 10..69 by 10..29.
        Win32AddIdleStep([&] {
            dialog.PlaceTree();
            ZSystemEvent e;
            e.x = 20;
            e.y = 15;
            e.type = ZSystemEvent::LeftButtonDown;
            dialog.DispatchEvent(e);
            e.type = ZSystemEvent::LeftButtonUp;
            dialog.DispatchEvent(e);
        });
        EXPECT_EQ(dialog.ShowModal(ZControl::KeepOwner), c.result) << c.text;
        // The step refers to this round's dialog, which is destroyed at the end of the round, so
        // it must be gone before the next one.
        Win32ClearIdleSteps();
    }
    // Kind 9 lies outside the known 0..5; the button is still built, even without a parent, but
    // has no content.
    ZButton none(nullptr, ZString("n"), 9);
    EXPECT_TRUE(none.GetContent().Get() == nullptr || none.GetContent().Get()->IsEmpty());
}

TEST_F(ButtonTest, FlatLookFills) {
    // Colour 1 is 0xFF204080 and the content alpha 255: a look fills the whole button once.
    struct Case {
        const char* what;
        uint8_t options;
        bool hover, pressed;
        uint32_t fill; // 0: none
    } cases[] = {
        {"plain", 0, false, false, 0},
        {"faint", ZButton::FlatFaint, false, false, 0x0A204080},
        {"highlighted", ZButton::FlatFaint, true, false, 0x1E204080},
        {"pressed, inverted", 0, true, true, 0xE6DFBF7F},
        {"no background even when pressed", ZButton::FlatNone, true, true, 0},
    };
    button->SetControlType(ZButton::TypeFlat);
    for (const Case& c : cases) {
        // Assigning the whole byte also clears the HeldByMouse bit of the case before; adding the
        // bits instead would leave later cases pressed.
        button->options = c.options;
        button->mouseOver = c.hover;
        if (c.pressed) button->options |= ZButton::HeldByMouse;
        FillRecorder drawer(button, &style);
        button->Paint(drawer);
        if (!c.fill) {
            EXPECT_TRUE(drawer.fills.empty()) << c.what;
            continue;
        }
        ASSERT_EQ(drawer.fills.size(), 1u) << c.what;
        EXPECT_EQ(Argb(drawer.fills[0].color), c.fill) << c.what;
        // The rectangle is in the button's own coordinates with inclusive edges, so 60 x 20 ends
        // at 59 and 19.
        EXPECT_EQ(drawer.fills[0].rect, (ZRect{0, 0, 59, 19})) << c.what;
        EXPECT_EQ(ZGetTemporaryInversion(button), c.pressed) << c.what << ": the content follows inverted";
    }
    // A button with its style background is the style's to draw.
    button->SetControlType(ZButton::TypeButton);
    // This option gives a fill in the flat look, so an empty recorder here shows that the control
    // type decides, not the option.
    button->options = ZButton::FlatFaint;
    // The inversion outlives Paint, as the loop reads it afterwards, so what the loop left behind
    // is reset before the next painting.
    ZSetTemporaryInversion(button, false);
    FillRecorder drawer(button, &style);
    button->Paint(drawer);
    EXPECT_TRUE(drawer.fills.empty());
}

TEST_F(ButtonTest, MarkupAndSavedSwitchedStateInAGroup) {
    ZXmlItem markup;
    markup.SetAttribute(ZString("text"), "Pick");
    markup.SetAttribute(ZString("switchable"), "1");
    markup.SetAttribute(ZString("switchedvalue"), "3");
    // The markup accepts a word for the modal value; "yes" gives 3, the same value as the standard
    // Yes button.
    markup.SetAttribute(ZString("modalvalue"), "yes");
    markup.SetAttribute(ZString("showbackground"), "0");
    button->LoadFromXml(markup);
    EXPECT_EQ(StmlUtf8(button->GetContent().GetText()), "Pick");
    EXPECT_EQ(button->GetContent().Get()->alignment, 0);
    EXPECT_TRUE(button->options & ZButton::Switchable);
    EXPECT_EQ(button->GetSwitchedValue(), 3);
    EXPECT_EQ(button->modalValue, 3);
    EXPECT_EQ(button->controlType, ZButton::TypeFlat);

    int32_t group = 7;
    // The group holds 7 while the button's value from the markup is 3, so the button starts
    // unselected.
    button->SetGroup(&group);
    for (const char* saved : {"0", "1"}) {
        ZXmlItem state;
        state.SetAttribute(ZString("switched"), saved);
        button->LoadState(state);
    }
    EXPECT_EQ(group, 3) << "0 left the group alone, 1 selected the button";
    // After the loop the group holds 3 whatever the "0" did, so the "0" is loaded once more by
    // itself to show that it writes nothing.
    group = 7;
    ZXmlItem zero;
    zero.SetAttribute(ZString("switched"), "0");
    button->LoadState(zero);
    EXPECT_EQ(group, 7);
    ZXmlItem out;
    button->SaveState(out);
    // What is saved is whether the group has this button selected: 7 is not 3, hence "0".
    EXPECT_EQ(StmlUtf8(out.GetAttribute(ZString("switched"), ZString())), "0");

    // An ungrouped switchable button keeps its state without the key and takes it with it.
    button->SetGroup(nullptr);
    button->SetSwitched(true);
    // A state without the key is no order to switch off, so the button stays on; only an explicit
    // "0" clears it.
    ZXmlItem empty;
    button->LoadState(empty);
    EXPECT_TRUE(button->GetSwitched());
    button->LoadState(zero);
    EXPECT_FALSE(button->GetSwitched());
}

class Repeater : public ZRepeaterButton {
public:
    using ZRepeaterButton::ZRepeaterButton;
    std::vector<int32_t> periods; // the period the timer runs with after each timed click
    void OnTimer() override {
        // The base class has to run first, since it shortens the period; recording before it would
        // store the old one.
        ZRepeaterButton::OnTimer();
        periods.push_back(GetPeriod());
    }
};

TEST_F(ButtonTest, TheRepeaterShortensItsPeriodToFortyAndStartsAgainAtTwoHundred) {
    auto* r = new Repeater(window, ZString("r"), ZContentRef(ZString("+"), 24));
    Put(*r, 150, 20, 20, 20);
    Lay();
    EventCounter clicks;
    clicks.Watch(r->onClick);
    window->live = true;
    SetCursorPos(100 + 155, 100 + 25); // the pointer over it, as a user's
    int64_t now = 0;
    // From here the test moves the clock by hand, so no tick depends on how fast the machine runs.
    ZClock::SetTimeOffsetMS(now);
    Mouse(ZSystemEvent::LeftButtonDown, 155, 25);
    EXPECT_EQ(clicks.clicks, 1) << "one click at the press";
    EXPECT_EQ(r->GetPeriod(), 200);
    // Each period is nine tenths of the one before, rounded down, and at least 40: 200 gives 180,
    // 162, then 145.8 becomes 145. After 43 the rule would give 38, so 40 is used and stays.
    const std::vector<int32_t> expected{180, 162, 145, 130, 117, 105, 94, 84, 75,
                                        67,  60,  54,  48,  43,  40,  40, 40};
    int32_t period = 200;
    for (size_t i = 0; i < expected.size(); ++i) {
        // The clock moves by exactly the period the timer is running with, so each round makes one
        // tick due.
        now += period;
        ZClock::SetTimeOffsetMS(now);
        // The assertion ends the test when a tick fails to come; otherwise the line below would
        // read past the end of the recorded periods.
        ASSERT_TRUE(PumpUntil([&] { return r->periods.size() > i; })) << i;
        period = r->periods[i];
    }
    EXPECT_EQ(r->periods, expected);
    // One click at the press and one for each of the 17 ticks make 18.
    EXPECT_EQ(clicks.clicks, int32_t(1 + expected.size()));
    Mouse(ZSystemEvent::LeftButtonUp, 155, 25);
    EXPECT_EQ(clicks.clicks, int32_t(1 + expected.size())) << "the release does not click";
    now += 1000;
    ZClock::SetTimeOffsetMS(now);
    // The predicate never holds, so the pump runs to its limit and gives a leftover tick the
    // chance to arrive.
    PumpUntil([] { return false; }, 50);
    EXPECT_EQ(clicks.clicks, int32_t(1 + expected.size())) << "released, the timer is still";
    Mouse(ZSystemEvent::LeftButtonDown, 155, 25);
    EXPECT_EQ(r->GetPeriod(), 200) << "a new press starts again";
    Mouse(ZSystemEvent::LeftButtonUp, 155, 25);

    // Held by the mouse and by Enter at once: neither starts nor stops the repeat.
    r->options |= ZButton::HeldByKey;
    const int32_t before = clicks.clicks;
    Mouse(ZSystemEvent::LeftButtonDown, 155, 25);
    // With the key already holding the button, the mouse press brings not even the first click.
    EXPECT_EQ(clicks.clicks, before);
    Mouse(ZSystemEvent::LeftButtonUp, 155, 25);

    // A press the window loses (the capture went elsewhere: no release will come) ends the
    // repeat and the pressed look.
    r->options &= uint8_t(~ZButton::HeldByKey);
    Mouse(ZSystemEvent::LeftButtonDown, 155, 25);
    // Taken after the press, so the count already includes its immediate click; an equal count
    // later means that no timed click followed.
    const int32_t held = clicks.clicks;
    window->ResetMouseOver();
    EXPECT_FALSE(r->GetState() & 8);
    now += 1000;
    ZClock::SetTimeOffsetMS(now);
    PumpUntil([] { return false; }, 50);
    EXPECT_EQ(clicks.clicks, held);

    // A repeater destroyed while held leaves no timer behind.
    Mouse(ZSystemEvent::LeftButtonDown, 155, 25);
    // The timer is running at this point. Pumping past its due time shows that no tick reaches the
    // deleted button.
    delete r;
    now += 1000;
    ZClock::SetTimeOffsetMS(now);
    PumpUntil([] { return false; }, 50);
}

} // namespace
