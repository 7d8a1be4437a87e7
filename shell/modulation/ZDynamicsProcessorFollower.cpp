/*
 * Follows the level of a signal for modulation. Settings are stored and loaded by name, then
 * Prepare turns them into a detector, coefficients, step rules and release-time limits. Attach
 * must follow Prepare, since it sizes a channel's window and hands over the manual release
 * coefficient from those results. Process then runs blocks of squared samples through detector,
 * square root and attack or release step, carrying level, window and release time from block to
 * block in the channel's State.
 */
#include "shell/modulation/ZDynamicsProcessorFollower.h"

#include <algorithm>
#include <cmath>

#include "core/ZLock.h"
#include "io/ZStoreArchive.h"
#include "io/ZXmlItem.h"
#include "shell/objects/ZObjectStore.h"

// The index is the stored setting's value and follows the ReleaseTimeMode enum. The text itself
// goes into the archive, so a changed name no longer matches older data and loads as 0.
const char* const ZDynamicsProcessorFollower::ReleaseTimeModeNames[ReleaseTimeModeCount] = {
    "Manual", "Automatic", "Automatic fast", "Linear 1", "Linear 2", "Opto",
};
// Order matters: Prepare treats index 6 and 7 as the custom shapes and passes 0 to 5 on to the
// curve lookup.
const char* const ZDynamicsProcessorFollower::ModeNames[ModeCount] = {
    "Slowest", "Slow", "Medium", "Fast", "Fastest", "Extreme", "Custom", "Custom (logarithmic)",
};

namespace {

// The value within lo..hi; a value that is not a number gives lo.
double Limit(double v, double lo, double hi) {
    // The negated test is also true for a value that is not a number, which v < lo would let
    // through.
    if (!(v >= lo)) return lo;
    return v > hi ? hi : v;
}

void StoreName(const ZStoreArchive& a, const char* key, int32_t& value, const char* const* names,
               int32_t count) {
    if (a.IsSaving()) {
        // An index outside the table is written as the first name, so saving can't read past the
        // array.
        a.item->SetAttribute(key, ZString(names[value >= 0 && value < count ? value : 0]));
        return;
    }
    if (!a.item->HasAttribute(key)) return;
    // The read names no key, so it relies on the HasAttribute call just before it.
    const ZString text = a.item->GetAttribute();
    value = 0;
    for (int32_t i = 0; i < count; ++i)
        if (ZString::CompareNoCase(text, ZString(names[i])) == 0) {
            value = i;
            break;
        }
}

} // namespace

double ZOnePoleCoefficient(double samples) {
    // The factor a level keeps per sample: 0.01 s at 44100 Hz is 441 samples, giving about 0.9977.
    // Zero samples gives 0, so nothing is kept and the division by zero is avoided.
    return std::fabs(samples) < 1e-50 ? 0.0 : std::exp(-1 / samples);
}

// The window keeps its length, and the release coefficient and processor pointer stay, so an
// attached state can go on in manual mode without a new Attach.
void ZDynamicsProcessorFollower::ResetState(State& state) {
    state.level = 0;
    state.detector = 0;
    state.sum = 0;
    state.position = 0;
    std::fill(state.window.begin(), state.window.end(), 0.0);
    state.blockMaximum = 0;
    state.release.y = 0;
    state.release.releaseTime = 0;
    state.release.calls = 0;
}

// SampleRate is left as it is, because it is not one of the stored settings.
void ZDynamicsProcessorFollower::SetDefaults() {
    Attack = 0.001;
    Release = 0.01;
    AutoReleaseSpeed = 0.1;
    Threshold = 0.3;
    RMSLength = 0;
    PeakHold = 0;
    TrueRMS = 1;
    ReleaseTimeMode = 0;
    AttackMode = 3;
    ReleaseMode = 3;
}

void ZDynamicsProcessorFollower::Store(const ZStoreArchive& archive) {
    ZObjectStore::StoreKeptReal(archive, "Attack", Attack);
    ZObjectStore::StoreKeptReal(archive, "Release", Release);
    ZObjectStore::StoreKeptReal(archive, "AutoReleaseSpeed", AutoReleaseSpeed);
    ZObjectStore::StoreKeptReal(archive, "Threshold", Threshold);
    ZObjectStore::StoreKeptReal(archive, "RMSLength", RMSLength);
    ZObjectStore::StoreKeptReal(archive, "PeakHold", PeakHold);
    if (archive.IsSaving()) {
        archive.item->SetAttribute("TrueRMS", TrueRMS);
    } else {
        const int64_t v = ZObjectStore::ReadInt(*archive.item, "TrueRMS", TrueRMS);
        // Clamped rather than cut to 32 bits: 4294967296 would otherwise become 0 and switch the
        // detector from the moving window to the one-pole.
        TrueRMS = int32_t(v < INT32_MIN ? INT32_MIN : v > INT32_MAX ? INT32_MAX : v);
    }
    StoreName(archive, "ReleaseTimeMode", ReleaseTimeMode, ReleaseTimeModeNames, ReleaseTimeModeCount);
    StoreName(archive, "AttackMode", AttackMode, ModeNames, ModeCount);
    StoreName(archive, "ReleaseMode", ReleaseMode, ModeNames, ModeCount);
}

// Old points are cleared before the end points are added, leaving a flat shape at 1. The computers
// see the new shapes only at the next Prepare with a custom mode.
void ZDynamicsProcessorFollower::ZAttackReleaseProcessor::ResetShapes() {
    for (ZEnvelope* shape : {&attackShape, &releaseShape}) {
        shape->points.clear();
        shape->xMin = 0;
        shape->xMax = 1;
        shape->yMin = 0;
        shape->yMax = 4;
        shape->AddEndPoints(1, 1);
    }
}

void ZDynamicsProcessorFollower::ZAttackReleaseProcessor::Prepare(const ZDynamicsProcessorFollower& s) {
    const double rate = s.SampleRate;
    // Stored settings come from outside: the RMS window sizes a buffer and the times make
    // coefficients, so they are used within the ranges of their settings.
    const double attackSetting = Limit(s.Attack, 0, MaxTime);
    const double release = Limit(s.Release, 0, MaxTime);
    const double rms = Limit(s.RMSLength, 0, MaxRMSLength);
    const double hold = Limit(s.PeakHold, 0, MaxTime);
    const double th = Limit(s.Threshold, 0, 1);

    sampleRate = rate;
    attackCoefficient = ZOnePoleCoefficient(attackSetting * rate);
    // The release-time rules use at least 0.001 s, while the attack coefficient above keeps the
    // unraised setting, so an attack of 0 still jumps at once in that coefficient.
    double attack = std::max(attackSetting, 0.001);
    releaseTime = release;
    threshold = th;

    const double window = rms * rate;
    windowLength = 0;
    windowScale = 0;
    inputGain = 1;
    feedback = 0;
    // No RMS window means a plain peak detector; the negated test sends a window that is not a
    // number here too.
    if (!(std::fabs(window) >= 1e-50)) {
        detector = PeakHold;
    } else if (s.TrueRMS) {
        detector = MovingWindow;
        // Rounds to the nearest sample, 0.01 s at 44100 Hz giving 441. The upper bound keeps the
        // conversion within int32_t, and the minimum of 1 below keeps the scale's division valid.
        windowLength = int32_t(std::min(window + 0.5, 1e7));
        if (windowLength < 1) windowLength = 1;
        windowScale = 1.0 / windowLength;
    } else {
        detector = OnePole;
        const double g = std::exp(-1 / window);
        // The two gains add up to 1, so a constant input settles at its own value.
        inputGain = 1 - g;
        feedback = g;
    }
    // A hold of 0 gives decay 0, and the detectors' maximum then has no held part.
    decay = ZOnePoleCoefficient(hold * rate);

    const int32_t attackMode = s.AttackMode >= 0 && s.AttackMode < ModeCount ? s.AttackMode : 0;
    const int32_t releaseMode = s.ReleaseMode >= 0 && s.ReleaseMode < ModeCount ? s.ReleaseMode : 0;
    // The computers are rebuilt from the shapes only for the custom modes, so other modes never
    // take the lock.
    if (attackMode >= 6 || releaseMode >= 6) {
        ZSynchronizerGuard guard(lock);
        if (attackMode >= 6) attackComputer.SetEnvelope(attackShape);
        if (releaseMode >= 6) releaseComputer.SetEnvelope(releaseShape);
    }
    attackStep = attackMode == 6 ? CustomStep : attackMode == 7 ? CustomLogStep : CurveStep;
    releaseStep = releaseMode == 6 ? CustomStep : releaseMode == 7 ? CustomLogStep : CurveStep;
    // The linear curve only fills the pointer for custom modes; Process tests the step kind first
    // and does not call it.
    attackCurve = attackStep == CurveStep ? ZFollowerAttackCurve(attackMode) : ZFollowerLinear;
    releaseCurve = releaseStep == CurveStep ? ZFollowerReleaseCurve(releaseMode) : ZFollowerLinear;

    releaseTimeMode =
        s.ReleaseTimeMode >= 0 && s.ReleaseTimeMode < ReleaseTimeModeCount ? s.ReleaseTimeMode : 0;
    releaseSettings = ZFollowerReleaseSettings();
    releaseSettings.threshold = std::fabs(th) < 1e-50 ? 0.0 : th;
    modeParameters[0] = modeParameters[1] = 0;
    const double open = 1 - th; // 0 only at threshold 1, where nothing lies above the threshold
    switch (releaseTimeMode) {
    case Manual:
        releaseCoefficient = ZOnePoleCoefficient(release * rate);
        break;
    case Automatic:
    case AutomaticFast:
        // Times in samples: above the threshold the time rises toward the release time, below it
        // falls toward the attack time. The fast rule moves by fixed steps, so it falls by the
        // negative speed; the other moves by the distance to the threshold, which is already
        // negative below it, so it falls by the speed itself (the negative one would make it rise
        // on both sides and end at the release time whatever the level).
        modeParameters[0] = s.AutoReleaseSpeed * 16;
        modeParameters[1] = -modeParameters[0];
        releaseSettings.upRate = modeParameters[0];
        releaseSettings.downRate = releaseTimeMode == Automatic ? modeParameters[0] : modeParameters[1];
        // These limits are in samples, unlike the seconds of the linear modes: 0.001 s and 0.01 s
        // at 44100 Hz become 44.1 and 441.
        releaseSettings.minimumTime = attack * rate;
        releaseSettings.maximumTime = release * rate;
        break;
    case Linear1: // from the attack time at the threshold to the release time at level 1
        // With threshold 0.3 the range above it is 0.7, so this is about 1.43, and a release of
        // 0.01 s with an attack of 0.001 s gives a span of 0.009 s.
        modeParameters[0] = open > 0 ? 1 / open : 0;
        modeParameters[1] = release - attack;
        releaseSettings.downRate = modeParameters[0];
        releaseSettings.upRate = modeParameters[1];
        releaseSettings.minimumTime = attack;
        releaseSettings.maximumTime = release;
        releaseSettings.timeScale = rate;
        break;
    case Linear2:
        // Slope in seconds per unit of level: 0.009 / 0.7 is about 0.0129, which over the 0.7
        // above the threshold adds up to the full 0.009 s.
        modeParameters[0] = open > 0 ? (release - attack) / open : 0;
        releaseSettings.downRate = modeParameters[0];
        releaseSettings.minimumTime = attack;
        releaseSettings.maximumTime = release;
        releaseSettings.timeScale = rate;
        break;
    default: // opto: from the release time at the threshold to the attack time at level 1
        modeParameters[0] = open > 0 ? (attack - release) / open : 0;
        attack = release;
        releaseSettings.downRate = modeParameters[0];
        releaseSettings.minimumTime = attack;
        releaseSettings.maximumTime = release;
        releaseSettings.timeScale = rate;
        break;
    }
    attackTime = attack;
}

void ZDynamicsProcessorFollower::ZAttackReleaseProcessor::Attach(State& state) const {
    state.processor = this;
    state.release.calls = 0;
    if (detector == MovingWindow) {
        // The buffer is reallocated only when the length changed. Sum and position are cleared
        // along with it, because the sum must equal the window's content.
        if (state.window.size() != size_t(windowLength))
            state.window.assign(size_t(windowLength), 0.0);
        else
            std::fill(state.window.begin(), state.window.end(), 0.0);
        state.sum = 0;
        state.position = 0;
    }
    if (releaseTimeMode == Manual) state.release.releaseCoefficient = releaseCoefficient;
}

void ZDynamicsProcessorFollower::ZAttackReleaseProcessor::Process(State& state, float* values, int32_t n) {
    double y = state.detector;
    if (detector == PeakHold) {
        for (int32_t i = 0; i < n; ++i) {
            // A larger input is taken at once; otherwise the estimate falls by the decay factor
            // per sample.
            y = std::max(double(values[i]), y * decay);
            values[i] = float(y);
        }
    } else if (detector == MovingWindow && !state.window.empty()) {
        const int32_t length = int32_t(state.window.size());
        for (int32_t i = 0; i < n; ++i) {
            // The position may equal the length after the last increment, so it wraps before it is
            // used as an index.
            if (state.position >= length) state.position = 0;
            const double v = values[i];
            // Adds the new value and removes the one it replaces, so the cost doesn't grow with
            // the window. With length 4 and a constant input of 1, the mean after two samples is 2
            // / 4 = 0.5.
            state.sum += v - state.window[size_t(state.position)];
            state.window[size_t(state.position++)] = v;
            y = std::max(state.sum * windowScale, y * decay);
            values[i] = float(y);
        }
    } else {
        for (int32_t i = 0; i < n; ++i) {
            const double v = double(values[i]) * inputGain;
            // Also runs for a moving window that is still empty; gain 1 and feedback 0 then make
            // it act as the peak detector.
            y = std::max(y * feedback + v, y * decay);
            values[i] = float(y);
        }
    }
    // Kept in the squared domain, before the root below: an estimate of 0.25 stays 0.25 here and
    // becomes 0.5 as a level.
    state.detector = y;

    for (int32_t i = 0; i < n; ++i)
        values[i] = std::sqrt(std::max(values[i], 0.0f)) + 1e-15f;
    state.level += 1e-15;

    // The automatic rules move the release time by steps from wherever it stands (0 after a
    // reset); it is kept between the attack and the release time.
    const bool bounded = releaseTimeMode == Automatic || releaseTimeMode == AutomaticFast;
    const double shortest = releaseSettings.minimumTime;
    // A release shorter than the attack would turn the range around; both ends then become the
    // attack time.
    const double longest = std::max(releaseSettings.maximumTime, shortest);

    double level = state.level;
    float largest = 0;
    for (int32_t i = 0; i < n; ++i) {
        const double v = values[i];
        if (v > level) {
            if (attackStep == CurveStep)
                level = attackCurve(level, v, attackCoefficient);
            else if (attackStep == CustomStep)
                level = ZEnvelopeComputer::CustomAttackStep(level, v, attackCoefficient, attackComputer);
            else
                level = ZEnvelopeComputer::CustomLogAttackStep(level, v, attackCoefficient, attackComputer);
        } else {
            // Read before the adaptive rule runs, so a changed release time takes effect from the
            // next value.
            const double q = state.release.releaseCoefficient;
            if (releaseStep == CurveStep)
                level = releaseCurve(level, v, q);
            else if (releaseStep == CustomStep)
                level = ZEnvelopeComputer::CustomReleaseStep(level, v, q, releaseComputer);
            else
                level = ZEnvelopeComputer::CustomLogReleaseStep(level, v, q, releaseComputer);
        }
        if (releaseTimeMode != Manual) {
            state.release.y = level;
            ZFollowerAdaptiveRelease(releaseTimeMode, releaseSettings, state.release);
            if (bounded && state.release.calls == 0) {
                const double t = state.release.releaseTime;
                if (t < shortest || t > longest) {
                    state.release.releaseTime = t < shortest ? shortest : longest;
                    // The coefficient has to change with the bounded time, or the next release
                    // step would still use the time outside the range. The time is in samples
                    // here, so no rate is applied.
                    state.release.releaseCoefficient = ZOnePoleCoefficient(state.release.releaseTime);
                }
            }
        }
        values[i] = float(level);
        // The first value starts the maximum, so it comes from this block alone.
        if (i == 0 || values[i] > largest) largest = values[i];
    }
    state.level = level;
    state.blockMaximum = n > 0 ? largest : 0;
}
