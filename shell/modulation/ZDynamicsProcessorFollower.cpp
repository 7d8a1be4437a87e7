#include "shell/modulation/ZDynamicsProcessorFollower.h"

#include <algorithm>
#include <cmath>

double ZOnePoleCoefficient(double samples) {
    return std::fabs(samples) < 1e-50 ? 0.0 : std::exp(-1 / samples);
}

void ZDynamicsProcessorFollower::ResetState(State& state) {
    state.level = 0;
    state.detector = 0;
    state.sum = 0;
    state.position = 0;
    std::fill(state.window.begin(), state.window.end(), 0.0);
    state.blockMaximum = 0;
    state.release.y = 0;
    state.release.calls = 0;
}

void ZDynamicsProcessorFollower::ZAttackReleaseProcessor::Prepare(const ZDynamicsProcessorFollower& s) {
    const double rate = s.SampleRate;
    sampleRate = rate;
    attackCoefficient = ZOnePoleCoefficient(s.Attack * rate);
    const double attack = std::max(s.Attack, 0.001);
    const double release = s.Release;

    const double window = s.RMSLength * rate;
    windowLength = 0;
    windowScale = 0;
    inputGain = 1;
    feedback = 0;
    if (std::fabs(window) < 1e-50 || !(window > 0)) {
        detector = PeakHold;
    } else if (s.TrueRMS) {
        detector = MovingWindow;
        windowLength = int32_t(std::min(window + 0.5, 1e7));
        if (windowLength < 1) windowLength = 1;
        windowScale = 1.0 / windowLength;
    } else {
        detector = OnePole;
        const double g = std::exp(-1 / window);
        inputGain = 1 - g;
        feedback = g;
    }
    decay = ZOnePoleCoefficient(s.PeakHold * rate);

    auto pick = [](ZFollowerCurve (*table)(int), int mode) {
        ZFollowerCurve c = table(mode);
        return c ? c : ZFollowerLinear;
    };
    attackCurve = pick(ZFollowerAttackCurve, s.AttackMode);
    releaseCurve = pick(ZFollowerReleaseCurve, s.ReleaseMode);

    releaseTimeMode = s.ReleaseTimeMode >= 0 && s.ReleaseTimeMode <= 5 ? s.ReleaseTimeMode : 0;
    releaseSettings = ZFollowerReleaseSettings();
    releaseSettings.threshold = s.Threshold;
    const double open = 1 - s.Threshold;
    switch (releaseTimeMode) {
    case 0:
        releaseCoefficient = ZOnePoleCoefficient(release * rate);
        break;
    case 1:
    case 2: // times in samples, rising and falling by the speed
        releaseSettings.upRate = s.AutoReleaseSpeed * 16;
        releaseSettings.downRate = -s.AutoReleaseSpeed * 16;
        releaseSettings.minimumTime = attack * rate;
        releaseSettings.maximumTime = release * rate;
        break;
    case 3:
        releaseSettings.downRate = open != 0 ? 1 / open : 0;
        releaseSettings.upRate = release - attack;
        releaseSettings.minimumTime = attack;
        releaseSettings.timeScale = rate;
        break;
    case 4:
        releaseSettings.downRate = open != 0 ? (release - attack) / open : 0;
        releaseSettings.minimumTime = attack;
        releaseSettings.timeScale = rate;
        break;
    default: // opto: the linear rule from the release time
        releaseSettings.downRate = open != 0 ? (attack - release) / open : 0;
        releaseSettings.minimumTime = release;
        releaseSettings.timeScale = rate;
        break;
    }
}

void ZDynamicsProcessorFollower::ZAttackReleaseProcessor::Attach(State& state) const {
    state.processor = this;
    state.release.calls = 0;
    if (detector == MovingWindow) {
        state.window.assign(size_t(windowLength), 0.0);
        state.sum = 0;
        state.position = 0;
    }
    if (releaseTimeMode == 0) state.release.releaseCoefficient = releaseCoefficient;
}

void ZDynamicsProcessorFollower::ZAttackReleaseProcessor::Process(State& state, float* values,
                                                                  int32_t n) const {
    double y = state.detector;
    if (detector == PeakHold) {
        for (int32_t i = 0; i < n; ++i) {
            y = std::max(double(values[i]), y * decay);
            values[i] = float(y);
        }
    } else if (detector == MovingWindow && !state.window.empty()) {
        const int32_t length = int32_t(state.window.size());
        for (int32_t i = 0; i < n; ++i) {
            if (state.position >= length) state.position = 0;
            const double v = values[i];
            state.sum += v - state.window[size_t(state.position)];
            state.window[size_t(state.position++)] = v;
            y = std::max(state.sum * windowScale, y * decay);
            values[i] = float(y);
        }
    } else {
        for (int32_t i = 0; i < n; ++i) {
            const double v = double(values[i]) * inputGain;
            y = std::max(y * feedback + v, y * decay);
            values[i] = float(y);
        }
    }
    state.detector = y;

    for (int32_t i = 0; i < n; ++i)
        values[i] = std::sqrt(std::max(values[i], 0.0f)) + 1e-15f;
    state.level += 1e-15;

    double level = state.level;
    float largest = 0;
    for (int32_t i = 0; i < n; ++i) {
        const double v = values[i];
        if (v > level)
            level = attackCurve(level, v, attackCoefficient);
        else
            level = releaseCurve(level, v, state.release.releaseCoefficient);
        if (releaseTimeMode != 0) {
            state.release.y = level;
            ZFollowerAdaptiveRelease(releaseTimeMode, releaseSettings, state.release);
        }
        values[i] = float(level);
        if (i == 0 || values[i] > largest) largest = values[i];
    }
    state.level = level;
    state.blockMaximum = n > 0 ? largest : 0;
}
