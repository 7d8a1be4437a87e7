#pragma once
// A moving sum over the last L samples; the mean is the sum times 1 / L.

#include <cstdint>

#include "core/ZArray.h"
#include "core/ZVector.h"

class ZRunningSum {
public:
    ZRunningSum() = default;

    // L = the length truncated to an integer, at least 1; the history becomes L zeros (grown by
    // the growth rule, or truncated), sum 0, position 0. The only operation that allocates.
    void SetLength(double length) {
        int32_t l = length >= 1 ? int32_t(length) : 1;
        if (history_.GetCount() < l)
            history_.AppendFill(l - history_.GetCount(), 0.0f);
        else
            history_.Truncate(l);
        for (float& v : history_)
            v = 0.0f;
        position_ = 0;
        factor_ = 1.0 / l;
        sum_ = 0;
    }

    // Adds the values to the window. A block of at least L values replaces the history by its
    // last L values. Nothing before SetLength.
    void Write(const float* values, int32_t n) {
        const int32_t l = history_.GetCount();
        if (l == 0 || n <= 0) return;
        float* h = history_.GetItems();
        if (n >= l) {
            for (int32_t i = 0; i < l; ++i)
                h[i] = values[n - l + i];
            sum_ = ZVector::Sum(h, l);
            position_ = 0;
            return;
        }
        for (int32_t i = 0; i < n; ++i) {
            const float v = values[i];
            sum_ = sum_ - h[position_];
            h[position_] = v;
            sum_ = sum_ + v;
            position_ = (position_ + 1) % l;
        }
    }

    double GetSum() const { return sum_; }
    double GetMean() const { return sum_ * factor_; }
    double GetFactor() const { return factor_; }
    int32_t GetLength() const { return history_.GetCount(); }
    const ZArray<float>& GetHistory() const { return history_; }

private:
    int32_t position_ = 0;
    double sum_ = 0;
    double factor_ = 1;
    ZArray<float> history_;
};
