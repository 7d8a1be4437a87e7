#pragma once
// The effect side's gain ramp: a smoothed gain parameter applied to all of an effect's channels
// without steps (the effect uses it for its output gain).
//
// Unfinished: the effect base (ZAudioEffectPlugin, plugin/ZPlugin.h) keeps no channel count of
// its own yet, so these are free functions taking it; they become its members
// GetGainParameterRamp and ApplyGainParameter once it holds the format SetFormat gives it.

#include <cstdint>

#include "values/ZPluginParameterInfo.h"

// The ramp of a real gain description over count samples, from its held value C (the value last
// applied, its reset value) to its current value T, both times factor (1 when null). The
// description's text conversion tells what the value is: ZParameterTextVolume an amplitude
// factor, ZParameterTextAmplitude the square root of one, anything else decibels. True when the
// value moved (C then becomes T); false with step 0 otherwise.
bool ZGetGainParameterRamp(ZPluginParameterInfo& gain, int32_t count, double* start, double* step,
                           const double* factor);

// Multiplies the first channelCount channels by the ramp; without a ramp by the constant start,
// unless that is 1. A block of under 1 sample does nothing and leaves the ramp where it is.
void ZApplyGainParameter(ZPluginParameterInfo& gain, float** channels, int32_t channelCount, int32_t count,
                         const double* factor);
