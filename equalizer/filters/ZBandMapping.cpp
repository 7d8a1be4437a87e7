#include "equalizer/filters/ZBandMapping.h"

#include <cmath>

static double ZLimit01(double v) {
    if (!(v > 0)) return 0; // also NaN
    return v > 1 ? 1 : v;
}

double ZQFromNormalized(double q) {
    return 20 - 19.95 * std::pow(ZLimit01(q), 0.25);
}

double ZNormalizedFromQ(double qValue) {
    if (std::isnan(qValue)) qValue = 0;
    const double r = (qValue - 20) / 19.95;
    const double n = std::pow(r, 4.0);
    return n > 1 ? 1 : n; // n >= 0; +inf gives 1
}

double ZNormalizedFromFrequency(double hz) {
    if (!(hz > 0)) return 0;
    return ZLimit01((std::log10(hz) - std::log10(20.0)) / 3);
}
