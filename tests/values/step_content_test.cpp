// The contents values show for themselves and for one of their steps.

#include <gtest/gtest.h>

#include "ValueTestSupport.h"
#include "gui/ZContentRef.h"
#include "values/ZValueNumber.h"

namespace {

using Int = ZValueNumber<int32_t, int32_t, 1, 0>;

TEST(StepContent, StepsSpreadOverTheRangeAndOneStepShowsItsStart) {
    // Step i of n lies at i / (n - 1) of the range: step 3 of 5 is at 0.75, which is 3 in 0 to 4.
    Int five(ZBoundValue<int32_t>(2), 0, 4);
    ASSERT_EQ(five.GetStepCount(), 5);
    EXPECT_EQ(Utf8(five.GetStepContent(0).GetText()), "0");
    EXPECT_EQ(Utf8(five.GetStepContent(3).GetText()), "3");
    EXPECT_EQ(Utf8(five.GetStepContent(4).GetText()), "4");
    // With one step that division would be by zero, so any index tried, even -2, shows the start
    // of the range.
    Int single(ZBoundValue<int32_t>(7), 7, 7);
    ASSERT_EQ(single.GetStepCount(), 1);
    for (int32_t index : {0, 1, 5, -2})
        EXPECT_EQ(Utf8(single.GetStepContent(index).GetText()), "7") << index;
    const ZContentRef shown = five.GetDisplayContent();
    EXPECT_EQ(Utf8(shown.GetText()), "2");
    EXPECT_EQ(shown.GetTextFlags(), 24);
    EXPECT_EQ(shown.GetFont(), -1);
}

} // namespace
