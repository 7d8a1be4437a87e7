#pragma once
// The shell's transport state record that the effect reads through its host-state pointer.
//
// Unfinished: stand-in until the effect shell's owner lands the record with its processing use.

#include <cstdint>

struct ZAdapterState {
    double tempo = 120.0;
    double beatPosition = 0.0;
    double barStart = 0.0;
    int32_t numerator = 4;
    int32_t denominator = 4;
    bool playing = false;

    void Reset() { *this = ZAdapterState(); }
};
