#pragma once
// Small computations of the modulators' block processing: the pitch reference, notes and
// frequencies, a counter hashed to 0..1, the range of a block and its square.

#include <cstdint>

// The frequency of note 60 in every note-to-frequency conversion: 440 x 2^(1/4) Hz.
double ZPitchReference();
// F0 x 2^((note - 60) / 12).
double ZNoteToFrequency(double note);
// 12 log2(frequency / F0) + 60.
double ZFrequencyToNote(double frequency);
// A pseudo-random value in 0..1 from a 64-bit counter (the same counter gives the same value).
double ZHashToUnit(uint64_t counter);
// The smallest and largest of n floats; both 0 for n <= 0.
void ZMinMax(const float* data, int32_t n, float& minimum, float& maximum);
// dst[i] = src[i]^2; dst may be src.
void ZSquare(float* dst, const float* src, int32_t n);
