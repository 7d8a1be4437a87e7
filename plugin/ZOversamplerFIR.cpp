#include "plugin/ZOversamplerFIR.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "analyzer/dsp/ZBesselI0.h"
#include "plugin/ZOversamplerKernels.h"

namespace {
constexpr float Offset = 1e-15f;
} // namespace

template <int Block>
void ZFFTFilterQueuesT<Block>::Reset() {
    // Empty the queues through the tail, which is zeroed afterwards anyway.
    for (ZArrayQueue<float>* q : {&input, &output})
        while (q->GetStored() > 0)
            q->Read(tail, std::min(q->GetStored(), Block));
    // Filtering holds at most one block of input and two of output: grow the storage to that
    // now (it only grows), then leave the one block of zeros that is the block latency.
    input.AppendFill(0.0f, Block);
    input.Read(tail, Block);
    output.AppendFill(0.0f, 2 * Block);
    output.Read(tail, Block);
    std::fill(tail, tail + Block, 0.0f);
}

template struct ZFFTFilterQueuesT<512>;
template struct ZFFTFilterQueuesT<2048>;

double ZKaiserBeta(double attenuation) {
    return attenuation >= 20.0 ? (attenuation - 8.7) * 0.1102 : 0.0;
}

template <int Taps, int Size>
ZFFTConvolutionFilterT<Taps, Size>::ZFFTConvolutionFilterT() {
    fft.Init(Size);
    fft.SetNormalize(true);
    fft.SetOutputScale(1.0f);
}

template <int Taps, int Size>
void ZFFTConvolutionFilterT<Taps, Size>::DesignLowPass(float cutoff, float rate, int taps, double transition,
                                                       bool useWindow) {
    const int n = std::clamp(taps | 1, 1, Taps);
    int ne = n;
    if (transition > 0 && rate > 0) {
        const double length = 180.0 / (transition / rate * 14.357078426905355);
        if (length < ne) ne = std::max(1, int(std::floor(length)) | 1);
    }
    kernelLength = n;
    effectiveLength = ne;

    std::fill(kernel, kernel + Taps, 0.0f);
    const int m = n / 2;
    const float centre = 2.0f * cutoff / rate;
    kernel[m] = centre;
    for (int t = 1; t <= ne / 2; ++t) {
        const double x = t * std::numbers::pi;
        const float v = float(std::sin(x * centre) / x);
        kernel[m - t] = v;
        kernel[m + t] = v;
    }

    if (!useWindow) return;
    if (windowLength != ne) {
        const double beta = ZKaiserBeta(attenuation);
        const double scale = 1.0 / ZBesselI0(beta);
        const double half = ne / 2.0;
        window.Clear();
        window.AppendFill(ne, 0.0f);
        float* w = window.GetItems();
        double sum = 0, squares = 0;
        for (int i = 0; i < ne; ++i) {
            const double d = (i - half) / double(ne);
            const double v = ZBesselI0(beta * std::sqrt(std::max(0.0, 1.0 - 4.0 * d * d))) * scale;
            w[i] = float(v);
            sum += v;
            squares += v * v;
        }
        windowLength = ne;
        windowKind = WindowKindKaiser;
        windowSum = float(sum);
        windowSquareSum = float(squares);
    }
    const float* w = window.GetItems();
    float* k = kernel + (n - ne) / 2;
    for (int i = 0; i < ne; ++i)
        k[i] *= w[i];
}

template <int Taps, int Size>
void ZFFTConvolutionFilterT<Taps, Size>::ComputeKernelSpectrum() {
    if constexpr (Size == 1024)
        ZFFTFilterKernel::Build1024(kernel, kernelSpectrum, fft);
    else
        ZFFTFilterKernel::Build4096(kernel, kernelSpectrum, fft);
}

template <int Taps, int Size>
void ZFFTConvolutionFilterT<Taps, Size>::FilterBlock(Queues& queues) {
    float* w = work_;
    queues.input.Read(w, BlockSize);
    std::fill(w + BlockSize, w + Size, 0.0f);
    fft.Forward(w);
    for (int i = 0; i < Size; ++i)
        w[i] += Offset;
    ZFFTMultiplyPacked(w, w, kernelSpectrum, Size);
    fft.Inverse(w);
    const float* tail = queues.tail;
    for (int i = 0; i < BlockSize; ++i)
        w[i] += tail[i];
    queues.output.Append(w, BlockSize);
    std::copy(w + BlockSize, w + Size, queues.tail);
}

template <int Taps, int Size>
void ZFFTConvolutionFilterT<Taps, Size>::Process(Queues& queues, const float* in, float* out, int n) {
    // The input goes in as far as the next full block at a time, and as much output comes back
    // right after it: the queues never hold more than one block of input and two of output, and
    // every output sample is written only once its input sample has been taken (in place works).
    // The result is the same as appending all n samples before filtering.
    int done = 0;
    while (done < n) {
        // Only queues stuffed from outside hold a full block here.
        while (queues.input.GetStored() >= BlockSize)
            FilterBlock(queues);
        const int chunk = std::min(n - done, BlockSize - queues.input.GetStored());
        queues.input.Append(in + done, chunk);
        if (queues.input.GetStored() == BlockSize) FilterBlock(queues);
        queues.output.Read(out + done, chunk);
        done += chunk;
    }
}

template class ZFFTConvolutionFilterT<513, 1024>;
template class ZFFTConvolutionFilterT<2049, 4096>;
