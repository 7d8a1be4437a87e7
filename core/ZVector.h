#pragma once
// Float block operations with an SSE path and a plain loop. Both paths compute the same formulas;
// only Sum may differ in its last bits (the kernel adds in four partial sums, the plain loop in
// index order). Counts <= 0 do nothing; a destination may be one of the sources. Nothing here
// allocates.

#include <cmath>

#include "core/ZCPUFeatures.h"
#include "core/ZVec.h"

class ZVector {
public:
    // data[i] = data[i] * k.
    static void MulC(float* data, int count, float k);
    // dst[i] = a[i] * b[i].
    static void Mul(float* dst, const float* a, const float* b, int count);
    // dst[i] = src[i] * k.
    static void MulCTo(float* dst, const float* src, int count, float k);
    // dst[i] = dst[i] + src[i] * k.
    static void AddProductC(float* dst, const float* src, int count, float k);
    // The float sum of the elements; 0 for count < 1.
    static float Sum(const float* data, int count);
    // The largest absolute value; 0 for count < 1.
    static float MaxAbs(const float* data, int count);
    // data[i] limited to [min, max] (callers pass min <= max).
    static void Clamp(float* data, int count, float min, float max);
    // dst[i] = src[i] * g(i) with g(0) = gain and g(i + 1) = g(i) + step, the running gain held as
    // a float. With |step| < 1e-20: a copy when |gain - 1| < 1e-20, else MulCTo.
    static void MulRamp(float* dst, const float* src, int count, float gain, float step);
    // Stretches or shrinks the n leading values to count values in place by linear interpolation
    // (the first and last values kept); values holds at least max(n, count) elements.
    static void ResampleLinear(float* values, int n, int count);

    // dst[i] = a[i] * ka + b[i] * kb.
    static void Mix2(float* dst, const float* a, float ka, const float* b, float kb, int n) {
        if (ZCPUFeatures::UseSSE()) {
            ZVecMix2(dst, a, ka, b, kb, n);
            return;
        }
        int i = 0;
        for (; i + 4 <= n; i += 4) {
            dst[i] = a[i] * ka + b[i] * kb;
            dst[i + 1] = a[i + 1] * ka + b[i + 1] * kb;
            dst[i + 2] = a[i + 2] * ka + b[i + 2] * kb;
            dst[i + 3] = a[i + 3] * ka + b[i + 3] * kb;
        }
        for (; i < n; ++i)
            dst[i] = a[i] * ka + b[i] * kb;
    }
};

// Finds x in [a, b] where the monotonic function object f gives the target: bisects until
// |f(lo) - target| <= tolerance or the interval has closed, and answers the lower end. A step
// that would leave the interval as it was (its midpoint rounds to one of its ends) ends the
// search too, so a tolerance finer than the function's precision cannot make it loop for ever.
template <class F>
double ZSolveBisection(double target, double a, double b, F f, double tolerance) {
    double lo = a, hi = b;
    double d = f(lo);
    while (!(std::fabs(d - target) <= tolerance) && lo < hi - 1e-20) {
        const double m = (lo + hi) / 2;
        const double v = f(m);
        if ((d < target) == (v > target)) {
            if (m >= hi) break;
            hi = m;
        } else {
            if (m <= lo) break;
            lo = m;
            d = v;
        }
    }
    return lo;
}
