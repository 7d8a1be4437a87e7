#pragma once
// The up-sampler's linear-phase FIR low-pass filters, applied by FFT convolution (overlap-add):
// a Kaiser-windowed sinc kernel, its spectrum in the framework's packed real layout, and per
// direction a pair of queues that carry audio between host blocks and FFT blocks.
//
// One filter delays by its block (the zeros its output queue starts with) plus the kernel centre:
// 512 + 256 high-rate samples for the short filter, 2048 + 1024 for the long one.

#include <cstdint>

#include "analyzer/dsp/ZFFTSetup.h"
#include "core/ZArray.h"
#include "core/ZArrayQueue.h"

// The queues of one FFT filter in one direction: the input waiting for a full block, the
// filtered output and the overlap tail of the last block.
template <int Block>
struct ZFFTFilterQueuesT {
    static constexpr int BlockSize = Block;

    ZArrayQueue<float> input;
    ZArrayQueue<float> output;
    alignas(64) float tail[Block];

    ZFFTFilterQueuesT() { Reset(); }
    // Empties the input, zeroes the tail and leaves exactly one block of zeros in the output
    // (the filter's block latency). Keeps the queues' storage and grows it to what filtering ever
    // needs (one block of input, two of output), so filtering never allocates.
    void Reset();
};
using ZFFTFilterQueues = ZFFTFilterQueuesT<512>;
using ZFFTFilterQueuesLong = ZFFTFilterQueuesT<2048>;

// A windowed-sinc low-pass of at most Taps taps, applied by FFTs of Size points in blocks of
// Size / 2 samples.
template <int Taps, int Size>
class ZFFTConvolutionFilterT {
public:
    static constexpr int MaxTaps = Taps;
    static constexpr int FFTSize = Size;
    static constexpr int BlockSize = Size / 2;
    // The kernel centre: the filter's delay beyond its block.
    static constexpr int Centre = Taps / 2;
    static constexpr int Latency = BlockSize + Centre;
    static constexpr int WindowKindKaiser = 8;
    using Queues = ZFFTFilterQueuesT<BlockSize>;

    ZFFTConvolutionFilterT();
    ZFFTConvolutionFilterT(const ZFFTConvolutionFilterT&) = delete;
    ZFFTConvolutionFilterT& operator=(const ZFFTConvolutionFilterT&) = delete;

    // Designs the kernel: N = taps | 1 (at most Taps) taps of sin(t pi h) / (t pi) around the
    // centre tap h = 2 cutoff / rate. A positive transition width (Hz) shortens the effective
    // length Ne; the taps beyond it stay 0. With window, the Ne taps around the centre are
    // multiplied by a Kaiser window for the attenuation (cached for its length).
    void DesignLowPass(float cutoff, float rate, int taps, double transition, bool window);
    // The forward FFT of the kernel zero-padded to Size points, plus 1e-15 in every value.
    void ComputeKernelSpectrum();
    // Filters n samples through the queues of one direction; in and out may be the same buffer.
    // Throws "Not enough data in the queue." when the queues were not left by a reset and this.
    void Process(Queues& queues, const float* in, float* out, int n);

    alignas(64) float kernel[Taps] = {};
    int32_t kernelLength = 0;    // N
    int32_t effectiveLength = 0; // Ne
    ZArray<float> window;        // the cached Kaiser window
    int32_t windowLength = 0;    // the length the cached window was computed for
    int32_t windowKind = 0;      // 8 once computed
    float windowSum = 0;
    float windowSquareSum = 0;
    double attenuation = 170.0; // dB
    alignas(64) float kernelSpectrum[Size] = {};
    ZFFTSpec fft; // Size points, unscaled forward, normalised inverse

private:
    // One full input block: transform, multiply by the kernel spectrum, transform back, overlap.
    void FilterBlock(Queues& queues);

    alignas(64) float work_[Size] = {};
};
using ZFFTConvolutionFilter = ZFFTConvolutionFilterT<513, 1024>;
using ZFFTConvolutionFilterLong = ZFFTConvolutionFilterT<2049, 4096>;

// The Kaiser window's shape parameter for an attenuation in dB: (A - 8.7) x 0.1102 from 20 dB on,
// else 0 (a rectangular window).
double ZKaiserBeta(double attenuation);
