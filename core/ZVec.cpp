/*
 * Float array kernels for peak, sum, clamp, scale and mix, with SSE blocks where the processor
 * check allows them. ZVecHead gives the number of single elements before an aligned address, after
 * which aligned loads or stores are possible. In the element-wise kernels one index i runs through
 * all phases, so the last plain loop finishes the tail after SSE and does the whole array without
 * it. The two reductions return from their SSE path after folding four lanes into one value, and
 * have a separate plain path.
 */
#include "core/ZVec.h"

#include <bit>
#include <cmath>
#include <cstdint>

#include "core/ZCPUFeatures.h"

#if defined(__SSE__)
#include <xmmintrin.h>
#define ZVEC_HAVE_SSE 1
#else
#define ZVEC_HAVE_SSE 0
#endif

// Elements before the first 16-byte boundary at or after p, at most n.
static inline int ZVecHead(const float* p, int n) {
    // mis counts the floats past the boundary, so p must be aligned to a float. An address ending
    // in hex 4 gives mis 1 and head 3; n = 2 cuts that to 2.
    int mis = int((reinterpret_cast<uintptr_t>(p) & 15) / sizeof(float));
    int head = mis ? 4 - mis : 0;
    return head < n ? head : n;
}

// The scalar forms; the SSE paths use the same expressions per element.
static inline float ZVecMaxOf(float a, float m) {
    // A NaN in a fails the comparison and m is kept, as in _mm_max_ps(a, m), so the argument order
    // matters.
    return a > m ? a : m;
}
static inline float ZVecClampOne(float v, float low, float high) {
    // A NaN in v fails this test and is replaced by low.
    float y = v > low ? v : low;
    return y < high ? y : high;
}

void ZVecMaxAbs(const float* src, int n, float* out) {
    if (n <= 0) {
        *out = 0.0f;
        return;
    }
#if ZVEC_HAVE_SSE
    if (n >= 4 && ZCPUFeatures::UseSSE()) {
        // Clearing the sign bit gives the absolute value.
        const __m128 mask = _mm_set1_ps(std::bit_cast<float>(0x7fffffffu));
        // This unaligned load covers the head, at most three elements, so no head loop is needed.
        // With head 3, element 3 is seen twice, which does not change a maximum.
        __m128 acc = _mm_and_ps(_mm_loadu_ps(src), mask);
        int i = ZVecHead(src, n);
        for (; i + 16 <= n; i += 16) {
            acc = _mm_max_ps(_mm_and_ps(_mm_load_ps(src + i), mask), acc);
            acc = _mm_max_ps(_mm_and_ps(_mm_load_ps(src + i + 4), mask), acc);
            acc = _mm_max_ps(_mm_and_ps(_mm_load_ps(src + i + 8), mask), acc);
            acc = _mm_max_ps(_mm_and_ps(_mm_load_ps(src + i + 12), mask), acc);
        }
        for (; i + 4 <= n; i += 4)
            acc = _mm_max_ps(_mm_and_ps(_mm_load_ps(src + i), mask), acc);
        alignas(16) float lanes[4];
        _mm_store_ps(lanes, acc);
        float m = ZVecMaxOf(lanes[1], lanes[0]);
        m = ZVecMaxOf(lanes[2], m);
        m = ZVecMaxOf(lanes[3], m);
        for (; i < n; ++i)
            m = ZVecMaxOf(std::fabs(src[i]), m);
        *out = m;
        return;
    }
#endif
    float m = std::fabs(src[0]);
    for (int i = 1; i < n; ++i)
        m = ZVecMaxOf(std::fabs(src[i]), m);
    *out = m;
}

void ZVecSum(const float* src, int n, float* out) {
    if (n <= 0) {
        *out = 0.0f;
        return;
    }
    int head = ZVecHead(src, n);
    // Rounds down to a multiple of four. With n = 10 and head 3, body is 4: elements 3 to 6 go to
    // the lanes and 7 to 9 to the tail.
    int body = (n - head) & ~3;
#if ZVEC_HAVE_SSE
    if (ZCPUFeatures::UseSSE()) {
        float s0 = 0.0f;
        for (int i = 0; i < head; ++i)
            s0 += src[i];
        // The head sum enters lane 0 with the other lanes zero, matching s[0] in the plain path.
        __m128 acc = _mm_set_ss(s0);
        const float* p = src + head;
        int i = 0;
        for (; i + 16 <= body; i += 16) {
            acc = _mm_add_ps(acc, _mm_load_ps(p + i));
            acc = _mm_add_ps(acc, _mm_load_ps(p + i + 4));
            acc = _mm_add_ps(acc, _mm_load_ps(p + i + 8));
            acc = _mm_add_ps(acc, _mm_load_ps(p + i + 12));
        }
        for (; i < body; i += 4)
            acc = _mm_add_ps(acc, _mm_load_ps(p + i));
        alignas(16) float s[4];
        _mm_store_ps(s, acc);
        for (int j = head + body; j < n; ++j)
            s[0] += src[j];
        *out = (s[0] + s[2]) + (s[1] + s[3]);
        return;
    }
#endif
    // The plain path splits at the same address-dependent head, because grouping changes float
    // rounding; a simple running sum here would break the match with the SSE path.
    float s[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    for (int i = 0; i < head; ++i)
        s[0] += src[i];
    const float* p = src + head;
    for (int i = 0; i < body; i += 4) {
        s[0] += p[i];
        s[1] += p[i + 1];
        s[2] += p[i + 2];
        s[3] += p[i + 3];
    }
    for (int j = head + body; j < n; ++j)
        s[0] += src[j];
    *out = (s[0] + s[2]) + (s[1] + s[3]);
}

void ZVecClamp(float* buf, int n, float low, float high) {
    int i = 0;
#if ZVEC_HAVE_SSE
    if (ZCPUFeatures::UseSSE()) {
        // For n <= 0 the head is not positive either, so no loop runs.
        int head = ZVecHead(buf, n);
        for (; i < head; ++i)
            buf[i] = ZVecClampOne(buf[i], low, high);
        const __m128 lo = _mm_set1_ps(low), hi = _mm_set1_ps(high);
        // max_ps(a, b) and min_ps(a, b) return b unless the comparison holds, as ZVecClampOne does.
        for (; i + 16 <= n; i += 16)
            for (int j = 0; j < 16; j += 4)
                _mm_store_ps(buf + i + j, _mm_min_ps(_mm_max_ps(_mm_load_ps(buf + i + j), lo), hi));
        for (; i + 4 <= n; i += 4)
            _mm_store_ps(buf + i, _mm_min_ps(_mm_max_ps(_mm_load_ps(buf + i), lo), hi));
    }
#endif
    for (; i < n; ++i)
        buf[i] = ZVecClampOne(buf[i], low, high);
}

void ZVecMulC(float* buf, int n, float k) {
    int i = 0;
#if ZVEC_HAVE_SSE
    if (ZCPUFeatures::UseSSE()) {
        int head = ZVecHead(buf, n);
        for (; i < head; ++i)
            buf[i] = buf[i] * k;
        const __m128 kk = _mm_set1_ps(k);
        for (; i + 16 <= n; i += 16)
            for (int j = 0; j < 16; j += 4)
                _mm_store_ps(buf + i + j, _mm_mul_ps(_mm_load_ps(buf + i + j), kk));
        for (; i + 4 <= n; i += 4)
            _mm_store_ps(buf + i, _mm_mul_ps(_mm_load_ps(buf + i), kk));
    }
#endif
    for (; i < n; ++i)
        buf[i] = buf[i] * k;
}

void ZVecMulCTo(float* dst, const float* src, int n, float k) {
    int i = 0;
#if ZVEC_HAVE_SSE
    if (ZCPUFeatures::UseSSE()) {
        // Only dst is aligned here; src may have another offset, so it is read with unaligned
        // loads.
        int head = ZVecHead(dst, n);
        for (; i < head; ++i)
            dst[i] = src[i] * k;
        const __m128 kk = _mm_set1_ps(k);
        for (; i + 16 <= n; i += 16)
            for (int j = 0; j < 16; j += 4)
                _mm_store_ps(dst + i + j, _mm_mul_ps(_mm_loadu_ps(src + i + j), kk));
        for (; i + 4 <= n; i += 4)
            _mm_store_ps(dst + i, _mm_mul_ps(_mm_loadu_ps(src + i), kk));
    }
#endif
    for (; i < n; ++i)
        dst[i] = src[i] * k;
}

void ZVecAddProductC(float* dst, const float* src, int n, float k) {
    int i = 0;
#if ZVEC_HAVE_SSE
    if (ZCPUFeatures::UseSSE()) {
        // Aligning dst serves both its load and its store; only src needs the unaligned form.
        int head = ZVecHead(dst, n);
        for (; i < head; ++i)
            dst[i] = dst[i] + src[i] * k;
        const __m128 kk = _mm_set1_ps(k);
        for (; i + 16 <= n; i += 16)
            for (int j = 0; j < 16; j += 4)
                _mm_store_ps(dst + i + j,
                             _mm_add_ps(_mm_load_ps(dst + i + j), _mm_mul_ps(_mm_loadu_ps(src + i + j), kk)));
        for (; i + 4 <= n; i += 4)
            _mm_store_ps(dst + i, _mm_add_ps(_mm_load_ps(dst + i), _mm_mul_ps(_mm_loadu_ps(src + i), kk)));
    }
#endif
    for (; i < n; ++i)
        dst[i] = dst[i] + src[i] * k;
}

// Each step loads a and b before storing the same indices, so dst may be exactly a or b; a shifted
// overlap could read values already mixed. With ka = 0.75 and kb = 0.25, elements 2 and 4 give
// 2.5.
void ZVecMix2(float* dst, const float* a, float ka, const float* b, float kb, int n) {
    int i = 0;
#if ZVEC_HAVE_SSE
    if (ZCPUFeatures::UseSSE()) {
        int head = ZVecHead(dst, n);
        for (; i < head; ++i)
            dst[i] = a[i] * ka + b[i] * kb;
        const __m128 va = _mm_set1_ps(ka), vb = _mm_set1_ps(kb);
        for (; i + 16 <= n; i += 16)
            for (int j = 0; j < 16; j += 4)
                _mm_store_ps(dst + i + j, _mm_add_ps(_mm_mul_ps(_mm_loadu_ps(a + i + j), va),
                                                     _mm_mul_ps(_mm_loadu_ps(b + i + j), vb)));
        for (; i + 4 <= n; i += 4)
            _mm_store_ps(dst + i, _mm_add_ps(_mm_mul_ps(_mm_loadu_ps(a + i), va),
                                             _mm_mul_ps(_mm_loadu_ps(b + i), vb)));
    }
#endif
    for (; i < n; ++i)
        dst[i] = a[i] * ka + b[i] * kb;
}
