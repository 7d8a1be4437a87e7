#pragma once
// Pulls a detected pitch (a fractional note number) toward the nearest note allowed by a scale,
// with a correction that grows from 0 to 1 after every change of the target note.

#include <cmath>
#include <cstdint>

class ZLFOPitchSmoother {
public:
    ZLFOPitchSmoother() { UpdateCoefficients(); }

    // k1 = 1 / ((1 - speed)^4 rate + 1) (correction per sample), k2 = rate (1 - depth)^4 (the
    // smoothing time of the deviation in samples).
    void UpdateCoefficients();
    void SetSampleRate(double rate) {
        sampleRate = rate;
        UpdateCoefficients();
    }
    // Take a new depth or speed, recomputing the coefficients when it differs by at least 1e-50.
    void SetDepth(double value) {
        if (std::fabs(value - depth) < 1e-50) return;
        depth = value;
        UpdateCoefficients();
    }
    void SetSpeed(double value) {
        if (std::fabs(value - speed) < 1e-50) return;
        speed = value;
        UpdateCoefficients();
    }

    // The nearest allowed note of x (rounded half up first), searched on x's side first; -1 for a
    // negative note or when no note class is allowed.
    int32_t NearestNote(double x) const;
    // One block of n samples at the pitch x; returns the corrected pitch (also in output).
    double Step(double x, int32_t n);

    double speed = 0.5;
    double depth = 0.5;
    double sampleRate = 0;
    double input = -1;
    int32_t lastTarget = -1;
    double progress = 0;  // correction amount, 0 .. 1
    double deviation = 0; // smoothed distance from the target note
    double output = 0;
    double k1 = 0;
    double k2 = 0;
    uint8_t allowed[12] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}; // by note mod 12
};
