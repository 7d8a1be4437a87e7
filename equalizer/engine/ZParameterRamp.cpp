/*
 * Turns a parameter's change since the last call into a start value and a per-sample step.
 */
#include "equalizer/engine/ZParameterRamp.h"

#include <cmath>

bool ZGetParameterRamp(const ZPluginParameterInfo& description, double& previous, int32_t n, double& start,
                       double& step) {
    const double current = description.v.real.value;
    if (std::fabs(current - previous) < 1e-50 || n <= 0) {
        start = current;
        step = 0;
        if (n <= 0) previous = current;
        return false;
    }
    start = previous;
    // From 0 to 1 over 4 samples the step is 0.25; sample 3 has 0.75.
    step = (current - previous) / n;
    previous = current;
    return true;
}
