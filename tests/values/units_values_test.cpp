// Unit values: their steps, texts, parsing and the logarithmic and quantised behaviours.

#include <cmath>

#include <gtest/gtest.h>

#include "gui/ZContentRef.h"
#include "io/ZXmlItem.h"
#include "tests/values/format_text.h"
#include "values/ZValueScale.h"
#include "values/ZValueUnits.h"

namespace {

// The rows follow one rule: a class keeps its own pair of steps unless the fine one exceeds a
// hundredth of the range. Then a hundredth and a tenth of the range take their place.
TEST(UnitValues, StepsAreSinglePrecisionConstantsOrAHundredthOfTheRange) {
    struct Case {
        const char* label;
        ZValueReal* value;
        double fine;
        double coarse;
    };
    ZValueVolume volume(ZBoundValue<double>(1.0), 0, 1);
    // A hundredth of this range is 0.0001, below the usual fine step of about 0.0004, so both
    // steps shrink with the range.
    ZValueVolume narrowVolume(ZBoundValue<double>(0.0), 0, 0.01);
    ZValueTimeMS time(ZBoundValue<double>(1.0), 0, 1);
    ZValuePan pan(ZBoundValue<double>(0.0), -1, 1);
    ZValuePan narrowPan(ZBoundValue<double>(0.0), 0, 0.5);
    // The range is 3.75 wide, which gives 0.0375 and 0.375. The wide pitch below has room for the
    // constants 0.1 and 1.
    ZValuePitch pitch(ZBoundValue<double>(1.0), 0.25, 4);
    ZValuePitch widePitch(ZBoundValue<double>(1.0), 0, 100);
    // Here the quantising step serves as the fine step and ten of them as the coarse one. The step
    // of 5 in the next value is more than a hundredth of 100, so it gives way to 1 and 10.
    ZValueStepDouble stepped(ZBoundValue<double>(0.0), 0.1, 0, 100);
    ZValueStepDouble coarseStep(ZBoundValue<double>(0.0), 5, 0, 100);
    for (const Case& c : {Case{"volume", &volume, 0.00039999998989515007, 0.10000000149011612},
                          Case{"narrow volume", &narrowVolume, 0.0001, 0.001},
                          Case{"time", &time, 0.0010000000474974513, 0.009999999776482582},
                          Case{"pan", &pan, 0.009999999776482582, 0.10000000149011612},
                          Case{"narrow pan", &narrowPan, 0.005, 0.05}, Case{"pitch", &pitch, 0.0375, 0.375},
                          Case{"wide pitch", &widePitch, 0.10000000149011612, 1},
                          Case{"step 0.1", &stepped, 0.1, 1}, Case{"step 5", &coarseStep, 1, 10}}) {
        EXPECT_DOUBLE_EQ(c.value->GetFineStep(), c.fine) << c.label;
        EXPECT_DOUBLE_EQ(c.value->GetCoarseStep(), c.coarse) << c.label;
    }
    // Exactly the widened single-precision constants, not the nearest doubles.
    EXPECT_EQ(volume.GetFineStep(), 0.00039999998989515007);
    EXPECT_EQ(time.GetCoarseStep(), 0.009999999776482582);
}

TEST(UnitValues, FrequencyIsLogarithmic) {
    // The range covers three decades, from 20 to 20000. The value 200 lies one decade above the
    // bottom, hence the position 1/3.
    ZValueFrequency f(ZBoundValue<double>(200.0), 20, 20000);
    EXPECT_EQ(f.GetFineStep(), 1);
    EXPECT_EQ(f.GetCoarseStep(), 100);
    EXPECT_NEAR(f.Get01(), 1.0 / 3, 1e-12);
    // The step is taken on the position and not in hertz: 0.001 of three decades multiplies the
    // value by 10^0.003, so 200 becomes about 201.4 although the fine step reads 1.
    EXPECT_TRUE(f.StepBy(1));
    EXPECT_NEAR(f.Get01(), 1.0 / 3 + 0.001, 1e-12);
    EXPECT_NEAR(f.GetValue(), std::pow(10.0, std::log10(20.0) + 3 * (1.0 / 3 + 0.001)), 1e-9);
    // Half way on a logarithmic scale is the geometric mean of the ends, about 632.46, and not
    // their average of 10010.
    EXPECT_TRUE(f.Set01(0.5));
    EXPECT_NEAR(f.GetValue(), std::sqrt(20.0 * 20000.0), 1e-9);
    EXPECT_EQ(Utf8(f.GetDisplayText()), "632 Hz");
    EXPECT_EQ(Utf8(f.GetDisplayContentAt01(1.0).GetText()), "20.0 kHz");
    EXPECT_EQ(Utf8(f.GetDisplayContentAt01(0.0).GetText()), "20.0 Hz");
    EXPECT_EQ(f.GetDisplayContentAt01(0.0).GetTextFlags(), 24);

    // A hundredth of the 49 Hz range is below the usual fine step of 1, so the range decides both
    // steps.
    ZValueFrequency narrow(ZBoundValue<double>(10.0), 1, 50);
    EXPECT_DOUBLE_EQ(narrow.GetFineStep(), 0.49);
    EXPECT_DOUBLE_EQ(narrow.GetCoarseStep(), 4.9);

    // One point: the position is 1. Outside the range (a value loaded as stored) the position is
    // not limited.
    ZValueFrequency point(ZBoundValue<double>(100.0), 100, 100);
    EXPECT_EQ(point.Get01(), 1);
    // SetValue does not limit to the range, so 2 stays in place. It lies one decade below the
    // minimum of 20, which puts it at -1/3.
    f.SetValue(2);
    EXPECT_NEAR(f.Get01(), -1.0 / 3, 1e-12);
}

TEST(UnitValues, FrequencyStoredAtZeroOrBelowStepsFromTheBottom) {
    // Loaded as stored (no clamping), such a value has no logarithmic position; a step used to
    // turn it into NaN, directly and through a scale view.
    for (const char* stored : {"0", "-5"}) {
        ZXmlItem item;
        item.SetAttribute(ZString("value"), ZString(stored));
        ZValueFrequency f(ZBoundValue<double>(1000.0), 20, 20000);
        f.Load(item);
        // The later checks mean something only if loading really left the value outside the range,
        // so this stops the test otherwise.
        ASSERT_EQ(f.GetValue(), ZString::ToDouble(ZString(stored))) << stored;
        EXPECT_TRUE(f.StepBy(1)) << stored;
        // The result is the minimum itself, not the minimum plus a step.
        EXPECT_DOUBLE_EQ(f.GetValue(), 20) << stored;

        ZValueFrequency inner(ZBoundValue<double>(1000.0), 20, 20000);
        inner.Load(item);
        ZValueScaleSqr view(&inner, false);
        // The view steps the value it wraps, so the result is read from the inner value and must
        // again be the minimum.
        EXPECT_TRUE(view.StepBy(1)) << stored;
        EXPECT_DOUBLE_EQ(inner.GetValue(), 20) << stored;
    }
}

TEST(UnitValues, FrequencyDefinitionRecomputesTheLogarithms) {
    ZValueFrequency f(ZBoundValue<double>(1000.0), 20, 20000);
    ZXmlItem item;
    item.SetAttribute(ZString("min"), ZString("100"));
    item.SetAttribute(ZString("max"), ZString("1000"));
    // Positions are worked out from the logarithms of the limits, so these must follow the new
    // range. With the old ones, 1000 would sit at about 0.57 and not at the top.
    f.LoadDefinition(item);
    EXPECT_DOUBLE_EQ(f.GetLogMinimum(), 2);
    EXPECT_DOUBLE_EQ(f.GetLogMaximum(), 3);
    EXPECT_DOUBLE_EQ(f.Get01(), 1);
    f.SetValue(100);
    EXPECT_DOUBLE_EQ(f.Get01(), 0);
}

TEST(UnitValues, FrequencyLogRefusesNumbersOfZeroAndBelow) {
    // This class stores the base-10 logarithm of the frequency, so the range 0 to 5 stands for 1
    // Hz to 100000 Hz.
    ZValueFrequencyLog f(ZBoundValue<double>(), 0, 5);
    ASSERT_FALSE(f.IsAssigned());
    // None of these texts yields a number with a logarithm. Each is refused without touching the
    // value or the assigned flag.
    for (const char* text : {"0", "-5", "abc", ""}) {
        EXPECT_FALSE(f.ParseText(ZString(text))) << text;
        EXPECT_EQ(f.GetValue(), 0) << text;
        EXPECT_FALSE(f.IsAssigned()) << text;
    }
    // The typed frequency is stored as log10(1000) = 3 and raised back to 1000 for display.
    EXPECT_TRUE(f.ParseText(ZString("1000")));
    EXPECT_DOUBLE_EQ(f.GetValue(), 3);
    EXPECT_TRUE(f.IsAssigned());
    EXPECT_EQ(Utf8(f.GetDisplayText()), "1000 Hz");
    // The exponent form is read as one number. Its logarithm is 9, which the range cuts to 5.
    EXPECT_TRUE(f.ParseText(ZString("1e9 Hz")));
    EXPECT_EQ(f.GetValue(), 5); // clamped
}

TEST(UnitValues, TextsAreReadInTheDisplayUnit) {
    ZValueVolume volume(ZBoundValue<double>(1.0), 0, 2);
    // Decibels become a linear factor through 10^(dB / 20), so -6 is stored as about 0.501.
    EXPECT_TRUE(volume.ParseText(ZString("-6")));
    EXPECT_DOUBLE_EQ(volume.GetValue(), std::pow(10.0, -0.3));
    EXPECT_EQ(Utf8(volume.GetDisplayText()), "-6.00 dB");

    ZValuePercents percents(ZBoundValue<double>(0.0), 0, 1);
    EXPECT_TRUE(percents.ParseText(ZString("50 %")));
    EXPECT_DOUBLE_EQ(percents.GetValue(), 0.5);
    EXPECT_EQ(Utf8(percents.GetDisplayText()), "50.0%");
    EXPECT_EQ(Utf8(percents.GetDisplayContentAt01(0.25).GetText()), "25.0%");

    ZValuePan pan(ZBoundValue<double>(0.0), -1, 1);
    EXPECT_TRUE(pan.ParseText(ZString("50% left"))); // the words are ignored
    EXPECT_DOUBLE_EQ(pan.GetValue(), 0.5);
    EXPECT_TRUE(pan.ParseText(ZString("-25")));
    EXPECT_EQ(Utf8(pan.GetDisplayText()), "25% left");
    // The text for a position is made without the current value: the middle of the range reads as
    // center while the pan itself is at -0.25.
    EXPECT_EQ(Utf8(pan.GetDisplayContentAt01(0.5).GetText()), "center");

    ZValueTimeMS time(ZBoundValue<double>(0.0), 0, 1);
    EXPECT_TRUE(time.ParseText(ZString("20 s")));
    EXPECT_DOUBLE_EQ(time.GetValue(), 0.02);
    EXPECT_EQ(Utf8(time.GetDisplayText()), "20 ms");

    ZValueDegreesFrom01 degrees(ZBoundValue<double>(0.0), 0, 1);
    // A full circle is 1, so 90 degrees is 90 / 360 = 0.25, and the text shows both readings.
    EXPECT_TRUE(degrees.ParseText(ZString("90")));
    EXPECT_DOUBLE_EQ(degrees.GetValue(), 0.25);
    EXPECT_EQ(Utf8(degrees.GetDisplayText()), "90\u00B0 (25.0%)");

    ZValueFrequency frequency(ZBoundValue<double>(1000.0), 1, 20000);
    EXPECT_TRUE(frequency.ParseText(ZString("1.5 kHz")));
    EXPECT_DOUBLE_EQ(frequency.GetValue(), 1.5);
    // The same number without a unit changes nothing, which shows that the kHz above had no
    // effect.
    EXPECT_FALSE(frequency.ParseText(ZString("1.5")));
}

TEST(UnitValues, FormatsOfGainAndPitch) {
    ZValueGain gain(ZBoundValue<double>(3.5), -24, 24);
    // The format writes the plus sign for positive gains. Reading takes the number as it stands,
    // without the decibel conversion of the volume.
    EXPECT_EQ(Utf8(gain.GetDisplayText()), "+3.50 dB");
    EXPECT_TRUE(gain.ParseText(ZString("-3 dB")));
    EXPECT_DOUBLE_EQ(gain.GetValue(), -3);

    ZValuePitch pitch(ZBoundValue<double>(1.5), 0.25, 4);
    EXPECT_EQ(Utf8(pitch.GetDisplayText()), "+1.50");
    EXPECT_TRUE(pitch.ParseText(ZString("2")));
    EXPECT_DOUBLE_EQ(pitch.GetValue(), 2);
}

TEST(UnitValues, OtherTexts) {
    ZValueFrequencyLinear linear(ZBoundValue<double>(440.0), 20, 20000);
    EXPECT_EQ(Utf8(linear.GetDisplayText()), "440 Hz");
    // The linear class measures plain distance: 440 is 420 above the minimum in a range of 19980.
    EXPECT_NEAR(linear.Get01(), 420.0 / 19980, 1e-12);

    // A fraction blends two neighbouring shapes: 2.5 is half way between them, so each gets 50%.
    ZValueSignalGeneratorShape shape(ZBoundValue<double>(2.5), 0, 15);
    EXPECT_EQ(Utf8(shape.GetDisplayText()), "50% Sine power 8, 50% Sine power 4");
    EXPECT_EQ(Utf8(shape.GetDisplayContentAt01(1).GetText()), "Mess");

    ZValueStepPercents stepPercents(ZBoundValue<double>(0.0), 0.05, 0, 1);
    // 33% is 0.33, or 6.6 steps of 0.05. It is rounded to 7 steps and stored as 0.35.
    EXPECT_TRUE(stepPercents.ParseText(ZString("33")));
    EXPECT_DOUBLE_EQ(stepPercents.GetValue(), 0.35);
    EXPECT_EQ(Utf8(stepPercents.GetDisplayText()), "35.0%");
}

// The text at a position of the scale, one row per class; the shape value's scale spans its
// fifteen shapes whatever range it was built with.
TEST(UnitValues, TextsAtAPositionOfTheScale) {
    ZValuePan pan(ZBoundValue<double>(0.0), -1, 1);
    ZValueDegreesFrom01 degrees(ZBoundValue<double>(0.0), 0, 1);
    ZValueSignalGeneratorShape shape(ZBoundValue<double>(2.5), 2, 3);
    ZValueVolume volume(ZBoundValue<double>(1.0), 0, 2);
    struct Case {
        const ZValue* value;
        double x;
        const char* text;
    };
    // A pan position maps onto -1 to 1, so 0.75 is the value 0.5 and reads as 50% right. Volume 0
    // needs a word because zero has no finite decibel figure.
    for (const Case& c :
         {Case{&pan, 0.5, "center"}, Case{&pan, 0.75, "50% right"}, Case{&pan, 0.25, "50% left"},
          Case{&degrees, 0.25, "90\u00b0 (25.0%)"}, Case{&shape, 1, "Mess"}, Case{&shape, 0, "Exponencial"},
          Case{&volume, 0, "silence"}})
        EXPECT_EQ(Utf8(c.value->GetDisplayContentAt01(c.x).GetText()), c.text) << c.text;
    // Showing a position never moves the value.
    EXPECT_DOUBLE_EQ(shape.GetValue(), 2.5);
}

TEST(UnitValues, StepDoubleQuantisesFromZeroThenLimits) {
    // Values go to the nearest multiple of the step, halves upwards, and then into the range: 1.26
    // is 12.6 steps and becomes 1.3, while 0.5 is already a multiple and is lifted to 0.8.
    ZValueStepDouble v(ZBoundValue<double>(1.0), 0.1, 0.8, 2);
    struct Case {
        double in;
        double out;
    };
    for (const Case& c :
         {Case{1.26, 1.3}, Case{2.04, 2.0}, Case{1.25, 1.3}, Case{0.5, 0.8}, Case{1.24, 1.2}}) {
        v.SetValue(c.in);
        // SetValue alone stores the number as given; quantising and limiting happen in Clamp, so
        // both calls are needed.
        v.Clamp();
        EXPECT_DOUBLE_EQ(v.GetValue(), c.out) << c.in;
    }
    // Measured from 0, not from the minimum.
    ZValueStepDouble fromZero(ZBoundValue<double>(1.0), 0.3, 0.1, 2);
    // 1.0 is 3.33 steps of 0.3 and goes to 3 steps, 0.9. Counted from the minimum of 0.1 it would
    // have stayed at 1.0.
    fromZero.Clamp();
    EXPECT_DOUBLE_EQ(fromZero.GetValue(), 0.9);

    ZXmlItem item;
    item.SetAttribute(ZString("step"), ZString("0.5"));
    // The item names only the step, so the range stays 0.8 to 2 and the fine step is 1.2 / 100.
    v.LoadDefinition(item);
    EXPECT_EQ(v.GetStep(), 0.5);
    EXPECT_DOUBLE_EQ(v.GetFineStep(), 0.012); // the steps stay (a hundredth of the range)
    v.SetValue(1.3);
    // 1.3 is 2.6 steps of 0.5, which rounds to 3 steps.
    v.Clamp();
    EXPECT_DOUBLE_EQ(v.GetValue(), 1.5);
}

TEST(UnitValues, StepDoubleWithoutAStepOnlyLimits) {
    // A step of 0 from markup used to turn every value into 0 (or NaN).
    ZValueStepDouble v(ZBoundValue<double>(1.37), 0.1, 0, 2);
    ZXmlItem item;
    item.SetAttribute(ZString("step"), ZString("0"));
    // Quantising divides by the step, so a step of 0 has to switch it off. 1.37 is no multiple of
    // the former 0.1 either, so its survival shows that no rounding is left.
    v.LoadDefinition(item);
    v.SetValue(1.37);
    v.Clamp();
    EXPECT_DOUBLE_EQ(v.GetValue(), 1.37);
    v.SetValue(3);
    // Without a step the range still holds, and 3 is cut to the maximum of 2.
    v.Clamp();
    EXPECT_DOUBLE_EQ(v.GetValue(), 2);
}

TEST(UnitValues, MIDINoteNames) {
    // The octave is the note number divided by 12, counted from 0, and the remainder picks the
    // name: 60 is C5, 69 is 5 * 12 + 9 and so A5, 127 is 10 * 12 + 7 and so G10.
    ZValueMIDINote note(ZBoundValue<int32_t>(60), 0, 127);
    EXPECT_EQ(Utf8(note.GetDisplayText()), "C5");
    EXPECT_TRUE(note.ParseText(ZString("69")));
    EXPECT_EQ(Utf8(note.GetDisplayText()), "A5");
    EXPECT_EQ(Utf8(note.GetStepContent(0).GetText()), "C0");
    EXPECT_EQ(Utf8(note.GetStepContent(127).GetText()), "G10");
    // An index outside the 128 notes gives empty content and not the nearest note.
    EXPECT_TRUE(note.GetStepContent(128).IsEmpty());
    EXPECT_TRUE(note.GetStepContent(-1).IsEmpty());
    // The position text stays the plain number.
    EXPECT_EQ(Utf8(note.GetDisplayContentAt01(0.5).GetText()), "64");
}

} // namespace
