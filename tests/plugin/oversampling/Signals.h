#pragma once
// Test signals and measures for the up-sampler: faded linear sweeps evaluated at any (fractional)
// time, a double-precision FFT, and one oversampler run block by block.

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

#include "plugin/ZOversampler.h"

namespace oversampling_test {

// A linear sweep from f0 to f1 Hz over `length` samples at `rate`, amplitude `gain`, with
// raised-cosine fades of `fade` samples at both ends; 0 outside. At() takes a time in samples and
// may be fractional, so a delayed copy can be computed exactly.
struct Sweep {
    double f0, f1, rate;
    double length, fade;
    double gain = 0.5;

    double At(double t) const {
        if (t <= 0 || t >= length) return 0.0;
        const double s = t / rate;
        const double duration = length / rate;
        const double phase = 2 * std::numbers::pi * (f0 * s + (f1 - f0) * s * s / (2 * duration));
        double g = gain;
        const double edge = std::min(t, length - t);
        if (edge < fade) g *= 0.5 - 0.5 * std::cos(std::numbers::pi * edge / fade);
        return g * std::sin(phase);
    }
    std::vector<float> Render(int count) const {
        std::vector<float> v(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i)
            v[size_t(i)] = float(At(i));
        return v;
    }
};

// In-place radix-2 FFT (size a power of two).
inline void FFT(std::vector<std::complex<double>>& a) {
    const size_t n = a.size();
    for (size_t i = 1, j = 0; i < n; ++i) {
        size_t bit = n >> 1;
        for (; j & bit; bit >>= 1)
            j ^= bit;
        j ^= bit;
        if (i < j) std::swap(a[i], a[j]);
    }
    for (size_t len = 2; len <= n; len <<= 1) {
        const double w = -2 * std::numbers::pi / double(len);
        for (size_t i = 0; i < n; i += len)
            for (size_t k = 0; k < len / 2; ++k) {
                const std::complex<double> r = std::polar(1.0, w * double(k));
                const std::complex<double> u = a[i + k], v = a[i + k + len / 2] * r;
                a[i + k] = u + v;
                a[i + k + len / 2] = u - v;
            }
    }
}

// The share of a signal's energy at or above `edge` Hz (of `rate`), by a double-precision FFT of
// the whole signal, zero padded. The signal must start and end in silence (faded sweeps with
// their tails): the fades are the window, so nothing leaks from the edges of the capture.
inline double EnergyShareAbove(const std::vector<float>& x, double rate, double edge) {
    size_t n = 1;
    while (n < x.size())
        n <<= 1;
    std::vector<std::complex<double>> a(n);
    for (size_t i = 0; i < x.size(); ++i)
        a[i] = x[i];
    FFT(a);
    double total = 0, above = 0;
    for (size_t k = 0; k <= n / 2; ++k) {
        const double e = std::norm(a[k]) * (k == 0 || k == n / 2 ? 1 : 2);
        total += e;
        if (double(k) * rate / double(n) >= edge) above += e;
    }
    return above / total;
}

inline double Energy(const float* x, size_t n) {
    double e = 0;
    for (size_t i = 0; i < n; ++i)
        e += double(x[i]) * x[i];
    return e;
}

inline double Decibels(double ratio) {
    return 10 * std::log10(ratio);
}

// Runs a host-rate signal through one oversampler in blocks: up-sampled, `effect` on the
// high-rate buffers (input, output, high-rate count), down-sampled. Returns the host-rate output.
template <class Effect>
std::vector<float> RunChain(ZOversampler& o, const std::vector<float>& in, int block, Effect effect) {
    std::vector<float> out(in.size());
    const int f = o.GetEffectiveFactor();
    for (size_t at = 0; at < in.size(); at += size_t(block)) {
        const int n = int(std::min<size_t>(size_t(block), in.size() - at));
        o.Upsample(in.data() + at, n);
        effect(o.GetHighRateInput(), o.GetHighRateOutput(), n * f);
        o.Downsample(out.data() + at, n, false);
    }
    return out;
}

// The effect that passes the high-rate signal through unchanged.
inline void Copy(const float* in, float* out, int n) {
    std::copy(in, in + n, out);
}

// An oversampler at the host rate and factor with the given filter: "short" and "long" FIR
// filters (either length at any factor), or the IIR cascade.
enum class FilterKind { Short, Long, IIR };

inline const char* Name(FilterKind k) {
    return k == FilterKind::Short ? "short FIR" : k == FilterKind::Long ? "long FIR" : "IIR";
}

inline void Prepare(ZOversampler& o, FilterKind kind, int factor, int rate = 44100) {
    o.sampleRate = rate;
    o.factor = factor;
    o.fftFilters = kind != FilterKind::IIR;
    o.Configure();
    if (kind != FilterKind::IIR) o.ConfigureFIR(kind == FilterKind::Long);
}

} // namespace oversampling_test
