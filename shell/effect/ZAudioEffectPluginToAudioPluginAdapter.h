#pragma once
// The effect shell as its host parameter list needs it: the product effect's descriptions become
// host parameters in a fixed order, followed by the multiparameters' parameters, and are rebuilt
// when the effect changes its list.
//
// Unfinished: the shell's processing road, modulators, MIDI controllers, active presets, whole
// state and editor come with the effect shell's owner; the modulators and controllers here are
// only what the rebuild re-resolves.

#include <cstdint>

#include "core/ZEvent.h"
#include "core/ZEventTarget.h"
#include "core/ZLock.h"
#include "core/ZString.h"
#include "editors/ZPluginParameters.h"
#include "plugin/ZAudioPlugin.h"
#include "plugin/ZPlugin.h"
#include "shell/effect/ZMultiParameterObject.h"
#include "shell/objects/ZAdapterState.h"
#include "values/parameters/ZBucketTable8.h"

class ZAudioEffectPluginToAudioPluginAdapter : public ZAudioPlugin {
public:
    static constexpr int32_t ModulatorCount = 4;
    static constexpr int32_t MultiParameterCount = 4;
    static constexpr int32_t ControllerCount = 32;

    // The handlers the shell subscribes to its run-time parameters.
    class ParameterEvents : public ZEventTarget {
    public:
        void OnTargetChanged(ZOnNotifyParams* params) { ++targetChanges; }
        static void OnMultiParameterValue(ZEventTarget* target, intptr_t user, ZOnNotifyParams& params);

        int32_t targetChanges = 0;
        int32_t multiParameterValueChanges = 0;
    };

    ZAudioEffectPluginToAudioPluginAdapter();
    ~ZAudioEffectPluginToAudioPluginAdapter() override;

    // Attaches the shell to its effect host and effect (the effect's description is the host's).
    void SetEffect(ZPluginHost* host, ZPlugin* effect);

    // The parameter list at initialisation: the effect's parameters, the multiparameters', then the
    // numbering.
    void InitializeParameters();

    // Builds the adapters for all descriptions and special descriptions of the effect host's list.
    void CreateParameters(ZPluginHost& host, ZPlugin* effect, ZBucketTable8& table,
                          ZPluginParameters** panelPlace, const ZString& adapterName);
    // The 56 host parameters of the four multiparameters.
    void CreateMultiParameterParameters();
    // After the effect changed its list (only with external lists): re-creates the removed
    // temporary adapters, renumbers, re-resolves every target and re-attaches the editors.
    void RebuildParameters();

    ZBucketTable8 table;
    ZPluginParameters* panel = nullptr; // the current parameter panel, null while none is open
    bool externalParameters = false;
    bool rebuilding[2] = {false, false};
    ZAdapterState transportState;
    ZModulatorObject modulators[ModulatorCount];
    ZMultiParameterObject multiParameters[MultiParameterCount];
    ZControllerTarget controllers[ControllerCount];
    ZControllerTarget noteControllers[ControllerCount];
    ParameterEvents events;

    ZPluginHost* effectHost = nullptr;
    ZPlugin* effect = nullptr;

    // The process-wide locks of the modulators' and the multiparameters' targets.
    static ZLock ModulatorTargetsLock;
    static ZLock MultiParameterTargetsLock;

private:
    // rebuildOnly: only the adapters the rebuild removed (external descriptions, special ones).
    void CreateParametersImpl(ZPluginHost& host, ZPlugin* effect, ZBucketTable8& table,
                              ZPluginParameters** panelPlace, const ZString& adapterName, bool rebuildOnly);
    void CreateSpecialParameters(ZPluginSpecialParameterInfo& s, ZPlugin* effect, const ZString& adapterName);
    int32_t contiguousCount_ = 0;
};
