/*
 * Moves a level y towards a target x, on several scales, and adapts a release time to the level.
 * In the curves q is the share of y that is kept: 1 returns y, and smaller values go further
 * towards x. The index functions hand out curves as pointers, while ZFollowerAdaptiveRelease works
 * separately on a state its caller keeps between calls.
 */
#include "equalizer/dsp/ZFollowerCurves.h"

#include <algorithm>
#include <cmath>

double ZFollowerLinear(double y, double x, double q) {
    return x + (y - x) * q;
}

double ZFollowerLogarithmic(double y, double x, double q) {
    // Both levels must be above zero for the logarithms. From 4 towards 1 with q 0.5 this gives 2,
    // where the linear curve gives 2.5, the square root 2.25 and the square about 2.92.
    return std::exp(q * std::log(y) + (1 - q) * std::log(x));
}

double ZFollowerSquareRoot(double y, double x, double q) {
    const double sx = std::sqrt(x);
    const double r = sx + (std::sqrt(y) - sx) * q;
    return r * r;
}

double ZFollowerSquare(double y, double x, double q) {
    return std::sqrt(x * x + (y * y - x * x) * q);
}

// y moved by the weight w on the logarithmic scale.
static double ZFollowerLogStep(double y, double x, double w) {
    // The weight works the other way round from q: 0 keeps y and 1 lands on x.
    return std::exp((1 - w) * std::log(y) + w * std::log(x));
}

double ZFollowerAdaptiveAttack1(double y, double x, double q) {
    // A rise of 0.1 gives the plain weight 1 - q, and larger rises move faster. The limit of 1
    // stops the step from passing x.
    return ZFollowerLogStep(y, x, std::min(1.0, (x - y + 0.9) * (1 - q)));
}

double ZFollowerAdaptiveAttack2(double y, double x, double q) {
    return ZFollowerLogStep(y, x, std::min(1.0, (4 * (x - y) + 0.9) * (1 - q)));
}

double ZFollowerAdaptiveRelease1(double y, double x, double q) {
    return ZFollowerLogStep(y, x, std::min(1.0, (y - x + 0.9) * (1 - q)));
}

double ZFollowerAdaptiveRelease2(double y, double x, double q) {
    // The factor stays at 0.9 until the fall exceeds about 0.095. It is then squared, so a fall of
    // 1 gives 2.8 and a weight of 7.84 * (1 - q) before the limit.
    const double m = std::max(0.9, 2.1 * (y - x) + 0.7);
    return ZFollowerLogStep(y, x, std::min(1.0, (1 - q) * m * m));
}

ZFollowerCurve ZFollowerAttackCurve(int index) {
    static const ZFollowerCurve curves[6] = {ZFollowerLogarithmic,     ZFollowerSquareRoot,
                                             ZFollowerAdaptiveAttack1, ZFollowerLinear,
                                             ZFollowerSquare,          ZFollowerAdaptiveAttack2};
    // An index outside 0 to 5 gives null, so the caller must check before calling. The release
    // table has its own order: index 0 is logarithmic here and square there.
    return index >= 0 && index < 6 ? curves[index] : nullptr;
}

ZFollowerCurve ZFollowerReleaseCurve(int index) {
    static const ZFollowerCurve curves[6] = {ZFollowerSquare,           ZFollowerLinear,
                                             ZFollowerSquareRoot,       ZFollowerLogarithmic,
                                             ZFollowerAdaptiveRelease1, ZFollowerAdaptiveRelease2};
    return index >= 0 && index < 6 ? curves[index] : nullptr;
}

void ZFollowerAdaptiveRelease(int mode, const ZFollowerReleaseSettings& s, ZFollowerReleaseState& state) {
    if (mode < 1 || mode > 5) return;
    // The time is worked out on every 16th call; the 15 before it leave the time and coefficient
    // as they are.
    if (++state.calls < 16) return;
    state.calls = 0;
    const double y = state.y;
    const double d = y - s.threshold;
    const bool above = y > s.threshold;
    double t;
    switch (mode) {
    case 1:
    case 2: {
        // Mode 1 steps by the distance from the threshold, which is negative below it, so a
        // positive downRate shortens the time there. Mode 2 steps by 1, and the sign of the rate
        // alone sets the direction.
        const double step = mode == 1 ? d : 1.0;
        double time = state.releaseTime;
        if (above)
            time = std::min(time + step * s.upRate, s.maximumTime);
        else
            time = std::max(time + step * s.downRate, s.minimumTime);
        t = time;
        break;
    }
    case 3:
        // The root is taken only above the threshold, where d is positive.
        t = above ? (std::sqrt(d * s.downRate) * s.upRate + s.minimumTime) * s.timeScale
                  : s.minimumTime * s.timeScale;
        break;
    default: // 4 and 5
        if (s.threshold != 0) {
            t = above ? std::min(1.0, d) * s.downRate + s.minimumTime : s.minimumTime;
            t = std::max(t, 0.0001) * s.timeScale;
        } else {
            t = (std::min(1.0, y) * s.downRate + s.minimumTime) * s.timeScale;
        }
        break;
    }
    state.releaseTime = t;
    // A time of practically zero gives 0 instead of a division by zero. Otherwise longer times
    // come closer to 1: t = 1 gives about 0.37 and t = 100 about 0.99.
    state.releaseCoefficient = std::fabs(t) < 1e-50 ? 0.0 : std::exp(-1 / t);
}
