#pragma once
// The pieces of the up-sampling FIR filters that are plain arithmetic: the kernel spectra of the
// two FFT convolution filters and the zero stuffing that raises a channel to the high rate.

#include <cstdint>

class ZFFTSpec;

struct ZFFTFilterKernel {
    // The value added to every spectrum element, so that no bin is exactly zero.
    static constexpr float SpectrumOffset = 1e-15f;

    // Copies the 513 taps into spectrum (1024 floats), zeroes the other 511 values, transforms
    // it forward in place (the framework's packed real layout) and adds the offset to every
    // value. fft is set up for 1024 points here.
    static void Build1024(const float* taps, float* spectrum, ZFFTSpec& fft);
    // The same with 2049 taps, 2047 zeros and 4096 points.
    static void Build4096(const float* taps, float* spectrum, ZFFTSpec& fft);

private:
    static void Build(const float* taps, int tapCount, float* spectrum, int size, ZFFTSpec& fft);
};

// Raises n source samples by factor into destination (n x factor floats): each value x becomes
// factor x (x + 1e-15) followed by factor - 1 values of 1e-15, the tiny offset keeping the
// filters out of denormals. A factor below 1 writes nothing.
void ZZeroStuffSamples(const float* source, int32_t n, float* destination, int32_t factor);
