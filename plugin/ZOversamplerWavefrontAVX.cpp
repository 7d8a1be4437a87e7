// The wavefront's full steps four sections per AVX register. Built with AVX and without fused
// multiply-adds (plugin/CMakeLists.txt): every lane rounds each product and sum on its own, as the
// section's scalar step does, so the bits are those of the SSE2 and the one-section roads.
#include <immintrin.h>

#include "plugin/ZOversamplerWavefront.h"

void ZWavefrontRunFullAVX(ZWavefrontCascade<10>& w, float* s, int32_t first, int32_t last) {
    constexpr int K = 10;
    constexpr int G = (K + 3) / 4; // groups of four sections
    constexpr int L = 4 * G;       // lanes; those past K hold sections with no taps
    constexpr int Fill = ZWavefrontCascade<K>::Fill;
    constexpr int LastLane = (K - 1) % 4;
    alignas(32) double lanes[9][L] = {};
    alignas(16) float ring[2][L] = {};
    for (int j = 0; j < K; ++j) {
        lanes[0][j] = w.b0[j];
        lanes[1][j] = w.b1[j];
        lanes[2][j] = w.b2[j];
        lanes[3][j] = w.a1[j];
        lanes[4][j] = w.a2[j];
        lanes[5][j] = w.x1[j];
        lanes[6][j] = w.x2[j];
        lanes[7][j] = w.y1[j];
        lanes[8][j] = w.y2[j];
        ring[0][j] = w.ring[j][0];
        ring[1][j] = w.ring[j][1];
    }
    __m256d B0[G], B1[G], B2[G], A1[G], A2[G], X1[G], X2[G], Y1[G], Y2[G];
    __m128 out[2][G]; // out[q][g]: the group's outputs for samples of parity q
    for (int g = 0; g < G; ++g) {
        B0[g] = _mm256_load_pd(lanes[0] + 4 * g);
        B1[g] = _mm256_load_pd(lanes[1] + 4 * g);
        B2[g] = _mm256_load_pd(lanes[2] + 4 * g);
        A1[g] = _mm256_load_pd(lanes[3] + 4 * g);
        A2[g] = _mm256_load_pd(lanes[4] + 4 * g);
        X1[g] = _mm256_load_pd(lanes[5] + 4 * g);
        X2[g] = _mm256_load_pd(lanes[6] + 4 * g);
        Y1[g] = _mm256_load_pd(lanes[7] + 4 * g);
        Y2[g] = _mm256_load_pd(lanes[8] + 4 * g);
        for (int q = 0; q < 2; ++q)
            out[q][g] = _mm_load_ps(ring[q] + 4 * g);
    }
    const __m128 offset = _mm_set1_ps(1e-15f);
    const auto step = [&](int32_t t, __m128* o) {
        // Lane l of group g is section 4g + l; its input is the output of the section before it
        // for the same sample, made two steps ago: one lane down, across groups.
        __m128 in[G];
        in[0] = _mm_move_ss(_mm_castsi128_ps(_mm_slli_si128(_mm_castps_si128(o[0]), 4)), _mm_set_ss(s[t]));
        for (int g = 1; g < G; ++g)
            in[g] = _mm_castsi128_ps(_mm_alignr_epi8(_mm_castps_si128(o[g]), _mm_castps_si128(o[g - 1]), 12));
        for (int g = 0; g < G; ++g) {
            const __m256d x = _mm256_cvtps_pd(in[g]);
            const __m256d ff =
                _mm256_add_pd(_mm256_add_pd(_mm256_mul_pd(B0[g], x), _mm256_mul_pd(B1[g], X1[g])),
                              _mm256_mul_pd(B2[g], X2[g]));
            const __m256d y =
                _mm256_sub_pd(_mm256_sub_pd(ff, _mm256_mul_pd(A2[g], Y2[g])), _mm256_mul_pd(A1[g], Y1[g]));
            X2[g] = X1[g];
            X1[g] = x;
            Y2[g] = Y1[g];
            Y1[g] = y;
            o[g] = _mm_add_ps(_mm256_cvtpd_ps(y), offset);
        }
        s[t - Fill] = _mm_cvtss_f32(_mm_shuffle_ps(o[G - 1], o[G - 1], _MM_SHUFFLE(0, 0, 0, LastLane)));
    };
    int32_t t = first;
    if (t < last && (t & 1)) step(t++, out[1]);
    for (; t + 1 < last; t += 2) {
        step(t, out[0]);
        step(t + 1, out[1]);
    }
    if (t < last) step(t, out[t & 1]);
    for (int g = 0; g < G; ++g) {
        _mm256_store_pd(lanes[5] + 4 * g, X1[g]);
        _mm256_store_pd(lanes[6] + 4 * g, X2[g]);
        _mm256_store_pd(lanes[7] + 4 * g, Y1[g]);
        _mm256_store_pd(lanes[8] + 4 * g, Y2[g]);
        for (int q = 0; q < 2; ++q)
            _mm_store_ps(ring[q] + 4 * g, out[q][g]);
    }
    for (int j = 0; j < K; ++j) {
        w.x1[j] = lanes[5][j];
        w.x2[j] = lanes[6][j];
        w.y1[j] = lanes[7][j];
        w.y2[j] = lanes[8][j];
        w.ring[j][0] = ring[0][j];
        w.ring[j][1] = ring[1][j];
    }
}
