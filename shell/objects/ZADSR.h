#pragma once
// An ADSR envelope's settings as the host parameters reach them.
//
// Unfinished: stand-in until the modulation engine's owner lands the ADSR computation; the
// envelope rebuild only counts its calls.

#include <cstdint>

class ZADSR {
public:
    enum Value : int32_t {
        Delay = 0,
        Attack,
        Hold,
        Decay,
        Release, // seconds
        Sustain,
        Smoothing, // 0..1
        AttackShape,
        DecayShape,
        ReleaseShape, // -1..1
        ValueCount
    };

    double values[ValueCount] = {};

    // Rebuilds the envelope from the values.
    void UpdateEnvelope() { ++updateEnvelopeCalls; }

    int32_t updateEnvelopeCalls = 0;
};
