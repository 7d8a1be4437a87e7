#pragma once
// The level follower of the modulators: its settings with their stored form, the prepared
// detector that runs blocks of squared samples, and the per-channel state.

#include <cstdint>
#include <vector>

#include "equalizer/dsp/ZFollowerCurves.h"
#include "shell/objects/ZEnvelope.h"
#include "shell/objects/ZEnvelopeComputer.h"

class ZSynchronizer;
struct ZStoreArchive;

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

    enum ReleaseTimeMode : int32_t {
        Manual = 0,
        Automatic = 1,
        AutomaticFast = 2,
        Linear1 = 3,
        Linear2 = 4,
        Opto = 5
    };
    static constexpr int32_t ReleaseTimeModeCount = 6;
    static const char* const ReleaseTimeModeNames[ReleaseTimeModeCount];
    // Attack and release modes, "Slowest" .. "Custom (logarithmic)".
    static constexpr int32_t ModeCount = 8;
    static const char* const ModeNames[ModeCount];

    // The ranges the detector times are used within, whatever the settings hold: the RMS window
    // 0 .. 0.01 s, attack, release and hold 0 .. 1 s, the threshold 0 .. 1.
    static constexpr double MaxRMSLength = 0.01;
    static constexpr double MaxTime = 1.0;

    // Zeroes the level and the working values.
    static void ResetState(State& state);

    void SetDefaults();
    // The six reals and "TrueRMS" always written and kept when absent; the three modes by name,
    // looked up without regard to case when present (an unknown name gives 0).
    void Store(const ZStoreArchive& archive);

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
    // How the attack or the release moves the level: a curve function, or the custom shape with
    // the linear or the logarithmic step.
    enum StepKind : int32_t { CurveStep = 0, CustomStep = 1, CustomLogStep = 2 };

    ZAttackReleaseProcessor() { ResetShapes(); }
    ZAttackReleaseProcessor(const ZAttackReleaseProcessor&) = delete;
    ZAttackReleaseProcessor& operator=(const ZAttackReleaseProcessor&) = delete;

    // Both custom shapes: x 0..1, y 0..4, the end points (0, 1) and (1, 1).
    void ResetShapes();
    // Derives the detector, the coefficients, the curves and the release-time rule. The times and
    // the threshold are used within their ranges (above); the settings keep what they hold.
    void Prepare(const ZDynamicsProcessorFollower& settings);
    // Points the state at the processor; sizes its window for the moving window detector and, in
    // the manual release-time mode, gives it the release coefficient.
    void Attach(State& state) const;

    // Runs n squared samples in place: the level estimate, its square root + 1e-15, then per value
    // the attack rule (value above the level) or the release rule, and the adaptive release-time
    // rule; each value becomes the level. The state's block maximum is the largest value (0 for an
    // empty block).
    void Process(State& state, float* values, int32_t n);

    int32_t detector = PeakHold;
    double decay = 0;         // hold coefficient of every detector
    int32_t windowLength = 0; // moving window, samples
    double windowScale = 0;   // 1 / window length
    double inputGain = 1;     // one-pole: 1 - g
    double feedback = 0;      // one-pole: g
    double attackCoefficient = 0;
    double releaseCoefficient = 0;
    int32_t releaseTimeMode = 0;
    double modeParameters[2] = {0, 0}; // the release-time mode's two parameters
    ZFollowerReleaseSettings releaseSettings;
    ZFollowerCurve attackCurve = ZFollowerLinear;
    ZFollowerCurve releaseCurve = ZFollowerLinear;
    int32_t attackStep = CurveStep;
    int32_t releaseStep = CurveStep;
    double attackTime = 0.001; // effective attack, seconds (at least 0.001)
    double releaseTime = 0.01; // seconds
    double threshold = 0.3;
    double sampleRate = 0;

    ZEnvelope attackShape;
    ZEnvelope releaseShape;
    ZEnvelopeComputer attackComputer;
    ZEnvelopeComputer releaseComputer;
    // The lock that the shape rebuilds take (the owner's processing lock); none when null.
    ZSynchronizer* lock = nullptr;
};
