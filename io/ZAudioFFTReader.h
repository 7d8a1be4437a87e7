#pragma once
// Cuts a stream of float samples into overlapping frames, windows each frame, transforms it
// with the real forward FFT and hands the spectrum to a virtual handler.

#include <cstdint>
#include <memory>

#include "analyzer/dsp/ZSignalWindow.h"
#include "core/ZObject.h"
#include "core/ZString.h"

class ZFFTSpec;

class ZAudioFFTReader : public ZObject {
public:
    static constexpr int32_t MaxFFTSize = 32768;
    static constexpr int32_t HannWindow = 2;

    // FFT size 4096, requested overlap 0, nothing collected, a Hann window of 4096 points.
    ZAudioFFTReader();
    ~ZAudioFFTReader() override;
    ZAudioFFTReader(const ZAudioFFTReader&) = delete;
    ZAudioFFTReader& operator=(const ZAudioFFTReader&) = delete;

    // Applies the FFT size and the requested overlap after a caller changed them: drops the
    // samples beyond a smaller frame, regenerates the window when its type or size is off,
    // and derives the kept samples (0 .. size - 1) and the overlap fraction.
    virtual void Configure();
    // Receives each transformed frame (size, packed spectrum); nothing in the base class.
    virtual void OnSpectrum(int32_t size, float* spectrum);

    // Appends n samples. Each time a whole frame has been collected it is windowed into the work
    // buffer, transformed (forward, unscaled), raised by 1e-15 and handed to OnSpectrum; the last
    // kept samples of the frame then move to the front and collecting goes on after them. A frame
    // size outside 2 .. 32768 collects nothing.
    void Write(const float* samples, int32_t n);

    int32_t GetFFTSize() const { return fftSize_; }
    // A power of two up to 32768; takes effect with Configure. The frame buffers grow to a
    // larger size here (they hold only what the largest size so far needs), never while
    // samples are written.
    void SetFFTSize(int32_t size);
    double GetRequestedOverlap() const { return requestedOverlap_; }
    void SetRequestedOverlap(double overlap) { requestedOverlap_ = overlap; }
    double GetOverlapFraction() const { return overlapFraction_; }
    int32_t GetKeptSamples() const { return keptSamples_; }
    int32_t GetFillCount() const { return fillCount_; }
    const ZSignalWindow& GetWindow() const { return window_; }
    float* GetInputFrame() { return input_.get(); }

protected:
    // For the frame loop: collected samples (at most the FFT size).
    void SetFillCount(int32_t count) { fillCount_ = count; }
    float* GetWorkBuffer() { return work_.get(); }
    // The real FFT set up for the current size, made on first use.
    ZFFTSpec& GetFFTSpec();

private:
    std::unique_ptr<float[]> input_;
    std::unique_ptr<float[]> work_;
    int32_t capacity_ = 0; // floats in each frame buffer
    int32_t fillCount_ = 0;
    int32_t fftSize_ = 4096;
    double requestedOverlap_ = 0.0;
    double overlapFraction_ = 0.0;
    int32_t keptSamples_ = 0;
    ZSignalWindow window_;
    std::unique_ptr<ZFFTSpec> spec_;
};

// The names of the window types 0 to 8 ("Rectangular" ... "Kaiser"); an empty text outside.
void ZSignalWindowTypeName(ZString& name, int32_t index);
