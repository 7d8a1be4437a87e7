/*
 * Turns a gain parameter's move since the last block into a per-sample linear ramp and multiplies
 * the audio channels by it in place. The held value inside the description carries the smoothing
 * from one block to the next.
 */
#include "plugin/ZApplyGainParameter.h"

#include <cmath>

#include "core/ZVector.h"
#include "values/ZParameterText.h"

bool ZGetGainParameterRamp(ZPluginParameterInfo& gain, int32_t count, double* start, double* step,
                           const double* factor) {
    const double k = factor ? *factor : 1.0;
    const double target = gain.v.real.value;
    double& held = gain.v.real.reset;
    // The test on count also keeps the divisions below away from zero.
    const bool moved = !(std::fabs(target - held) < 1e-50) && count > 0;
    if (gain.callback == &ZParameterTextVolume) {
        if (!moved) {
            *start = target * k;
            *step = 0.0;
            return false;
        }
        *start = held * k;
        *step = (target - held) / count * k;
        held = target;
        return true;
    }
    const bool squared = gain.callback == &ZParameterTextAmplitude;
    auto amplitude = [squared](double v) { return squared ? v * v : std::pow(10.0, v * 0.05); };
    if (!moved) {
        *start = amplitude(target) * k;
        *step = 0.0;
        return false;
    }
    // The ramp is straight in amplitude, not in decibels: 0 dB to -20 dB over 100 samples gives s
    // = 1, e = 0.1 and a step of -0.009.
    const double s = amplitude(held), e = amplitude(target);
    held = target;
    *start = s * k;
    *step = (e - s) * k / count;
    return true;
}

void ZApplyGainParameter(ZPluginParameterInfo& gain, float** channels, int32_t channelCount, int32_t count,
                         const double* factor) {
    if (count <= 0) return;
    double start = 0.0, step = 0.0;
    if (ZGetGainParameterRamp(gain, count, &start, &step, factor)) {
        for (int32_t c = 0; c < channelCount; ++c)
            ZVector::MulRamp(channels[c], channels[c], count, float(start), float(step));
        return;
    }
    // Unity gain would leave the samples unchanged.
    if (std::fabs(start - 1.0) < 1e-50) return;
    for (int32_t c = 0; c < channelCount; ++c)
        ZVector::MulC(channels[c], count, float(start));
}
