#pragma once
// One logarithmic grid of points and the mapping of the N/2 magnitudes of an FFT onto it:
// interpolated where the grid is finer than the bins (low frequencies), the maximum (or mean)
// of the bins between two points where it is coarser. Included by ZAnalyzerT.h.

#include <algorithm>
#include <cmath>

#include "analyzer/ZAnalyzerT.h"

template <typename T, int Points>
class ZSpectralAnalyzerT<T, Points>::FrequencyMap {
public:
    // Point i of count has the centre frequency 10^(L + (i + 0.5)(U - L) / count), L and U
    // the logarithms of the lowest and highest frequency: the middles of count equal
    // logarithmic steps. Nothing changes when the range and count are those already set.
    void SetGrid(double lowest, double highest, int count) {
        count = std::clamp(count, 0, Points);
        if (std::abs(lowest - lowest_) < 1e-50 && std::abs(highest - highest_) < 1e-50 && count == count_)
            return;
        count_ = count;
        lowest_ = lowest;
        highest_ = highest;
        logLowest_ = std::log10(lowest);
        logHighest_ = std::log10(highest);
        pointsPerDecade_ = count / (logHighest_ - logLowest_);
        const double step = (logHighest_ - logLowest_) / count;
        for (int i = 0; i < count; ++i)
            centres_[i] = static_cast<float>(std::pow(10.0, logLowest_ + (i + 0.5) * step));
    }

    // The grid, then the fractional FFT bin of every point for an FFT of fftSize points at
    // the given rate (points above rate/2 - 1 Hz are held there).
    void Configure(int fftSize, double rate, double lowest, double highest, int count) {
        SetGrid(lowest, highest, count);
        fftSize_ = fftSize;
        rate_ = rate;
        const double limit = rate / 2.0 - 1.0;
        const double binsPerHz = fftSize / rate;
        for (int i = 0; i < count_; ++i)
            positions_[i] = static_cast<float>(binsPerHz * std::min(static_cast<double>(centres_[i]), limit));
    }

    // bins: the fftSize / 2 magnitudes; output: count values.
    void Map(const T* bins, T* output, bool maximum) const {
        const int count = count_;
        const int binCount = fftSize_ / 2;
        if (binCount < 1) {
            std::fill(output, output + count, T(0));
            return;
        }
        // Interpolated part: geometric interpolation between the two neighbouring bins while
        // points lie at most one bin apart.
        int i = 0;
        for (; i < count; ++i) {
            const float previous = i > 0 ? positions_[i - 1] : positions_[0];
            if (positions_[i] - 1.0f > previous) break;
            const int j = std::min(static_cast<int>(positions_[i]), binCount - 1);
            const T f = static_cast<T>(positions_[i] - j);
            const T next = j + 1 < binCount ? bins[j + 1] : bins[j];
            output[i] = std::pow(next, f) * std::pow(bins[j], T(1) - f);
        }
        // Aggregated part: the bins that lie between the previous point and this one, above
        // the previous point's position up to this point's (bin k sits at position k).
        for (; i < count; ++i) {
            const int a = static_cast<int>(positions_[i - 1]);
            const int b = std::min(static_cast<int>(positions_[i]), binCount - 1);
            if (a >= b) {
                // Points that share a bin (held at the top of the range) get nothing.
                std::fill(output + i, output + count, T(0));
                return;
            }
            if (maximum) {
                output[i] = *std::max_element(bins + a + 1, bins + b + 1);
            } else {
                T sum = T(0);
                for (int k = a + 1; k <= b; ++k)
                    sum += bins[k];
                output[i] = sum / (b - a);
            }
        }
    }

    int GetCount() const { return count_; }
    const float* GetCentres() const { return centres_; }
    const float* GetPositions() const { return positions_; }
    double GetLowest() const { return lowest_; }
    double GetHighest() const { return highest_; }
    double GetPointsPerDecade() const { return pointsPerDecade_; }
    int GetFFTSize() const { return fftSize_; }
    double GetRate() const { return rate_; }

private:
    float centres_[Points] = {};
    int count_ = 0;
    double lowest_ = 0.0;
    double highest_ = 0.0;
    double logLowest_ = 0.0;
    double logHighest_ = 0.0;
    double pointsPerDecade_ = 0.0;
    float positions_[Points] = {};
    int fftSize_ = 0;
    double rate_ = 0.0;
};
