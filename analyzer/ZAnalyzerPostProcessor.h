#pragma once
// Display processing of a Points-point linear spectrum (tilt, gain, smoothing, octave
// banding, normalisation), the conversion to the 0..1 level scale of the graphs, and the
// interpolator that reads the display values at any position along the frequency axis.
// Included by ZAnalyzerT.h.

#include <algorithm>
#include <cmath>

#include "analyzer/ZAnalyzerT.h"
#include "analyzer/dsp/ZGaussianSmoother.h"

// Every field points to a setting owned elsewhere; null leaves its step out.
template <typename T, int Points>
class ZSpectralAnalyzerT<T, Points>::PostProcessor {
public:
    const double* slope = nullptr;                 // dB per octave
    const double* gain = nullptr;                  // dB
    const double* deharmonize = nullptr;           // amount, read when the spectrum is fetched
    ZGaussianSmoother* smoother = nullptr;         //
    const int* viewType = nullptr;                 // 0 normal, 1 third-octave, 2 octave bands
    const bool* maximizedSmoothing = nullptr;      //
    const bool* normalize = nullptr;               //
    const float* normalizationReference = nullptr; // null: the spectrum's own peak

    // The points span log2(1000) = 9.9658 octaves from 20 Hz.
    static constexpr double kOctavesPerPoint = 9.9658 / Points;
    static constexpr double kMaxSlope = 9.0; // dB per octave
    static constexpr double kMaxGain = 48.0; // dB

    // Slope, gain, smoothing and banding, in that order, in place.
    void Apply(T* values) const {
        if (slope) {
            const double s = Limited(*slope, kMaxSlope);
            const double b = std::abs(s) < 1e-4 ? 1.0 : std::pow(10.0, s * kOctavesPerPoint * 0.05);
            if (std::abs(b - 1.0) >= 1e-50) {
                // Point 0 (20 Hz) stays; point i is raised by b^i.
                double factor = 1.0;
                for (int i = 1; i < Points; ++i) {
                    factor *= b;
                    values[i] *= static_cast<T>(factor);
                }
            }
        }
        if (gain) {
            const T g = static_cast<T>(std::pow(10.0, Limited(*gain, kMaxGain) * 0.05));
            for (int i = 0; i < Points; ++i)
                values[i] *= g;
        }
        if (smoother && smoother->GetHalfWidth() > 1) {
            if (maximizedSmoothing && *maximizedSmoothing)
                smoother->SmoothMaximum(values, values, Points);
            else
                smoother->Smooth(values, values, Points, true);
        }
        const int bands = viewType ? BandCount(*viewType) : 0;
        for (int j = 1; j <= bands; ++j) {
            T* first = values + Points * (j - 1) / bands;
            T* last = values + Points * j / bands;
            std::fill(first, last, *std::max_element(first, last));
        }
    }

    // With the normalize flag on, scales the loudest point (or the common reference) to 1;
    // a reference at or below 1e-6 leaves the values.
    void Normalize(T* values) const {
        if (!normalize || !*normalize) return;
        const T r = normalizationReference ? static_cast<T>(*normalizationReference)
                                           : *std::max_element(values, values + Points);
        if (!(r > T(1e-6))) return;
        const T scale = T(1) / r;
        for (int i = 0; i < Points; ++i)
            values[i] *= scale;
    }

    // Bands of a view type: 0 none, 1 thirty, 2 ten; other types band nothing.
    static int BandCount(int viewType) { return viewType == 1 ? 30 : viewType == 2 ? 10 : 0; }

    // The 0..1 level scale: 0 dB gives 1, the minimum level 0 (louder values exceed 1). The
    // minimum level is kept within -180..-30 dB; levels below -200 dB count as -200.
    static T ToDisplay(T value, double minimumLevel) {
        if (!(minimumLevel >= -180.0)) minimumLevel = -180.0; // NaN too
        if (minimumLevel > -30.0) minimumLevel = -30.0;
        double d = std::log(static_cast<double>(value)) * 8.685889;
        if (!(d > -200.0)) d = -200.0;
        return static_cast<T>((d - minimumLevel) / -minimumLevel);
    }

private:
    // Within +-limit; values that are not finite count as 0.
    static double Limited(double v, double limit) {
        return std::isfinite(v) ? std::clamp(v, -limit, limit) : 0.0;
    }
};

// The display values of one curve, sampled by pixel position in the mode its density asks for.
template <typename T, int Points>
class ZSpectralAnalyzerT<T, Points>::Interpolator {
public:
    enum Mode { Linear, Pair, Range };

    // points per pixel: the shown share of the frequency axis x Points / pixel count.
    void SetDensity(double pointsPerPixel) {
        if (!(pointsPerPixel > 1.0)) {
            mode_ = Linear;
        } else if (pointsPerPixel <= 3.0) {
            mode_ = Pair;
        } else {
            mode_ = Range;
            halfWindow_ = static_cast<int>(std::min(pointsPerPixel, double(Points))) / 2;
        }
    }

    // The display value at x (0..1 along the frequency axis).
    T Sample(double x) const {
        const double position = (Points - 1) * x;
        const int i = !(position >= 0.0)       ? 0
                      : position >= Points - 2 ? Points - 2
                                               : static_cast<int>(position);
        switch (mode_) {
        case Linear: {
            const T f = static_cast<T>(position - i);
            return values_[i] * (T(1) - f) + values_[i + 1] * f;
        }
        case Pair:
            return std::max(values_[i], values_[i + 1]);
        default: {
            const int first = std::max(0, i - halfWindow_);
            const int last = std::min(Points - 1, i + halfWindow_);
            return *std::max_element(values_ + first, values_ + last + 1);
        }
        }
    }

    T* GetValues() { return values_; }
    const T* GetValues() const { return values_; }
    Mode GetMode() const { return mode_; }
    int GetHalfWindow() const { return halfWindow_; }

private:
    T values_[Points] = {};
    int halfWindow_ = 0;
    Mode mode_ = Linear;
};
