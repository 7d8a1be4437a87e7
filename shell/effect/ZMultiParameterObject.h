#pragma once
// A multiparameter's descriptions as its host parameters see them.
//
// Unfinished: stand-in until the effect shell's owner lands the multiparameter (rows, banks,
// switching, storage); it holds the descriptions that become host parameters and the target
// re-resolution hook.

#include <cstdint>

#include "values/ZPluginParameterInfo.h"

class ParameterBaseCustom;

class ZMultiParameterObject {
public:
    ZMultiParameterObject();

    // Looks its targets up again by parameter name, dropping those that no longer exist.
    void ResolveTargets() { ++resolveCalls; }

    ZPluginParameterInfo enabled;        // "Enabled", boolean
    ZPluginParameterInfo value;          // "Value", 0..1
    ZPluginParameterInfo switchTime;     // "Switch time", 0..60 s, square scale
    ZPluginParameterInfo firstTarget[3]; // the first target row's "Value", "MaxValue", "Range"
    ZPluginParameterInfo rows[3][3];     // targets 2 to 4: "Parameter k Value", "... MaxValue", "... Range"
    ParameterBaseCustom* valueParameter = nullptr;
    int32_t resolveCalls = 0;
};

// A modulator as the parameter list sees it.
//
// Unfinished: stand-in until the effect shell's owner lands the modulators.
class ZModulatorObject {
public:
    void ResolveTargets() { ++resolveCalls; }
    int32_t resolveCalls = 0;
};

// A MIDI or note controller's target.
struct ZControllerTarget {
    ZString parameterName;
    int32_t parameterIndex = 0;
};
