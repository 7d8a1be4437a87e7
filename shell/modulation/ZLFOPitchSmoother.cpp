/*
 * Corrects a detected pitch one block at a time: Step picks a target through NearestNote, smooths
 * the distance to it and subtracts a share of that distance, which grows while the target stays
 * the same. The last target, the progress and the deviation carry over from call to call, so
 * blocks must arrive in order.
 */
#include "shell/modulation/ZLFOPitchSmoother.h"

#include <cmath>

void ZLFOPitchSmoother::UpdateCoefficients() {
    const double s = (1 - speed) * (1 - speed);
    const double d = (1 - depth) * (1 - depth);
    k1 = 1 / (s * s * sampleRate + 1);
    k2 = sampleRate * d * d;
}

int32_t ZLFOPitchSmoother::NearestNote(double x) const {
    if (!std::isfinite(x)) return -1;
    const double r = std::floor(x + 0.5);
    if (r < 0 || r > 2147483647.0) return -1;
    const int32_t k = int32_t(r);
    if (allowed[k % 12]) return k;
    const int32_t side = x > r ? 1 : -1;
    // k + s, k - s, k + 2s, k - 2s, ... : eleven candidates, the sixth distance on x's side only.
    for (int32_t i = 0; i < 11; ++i) {
        const int32_t distance = i / 2 + 1;
        const int32_t c = k + (i % 2 == 0 ? side : -side) * distance;
        if (c >= 0 && allowed[c % 12]) return c;
    }
    return -1;
}

double ZLFOPitchSmoother::Step(double x, int32_t n) {
    input = x;
    const int32_t t = NearestNote(x);
    if (t < 0) {
        lastTarget = -1;
        output = x;
        return output;
    }
    if (t != lastTarget) {
        progress = 0;
        deviation = 0;
    }
    lastTarget = t;
    const double d = x - double(t);
    double w = 1; // an empty block changes nothing
    if (n > 0) {
        const double r = k2 / double(n);
        // A ratio near 0 would make -1 / r blow up; weight 0 lets the deviation follow d at once.
        w = std::fabs(r) < 1e-50 ? 0.0 : std::exp(-1 / r);
    }
    deviation = d * (1 - w) + w * deviation;
    // The old progress is used, so the first block on a new target returns x unchanged.
    output = x - progress * deviation;
    progress = std::fmin(1.0, progress + double(n > 0 ? n : 0) * k1);
    return output;
}
