/*
 * Stateless arithmetic on notes, frequencies, counters and sample blocks, where both pitch
 * conversions share one reference and so are inverses of each other.
 */
#include "shell/effect/ZShellHelpers.h"

#include <cmath>

namespace {

// Computed once when the library loads.
const double PitchReference = 440.0 * std::pow(2.0, 0.25);

} // namespace

double ZPitchReference() {
    return PitchReference;
}

double ZNoteToFrequency(double note) {
    return PitchReference * std::pow(2.0, (note - 60.0) / 12.0);
}

double ZFrequencyToNote(double frequency) {
    return 12.0 * std::log2(frequency / PitchReference) + 60.0;
}

double ZHashToUnit(uint64_t counter) {
    // The product wraps modulo 2^64. Counter 0 stays 0 through every step and gives 0.0.
    const uint64_t x = counter * 0x7F902C850237D73Dull;
    const uint64_t y = x ^ (x >> 18);
    // Sixteen bits divided by 65535, so both 0.0 and 1.0 can occur.
    return double(((y >> 19) ^ x) & 0xFFFFu) / 65535.0;
}

void ZMinMax(const float* data, int32_t n, float& minimum, float& maximum) {
    if (n <= 0) {
        minimum = 0.0f;
        maximum = 0.0f;
        return;
    }
    float lo = data[0];
    float hi = data[0];
    for (int32_t i = 1; i < n; ++i) {
        // fmin and fmax return the other operand when one is NaN, so a NaN sample is passed over
        // while any number is present.
        lo = std::fmin(lo, data[i]);
        hi = std::fmax(hi, data[i]);
    }
    minimum = lo;
    maximum = hi;
}

void ZSquare(float* dst, const float* src, int32_t n) {
    for (int32_t i = 0; i < n; ++i)
        dst[i] = src[i] * src[i];
}
