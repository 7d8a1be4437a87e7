#pragma once
// Analysis windows: the points multiplied into every frame and their sums.

#include <vector>

class ZSignalWindow {
public:
    ZSignalWindow() = default;

    // Refills the window with n points of the given type and stores their sums. Types:
    // 0 rectangular, 1 Hamming, 2 Hann, 3 Blackman, 4 cosine, 5 Lanczos, 6 Bartlett, 7 Gauss,
    // 8 Kaiser (the numbering of the window type enumeration).
    // Any other type throws "Unknown signal window type." and leaves the window as it was.
    void Generate(int length, int type);

    const float* GetPoints() const { return points_.data(); }
    int GetType() const { return type_; }
    int GetLength() const { return length_; }
    float GetSum() const { return sum_; }
    float GetSumOfSquares() const { return sumOfSquares_; }

    // Stop-band attenuation of the Kaiser window in dB; used by the next Generate.
    double GetKaiserAttenuation() const { return kaiserAttenuation_; }
    void SetKaiserAttenuation(double decibels) { kaiserAttenuation_ = decibels; }

private:
    std::vector<float> points_;
    int type_ = 2;
    int length_ = 0;
    float sum_ = 0.0f;
    float sumOfSquares_ = 0.0f;
    double kaiserAttenuation_ = 170.0;
};
