#pragma once
// One modulator of the effect shell. Once per sub-block it computes a bipolar value from one of
// five sources (its oscillator, the input level, a gated ADSR, a random curve or the pitch) and
// writes a mapped value of it into the parameters of its enabled target rows.
//
// The object lives in several files: construction, the reset with its descriptions and the
// preparation for a sample rate here (ZLFO.cpp), the sub-block processing (ZLFOProcess.cpp), the
// stored form (ZLFOStore.cpp), the presets, clipboard and editor commands (ZLFOCommands.cpp) and
// the enumeration names (ZLFONames.cpp).

#include <cstdint>
#include <memory>
#include <vector>

#include "core/ZLock.h"
#include "core/ZString.h"
#include "io/ZPitchDetectorFFT.h"
#include "io/ZXmlItem.h"
#include "plugin/ZAudioPlugin.h"
#include "plugin/ZAudioPluginHostSync.h"
#include "presets/ZPresetBase.h"
#include "presets/ZPresetManagerT.h"
#include "shell/ZSignalGenerator.h"
#include "shell/effect/ZLFOPhaseSyncGroup.h"
#include "shell/effect/ZLearnMenu.h"
#include "shell/modulation/ZDynamicsProcessorFollower.h"
#include "shell/modulation/ZLFOPitchSmoother.h"
#include "shell/modulation/ZMIDIResetProcessor.h"
#include "shell/modulation/ZSideChainSettings.h"
#include "shell/objects/ZADSR.h"
#include "shell/targets/ZShellTargetTypes.h"
#include "values/ZEnumNames.h"
#include "values/ZPluginParameterInfo.h"

class ZADSREditor;
class ZControl;
class ZLFO;
class ZSignalGeneratorEditor;

// The one parameter selector of the shell (ZParameterSelector.cpp): the chosen index, -1 when
// cancelled or without a window.
int32_t ZSelectParameter(ZAudioPlugin& plugin, ZControl* owner, int32_t startIndex);

// The name functions of the enumerations the modulators, multiparameters and controllers share
// (their lists and lookups are the values' name tables, ZEnumNameTable): the text of a value
// inside its list, empty outside. ZRangeModeName lives with the target rows.
ZString ZLFOModeName(int32_t value);
ZString ZLFOFollowerModeName(int32_t value);
ZString ZLFOEnvelopeModeName(int32_t value);
ZString ZMultiParameterModeName(int32_t value);
ZString ZMultiParameterValueModeName(int32_t value);
ZString ZNoteControllerModeName(int32_t value);

// What the modulator's commands need of a window: the parameter selector, the preset name
// prompt, the state of the Shift key, and the refreshes of the editor and the modulator buttons.
// The effect shell user interface installs one; without one the selector cancels, the preset
// managers prompt for names themselves, Shift counts as up and nothing is refreshed. The selector
// is the shell's one selector unless a hook answers it itself.
class ZModulatorUIHooks {
public:
    virtual ~ZModulatorUIHooks() = default;
    // The chosen parameter index, or -1 when cancelled.
    virtual int32_t SelectParameter(ZAudioPlugin& plugin, int32_t startIndex) {
        return ZSelectParameter(plugin, nullptr, startIndex);
    }
    // Names a new preset item (its "name"); false when cancelled.
    virtual bool PromptPresetName(ZXmlItem& item, int32_t count) { return false; }
    virtual bool IsShiftDown() { return false; }
    // The modulator's editor, when open, rebuilds its target list, actualises its controls, shows
    // the modulator's mode and repaints.
    virtual void RefreshModulatorEditor(ZLFO& modulator) {}
    // The same at once, on the GUI thread, after a command there removed target rows the open
    // editor may be showing.
    virtual void RefreshModulatorEditorNow(ZLFO& modulator) {}
    virtual void UpdateModulatorButtons(ZAudioPlugin& plugin) {}
    // Opens the editor window of modulator k of the plug-in (replacing an earlier one of k).
    virtual void OpenModulatorEditor(ZAudioPlugin& plugin, int32_t k) {}
};
extern ZModulatorUIHooks* ZModulatorUI;

// The modulator's MIDI retrigger filter; it hands its retriggers and notes to the modulator.
class ZLFOTrigger : public ZMIDIResetProcessor {
public:
    explicit ZLFOTrigger(ZLFO& owner) : modulator(owner) {}
    void ProcessNote(ZMIDINoteEvent& event) override;
    void Reset() override;
    ZLFO& modulator;
};

// The enable state of the modulator as the processing road reads and sets it: the "Enabled"
// description's value.
class ZLFOSwitchRef {
public:
    explicit ZLFOSwitchRef(ZPluginParameterInfo& d) : description(d) {}
    operator bool() const { return description.v.boolean.value != 0; }
    ZLFOSwitchRef& operator=(bool on) {
        description.v.boolean.value = on ? 1 : 0;
        return *this;
    }
    ZLFOSwitchRef& operator=(const ZLFOSwitchRef& other) { return *this = bool(other); }

private:
    ZPluginParameterInfo& description;
};

class ZLFO : public ZShellTargetTypes::ZParameterToEditContainer<ZShellTargetTypes::ZLFOParameter>,
             public ZPresetBase {
public:
    using Row = ZShellTargetTypes::ZLFOParameter;
    using Container = ZShellTargetTypes::ZParameterToEditContainer<Row>;
    static constexpr int32_t MaxChannels = 8;
    static constexpr int32_t SideChainSlot = 8;
    static constexpr int32_t GroupCount = 4;

    // The process-wide lock of every modulator's target rows.
    static ZLock TargetLock;

    ZLFO();
    ZLFO(const ZLFO&) = delete;
    ZLFO& operator=(const ZLFO&) = delete;
    ~ZLFO() override;

    // The reset: one disabled row left, every description defined with its name, range, default,
    // scale and text, the reset values, the follower, its state and the side-chain settings at
    // their defaults, the preset manager named "Kelsor".
    void Reset();

    // Processing (ZLFOProcess.cpp).
    void SetSampleRate(double rate);
    // Hands the modulator's times to the follower settings and prepares the detector and the
    // side-chain filter for the sample rate.
    void ApplyDetectorSettings();
    // One sub-block; inputs in buses of eight slots, the side chain from slot 8.
    void Process(const ZTimeInfo& timeInfo, float** inputs, int32_t count, int32_t channels);
    // The bipolar value of the last sub-block.
    double GetLastValue() const { return lastValue; }
    // Writes back the values the targets had before modulation (the road counts the calls).
    void RestoreTargets() {
        ++restoreCalls;
        Container::RestoreTargets();
    }
    // Whether the whole state keeps the modulator: two or more rows, or one bound to a parameter.
    bool HasTargets() const {
        return rows.GetCount() > 1 || (rows.GetCount() == 1 && !rows[0]->parameterName.IsEmpty());
    }
    // Starts a learn pass under the modulators' lock (with clearFirst, cut to one placeholder
    // row), then refreshes the shell's multiparameter and modulator buttons.
    void StartLearn(bool clearFirst) override;
    // Opens the learn menu over the control (ZLearnMenu.cpp), which starts a pass when it closes
    // with a choice; while a pass runs, ends it instead and opens nothing.
    void ShowLearnMenu(ZControl* owner);
    // Ends the pass under the modulators' lock: rows the pass used stay enabled, rows it left
    // unused go (the first row object stays, disabled when alone); rows it never touched stay.
    // Then the shell's multiparameter and modulator buttons are refreshed.
    void EndLearn();
    // The learn menu opened last, held until the next opening or the modulator's end.
    ZLearnMenu learnMenu;
    // The row's identifiers looked up again; rows whose parameter is gone are dropped.
    void ResolveTargets() { RemoveInvalidParameters(); }

    // The stored form (ZLFOStore.cpp); withTargets adds "Enabled" and the target rows.
    void Store(const ZStoreArchive& archive, bool withTargets);
    // The whole-state form: with the targets.
    void Store(const ZStoreArchive& archive) { Store(archive, true); }
    // Rows whose parameter cannot be found are dropped; the first row object always stays.
    void RemoveInvalidParameters();
    // A new random row list: one row, plus up to two more, duplicates removed.
    void RandomizeTargets(ZAudioPlugin& plugin);

    // The modulator's presets (hooks of its preset manager).
    bool SavePreset(ZXmlItem& item, int32_t count, ZControl* parent, bool noPrompt);
    bool LoadPreset(ZXmlItem& item, ZControl* context);

    // Editor commands (ZLFOCommands.cpp).
    // Stores the modulator under the locks, then puts it on the clipboard after releasing them.
    void CopyToClipboard();
    // Reads and parses the clipboard first, then loads the modulator under the locks; false (and
    // nothing changed) when the clipboard holds no readable modulator.
    bool PasteFromClipboard();
    static constexpr int64_t MaxClipboardBytes = 1 << 20;
    void ChooseTargetParameter(int32_t rowIndex);
    // Inserts a new row after currentRow; currentRow then points at it.
    void AddTarget(int32_t& currentRow);
    // Removes a row when another stays, its parameter set back to its backup first (a removed
    // first row is replaced by the second); false when nothing was removed.
    bool RemoveTarget(int32_t rowIndex);
    // The Random button: with undo, the modulator loaded back from the caller's backup (once per
    // randomization; false when none is available); otherwise the modulator stored into the
    // backup and randomized from its presets.
    bool RandomButton(bool undo, ZXmlItem& backup, bool& undoAvailable);
    void GenerateRandomSettings(ZControl* control);

    // The enable switch applied: backups taken and "Enabled" on, or "Enabled" off and the
    // backups written back.
    void ApplyEnableSwitch() { Container::ApplyEnableSwitch(enableSwitch != 0, enabledInfo); }
    void DisableAndRestore() { Container::DisableAndRestore(enabledInfo, enableSwitch); }
    int32_t GetPhaseSyncGroup() const { return phaseSyncGroup; }

    // ---- state ----------------------------------------------------------------------------------

    ZLFOTrigger trigger{*this};
    ZPluginParameterInfo enabledInfo; // "Enabled"
    ZLFOSwitchRef enabled{enabledInfo};
    uint8_t enableSwitch = 0;
    uint8_t wasEnabled = 0; // enabled at the previous host block
    ZSignalGenerator shape;
    ZPluginParameterInfo frequency; // "Frequency", Hz
    uint8_t hiSpeed = 0;
    ZPluginParameterInfo sideChain; // "Side-chain"
    int32_t mode = ZLFOModeNormal;

    struct Follower {
        ZPluginParameterInfo lfoModulation, attack, release, hold, rmsLength, phase, intervalSize, threshold,
            levelMin, levelMax, bandpassMin, bandpassMax, bandpassQ;
        uint8_t project = 0;
        uint8_t maximize = 0;
        int32_t mode = ZLFOFollowerLogarithmic;
        ZSideChainSettings sideChain;
        // One filter state per input channel the shell processes (MaxChannels outside a shell),
        // made when the rate is set; the states are large and most hosts use two channels.
        std::unique_ptr<ZSideChainSettings::ChannelState[]> states;
        int32_t stateCount = 0;
        ZDynamicsProcessorFollower::ZAttackReleaseProcessor processor;
        ZDynamicsProcessorFollower settings;
        ZDynamicsProcessorFollower::State output;
        std::vector<float> work[MaxChannels];
    } follower;

    struct Envelope {
        ZPluginParameterInfo lfoModulation, thresholdOn, thresholdOff, rmsLength, phase, intervalSize;
        ZADSR adsr;
        ZADSR::Position position{1e50, 1e50};
        int32_t gate = 0;
        uint8_t project = 0;
        int32_t source = ZLFOEnvelopeAudio;
        double power = 0; // the audio detector's smoothed power
        double c1 = 1, c2 = 0;
    } envelope;

    struct Random {
        ZPluginParameterInfo lfoModulation, speed, smoothness, phase, intervalSize;
        uint8_t project = 0;
        double position = 0; // free-running, quarter notes
    } random;

    struct Pitch {
        ZPluginParameterInfo lfoModulation, shiftOctaves, shiftSemitones, shiftCents, minFrequency,
            maxFrequency, minRecognized, maxRecognized, stabilization, speed, threshold, accuracy,
            autoTuneSpeed, autoTuneDepth;
        uint8_t autoTuneEnable = 0;
        ZPitchDetectorFFT detector;
        ZLFOPitchSmoother smoother;
        double accuracyInUse = -1; // the overlap the detector was configured with
    } pitch;

    double pitchOutput = 0;
    uint8_t restoreWhenDisabled = 0;
    double phase = 0;
    double followerLevel = 0;
    double envelopeValue = 0;
    double sampleRate = 0.0;
    int32_t phaseSyncGroup = 0; // 0 none, 1..4
    ZAudioPluginHostSync hostSync;
    ZPluginParameterInfo syncInfo[4]; // "Synchronization", "Length", "Type", "Phase"
    ZPresetManagerT<ZLFO> presets;
    // The editors of the shape and the ADSR while the modulator's editor shows them; the host
    // parameters over the two objects reach them here.
    ZSignalGeneratorEditor* shapeEditor = nullptr;
    ZADSREditor* adsrEditor = nullptr;
    ZPluginParameterInfo automatedValue; // "Automated value"
    ZAudioPlugin::AutomationAdapter* automatedValueAdapter = nullptr;
    uint8_t automationR = 0;
    uint8_t automationW = 0;

    // The shell's four phase-synchronisation groups; none for a modulator outside a shell.
    ZPhaseSyncGroup* syncGroups = nullptr;

    double lastValue = 0;
    // How often the road processed and restored the modulator.
    int32_t processCalls = 0;
    int32_t restoreCalls = 0;

private:
    friend class ZLFOTrigger;
    void OnRetrigger();
    void OnNote(const ZMIDINoteEvent& event);
    // The sources of modes 1 to 4; each gives its own bipolar value.
    double ProcessFollower(float** inputs, int32_t n, int32_t channels);
    double ProcessEnvelope(float** inputs, int32_t n, int32_t channels);
    double ProcessRandom(const ZTimeInfo& timeInfo, int32_t n);
    double ProcessPitch(float** inputs, int32_t n, int32_t channels);
    double Project(double x, const ZPluginParameterInfo& interval, const ZPluginParameterInfo& shift);
    void DefineDescriptions();
    // A new row with the construction values, its texts on the row conversion.
    Row* NewRow();
    void StoreRows(const ZStoreArchive& archive);
};

// The name the parameter list knew the modulators by.
using ZModulatorObject = ZLFO;

// The stored target lists: saving appends one item of that name per row; loading (after
// emptying the list when asked) appends one new row per item, in document order.
void ZStoreLFOParameters(const ZStoreArchive& archive, ZList<ZShellTargetTypes::ZLFOParameter>& rows,
                         const ZString& name, bool clearFirst, ZAudioPlugin& plugin);

// The preset kind of all four modulators together: each stored into "LFO0" .. "LFO3" with its
// targets; loading, under the plug-in's processing lock, reads the modulators whose item exists
// and resets the others.
class ZLFOsPresetBase {
public:
    bool SavePreset(ZXmlItem& item, int32_t count, ZControl* parent, bool noPrompt);
    bool LoadPreset(ZXmlItem& item, ZControl* context);
    void Store(const ZStoreArchive& archive);

    ZAudioPlugin* plugin = nullptr;
    ZPresetManagerBase* manager = nullptr; // prompts for names when no window hook is installed
    ZLFO* modulators[ZLFO::GroupCount] = {};
};
