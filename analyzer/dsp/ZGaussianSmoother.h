#pragma once
// Smoothing of a float series with a symmetric Gaussian kernel: a weighted average (direct
// or by FFT convolution) or a weighted maximum.

#include <vector>

#include "analyzer/dsp/ZFFTSetup.h"

class ZGaussianSmoother {
public:
    ZGaussianSmoother();
    ZGaussianSmoother(const ZGaussianSmoother&) = delete;
    ZGaussianSmoother& operator=(const ZGaussianSmoother&) = delete;

    // Half width n = ceil(w); taps exp(-(2k/w)^2) for k = 1..n on both sides of a centre tap
    // of 1, scaled to a unit sum. Nothing when n is unchanged. A negative or non-finite
    // width counts as 0 (a single tap).
    void SetWidth(double width);
    int GetHalfWidth() const { return halfWidth_; }
    // The 2n + 1 normalised taps, centre at index n.
    const float* GetKernel() const { return kernel_.data(); }

    // Gaussian-weighted average of count values; output may be the input. The edges are
    // extended by repeating the first and last value. FFT convolution is used when allowed
    // and the half width exceeds 30.
    void Smooth(float* output, const float* input, int count, bool allowFFT);
    // The same average over a periodic series: the series is extended by wrapping around (its
    // end before its start, its start after its end). output may be the input.
    void ProcessCircular(float* output, const float* input, int count, bool allowFFT);
    // Gaussian-weighted maximum: the centre weighs 1 and a value at distance k weighs
    // exp(-(2k/w)^2). output may be the input.
    void SmoothMaximum(float* output, const float* input, int count);

    // Sizes the work buffer for count values and, with FFT, prepares the kernel spectrum of
    // the padded length (rounded up to a power of two). Returns the work length.
    int PrepareFFTKernel(int count, bool useFFT);

private:
    // Fills the work buffer: n copies of the first value, the input, then copies of the last.
    void Pad(const float* input, int count, int length);

    int halfWidth_ = 0;
    std::vector<float> kernel_;
    std::vector<float> work_;
    int fftSize_ = 0;
    ZFFTSpec fft_;
    std::vector<float> kernelSpectrum_;
    double kernelNorm_ = 1.0;
};
