// Values defined by markup: the starting state of every value tag and the definition attributes.

#include <gtest/gtest.h>

#include <memory>

#include "ValueTestSupport.h"
#include "io/ZXmlItem.h"
#include "values/ZEnumNames.h"
#include "values/ZValueDefinition.h"
#include "values/ZValueEnum.h"
#include "values/ZValueNumber.h"
#include "values/ZValueUnits.h"

namespace {

// These tests build values from a markup tag and its attributes, then check the class chosen, the
// range, the steps, the name and the stored text. Define fills an item and hands it to
// ZValueDefinition::Create, and the caller owns the result. For the number tags, ReadNumber finds
// the matching template instantiation and copies its state into a Reading as doubles, so that one
// table can compare integer and floating types alike. A Reading whose found is still false means
// that no listed instantiation matched.
struct Reading {
    bool found = false;
    double value = 0, minimum = 0, maximum = 0, fine = 0, coarse = 0;
};

// Leaves r untouched when the cast fails, so several attempts can share one Reading.
template <class V>
bool ReadAs(ZValue* value, Reading& r) {
    auto* v = dynamic_cast<V*>(value);
    if (!v) return false;
    // The braces fill Reading in the order its fields are declared, so a field inserted there must
    // be inserted here too. Doubles hold 64-bit integers exactly only up to 2^53, far above the
    // limits used here.
    r = {true,
         double(v->GetValue()),
         double(v->GetMinimum()),
         double(v->GetMaximum()),
         double(v->GetFineStep()),
         double(v->GetCoarseStep())};
    return true;
}

Reading ReadNumber(ZValue* v) {
    Reading r;
    // The || chain stops at the first instantiation that fits. A class derived from one of them is
    // matched through its base, so the named number classes need no entry, but a tag built on
    // another instantiation does.
    ReadAs<ZValueNumber<double, double, 0, 0>>(v, r) || ReadAs<ZValueNumber<double, double, 0, 1>>(v, r) ||
        ReadAs<ZValueNumber<float, double, 0, 0>>(v, r) ||
        ReadAs<ZValueNumber<int32_t, int32_t, 1, 0>>(v, r) ||
        ReadAs<ZValueNumber<int16_t, int32_t, 1, 0>>(v, r) ||
        ReadAs<ZValueNumber<int64_t, int64_t, 1, 0>>(v, r);
    return r;
}

// Its address fills the "is" column of the tables below. A derived class passes as well, so a true
// result does not prove the exact class.
template <class V>
bool Is(ZValue* v) {
    return dynamic_cast<V*>(v) != nullptr;
}

// The tag is given both as the item's name and as the argument of Create. The result is null for a
// tag that makes no value, so callers check it before use where that can happen.
std::unique_ptr<ZValue> Define(const char* tag,
                               std::initializer_list<std::pair<const char*, const char*>> attributes = {}) {
    ZXmlItem item;
    item.SetName(tag);
    for (const auto& [name, text] : attributes)
        item.SetAttribute(name, text);
    return std::unique_ptr<ZValue>(ZValueDefinition::Create(tag, item));
}

TEST(Definition, StartingStateOfEveryNumberTag) {
    // These are 0.0004, 0.1, 0.01 and 0.001 rounded to single precision and widened to double.
    // EXPECT_DOUBLE_EQ allows only four units in the last place, so the plain double literals
    // would not match.
    const double single0004 = 0.00039999998989515007, single01 = 0.10000000149011612,
                 single001 = 0.009999999776482582, single0001 = 0.0010000000474974513;
    // The base-10 logarithms of 20 and 20000. They lie 3 apart, so the frequencylog row expects
    // steps of 0.003 and 0.03, and its starting value 2 stands for 100.
    const double logLow = 1.3010299956639813, logHigh = 4.301029995663981;
    struct Case {
        const char* tag;
        bool (*is)(ZValue*);
        double value, minimum, maximum, fine, coarse;
    } cases[] = {
        {"int", Is<ZValueNumber<int32_t, int32_t, 1, 0>>, 0, 0, 100, 1, 10},
        {"int32", Is<ZValueNumber<int32_t, int32_t, 1, 0>>, 0, 0, 100, 1, 10},
        {"int64", Is<ZValueNumber<int64_t, int64_t, 1, 0>>, 0, 0, 100, 1, 10},
        {"int16", Is<ZValueNumber<int16_t, int32_t, 1, 0>>, 0, 0, 100, 1, 10},
        {"float", Is<ZValueNumber<float, double, 0, 0>>, 0, 0, 100, single01, 1},
        {"double", Is<ZValueNumber<double, double, 0, 0>>, 0, 0, 100, 0.1, 1},
        {"stepdouble", Is<ZValueStepDouble>, 0, 0, 100, 0.1, 1},
        {"percents", Is<ZValuePercents>, 0, 0, 1, 0.001, 0.01},
        {"signalgeneratorshape", Is<ZValueSignalGeneratorShape>, 5, 0, 15, 0.015, 0.15},
        {"frequency", Is<ZValueFrequency>, 1000, 20, 20000, 1, 100},
        {"frequencylog", Is<ZValueFrequencyLog>, 2, logLow, logHigh, (logHigh - logLow) * 0.001,
         (logHigh - logLow) * 0.01},
        {"frequencylinear", Is<ZValueFrequencyLinear>, 1000, 20, 20000, 19.98, 199.8},
        {"volume", Is<ZValueVolume>, 1, 0, 1, single0004, single01},
        {"panorama", Is<ZValuePan>, 0, -1, 1, single001, single01},
        {"pitch", Is<ZValuePitch>, 1, 0.25, 4, 0.0375, 0.375},
        {"timems", Is<ZValueTimeMS>, 1, 0, 1, single0001, single001},
    };
    for (const Case& c : cases) {
        auto v = Define(c.tag);
        // Fatal, because the checks below dereference the value; a null one ends the test, with
        // the later rows unchecked.
        ASSERT_TRUE(v) << c.tag;
        EXPECT_TRUE(c.is(v.get())) << c.tag;
        const Reading r = ReadNumber(v.get());
        ASSERT_TRUE(r.found) << c.tag;
        EXPECT_DOUBLE_EQ(r.value, c.value) << c.tag;
        EXPECT_DOUBLE_EQ(r.minimum, c.minimum) << c.tag;
        EXPECT_DOUBLE_EQ(r.maximum, c.maximum) << c.tag;
        EXPECT_DOUBLE_EQ(r.fine, c.fine) << c.tag;
        EXPECT_DOUBLE_EQ(r.coarse, c.coarse) << c.tag;
        EXPECT_EQ(Utf8(v->GetName()), "value") << c.tag;
    }
    // The step is separate from the fine step and has no field in Reading: here it is 0.01, while
    // the fine step is 0.1.
    auto step = Define("stepdouble");
    EXPECT_DOUBLE_EQ(static_cast<ZValueStepDouble*>(step.get())->GetStep(), 0.01);
}

TEST(Definition, StartingStateOfEveryEnumerationTag) {
    struct Case {
        const char* tag;
        bool (*is)(ZValue*);
        int32_t members;
    } cases[] = {
        {"stdicon", Is<ZValueEnum<ZStdIcon>>, 53},
        {"stdbitmap", Is<ZValueEnum<ZStdBitmap>>, 5},
        {"stdcursor", Is<ZValueEnum<ZStdCursor>>, 14},
        {"stdfont", Is<ZValueEnum<ZStdFont>>, 8},
        {"stdcolor", Is<ZValueEnum<ZStdColor>>, 8},
        {"horizontalobjectlayout", Is<ZValueEnum<ZHorizontalObjectLayout>>, 3},
        {"verticalobjectlayout", Is<ZValueEnum<ZVerticalObjectLayout>>, 3},
        {"language", Is<ZValueEnum<ZLocaleLanguage>>, 142},
        {"country", Is<ZValueEnum<ZLocaleCountry>>, 241},
        {"threadpriority", Is<ZValueEnum<ZThread::Priority>>, 7},
        {"controltype", Is<ZValueEnum<ZControlType>>, 22},
        {"captiontype", Is<ZValueEnum<ZCaptionType>>, 4},
        {"modalvalue", Is<ZValueEnum<ZModalValue>>, 5},
        {"checkboxstate", Is<ZValueEnum<ZCheckBoxState>>, 3},
    };
    for (const Case& c : cases) {
        auto v = Define(c.tag);
        ASSERT_TRUE(v) << c.tag;
        EXPECT_TRUE(c.is(v.get())) << c.tag;
        // One step per member, not one per gap between members: 3 members give 3. Adding a member
        // to an enumeration changes its row.
        EXPECT_EQ(v->GetStepCount(), c.members) << c.tag;
        EXPECT_EQ(v->Get01(), 0) << c.tag; // member 0
    }
}

TEST(Definition, TagsCompareWithoutCaseAndUnknownTagsMakeNothing) {
    EXPECT_TRUE(ZValueDefinition::IsValueTag("Double"));
    EXPECT_TRUE(Define("STDFONT"));
    EXPECT_FALSE(ZValueDefinition::IsValueTag("button"));
    EXPECT_FALSE(Define("button"));
    EXPECT_FALSE(Define(""));
}

TEST(Definition, NumbersAreNotClampedByTheirDefinition) {
    auto v = Define("double", {{"min", "0"}, {"max", "10"}, {"value", "20"}});
    auto* d = static_cast<ZValueNumber<double, double, 0, 0>*>(v.get());
    EXPECT_EQ(d->GetValue(), 20);
    EXPECT_EQ(d->GetDefault(), 20);
    EXPECT_DOUBLE_EQ(d->GetFineStep(), 0.1); // the steps of 0 to 100 stay
    EXPECT_DOUBLE_EQ(d->GetCoarseStep(), 1);
    // Going back to the default applies the limit that the definition skipped: the default 20
    // meets the maximum 10 and gives 10.
    EXPECT_TRUE(d->SetToDefault());
    EXPECT_EQ(d->GetValue(), 10);

    // "default" sets the value too; a later "value" wins for the value only.
    auto both = Define("int", {{"default", "30"}, {"value", "40"}});
    auto* i = static_cast<ZValueNumber<int32_t, int32_t, 1, 0>*>(both.get());
    EXPECT_EQ(i->GetValue(), 40);
    EXPECT_EQ(i->GetDefault(), 30);
    EXPECT_TRUE(i->IsAssigned());

    auto small = Define("int16", {{"max", "70000"}, {"value", "-3"}});
    auto* s = static_cast<ZValueNumber<int16_t, int32_t, 1, 0>*>(small.get());
    // The limit is cut to 16 bits rather than held at 32767, so 70000 becomes 4464.
    EXPECT_EQ(s->GetMaximum(), int16_t(70000 - 65536)); // the low 16 bits
    // Below the minimum of 0, yet kept as given.
    EXPECT_EQ(s->GetValue(), -3);
}

TEST(Definition, FineAndCoarseSteps) {
    struct Case {
        const char* inc;
        const char* maxinc;
        // With inc alone, the coarse step is raised only when it would fall below the fine one:
        // 0.5 leaves it at 1, 5 lifts it to 5. With maxinc alone, the fine step stays 0.1.
        double fine, coarse;
    } cases[] = {
        {"0.5", nullptr, 0.5, 1}, {"5", nullptr, 5, 5}, {"0.5", "2", 0.5, 2}, {nullptr, "3", 0.1, 3}};
    for (const Case& c : cases) {
        // Built by hand instead of through Define, so that an attribute marked null is left out
        // altogether.
        ZXmlItem item;
        if (c.inc) item.SetAttribute("inc", c.inc);
        if (c.maxinc) item.SetAttribute("maxinc", c.maxinc);
        std::unique_ptr<ZValue> v(ZValueDefinition::Create("double", item));
        auto* d = static_cast<ZValueNumber<double, double, 0, 0>*>(v.get());
        EXPECT_DOUBLE_EQ(d->GetFineStep(), c.fine)
            << (c.inc ? c.inc : "-") << "/" << (c.maxinc ? c.maxinc : "-");
        EXPECT_DOUBLE_EQ(d->GetCoarseStep(), c.coarse)
            << (c.inc ? c.inc : "-") << "/" << (c.maxinc ? c.maxinc : "-");
    }
}

TEST(Definition, FrequencyRecomputesItsLogarithmicRange) {
    auto v = Define("frequency", {{"min", "100"}, {"max", "1000"}, {"value", "100"}});
    // The range 100 to 1000 runs from 2 to 3 in logarithms, so position 0.5 is 10^2.5, about
    // 316.23. Limits still taken from the starting range of 20 to 20000 would give about 632.46
    // there.
    EXPECT_NEAR(v->Get01(), 0, 1e-12);
    v->Set01(1);
    EXPECT_NEAR(static_cast<ZValueFrequency*>(v.get())->GetValue(), 1000, 1e-9);
    v->Set01(0.5);
    EXPECT_NEAR(static_cast<ZValueFrequency*>(v.get())->GetValue(), 316.22776601683796, 1e-9);
}

TEST(Definition, IdFormatAndStoredUnits) {
    auto v = Define("double", {{"id", "gain"}, {"format", "{0;.1} dB"}, {"value", "2.26"}});
    EXPECT_EQ(Utf8(v->GetName()), "gain");
    EXPECT_EQ(Utf8(v->GetDisplayText()), "2.3 dB");
    ZXmlItem item;
    v->Store(item);
    // The id serves as the attribute's key, and the number is stored unrounded although the format
    // shows 2.3.
    EXPECT_EQ(AttributeOf(item, "gain"), "2.26");
    EXPECT_EQ(AttributeOf(item, "value"), "<none>");

    // Attributes are in the stored units: a volume takes gain factors.
    auto volume = Define("volume", {{"value", "0.5"}});
    EXPECT_DOUBLE_EQ(static_cast<ZValueVolume*>(volume.get())->GetValue(), 0.5);
}

TEST(Definition, EnumerationsByName) {
    auto bold = Define("stdfont", {{"value", "bold"}});
    auto* font = static_cast<ZValueEnum<ZStdFont>*>(bold.get());
    EXPECT_EQ(font->GetIndex(), 1);
    EXPECT_EQ(font->GetDefault(), 1);
    // Moves off the default first, so that SetToDefault has a change to make.
    font->SetStep(4);
    EXPECT_TRUE(font->SetToDefault());
    EXPECT_EQ(font->GetIndex(), 1);

    // A name that no member bears still makes a value, resting on member 0.
    auto unknown = Define("stdfont", {{"value", "heavy"}});
    EXPECT_EQ(static_cast<ZValueEnum<ZStdFont>*>(unknown.get())->GetIndex(), 0);

    auto both = Define("stdcursor", {{"id", "cursor"}, {"default", "wait"}, {"value", "hollow"}});
    auto* cursor = static_cast<ZValueEnum<ZStdCursor>*>(both.get());
    // Index 13 is the last of the 14 cursors. The default stays at "wait", member 1, whereas a
    // value given alone, as for "bold" above, sets the default too.
    EXPECT_EQ(cursor->GetIndex(), 13);
    EXPECT_EQ(cursor->GetDefault(), 1);
    EXPECT_EQ(Utf8(cursor->GetName()), "cursor");
    EXPECT_TRUE(cursor->IsAssigned());
}

} // namespace
