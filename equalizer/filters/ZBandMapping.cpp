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
    // The Q is limited to the band's range before the inverse: (Q - 20)^4 is even, so an
    // entry above 20 would otherwise come back as a narrower Q below it.
    if (!(qValue > ZMinimumQ)) qValue = ZMinimumQ; // also NaN
    if (qValue > ZMaximumQ) qValue = ZMaximumQ;
    const double r = (ZMaximumQ - qValue) / 19.95;
    const double n = std::pow(r, 4.0);
    return n > 1 ? 1 : n;
}

double ZNormalizedFromFrequency(double hz) {
    if (!(hz > 0)) return 0;
    return ZLimit01((std::log10(hz) - std::log10(20.0)) / 3);
}
