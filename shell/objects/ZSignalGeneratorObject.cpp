/*
 * Shifts the harmonics settings by random amounts within their ranges, clears the two pending
 * flags, and counts the calls.
 */
#include "shell/objects/ZSignalGeneratorObject.h"

#include "core/ZRandomState.h"

void ZSignalGeneratorObject::UpdateWaveTable() {
    waveTableToRebuild = false;
    ++updateWaveTableCalls;
}

void ZSignalGeneratorObject::RandomizeHarmonics(double amount) {
    // Settings 0, 1 and 5 are bipolar, the others 0..1.
    for (int32_t i = 0; i < HarmonicsSettingCount; ++i) {
        const double r = double((ZRandomState::Step() >> 16) & 0x7FFF) / 32767.0;
        const bool bipolar = i == 0 || i == 1 || i == 5;
        const double lo = bipolar ? -1 : 0;
        // The step scales with the width of the range: at amount 0.1 a bipolar setting moves by up
        // to 0.2, the others by up to 0.1.
        double x = harmonicsSettings[i] + (r - 0.5) * 2 * amount * (1 - lo);
        if (x < lo) x = lo;
        if (x > 1) x = 1;
        harmonicsSettings[i] = x;
    }
    ++randomizeHarmonicsCalls;
}

void ZSignalGeneratorObject::RegenerateHarmonics() {
    harmonicsToRegenerate = false;
    ++regenerateHarmonicsCalls;
}
