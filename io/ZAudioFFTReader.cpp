/*
 * Collects samples in an input frame until it is full, then windows a copy into the work buffer,
 * transforms it in place and passes it to OnSpectrum. The tail that Configure chose to keep starts
 * the next frame, so successive frames overlap. Size and overlap setters only record a request for
 * the frame layout; Configure must follow them before the kept count and overlap fraction match.
 */
#include "io/ZAudioFFTReader.h"

#include <cstring>

#include "analyzer/dsp/ZFFTSetup.h"

ZAudioFFTReader::ZAudioFFTReader() {
    SetFFTSize(fftSize_);
    window_.SetKaiserAttenuation(170.0);
    window_.Generate(fftSize_, HannWindow);
}

ZAudioFFTReader::~ZAudioFFTReader() = default;

void ZAudioFFTReader::SetFFTSize(int32_t size) {
    fftSize_ = size;
    // A size that already fits leaves the buffers alone, so going back to a smaller frame and up
    // again allocates nothing.
    if (size <= capacity_ || size > MaxFFTSize) return;
    // The collected samples come along; the rest starts from zero.
    std::unique_ptr<float[]> input(new float[size_t(size)]());
    std::unique_ptr<float[]> work(new float[size_t(size)]());
    if (capacity_ > 0) {
        std::memcpy(input.get(), input_.get(), size_t(capacity_) * sizeof(float));
        std::memcpy(work.get(), work_.get(), size_t(capacity_) * sizeof(float));
    }
    input_ = std::move(input);
    work_ = std::move(work);
    capacity_ = size;
}

// Size 4096 with a requested overlap of 0.75 keeps 3072 samples, so each later frame needs 1024
// new ones. A request of 1.0 is cut to 4095, since at least one new sample per frame is needed.
void ZAudioFFTReader::Configure() {
    if (fillCount_ > fftSize_) fillCount_ = fftSize_;
    if (window_.GetType() != HannWindow || window_.GetLength() != fftSize_)
        window_.Generate(fftSize_, HannWindow);
    // Truncated toward zero, then limited to 0 .. size - 1 (a NaN request keeps nothing).
    const double wanted = double(fftSize_) * requestedOverlap_;
    int32_t kept = 0;
    if (wanted >= double(fftSize_ - 1))
        kept = fftSize_ - 1;
    else if (wanted > 0.0)
        kept = int32_t(wanted);
    // A frame size of 0 makes the first branch above yield -1; this brings it back to 0.
    keptSamples_ = kept > 0 ? kept : 0;
    overlapFraction_ = fftSize_ > 0 ? double(keptSamples_) / double(fftSize_) : 0.0;
}

void ZAudioFFTReader::OnSpectrum(int32_t, float*) {}

void ZAudioFFTReader::Write(const float* samples, int32_t n) {
    const int32_t size = fftSize_;
    if (size < 2 || size > MaxFFTSize || size > capacity_ || samples == nullptr) return;
    if (window_.GetLength() != size || window_.GetType() != HannWindow) window_.Generate(size, HannWindow);
    int32_t kept = keptSamples_;
    // Keeping a whole frame would leave no room for input, and the loop below would never consume
    // anything.
    if (kept < 0 || kept >= size) kept = 0;
    if (fillCount_ > size) fillCount_ = size;
    if (fillCount_ < 0) fillCount_ = 0;
    float* input = input_.get();
    float* work = work_.get();
    while (n > 0) {
        int32_t take = size - fillCount_;
        if (take > n) take = n;
        std::memcpy(input + fillCount_, samples, size_t(take) * sizeof(float));
        fillCount_ += take;
        samples += take;
        n -= take;
        if (fillCount_ < size) break;

        const float* w = window_.GetPoints();
        // The window goes into a separate buffer because the raw tail of input is used again,
        // under different window points, in the next frame.
        for (int32_t i = 0; i < size; ++i)
            work[i] = input[i] * w[i];
        ZFFTSpec& spec = GetFFTSpec();
        spec.Forward(work);
        for (int32_t i = 0; i < size; ++i)
            work[i] += 1e-15f;
        OnSpectrum(size, work);
        // Source and destination overlap when more than half the frame is kept, hence memmove.
        std::memmove(input, input + (size - kept), size_t(kept) * sizeof(float));
        fillCount_ = kept;
    }
}

ZFFTSpec& ZAudioFFTReader::GetFFTSpec() {
    if (!spec_) spec_.reset(new ZFFTSpec);
    spec_->Init(fftSize_);
    return *spec_;
}

void ZSignalWindowTypeName(ZString& name, int32_t index) {
    static const char* const names[9] = {"Rectangular", "Hamming",  "Hann",  "Blackman", "Cosine",
                                         "Lanczos",     "Bartlett", "Gauss", "Kaiser"};
    name = index >= 0 && index < 9 ? ZString(names[index]) : ZString();
}
