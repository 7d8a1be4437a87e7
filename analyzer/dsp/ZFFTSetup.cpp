#include "analyzer/dsp/ZFFTSetup.h"

#include <cmath>
#include <cstring>
#include <mutex>
#include <new>

#include <fftw3.h>

#include "core/ZException.h"
#include "core/ZTranslate.h"

namespace {

// The library's planner is not thread-safe: plans are made and destroyed under this lock.
// It is never destroyed, so FFT set-ups that outlive static destruction can still go.
std::mutex& PlannerLock() {
    static std::mutex* lock = new std::mutex;
    return *lock;
}

bool IsAligned(const float* p) {
    return fftwf_alignment_of(const_cast<float*>(p)) == 0;
}

} // namespace

ZFFTSpec::~ZFFTSpec() {
    Release();
}

void ZFFTSpec::Release() {
    if (forwardPlan_ || inversePlan_) {
        std::lock_guard<std::mutex> guard(PlannerLock());
        if (forwardPlan_) fftwf_destroy_plan(forwardPlan_);
        if (inversePlan_) fftwf_destroy_plan(inversePlan_);
    }
    fftwf_free(real_);
    fftwf_free(complex_);
    forwardPlan_ = inversePlan_ = nullptr;
    real_ = complex_ = nullptr;
}

void ZFFTSpec::Init(int n) {
    if (n == size_) return;
    if (n < 2 || (n & (n - 1)) != 0)
        ZThrow(ZTranslate("The FFT size must be a power of two."), ZException::InvalidArgument);

    // Everything new is made before the old set-up goes, so a failure keeps the old one.
    float* real = static_cast<float*>(fftwf_malloc(sizeof(float) * n));
    float* complex = static_cast<float*>(fftwf_malloc(sizeof(float) * (n + 2)));
    fftwf_plan forward = nullptr;
    fftwf_plan inverse = nullptr;
    if (real && complex) {
        std::lock_guard<std::mutex> guard(PlannerLock());
        forward = fftwf_plan_dft_r2c_1d(n, real, reinterpret_cast<fftwf_complex*>(complex), FFTW_ESTIMATE);
        inverse = fftwf_plan_dft_c2r_1d(n, reinterpret_cast<fftwf_complex*>(complex), real, FFTW_ESTIMATE);
        if (!forward || !inverse) {
            if (forward) fftwf_destroy_plan(forward);
            if (inverse) fftwf_destroy_plan(inverse);
            forward = inverse = nullptr;
        }
    }
    if (!forward) {
        fftwf_free(real);
        fftwf_free(complex);
        throw std::bad_alloc();
    }

    Release();
    forwardPlan_ = forward;
    inversePlan_ = inverse;
    real_ = real;
    complex_ = complex;
    size_ = n;
    reciprocalSize_ = 1.0f / n;
    order_ = 0;
    while ((1 << order_) < n)
        ++order_;
}

void ZFFTSpec::Forward(float* data) {
    const int n = size_;
    if (n == 0) return;
    // The plan runs on any array aligned like its own; others go through the plan's buffer.
    float* in = data;
    if (!IsAligned(data)) {
        std::memcpy(real_, data, sizeof(float) * n);
        in = real_;
    }
    fftwf_execute_dft_r2c(forwardPlan_, in, reinterpret_cast<fftwf_complex*>(complex_));
    // The library's half spectrum is re/im of bins 0 .. n/2: the packing moves the real
    // Nyquist value into the place of the (always zero) imaginary part of DC.
    data[0] = complex_[0];
    data[1] = complex_[n];
    std::memcpy(data + 2, complex_ + 2, sizeof(float) * (n - 2));
}

void ZFFTSpec::Inverse(float* data) {
    const int n = size_;
    if (n == 0) return;
    // The transform is linear, so the factor is applied while the spectrum is unpacked
    // instead of in a pass of its own over the signal.
    const double factor = static_cast<double>(outputScale_) * (normalize_ ? reciprocalSize_ : 1.0f);
    if (std::fabs(factor - 1.0) < 1e-20) {
        std::memcpy(complex_ + 2, data + 2, sizeof(float) * (n - 2));
        complex_[0] = data[0];
        complex_[n] = data[1];
    } else {
        const float x = static_cast<float>(factor);
        const float* in = data;
        float* c = complex_;
        for (int i = 2; i < n; ++i)
            c[i] = in[i] * x;
        c[0] = in[0] * x;
        c[n] = in[1] * x;
    }
    complex_[1] = 0.0f;
    complex_[n + 1] = 0.0f;

    if (IsAligned(data)) {
        fftwf_execute_dft_c2r(inversePlan_, reinterpret_cast<fftwf_complex*>(complex_), data);
    } else {
        fftwf_execute_dft_c2r(inversePlan_, reinterpret_cast<fftwf_complex*>(complex_), real_);
        std::memcpy(data, real_, sizeof(float) * n);
    }
}

void ZFFTMultiplyPacked(float* result, const float* a, const float* b, int n) {
    if (n <= 0) return;
    result[0] = a[0] * b[0];
    if (n < 2) return;
    result[1] = a[1] * b[1];
    for (int i = 2; i + 1 < n; i += 2) {
        const float re = a[i] * b[i] - a[i + 1] * b[i + 1];
        const float im = a[i] * b[i + 1] + a[i + 1] * b[i];
        result[i] = re;
        result[i + 1] = im;
    }
}
