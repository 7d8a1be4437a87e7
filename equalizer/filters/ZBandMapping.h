#pragma once
// The mappings between a band's stored values and what the user sees and types: Q is held
// normalised in [0, 1] and shown as 20 - 19.95 q^(1/4); frequencies are held as log10 Hz.

// Normalised q of the shown Q 1/sqrt(2): ((1/sqrt(2) - 20) / 19.95)^4.
constexpr double ZDefaultNormalizedQ = 0.8746168546108434;

// The range of the shown Q.
constexpr double ZMinimumQ = 0.05;
constexpr double ZMaximumQ = 20;

// 20 - 19.95 q^(1/4), with q limited to [0, 1] first (a NaN counts as 0), so the result stays in
// [0.05, 20].
double ZQFromNormalized(double q);
// ((20 - Q) / 19.95)^4 with Q limited to [0.05, 20] first, so any entry above 20 gives 20 (q 0)
// and any below 0.05 gives 0.05 (q 1); a NaN reads as 0 (Q 0.05, that is q 1), like a text
// without a number.
double ZNormalizedFromQ(double qValue);
// Host position of a frequency in Hz: (log10 f - log10 20) / 3 limited to [0, 1]; 0 for f <= 0 or
// a NaN (a text without a number reads as 0).
double ZNormalizedFromFrequency(double hz);
