/*
 * Raises one channel to a multiple of the host rate and brings it back, with a low-pass filter in
 * each direction. Upsample fills the high-rate input and clears the high-rate output, the effect
 * writes that output, and Downsample filters it and picks the host samples. Each direction keeps
 * its own filter history between blocks, so both must run once per block and in stream order. The
 * IIR filter runs its ten sections side by side on staggered samples, and the slots at the end
 * create the oversamplers and redesign them when a setting changes.
 */
#include "plugin/ZOversampler.h"

#include <algorithm>
#include <cstring>
#include <emmintrin.h>

#include "core/ZCPUFeatures.h"
#include "core/ZRelaxedAtomic.h"
#include "plugin/ZOversamplerKernels.h"
#include "plugin/ZOversamplerWavefront.h"

template <int K>
void ZWavefrontCascade<K>::Run(float* s, int32_t n, bool wide) {
    // Section j works on sample t - 2j, so the last of ten trails by 18 steps, which is Fill. The
    // first loop starts the sections, the middle runs them all, and the last lets the late ones
    // finish. For n = 100 these are steps 0 to 17, 18 to 99 and 100 to 117; for n = 4 the middle
    // is skipped. Every section ends having seen all n samples, so the stagger adds no latency.
    int32_t t = 0;
    for (; t < Fill && t < n + Fill; ++t)
        PartialStep(s, n, t);
    if (t < n) {
        // The AVX kernel is called only for ten sections, and wide must be true only on a
        // processor that has AVX.
        if constexpr (K == 10)
            if (wide) {
                ZWavefrontRunFullAVX(*this, s, t, n);
                t = n;
            }
        if (t < n) RunFull(s, t, n);
        t = n;
    }
    for (; t < n + Fill; ++t)
        PartialStep(s, n, t);
}

// Needs first to be at least Fill, because each step writes s[t - Fill], and last to be at most
// the block length, because it reads s[t].
template <int K>
void ZWavefrontCascade<K>::RunFull(float* s, int32_t first, int32_t last) {
    static_assert(K % 2 == 0, "the sections go in pairs");
    constexpr int P = K / 2;
    __m128d B0[P], B1[P], B2[P], A1[P], A2[P], X1[P], X2[P], Y1[P], Y2[P];
    __m128 out[2][P]; // out[q][p], lanes 0 and 1: the pair's outputs for samples of parity q
    for (int p = 0; p < P; ++p) {
        const int j = 2 * p;
        // The intrinsic takes the high lane first, so section j sits in lane 0 and section j + 1
        // in lane 1.
        B0[p] = _mm_set_pd(b0[j + 1], b0[j]);
        B1[p] = _mm_set_pd(b1[j + 1], b1[j]);
        B2[p] = _mm_set_pd(b2[j + 1], b2[j]);
        A1[p] = _mm_set_pd(a1[j + 1], a1[j]);
        A2[p] = _mm_set_pd(a2[j + 1], a2[j]);
        X1[p] = _mm_set_pd(x1[j + 1], x1[j]);
        X2[p] = _mm_set_pd(x2[j + 1], x2[j]);
        Y1[p] = _mm_set_pd(y1[j + 1], y1[j]);
        Y2[p] = _mm_set_pd(y2[j + 1], y2[j]);
        for (int q = 0; q < 2; ++q)
            out[q][p] = _mm_setr_ps(ring[j][q], ring[j + 1][q], 0.0f, 0.0f);
    }
    // Added to the float handed to the next section, so that a fading signal does not sink into
    // denormal numbers, which are slow to compute with. The recursion's own Y1 stays without it.
    const __m128 offset = _mm_set1_ps(1e-15f);
    const auto step = [&](int32_t t, __m128* o) {
        // In step t every section's sample has the parity of t (the skew is even), and its
        // input is the output of the section before it for that sample.
        __m128 in[P];
        // All inputs are gathered before any output is overwritten. Each section needs what its
        // predecessor produced two steps ago, and the loop below replaces those values in o.
        in[0] = _mm_unpacklo_ps(_mm_set_ss(s[t]), o[0]);
        for (int p = 1; p < P; ++p)
            in[p] = _mm_unpacklo_ps(_mm_shuffle_ps(o[p - 1], o[p - 1], _MM_SHUFFLE(1, 1, 1, 1)), o[p]);
        for (int p = 0; p < P; ++p) {
            const __m128d x = _mm_cvtps_pd(in[p]);
            const __m128d ff = _mm_add_pd(_mm_add_pd(_mm_mul_pd(B0[p], x), _mm_mul_pd(B1[p], X1[p])),
                                          _mm_mul_pd(B2[p], X2[p]));
            const __m128d y = _mm_sub_pd(_mm_sub_pd(ff, _mm_mul_pd(A2[p], Y2[p])), _mm_mul_pd(A1[p], Y1[p]));
            X2[p] = X1[p];
            X1[p] = x;
            Y2[p] = Y1[p];
            Y1[p] = y;
            o[p] = _mm_add_ps(_mm_cvtpd_ps(y), offset);
        }
        // The last section's sample, read long before.
        s[t - Fill] = _mm_cvtss_f32(_mm_shuffle_ps(o[P - 1], o[P - 1], _MM_SHUFFLE(1, 1, 1, 1)));
    };
    int32_t t = first;
    // An odd first step is done alone so that the pairs start on an even t and match out[0] and
    // out[1]. Run starts at 18, so there the pairs begin at once.
    if (t < last && (t & 1)) step(t++, out[1]);
    for (; t + 1 < last; t += 2) {
        step(t, out[0]);
        step(t + 1, out[1]);
    }
    if (t < last) step(t, out[t & 1]);
    // The filter states and both parities of the ring go back to the members, because the partial
    // steps that follow in Run continue from them.
    for (int p = 0; p < P; ++p) {
        const int j = 2 * p;
        double v[2];
        _mm_storeu_pd(v, X1[p]);
        x1[j] = v[0];
        x1[j + 1] = v[1];
        _mm_storeu_pd(v, X2[p]);
        x2[j] = v[0];
        x2[j + 1] = v[1];
        _mm_storeu_pd(v, Y1[p]);
        y1[j] = v[0];
        y1[j + 1] = v[1];
        _mm_storeu_pd(v, Y2[p]);
        y2[j] = v[0];
        y2[j + 1] = v[1];
        for (int q = 0; q < 2; ++q) {
            float f[4];
            _mm_storeu_ps(f, out[q][p]);
            ring[j][q] = f[0];
            ring[j + 1][q] = f[1];
        }
    }
}

// The member bodies are in this source file, so a cascade of another size used elsewhere needs its
// own instantiation here.
template struct ZWavefrontCascade<ZOversampler::IIRSections>;

namespace {

void RunIIR(ZAudioFilters::BiquadCascade& cascade, ZFilterStates& states, float* samples, int32_t n) {
    constexpr int K = ZOversampler::IIRSections;
    // The wavefront is built for exactly ten sections; any other count takes the general cascade.
    if (cascade.count != K) {
        cascade.Run(states, samples, samples, n);
        return;
    }
    ZWavefrontCascade<K> w;
    w.Load(cascade, states);
    w.Run(samples, n, ZCPUFeatures::UseAVX());
    // The wavefront worked on its own copy of the states; without this the next block would start
    // from the old history.
    w.Store(states);
}

} // namespace

ZOversampler::ZOversampler() {
    iir.count = IIRSections;
}

void ZOversampler::Configure() {
    const int32_t f = GetEffectiveFactor();
    // Without a rate there is nothing to design for.
    if (f <= 1 || sampleRate <= 0) return;
    const double highRate = double(sampleRate) * f;
    if (fftFilters) {
        // The comparison is strict: 48000 Hz x 4 = 192000 takes the short filter, 48000 x 8 =
        // 384000 the long one.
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
    // Filter and GetFilterLatency both go by this flag, so it has to change together with the
    // design. The other length is left as it was.
    useLongFilter = useLong;
    if (useLong) {
        longFilter.DesignLowPass(cutoff, highRate, ZFFTConvolutionFilterLong::MaxTaps, -1.0, true);
        // The spectrum is computed from the taps, so it must follow the design.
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
    // At factor 4 the short filter gives 1536 / 4 = 384 host samples; at factor 5 the division
    // truncates 307.2 to 307.
    return (useLongFilter ? LongFilterLatency : ShortFilterLatency) / f;
}

void ZOversampler::Grow(int32_t count) {
    if (highRateInput_.GetCount() < count) highRateInput_.AppendFill(count - highRateInput_.GetCount(), 0.0f);
    if (highRateOutput_.GetCount() < count)
        highRateOutput_.AppendFill(count - highRateOutput_.GetCount(), 0.0f);
}

void ZOversampler::Filter(float* samples, int32_t n, bool up) {
    if (!fftFilters)
        RunIIR(iir, up ? iirUp : iirDown, samples, n);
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
    // Stale samples of the previous block would otherwise remain wherever the effect adds to the
    // buffer or leaves it untouched.
    std::fill(highRateOutput_.GetItems(), highRateOutput_.GetItems() + n * f, 0.0f);
}

void ZOversampler::Downsample(float* output, int32_t n, bool add) {
    if (n <= 0) return;
    const int32_t f = GetEffectiveFactor();
    Grow(n * f);
    float* high = highRateOutput_.GetItems();
    // Filtering comes before the picking, since content above half the host rate would fold back
    // as aliasing. It works in place and advances the history, so a second call for the same block
    // would filter it twice.
    if (f > 1) Filter(high, n * f, false);
    if (add)
        for (int32_t i = 0; i < n; ++i)
            output[i] += high[size_t(i) * f];
    else
        for (int32_t i = 0; i < n; ++i)
            output[i] = high[size_t(i) * f];
}

// The settings are held as references, so a later change is seen at the next synchronisation, and
// the referenced fields must outlive the slots.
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
        // Up to three redesigns can run, and the last one sees all the values. A new slot going to
        // factor 4 at 48000 Hz is first designed for its default 44100 Hz and then again for
        // 48000.
        const int32_t f = ZOversampler::ClampFactor(factor_);
        if (o->factor != f) {
            o->factor = f;
            o->Configure();
        }
        // The window switches the flag without a lock: one indivisible read.
        const bool fftFilters = ZRelaxedLoad(fftFilters_);
        if (o->fftFilters != fftFilters) {
            o->fftFilters = fftFilters;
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
    // Slot 0 is read without synchronising, so its filter part reflects the settings last copied
    // into it, and a slot never synchronised adds 0. An effect latency of 1000 at factor 4 with
    // the short filter gives 250 + 384 = 634.
    if (f > 1) latency += GetOversampler(0, false)->GetFilterLatency();
    return latency;
}
