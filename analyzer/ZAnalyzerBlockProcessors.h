#pragma once
// Block processors: each condenses the stream of magnitude spectra of one analysis level
// into one spectrum. Levels are natural logarithms, so an average is a geometric mean of
// magnitudes. Included by ZAnalyzerT.h.

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "analyzer/ZAnalyzerT.h"

// A spectrum argument is count values, the half FFT size the processor was configured for
// (values beyond the configured size are ignored, or given the empty result). Every
// operation runs under the owning input's lock.
template <typename T, int Points>
class ZSpectralAnalyzerT<T, Points>::BlockProcessor {
public:
    virtual ~BlockProcessor() = default;
    // blocks: spectra in a running average; framesPerSecond: spectra per second at the
    // processor's level.
    virtual void Configure(int blocks, int fftSize, const double* framesPerSecond) = 0;
    virtual void Reset() = 0;
    virtual void Process(const T* spectrum, int count) = 0;
    virtual void GetResult(T* spectrum, int count) = 0;

    // Kind 1, 2 and 3 give the infinite average, the maximum and the infinite maximum; any
    // other kind an average. The new processor holds no storage until Configure.
    static std::unique_ptr<BlockProcessor> Create(int kind);

protected:
    static void FillEmpty(T* out, int count, T empty) {
        if (count > 0) std::fill(out, out + count, empty);
    }
    // The mean of sum over used spectra in the first bins values, the empty level beyond.
    static void WriteMean(T* out, int count, const std::vector<T>& sum, double used) {
        const int n = used > 0 ? std::min(count, static_cast<int>(sum.size())) : 0;
        const T scale = n > 0 ? static_cast<T>(1.0 / used) : T(0);
        for (int i = 0; i < n; ++i)
            out[i] = sum[i] * scale;
        FillEmpty(out + n, count - n, T(kEmptyLevel));
    }
    static void WriteHeld(T* out, int count, const std::vector<T>& held) {
        const int n = std::min(count, static_cast<int>(held.size()));
        std::copy(held.begin(), held.begin() + n, out);
        FillEmpty(out + n, count - n, T(kEmptyPeak));
    }
};

// Running average over the last blocks spectra.
template <typename T, int Points>
class ZSpectralAnalyzerT<T, Points>::BlockProcessorAverage : public BlockProcessor {
public:
    void Configure(int blocks, int fftSize, const double*) override {
        const int bins = std::max(0, fftSize / 2);
        blocks = std::max(1, blocks);
        if (bins == bins_ && blocks == blocks_) return;
        bins_ = bins;
        blocks_ = blocks;
        sum_.assign(bins, T(0));
        ring_.assign(static_cast<size_t>(blocks) * bins, T(0));
        used_ = next_ = 0;
    }
    void Reset() override {
        std::fill(sum_.begin(), sum_.end(), T(0));
        std::fill(ring_.begin(), ring_.end(), T(0));
        used_ = next_ = 0;
    }
    void Process(const T* x, int count) override {
        if (blocks_ == 0) return;
        const int n = std::min(count, bins_);
        T* sum = sum_.data();
        T* old = ring_.data() + static_cast<size_t>(next_) * bins_;
        for (int i = 0; i < n; ++i) {
            sum[i] = sum[i] - old[i] + x[i];
            old[i] = x[i];
        }
        next_ = (next_ + 1) % blocks_;
        used_ = std::min(used_ + 1, blocks_);
    }
    void GetResult(T* out, int count) override { this->WriteMean(out, count, sum_, used_); }

private:
    int bins_ = 0;
    int blocks_ = 0;
    std::vector<T> sum_;
    std::vector<T> ring_; // blocks spectra of bins values
    int used_ = 0;
    int next_ = 0;
};

// Average of every spectrum since the last reset.
template <typename T, int Points>
class ZSpectralAnalyzerT<T, Points>::BlockProcessorAverageInfinite : public BlockProcessor {
public:
    void Configure(int, int fftSize, const double*) override {
        const int bins = std::max(0, fftSize / 2);
        if (bins == static_cast<int>(sum_.size())) return;
        sum_.assign(bins, T(0));
        used_ = 0;
    }
    void Reset() override {
        std::fill(sum_.begin(), sum_.end(), T(0));
        used_ = 0;
    }
    void Process(const T* x, int count) override {
        const int n = std::min(count, static_cast<int>(sum_.size()));
        T* sum = sum_.data();
        for (int i = 0; i < n; ++i)
            sum[i] += x[i];
        ++used_;
    }
    void GetResult(T* out, int count) override {
        this->WriteMean(out, count, sum_, static_cast<double>(used_));
    }

private:
    std::vector<T> sum_;
    int64_t used_ = 0; // grows without bound
};

// Peak hold that falls back by one level unit (one neper) per second.
template <typename T, int Points>
class ZSpectralAnalyzerT<T, Points>::BlockProcessorMaximum : public BlockProcessor {
public:
    void Configure(int, int fftSize, const double* framesPerSecond) override {
        const int bins = std::max(0, fftSize / 2);
        if (bins != static_cast<int>(held_.size())) held_.assign(bins, T(kEmptyPeak));
        fall_ = framesPerSecond && *framesPerSecond > 0.0 ? static_cast<T>(-1.0 / *framesPerSecond) : T(0);
    }
    void Reset() override { std::fill(held_.begin(), held_.end(), T(kEmptyPeak)); }
    void Process(const T* x, int count) override {
        const int n = std::min(count, static_cast<int>(held_.size()));
        T* held = held_.data();
        const T fall = fall_;
        for (int i = 0; i < n; ++i)
            held[i] = std::max(held[i] + fall, x[i]);
    }
    void GetResult(T* out, int count) override { this->WriteHeld(out, count, held_); }

    T GetFall() const { return fall_; }

private:
    std::vector<T> held_;
    T fall_ = T(0);
};

// Peak hold since the last reset.
template <typename T, int Points>
class ZSpectralAnalyzerT<T, Points>::BlockProcessorMaximumInfinite : public BlockProcessor {
public:
    void Configure(int, int fftSize, const double*) override {
        const int bins = std::max(0, fftSize / 2);
        if (bins != static_cast<int>(held_.size())) held_.assign(bins, T(kEmptyPeak));
    }
    void Reset() override { std::fill(held_.begin(), held_.end(), T(kEmptyPeak)); }
    void Process(const T* x, int count) override {
        const int n = std::min(count, static_cast<int>(held_.size()));
        T* held = held_.data();
        for (int i = 0; i < n; ++i)
            held[i] = std::max(held[i], x[i]);
    }
    void GetResult(T* out, int count) override { this->WriteHeld(out, count, held_); }

private:
    std::vector<T> held_;
};

template <typename T, int Points>
std::unique_ptr<typename ZSpectralAnalyzerT<T, Points>::BlockProcessor>
ZSpectralAnalyzerT<T, Points>::BlockProcessor::Create(int kind) {
    switch (kind) {
    case 1:
        return std::make_unique<BlockProcessorAverageInfinite>();
    case 2:
        return std::make_unique<BlockProcessorMaximum>();
    case 3:
        return std::make_unique<BlockProcessorMaximumInfinite>();
    default:
        return std::make_unique<BlockProcessorAverage>();
    }
}
