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

void ZPitchDetectorFFT::OnSpectrum(int32_t, float*) {}

void ZPitchDetectorFFT::Initialize(int32_t sampleRate) {
    sampleRate_ = sampleRate;
    pitch_ = 0.0;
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
        confirmationCount_ = rounded > 2147483647.0 ? 2147483647 : rounded >= 0 ? int32_t(rounded) : 0;
    }
    // The glide limit: off at full weight, else a step in decades per frame.
    if (smoothing_ + 1e-50 >= 1.0 || rate <= 0) {
        smoothingOn_ = false;
    } else {
        const double x = smoothing_;
        maximumStep_ = double(hop) / rate * (20.0 * x * x * x * x + 0.01);
        if (confirmationCount_ > 0) maximumStep_ *= confirmationCount_;
        smoothingOn_ = true;
    }

    const double fraction = GetOverlapFraction();
    phaseFactor = 1.0 / (1.0 - fraction);
    phaseStep = 2.0 * std::numbers::pi / phaseFactor;
    binWidth = size > 0 ? rate / size : 0.0;
    if (rate > 0) {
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
