// Reading typed texts back into values: the format's placeholder, the readers' failure rules,
// malformed formats, and the list and enumeration lookups.

#include <gtest/gtest.h>

#include "ValueTestSupport.h"
#include "core/ZException.h"
#include "values/ZEnumNames.h"
#include "values/ZValueEnum.h"
#include "values/ZValueList.h"
#include "values/ZValueNumber.h"
#include "values/ZValueUnits.h"

namespace {

using Real = ZValueNumber<double, double, 0, 0>;
using Int = ZValueNumber<int32_t, int32_t, 1, 0>;

// The rows share one start value of 1 and one range of -10 to 100. The change answer is checked
// for the real alone, because the two readers can differ on one text: "abc" turns the real into 0
// and leaves the integer at 1.
TEST(Parse, NumbersThroughTheirFormat) {
    struct Case {
        const char* format;
        const char* text;
        bool changed;
        double real;     // starting from 1
        int32_t integer; // starting from 1
    } cases[] = {
        {"{0;.2} dB", "3.5 dB", true, 3.5, 3},
        {"{0;.2} dB", "3.5", true, 3.5, 3},
        {"{0;.2} dB", "3.5dB", true, 3.5, 3},
        {"{0;.2} dB", " 3.5 dB", true, 0, 1}, // a leading blank captures an empty field
        {"{0}", "abc", true, 0, 1},           // reals cannot fail, integers can
        {"{0}", "", false, 1, 1},             // nothing captured
        {"{0}", "7 apples", true, 7, 7},
        {"{0;x}", "1F", false, 1, 31},  // the hexadecimal flag reaches the integer reader
        {"{0}", "-20", true, -10, -10}, // then clamped
        {"{0}", "1", false, 1, 1},
    };
    for (const Case& c : cases) {
        // Both values are built anew for every row, since a change is measured against the
        // starting 1. The row with "1" expects false only because of that start.
        Real r(ZBoundValue<double>(1.0), -10, 100);
        r.SetFormat(c.format);
        Int i(ZBoundValue<int32_t>(1), -10, 100);
        i.SetFormat(c.format);
        // The answer tells whether the value moved, not whether the text was readable: "1F" gives
        // the real 1, which it already holds, so the answer is false.
        const bool realChanged = r.ParseText(c.text);
        i.ParseText(c.text);
        EXPECT_EQ(r.GetValue(), c.real) << c.format << " / '" << c.text << "'";
        EXPECT_EQ(i.GetValue(), c.integer) << c.format << " / '" << c.text << "'";
        EXPECT_EQ(realChanged, c.changed) << c.format << " / '" << c.text << "'";
    }
}

TEST(Parse, UnitWordsAreNeverInterpreted) {
    ZValueFrequency frequency(ZBoundValue<double>(1000.0), 1, 20000);
    // The result is 1.5 and not 1500. The minimum of 1 leaves room for it, so limiting to the
    // range does not hide what was read.
    EXPECT_TRUE(frequency.ParseText("1.5 kHz"));
    EXPECT_EQ(frequency.GetValue(), 1.5);

    ZValueTimeMS time(ZBoundValue<double>(0.5), 0, 1);
    // The value is held in seconds and typed in milliseconds, so 20 becomes 20 / 1000 = 0.02
    // whichever unit follows the number.
    time.ParseText("20 s");
    EXPECT_DOUBLE_EQ(time.GetValue(), 0.02);
    time.ParseText("20 ms");
    EXPECT_DOUBLE_EQ(time.GetValue(), 0.02);

    ZValuePan pan(ZBoundValue<double>(0.0), -1, 1);
    // The number is a percentage and its sign alone picks the side: 50 gives +0.5 in spite of the
    // word, -25 gives -0.25.
    pan.ParseText("50% left");
    EXPECT_DOUBLE_EQ(pan.GetValue(), 0.5);
    pan.ParseText("-25");
    EXPECT_DOUBLE_EQ(pan.GetValue(), -0.25);

    // A unit value without its own parser reads through its format.
    ZValueGain gain(ZBoundValue<double>(0.0), -24, 24);
    EXPECT_TRUE(gain.ParseText("+3.5 dB"));
    EXPECT_EQ(gain.GetValue(), 3.5);
}

TEST(Parse, FailedReadLeavesTheAssignedFlag) {
    // An empty binding starts unassigned. A failed read has to keep it so, or a value nobody has
    // set would pass for a chosen one.
    Int i(ZBoundValue<int32_t>(), 0, 100);
    EXPECT_FALSE(i.ParseText("none"));
    EXPECT_FALSE(i.IsAssigned());
    EXPECT_FALSE(i.ParseText(""));
    EXPECT_FALSE(i.IsAssigned());
    EXPECT_TRUE(i.SetFromDisplayText("5"));
    EXPECT_TRUE(i.IsAssigned());
}

TEST(Parse, MalformedFormatThrowsToTheCaller) {
    Real r(ZBoundValue<double>(1.0), 0, 10);
    // This call stands outside the try block because the unclosed brace is accepted here and
    // reported only once a text is read through the format.
    r.SetFormat("{0;.2");
    try {
        r.ParseText("3");
        FAIL() << "no exception";
    } catch (const ZException& e) {
        EXPECT_EQ(Utf8(e.GetMessage()), "Formatting string ends in an argument specification.");
        EXPECT_EQ(e.GetCode(), 0);
    }
    EXPECT_THROW(r.SetFromDisplayText("3"), ZException);
    // Neither failed call has touched the value, so it still holds its starting 1.
    EXPECT_EQ(r.GetValue(), 1);
}

TEST(Parse, ListsMatchWholeItemsFoldingCase) {
    const char* const items[] = {"Left", "Right", "\xC3\xA9t\xC3\xA9"};
    int32_t index = 0;
    // The index is bound, so a match writes straight into the local variable. The count of 2 keeps
    // the third item out of the list.
    ZValueTextList list(ZBoundValue<int32_t>(&index), items, 2);
    EXPECT_TRUE(list.ParseText("right"));
    EXPECT_EQ(index, 1);
    EXPECT_FALSE(list.ParseText("RIGHT")); // equal, so unchanged
    EXPECT_FALSE(list.ParseText("up"));
    EXPECT_FALSE(list.ParseText("Righ"));
    EXPECT_EQ(index, 1);

    ZStringList names;
    names.Add("Alpha");
    names.Add(ZString(u"\u00c9t\u00e9")); // accented
    ZValueStringList strings(ZBoundValue<int32_t>(0), names, names.GetCount());
    EXPECT_TRUE(strings.ParseText("ete")); // accents fold to their base letters
    EXPECT_EQ(strings.GetIndex(), 1);
}

TEST(Parse, EnumerationsFallBackForUnknownNames) {
    ZValueEnum<ZSpectralAnalyzerChannelMode> mode(ZBoundValue<int32_t>(0));
    EXPECT_TRUE(mode.ParseText("left and right"));
    EXPECT_EQ(mode.GetIndex(), 3);
    // An unknown name moves the index from 3 to the fallback and counts as a change, whereas the
    // text list above keeps its index.
    EXPECT_TRUE(mode.ParseText("nowhere"));
    EXPECT_EQ(mode.GetIndex(), 2); // the fallback "Mix"
    EXPECT_FALSE(mode.ParseText(""));
    EXPECT_EQ(mode.GetIndex(), 2);
}

} // namespace
