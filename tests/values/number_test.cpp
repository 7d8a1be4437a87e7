// Number values: steps derived from the range, stepping, positions, storage texts and loading,
// and the two scale views.

#include <gtest/gtest.h>

#include <cmath>

#include "ValueTestSupport.h"
#include "gui/ZContentRef.h"
#include "io/ZXmlItem.h"
#include "values/ZValueNumber.h"
#include "values/ZValueScale.h"

namespace {

using Real = ZValueNumber<double, double, 0, 0>;
using Int = ZValueNumber<int32_t, int32_t, 1, 0>;
using Short = ZValueNumber<int16_t, int32_t, 1, 0>;
using Int64 = ZValueNumber<int64_t, int64_t, 1, 0>;
using Float = ZValueNumber<float, double, 0, 0>;

TEST(Number, StepsFromTheRange) {
    // Real steps are a thousandth and a hundredth of the range: 0..0.5 gives 0.0005 and 0.005. A
    // range that is empty or reversed has no useful width and gets 1 and 10.
    struct Case {
        double minimum, maximum, fine, coarse;
    } reals[] = {{0, 100, 0.1, 1}, {0, 0.5, 0.0005, 0.005}, {5, 5, 1, 10}, {10, 0, 1, 10}};
    for (const Case& c : reals) {
        Real v(ZBoundValue<double>(0.0), c.minimum, c.maximum);
        EXPECT_DOUBLE_EQ(v.GetFineStep(), c.fine) << c.minimum << ".." << c.maximum;
        EXPECT_DOUBLE_EQ(v.GetCoarseStep(), c.coarse) << c.minimum << ".." << c.maximum;
        // A real value has no countable steps and reports 0.
        EXPECT_EQ(v.GetStepCount(), 0);
    }
    // For integers the fine step is the width divided by 1000 in whole numbers, at least 1, and
    // the coarse step is ten times that. 0..1999 gives 1 and 10, not 19. The count includes both
    // ends, so -5..5 has 11 steps.
    struct IntCase {
        int32_t minimum, maximum, fine, coarse, steps;
    } ints[] = {{0, 100, 1, 10, 101}, {0, 10000, 10, 100, 10001}, {0, 1999, 1, 10, 2000}, {-5, 5, 1, 10, 11}};
    for (const IntCase& c : ints) {
        Int v(ZBoundValue<int32_t>(0), c.minimum, c.maximum);
        EXPECT_EQ(v.GetFineStep(), c.fine) << c.minimum << ".." << c.maximum;
        EXPECT_EQ(v.GetCoarseStep(), c.coarse) << c.minimum << ".." << c.maximum;
        EXPECT_EQ(v.GetStepCount(), c.steps) << c.minimum << ".." << c.maximum;
    }
    // Without arguments the value starts at 0 and its range ends at 100.
    Int plain;
    EXPECT_EQ(plain.GetValue(), 0);
    EXPECT_EQ(plain.GetMaximum(), 100);
}

TEST(Number, MinimumAboveMaximumEndsAtTheMinimum) {
    // Limits the wrong way round act as if the maximum were applied first and the minimum last: 5
    // goes to 0 and then to 10.
    Real v(ZBoundValue<double>(5.0), 10, 0);
    EXPECT_EQ(v.GetValue(), 10);
    // SetText stores the number as it is, so the limits only come in with the call of Clamp.
    v.SetText("3");
    v.Clamp();
    EXPECT_EQ(v.GetValue(), 10);
}

TEST(Number, Stepping) {
    // Four units of n make one fine step, cut towards zero, but a nonzero n moves by at least one:
    // 3 gives 1, 8 gives 2, -5 gives -1.
    struct Case {
        int32_t n;
        int32_t moved;
    } byCases[] = {{3, 1}, {8, 2}, {-5, -1}, {0, 0}, {4, 1}, {-12, -3}};
    for (const Case& c : byCases) {
        Int v(ZBoundValue<int32_t>(5000), 0, 10000); // fine step 10
        v.StepBy(c.n);
        EXPECT_EQ(v.GetValue(), 5000 + 10 * c.moved) << "StepBy(" << c.n << ")";
    }

    // The level doubles the fine step that many times: 0.1 * 2^3 = 0.8. At level 4 it would be
    // 1.6, which is cut to the coarse step, 1. The count n then multiplies it: -2 at level 2 moves
    // by -0.8.
    struct StepCase {
        int32_t n, level;
        double moved;
    } stepCases[] = {{1, 3, 0.8}, {1, 4, 1}, {1, 0, 0.1}, {-2, 2, -0.8}, {1, 10, 1}};
    for (const StepCase& c : stepCases) {
        Real v(ZBoundValue<double>(50.0), 0, 100);
        EXPECT_TRUE(v.Step(c.n, c.level));
        EXPECT_NEAR(v.GetValue(), 50 + c.moved, 1e-12) << "Step(" << c.n << ", " << c.level << ")";
    }

    // Integer levels multiply the fine step by a whole power of two, limited to the coarse step.
    Int i(ZBoundValue<int32_t>(500), 0, 10000);
    // The fine step is 10 here, so level 3 moves by 10 * 8 = 80.
    i.Step(1, 3);
    EXPECT_EQ(i.GetValue(), 580);
    // 10 * 32 = 320 exceeds the coarse step and is cut to 100: 580 becomes 480.
    i.Step(-1, 5);
    EXPECT_EQ(i.GetValue(), 480);

    // At an end nothing changes and the answer says so.
    Real top(ZBoundValue<double>(100.0), 0, 100);
    EXPECT_FALSE(top.StepBy(1));
    EXPECT_TRUE(top.StepBy(-1));
    EXPECT_NEAR(top.GetValue(), 99.9, 1e-12);
}

TEST(Number, Positions) {
    Int i(ZBoundValue<int32_t>(0), 0, 3);
    // Half of 0..3 is 1.5, which rounds up to 2. The position read back is that of the stored
    // whole number, 2/3, and not the 0.5 that was set.
    EXPECT_TRUE(i.Set01(0.5));
    EXPECT_EQ(i.GetValue(), 2);
    EXPECT_DOUBLE_EQ(i.Get01(), 2.0 / 3.0);
    // Positions far outside 0..1 end at the ends.
    i.Set01(1e30);
    EXPECT_EQ(i.GetValue(), 3);
    // A product this large doesn't fit an int32_t, and converting such a double is undefined in
    // C++, so the limit has to apply before the conversion.
    i.Set01(-1e30);
    EXPECT_EQ(i.GetValue(), 0);

    // Equal limits leave no width to divide by; the position is then defined as 0.
    Real flat(ZBoundValue<double>(5.0), 5, 5);
    EXPECT_EQ(flat.Get01(), 0);

    Real r(ZBoundValue<double>(0.0), -10, 10);
    r.Set01(0.75);
    EXPECT_DOUBLE_EQ(r.GetValue(), 5);
    EXPECT_DOUBLE_EQ(r.Get01(), 0.75);
    // A loaded value outside the range still reports a position inside 0..1.
    r.SetText("50");
    // The bare formula would give (50 + 10) / 20 = 3.
    EXPECT_EQ(r.Get01(), 1);

    // The text at a position leaves the value alone; integers round half up.
    EXPECT_EQ(Utf8(r.GetDisplayContentAt01(0.25).GetText()), "-5.0000"); // "{0}" shows four decimals
    // The value is still the 50 set above: asking for a text neither stores a position nor clamps.
    EXPECT_EQ(r.GetValue(), 50);
    Int steps(ZBoundValue<int32_t>(0), 0, 3);
    // A step index counts from the minimum; with a minimum of 0 it equals the value itself.
    EXPECT_EQ(Utf8(steps.GetStepContent(2).GetText()), "2");
    EXPECT_EQ(Utf8(steps.GetDisplayContentAt01(0.5).GetText()), "2");
    steps.SetStep(1);
    EXPECT_EQ(steps.GetValue(), 1);
    EXPECT_EQ(steps.GetStepIndex(), 1);
}

TEST(Number, StorageTexts) {
    Real tenth(ZBoundValue<double>(0.1), 0, 1);
    // One number has three texts: GetText with six decimals, the stored text without trailing
    // zeros, and the display text by the format.
    EXPECT_EQ(Utf8(tenth.GetText()), "0.100000");
    ZXmlItem item;
    EXPECT_TRUE(tenth.Store(item));
    EXPECT_EQ(AttributeOf(item, "value"), "0.1");
    EXPECT_EQ(Utf8(tenth.FormatValue()), "0.1000");

    Float f(ZBoundValue<float>(0.5f), 0, 1);
    // The name becomes the attribute's name, so several values can share one item. Without a name
    // the attribute is "value".
    f.SetName("f");
    f.Store(item);
    // A float is stored with six decimals, unlike the double above.
    EXPECT_EQ(AttributeOf(item, "f"), "0.500000");

    // 2^40 needs more than 32 bits, so a narrowing anywhere on the way to the text would show.
    Int64 big(ZBoundValue<int64_t>(int64_t(1) << 40), 0, int64_t(1) << 41);
    big.SetName("big");
    big.Store(item);
    EXPECT_EQ(AttributeOf(item, "big"), "1099511627776");
    EXPECT_EQ(Utf8(big.GetText()), "1099511627776");
}

TEST(Number, LoadTakesStoredTextsAsTheyAre) {
    struct Case {
        const char* text;
        bool hasAttribute;
        double real;
        int32_t integer;
    } cases[] = {
        {"abc", true, 0, 7},     // the real reader cannot fail, the integer reader can
        {"12xyz", true, 12, 12}, // the leading number counts
        {"250", true, 250, 250}, // no clamping on load
        {"", false, 40, 40},     // a missing attribute restores the default
        {"-3", true, -3, -3},
    };
    for (const Case& c : cases) {
        Real r(ZBoundValue<double>(40.0), 0, 100);
        // The 7 differs from the default of 40, so the result tells a value left alone (7) from
        // one set back to its default (40).
        r.SetText("7");
        Int i(ZBoundValue<int32_t>(40), 0, 100);
        i.SetText("7");
        ZXmlItem item;
        if (c.hasAttribute) item.SetAttribute("value", c.text);
        r.Load(item);
        i.Load(item);
        EXPECT_EQ(r.GetValue(), c.real) << c.text;
        EXPECT_EQ(i.GetValue(), c.integer) << c.text;
    }

    // The 16-bit value reads with its own reader and keeps the low 16 bits of wider texts.
    Short s(ZBoundValue<int16_t>(int16_t(0)), -100, 100);
    ZXmlItem item;
    item.SetAttribute("value", "xyz");
    s.Load(item);
    EXPECT_EQ(s.GetValue(), 0);
    // 65537 = 65536 + 1, so the low 16 bits hold 1.
    item.SetAttribute("value", "65537");
    s.Load(item);
    EXPECT_EQ(s.GetValue(), 1);
    s.SetText("-2");
    EXPECT_EQ(s.GetValue(), -2);
}

TEST(Number, ChangedAnswers) {
    Real v(ZBoundValue<double>(50.0), 0, 100);
    // The answer says whether the value changed, not whether the call worked: it already is at its
    // default.
    EXPECT_FALSE(v.SetToDefault());
    v.Set01(0);
    EXPECT_TRUE(v.SetToDefault());
    // Position 0.5 is 50, the value that the default has just restored.
    EXPECT_FALSE(v.Set01(0.5));
    EXPECT_TRUE(v.ParseText("70"));
    EXPECT_FALSE(v.ParseText("70"));
    EXPECT_TRUE(v.ParseText("500")); // clamped to 100
    EXPECT_EQ(v.GetValue(), 100);
    // The filters are shared objects, so comparing addresses is enough.
    EXPECT_EQ(&v.GetCharFilter(), &ZCharFilter::FloatFilter::Instance);
    Int i;
    EXPECT_EQ(&i.GetCharFilter(), &ZCharFilter::IntegerFilter::Instance);
}

TEST(Scale, ViewsBendThePosition) {
    Real inner(ZBoundValue<double>(25.0), 0, 100);
    inner.SetFormat("{0;.2} x");
    // The view shows the square root of the inner position: 25 of 100 is 0.25, seen as 0.5.
    // Setting goes the other way, by squaring. False leaves the ownership with the caller, as
    // inner lives on the stack.
    ZValueScaleSqr sqr(&inner, false);
    EXPECT_DOUBLE_EQ(sqr.Get01(), 0.5);
    EXPECT_TRUE(sqr.Set01(0.4));
    // This is what 0.4 * 0.4 gives in double arithmetic, not a rounded 0.16.
    EXPECT_DOUBLE_EQ(inner.Get01(), 0.16000000000000003);
    sqr.Set01(0.5);
    EXPECT_DOUBLE_EQ(inner.Get01(), 0.25);
    EXPECT_EQ(Utf8(sqr.GetDisplayContentAt01(0.5).GetText()), "25.00 x");
    // StepBy moves the view's position by a thousandth per step.
    sqr.StepBy(100);
    // 0.5 + 100 / 1000 = 0.6 on the view, which is 0.36 inside.
    EXPECT_NEAR(inner.Get01(), 0.36, 1e-12);

    inner.Set01(0.0625);
    // The exponent is 4 here: 0.5^4 = 0.0625. The view reads its position from the inner value, so
    // changes made directly there are seen at once.
    ZValueScalePower<4> fourth(&inner, false);
    EXPECT_DOUBLE_EQ(fourth.Get01(), 0.5);
    fourth.Set01(0.5);
    EXPECT_DOUBLE_EQ(inner.GetValue(), 6.25);
    EXPECT_EQ(Utf8(fourth.GetDisplayContentAt01(0.5).GetText()), "6.25 x");

    // Texts, storage and parsing stay the inner value's own.
    EXPECT_EQ(Utf8(fourth.GetText()), "6.250000");
    EXPECT_EQ(Utf8(fourth.GetDisplayText()), "6.25 x");
    // The display text is read back through the inner format, so the " x" behind the number does
    // no harm.
    EXPECT_TRUE(fourth.SetFromDisplayText("50 x"));
    EXPECT_EQ(inner.GetValue(), 50);
    ZXmlItem item;
    fourth.Store(item);
    EXPECT_EQ(AttributeOf(item, "value"), "50");
    EXPECT_EQ(&fourth.GetCharFilter(), &ZCharFilter::FloatFilter::Instance);
    EXPECT_EQ(fourth.GetMenuColumns(), 0);
}

TEST(Scale, OwnedInnerValueGoesWithTheView) {
    int32_t deaths = 0;
    // Counts its own destructions. The view deletes it through a base class pointer, which reaches
    // this destructor only because the base one is virtual.
    struct Counted : Real {
        int32_t* deaths;
        explicit Counted(int32_t* d) : Real(ZBoundValue<double>(0.0), 0, 1), deaths(d) {}
        ~Counted() override { ++*deaths; }
    };
    { ZValueScaleSqr owned(new Counted(&deaths), true); }
    EXPECT_EQ(deaths, 1);
    // Here the counter must stay at 1: kept lives on the stack and is destroyed at the end of the
    // test, after the check. The counter is declared before it, so it is still there at that
    // point.
    Counted kept(&deaths);
    { ZValueScaleSqr borrowed(&kept, false); }
    EXPECT_EQ(deaths, 1);
}

} // namespace
