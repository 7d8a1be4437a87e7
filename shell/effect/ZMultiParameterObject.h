#pragma once
// A multiparameter's descriptions as its host parameters see them.
//
// Unfinished: stand-in until the multiparameters land (rows, banks, switching, storage); it holds
// the descriptions that become host parameters, the target re-resolution hook and the flags the
// processing road reads.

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

    // What the processing road reads and drives. Unfinished: the switch and trigger transitions
    // come with the multiparameter; AdvanceTransition only counts the samples it was given.
    void AdvanceTransition(int32_t count) { transitionSamples += count; }
    bool learning = false;
    bool inTransition = false; // a switch or trigger transition is running
    double sampleRate = 44100.0;
    int64_t transitionSamples = 0;
};

struct ZTimeInfo;

// A modulator as the parameter list and the processing road see it.
//
// Unfinished: stand-in until the modulators land: Process writes nothing into the parameters and
// RestoreTargets has no targets to restore; both only count their calls.
class ZModulatorObject {
public:
    void ResolveTargets() { ++resolveCalls; }
    // One sub-block of modulation over the block's inputs.
    void Process(const ZTimeInfo& timeInfo, float** inputs, int32_t count, int32_t channels) {
        ++processCalls;
    }
    // Writes back the values the targets had before modulation.
    void RestoreTargets() { ++restoreCalls; }
    void SetSampleRate(int32_t rate) { sampleRate = rate; }

    int32_t resolveCalls = 0;
    bool enabled = false;
    bool learning = false;
    bool restoreWhenDisabled = false;
    bool wasEnabled = false; // the enabled state of the previous block
    int32_t sampleRate = 44100;
    int32_t processCalls = 0;
    int32_t restoreCalls = 0;
};

// One of the four phase-synchronisation groups of the modulators.
//
// Unfinished: stand-in until the modulators land; the begin-of-block step does nothing yet.
struct ZPhaseSyncGroup {
    void BeginBlock() {}
};

// A MIDI or note controller's target.
struct ZControllerTarget {
    ZString parameterName;
    int32_t parameterIndex = 0;
};
