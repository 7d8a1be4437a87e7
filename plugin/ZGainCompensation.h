#pragma once
// The automatic gain compensation: measures the loudness of the input and of the output over a
// 0.4-second window with a K-weighting, and ramps the output, block by block, to the gain that
// makes it as loud as the input. The caller later moves the effect's output gain by GetGain().

#include <cstdint>

#include "core/ZArray.h"
#include "core/ZRunningSum.h"
#include "equalizer/filters/ZAudioDelay.h"
#include "equalizer/filters/ZBiquadCascade.h"
#include "equalizer/filters/ZFilterState.h"

class ZGainCompensation {
public:
    static constexpr int MaxChannels = 8;
    static constexpr double MinGain = 0.01;
    static constexpr double MaxGain = 100.0;
    // Below this mean power the output counts as silent and the gain is 1.
    static constexpr double SilencePower = 1e-10;
    // The mean power taken for the input when the plug-in has no input bus.
    static constexpr double FixedInputPower = 0.05;
    static constexpr double WarmUpSeconds = 2.0;

    ZGainCompensation();
    ZGainCompensation(const ZGainCompensation&) = delete;
    ZGainCompensation& operator=(const ZGainCompensation&) = delete;

    // Starts a run: windows of rate x 0.4 samples, cleared; the weighting designed for the rate
    // and its states cleared; each delay set to the delay; gain 0 and two seconds of warm-up.
    // Channels are limited to 1..8. Allocates; the blocks after it do not once the buffers have
    // grown to the largest block.
    void Initialize(double sampleRate, int channels);
    // Measures an input block (channels limited to 8), each channel first delayed by the delay.
    void AnalyseInput(float** inputs, int count, int channels);
    // Takes FixedInputPower as the input level instead of measuring one (no input bus); a later
    // AnalyseInput or Initialize measures again.
    void SetFixedInputLevel() { fixedInput_ = true; }
    // Measures the output block, computes the new gain and ramps the outputs in place from the
    // previous gain to it.
    void ProcessOutput(float** outputs, int count, int channels);

    // The samples by which the input is delayed before it is measured (the plug-in's latency);
    // takes effect at the next Initialize.
    void SetDelay(int32_t samples) { delay_ = samples; }
    int32_t GetDelay() const { return delay_; }
    // The gain applied at the end of the last block.
    double GetGain() const { return gain_; }
    int32_t GetWarmUp() const { return warmUp_; }
    double GetInputPower() const;
    double GetOutputPower() const { return outputLevel_.GetMean(); }
    const ZAudioFilters::BiquadCascade2& GetWeighting() const { return weighting_; }

    // The two K-weighting sections for a rate: a +4 dB high shelf at 1501.5 Hz and a high-pass at
    // 38.05 Hz whose feed-forward coefficients are scaled by 10^0.00216.
    static void DesignWeighting(ZAudioFilters::BiquadCascade2& cascade, double sampleRate);

private:
    // The weighted, squared and channel-averaged block into the level buffer.
    void MeasureBlock(float** channels, int count, int n, ZFilterStatesT<2>* states, bool delayed);
    void Grow(int count);

    ZRunningSum inputLevel_;
    ZRunningSum outputLevel_;
    ZAudioFilters::BiquadCascade2 weighting_;
    ZFilterStatesT<2> inputStates_[MaxChannels];
    ZFilterStatesT<2> outputStates_[MaxChannels];
    ZArray<float> levelBuffer_; // grown only
    ZArray<float> workBuffer_;  // grown only
    ZAudioFilters::Delay<float> delays_[MaxChannels];
    int32_t warmUp_ = 0;
    double sampleRate_ = 44100.0;
    int32_t channelCount_ = 0;
    double gain_ = 0.0;
    int32_t delay_ = 0;
    double window_ = 0.4;
    bool weightingOn_ = true;
    bool fixedInput_ = false;
};
