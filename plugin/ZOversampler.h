#pragma once
// Up-sampling of one channel: the block wrapper raises each channel to factor x the host rate
// before the channel modes and the effect, and brings it back down afterwards. Two anti-aliasing
// filters: linear-phase FIR filters by FFT convolution (the high-quality choice, with a fixed
// latency reported to the host) and a 20-pole Butterworth IIR low-pass (no added latency).

#include <algorithm>
#include <cstdint>

#include "core/ZArray.h"
#include "core/ZLock.h"
#include "core/ZObject.h"
#include "equalizer/filters/ZBiquadCascade.h"
#include "equalizer/filters/ZFilterState.h"
#include "plugin/ZOversamplerFIR.h"

class ZOversampler : public ZObject {
public:
    // Above this raised rate the long FIR filter is used.
    static constexpr double LongFilterRate = 200000.0;
    // Latency of the FIR filters, up and down together, in high-rate samples: per direction one
    // block (the zeros the output queue starts with) plus the kernel centre.
    static constexpr int32_t ShortFilterLatency = 2 * ZFFTConvolutionFilter::Latency;
    static constexpr int32_t LongFilterLatency = 2 * ZFFTConvolutionFilterLong::Latency;
    static_assert(ShortFilterLatency == 1536 && LongFilterLatency == 6144);
    // The FIR low-pass sits just below the host rate's Nyquist frequency.
    static constexpr float FIRCutoffRatio = 0.49f;
    // The IIR low-pass sits at this share of the host rate (20000 Hz at 44100 Hz).
    static constexpr double IIRCutoffRatio = 0.45351473922902497;
    static constexpr int IIRSections = 10;
    // The factor sizes the high-rate buffers: whatever a stored setting says, it is taken within
    // 1 to 16.
    static constexpr int32_t MaxFactor = 16;
    static int32_t ClampFactor(int32_t f) { return std::clamp<int32_t>(f, 1, MaxFactor); }

    ZOversampler();
    ~ZOversampler() override = default;
    ZOversampler(const ZOversampler&) = delete;
    ZOversampler& operator=(const ZOversampler&) = delete;

    // Designs the filters for the rate and factor and restarts them from silence; nothing while
    // the factor is 1 or less. FIR: the long filter when rate x factor is above 200000 Hz, else
    // the short one. IIR: both states cleared and the cascade designed as ten Butterworth
    // low-pass sections at 0.4535 x the host rate, for the raised rate.
    void Configure();
    // The FIR part of Configure with the filter length given: designs the long (2049 taps) or the
    // short (513 taps) low-pass at 0.49 x the host rate for the raised rate, computes its kernel
    // spectrum, resets its queues in both directions and makes it the filter in use.
    void ConfigureFIR(bool useLong);
    // Fills the high-rate input with n x factor samples (zero stuffed and low-pass filtered) and
    // clears the high-rate output, where the effect writes. Grows the buffers (the only
    // allocation, for a longer block than before).
    void Upsample(const float* input, int32_t n);
    // Low-pass filters the high-rate output and brings it back to n host samples into output (the
    // first of each group of factor), replacing or adding.
    void Downsample(float* output, int32_t n, bool add);

    float* GetHighRateInput() { return highRateInput_.GetItems(); }
    float* GetHighRateOutput() { return highRateOutput_.GetItems(); }
    // The factor, within 1 to 16.
    int32_t GetEffectiveFactor() const { return ClampFactor(factor); }
    // The latency the FIR filters add, in host samples; 0 for the IIR road or a factor of 1.
    int32_t GetFilterLatency() const;

    int32_t sampleRate = 44100; // the host rate
    int32_t factor = 1;
    bool fftFilters = true; // FIR filters by FFT, else the IIR cascade
    bool useLongFilter = false;
    ZFFTConvolutionFilter shortFilter;
    ZFFTFilterQueues shortUp;
    ZFFTFilterQueues shortDown;
    ZFFTConvolutionFilterLong longFilter;
    ZFFTFilterQueuesLong longUp;
    ZFFTFilterQueuesLong longDown;
    ZAudioFilters::BiquadCascade iir;
    ZFilterStates iirUp;
    ZFilterStates iirDown;

private:
    void Grow(int32_t count);
    // The anti-aliasing filter of one direction, in place on n high-rate samples.
    void Filter(float* samples, int32_t n, bool up);

    ZArray<float> highRateInput_;  // grown only
    ZArray<float> highRateOutput_; // grown only
};

// The plug-in's 128 oversampler slots, one per channel slot of the 8-slot bus layout, each made
// on first use and kept (and deleted when owned) until the slots go. The settings are the
// plug-in's own fields, read when a slot is synchronised.
class ZOversamplerSlots {
public:
    static constexpr int SlotCount = 128;

    ZOversamplerSlots(const int32_t& factor, const bool& fftFilters, const int32_t& hostSampleRate,
                      ZSynchronizer& processingLock);
    ~ZOversamplerSlots();
    ZOversamplerSlots(const ZOversamplerSlots&) = delete;
    ZOversamplerSlots& operator=(const ZOversamplerSlots&) = delete;

    // The slot's oversampler, created when missing. With sync, under the processing lock, the
    // factor (within 1 to 16), the high-quality flag and the host rate are copied into it, each
    // followed by Configure when it changed. A slot outside 0..127 throws "Index out of range.".
    ZOversampler* GetOversampler(int slot, bool sync);
    // The latency in host samples: the effect's latency (at the processing rate) divided by the
    // factor (within 1 to 16), plus slot 0's FIR filter latency while up-sampling; each term
    // truncated.
    int32_t GetTotalLatency(int32_t effectLatency);

private:
    struct Slot {
        ZOversampler* oversampler = nullptr;
        bool owned = true;
    };

    const int32_t& factor_;
    const bool& fftFilters_;
    const int32_t& hostSampleRate_;
    ZSynchronizer& processingLock_;
    Slot slots_[SlotCount];
};
