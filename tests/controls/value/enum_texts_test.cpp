// The texts value controls show for a position and for a step: every framework enumeration with
// its names in order, and the three number types whose position text is computed their own way.

#include <string>

#include "core/ZThread.h"
#include "tests/controls/value/ValueKit.h"
#include "values/ZEnumNames.h"
#include "values/ZValueEnum.h"

namespace {

// One row describes one enumeration. The two function pointers hide its type, so that enumerations
// of different types fit in one array and run through the same checks.
struct Table {
    const char* what;
    int32_t count;
    const char* first;
    const char* last;
    ZString (*atStep)(int32_t step, uint8_t* flags);
    ZString (*at01)(double x);
};

// The lambdas capture nothing, which lets them convert to the plain function pointers of the
// table. Each call builds its own value starting at 0, so no result depends on an earlier call.
template <class E>
Table Of(const char* what, int32_t count, const char* first, const char* last) {
    return {what,
            count,
            first,
            last,
            [](int32_t step, uint8_t* flags) {
                ZValueEnum<E> v{ZBoundValue<int32_t>(0)};
                // The reference is held in a variable because both the flags and the text are read
                // from it. A step without content reports flags 0 and an empty text.
                ZContentRef c = v.GetStepContent(step);
                *flags = c.Get() ? c.Get()->textFlags : 0;
                return c.GetText();
            },
            [](double x) {
                ZValueEnum<E> v{ZBoundValue<int32_t>(0)};
                return v.GetDisplayContentAt01(x).GetText();
            }};
}

// Only the ends are compared by name. The count is pinned from both sides: step count - 1 must
// give the last name and step count must give nothing, so adding or removing a name fails here
// until the row is updated.
TEST(EnumerationTexts, EveryTableHasItsNamesInOrder) {
    const Table tables[] = {
        Of<ZAttackReleaseProcessorMode>("attack/release", 8, "Slowest", "Custom (logarithmic)"),
        Of<ZStdIcon>("icon", 53, "left", "phone"),
        Of<ZStdBitmap>("bitmap", 5, "yes", "exclamation"),
        Of<ZStdCursor>("cursor", 14, "arrow", "hollow"),
        Of<ZStdFont>("font", 8, "normal", "large4"),
        Of<ZStdColor>("colour", 8, "text", "blue"),
        Of<ZHorizontalObjectLayout>("horizontal", 3, "Left", "Right"),
        Of<ZVerticalObjectLayout>("vertical", 3, "Top", "Bottom"),
        Of<ZLocaleLanguage>("language", 142, "Default", "Nynorsk"),
        Of<ZLocaleCountry>("country", 241, "Default", "Zimbabwe"),
        Of<ZThread::Priority>("priority", 7, "Idle", "Critical"),
        Of<ZControlType>("control type", 22, "empty", "menubar"),
        Of<ZCaptionType>("caption", 4, "none", "large"),
        Of<ZModalValue>("modal", 5, "none", "no"),
        Of<ZCheckBoxState>("check", 3, "off", "grayed"),
    };
    for (const Table& t : tables) {
        SCOPED_TRACE(t.what);
        uint8_t flags = 0;
        EXPECT_EQ(Utf8(t.atStep(0, &flags)), t.first);
        EXPECT_EQ(flags, 24);
        EXPECT_EQ(Utf8(t.atStep(t.count - 1, &flags)), t.last);
        EXPECT_EQ(Utf8(t.atStep(t.count, &flags)), "") << "past the names";
        // Positions 0 and 1 must reach the same two names as the first and last step.
        EXPECT_EQ(Utf8(t.at01(0)), t.first);
        EXPECT_EQ(Utf8(t.at01(1)), t.last);
    }
    // Position to index: floor(x (c - 1) + 0.5).
    const Table check = Of<ZCheckBoxState>("check", 3, "off", "grayed");
    // With three names, 0.74 gives 0.74 * 2 + 0.5 = 1.98 and so index 1, while 0.75 gives exactly
    // 2.0 and index 2. In the same way 0.24 gives 0.98 and stays at index 0.
    EXPECT_EQ(Utf8(check.at01(0.74)), "on");
    EXPECT_EQ(Utf8(check.at01(0.75)), "grayed");
    EXPECT_EQ(Utf8(check.at01(0.24)), "off");
}

TEST(EnumerationTexts, NumbersShowTheirPositionTextTheirOwnWay) {
    ZValueNumber<int16_t, int32_t, 1, 0> small(ZBoundValue<int16_t>(int16_t(7)), -10, 10);
    // Halfway through -10..10 is 0, which differs from the stored 7, so the text must come from
    // the position and not from the current value.
    EXPECT_EQ(Utf8(small.GetDisplayContentAt01(0.5).GetText()), "0");
    EXPECT_EQ(small.GetDisplayContentAt01(0.5).Get()->textFlags, 24);
    EXPECT_EQ(small.GetValue(), 7) << "the value is not changed";
    ZValueNumber<float, double, 0, 0> real(ZBoundValue<float>(0.0f), 0.0f, 1.0f);
    // The text is taken while the value is still 0. Setting the value to 0.3 afterwards must then
    // show the same text, although the value is stored as a float and the position is a double.
    const std::string at = Utf8(real.GetDisplayContentAt01(0.3).GetText());
    real.SetValue(0.3f);
    EXPECT_EQ(at, Utf8(real.GetDisplayText())) << "the text of 0.3 itself";
    // The top of the range is 2 to the power of 40, which does not fit in 32 bits. A double still
    // holds it exactly, so position 1 must give every digit.
    ZValueNumber<int64_t, int64_t, 1, 0> wide(ZBoundValue<int64_t>(int64_t(0)), 0, int64_t(1) << 40);
    EXPECT_EQ(Utf8(wide.GetDisplayContentAt01(1).GetText()), "1099511627776");
}

} // namespace
