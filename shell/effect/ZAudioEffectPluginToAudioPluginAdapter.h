#pragma once
// The effect shell: turns one product effect, reached through its effect interface function, into
// a host-facing plug-in. It creates the effect and its host parameters, prepares processing, runs
// the modulators and multiparameters around every sub-block, feeds the editor's level meters,
// triggers preset steps and answers the base's channel, latency and tail questions from the
// effect.
//
// The object lives in several files: construction, initialisation and the base overrides here
// (ZAudioEffectPluginToAudioPluginAdapter.cpp), the processing road (ZShellProcessing.cpp), the
// host parameter list (ZShellParameters.cpp), the channel names (ZShellChannelNames.cpp), the
// whole-plug-in presets (ZShellPresets.cpp) and the whole state (ZShellStore.cpp).
//
// Unfinished: the modulators, multiparameters, MIDI and note controllers, the active-preset list,
// the modulation host parameters, the editor windows and the whole-state storage come with their
// owners; the members here are what the processing road and the parameter list need of them.

#include <atomic>
#include <cstdint>

#include "core/ZEvent.h"
#include "core/ZEventTarget.h"
#include "core/ZLock.h"
#include "core/ZString.h"
#include "editors/ZPluginParameters.h"
#include "plugin/ZAudioPlugin.h"
#include "plugin/ZPlugin.h"
#include "presets/ZPresetManagerT.h"
#include "shell/effect/ZMeterGroup.h"
#include "shell/effect/ZMultiParameterObject.h"
#include "shell/objects/ZAdapterState.h"
#include "shell/targets/ZShellTargetTypes.h"
#include "values/parameters/ZBucketTable8.h"

class ZXmlItem;

class ZAudioEffectPluginToAudioPluginAdapter : public ZEventTarget,
                                               public ZAudioPlugin,
                                               public ZShellTargetTypes {
public:
    static constexpr int32_t ModulatorCount = 4;
    static constexpr int32_t MultiParameterCount = 4;
    static constexpr int32_t ControllerCount = 32;
    // Third flag byte, bit 1: the effect's output gain.
    static constexpr uint32_t OutputGainFlag = 1u << 17;
    // Second flag byte of the effect's description, bit 1: the effect reports per-channel values.
    static constexpr uint8_t ChannelValuesFlag = 0x02;

    using ZLFO = ZModulatorObject;
    using ZMultiParameter = ZMultiParameterObject;

    // The handlers the shell subscribes to its run-time parameters.
    class ParameterEvents : public ZEventTarget {
    public:
        void OnTargetChanged(ZOnNotifyParams* params) { ++targetChanges; }
        static void OnMultiParameterValue(ZEventTarget* target, intptr_t user, ZOnNotifyParams& params);

        int32_t targetChanges = 0;
        int32_t multiParameterValueChanges = 0;
    };

    // The per-block processing state the shell keeps beside the effect's transport record.
    struct ProcessingState {
        // Resets the eight per-channel value factors to 1.
        void ResetChannelGains() {
            for (double& g : channelGains)
                g = 1.0;
        }
        double channelGains[8] = {1, 1, 1, 1, 1, 1, 1, 1};
        int32_t version = 0x70800;
        bool midSide = false; // the channel mode is one of the mid/side modes 3-5
        int32_t* editorMode = nullptr;
        bool editorOpen = false;
    };

    // Creates no effect.
    ZAudioEffectPluginToAudioPluginAdapter();
    // Clears the adapters and deletes the effect host (and with it the effect).
    ~ZAudioEffectPluginToAudioPluginAdapter() override;

    // Creates the effect through its interface function and builds the plug-in around it: names,
    // channel names, parameters, preset manager, default settings, the largest block size. Throws
    // ZException "Error creating plugin." when the effect cannot be created.
    void Initialize(const ZString& product, const ZString& maker, ZEffectInterfaceFunction function,
                    int32_t editorWidth, int32_t editorHeight);

    // Attaches the shell to an effect host and effect (the effect's description is the host's);
    // the host stays its caller's. Initialize attaches the host it created and owns it.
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
    virtual void RebuildParameters();

    // The input and output channel names from the number of input buses (1 main input, 2 with a
    // side chain, more with further side chains); stereo, or eight channels per bus with the
    // "Surround" configuration on.
    void BuildChannelNames(int32_t inputBusCount);

    // The shell's own operations.
    virtual void InitProcessing_LockedPart();
    virtual void AfterInitProcessing() {}
    // On the GUI thread after processing was prepared: the effect's GUI preparation, then the
    // meters' reset.
    virtual void InitProcessingGUI();
    // The effect's largest block size, at least 1, stored and returned.
    virtual int32_t UpdateMaxBlockSize();
    virtual void FeedOutputMeters(float** outputs, int32_t count);
    // The whole plug-in saved into or loaded from an item.
    virtual void StoreSettings(ZXmlItem& item, bool saving);
    virtual ZString GetPresetName(ZXmlItem& item);
    virtual bool SavePreset(ZXmlItem* parent);
    virtual bool LoadPreset(ZXmlItem& item);
    virtual void InitProcessingActivePresets();
    virtual void ResetMeters();

    // The processing road around the effect.
    void PrepareForProcessing(float** inputs, int32_t count);
    // Asks for the previous (-1) or next (+1) whole-plug-in preset: posted to the GUI thread while
    // the window system exists, otherwise kept as the pending step (a later request replaces an
    // earlier one).
    void PostPresetStep(int32_t step);
    // The pending preset step (0 for none), cleared. For the state work that runs after a block,
    // off the audio thread.
    int32_t TakePendingPresetStep() { return pendingPresetStep_.exchange(0); }
    int32_t GetPendingPresetStep() const { return pendingPresetStep_.load(); }
    // Takes the pending step and loads the preset it asks for.
    void PerformPendingPresetStep();
    // One step through the whole-plug-in presets.
    void LoadPresetByStep(int32_t step);

    // ZAudioPlugin overrides.
    void OnParametersChanged() override;
    void Store(ZStoreArchive& archive) override;
    int32_t GetInputChannelCount() override;
    int32_t GetSideChainChannelCount() override;
    int32_t GetOutputChannelCountIfInputs() override;
    int32_t GetOutputChannelCount() override;
    int32_t GetInputBusCount() override;
    void OnEditorIdle() override;
    void InitProcessing() override;
    int32_t GetProcessingLatency() override;
    int32_t GetEffectValue() override;
    void Process(float** inputs, float** outputs, int32_t count) override;
    void ProcessUpdate() override;
    void PreProcess(float** inputs, float** outputs, int32_t count, bool replacing) override;
    void PostProcess(float** inputs, float** outputs, int32_t count, bool replacing) override;
    void PrepareForProcessingOnce(float** inputs, float** outputs, int32_t count) override;
    bool ApplyGainCorrection(const double& gain) override;
    void OnEditorDestroy() override;
    void SetEditorOpen(bool open) override;

    // The effect's description, or null without an effect host.
    ZPluginDescription* GetEffectDescription() const {
        return effectHost ? effectHost->description : nullptr;
    }

    ZBucketTable8 table;
    ZPluginParameters* panel = nullptr; // the current parameter panel, null while none is open
    bool externalParameters = false;
    bool rebuilding[2] = {false, false};
    int32_t editorMode = 0;

    // Time information of the block, handed to the modulators and the effect.
    ZTimeInfo timeInfo;
    int32_t effectMaxBlockSize = 2147483647; // at least 1
    bool needsTimeInfo = false;              // every block first takes the host's time information

    ZLFO modulators[ModulatorCount];
    ZPhaseSyncGroup phaseSyncGroups[ModulatorCount];
    bool modulatorsEnabled = true;
    bool modulationActive = false; // computed by PreProcess for the block
    // The shell's sub-block setting while modulation is active; PreProcess copies it into the
    // base's maxLFOBlockSize every block. 32 for a new instance.
    int32_t maxLFOBlockSizeSetting = 32;

    ZMultiParameter multiParameters[MultiParameterCount];
    ZControllerTarget controllers[ControllerCount];
    ZControllerTarget noteControllers[ControllerCount];
    ParameterEvents events;

    int32_t heldNoteCount = 0;
    bool reportsChannelValues = false; // from the effect's description

    // The previous/next-preset trigger: two real descriptions 0..1 that the host, its automation
    // or a MIDI controller moves; crossing 2/3 upwards asks for a step.
    ZPluginParameterInfo presetTriggerPrevious;
    ZPluginParameterInfo presetTriggerNext;
    double presetTriggerPreviousLast = 0.0;
    double presetTriggerNextLast = 0.0;

    ZMeterGroup meterGroup;
    ZAdapterState transportState; // what the effect reads through its host-state pointer
    ProcessingState processingState;
    int32_t defaultEditorSize[2] = {0, 0};

    ZPluginHost* effectHost = nullptr; // owned when Initialize created it
    ZPlugin* effect = nullptr;         // owned by the effect host

    ZPresetManagerT<ZAudioEffectPluginToAudioPluginAdapter> presetManager;

    // Posted to the GUI thread: the GUI preparation after InitProcessing, and a preset step.
    ZEvent<ZOnNotifyParams> initProcessingEvent;
    ZEvent<ZOnItemParams<int32_t>> presetStepEvent;

    // The process-wide locks of the modulators' and the multiparameters' targets.
    static ZLock ModulatorTargetsLock;
    static ZLock MultiParameterTargetsLock;

private:
    // rebuildOnly: only the adapters the rebuild removed (external descriptions, special ones).
    void CreateParametersImpl(ZPluginHost& host, ZPlugin* effect, ZBucketTable8& table,
                              ZPluginParameters** panelPlace, const ZString& adapterName, bool rebuildOnly);
    void CreateSpecialParameters(ZPluginSpecialParameterInfo& s, ZPlugin* effect, const ZString& adapterName);
    void OnInitProcessingEvent(ZOnNotifyParams* params);
    void OnPresetStepEvent(ZOnItemParams<int32_t>* params);
    // A message to the effect with up to four pointer-sized arguments; -1 without an effect host.
    intptr_t SendToEffect(int32_t message, intptr_t a0 = 0, intptr_t a1 = 0, intptr_t a2 = 0,
                          intptr_t a3 = 0);
    // Whether the base has an editor control (Unfinished: the editor management decides; until
    // then an open editor counts).
    bool HasEditorControl() const { return editorOpen; }

    int32_t contiguousCount_ = 0;
    bool ownsEffectHost_ = false;
    std::atomic<int32_t> pendingPresetStep_{0};
    int32_t presetProgramIndex_ = -1; // the program a step starts from
};
