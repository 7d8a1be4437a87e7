#pragma once
// The shell's transport state record that the effect reads through its host-state pointer
// (ZPluginDescription::adapterStateInUse): the product effect reads its analyzer-active flag, on
// from the reset and cleared nowhere, to feed its analyzer. The rest of what
// the shell's processing state holds lives in the shell itself
// (shell/effect/ZAudioEffectPluginToAudioPluginAdapter.h): the per-block counters, flags and
// channel factors in its ProcessingState, the four ZPhaseSyncGroup records in phaseSyncGroups and
// the block's time information in timeInfo.

#include <cstdint>

struct ZAdapterState {
    double tempo = 120.0;
    double beatPosition = 0.0;
    double barStart = 0.0;
    int32_t numerator = 4;
    int32_t denominator = 4;
    bool playing = false;
    uint8_t analyzerActive = 1;

    void Reset() { *this = ZAdapterState(); }
};
