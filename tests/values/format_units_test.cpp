// The unit formatters: exact display texts at the thresholds where the form changes.

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "equalizer/filters/ZFilterTypeHasPercentQ.h"
#include "tests/values/format_text.h"
#include "values/ZEnumNames.h"
#include "values/ZFormatUnits.h"

namespace {

// One row of a table: the argument and the exact text expected for it, compared as UTF-8 bytes.
struct RealCase {
    double x;
    const char* text;
};

// The parameter is a plain pointer to a function of one double, so passing an overloaded formatter
// such as ZFormatQ picks its one-argument form. A failing row prints its argument and the loop
// goes on, so one run shows all wrong rows.
void ExpectTexts(ZString (*format)(double), std::initializer_list<RealCase> cases) {
    for (const RealCase& c : cases)
        EXPECT_EQ(Utf8(format(c.x)), c.text) << "argument " << c.x;
}

TEST(FormatUnits, PercentSwitchesToOneDecimalAtOnePercent) {
    // The form follows the magnitude, not the signed value: -0.25 lies below 0.01 and still gets
    // one decimal. 0.005 is half a percent and keeps two.
    ExpectTexts(ZFormatPercent, {{0.005, "0.50%"}, {0.01, "1.0%"}, {-0.25, "-25.0%"}, {0, "0.00%"}});
}

TEST(FormatUnits, VolumeInDecibels) {
    // The text is 20 * log10(x): 0.5 gives -6.02 and 0.1 gives -20. From 10 dB on, in either
    // direction, one decimal is left of the two. Zero has no finite logarithm and therefore gets a
    // word instead of a number.
    ExpectTexts(ZFormatVolume, {{0, "silence"},
                                {1, "0.00 dB"},
                                {0.5, "-6.02 dB"},
                                {0.1, "-20.0 dB"},
                                {std::pow(10.0, -0.5), "-10.0 dB"},
                                {std::pow(10.0, 0.5), "10.0 dB"},
                                {2, "6.02 dB"}});
    // The number-only form drops the unit but keeps the word for zero, so its result can't be
    // taken as numeric in every case.
    ExpectTexts(ZFormatVolumeNumber, {{0, "silence"}, {0.5, "-6.02"}, {0.1, "-20.0"}});
}

TEST(FormatUnits, FrequencyByMagnitude) {
    // The form is chosen from the unrounded number. 99.96 is still below 100, so it keeps one
    // decimal and rounds to "100.0 Hz"; 9999.6 is still below 10000, so it stays in Hz. Negative
    // input takes the form of its magnitude.
    ExpectTexts(ZFormatFrequency, {{0, "0 Hz"},
                                   {0.000009, "0 Hz"},
                                   {0.5, "0.5000 Hz"},
                                   {5, "5.00 Hz"},
                                   {50, "50.0 Hz"},
                                   {440, "440 Hz"},
                                   {99.96, "100.0 Hz"},
                                   {9999.6, "10000 Hz"},
                                   {12345, "12.3 kHz"},
                                   {-50, "-50.0 Hz"},
                                   {-440.5, "-440 Hz"}});
    // The separator stands between number and unit, and an empty one joins them directly.
    EXPECT_EQ(Utf8(ZFormatFrequencyWithSeparator(12345, ZString(""))), "12.3kHz");
    EXPECT_EQ(Utf8(ZFormatFrequencyWithSeparator(0, ZString(" "))), "0 Hz");
    EXPECT_EQ(Utf8(ZFormatFrequencyWithSeparator(5, ZString("_"))), "5.00_Hz");
    EXPECT_EQ(Utf8(ZFormatFrequencyWithSeparator(440, ZString(" "))), "440 Hz");
    // The argument is an exponent of ten: 3 means 10^3 = 1000 Hz.
    EXPECT_EQ(Utf8(ZFormatFrequencyLog10(3)), "1000 Hz");
    EXPECT_EQ(Utf8(ZFormatFrequencyLog10WithSeparator(2, ZString(""))), "100Hz");
}

TEST(FormatUnits, NoteOfFrequency) {
    // This is 440 * 2^(3/12), three semitones above A4, which is the C5 of the rows below.
    EXPECT_DOUBLE_EQ(ZNoteReferenceFrequency(), 523.2511306011972);
    // Cents are the distance to the nearest note. 1000 Hz is 12 * log2(1000 / 440) = 14.21
    // semitones above A4, hence B5 and 21 cents more; 430 Hz is 0.40 of a semitone below A4.
    ExpectTexts(ZFormatNoteOfFrequency, {{440, "A4 (0 cents)"},
                                         {523.2511306011972, "C5 (0 cents)"},
                                         {1000, "B5 (+21 cents)"},
                                         {430, "A4 (-40 cents)"},
                                         {0, ""},
                                         {-440, ""},
                                         {1e-300, ""}});
    ExpectTexts(ZFormatNoteNameOfFrequency, {{440, "A4"}, {1000, "B5"}, {0, ""}, {-1, ""}});
}

TEST(FormatUnits, NoteOfFrequencyWithoutAFiniteNoteIsEmpty) {
    // 0 Hz and below used to make the note number -inf or NaN before it was rounded.
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // A comparison such as f <= 0 is true for -0.0 but false for NaN, and infinity is above zero,
    // so one sign check would not cover this list.
    for (double f : {0.0, -0.0, -inf, inf, nan}) {
        EXPECT_EQ(Utf8(ZFormatNoteOfFrequency(f)), "") << f;
        EXPECT_EQ(Utf8(ZFormatNoteNameOfFrequency(f)), "") << f;
    }
}

TEST(FormatUnits, MIDINoteNames) {
    // The octave is the note number divided by 12: 60 / 12 = 5. Note 69 is thus "A5" here, while
    // the frequency formatter calls 440 Hz "A4"; the two count octaves differently.
    EXPECT_EQ(Utf8(ZFormatMIDINote(60)), "C5");
    EXPECT_EQ(Utf8(ZFormatMIDINote(69)), "A5");
    EXPECT_EQ(Utf8(ZFormatMIDINote(0)), "C0");
    EXPECT_EQ(Utf8(ZFormatMIDINote(127)), "G10");
    // The division rounds down, not towards zero: -1 = -1 * 12 + 11, the B of octave -1.
    EXPECT_EQ(Utf8(ZFormatMIDINote(-1)), "B-1");
    // A name index runs from 0 to 11, and 12 gives an empty text rather than wrapping round to C.
    EXPECT_EQ(Utf8(ZNoteName(12)), "");
}

TEST(FormatUnits, PanTruncatesThePercentage) {
    // The side is chosen from the sign before the percentage is cut, so -0.005 reads "0% left" and
    // not "center".
    ExpectTexts(
        ZFormatPan,
        {{0, "center"}, {-0.005, "0% left"}, {0.25, "25% right"}, {-1, "100% left"}, {0.999, "99% right"}});
}

TEST(FormatUnits, DegreesAndTime) {
    ExpectTexts(ZFormatDegreesFrom01,
                {{0, "0\u00B0 (0%)"}, {0.25, "90\u00B0 (25.0%)"}, {1, "360\u00B0 (100.0%)"}});
    // The argument is in seconds. Halves round up, towards the greater number: 10.5 gives 11 while
    // -10.5 gives -10. Long times stay in milliseconds.
    ExpectTexts(ZFormatTimeMS, {{0, "0 ms"},
                                {0.00005, "0.050 ms"},
                                {0.0005, "0.50 ms"},
                                {0.005, "5.0 ms"},
                                {0.0105, "11 ms"},
                                {-0.0105, "-10 ms"},
                                {2.5, "2500 ms"}});
}

TEST(FormatUnits, SignalGeneratorShapeMixes) {
    // The whole part picks a shape and the fraction is the share of the next one: 7.25 is 75% of
    // shape 7 and 25% of shape 8. A share that would show as 0% is left out, as at 2.999. Numbers
    // beyond the ends give the end shapes, and NaN gives the first.
    ExpectTexts(ZFormatSignalGeneratorShape, {{2.5, "50% Sine power 8, 50% Sine power 4"},
                                              {7.25, "75% More harmonics, 25% Disharmonics"},
                                              {2.999, "Sine power 4"},
                                              {2.001, "Sine power 8"},
                                              {-1, "Exponencial"},
                                              {15, "Mess"},
                                              {100, "Mess"},
                                              {std::nan(""), "Exponencial"}});
}

TEST(FormatUnits, FilterTypeAndSlope) {
    struct Case {
        int type;
        int slope;
        const char* separator;
        const char* text;
    };
    // The same slope number means different steepness by type: type 3 reaches 24 dB/oct at slope
    // 2, type 6 only at slope 4. Peak shows no slope, and types outside the known range give an
    // empty text without separator or brackets.
    for (const Case& c :
         {Case{3, 2, " ", "Low-pass (24 dB/oct)"}, Case{10, 1, "", "All-pass(6 dB/oct)"},
          Case{0, 1, " ", "Peak"}, Case{6, 4, " ", "High-pass (24 dB/oct)"},
          Case{9, 1, " ", "All-pass (12 dB/oct)"}, Case{11, 1, " ", ""}, Case{-1, 1, " ", ""}})
        EXPECT_EQ(Utf8(ZFormatFilterTypeAndSlope(c.type, c.slope, ZString(c.separator))), c.text) << c.type;
    // The display names are apart from the stored ones: type 1 is stored "LowShelf" and shown
    // "Low-shelf", and a shown name read back as a stored one is no filter type at all.
    EXPECT_EQ(Utf8(ZFilterTypeName(1)), "LowShelf");
    EXPECT_EQ(Utf8(ZFilterTypeDisplayName(1)), "Low-shelf");
    EXPECT_EQ(ZEnumNameTable<ZAudioFilters::FilterType>::Find(ZString("LowShelf")), ZAudioFilters::LowShelf);
    EXPECT_EQ(ZEnumNameTable<ZAudioFilters::FilterType>::Find(ZFilterTypeDisplayName(1)),
              ZAudioFilters::Peak);
}

TEST(FormatUnits, QOnItsCurveOrAsPercentage) {
    // The curve runs downwards: position 0 is the highest Q, 20, and position 1 the lowest, 0.05.
    ExpectTexts(ZFormatQ, {{0, "20.00"}, {1, "0.05"}, {0.8746168546108518, "0.71"}});
    // Type 12 is one of the types that show Q as a percentage; type 3 is not, so it must read
    // exactly like the form without a type.
    EXPECT_EQ(Utf8(ZFormatQ(0.5, 12)), "50.0%");
    EXPECT_EQ(Utf8(ZFormatQ(0.5, 3)), Utf8(ZFormatQ(0.5)));
}

TEST(FormatUnits, PercentQTypes) {
    // The loop starts below zero and runs past the last known type, so that unknown numbers are
    // seen to answer false.
    for (int type = -2; type < 25; ++type) {
        const bool percent = type == 12 || type == 13 || type == 15 || type == 17 || type == 19 || type == 21;
        EXPECT_EQ(ZFilterTypeHasPercentQ(type), percent) << type;
    }
}

} // namespace
