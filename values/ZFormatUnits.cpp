/*
 * Turns plain numbers into the texts a user reads for audio settings. Percentages, volumes,
 * frequencies and times take their digit count from the magnitude of the unrounded number, so a
 * value just under a limit keeps the finer form even when it rounds up to that limit. The
 * functions that find the note of a frequency share one logarithmic scale, anchored at a frequency
 * computed during start-up, and must not run before that. Note and filter type names come from
 * fixed tables, where an index outside gives an empty text.
 */
#include "values/ZFormatUnits.h"

#include <cmath>
#include <limits>

#include "core/ZFormat.h"
#include "core/ZStaticInit.h"
#include "equalizer/filters/ZFilterTypeHasPercentQ.h"
#include "shell/names/ZSignalGeneratorShapes.h"

namespace {

// Computed once at load, in its row of the start-up table.
struct ZNoteReference {
    double frequency;
    ZNoteReference() : frequency(440.0 * std::pow(2.0, 0.25)) {}
};
const ZNoteReference ZNoteReferenceValue ZSTARTUP_ROW(ZStartupRow::NoteReferenceFrequency);

} // namespace

double ZNoteReferenceFrequency() {
    return ZNoteReferenceValue.frequency;
}

namespace {

// trunc(x) as a 64-bit integer, saturating at its ends; NaN gives 0.
int64_t TruncSaturated(double x) {
    if (!(x == x)) return 0;
    // The bound is 2^63, because the largest int64_t has no exact double. Converting a double
    // outside the integer's range is undefined, so both ends are caught before the cast.
    if (x >= 9.2233720368547758e18) return std::numeric_limits<int64_t>::max();
    if (x <= -9.2233720368547758e18) return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(x);
}

// Round half up: the floor, plus 1 when the fraction is 0.5 or more (saturating as above).
int64_t RoundHalfUp(double x) {
    // Testing the fraction avoids adding 0.5 to x, a sum that can itself round up: the largest
    // double below 0.5 would become 1. For -2.5 the floor is -3 and the fraction 0.5, which gives
    // -2.
    const double f = std::floor(x);
    return TruncSaturated(x - f >= 0.5 ? f + 1 : f);
}

const char* const ZNoteNames[12] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};

// The note scale counted from 1200 notes below note 0, so that the octave arithmetic stays on
// non-negative numbers.
constexpr double NoteOffset = 1200;

// Twelve notes per doubling of the frequency, with 60 at the reference: 440 Hz lies a quarter of
// an octave lower, so it gives 60 - 3 = 57.
double NoteNumberOf(double f) {
    return 12 * std::log2(f / ZNoteReferenceValue.frequency) + 60;
}

// Expects n already shifted by NoteOffset and not negative. 1257 gives index 9 and octave 104 -
// 100, so "A4"; the 100 taken off is the 1200 notes in octaves.
ZString NoteWithOctave(int64_t n) {
    return ZNoteName(static_cast<int32_t>(n % 12)) + ZString::FromInt64(n / 12 - 100);
}

// A dbPerStep of 0 marks a type that is shown without a slope.
struct ZFilterTypeDisplay {
    const char* name;
    int32_t dbPerStep;
};
// The row number is the filter type, so the order is fixed and the bound of 11 is repeated in both
// functions that read the table. Types 3 and 5 share a name and differ only in the dB that one
// slope step adds.
const ZFilterTypeDisplay ZFilterTypeDisplayTable[11] = {
    {"Peak", 0},       {"Low-shelf", 0}, {"High-shelf", 0}, {"Low-pass", 12},
    {"High-pass", 12}, {"Low-pass", 6},  {"High-pass", 6},  {"Band-pass", 0},
    {"Notch", 0},      {"All-pass", 12}, {"All-pass", 6},
};

} // namespace

ZString ZFormatPercent(double x) {
    return ZFormat(std::fabs(x) < 0.01 ? "{0.2}%" : "{0.1}%").Arg(100 * x).ToString();
}

ZString ZFormatVolume(double g) {
    if (std::fabs(g) < 1e-50) return ZString("silence");
    // A factor of 0.5 gives -6.02. The digits are chosen before rounding, so 9.996 dB still takes
    // the two-decimal form.
    const double d = 20 * std::log10(g);
    return ZFormat(std::fabs(d) < 10 ? "{0;.2} dB" : "{0;.1} dB").Arg(d).ToString();
}

ZString ZFormatVolumeNumber(double g) {
    if (std::fabs(g) < 1e-50) return ZString("silence");
    const double d = 20 * std::log10(g);
    return ZFormat(std::fabs(d) < 10 ? "{0;.2}" : "{0;.1}").Arg(d).ToString();
}

ZString ZFormatFrequency(double f) {
    const double a = std::fabs(f);
    if (a < 0.00001) return ZString("0 Hz");
    if (a < 1) return ZFormat("{0;.4} Hz").Arg(f).ToString();
    if (a < 10) return ZFormat("{0;.2} Hz").Arg(f).ToString();
    if (a < 100) return ZFormat("{0;.1} Hz").Arg(f).ToString();
    // 9999.6 is still below the limit and becomes "10000 Hz"; kHz begins only when the unrounded
    // magnitude reaches 10000.
    if (a < 10000) return ZFormat("{0} Hz").Arg(RoundHalfUp(f)).ToString();
    return ZFormat("{0;.1} kHz").Arg(f * 0.001).ToString();
}

ZString ZFormatFrequencyLog10(double x) {
    return ZFormatFrequency(std::pow(10.0, x));
}

// Repeats the limits and digits of ZFormatFrequency, so a change to one has to be made in the
// other to keep both displays alike.
ZString ZFormatFrequencyWithSeparator(double f, const ZString& separator) {
    const double a = std::fabs(f);
    if (a < 0.00001) return ZFormat("0{0}Hz").Arg(separator).ToString();
    if (a < 1) return ZFormat("{0;.4}{1}Hz").Arg(f).Arg(separator).ToString();
    if (a < 10) return ZFormat("{0;.2}{1}Hz").Arg(f).Arg(separator).ToString();
    if (a < 100) return ZFormat("{0;.1}{1}Hz").Arg(f).Arg(separator).ToString();
    if (a < 10000) return ZFormat("{0}{1}Hz").Arg(RoundHalfUp(f)).Arg(separator).ToString();
    return ZFormat("{0;.1}{1}kHz").Arg(f * 0.001).Arg(separator).ToString();
}

ZString ZFormatFrequencyLog10WithSeparator(double x, const ZString& separator) {
    return ZFormatFrequencyWithSeparator(std::pow(10.0, x), separator);
}

ZString ZNoteName(int32_t index) {
    if (index < 0 || index >= 12) return ZString();
    return ZString(ZNoteNames[index]);
}

ZString ZFormatMIDINote(int64_t note) {
    // Floor division, so that a negative number names a real note instead of a negative index.
    int64_t octave = note / 12;
    int64_t index = note % 12;
    // The division truncates toward zero: -13 gives octave -1 and index -1, corrected here to
    // octave -2 and index 11, "B-2". An exact multiple such as -12 has index 0 and needs no
    // correction.
    if (index < 0) {
        index += 12;
        --octave;
    }
    return ZNoteName(static_cast<int32_t>(index)) + ZString::FromInt64(octave);
}

ZString ZFormatNoteOfFrequency(double f) {
    // At 0 Hz and below the note number is -inf or NaN, which has no integer to round to.
    if (!(f > 0)) return ZString();
    // For 445 Hz this is about 1257.196: n becomes 1257, the name "A4", and the remaining 0.196 of
    // a note is 20 cents. Rounding to the nearest note keeps the cents within -50 to 50.
    const double c = NoteNumberOf(f) + NoteOffset;
    if (!std::isfinite(c)) return ZString();
    const int64_t n = RoundHalfUp(c);
    if (n < 0) return ZString();
    return ZFormat("{0}{1} ({2+} cents)")
        .Arg(ZNoteName(static_cast<int32_t>(n % 12)))
        .Arg(n / 12 - 100)
        .Arg(RoundHalfUp((c - static_cast<double>(n)) * 100))
        .ToString();
}

ZString ZFormatNoteNameOfFrequency(double f) {
    if (!(f > 0)) return ZString();
    const double c = NoteNumberOf(f);
    if (!std::isfinite(c)) return ZString();
    // The offset is added after rounding here; being a whole number, it does not change which note
    // is nearest.
    const int64_t n = RoundHalfUp(c) + static_cast<int64_t>(NoteOffset);
    if (n < 0) return ZString();
    return NoteWithOctave(n);
}

ZString ZFormatPan(double p) {
    if (std::fabs(p) < 1e-50) return ZString("center");
    // The sign is turned into the word, so the number stays positive. Truncation shows 100% only
    // when the product reaches 100: 0.999 gives 99%.
    if (p < 0) return ZFormat("{0}% left").Arg(TruncSaturated(-100 * p)).ToString();
    return ZFormat("{0}% right").Arg(TruncSaturated(100 * p)).ToString();
}

ZString ZFormatDegreesFrom01(double x) {
    const ZString degree = ZString::FromChar(u'\u00B0');
    if (std::fabs(x) < 1e-50) return ZFormat("0{0} (0%)").Arg(degree).ToString();
    return ZFormat("{0}{1} ({2.1}%)").Arg(RoundHalfUp(360 * x)).Arg(degree).Arg(100 * x).ToString();
}

// The limits compare seconds while the text is in milliseconds: 0.0001 s is 0.1 ms. 0.0126 s is
// 12.6 ms and is shown as "13 ms".
ZString ZFormatTimeMS(double t) {
    const double a = std::fabs(t);
    if (a < 1e-50) return ZString("0 ms");
    const double m = 1000 * t;
    ZString text;
    if (a < 0.0001)
        text = ZString::FromDouble(m, 3);
    else if (a < 0.001)
        text = ZString::FromDouble(m, 2);
    else if (a < 0.01)
        text = ZString::FromDouble(m, 1);
    else
        text = ZString::FromInt64(RoundHalfUp(m));
    text += " ms";
    return text;
}

ZString ZFormatSignalGeneratorShape(double x) {
    int32_t i = 0;
    double f = 0;
    ZSignalGeneratorShapes::SplitIndexFraction(x, i, f);
    // Rounding once and writing the first share as 100 - b makes the two shares add up to 100. A
    // fraction of 0.996 rounds to 100, so the next shape is named alone.
    const int64_t b = RoundHalfUp(100 * f);
    if (b == 0) return ZSignalGeneratorShapes::GetShapeName(i);
    if (b == 100) return ZSignalGeneratorShapes::GetShapeName(i + 1);
    return ZFormat("{0}% {1}, {2}% {3}")
        .Arg(100 - b)
        .Arg(ZSignalGeneratorShapes::GetShapeName(i))
        .Arg(b)
        .Arg(ZSignalGeneratorShapes::GetShapeName(i + 1))
        .ToString();
}

ZString ZFilterTypeDisplayName(int32_t type) {
    if (type < 0 || type >= 11) return ZString();
    return ZString(ZFilterTypeDisplayTable[type].name);
}

ZString ZFormatFilterTypeAndSlope(int32_t type, int32_t slopeCount, const ZString& separator) {
    if (type < 0 || type >= 11) return ZString();
    const ZFilterTypeDisplay& entry = ZFilterTypeDisplayTable[type];
    if (entry.dbPerStep == 0) return ZString(entry.name);
    // The separator is the third argument although it stands second in the text. The product is
    // taken in 64 bits so that a large slope count cannot overflow; type 5 with slope count 2
    // gives 12.
    return ZFormat("{0}{2}({1} dB/oct)")
        .Arg(entry.name)
        .Arg(static_cast<int64_t>(entry.dbPerStep) * slopeCount)
        .Arg(separator)
        .ToString();
}

// Q falls as the position rises: 0 gives 20, 0.0625 gives 20 - 19.95 * 0.5 = 10.025, and 1 gives
// 0.05.
ZString ZFormatQ(double x) {
    return ZFormat("{0;.2}").Arg(20 - 19.95 * std::pow(x, 0.25)).ToString();
}

ZString ZFormatQ(double x, int32_t filterType) {
    return ZFilterTypeHasPercentQ(filterType) ? ZFormatPercent(x) : ZFormatQ(x);
}
