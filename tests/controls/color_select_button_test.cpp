// The colour select button: where its colour lives, what binding and choosing a colour repaint
// and announce.

#include <gtest/gtest.h>

#include "controls/ZColorSelectButton.h"
#include "core/ZEventTarget.h"

namespace {

struct ChangeCounter : ZEventTarget {
    void OnChange(ZOnNotifyParams*) { ++changes; }
    int32_t changes = 0;
};

TEST(ColorSelectButton, BoundCopiedOrOwnColourAndTheChangeOfAChoice) {
    ZColor outside(1, 2, 3, 255);
    ZColorSelectButton button(nullptr, ZString("color"), ZBoundValue<ZColor>(&outside));
    EXPECT_EQ(button.GetColor(), outside);
    ChangeCounter counter;
    button.onChange.AddHandler(&counter, &ChangeCounter::OnChange);

    // A choice is written where the colour lives and announced.
    button.SetColor(ZColor(9, 8, 7, 255));
    ZGlobalEventProcessor.ExecuteEvents();
    EXPECT_EQ(outside, ZColor(9, 8, 7, 255));
    EXPECT_EQ(counter.changes, 1);

    // A copied value goes into the colour in use, here the outside one; the same value again
    // repaints nothing.
    const int32_t repaints = button.GetInvalidateCount();
    button.BindColor(ZBoundValue<ZColor>(ZColor(4, 5, 6, 255)));
    EXPECT_EQ(button.GetColor(), ZColor(4, 5, 6, 255));
    EXPECT_EQ(outside, ZColor(4, 5, 6, 255));
    EXPECT_EQ(button.GetInvalidateCount(), repaints + 1);
    button.BindColor(ZBoundValue<ZColor>(ZColor(4, 5, 6, 255)));
    EXPECT_EQ(button.GetInvalidateCount(), repaints + 1);

    // Empty returns to the own colour; a choice then leaves the outside one alone.
    button.BindColor(ZBoundValue<ZColor>());
    EXPECT_EQ(button.GetColor(), ZColor());
    EXPECT_EQ(button.GetInvalidateCount(), repaints + 2);
    button.SetColor(ZColor(0, 0, 0, 255));
    EXPECT_EQ(outside, ZColor(4, 5, 6, 255));
    EXPECT_EQ(button.GetColor(), ZColor(0, 0, 0, 255));
    EXPECT_EQ(button.GetInvalidateCount(), repaints + 3);
    ZGlobalEventProcessor.ExecuteEvents();
    EXPECT_EQ(counter.changes, 2);
    EXPECT_EQ(button.onChange.GetPendingCount(), 0) << "binding announces nothing";
}

} // namespace
