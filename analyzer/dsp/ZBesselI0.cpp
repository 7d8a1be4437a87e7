/*
 * Builds each series term from the previous root, so no factorial is computed.
 */
#include "analyzer/dsp/ZBesselI0.h"

double ZBesselI0(double x) {
    const double half = x * 0.5;
    double sum = 1.0;
    double root = 1.0; // (x/2)^k / k!, squared for each term
    for (int k = 1; k <= 25; ++k) {
        // For x = 2 the roots run 1, 1/2, 1/6, adding 1, 1/4, 1/36.
        root *= half / k;
        const double term = root * root;
        sum += term;
        if (term < 1e-8 * sum) break;
    }
    return sum;
}
