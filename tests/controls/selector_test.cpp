// Selectors: sharing out the width, binding and clamping the selection with its value, the
// button look's colours, painting, input, items from an enumeration and saved state.

#include <gtest/gtest.h>

#include "controls/ZControlContent.h"
#include "controls/ZSelector.h"
#include "io/ZXmlItem.h"
#include "tests/controls/ControlWindowKit.h"
#include "tests/gui/stml/StmlDump.h"
#include "values/ZEnumNames.h"
#include "values/ZValueEnum.h"

namespace {

// Follows a selector from its items to its rectangles, colours, selection and notifications. Make
// fills one with equal items and lays it out at (10, 20) in the window, so window coordinates in
// the mouse tests are offset by that much from the item rectangles. The selection is held within
// the items, and the bound integer and the bound value are kept in step with it. Painting is
// checked through a recorder that notes fills and gradients.
class SelectorTest : public ControlWindowTest {
protected:
    ZSelector* Make(int32_t count, int32_t width = 100) {
        auto* s = new ZSelector(window, ZString("s"));
        for (int32_t i = 0; i < count; ++i)
            s->AddItem(ZContentRef(ZString("item"), 24));
        Put(*s, 10, 20, width, 16);
        Lay();
        return s;
    }
};

TEST_F(SelectorTest, ItemsShareTheWidthWithTheRemainderAtTheEnd) {
    ZSelector* s = Make(3);
    // Rectangles are inclusive: 100 / 3 gives 33 pixels an item, and the last also takes the odd
    // pixel, 66..99.
    EXPECT_EQ(s->GetItemRect(0), (ZRect{0, 0, 32, 15}));
    EXPECT_EQ(s->GetItemRect(1), (ZRect{33, 0, 65, 15}));
    EXPECT_EQ(s->GetItemRect(2), (ZRect{66, 0, 99, 15}));
    // An index outside the items gives a rectangle whose right lies before its left, so with
    // inclusive edges it holds no pixel.
    EXPECT_EQ(s->GetItemRect(3), (ZRect{0, 0, -1, -1}));
    EXPECT_EQ(s->GetItemRect(-1), (ZRect{0, 0, -1, -1}));
    EXPECT_EQ(s->ItemAtPoint(66, 3), 2);
    EXPECT_EQ(s->ItemAtPoint(100, 3), -1);
    s->options |= ZSelector::Vertical;
    // The changed option shows at once without a new layout, as the rectangle is worked out on
    // each call.
    EXPECT_EQ(s->GetItemRect(2), (ZRect{0, 10, 99, 15})) << "16 rows: 5, 5, 6";
    // With no items there is nothing to share the width among, and the hit test must still answer
    // -1.
    ZSelector* empty = Make(0);
    EXPECT_EQ(empty->ItemAtPoint(5, 5), -1);
}

TEST_F(SelectorTest, TheSelectionIsClampedAndDrivesTheValue) {
    // The selector owns this value (the true below), so the pointer must not be used once
    // SetValue(nullptr) has run.
    auto* value = new ZValueEnum<ZCheckBoxState>(ZBoundValue<int32_t>(2));
    ZSelector s(window, ZString("s"), value, true);
    ASSERT_EQ(s.items.size(), 3u);
    const char* names[] = {"off", "on", "grayed"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(StmlUtf8(s.items[size_t(i)].GetText()), names[i]);
        EXPECT_EQ(s.items[size_t(i)].Get()->alignment, 0) << "centred";
    }
    EXPECT_EQ(s.GetSelected(), 2) << "the value's current name";
    int32_t outside = -4;
    // Clamping writes back: -4 becomes 0 in the bound integer as well, and the value moves to step
    // 0 with it.
    s.SetSelected(ZBoundValue<int32_t>(&outside), false);
    EXPECT_EQ(outside, 0);
    EXPECT_EQ(value->GetStepIndex(), 0);
    s.SetSelected(9, false);
    EXPECT_EQ(outside, 2) << "bound: the outside int takes it";
    s.SetValue(nullptr); // the owned value goes with its items
    EXPECT_TRUE(s.items.empty());
    // Without items no index is valid, and the selection reads 0 rather than 5 or -1.
    s.SetSelected(5, false);
    EXPECT_EQ(s.GetSelected(), 0);
}

// The largest channel moves by 40, down for light colours and up for dark ones, and the others are
// scaled by the same ratio, so the hue stays. 200, 100, 50 becomes 160, 80, 40, and 20, 10, 0
// becomes 60, 30, 0. Black has no ratio to keep and turns to 40 in each channel. Alpha is
// untouched.
TEST_F(SelectorTest, ButtonLookColours) {
    struct Case {
        uint32_t color, second;
    } cases[] = {{0xFFC86432, 0xFFA05028},
                 {0xFF140A00, 0xFF3C1E00},
                 {0xFF000000, 0xFF282828},
                 {0x80808080, 0x80585858}};
    for (const Case& c : cases)
        EXPECT_EQ(Argb(ZSelector::ButtonLookColor(ZColor(c.color))), c.second) << std::hex << c.color;
}

TEST_F(SelectorTest, PaintingByLook) {
    ZSelector* s = Make(3);
    // The selected and the hot item differ on purpose, so that each leaves a fill of its own.
    s->SetSelected(1, false);
    Mouse(ZSystemEvent::MouseMove, 15, 25); // item 0 under the pointer
    EXPECT_EQ(s->GetHotItem(), 0);
    FillRecorder plain(s, &style);
    s->PaintContent(plain);
    ASSERT_EQ(plain.fills.size(), 2u) << "no background without the focus";
    // The same base colour serves for the hot item, the selection and the background; only the
    // alpha differs (0x1E, 0x5A, 0x0F).
    EXPECT_EQ(Argb(plain.fills[0].color), 0x1E204080u);
    EXPECT_EQ(plain.fills[0].rect, s->GetItemRect(0));
    EXPECT_EQ(Argb(plain.fills[1].color), 0x5A204080u);
    EXPECT_EQ(plain.fills[1].rect, s->GetItemRect(1));
    s->options |= ZSelector::ButtonLook | ZSelector::BackgroundAlways;
    // A second recorder starts empty, so the counts below belong to this look alone.
    FillRecorder button(s, &style);
    s->PaintContent(button);
    ASSERT_EQ(button.fills.size(), 1u);
    EXPECT_EQ(Argb(button.fills[0].color), 0x0F204080u) << "the background";
    ASSERT_EQ(button.gradients.size(), 2u) << "the selected item's mirrored halves";
    EXPECT_EQ(Argb(button.gradients[0].from), 0xFF204080u);
    EXPECT_EQ(Argb(button.gradients[0].to), 0xFF162C58u) << "128 goes to 88";
    EXPECT_FALSE(ZGetTemporaryInversion(s)) << "cleared after the item";
}

TEST_F(SelectorTest, MouseAndKeys) {
    ZSelector* s = Make(3);
    EventCounter counter;
    counter.Watch(s->onChange);
    // Window x 90 is x 80 inside the selector, within item 2's 66..99.
    ClickAt(90, 25); // item 2 (80 .. 109 in the window)
    EXPECT_EQ(s->GetSelected(), 2);
    EXPECT_EQ(counter.notifies, 1);
    s->SetFocus();
    PressKey(39); // Right at the last item: nothing
    EXPECT_EQ(s->GetSelected(), 2);
    PressKey(37);
    EXPECT_EQ(s->GetSelected(), 1);
    // Only the click and the Left key count; Right at the last item changed nothing and so told
    // nobody.
    EXPECT_EQ(counter.notifies, 2);
    s->OnMouseLeave(); // what the window system tells a control the pointer left
    EXPECT_EQ(s->GetHotItem(), -1);
    ZCursor* own = nullptr;
    EXPECT_EQ(s->GetCursorAt(5, 5, own), 4) << "the link pointer, as over buttons";
}

TEST_F(SelectorTest, ASavedSelectionIsBroughtIntoTheItems) {
    ZSelector* s = Make(4);
    EventCounter counter;
    counter.Watch(s->onChange);
    struct Case {
        const char* saved;
        int32_t selected;
    } cases[] = {{"7", 3}, {"-2", 0}, {"2", 2}};
    for (const Case& c : cases) {
        ZXmlItem state;
        state.SetAttribute(ZString("selected"), c.saved);
        s->LoadState(state);
        EXPECT_EQ(s->GetSelected(), c.selected) << c.saved;
    }
    // Runs the queue first, so that a notification still waiting would show up in the count.
    ZGlobalEventProcessor.ExecuteEvents();
    EXPECT_EQ(counter.notifies, 0) << "a restored selection is not told";
}

} // namespace
