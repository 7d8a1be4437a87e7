#pragma once
// Set-up, input configuration and spectrum computation of the analyzer core, and the links between
// inputs and listeners. Included by ZAnalyzerT.h.

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "analyzer/ZAnalyzerT.h"
#include "core/ZLock.h"
#include "equalizer/filters/ZAudioFilters.h"

template <typename T, int Points>
ZSpectralAnalyzerT<T, Points>::ZSpectralAnalyzerT() {
    window_.SetKaiserAttenuation(170.0);
}

template <typename T, int Points>
ZSpectralAnalyzerT<T, Points>::~ZSpectralAnalyzerT() = default;

template <typename T, int Points>
void ZSpectralAnalyzerT<T, Points>::Setup(double rate, int n, int highest) {
    if (!(std::isfinite(rate) && rate > 0.0)) return;
    // Throws for a size that is not a power of two, before anything has changed.
    fft_.Init(n);

    // Decimation: above 100 kHz, D = floor(R) / 50000, rounded up to a power of two when above 2,
    // halved again when that leaves less than 50 kHz. In doubles, so that no rate overflows.
    int decimation = 1;
    if (rate > kDecimationThreshold) {
        double d = std::floor(std::floor(rate) / 50000.0);
        if (d > 2.0) d = std::exp2(std::ceil(std::log2(d)));
        if (rate / d < 50000.0) d /= 2.0;
        decimation = static_cast<int>(std::clamp(d, 1.0, 1073741824.0));
        inputCascade_.Setup(ZAudioFilters::LowPass, 24900.0, rate, 4);
    }
    inputRate_ = rate;
    decimation_ = decimation;
    effectiveRate_ = rate / decimation;

    if (window_.GetLength() != n) window_.Generate(n, window_.GetType());
    windowNormalization_ = 1.0f / window_.GetSum();
    fftSize_ = n;

    const int bins = n / 2;
    work_.assign(n, T(0));
    magnitude_.assign(bins, T(0));
    deharmonizeScratch_.assign(bins, T(0));
    levelScratch_.assign(n, T(0));
    decimationScratch_.assign(kDecimationChunk, T(0));

    const int64_t half = static_cast<int64_t>(std::floor(effectiveRate_)) / 2;
    map_.Configure(n, effectiveRate_, 20.0, static_cast<double>(std::min<int64_t>(highest, half)), Points);

    // Each level runs at half the rate of the one before; its low pass sits at a quarter of its rate.
    levelCascade_.Setup(ZAudioFilters::LowPass, 1.0, 4.0, 4);
    // Level k's grid spans exactly the whole-range points start(k)..end(k): from the lower edge of the
    // first to the upper edge of the last, so its points are those points and the levels line up.
    const double low = std::log10(map_.GetLowest());
    const double step = (std::log10(map_.GetHighest()) - low) / Points;
    for (int k = 0; k < kLevels; ++k)
        levelMaps_[k].Configure(n, effectiveRate_ / (1 << k), std::pow(10.0, low + kLevelStart[k] * step),
                                std::pow(10.0, low + (kLevelEnd[k] + 1) * step),
                                kLevelEnd[k] - kLevelStart[k] + 1);
}

template <typename T, int Points>
void ZSpectralAnalyzerT<T, Points>::ConfigureInput(Input& input, const InputSettings& settings) {
    ZSynchronizerGuard guard(input.lock_);
    // Settings come from stored states and presets too: an overlap of a whole frame would leave no new
    // samples (the feed would never finish a block), and the averages grow with the time.
    const double time =
        std::isnan(settings.averageTime) ? 0.0 : std::clamp(settings.averageTime, 0.0, kMaxAverageTime);
    const double fraction = std::isnan(settings.overlapFraction)
                                ? 0.0
                                : std::clamp(settings.overlapFraction, 0.0, kMaxOverlapFraction);
    const int n = fftSize_;
    input.averageTime_ = time;
    input.overlap_ = static_cast<int>(n * fraction) / 4 * 4;
    input.superResolution_ = settings.superResolution;
    input.logarithmic_ = settings.logarithmic;
    input.fftSize_ = n;
    input.decimationPhase_ = 0;

    const int levels = settings.superResolution ? kLevels : 1;
    for (int k = 0; k < kLevels; ++k) {
        Level& level = input.levels_[k];
        auto& processors = input.processors_[k];
        if (k >= levels || n == 0) {
            // Levels without a configuration hold nothing.
            std::vector<T>().swap(level.frame);
            level.fill = 0;
            level.states.Destroy();
            for (auto& p : processors)
                p.reset();
            continue;
        }
        for (int i = 0; i < kSlots; ++i) {
            if (!settings.processorEnabled[i])
                processors[i].reset();
            else if (!processors[i])
                processors[i] = BlockProcessor::Create(i);
        }
        const double rate = effectiveRate_ / (1 << k);
        const double framesPerSecond = rate / ((1.0 - fraction) * n);
        const int blocks = std::max(1, static_cast<int>(framesPerSecond * time));
        level.frame.assign(n, T(0));
        level.fill = 0;
        level.states.Destroy(); // made again from zero memory on first use
        for (auto& p : processors)
            if (p) p->Configure(blocks, n, &framesPerSecond);
    }
}

template <typename T, int Points>
void ZSpectralAnalyzerT<T, Points>::ResetInput(Input& input) {
    ZSynchronizerGuard guard(input.lock_);
    const int levels = input.superResolution_ ? kLevels : 1;
    for (int k = 0; k < levels; ++k)
        for (auto& p : input.processors_[k])
            if (p) p->Reset();
}

template <typename T, int Points>
void ZSpectralAnalyzerT<T, Points>::ApplyCrossfade(T* line, int k) {
    const int* b = kBoundary;
    if (k < kLevels - 1) {
        // Rising from the lower boundary of the overlap with the next level.
        const int first = b[k + 2], count = b[k + 1] - b[k + 2] + 1;
        for (int j = 0; j < count; ++j)
            line[first + j] *= static_cast<T>(double(j) / count);
    }
    if (k > 0) {
        // Falling towards the overlap's upper boundary with the previous level.
        const int first = b[k + 1], count = b[k] - b[k + 1] + 1;
        for (int j = 0; j < count; ++j)
            line[first + j] *= static_cast<T>(1.0 - double(j) / count);
    }
}

template <typename T, int Points>
void ZSpectralAnalyzerT<T, Points>::ComputeSpectrum(Input& input, T* output, int slot, double amount) {
    ZSynchronizerGuard guard(input.lock_);
    const int n = fftSize_;
    const int bins = n / 2;
    const int levels = input.superResolution_ ? kLevels : 1;
    bool ready = n > 0 && input.fftSize_ == n && slot >= 0 && slot < kSlots;
    for (int k = 0; ready && k < levels; ++k)
        ready = input.processors_[k][slot] != nullptr;
    if (!ready) {
        std::fill(output, output + Points, T(0));
        return;
    }

    // The calling thread's own buffers when it set them, else the shared ones.
    const ZAnalyzerThreadScratch& set = ZAnalyzerScratchOfThread();
    SpectrumScratch* own = set.analyzer == this ? static_cast<SpectrumScratch*>(set.scratch) : nullptr;
    if (own) {
        if (own->magnitude.size() < size_t(bins)) own->magnitude.assign(size_t(bins), T(0));
        if (own->deharmonize.size() != deharmonizeScratch_.size())
            own->deharmonize.assign(deharmonizeScratch_.size(), T(0));
    }
    T* m = own ? own->magnitude.data() : magnitude_.data();
    T* line = own ? own->line : line_;
    std::vector<T>& deharmonizeScratch = own ? own->deharmonize : deharmonizeScratch_;
    // The processor's result as linear magnitudes, deharmonized.
    auto fetch = [&](int k) {
        input.processors_[k][slot]->GetResult(m, bins);
        if (input.logarithmic_)
            for (int i = 0; i < bins; ++i)
                m[i] = std::exp(m[i]);
        Deharmonize(m, bins, amount, deharmonizeScratch);
    };

    if (levels == 1) {
        fetch(0);
        map_.Map(m, output, true);
        return;
    }

    // Levels blend geometrically: weighted logarithms summed, then exponentiated.
    std::fill(output, output + Points, T(0));
    const T floor = T(kEmptyLevel);
    for (int k = 0; k < kLevels; ++k) {
        fetch(k);
        std::fill(line, line + Points, T(0));
        levelMaps_[k].Map(m, line + kLevelStart[k], true);
        for (int i = 0; i < Points; ++i)
            line[i] = std::max(line[i] > T(0) ? std::log(line[i]) : floor, floor);
        ApplyCrossfade(line, k);
        for (int i = kLevelStart[k]; i <= kLevelEnd[k]; ++i)
            output[i] += line[i];
    }
    for (int i = 0; i < Points; ++i)
        output[i] = std::exp(output[i]);
}

template <typename T, int Points>
ZSpectralAnalyzerT<T, Points>::Input::~Input() {
    for (Listener* listener : listeners_)
        std::erase(listener->inputs_, this);
}

template <typename T, int Points>
ZSpectralAnalyzerT<T, Points>::Listener::~Listener() {
    for (Input* input : inputs_) {
        ZSynchronizerGuard guard(input->lock_);
        std::erase(input->listeners_, this);
    }
}

template <typename T, int Points>
void ZSpectralAnalyzerT<T, Points>::Listener::Attach(Input& input) {
    ZSynchronizerGuard guard(input.lock_);
    if (std::find(inputs_.begin(), inputs_.end(), &input) != inputs_.end()) return;
    input.listeners_.push_back(this);
    inputs_.push_back(&input);
}
