#pragma once
// The spectrum analyzer: audio in, spectra on a logarithmic frequency axis out.
//
// T is the sample type, Points the number of points of the logarithmic axis
// (the plug-in uses ZSpectralAnalyzerT<float, 1024>).
//
// This header holds the analyzer's self-contained pieces so far: the block processors
// (ZSpectralAnalyzerBlockProcessors.h), the log-frequency map (ZSpectralAnalyzerFrequencyMap.h),
// deharmonization and the display processing (ZSpectralAnalyzerPostProcessor.h). The analysis core itself
// (inputs, levels, Setup, ComputeSpectrum) is added here once the runtime services and the filter cascades it
// runs on are in place.

#include <memory>
#include <vector>

template <typename T, int Points>
class ZSpectralAnalyzerT {
public:
    class BlockProcessor;
    class BlockProcessorAverage;
    class BlockProcessorAverageInfinite;
    class BlockProcessorMaximum;
    class BlockProcessorMaximumInfinite;
    class FrequencyMap;
    class PostProcessor;
    class Interpolator;

    // The empty level of the averages (ln 1e-10) and of the maxima.
    static constexpr float kEmptyLevel = -23.02585f;
    static constexpr float kEmptyPeak = -400.0f;

    ZSpectralAnalyzerT() = default;
    virtual ~ZSpectralAnalyzerT() = default;
    ZSpectralAnalyzerT(const ZSpectralAnalyzerT&) = delete;
    ZSpectralAnalyzerT& operator=(const ZSpectralAnalyzerT&) = delete;

    // Weakens, in place, the parts of a magnitude spectrum of count values that harmonics do
    // not support; amount 0..1 (outside values are limited to it, NaN counts as 0). The peak
    // level stays as it was. Uses the analyzer's shared scratch buffer, so the caller holds
    // the processing lock or runs inside the feed; count must not exceed the half FFT size
    // the analyzer was set up for (a longer spectrum is left unchanged).
    void Deharmonize(T* magnitudes, int count, double amount);

protected:
    // Sized to the half FFT size when the analyzer is set up.
    std::vector<T> deharmonizeScratch_;
};

#include "analyzer/ZSpectralAnalyzerBlockProcessors.h"
#include "analyzer/ZSpectralAnalyzerDeharmonize.h"
#include "analyzer/ZSpectralAnalyzerFrequencyMap.h"
#include "analyzer/ZSpectralAnalyzerPostProcessor.h"

extern template class ZSpectralAnalyzerT<float, 1024>;
