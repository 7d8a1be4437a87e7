#pragma once
// The level follower of the modulators: its settings, the prepared detector that runs blocks of
// squared samples, and the per-channel state.
//
// Unfinished: the custom attack and release shapes (modes 6 and 7 run the linear rule until they
// land), the Store of the settings and SetDefaults come with the modulators.

#include <cstdint>
#include <vector>

#include "equalizer/dsp/ZFollowerCurves.h"

class ZDynamicsProcessorFollower {
public:
    class ZAttackReleaseProcessor;

    // One detected channel.
    struct State {
        double level = 0;    // the follower's output level
        double detector = 0; // the level estimate before the square root
        double sum = 0;      // running sum of the moving window
        int32_t position = 0;
        std::vector<double> window; // the last values of the moving window
        double blockMaximum = 0;
        ZFollowerReleaseState release;
        const ZAttackReleaseProcessor* processor = nullptr;
    };

    // Zeroes the level and the working values.
    static void ResetState(State& state);

    double SampleRate = 44100;
    double Attack = 0.001;
    double Release = 0.01;
    double AutoReleaseSpeed = 0.1;
    double Threshold = 0.3;
    double RMSLength = 0;
    double PeakHold = 0;
    int32_t TrueRMS = 1;
    int32_t ReleaseTimeMode = 0; // 0 "Manual" .. 5 "Opto"
    int32_t AttackMode = 3;      // 0 "Slowest" .. 7 "Custom (logarithmic)"
    int32_t ReleaseMode = 3;
};

// exp(-1 / samples), or 0 when samples is within 1e-50 of 0.
double ZOnePoleCoefficient(double samples);

class ZDynamicsProcessorFollower::ZAttackReleaseProcessor {
public:
    enum Detector : int32_t { PeakHold = 0, MovingWindow = 1, OnePole = 2 };

    // Derives the detector, the coefficients, the curves and the release-time rule.
    void Prepare(const ZDynamicsProcessorFollower& settings);
    // Points the state at the processor; sizes its window for the moving window detector and, in
    // the manual release-time mode, gives it the release coefficient.
    void Attach(State& state) const;

    // Runs n squared samples in place: the level estimate, its square root + 1e-15, then per value
    // the attack rule (value above the level) or the release rule, and the adaptive release-time
    // rule; each value becomes the level. The state's block maximum is the largest value (0 for an
    // empty block).
    void Process(State& state, float* values, int32_t n) const;

    int32_t detector = PeakHold;
    double decay = 0;         // hold coefficient of every detector
    int32_t windowLength = 0; // moving window, samples
    double windowScale = 0;   // 1 / window length
    double inputGain = 1;     // one-pole: 1 - g
    double feedback = 0;      // one-pole: g
    double attackCoefficient = 0;
    double releaseCoefficient = 0;
    int32_t releaseTimeMode = 0;
    ZFollowerReleaseSettings releaseSettings;
    ZFollowerCurve attackCurve = ZFollowerLinear;
    ZFollowerCurve releaseCurve = ZFollowerLinear;
    double sampleRate = 0;
};
