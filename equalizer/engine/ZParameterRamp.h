#pragma once
// How a parameter moved within a block, for the gain stage's ramp.
//
// Unfinished: the body of the parameter description's GetRamp, kept here as a free function until
// the description's owner takes it in; `previous` is the description's previous value.

#include <cstdint>

#include "values/ZPluginParameterInfo.h"

// Compares the current value with `previous`: within 1e-50, start = current, step = 0 and false;
// otherwise start = previous, step = (current - previous) / n, previous = current and true.
bool ZGetParameterRamp(const ZPluginParameterInfo& description, double& previous, int32_t n, double& start,
                       double& step);
