#pragma once
// Deharmonization of a magnitude spectrum. Included by ZAnalyzerT.h.

#include <algorithm>
#include <cmath>

#include "analyzer/ZAnalyzerT.h"

template <typename T, int Points>
void ZSpectralAnalyzerT<T, Points>::Deharmonize(T* m, int n, double amount, std::vector<T>& scratch) {
    // Above 1 the weights turn negative (negative magnitudes, NaN logarithms later).
    if (!(amount > 1e-10)) return;
    amount = std::min(amount, 1.0);
    if (n <= 0 || n > static_cast<int>(scratch.size())) return;
    const T peak = *std::max_element(m, m + n);
    if (!(peak > T(1e-5))) return;

    T* c = scratch.data();
    std::copy(m, m + n, c);
    const T e = static_cast<T>(std::pow(1.0 - amount, 16));
    const T g = T(1) - e;
    // Each bin j is weighed by the original spectrum at its harmonic index 1 + h(j - 1);
    // bin 0 and the bins whose harmonic index lies beyond the spectrum keep only e.
    for (int h = 2; h <= 4; ++h) {
        int j = 1;
        for (; 1 + h * (j - 1) < n; ++j)
            m[j] *= e + g * c[1 + h * (j - 1)];
        m[0] *= e;
        for (; j < n; ++j)
            m[j] *= e;
    }
    const T newPeak = *std::max_element(m, m + n);
    if (newPeak > T(1e-20)) {
        const T scale = peak / newPeak;
        for (int i = 0; i < n; ++i)
            m[i] *= scale;
    }
}
