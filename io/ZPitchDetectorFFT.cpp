/*
 * Turns each spectrum into a pitch estimate. OnSpectrum has AnalyseSpectrum fill the phases,
 * frequencies and magnitudes, lets FindPeakBin choose a bin, and passes that bin's frequency
 * through the range check and the confirmation countdown to SetPitch. The work array is shared: it
 * holds phases during the analysis and is then overwritten by the peak search, so the two steps
 * must keep their order. Initialize derives the bin limits, frame counts and glide step, so a new
 * smoothing weight or confirmation time takes effect at the next Initialize or Configure.
 */
#include "io/ZPitchDetectorFFT.h"

#include <cmath>
#include <numbers>

ZPitchDetectorFFT::ZPitchDetectorFFT() {
    if (GetFFTSize() != 4096) {
        SetFFTSize(4096);
        Configure();
    }
    if (GetRequestedOverlap() != 0.5) {
        SetRequestedOverlap(0.5);
        Configure();
    }
}

void ZPitchDetectorFFT::Configure() {
    ZAudioFFTReader::Configure();
    Initialize(sampleRate_);
}

void ZPitchDetectorFFT::AnalyseSpectrum(const float* spectrum, int32_t h) {
    constexpr double pi = std::numbers::pi;
    constexpr double turn = 2.0 * pi;
    // Bin 0 is real (DC); bin b >= 1 has its re/im pair at 2b, 2b + 1.
    for (int32_t b = 0; b < h; ++b) {
        const double re = b == 0 ? spectrum[0] : spectrum[2 * b];
        const double im = b == 0 ? 0.0 : spectrum[2 * b + 1];
        work[b] = std::atan2(im, re); // phase, for the moment
        magnitude[b] = std::sqrt(re * re + im * im);
    }
    const int32_t last = highestBin < h - 1 ? highestBin : h - 1;
    for (int32_t b = lowestBin; b <= last; ++b) {
        const double phase = work[b];
        // What remains is the phase advance beyond the one expected for a tone exactly at the
        // centre of bin b.
        double d = phase - previousPhase[b] - double(b) * phaseStep;
        previousPhase[b] = phase;
        // Wraps the deviation into -pi to pi: 3.5 pi gives floor(2.25) = 2 turns to remove,
        // leaving -0.5 pi.
        d -= turn * std::floor((d + pi) / turn);
        // At overlap 0.5 the factor is 2, so a deviation of pi / 2 is half a bin: bin 40 at 44100
        // Hz and 4096 points gives 40.5 * 10.77, about 436 Hz.
        frequency[b] = (double(b) + d * phaseFactor / turn) * binWidth;
    }
}

int32_t ZPitchDetectorFFT::FindPeakBin(int32_t h) {
    if (h > Bins) h = Bins;
    if (h < 3) return -1;
    const double* mag = magnitude;
    double lo = mag[0], hi = mag[0];
    for (int32_t i = 0; i < h; ++i) {
        work[i] = mag[i];
        if (mag[i] < lo) lo = mag[i];
        if (mag[i] > hi) hi = mag[i];
    }
    if (!(hi > 1.0)) return -1;

    // Only the peaks stay: the falling flanks of every local maximum drop to the minimum.
    for (int32_t i = 1; i + 1 < h; ++i) {
        // The unequal comparisons make the last bin of a plateau its peak, so equal neighbours
        // don't count twice.
        if (!(mag[i] >= mag[i - 1] && mag[i] > mag[i + 1])) continue;
        for (int32_t j = i + 1; j < h && mag[j] < mag[j - 1]; ++j)
            work[j] = lo;
        for (int32_t j = i - 1; j >= 0 && mag[j] < mag[j + 1]; --j)
            work[j] = lo;
    }

    const int32_t low = lowestBin < 0 ? 0 : lowestBin;
    const int32_t high = highestBin < h - 1 ? highestBin : h - 1;
    if (low > high) return -1;
    auto largestIn = [this](int32_t from, int32_t to) {
        int32_t best = from;
        for (int32_t i = from + 1; i <= to; ++i)
            if (work[i] > work[best]) best = i;
        return best;
    };
    int32_t f = largestIn(low, high);

    // A strong peak below the largest one: it may be the fundamental of a harmonic series.
    if (f - 2 >= low && work[largestIn(low, f - 2)] >= 0.01 * work[f]) {
        const double peak = mag[f];
        // The harmonic product needs the raw magnitudes, so the flattened copy is replaced. The
        // walk down then moves f to the lowest bin with at least 1% of the peak and zeroes the
        // weaker ones it passes.
        for (int32_t i = 0; i < h; ++i)
            work[i] = mag[i];
        for (int32_t i = f - 1; i >= low; --i) {
            if (work[i] >= 0.01 * peak)
                f = i;
            else
                work[i] = 0.0;
        }
        // Tracks the last bin that got all three factors. With h = 2048 that is 511, as 4 * 511 =
        // 2044; the bins above it hold incomplete products, which would compare too large or too
        // small, and are zeroed.
        int32_t lastMultiplied = f - 1;
        for (int32_t k = 2; k <= 4; ++k) {
            for (int32_t j = f; j * k < h; ++j) {
                work[j] *= mag[j * k];
                if (k == 4) lastMultiplied = j;
            }
        }
        for (int32_t j = lastMultiplied + 1 > f ? lastMultiplied + 1 : f; j < h; ++j)
            work[j] = 0.0;
        if (f > high) return -1;
    }

    const int32_t result = largestIn(f, high);
    // Half of such a bin would lie below the search range.
    if (result < 2 * low) return result;
    // An octave lower with at least a tenth of the value wins.
    const double t = 0.1 * work[result];
    // Halving drops the remainder, so the neighbours are tried too: 41 tests 20, then 21, then 19.
    const int32_t i = result / 2;
    if (work[i] >= t) return i;
    if (i + 1 < h && work[i + 1] >= t) return i + 1;
    if (i - 1 >= 0 && work[i - 1] >= t) return i - 1;
    return result;
}

void ZPitchDetectorFFT::SetPitch(double f) {
    // A pitch of 0 has no logarithm, so the first estimate is taken as it is. Later ones move by a
    // limited ratio: from 100 Hz towards 200 Hz with a step of 0.1 the result is 10^2.1, about 126
    // Hz.
    if (smoothingOn_ && pitch_ >= 1.0) {
        const double current = std::log10(pitch_);
        double target = std::log10(f);
        if (target > current + maximumStep_) target = current + maximumStep_;
        if (target < current - maximumStep_) target = current - maximumStep_;
        pitch_ = std::pow(10.0, target);
    } else {
        pitch_ = f;
    }
}

void ZPitchDetectorFFT::OnSpectrum(int32_t size, float* spectrum) {
    int32_t h = size / 2;
    if (h > Bins) h = Bins;
    if (spectrum == nullptr || h < 3) return;
    // Runs before the level gate so that the stored phases stay one hop old even when quiet frames
    // are dropped.
    AnalyseSpectrum(spectrum, h);

    if (levelGate_ > 0.0) {
        double largest = 0.0;
        for (int32_t b = 0; b < h; ++b)
            if (magnitude[b] > largest) largest = magnitude[b];
        // The gate scales with the bin count: 0.01 with 2048 bins asks for a magnitude of at least
        // 20.48.
        if (double(h) * levelGate_ > largest) return; // too quiet
    }

    const int32_t bin = FindPeakBin(h);
    if (bin < 1) return;
    const double f = frequency[bin];
    if (!(f >= lowestPitch_ && f <= highestPitch_)) return;

    if (confirmationCount_ <= 0) {
        SetPitch(f);
    } else if (f >= 0.8 * candidate_ && f <= 1.25 * candidate_) {
        // With a count of 3, the first frame sets the candidate, two more within the tolerance
        // count down, and the fourth sets the pitch.
        if (--countdown_ > 0) {
            candidate_ = f;
        } else {
            SetPitch(f);
            countdown_ = confirmationCount_;
        }
    } else {
        candidate_ = f;
        countdown_ = confirmationCount_;
    }
}

void ZPitchDetectorFFT::Initialize(int32_t sampleRate) {
    sampleRate_ = sampleRate;
    pitch_ = 0.0;
    candidate_ = 0.0;
    countdown_ = 0;
    const int32_t size = GetFFTSize();
    const int32_t hop = size - GetKeptSamples();
    const double rate = double(sampleRate);

    // Frames in the confirmation time, rounded half up.
    confirmationCount_ = 0;
    if (rate > 0 && hop > 0) {
        const double frames = rate / hop * confirmationTime_;
        const double f = std::floor(frames);
        const double rounded = frames - f >= 0.5 ? f + 1 : f;
        // The clamp comes before the cast because converting a double outside the int32_t range is
        // undefined.
        confirmationCount_ = rounded > 2147483647.0 ? 2147483647 : rounded >= 0 ? int32_t(rounded) : 0;
    }
    // The glide limit: off at full weight, else a step in decades per frame.
    if (smoothing_ + 1e-50 >= 1.0 || rate <= 0) {
        smoothingOn_ = false;
    } else {
        const double x = smoothing_;
        // hop / rate is the time of one frame. Weight 0.5 allows 20 * 0.0625 + 0.01 = 1.26 decades
        // per second, about 0.0585 per frame with a hop of 2048 at 44100 Hz.
        maximumStep_ = double(hop) / rate * (20.0 * x * x * x * x + 0.01);
        // SetPitch then runs once per confirmed group of frames, so its step covers the whole
        // group.
        if (confirmationCount_ > 0) maximumStep_ *= confirmationCount_;
        smoothingOn_ = true;
    }

    const double fraction = GetOverlapFraction();
    phaseFactor = 1.0 / (1.0 - fraction);
    phaseStep = 2.0 * std::numbers::pi / phaseFactor;
    binWidth = size > 0 ? rate / size : 0.0;
    if (rate > 0) {
        // At 44100 Hz and 4096 points the search covers bins 4 (4.64 cut) to 185 (185.76 cut).
        lowestBin = int32_t(double(size) * 50.0 / rate);
        const double high = double(size) * 2000.0 / rate;
        const int32_t limit = (size / 2 < Bins ? size / 2 : Bins) - 1;
        highestBin = high >= double(limit) ? limit : int32_t(high);
        if (lowestBin > limit) lowestBin = limit;
    } else {
        lowestBin = 0;
        highestBin = 0;
    }
    for (double& phase : previousPhase)
        phase = 0.0;
}
