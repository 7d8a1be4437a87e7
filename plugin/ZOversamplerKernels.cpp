/*
 * Prepares the data for the up-sampler's FIR stage: Build turns kernel taps into a packed spectrum
 * in the caller's buffer, and zero stuffing spreads samples out to the high rate for the filter to
 * smooth.
 */
#include "plugin/ZOversamplerKernels.h"

#include <algorithm>

#include "analyzer/dsp/ZFFTSetup.h"

void ZFFTFilterKernel::Build(const float* taps, int tapCount, float* spectrum, int size, ZFFTSpec& fft) {
    fft.Init(size);
    std::copy(taps, taps + tapCount, spectrum);
    std::fill(spectrum + tapCount, spectrum + size, 0.0f);
    fft.Forward(spectrum);
    for (int i = 0; i < size; ++i)
        spectrum[i] += SpectrumOffset;
}

void ZFFTFilterKernel::Build1024(const float* taps, float* spectrum, ZFFTSpec& fft) {
    Build(taps, 513, spectrum, 1024, fft);
}

void ZFFTFilterKernel::Build4096(const float* taps, float* spectrum, ZFFTSpec& fft) {
    Build(taps, 2049, spectrum, 4096, fft);
}

// The gain makes up for the inserted near-zeros, so the mean level survives: 0.5 at factor 4
// becomes 2.0 and three tiny values, again averaging 0.5. Source and destination must not overlap,
// since destination[1] is written before source[1] is read.
void ZZeroStuffSamples(const float* source, int32_t n, float* destination, int32_t factor) {
    constexpr float e = 1e-15f;
    if (factor < 1) return;
    const float gain = float(factor);
    switch (factor) {
    case 2:
        for (int32_t i = 0; i < n; ++i) {
            destination[2 * i] = 2.0f * (source[i] + e);
            destination[2 * i + 1] = e;
        }
        break;
    case 4:
        for (int32_t i = 0; i < n; ++i) {
            float* d = destination + 4 * i;
            d[0] = 4.0f * (source[i] + e);
            d[1] = e;
            d[2] = e;
            d[3] = e;
        }
        break;
    default:
        for (int32_t i = 0; i < n; ++i) {
            // Widening before the multiplication keeps large offsets from overflowing 32 bits.
            float* d = destination + size_t(i) * size_t(factor);
            d[0] = gain * (source[i] + e);
            for (int32_t k = 1; k < factor; ++k)
                d[k] = e;
        }
        break;
    }
}
