#pragma once
// The framework's real FFT of one power-of-two size, in one packed layout everywhere:
//   element 0      DC (real),
//   element 1      Nyquist (real part of bin n/2),
//   elements 2k, 2k+1  real and imaginary part of bin k, k = 1 .. n/2 - 1.
// Forward is unscaled: X_k = sum of x_j e^(-2 pi i jk/n), so a cosine at bin k gives n/2
// in element 2k and a sine gives -n/2 in element 2k+1. Inverse reads the same layout, is
// unscaled too (n times the signal) and then applies the factor described at Inverse.
// Transforms use the set-up's own buffers: one thread at a time per set-up object.

struct fftwf_plan_s;

class ZFFTSpec {
public:
    ZFFTSpec() = default;
    ~ZFFTSpec();
    ZFFTSpec(const ZFFTSpec&) = delete;
    ZFFTSpec& operator=(const ZFFTSpec&) = delete;

    // Prepares the transforms for n points; nothing when n is unchanged. n must be a power
    // of two, 2 or more: any other size throws (invalid argument) and keeps the old set-up.
    void Init(int n);

    // In place, n floats: signal in, packed spectrum out. Nothing before Init.
    void Forward(float* data);
    // In place, n floats: packed spectrum in, signal out, multiplied by
    // x = output scale (times 1/n when normalising) unless x is within 1e-20 of 1.
    // Nothing before Init.
    void Inverse(float* data);

    int GetSize() const { return size_; }
    int GetOrder() const { return order_; }
    float GetReciprocalSize() const { return reciprocalSize_; }

    bool GetNormalize() const { return normalize_; }
    void SetNormalize(bool normalize) { normalize_ = normalize; }
    float GetOutputScale() const { return outputScale_; }
    void SetOutputScale(float scale) { outputScale_ = scale; }

private:
    void Release();

    int size_ = 0;
    bool normalize_ = true;
    float reciprocalSize_ = 0.0f;
    float outputScale_ = 1.0f;
    int order_ = 0;
    // The library's plans (r2c and c2r, out of place) and their aligned buffers: n reals
    // and n/2 + 1 complex values.
    fftwf_plan_s* forwardPlan_ = nullptr;
    fftwf_plan_s* inversePlan_ = nullptr;
    float* real_ = nullptr;
    float* complex_ = nullptr;
};

// Multiplies two packed spectra of n values: DC and Nyquist as real numbers, the other bins
// as complex numbers. result may be the same array as a or b.
void ZFFTMultiplyPacked(float* result, const float* a, const float* b, int n);
