#include "plugin/ZOversampler.h"

#include <algorithm>
#include <cstring>
#include <emmintrin.h>

#include "plugin/ZOversamplerKernels.h"

namespace {

// The up-sampler's IIR cascade as a wavefront: in step t, section j filters sample t - j, so the
// sections of one step never wait on each other and their recursions overlap. Every section
// does exactly what the cascade's own Run does to each sample, in the same order (its output
// rounded to float, 1e-15 added, taken back as the next section's input), so the bits are the
// same; only the order in which the sections take their turns changes.
template <int K>
struct ZWavefrontCascade {
    double b0[K], b1[K], b2[K], a1[K], a2[K];
    double x1[K], x2[K], y1[K], y2[K];
    float pipe[K]; // pipe[j]: section j's latest output

    void Load(const ZAudioFilters::BiquadCascadeT<K>& cascade, ZFilterStatesT<K>& states) {
        for (int j = 0; j < K; ++j) {
            const ZAudioFilters::Filter<double>& s = cascade.sections[j];
            // The state takes the section (and starts from silence when new), as in Run.
            states[j].Load(s);
            // The taps as the section's filter takes them: over a0 = 1, which is exact.
            b0[j] = s.b0 / 1.0;
            b1[j] = s.b1 / 1.0;
            b2[j] = s.b2 / 1.0;
            a1[j] = -s.c1 / 1.0;
            a2[j] = -s.c2 / 1.0;
            const double* d = states[j].delayLine;
            x1[j] = d[0];
            x2[j] = d[1];
            y1[j] = d[2];
            y2[j] = d[3];
        }
    }
    void Store(ZFilterStatesT<K>& states) const {
        for (int j = 0; j < K; ++j) {
            double* d = states[j].delayLine;
            d[0] = x1[j];
            d[1] = x2[j];
            d[2] = y1[j];
            d[3] = y2[j];
        }
    }
    inline float Step(int j, float in) {
        const double x = double(in);
        const double y = ((b0[j] * x + b1[j] * x1[j] + b2[j] * x2[j]) - a2[j] * y2[j]) - a1[j] * y1[j];
        x2[j] = x1[j];
        x1[j] = x;
        y2[j] = y1[j];
        y1[j] = y;
        return float(y) + 1e-15f;
    }
    // Step t with only the sections whose sample lies inside the block.
    void PartialStep(float* s, int32_t n, int32_t t) {
        for (int j = K - 1; j >= 0; --j) {
            const int32_t i = t - j;
            if (i < 0 || i >= n) continue;
            pipe[j] = Step(j, j == 0 ? s[i] : pipe[j - 1]);
            if (j == K - 1) s[i] = pipe[j];
        }
    }
    void Run(float* s, int32_t n) {
        int32_t t = 0;
        for (; t < K - 1 && t < n + K - 1; ++t)
            PartialStep(s, n, t);
        if (t < n) {
            RunFull(s, t, n);
            t = n;
        }
        for (; t < n + K - 1; ++t)
            PartialStep(s, n, t);
    }

    // Steps first..last-1, in which every section has its sample: the sections two by two in
    // the lanes of SSE2 registers (section 2p in lane 0, 2p + 1 in lane 1). The lanes do each
    // section's scalar operations exactly, the conversions round alike.
    void RunFull(float* s, int32_t first, int32_t last) {
        static_assert(K % 2 == 0, "the sections go in pairs");
        constexpr int P = K / 2;
        __m128d B0[P], B1[P], B2[P], A1[P], A2[P], X1[P], X2[P], Y1[P], Y2[P];
        __m128 out[P]; // lanes 0 and 1: the pair's latest outputs
        for (int p = 0; p < P; ++p) {
            const int j = 2 * p;
            B0[p] = _mm_set_pd(b0[j + 1], b0[j]);
            B1[p] = _mm_set_pd(b1[j + 1], b1[j]);
            B2[p] = _mm_set_pd(b2[j + 1], b2[j]);
            A1[p] = _mm_set_pd(a1[j + 1], a1[j]);
            A2[p] = _mm_set_pd(a2[j + 1], a2[j]);
            X1[p] = _mm_set_pd(x1[j + 1], x1[j]);
            X2[p] = _mm_set_pd(x2[j + 1], x2[j]);
            Y1[p] = _mm_set_pd(y1[j + 1], y1[j]);
            Y2[p] = _mm_set_pd(y2[j + 1], y2[j]);
            out[p] = _mm_setr_ps(pipe[j], pipe[j + 1], 0.0f, 0.0f);
        }
        const __m128 offset = _mm_set1_ps(1e-15f);
        for (int32_t t = first; t < last; ++t) {
            // Every pair's input from the step before: the output of the section before each.
            __m128 in[P];
            in[0] = _mm_unpacklo_ps(_mm_set_ss(s[t]), out[0]);
            for (int p = 1; p < P; ++p)
                in[p] =
                    _mm_unpacklo_ps(_mm_shuffle_ps(out[p - 1], out[p - 1], _MM_SHUFFLE(1, 1, 1, 1)), out[p]);
            for (int p = 0; p < P; ++p) {
                const __m128d x = _mm_cvtps_pd(in[p]);
                const __m128d ff = _mm_add_pd(_mm_add_pd(_mm_mul_pd(B0[p], x), _mm_mul_pd(B1[p], X1[p])),
                                              _mm_mul_pd(B2[p], X2[p]));
                const __m128d y =
                    _mm_sub_pd(_mm_sub_pd(ff, _mm_mul_pd(A2[p], Y2[p])), _mm_mul_pd(A1[p], Y1[p]));
                X2[p] = X1[p];
                X1[p] = x;
                Y2[p] = Y1[p];
                Y1[p] = y;
                out[p] = _mm_add_ps(_mm_cvtpd_ps(y), offset);
            }
            // The last section's output is sample t - (K - 1), read long before.
            s[t - (K - 1)] = _mm_cvtss_f32(_mm_shuffle_ps(out[P - 1], out[P - 1], _MM_SHUFFLE(1, 1, 1, 1)));
        }
        for (int p = 0; p < P; ++p) {
            const int j = 2 * p;
            double lo[2], hi[2];
            _mm_storeu_pd(lo, X1[p]);
            x1[j] = lo[0];
            x1[j + 1] = lo[1];
            _mm_storeu_pd(hi, X2[p]);
            x2[j] = hi[0];
            x2[j + 1] = hi[1];
            _mm_storeu_pd(lo, Y1[p]);
            y1[j] = lo[0];
            y1[j + 1] = lo[1];
            _mm_storeu_pd(hi, Y2[p]);
            y2[j] = hi[0];
            y2[j + 1] = hi[1];
            float f[4];
            _mm_storeu_ps(f, out[p]);
            pipe[j] = f[0];
            pipe[j + 1] = f[1];
        }
    }
};

void RunIIR(ZAudioFilters::BiquadCascade& cascade, ZFilterStates& states, float* samples, int32_t n) {
    constexpr int K = ZOversampler::IIRSections;
    if (cascade.count != K) {
        cascade.Run(states, samples, samples, n);
        return;
    }
    ZWavefrontCascade<K> w;
    w.Load(cascade, states);
    w.Run(samples, n);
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
