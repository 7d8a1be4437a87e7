/*
 * Turns a width into a normalised bell of taps and runs it over a float series as a weighted
 * average, with repeated or wrapped edges, or as a weighted maximum. SetWidth builds the taps;
 * each smoothing call sizes the shared work buffer through PrepareFFTKernel, fills it with the
 * extended series and computes from there. The kernel spectrum is kept between calls until the
 * half width or the transform length changes. Because calls share these buffers, one object cannot
 * serve two calls at once.
 */
#include "analyzer/dsp/ZGaussianSmoother.h"

#include <algorithm>
#include <cmath>

ZGaussianSmoother::ZGaussianSmoother() : kernel_(1, 1.0f) {}

void ZGaussianSmoother::SetWidth(double width) {
    if (!std::isfinite(width) || width < 0.0) width = 0.0;
    const int n = static_cast<int>(std::ceil(width));
    if (n == halfWidth_) return;

    halfWidth_ = n;
    kernel_.assign(2 * n + 1, 0.0f);
    // No transform length is 0, so this forces the next FFT call to rebuild the spectrum from the
    // new taps.
    fftSize_ = 0;
    kernel_[n] = 1.0f;
    double sides = 0.0;
    for (int k = 1; k <= n; ++k) {
        const double r = 2.0 * k / width;
        const double tap = std::exp(-r * r);
        kernel_[n - k] = kernel_[n + k] = static_cast<float>(tap);
        sides += tap;
    }
    // The sum before scaling is kept because SmoothMaximum multiplies by it to bring the centre
    // weight back to 1.
    kernelNorm_ = 2.0 * sides + 1.0;
    const float scale = static_cast<float>(1.0 / kernelNorm_);
    for (float& tap : kernel_)
        tap *= scale;
}

int ZGaussianSmoother::PrepareFFTKernel(int count, bool useFFT) {
    int length = count + 2 * halfWidth_;
    if (!useFFT) {
        if (static_cast<int>(work_.size()) < length) work_.resize(length);
        return length;
    }
    // With 1000 values and n = 40, the padded 1080 become 2048.
    int size = 2;
    while (size < length)
        size *= 2;
    length = size;
    if (static_cast<int>(work_.size()) < length) work_.resize(length);
    if (length == fftSize_) return length;

    kernelSpectrum_.assign(length, 0.0f);
    std::copy(kernel_.begin(), kernel_.end(), kernelSpectrum_.begin());
    fft_.Init(length);
    fft_.Forward(kernelSpectrum_.data());
    for (float& v : kernelSpectrum_)
        v += 1e-15f;
    fftSize_ = length;
    return length;
}

void ZGaussianSmoother::Pad(const float* input, int count, int length) {
    float* w = work_.data();
    const int n = halfWidth_;
    const float first = input[0];
    const float last = input[count - 1];
    for (int i = 0; i < n; ++i)
        w[i] = first;
    std::copy(input, input + count, w + n);
    // With an FFT length this runs past the n values of right padding to the end of the transform,
    // overwriting what an earlier call left there.
    for (int i = n + count; i < length; ++i)
        w[i] = last;
}

void ZGaussianSmoother::Smooth(float* output, const float* input, int count, bool allowFFT) {
    if (count <= 0) return;
    const int n = halfWidth_;
    if (allowFFT && n > 30) {
        const int length = PrepareFFTKernel(count, true);
        Pad(input, count, length);
        float* w = work_.data();
        fft_.Forward(w);
        for (int i = 0; i < length; ++i)
            w[i] += 1e-15f;
        // The first 2n results mix in values wrapped from the end; from 2n on the kernel stays
        // inside the buffer, and its symmetry makes the reversed tap order harmless.
        ZFFTMultiplyPacked(w, w, kernelSpectrum_.data(), length);
        fft_.Inverse(w);
        // The circular product is the kernel sum ending at each point: shifted by 2n.
        std::copy(w + 2 * n, w + 2 * n + count, output);
        return;
    }

    const int length = PrepareFFTKernel(count, false);
    Pad(input, count, length);
    const float* w = work_.data();
    const float* k = kernel_.data();
    // Tap by tap, so the inner loop runs along the series and vectorises.
    std::fill(output, output + count, 0.0f);
    for (int j = 0; j <= 2 * n; ++j) {
        const float tap = k[j];
        const float* p = w + j;
        for (int i = 0; i < count; ++i)
            output[i] += tap * p[i];
    }
}

void ZGaussianSmoother::ProcessCircular(float* output, const float* input, int count, bool allowFFT) {
    if (count <= 0) return;
    const int n = halfWidth_;
    const bool useFFT = allowFFT && n > 30;
    const int length = PrepareFFTKernel(count, useFFT);
    float* w = work_.data();
    for (int i = 0; i < length; ++i) {
        // The remainder of a negative number is negative, so count is added before the second one:
        // for count = 5, n = 2, i = 0, -2 becomes 3. This also holds when n exceeds count.
        const int j = ((i - n) % count + count) % count;
        w[i] = input[j];
    }
    if (useFFT) {
        fft_.Forward(w);
        for (int i = 0; i < length; ++i)
            w[i] += 1e-15f;
        ZFFTMultiplyPacked(w, w, kernelSpectrum_.data(), length);
        fft_.Inverse(w);
        std::copy(w + 2 * n, w + 2 * n + count, output);
        return;
    }
    const float* k = kernel_.data();
    std::fill(output, output + count, 0.0f);
    for (int j = 0; j <= 2 * n; ++j) {
        const float tap = k[j];
        const float* p = w + j;
        for (int i = 0; i < count; ++i)
            output[i] += tap * p[i];
    }
}

void ZGaussianSmoother::SmoothMaximum(float* output, const float* input, int count) {
    if (count <= 0) return;
    const int n = halfWidth_;
    const int length = PrepareFFTKernel(count, false);
    Pad(input, count, length);
    const float* w = work_.data();
    const float* k = kernel_.data();
    // Starting from the first tap's product rather than 0 lets a wholly negative neighbourhood
    // give a negative maximum.
    for (int i = 0; i < count; ++i)
        output[i] = k[0] * w[i];
    for (int j = 1; j <= 2 * n; ++j) {
        const float tap = k[j];
        const float* p = w + j;
        for (int i = 0; i < count; ++i)
            output[i] = std::max(output[i], tap * p[i]);
    }
    const float norm = static_cast<float>(kernelNorm_);
    for (int i = 0; i < count; ++i)
        output[i] *= norm;
}
