// Check boxes in a window: the two- and three-state cycles, bound and corrected states, radio
// groups, clicks outside the shape, state images, markup and saved state with its default.

#include <gtest/gtest.h>

#include "controls/ZCheckBox.h"
#include "core/ZException.h"
#include "io/ZXmlItem.h"
#include "tests/controls/ControlWindowKit.h"
#include "tests/gui/stml/StmlDump.h"

namespace {

// Follows a check box's state through its ways of changing: mouse and Enter, a bound variable, a
// radio group, markup and saved state. A helper builds each box in the window and connects it to
// one shared counter, so the notify counts add up over all boxes of a test. Values from outside
// are brought into the range 0 to 2 on the way in, and inside a group the selection overrides what
// a box was given.
class CheckBoxTest : public ControlWindowTest {
protected:
    // Without a state argument the box gets an empty bound value and keeps its state itself;
    // passing an address ties it to the caller's variable.
    ZCheckBox* Box(const char* name, int32_t x, const ZBoundValue<ZCheckBoxState>& state = {}) {
        auto* box = new ZCheckBox(window, ZString(name), ZContentRef(ZString(name), 24), state);
        Put(*box, x, 20, 40, 16);
        Lay();
        counter.Watch(box->onChange);
        return box;
    }
    EventCounter counter;
};

TEST_F(CheckBoxTest, ThreeStatesCycleWithANotifyEach) {
    ZCheckBox* box = Box("a", 10);
    box->options |= ZCheckBox::ThreeState;
    std::vector<ZCheckBoxState> seen;
    for (int i = 0; i < 3; ++i) {
        // Press and release are sent apart so that the state can be read between them. Unlike a
        // push button, which waits for the release, the box has already changed by then.
        Mouse(ZSystemEvent::LeftButtonDown, 15, 25); // the press toggles
        seen.push_back(box->GetCheckState());
        Mouse(ZSystemEvent::LeftButtonUp, 15, 25);
    }
    EXPECT_EQ(seen, (std::vector<ZCheckBoxState>{ZCheckBoxOn, ZCheckBoxGrayed, ZCheckBoxOff}));
    EXPECT_EQ(counter.notifies, 3);
    // Enter toggles on its press; its release does nothing more.
    box->SetFocus();
    Key(ZSystemEvent::KeyDown, 13);
    // The three clicks ended at off, so the next step of the cycle is on again.
    EXPECT_EQ(box->GetCheckState(), ZCheckBoxOn);
    EXPECT_EQ(Key(ZSystemEvent::KeyUp, 13), 1);
    EXPECT_EQ(box->GetCheckState(), ZCheckBoxOn);
}

TEST_F(CheckBoxTest, BoundAndConstructedStates) {
    ZCheckBoxState outside = ZCheckBoxGrayed;
    ZCheckBox* bound = Box("bound", 10, ZBoundValue<ZCheckBoxState>(&outside));
    ClickAt(15, 25);
    EXPECT_EQ(outside, ZCheckBoxOff) << "a grayed two-state box goes off";
    // Constructed states outside 0..2 are brought into range, also in the bound variable.
    struct Case {
        // The values run from 0 for off over 1 for on to 2 for grayed: 7 comes down to 2, -3 goes
        // up to 0, and 1 stays.
        int32_t given;
        ZCheckBoxState shown;
    } cases[] = {{7, ZCheckBoxGrayed}, {-3, ZCheckBoxOff}, {1, ZCheckBoxOn}};
    for (const Case& c : cases) {
        ZCheckBox copied(window, ZString("c"), ZContentRef(),
                         ZBoundValue<ZCheckBoxState>(ZCheckBoxState(c.given)));
        EXPECT_EQ(copied.GetCheckState(), c.shown) << c.given;
        // The default is taken from the corrected state, not from the number given.
        EXPECT_EQ(copied.defaultState, c.shown) << c.given;
        ZCheckBoxState variable = ZCheckBoxState(c.given);
        ZCheckBox onVariable(window, ZString("v"), ZContentRef(), ZBoundValue<ZCheckBoxState>(&variable));
        EXPECT_EQ(variable, c.shown) << c.given;
    }
    EXPECT_EQ(bound->controlType, ZCheckBox::TypeCheckBox);
    EXPECT_EQ(bound->layoutRatioY, 0);
    ZCursor* cursor = nullptr;
    EXPECT_EQ(bound->GetCursorAt(1, 1, cursor), 4);
}

TEST_F(CheckBoxTest, RadioGroups) {
    ZCheckBoxState on = ZCheckBoxOn;
    // Passing the variable itself, not its address, hands over a copy, so the three boxes do not
    // share one state.
    ZCheckBox* a = Box("a", 10, ZBoundValue<ZCheckBoxState>(on));
    ZCheckBox* b = Box("b", 60, ZBoundValue<ZCheckBoxState>(on));
    ZCheckBox* c = Box("c", 110, ZBoundValue<ZCheckBoxState>(on));
    ZRadioGroup group;
    for (ZCheckBox* box : {a, b, c})
        group.Add(box);
    EXPECT_EQ(group.GetSelected(), a) << "built all on, the first stays on";
    // A box that joins while another is selected is switched off, even though it was built on.
    EXPECT_EQ(b->GetCheckState(), ZCheckBoxOff);
    EXPECT_EQ(c->GetCheckState(), ZCheckBoxOff);

    ClickAt(15, 25); // the box already on
    EXPECT_EQ(a->GetCheckState(), ZCheckBoxOn);
    // The count is 1 after this first click, so switching the other two off while they joined the
    // group sent no notify.
    EXPECT_EQ(counter.notifies, 1) << "still told";
    ClickAt(65, 25);
    EXPECT_EQ(group.GetSelected(), b);
    EXPECT_EQ(a->GetCheckState(), ZCheckBoxOff);
    EXPECT_EQ(b->GetCheckState(), ZCheckBoxOn);

    // Binding a grouped box to any value selects it.
    c->SetCheckState(ZCheckBoxOff);
    EXPECT_EQ(group.GetSelected(), b) << "no change, no selection";
    ZCheckBoxState grayed = ZCheckBoxGrayed;
    // Binding does select, even with a grayed value, and the selection then writes on into the
    // bound variable, replacing the value it held.
    c->BindState(ZBoundValue<ZCheckBoxState>(&grayed));
    EXPECT_EQ(group.GetSelected(), c);
    EXPECT_EQ(grayed, ZCheckBoxOn);
    EXPECT_EQ(b->GetCheckState(), ZCheckBoxOff);
}

// The group does not own its boxes nor they it: a box that goes leaves the group, and a group
// that goes leaves its boxes on their own.
TEST_F(CheckBoxTest, ARadioGroupAndItsBoxesMayEndInEitherOrder) {
    ZCheckBox* a = Box("a", 10, ZBoundValue<ZCheckBoxState>(ZCheckBoxOn));
    ZCheckBox* b = Box("b", 60);
    ZCheckBox* c = Box("c", 110);
    {
        // The inner block ends the group while the first box is still alive, which gives the
        // second of the two orders.
        ZRadioGroup group;
        for (ZCheckBox* box : {a, b, c})
            group.Add(box);
        delete b;
        EXPECT_EQ(group.GetBoxes(), (std::vector<ZCheckBox*>{a, c}));
        ClickAt(115, 25);
        EXPECT_EQ(group.GetSelected(), c);
        EXPECT_EQ(a->GetCheckState(), ZCheckBoxOff);
        delete c;
        // No other box moves up when the selected one is deleted; the group is left without a
        // selection.
        EXPECT_EQ(group.GetSelected(), nullptr) << "the selected box went";
    }
    // The box must lose its pointer to the group when the group ends, or the click below would go
    // through a dead object.
    EXPECT_EQ(a->GetRadioGroup(), nullptr);
    ClickAt(15, 25);
    EXPECT_EQ(a->GetCheckState(), ZCheckBoxOn) << "a plain box again";
}

TEST_F(CheckBoxTest, APressOnATransparentCornerDoesNotToggle) {
    ZCheckBox* box = Box("a", 10);
    // The corner is in the box's own coordinates. The box stands at (10, 20), so the click at (11,
    // 21) is its point (1, 1), inside the corner, and the one at (20, 28) is its point (10, 8),
    // outside it.
    style.transparentCorner = {0, 0, 3, 3};
    ClickAt(11, 21);
    EXPECT_EQ(box->GetCheckState(), ZCheckBoxOff);
    EXPECT_EQ(counter.notifies, 0);
    ClickAt(20, 28);
    EXPECT_EQ(box->GetCheckState(), ZCheckBoxOn);
}

TEST_F(CheckBoxTest, StateImages) {
    ZCheckBox* box = Box("a", 10);
    ZBitmap picture;
    box->SetStateImage(1, &picture, 7);
    uint8_t option = 0;
    EXPECT_EQ(box->GetStateImage(1, option), &picture);
    EXPECT_EQ(option, 7);
    EXPECT_EQ(box->GetStateImage(2, option), nullptr) << "the style's own";
    // The option is written even when no image is set, so the 7 from the call before does not
    // remain.
    EXPECT_EQ(option, 255);
    // The two values lie just beyond either end of the valid range 0..2.
    for (int32_t state : {3, -1}) {
        try {
            box->GetStateImage(state, option);
            // Reached only if nothing was thrown; without this line a call that returns normally
            // would pass unnoticed.
            ADD_FAILURE() << state;
        } catch (const ZException& e) {
            EXPECT_EQ(StmlUtf8(e.GetMessage()), "Invalid checkbox state to get image to.");
        }
    }
}

TEST_F(CheckBoxTest, MarkupAndSavedStateFallBackToTheDefault) {
    ZCheckBox* box = Box("a", 10);
    ZXmlItem markup;
    markup.SetAttribute(ZString("text"), "Option");
    markup.SetAttribute(ZString("threestate"), "1");
    markup.SetAttribute(ZString("default"), "2");
    markup.SetAttribute(ZString("check"), "5");
    box->LoadFromXml(markup);
    EXPECT_EQ(StmlUtf8(box->GetContent().GetText()), "Option");
    EXPECT_TRUE(box->options & ZCheckBox::ThreeState);
    EXPECT_EQ(box->GetCheckState(), ZCheckBoxGrayed) << "5 brought into range";
    // The box is moved away from its default first, so that the return to grayed can come only
    // from LoadState.
    box->SetCheckState(ZCheckBoxOn);
    ZXmlItem none;
    box->LoadState(none);
    EXPECT_EQ(box->GetCheckState(), ZCheckBoxGrayed) << "no saved state: the default";
    ZXmlItem saved;
    // A saved number out of range is corrected to the nearest state, here 0; it does not fall back
    // to the default, which is 2.
    saved.SetAttribute(ZString("check"), "-4");
    box->LoadState(saved);
    EXPECT_EQ(box->GetCheckState(), ZCheckBoxOff);
    ZXmlItem out;
    box->SetCheckState(ZCheckBoxOn);
    box->SaveState(out);
    EXPECT_EQ(StmlUtf8(out.GetAttribute(ZString("check"), ZString())), "1");
}

TEST_F(CheckBoxTest, TheBoxWithInformationShowsABoldTitleOverItsText) {
    ZCheckBoxWithInfo box(window, ZString("i"), ZString("Title"), ZString("What it does"),
                          ZBoundValue<ZCheckBoxState>(ZCheckBoxOn));
    const ZContentData* content = box.GetContent().Get();
    ASSERT_NE(content, nullptr);
    // The title and the text arrive as two strings but end up in one content, marked as markup.
    EXPECT_TRUE(content->flags & ZContentData::IsSTML);
    EXPECT_EQ(content->alignment, 1);
    EXPECT_EQ(box.GetCheckState(), ZCheckBoxOn);
}

} // namespace
