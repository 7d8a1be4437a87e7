// The modulator's sub-block: rate and phase, the source of its mode, the automation record and
// replay, and the writes into the target parameters.

#include <algorithm>
#include <cmath>

#include "core/ZVector.h"
#include "shell/effect/ZAudioEffectPluginToAudioPluginAdapter.h"
#include "shell/effect/ZLFO.h"
#include "shell/effect/ZShellHelpers.h"

namespace {

double Clamp(double x, double lo, double hi) {
    return x < lo ? lo : (x > hi ? hi : x);
}

// Grows a work buffer to the next power of two at or above n; it never shrinks.
float* Grow(std::vector<float>& buffer, int32_t n) {
    // A request for 100 samples gives a size of 128. Growing may move the storage, so a pointer
    // taken earlier from the same buffer must not be used after a larger request.
    if (int32_t(buffer.size()) < n) {
        size_t size = 1;
        while (size < size_t(n))
            size <<= 1;
        buffer.resize(size);
    }
    return buffer.data();
}

// dst[i] += src[i]^2.
void AddSquares(float* dst, const float* src, int32_t n) {
    for (int32_t i = 0; i < n; ++i)
        dst[i] += src[i] * src[i];
}

// The largest |x| a double converts to a 64-bit integer without overflow.
constexpr double Int64Limit = 9.2e18;

// x modulo 1, in 0 <= x < 1; a value that is not a finite number gives 0. Stored phases, phase
// shifts and interval sizes are kept as read, however large; the shape only ever sees their
// fraction.
double Wrap(double x) {
    if (x >= 0 && x < 1) return x;
    if (!std::isfinite(x)) return 0;
    // Subtracting the floor also brings negative values into range: -0.25 gives 0.75. For a tiny
    // negative x, such as -1e-20, the difference rounds to exactly 1, which the next line turns
    // into 0.
    const double f = x - std::floor(x);
    return f < 1 ? f : 0;
}

// The value x of a setting within its description's range; a value that is not a number gives
// the minimum.
double WithinRange(double x, const ZPluginParameterInfo& d) {
    // The negated comparison is also true for a value that is not a number; a plain x < minimum
    // would let it through.
    if (!(x >= d.v.real.minimum)) return d.v.real.minimum;
    return x > d.v.real.maximum ? d.v.real.maximum : x;
}

} // namespace

// Uses a 0..1 source value as a position on the wave shape. With an interval size of 0.5 and a
// shift of 0.75, x = 0 reads the shape at 0.75, x = 0.5 at 0 and x = 1 at 0.25.
double ZLFO::Project(double x, const ZPluginParameterInfo& interval, const ZPluginParameterInfo& shift) {
    return shape.GetValue(Wrap(x * interval.v.real.value + shift.v.real.value));
}

// Yields one value per sub-block, nominally in -1..1: either the replayed automation or the mode's
// source mixed with the wave shape. The value is kept in lastValue and then mapped by the enabled
// rows onto their parameters.
void ZLFO::Process(const ZTimeInfo& timeInfo, float** inputs, int32_t n, int32_t channels) {
    ++processCalls;
    UpdateTargetValues();
    // The follower's work buffers and its local source array are indexed by channel, so the count
    // must not exceed MaxChannels.
    channels = std::clamp<int32_t>(channels, 0, MaxChannels);
    double v;
    // Recording wins over replay: with both switches on, the value is calculated afresh. Replay
    // turns the stored 0..1 into -1..1, so 0.75 becomes 0.5, and leaves the phase where it is.
    if (automationR && !automationW) {
        v = 2 * automatedValue.v.real.value - 1;
    } else {
        // The rate is in cycles per sample: 1 Hz at 48000 gives 1/48000. Before a sample rate is
        // set it is 0, which holds the phase still.
        double rate = sampleRate > 0 ? frequency.v.real.value / sampleRate : 0.0;
        if (hiSpeed) rate *= 10;
        // Groups count from 1 and 0 means none, hence the index minus one. The call may replace
        // both phase and rate, so it comes before the host synchronisation, which has the last
        // word.
        if (phaseSyncGroup > 0 && phaseSyncGroup <= GroupCount && syncGroups)
            syncGroups[phaseSyncGroup - 1].Synchronize(phase, rate, n);
        hostSync.UpdateRate();
        if (trigger.Enabled) {
            // Only the rate follows the host; the phase runs on from the last retrigger.
            double copy = phase;
            hostSync.Apply(timeInfo, copy, rate, sampleRate);
        } else {
            hostSync.Apply(timeInfo, phase, rate, sampleRate);
        }
        // A retrigger sets the stored phase, whatever its size: from here on it is kept in 0..1.
        phase = Wrap(phase);
        if (!std::isfinite(rate)) rate = 0;
        // A shell renders a changed table after the block, off this thread; the table in use
        // stays until then.
        if (shape.waveTableToRebuild) {
            if (auto* shell = dynamic_cast<ZAudioEffectPluginToAudioPluginAdapter*>(owner))
                shell->deferredWork.Request(ZShellDeferredWork::TableRender);
            else
                shape.ApplyPendingChanges();
        }
        // The shape is read at the phase of the sub-block's start, and only then does the phase
        // move on by n samples. A phase of 0.9 with a step of 0.25 continues at 0.15.
        const double g = shape.GetValue(phase);
        phase += n * rate;
        if (phase >= 1) phase = std::fmod(phase, 1.0);

        // The switch matters only to the three modes that analyse audio. The side chain's channel
        // pointers follow in the same array from SideChainSlot on, so the mode functions index
        // either source from 0.
        float** source = inputs;
        if (sideChain.v.boolean.value &&
            (mode == ZLFOModeEnvelope || mode == ZLFOModeMIDIEnvelope || mode == ZLFOModePitch))
            source = inputs + SideChainSlot;

        // u is the mode's own value and m the share of the wave shape in the result. The default
        // case takes the shape alone.
        double u = 0, m = 0;
        switch (mode) {
        case ZLFOModeEnvelope:
            u = ProcessFollower(source, n, channels);
            m = follower.lfoModulation.v.real.value;
            break;
        case ZLFOModeMIDIEnvelope:
            u = ProcessEnvelope(source, n, channels);
            m = envelope.lfoModulation.v.real.value;
            break;
        case ZLFOModeRandom:
            u = ProcessRandom(timeInfo, n);
            m = random.lfoModulation.v.real.value;
            break;
        case ZLFOModePitch:
            u = ProcessPitch(source, n, channels);
            m = ZShellTargetTypes::ZParameterLink::Read(pitch.lfoModulation);
            break;
        default:
            u = g;
            m = 1;
            break;
        }
        // A linear mix: u = 0.5, g = -0.5 and m = 0.25 give 0.375 - 0.125 = 0.25.
        v = u * (1 - m) + m * g;
        if (automationW) {
            automatedValue.v.real.value = (v + 1) / 2;
            if (automatedValueAdapter) automatedValueAdapter->SendAllAutomation();
        }
    }
    lastValue = v;
    if (!owner) return;
    // The commands that add, remove or rebind rows hold this lock too, so the list cannot change
    // during the loop below.
    ZSynchronizerGuard guard(TargetLock);
    if (rows.GetCount() == 0) return;
    Row& first = *rows[0];
    const double position = (v + 1) / 2;
    for (Row* row : rows)
        if (row->parameterEnabled) owner->SetParameter(row->parameterIndex, row->Map(position, first), false);
}

// Returns the value for the level measured in the previous call, then measures this sub-block for
// the next one. The result therefore lags the input by one sub-block.
double ZLFO::ProcessFollower(float** inputs, int32_t n, int32_t channels) {
    Follower& f = follower;
    // The level of the previous sub-block shapes this one.
    const double L = followerLevel;
    const double u = f.project ? Project(L, f.intervalSize, f.phase) : Clamp(2 * L - 1, -1, 1);

    ZSideChainSettings& sc = f.sideChain;
    // The band limits are stored as base 10 logarithms of the frequency: 2 stands for 100 Hz.
    const double fmin = std::pow(10.0, f.bandpassMin.v.real.value);
    const double fmax = std::pow(10.0, f.bandpassMax.v.real.value);
    const double q = f.bandpassQ.v.real.value;
    // The filters are prepared again only when a limit or the resonance has changed; the values in
    // use are kept in the side chain settings for this comparison.
    if (std::fabs(sc.SideChainMinF - fmin) >= 1e-50 || std::fabs(sc.SideChainMaxF - fmax) >= 1e-50 ||
        std::fabs(sc.SideChainResonance - q) >= 1e-50 || std::fabs(sc.SideChainMaxQ - q) >= 1e-50) {
        sc.SideChainMinF = fmin;
        sc.SideChainMaxF = fmax;
        sc.SideChainResonance = q;
        sc.SideChainMaxQ = q;
        sc.Prepare(sampleRate);
    }
    // Without input the stored level stays, so the next call returns the same value again unless
    // the settings change.
    if (channels <= 0 || n <= 0) return u;
    const double w = 1.0 / channels;

    const float* source[MaxChannels] = {};
    if (sc.NeedsProcessing()) {
        for (int32_t i = 0; i < channels; ++i) {
            float* out = Grow(f.work[i], n);
            if (i >= f.stateCount)
                out = inputs[i]; // a channel the rate was not set for: unfiltered
            else if (inputs[i])
                sc.Process(f.states[size_t(i)], inputs[i], out, n);
            else
                std::fill(out, out + n, 0.0f);
            source[i] = out;
        }
    } else {
        for (int32_t i = 0; i < channels; ++i)
            source[i] = inputs[i];
    }

    double level;
    // The direct mode takes the midpoint between the lowest and highest sample of the channels and
    // bypasses the detector: -0.2 and 0.6 give 0.2. Channels without a buffer are skipped, and
    // with none left the level is 0.
    if (f.mode == ZLFOFollowerDirect) {
        float lo = 0, hi = 0;
        bool first = true;
        for (int32_t i = 0; i < channels; ++i) {
            if (!source[i]) continue;
            float a, b;
            ZMinMax(source[i], n, a, b);
            lo = first ? a : std::min(lo, a);
            hi = first ? b : std::max(hi, b);
            first = false;
        }
        level = (double(lo) + double(hi)) / 2;
    } else {
        // The first work buffer may already hold the filtered first channel. It was grown for the
        // same n, so this call does not move it: source[0] stays valid and its squares overwrite
        // it in place.
        float* sum = Grow(f.work[0], n);
        if (source[0])
            ZSquare(sum, source[0], n);
        else
            std::fill(sum, sum + n, 0.0f);
        for (int32_t i = 1; i < channels; ++i)
            if (source[i]) AddSquares(sum, source[i], n);
        // The threshold is compared with the sum of the channels' squares, before the scaling by
        // the channel count below.
        if (f.maximize) {
            const float t = float(f.threshold.v.real.value);
            for (int32_t i = 0; i < n; ++i)
                sum[i] = sum[i] < t ? 0.0f : 1.0f;
        }
        ZVector::MulC(sum, n, float(w));
        f.processor.Process(f.output, sum, n);
        level = f.output.level;
    }

    const double lmin = f.levelMin.v.real.value;
    // The limits are in decibels. Keeping them at least 1 dB apart keeps the divisors below above
    // zero, even when the stored maximum lies under the minimum.
    const double lmax = std::max(lmin + 1, f.levelMax.v.real.value);
    const double lo = std::pow(10.0, lmin * 0.05);
    const double hi = std::pow(10.0, lmax * 0.05);
    double next;
    switch (f.mode) {
    case ZLFOFollowerLinear:
        next = (level - lo) / (hi - lo);
        break;
    case ZLFOFollowerSquared:
        // Clamping comes before the root, since a level under the lower limit would give the root
        // of a negative number.
        next = std::sqrt(Clamp((level - lo) / (hi - lo), 0, 1));
        break;
    case ZLFOFollowerLogarithmic:
        // The clamp keeps a silent input away from the logarithm of 0. With limits of -50 and 0
        // dB, a level of 0.1 is -20 dB and gives (-20 + 50) / 50 = 0.6.
        next = (20 * std::log10(Clamp(level, lo, hi)) - lmin) / (lmax - lmin);
        break;
    default:
        next = (level + lo) / (hi + lo);
        break;
    }
    followerLevel = std::isfinite(next) ? Clamp(next, 0, 1) : 0;
    return u;
}

// With the audio source, the input's power opens and closes a gate that starts and releases the
// envelope. With another source that part is skipped, and the envelope just advances from its
// current position.
double ZLFO::ProcessEnvelope(float** inputs, int32_t n, int32_t channels) {
    Envelope& e = envelope;
    if (e.source == ZLFOEnvelopeAudio) {
        // The stored length stays as read; a negative one would weigh the detector's memory above
        // 1 and let the power grow without bound, so it is used within the setting's range.
        const double d = WithinRange(e.rmsLength.v.real.value, e.rmsLength) * sampleRate;
        // A length of 0 switches the smoothing off, avoiding the division by zero. Otherwise d is
        // the time constant in samples: 0.01 s at 48000 is 480, so the old power weighs about
        // 0.998 per sample.
        if (std::fabs(d) < 1e-50) {
            e.c1 = 1;
            e.c2 = 0;
        } else {
            e.c2 = std::exp(-1 / d);
            e.c1 = 1 - e.c2;
        }
        const double on = e.thresholdOn.v.real.value;
        const double off = e.thresholdOff.v.real.value;
        int32_t s = e.gate ? 1 : 0;
        int32_t t = 0;
        double y = e.power;
        for (int32_t i = 0; i < n; ++i) {
            double p = 0;
            for (int32_t c = 0; c < channels; ++c)
                if (inputs[c]) p += double(float(inputs[c][i] * inputs[c][i]));
            // The power is summed over the channels, not averaged. The tiny constant stops the
            // memory from decaying into denormal numbers during silence.
            y = e.c2 * y + e.c1 * p + 1e-15;
            // Two thresholds keep the gate from chattering: with on at 0.02 and off at 0.01, a
            // power of 0.015 leaves it as it is.
            if (s && y < off) {
                s = 0;
                t = i;
            } else if (!s && y > on) {
                s = 1;
                t = i;
            }
        }
        e.power = y;
        // Only the state at the end of the sub-block counts: a gate that opens and closes again
        // within it triggers nothing. An opening passes on the sample t at which it happened,
        // negated, before the envelope advances.
        if (s != (e.gate ? 1 : 0)) {
            e.gate = s;
            if (s)
                e.adsr.Retrigger(e.position, -double(t));
            else
                e.adsr.ReleaseNote(e.position, 0);
        }
    }
    const double E = Clamp(e.adsr.Advance(e.position, n), 0, 1);
    envelopeValue = E;
    return e.project ? Project(E, e.intervalSize, e.phase) : Clamp(2 * E - 1, -1, 1);
}

// The value is a hash of the position rather than a running generator, so the same song position
// gives the same value again on replay.
double ZLFO::ProcessRandom(const ZTimeInfo& timeInfo, int32_t n) {
    Random& r = random;
    // The speed is an exponent: 0 gives one new random point per unit of position, 3 gives eight.
    const double k = std::pow(2.0, r.speed.v.real.value);
    double p;
    if (timeInfo.songPosition >= 0) {
        p = timeInfo.songPosition;
    } else {
        // With a negative song position an own clock runs instead, at two units per second: 24000
        // samples at 48000 add 1.
        if (!(r.position >= 0)) r.position = 0;
        p = r.position;
        if (sampleRate > 0) r.position += n / (sampleRate / 2);
    }
    double x = k * p;
    // A position or speed far outside their ranges would overflow the conversion; such an x
    // counts as 0.
    if (!std::isfinite(x) || std::fabs(x) >= Int64Limit) x = 0;
    // x is not negative here, so the conversion rounds down and f lies in 0 <= f < 1. The counter
    // is unsigned so that adding 1 to 3 cannot overflow.
    const int64_t i = int64_t(x);
    const double f = x - double(i);
    const uint64_t c = uint64_t(i);
    const double r0 = ZHashToUnit(c), r1 = ZHashToUnit(c + 1), r2 = ZHashToUnit(c + 2),
                 r3 = ZHashToUnit(c + 3);
    const double S = r.smoothness.v.real.value;
    // A Catmull-Rom spline that runs from r1 at f = 0 to r2 at f = 1; r0 and r3 only shape the
    // slopes, so neighbouring pieces join smoothly.
    const double spline =
        r1 +
        f * (0.5 * (r2 - r0) + f * (r0 - 2.5 * r1 + 2 * r2 - 0.5 * r3 + f * 0.5 * (3 * (r1 - r2) + r3 - r0)));
    double U = (1 - S) * ((1 - f) * r1 + f * r2) + S * spline;
    // The spline can overshoot 0..1. Below, it is cut here; above, the direct output is limited to
    // 1, while the projection wraps it round.
    if (U < 0) U = 0;
    return r.project ? Project(U, r.intervalSize, r.phase) : std::min(2 * U - 1, 1.0);
}

double ZLFO::ProcessPitch(float** inputs, int32_t n, int32_t channels) {
    using Link = ZShellTargetTypes::ZParameterLink;
    Pitch& p = pitch;
    ZPitchDetectorFFT& d = p.detector;
    const double threshold = p.threshold.v.real.value;
    d.SetLevelGate(threshold * threshold);
    d.SetPitchRange(std::pow(10.0, Link::Read(p.minRecognized)), std::pow(10.0, Link::Read(p.maxRecognized)));
    const double accuracy = 1 - Link::Read(p.accuracy);
    // An accuracy setting of 0.8 leaves 0.2 here and gives an overlap of 0.995 - 0.295 * 0.04 =
    // 0.9832. The detector is configured again only when this result differs from the one in use.
    const double a = 0.995 - 0.295 * accuracy * accuracy;
    if (a != p.accuracyInUse) {
        p.accuracyInUse = a;
        d.SetRequestedOverlap(a);
        d.Configure();
    }
    d.SetConfirmationTime(Link::Read(p.stabilization));
    d.SetSmoothing(Link::Read(p.speed));
    // Only the first channel is analysed.
    if (channels > 0 && inputs[0] && n > 0) d.Write(inputs[0], n);
    double f = d.GetPitch();

    if (p.autoTuneEnable) {
        p.smoother.SetDepth(Link::Read(p.autoTuneDepth));
        p.smoother.SetSpeed(Link::Read(p.autoTuneSpeed));
        if (f > 0) {
            // The smoothing works on note numbers, so equal musical intervals count the same at
            // low and high pitch.
            const double note = p.smoother.Step(ZFrequencyToNote(f), n);
            f = ZNoteToFrequency(note);
        } else {
            f = 0;
        }
    }

    double fmin = Link::Read(p.minFrequency);
    double fmax = Link::Read(p.maxFrequency);
    // An empty or reversed output range would divide by zero or turn the mapping round, so 20 Hz
    // to 20 kHz takes its place.
    if (fmax <= fmin + 1e-50) {
        fmin = std::log10(20.0);
        fmax = std::log10(20000.0);
    }
    // Without a usable pitch the last output is held, so the targets do not jump in pauses. The
    // negated test also catches a value that is not a number.
    if (!(f >= 20)) return pitchOutput;
    const double octaves = p.shiftOctaves.v.integer.value + p.shiftSemitones.v.integer.value / 12.0 +
                           Link::Read(p.shiftCents) / 1200;
    const double shifted = f * std::pow(2.0, octaves);
    // The position is logarithmic: in a range of 20 Hz to 20 kHz, 200 Hz lies a third of the way
    // up and gives an output of about -0.33.
    const double x = Clamp((std::log10(shifted) - fmin) / (fmax - fmin), 0, 1);
    pitchOutput = std::isfinite(x) ? 2 * x - 1 : pitchOutput;
    return pitchOutput;
}
