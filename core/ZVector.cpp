/*
 * Arithmetic on float buffers: scaling, products, sums, peaks, limits, gain ramps and in-place
 * resampling. Methods with a ZVec kernel hand over to it when UseSSE is true and otherwise run
 * their own loop, not the kernel's plain path. Mul has its SSE code here, and MulRamp falls back
 * on MulCTo when the gain is constant. Counts of zero or less leave the buffers untouched.
 */
#include "core/ZVector.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#if defined(__SSE__)
#include <xmmintrin.h>
#define ZVECTOR_HAVE_SSE 1
#else
#define ZVECTOR_HAVE_SSE 0
#endif

void ZVector::MulC(float* data, int count, float k) {
    if (count <= 0) return;
    if (ZCPUFeatures::UseSSE()) {
        ZVecMulC(data, count, k);
        return;
    }
    int i = 0;
    for (; i + 4 <= count; i += 4) {
        data[i] = data[i] * k;
        data[i + 1] = data[i + 1] * k;
        data[i + 2] = data[i + 2] * k;
        data[i + 3] = data[i + 3] * k;
    }
    for (; i < count; ++i)
        data[i] = data[i] * k;
}

void ZVector::Mul(float* dst, const float* a, const float* b, int count) {
    if (count <= 0) return;
    int i = 0;
#if ZVECTOR_HAVE_SSE
    if (ZCPUFeatures::UseSSE()) {
        // Steps singly until dst + i is aligned for _mm_store_ps. With count 20 and dst 4 bytes
        // past a boundary: 3 singles, one block of 16, 1 single.
        for (; i < count && (reinterpret_cast<uintptr_t>(dst + i) & 15) != 0; ++i)
            dst[i] = a[i] * b[i];
        for (; i + 16 <= count; i += 16)
            for (int j = 0; j < 16; j += 4)
                _mm_store_ps(dst + i + j, _mm_mul_ps(_mm_loadu_ps(a + i + j), _mm_loadu_ps(b + i + j)));
        for (; i < count; ++i)
            dst[i] = a[i] * b[i];
        return;
    }
#endif
    for (; i + 4 <= count; i += 4) {
        dst[i] = a[i] * b[i];
        dst[i + 1] = a[i + 1] * b[i + 1];
        dst[i + 2] = a[i + 2] * b[i + 2];
        dst[i + 3] = a[i + 3] * b[i + 3];
    }
    for (; i < count; ++i)
        dst[i] = a[i] * b[i];
}

void ZVector::MulCTo(float* dst, const float* src, int count, float k) {
    if (count <= 0) return;
    if (ZCPUFeatures::UseSSE()) {
        ZVecMulCTo(dst, src, count, k);
        return;
    }
    int i = 0;
    for (; i + 4 <= count; i += 4) {
        dst[i] = src[i] * k;
        dst[i + 1] = src[i + 1] * k;
        dst[i + 2] = src[i + 2] * k;
        dst[i + 3] = src[i + 3] * k;
    }
    for (; i < count; ++i)
        dst[i] = src[i] * k;
}

void ZVector::AddProductC(float* dst, const float* src, int count, float k) {
    if (count <= 0) return;
    if (ZCPUFeatures::UseSSE()) {
        ZVecAddProductC(dst, src, count, k);
        return;
    }
    int i = 0;
    for (; i + 4 <= count; i += 4) {
        dst[i] = dst[i] + src[i] * k;
        dst[i + 1] = dst[i + 1] + src[i + 1] * k;
        dst[i + 2] = dst[i + 2] + src[i + 2] * k;
        dst[i + 3] = dst[i + 3] + src[i + 3] * k;
    }
    for (; i < count; ++i)
        dst[i] = dst[i] + src[i] * k;
}

float ZVector::Sum(const float* data, int count) {
    if (count <= 0) return 0.0f;
    if (ZCPUFeatures::UseSSE()) {
        float s = 0.0f;
        ZVecSum(data, count, &s);
        return s;
    }
    // Index order, rounding to float after every addition.
    float s = 0.0f;
    // The order decides the rounding: 1e8, 1, -1e8, 1 gives 1 here, as the first 1 is lost against
    // 1e8.
    int i = 0;
    for (; i + 4 <= count; i += 4) {
        s += data[i];
        s += data[i + 1];
        s += data[i + 2];
        s += data[i + 3];
    }
    for (; i < count; ++i)
        s += data[i];
    return s;
}

float ZVector::MaxAbs(const float* data, int count) {
    if (count < 1) return 0.0f;
    if (count >= 4 && ZCPUFeatures::UseSSE()) {
        float m = 0.0f;
        ZVecMaxAbs(data, count, &m);
        return m;
    }
    float m = std::fabs(data[0]);
    for (int i = 1; i < count; ++i) {
        float v = std::fabs(data[i]);
        // A NaN after the first element fails this test and is passed over.
        if (v > m) m = v;
    }
    return m;
}

void ZVector::Clamp(float* data, int count, float min, float max) {
    if (count <= 0) return;
    if (ZCPUFeatures::UseSSE()) {
        ZVecClamp(data, count, min, max);
        return;
    }
    // The upper limit first, then the lower one.
    for (int i = 0; i < count; ++i) {
        float v = data[i];
        // The lower limit is applied last and so wins when min is above max. A NaN fails both
        // tests and stays.
        if (v > max) v = max;
        if (v < min) v = min;
        data[i] = v;
    }
}

void ZVector::MulRamp(float* dst, const float* src, int count, float gain, float step) {
    if (count <= 0) return;
    if (std::fabs(step) < 1e-20f) {
        // Floats near 1 lie much further apart than 1e-20, so only a gain of exactly 1 takes the
        // copy.
        if (std::fabs(gain - 1.0f) < 1e-20f) {
            if (dst != src) std::memmove(dst, src, sizeof(float) * size_t(count));
        } else {
            MulCTo(dst, src, count, gain);
        }
        return;
    }
    // The ramp includes its start but not its end: gain 0, step 0.25 and count 4 use 0, 0.25, 0.5
    // and 0.75.
    float g = gain;
    for (int i = 0; i < count; ++i) {
        dst[i] = src[i] * g;
        g += step;
    }
}

static inline void ZInterpolateAt(float* values, double a, int i) {
    const double x = a * i;
    const int j = int(std::floor(x));
    const double f = x - j;
    values[i] = float((1.0 - f) * values[j] + f * values[j + 1]);
}

// Stretches or shrinks n values to count, keeping the first and last. The buffer must hold the
// larger of the two counts.
void ZVector::ResampleLinear(float* values, int n, int count) {
    if (count < 2 || n == count) return;
    if (n > count) {
        // Shrinking: ascending, every source index read is at or above the target index.
        const double a = double(n - 1) / double(count - 1);
        for (int i = 1; i <= count - 2; ++i)
            ZInterpolateAt(values, a, i);
        // Written after the loop, which may still read this slot: going from 4 to 3 values, i = 1
        // falls at 1.5 and uses values[2].
        values[count - 1] = values[n - 1];
        return;
    }
    if (n <= 0) return;
    // With one source value, interpolation would read values[1], which holds no input.
    if (n == 1) {
        for (int i = 1; i < count; ++i)
            values[i] = values[0];
        return;
    }
    // Growing: descending, every source index read is at or below the target index.
    const double a = double(n - 1) / double(count - 1);
    // Written first, because the loop overwrites values[n - 1]. Going from 3 to 5 values, a is 0.5
    // and i = 3 takes the mean of values[1] and values[2].
    values[count - 1] = values[n - 1];
    for (int i = count - 2; i >= 1; --i)
        ZInterpolateAt(values, a, i);
}
