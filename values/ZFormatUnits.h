#pragma once
// Display texts of audio units: percentages, gains, frequencies and notes, pan, phase, times,
// generator shapes, filter types and Q. Numbers are written with "." whatever the host's locale.
// Rounding is half up: the floor, plus 1 when the fraction is 0.5 or more.

#include <cstdint>

#include "core/ZString.h"

// "{0.2}%" below 1 % in magnitude, otherwise "{0.1}%", of 100 x.
ZString ZFormatPercent(double x);

// A gain factor in dB: "silence" for |g| < 1e-50; two decimals below 10 dB in magnitude, one
// from 10 dB on ("-6.02 dB", "-20.0 dB"). The Number form leaves out the unit.
ZString ZFormatVolume(double g);
ZString ZFormatVolumeNumber(double g);

// A frequency chosen by its magnitude: "0 Hz" below 0.00001, four decimals below 1, two below
// 10, one below 100, the rounded integer below 10000, then kHz with one decimal. The Log10 forms
// take log10 of the frequency; the separator forms put the separator between number and unit.
ZString ZFormatFrequency(double f);
ZString ZFormatFrequencyLog10(double x);
ZString ZFormatFrequencyWithSeparator(double f, const ZString& separator);
ZString ZFormatFrequencyLog10WithSeparator(double x, const ZString& separator);

// The reference of the note scale: 440 Hz * 2^0.25, the frequency of note 60 (C5).
double ZNoteReferenceFrequency();

// The name of note index 0..11 ("C" .. "B"); empty outside.
ZString ZNoteName(int32_t index);
// A note number as a name and an octave: note 60 is "C5", 69 "A5"; negative numbers count down
// from C0 ("B-1" for -1).
ZString ZFormatMIDINote(int64_t note);
// The nearest note with its octave and the distance in cents: 440 Hz is "A4 (0 cents)". Empty
// for a frequency of 0 or below, and when the note number is not finite or below 0.
ZString ZFormatNoteOfFrequency(double f);
// The nearest note with its octave, no cents; empty under the same conditions.
ZString ZFormatNoteNameOfFrequency(double f);

// Pan from -1 (left) to 1 (right): "center" for |p| < 1e-50, else "25% left", "25% right" with
// the percentage truncated.
ZString ZFormatPan(double p);

// A phase given as a share of a full turn: "90° (25.0%)"; "0° (0%)" for |x| < 1e-50.
ZString ZFormatDegreesFrom01(double x);

// A time in seconds as milliseconds: "0 ms" for |t| < 1e-50, three decimals below 0.1 ms, two
// below 1 ms, one below 10 ms, then the rounded integer.
ZString ZFormatTimeMS(double t);

// A generator shape position 0..15 as a mix of two neighbouring shapes ("50% Sine power 8, 50%
// Sine power 4"), or one shape name when the mix rounds to 0 % or 100 %.
ZString ZFormatSignalGeneratorShape(double x);

// The display name of a filter type 0..10 ("Low-shelf"); empty outside.
ZString ZFilterTypeDisplayName(int32_t type);
// The filter type's display name, with its slope in dB per octave for the types that have one:
// "Low-pass (24 dB/oct)" for type 3, slope count 2 and separator " ". Empty for a type outside
// 0..10.
ZString ZFormatFilterTypeAndSlope(int32_t type, int32_t slopeCount, const ZString& separator);

// A Q position 0..1 on the curve Q = 20 - 19.95 x^0.25, two decimals. With a filter type whose Q
// is a percentage, the position as a percentage instead.
ZString ZFormatQ(double x);
ZString ZFormatQ(double x, int32_t filterType);
