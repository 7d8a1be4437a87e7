#pragma once
// Up-sampling of one channel: the block wrapper raises each channel to factor x the host rate
// before the channel modes and the effect, and brings it back down afterwards. Two anti-aliasing
// filters: linear-phase FIR filters by FFT convolution (the high-quality choice, with a fixed
// latency reported to the host) and a 20-pole Butterworth IIR low-pass (no added latency).
//
// Unfinished: the FIR filters' windowed-sinc design, kernel spectra and FFT convolution, and the
// zero-stuffing and filtering in Upsample and Downsample, come with the oversampling work. Until
// then Upsample repeats every sample factor times and Downsample takes back the first of each
// group, without filtering and without latency, while GetTotalLatency already counts the FIR
// filters' latency.

#include <cstdint>

#include "core/ZArray.h"
#include "core/ZArrayQueue.h"
#include "core/ZLock.h"
#include "core/ZObject.h"
#include "equalizer/filters/ZBiquadCascade.h"
#include "equalizer/filters/ZFilterState.h"

// The queues of one FFT filter in one direction: the input waiting for a full block, the
// filtered output and the overlap tail of the last block.
template <int Block>
struct ZFFTFilterQueuesT {
    static constexpr int BlockSize = Block;

    ZArrayQueue<float> input;
    ZArrayQueue<float> output;
    float tail[Block];

    ZFFTFilterQueuesT() { Reset(); }
    // Empties the input, zeroes the tail and leaves exactly one block of zeros in the output
    // (the filter's block latency). Keeps the queues' storage.
    void Reset();
};
using ZFFTFilterQueues = ZFFTFilterQueuesT<512>;
using ZFFTFilterQueuesLong = ZFFTFilterQueuesT<2048>;

// A linear-phase FIR low-pass applied by FFT convolution in blocks of Size / 2.
// Unfinished: DesignLowPass, ComputeKernelSpectrum and Process come with the oversampling work.
template <int Taps, int Size>
struct ZFFTConvolutionFilterT {
    static constexpr int MaxTaps = Taps;
    static constexpr int FFTSize = Size;
    static constexpr int BlockSize = Size / 2;

    float kernel[Taps] = {};
    int32_t kernelLength = 0;    // N
    int32_t effectiveLength = 0; // Ne
    ZArray<float> window;        // the cached Kaiser window
    int32_t windowLength = 0;    // the length the cached window was computed for
    int32_t windowKind = 0;      // 8 once computed
    float windowSum = 0;
    float windowSquareSum = 0;
    double attenuation = 170.0; // dB
    float kernelSpectrum[Size] = {};
};
using ZFFTConvolutionFilter = ZFFTConvolutionFilterT<513, 1024>;
using ZFFTConvolutionFilterLong = ZFFTConvolutionFilterT<2049, 4096>;

class ZOversampler : public ZObject {
public:
    // Above this raised rate the long FIR filter is used.
    static constexpr double LongFilterRate = 200000.0;
    // Latency of the FIR filters, up and down together, in high-rate samples: per direction one
    // block (the zeros the output queue starts with) plus the kernel centre.
    static constexpr int32_t ShortFilterLatency = 2 * (512 + 256);
    static constexpr int32_t LongFilterLatency = 2 * (2048 + 1024);
    // The IIR low-pass sits at this share of the host rate (20000 Hz at 44100 Hz).
    static constexpr double IIRCutoffRatio = 0.45351473922902497;
    static constexpr int IIRSections = 10;

    ZOversampler();
    ~ZOversampler() override = default;
    ZOversampler(const ZOversampler&) = delete;
    ZOversampler& operator=(const ZOversampler&) = delete;

    // Designs the filters for the rate and factor and restarts them from silence; nothing while
    // the factor is 1 or less. FIR: the long filter when rate x factor is above 200000 Hz, else
    // the short one, and its queues reset. IIR: both states cleared and the cascade designed as
    // ten Butterworth low-pass sections at 0.4535 x the host rate, for the raised rate.
    void Configure();
    // Fills the high-rate input with n x factor samples and clears the high-rate output, where the
    // effect writes. Grows the buffers (the only allocation, for a longer block than before).
    void Upsample(const float* input, int32_t n);
    // Brings the high-rate output back to n host samples into output, replacing or adding.
    void Downsample(float* output, int32_t n, bool add);

    float* GetHighRateInput() { return highRateInput_.GetItems(); }
    float* GetHighRateOutput() { return highRateOutput_.GetItems(); }
    // The factor, at least 1.
    int32_t GetEffectiveFactor() const { return factor > 1 ? factor : 1; }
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
    // factor, the high-quality flag and the host rate are copied into it, each followed by
    // Configure when it changed. A slot outside 0..127 throws "Index out of range.".
    ZOversampler* GetOversampler(int slot, bool sync);
    // The latency in host samples: the effect's latency (at the processing rate) divided by the
    // factor, plus slot 0's FIR filter latency while up-sampling; each term truncated.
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
