// Enumeration and list values: one step per member, no wrap-around, names in storage, and the
// ends of the index range (empty and single-item lists, positions outside 0..1).

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

#include "ValueTestSupport.h"
#include "core/ZRelaxedAtomic.h"
#include "gui/ZContentRef.h"
#include "io/ZXmlItem.h"
#include "values/ZEnumNames.h"
#include "values/ZValueEnum.h"
#include "values/ZValueList.h"

namespace {

using RangeMode = ZValueEnum<ZRangeMode>; // 5 members

TEST(Enum, PositionsAndSteps) {
    RangeMode v(ZBoundValue<int32_t>(4));
    EXPECT_EQ(v.GetStepCount(), 5);
    EXPECT_EQ(v.Get01(), 1.0);
    struct Case {
        double x;
        int32_t index;
    } cases[] = {{0.6, 2}, {0.625, 3}, {0.0, 0}, {1.0, 4}, {-3.0, 0}, {7.0, 4}, {NAN, 0}};
    for (const Case& c : cases) {
        v.Set01(c.x);
        EXPECT_EQ(v.GetIndex(), c.index) << c.x;
    }

    v.SetStep(1);
    EXPECT_TRUE(v.StepBy(10));
    EXPECT_EQ(v.GetIndex(), 4); // stays on the last member
    EXPECT_FALSE(v.StepBy(10));
    EXPECT_FALSE(v.Step(1, 5));
    EXPECT_TRUE(v.Step(-2, 5)); // the level is ignored
    EXPECT_EQ(v.GetIndex(), 2);
    EXPECT_TRUE(v.StepBy(-100));
    EXPECT_EQ(v.GetIndex(), 0);
    EXPECT_FALSE(v.SetStep(0));
    EXPECT_TRUE(v.SetStep(9)); // limited like Clamp
    EXPECT_EQ(v.GetIndex(), 4);
    EXPECT_EQ(v.GetStepIndex(), 4);
    EXPECT_EQ(&v.GetCharFilter(), &ZCharFilter::AllFilter::Instance);
}

TEST(Enum, NamesAndContents) {
    RangeMode v(ZBoundValue<int32_t>(1));
    EXPECT_EQ(Utf8(v.GetDisplayText()), "Full range");
    EXPECT_EQ(Utf8(v.GetStepContent(3).GetText()), "Down only");
    EXPECT_EQ(v.GetStepContent(3).GetTextFlags(), 24);
    EXPECT_TRUE(v.GetStepContent(5).IsEmpty());
    struct Case {
        double x;
        const char* name;
    } cases[] = {{0.5, "Up only"},
                 {0.124, "Up and down"},
                 {0.125, "Full range"},
                 {-1, "Up and down"},
                 {2, "Interval"}};
    for (const Case& c : cases)
        EXPECT_EQ(Utf8(v.GetDisplayContentAt01(c.x).GetText()), c.name) << c.x;
    EXPECT_EQ(v.GetIndex(), 1);
}

TEST(Enum, StoreAndLoad) {
    int32_t member = 3;
    RangeMode v{ZBoundValue<int32_t>(&member)};
    v.SetName("mode");
    ZXmlItem item;
    EXPECT_TRUE(v.Store(item));
    EXPECT_EQ(AttributeOf(item, "mode"), "Down only");

    item.SetAttribute("mode", "interval");
    v.Load(item);
    EXPECT_EQ(member, 4);
    // An unknown stored name gives the fallback member.
    item.SetAttribute("mode", "sideways");
    v.Load(item);
    EXPECT_EQ(member, 0);
    // A missing attribute restores the default (the member given at construction).
    ZXmlItem empty;
    v.Load(empty);
    EXPECT_EQ(member, 3);

    // A bound member outside the range is corrected by the first clamping operation.
    member = 17;
    EXPECT_EQ(v.GetStepIndex(), 4); // a selector still finds a member it has
    v.Clamp();
    EXPECT_EQ(member, 4);
    member = -2;
    EXPECT_EQ(Utf8(v.GetText()), ""); // no name, and nothing read past the names
    v.Load(empty);
    EXPECT_EQ(member, 3);
}

ZString& Shout(ZString& result, ZValue& value, const ZString& text) {
    auto& e = static_cast<RangeMode&>(value);
    if (text.IsEmpty()) {
        result = ZString::ToUpper(RangeMode::Names::GetName(e.GetIndex()));
    } else {
        e.ParseText(text);
    }
    return result;
}

TEST(Enum, StoresWhatTheCallbackShows) {
    RangeMode v(ZBoundValue<int32_t>(2));
    v.SetTextCallback(Shout);
    ZXmlItem item;
    v.Store(item);
    EXPECT_EQ(AttributeOf(item, "value"), "UP ONLY");
    item.SetAttribute("value", "FULL RANGE");
    v.Load(item);
    EXPECT_EQ(v.GetIndex(), 1);
}

TEST(List, Construction) {
    const char* const items[] = {"Left", "Right", "Both"};
    struct Case {
        int32_t start;
        int32_t count;
        int32_t index;
    } cases[] = {{1, 3, 1}, {5, 3, 2}, {-4, 3, 0}, {2, 0, 0}, {0, 1, 0}};
    for (const Case& c : cases) {
        ZValueTextList v(ZBoundValue<int32_t>(c.start), items, c.count);
        EXPECT_EQ(v.GetIndex(), c.index) << c.start << " of " << c.count;
        EXPECT_EQ(v.GetDefault(), c.index);
        EXPECT_TRUE(v.IsAssigned());
    }
}

TEST(List, CountsBelowTwoHaveNoTravel) {
    const char* const items[] = {"Only", "Second"};
    struct Case {
        int32_t count;
        double position;
        const char* shown;
    } cases[] = {{0, 0, ""}, {1, 0, "Only"}, {2, 1, "Second"}};
    for (const Case& c : cases) {
        ZValueTextList v(ZBoundValue<int32_t>(1), items, c.count);
        EXPECT_EQ(v.Get01(), c.position) << c.count;
        EXPECT_FALSE(std::signbit(v.Get01())) << c.count;
        EXPECT_EQ(Utf8(v.GetDisplayText()), c.shown) << c.count;
        EXPECT_EQ(v.GetStepIndex(), c.count == 2 ? 1 : 0);
        // Positions outside 0..1 show an end item; an empty list shows nothing.
        EXPECT_EQ(Utf8(v.GetDisplayContentAt01(-5).GetText()), c.count ? "Only" : "") << c.count;
        EXPECT_EQ(Utf8(v.GetDisplayContentAt01(5).GetText()), c.count ? items[c.count - 1] : "") << c.count;
        EXPECT_EQ(v.GetDisplayContentAt01(0.5).IsEmpty(), c.count == 0);
        EXPECT_TRUE(v.GetStepContent(c.count).IsEmpty());
    }
    ZValueTextList empty(ZBoundValue<int32_t>(3), items, 0);
    EXPECT_FALSE(empty.StepBy(1));
    EXPECT_FALSE(empty.Set01(1));
    EXPECT_EQ(empty.GetIndex(), 0);
}

TEST(List, RefusedTextKeepsIndexAndFlag) {
    const char* const items[] = {"Left", "Right"};
    ZStringList names;
    names.Add("Left");
    names.Add("Right");
    ZValueStringList v(ZBoundValue<int32_t>(), names, 2);
    // The constructor's limiting counts as an assignment; a refused text changes nothing.
    EXPECT_TRUE(v.IsAssigned());
    EXPECT_FALSE(v.ParseText("up"));
    EXPECT_EQ(v.GetIndex(), 0);
    EXPECT_TRUE(v.SetFromDisplayText("RIGHT"));
    EXPECT_EQ(v.GetIndex(), 1);

    ZValueTextList t(ZBoundValue<int32_t>(1), items, 2);
    t.SetName("side");
    ZXmlItem item;
    t.Store(item);
    EXPECT_EQ(AttributeOf(item, "side"), "Right");
    item.SetAttribute("side", "nowhere");
    t.Load(item);
    EXPECT_EQ(t.GetIndex(), 1); // unknown stored text: unchanged
    item.SetAttribute("side", "left");
    t.Load(item);
    EXPECT_EQ(t.GetIndex(), 0);
    ZXmlItem empty;
    t.Load(empty);
    EXPECT_EQ(t.GetIndex(), 1);
}

ZString& Bracketed(ZString& result, ZValue& value, const ZString& text) {
    auto& list = static_cast<ZValueTextList&>(value);
    if (text.IsEmpty()) result = ZString("[") + list.GetItem(list.GetIndex()) + ZString("]");
    return result;
}

TEST(List, LoadClampsAndStorageIgnoresTheCallback) {
    const char* const items[] = {"Left", "Right"};
    int32_t index = 0;
    ZValueTextList v(ZBoundValue<int32_t>(&index), items, 2);
    v.SetTextCallback(Bracketed);
    EXPECT_EQ(Utf8(v.GetDisplayText()), "[Left]");

    // Storage is the item text, not what the callback shows, and loads without the callback.
    index = 1;
    ZXmlItem item;
    v.Store(item);
    EXPECT_EQ(AttributeOf(item, "value"), "Right");
    item.SetAttribute("value", "LEFT");
    v.Load(item);
    EXPECT_EQ(index, 0);

    // A stored text that names no item leaves the index, and Load still brings it into the list.
    struct Case {
        int32_t before;
        int32_t after;
    } cases[] = {{9, 1}, {-3, 0}, {1, 1}};
    item.SetAttribute("value", "nowhere");
    for (const Case& c : cases) {
        index = c.before;
        v.Load(item);
        EXPECT_EQ(index, c.after) << c.before;
    }
}

TEST(List, CountBeyondTheStringListShowsNothingThere) {
    ZStringList names;
    names.Add("One");
    ZValueStringList v(ZBoundValue<int32_t>(1), names, 3);
    EXPECT_EQ(v.GetIndex(), 1);
    EXPECT_EQ(Utf8(v.GetDisplayText()), "");
    EXPECT_EQ(Utf8(v.GetStepContent(0).GetText()), "One");
}

// The audio thread and the host's threads read a bound index while the editor steps it past its
// ends: every read is a member, never a value on its way in to being limited.
TEST(EnumAndList, AReaderOnAnotherThreadOnlyMeetsMembers) {
    const char* const items[] = {"Left", "Right", "Both"};
    int32_t enumIndex = 0;
    int32_t listIndex = 0;
    RangeMode e(ZBoundValue<int32_t>::Bound(enumIndex));
    ZValueTextList l(ZBoundValue<int32_t>::Bound(listIndex), items, 3);
    std::atomic<bool> done{false};
    int64_t outside = 0;
    std::thread reader([&] {
        while (!done.load(std::memory_order_acquire)) {
            const int32_t a = ZRelaxedLoad(enumIndex);
            const int32_t b = ZRelaxedLoad(listIndex);
            if (a < 0 || a >= 5 || b < 0 || b >= 3) ++outside;
        }
    });
    for (int32_t k = 0; k < 100000; ++k) {
        const int32_t n = k % 2 ? 1000 : -1000;
        e.StepBy(n);
        l.StepBy(n);
        e.SetStep(k % 2 ? 99 : -99);
        l.SetStep(k % 2 ? 99 : -99);
        e.Set01(k % 2 ? 7.0 : -7.0);
        l.Set01(k % 2 ? 7.0 : -7.0);
    }
    done.store(true, std::memory_order_release);
    reader.join();
    EXPECT_EQ(outside, 0);
    EXPECT_EQ(e.GetIndex(), 4);
    EXPECT_EQ(l.GetIndex(), 2);
}

} // namespace
