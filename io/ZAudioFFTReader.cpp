#include "io/ZAudioFFTReader.h"

#include "analyzer/dsp/ZFFTSpec.h"

ZAudioFFTReader::ZAudioFFTReader() : input_(new float[MaxFFTSize]()), work_(new float[MaxFFTSize]()) {
    window_.SetKaiserAttenuation(170.0);
    window_.Generate(fftSize_, HannWindow);
}

ZAudioFFTReader::~ZAudioFFTReader() = default;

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
    keptSamples_ = kept > 0 ? kept : 0;
    overlapFraction_ = fftSize_ > 0 ? double(keptSamples_) / double(fftSize_) : 0.0;
}

void ZAudioFFTReader::OnSpectrum(int32_t, float*) {}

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
