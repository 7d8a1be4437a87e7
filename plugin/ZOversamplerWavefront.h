#pragma once
// The up-sampler's IIR cascade run as a wavefront (ZOversampler.cpp): the sections' state in
// plain arrays, the steps at the block's two ends one section at a time, and the full steps in
// vector registers, two sections per SSE2 register or four per AVX register
// (ZOversamplerWavefrontAVX.cpp, built for AVX alone and taken where ZCPUFeatures finds it).

#include <cstdint>

#include "equalizer/filters/ZAudioFilters.h"
#include "equalizer/filters/ZFilterState.h"

// The up-sampler's IIR cascade as a wavefront: in step t, section j filters sample t - 2j, so
// the sections of one step never wait on each other, and what a section takes from the one before
// it was made two steps earlier: their recursions and the hand-overs between them overlap. Every
// section does exactly what the cascade's own Run does to each sample, in the same order (its
// output rounded to float, 1e-15 added, taken as the next section's input), so the bits are the
// same; only the order in which the sections take their turns changes.
template <int K>
struct ZWavefrontCascade {
    static constexpr int32_t Skew = 2;
    static constexpr int32_t Fill = Skew * (K - 1); // steps before the last section has a sample

    double b0[K], b1[K], b2[K], a1[K], a2[K];
    double x1[K], x2[K], y1[K], y2[K];
    float ring[K][2]; // ring[j][i & 1]: section j's output for sample i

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
    // Step t with only the sections whose sample lies inside the block. Last section first: each
    // reads the slot of its sample before the section before it writes its next one there.
    void PartialStep(float* s, int32_t n, int32_t t) {
        for (int j = K - 1; j >= 0; --j) {
            const int32_t i = t - Skew * j;
            if (i < 0 || i >= n) continue;
            const float out = Step(j, j == 0 ? s[i] : ring[j - 1][i & 1]);
            ring[j][i & 1] = out;
            if (j == K - 1) s[i] = out;
        }
    }
    // wide: the full steps four sections per AVX register (ZWavefrontRunFullAVX).
    void Run(float* s, int32_t n, bool wide = false);

    // Steps first..last-1, in which every section has its sample: the sections two by two in
    // the lanes of SSE2 registers (section 2p in lane 0, 2p + 1 in lane 1), the two parities of
    // the ring in two sets of registers. The lanes do each section's scalar operations exactly;
    // the packed conversions round as the scalar ones do.
    void RunFull(float* s, int32_t first, int32_t last);
};

// RunFull with the sections four by four in AVX registers (the last group filled up with
// sections that give silence): the same operations in each lane, so the same bits.
void ZWavefrontRunFullAVX(ZWavefrontCascade<10>& w, float* s, int32_t first, int32_t last);
