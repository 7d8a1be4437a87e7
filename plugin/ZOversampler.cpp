#include "plugin/ZOversampler.h"

#include <algorithm>
#include <cstring>

#include "plugin/ZOversamplerKernels.h"

ZOversampler::ZOversampler() {
    iir.count = IIRSections;
}

void ZOversampler::Configure() {
    const int32_t f = GetEffectiveFactor();
    // Without a rate there is nothing to design for.
    if (f <= 1 || sampleRate <= 0) return;
    const double highRate = double(sampleRate) * f;
    if (fftFilters) {
        ConfigureFIR(highRate > LongFilterRate);
        return;
    }
    iirUp.Destroy();
    iirDown.Destroy();
    iir.DesignButterworth(ZAudioFilters::LowPass, IIRCutoffRatio * sampleRate, highRate, IIRSections);
}

void ZOversampler::ConfigureFIR(bool useLong) {
    const float cutoff = FIRCutoffRatio * float(sampleRate);
    const float highRate = float(double(sampleRate) * GetEffectiveFactor());
    useLongFilter = useLong;
    if (useLong) {
        longFilter.DesignLowPass(cutoff, highRate, ZFFTConvolutionFilterLong::MaxTaps, -1.0, true);
        longFilter.ComputeKernelSpectrum();
        longUp.Reset();
        longDown.Reset();
    } else {
        shortFilter.DesignLowPass(cutoff, highRate, ZFFTConvolutionFilter::MaxTaps, -1.0, true);
        shortFilter.ComputeKernelSpectrum();
        shortUp.Reset();
        shortDown.Reset();
    }
}

int32_t ZOversampler::GetFilterLatency() const {
    const int32_t f = GetEffectiveFactor();
    if (f <= 1 || !fftFilters) return 0;
    return (useLongFilter ? LongFilterLatency : ShortFilterLatency) / f;
}

void ZOversampler::Grow(int32_t count) {
    if (highRateInput_.GetCount() < count) highRateInput_.AppendFill(count - highRateInput_.GetCount(), 0.0f);
    if (highRateOutput_.GetCount() < count)
        highRateOutput_.AppendFill(count - highRateOutput_.GetCount(), 0.0f);
}

void ZOversampler::Filter(float* samples, int32_t n, bool up) {
    if (!fftFilters)
        iir.Run(up ? iirUp : iirDown, samples, samples, n);
    else if (useLongFilter)
        longFilter.Process(up ? longUp : longDown, samples, samples, n);
    else
        shortFilter.Process(up ? shortUp : shortDown, samples, samples, n);
}

void ZOversampler::Upsample(const float* input, int32_t n) {
    if (n <= 0) return;
    const int32_t f = GetEffectiveFactor();
    Grow(n * f);
    float* high = highRateInput_.GetItems();
    ZZeroStuffSamples(input, n, high, f);
    // At factor 1 nothing was designed: the samples pass as they are.
    if (f > 1) Filter(high, n * f, true);
    std::fill(highRateOutput_.GetItems(), highRateOutput_.GetItems() + n * f, 0.0f);
}

void ZOversampler::Downsample(float* output, int32_t n, bool add) {
    if (n <= 0) return;
    const int32_t f = GetEffectiveFactor();
    Grow(n * f);
    float* high = highRateOutput_.GetItems();
    if (f > 1) Filter(high, n * f, false);
    if (add)
        for (int32_t i = 0; i < n; ++i)
            output[i] += high[size_t(i) * f];
    else
        for (int32_t i = 0; i < n; ++i)
            output[i] = high[size_t(i) * f];
}

ZOversamplerSlots::ZOversamplerSlots(const int32_t& factor, const bool& fftFilters,
                                     const int32_t& hostSampleRate, ZSynchronizer& processingLock)
    : factor_(factor), fftFilters_(fftFilters), hostSampleRate_(hostSampleRate),
      processingLock_(processingLock) {}

ZOversamplerSlots::~ZOversamplerSlots() {
    for (Slot& s : slots_)
        if (s.owned) delete s.oversampler;
}

ZOversampler* ZOversamplerSlots::GetOversampler(int slot, bool sync) {
    if (slot < 0 || slot >= SlotCount) ZThrowIndexOutOfRange();
    Slot& s = slots_[slot];
    if (!s.oversampler) {
        s.oversampler = new ZOversampler();
        s.owned = true;
    }
    ZOversampler* o = s.oversampler;
    if (sync) {
        ZSynchronizerGuard guard(processingLock_);
        const int32_t f = ZOversampler::ClampFactor(factor_);
        if (o->factor != f) {
            o->factor = f;
            o->Configure();
        }
        if (o->fftFilters != fftFilters_) {
            o->fftFilters = fftFilters_;
            o->Configure();
        }
        if (o->sampleRate != hostSampleRate_) {
            o->sampleRate = hostSampleRate_;
            o->Configure();
        }
    }
    return o;
}

int32_t ZOversamplerSlots::GetTotalLatency(int32_t effectLatency) {
    const int32_t f = ZOversampler::ClampFactor(factor_);
    int32_t latency = effectLatency / f;
    if (f > 1) latency += GetOversampler(0, false)->GetFilterLatency();
    return latency;
}
