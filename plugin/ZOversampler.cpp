#include "plugin/ZOversampler.h"

#include <algorithm>
#include <cstring>

template <int Block>
void ZFFTFilterQueuesT<Block>::Reset() {
    // Empty the queues through the tail, which is zeroed afterwards anyway: no allocation.
    for (ZArrayQueue<float>* q : {&input, &output})
        while (q->GetStored() > 0)
            q->Read(tail, std::min(q->GetStored(), Block));
    std::fill(tail, tail + Block, 0.0f);
    output.AppendFill(0.0f, Block);
}

template struct ZFFTFilterQueuesT<512>;
template struct ZFFTFilterQueuesT<2048>;

ZOversampler::ZOversampler() {
    iir.count = IIRSections;
}

void ZOversampler::Configure() {
    if (factor <= 1) return;
    const double highRate = double(sampleRate) * factor;
    if (fftFilters) {
        useLongFilter = highRate > LongFilterRate;
        // Unfinished: the low-pass design at 0.49 x the host rate (2049 or 513 taps) and its
        // kernel spectrum.
        if (useLongFilter) {
            longUp.Reset();
            longDown.Reset();
        } else {
            shortUp.Reset();
            shortDown.Reset();
        }
        return;
    }
    iirUp.Destroy();
    iirDown.Destroy();
    iir.DesignButterworth(ZAudioFilters::LowPass, IIRCutoffRatio * sampleRate, highRate, IIRSections);
}

int32_t ZOversampler::GetFilterLatency() const {
    if (factor <= 1 || !fftFilters) return 0;
    return (useLongFilter ? LongFilterLatency : ShortFilterLatency) / factor;
}

void ZOversampler::Grow(int32_t count) {
    if (highRateInput_.GetCount() < count) highRateInput_.AppendFill(count - highRateInput_.GetCount(), 0.0f);
    if (highRateOutput_.GetCount() < count)
        highRateOutput_.AppendFill(count - highRateOutput_.GetCount(), 0.0f);
}

void ZOversampler::Upsample(const float* input, int32_t n) {
    if (n <= 0) return;
    const int32_t f = GetEffectiveFactor();
    Grow(n * f);
    // Unfinished: zero stuffing and the anti-aliasing filter; each sample is repeated instead.
    float* high = highRateInput_.GetItems();
    for (int32_t i = 0; i < n; ++i)
        std::fill(high + i * f, high + (i + 1) * f, input[i]);
    std::fill(highRateOutput_.GetItems(), highRateOutput_.GetItems() + n * f, 0.0f);
}

void ZOversampler::Downsample(float* output, int32_t n, bool add) {
    if (n <= 0) return;
    const int32_t f = GetEffectiveFactor();
    Grow(n * f);
    // Unfinished: the anti-aliasing filter before decimating.
    const float* high = highRateOutput_.GetItems();
    if (add)
        for (int32_t i = 0; i < n; ++i)
            output[i] += high[i * f];
    else
        for (int32_t i = 0; i < n; ++i)
            output[i] = high[i * f];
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
        if (o->factor != factor_) {
            o->factor = factor_;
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
    const int32_t f = factor_ > 1 ? factor_ : 1;
    int32_t latency = effectLatency / f;
    if (f > 1) latency += GetOversampler(0, false)->GetFilterLatency();
    return latency;
}
