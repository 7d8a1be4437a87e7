/*
 * Evens out the level between a signal and its processed version. AnalyseInput measures a block
 * before processing; ProcessOutput measures the result and scales it in place by a gain that ramps
 * across the block. Both use MeasureBlock, which leaves per-sample power in one shared buffer that
 * each caller must write to its own running mean before the next measurement. Initialize sets
 * window lengths, filters and delays for the sample rate.
 */
#include "plugin/ZGainCompensation.h"

#include <algorithm>
#include <cmath>

#include "core/ZVector.h"

ZGainCompensation::ZGainCompensation() {
    weighting_.count = 2;
}

void ZGainCompensation::DesignWeighting(ZAudioFilters::BiquadCascade2& cascade, double sampleRate) {
    cascade.sections[0].Design(ZAudioFilters::HighShelf, 4.0, 1501.5, sampleRate, 0.7072);
    ZAudioFilters::Filter<double>& highPass = cascade.sections[1];
    highPass.Design(ZAudioFilters::HighPass, 0.0, 38.05, sampleRate, 0.5);
    // About 1.005, or 0.043 dB. Scaling only the b coefficients raises the level and leaves the
    // poles alone.
    const double k = std::pow(10.0, 0.00216);
    highPass.b0 *= k;
    highPass.b1 *= k;
    highPass.b2 *= k;
    cascade.count = 2;
}

void ZGainCompensation::Initialize(double sampleRate, int channels) {
    sampleRate_ = sampleRate;
    channelCount_ = std::clamp(channels, 1, MaxChannels);
    const double window = std::floor(sampleRate * window_);
    inputLevel_.SetLength(window);
    outputLevel_.SetLength(window);
    if (weightingOn_) {
        DesignWeighting(weighting_, sampleRate);
        for (int i = 0; i < channelCount_; ++i) {
            inputStates_[i].Destroy();
            outputStates_[i].Destroy();
        }
    }
    if (delay_ > 0)
        for (int i = 0; i < channelCount_; ++i)
            delays_[i].SetLength(delay_);
    // The first block after this ramps up from silence.
    gain_ = 0.0;
    warmUp_ = int32_t(std::floor(sampleRate * WarmUpSeconds));
    fixedInput_ = false;
}

void ZGainCompensation::Grow(int count) {
    if (levelBuffer_.GetCount() < count) levelBuffer_.AppendFill(count - levelBuffer_.GetCount(), 0.0f);
    if (workBuffer_.GetCount() < count) workBuffer_.AppendFill(count - workBuffer_.GetCount(), 0.0f);
}

void ZGainCompensation::MeasureBlock(float** channels, int count, int n, ZFilterStatesT<2>* states,
                                     bool delayed) {
    Grow(count);
    float* level = levelBuffer_.GetItems();
    float* work = workBuffer_.GetItems();
    for (int c = 0; c < n; ++c) {
        const float* src = channels[c];
        if (delayed && delay_ > 0) {
            delays_[c].Process(src, work, count);
            src = work;
        }
        // After a delay, src is already work, so the filter runs in place; the caller's channels
        // are never written.
        if (weightingOn_) {
            weighting_.Run(states[c], src, work, count);
            src = work;
        }
        if (c == 0)
            for (int i = 0; i < count; ++i)
                level[i] = src[i] * src[i];
        else
            for (int i = 0; i < count; ++i)
                level[i] += src[i] * src[i];
    }
    // Averaging over channels makes one signal on two channels read the same as on one.
    ZVector::MulC(level, count, 1.0f / float(n));
}

void ZGainCompensation::AnalyseInput(float** inputs, int count, int channels) {
    const int n = std::min(channels, MaxChannels);
    if (count <= 0 || n <= 0) return;
    fixedInput_ = false;
    MeasureBlock(inputs, count, n, inputStates_, true);
    inputLevel_.Write(levelBuffer_.GetItems(), count);
}

double ZGainCompensation::GetInputPower() const {
    return fixedInput_ ? FixedInputPower : inputLevel_.GetMean();
}

void ZGainCompensation::ProcessOutput(float** outputs, int count, int channels) {
    const int n = std::min(channels, MaxChannels);
    if (count <= 0 || n <= 0) return;
    MeasureBlock(outputs, count, n, outputStates_, false);
    outputLevel_.Write(levelBuffer_.GetItems(), count);

    const double po = outputLevel_.GetMean();
    double g = 1.0;
    // Powers become an amplitude ratio: input 0.04 over output 0.01 gives 2, before the limits.
    // Near silence the gain stays 1.
    if (!(po < SilencePower)) g = std::clamp(std::sqrt(GetInputPower() / po), MinGain, MaxGain);
    // Until the means have filled for a while, the gain may cut but not boost.
    if (warmUp_ > 0) {
        g = std::min(g, 1.0);
        warmUp_ -= count;
    }
    const float start = float(gain_);
    // From 1.0 to 0.5 over 100 samples, the step is -0.005.
    const float step = float((g - gain_) / count);
    for (int c = 0; c < n; ++c)
        ZVector::MulRamp(outputs[c], outputs[c], count, start, step);
    gain_ = g;
}
