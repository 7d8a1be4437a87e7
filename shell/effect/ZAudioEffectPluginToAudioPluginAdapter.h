#pragma once
// The effect shell: turns one product effect, reached through its effect interface function, into
// a host-facing plug-in. It creates the effect and its host parameters, prepares processing, runs
// the modulators and multiparameters around every sub-block, feeds the editor's level meters,
// triggers preset steps and answers the base's channel, latency and tail questions from the
// effect.
//
// The object lives in several files: construction, initialisation and the base overrides here
// (ZAudioEffectPluginToAudioPluginAdapter.cpp), the processing road (ZShellProcessing.cpp), the
// host parameter list (ZShellParameters.cpp; the modulation groups' in
// ZShellModulationParameters.cpp), the channel names (ZShellChannelNames.cpp), the
// whole-plug-in presets (ZShellPresets.cpp) and their gain-correction batch (ZShellPresetBatch.cpp),
// the whole state (ZShellStore.cpp) and the
// operations over the four modulators (ZShellModulators.cpp; the modulator itself is ZLFO.h), the
// multiparameters' shell side (ZMultiParameterShell.cpp; the multiparameter itself is
// ZMultiParameter.h) and the MIDI overrides with learning (ZMIDIControllerDispatch.cpp; the
// controller entries are ZMIDIControllers.h).
// The active-preset list lives in ZActivePresets.cpp.
//
// The editor windows belong to the shell's user interface (shellui/), which opens and closes
// them through the editor management; the members here are what the processing road, the
// parameter list and the storage need of them.

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "core/ZEvent.h"
#include "core/ZEventTarget.h"
#include "core/ZLock.h"
#include "core/ZString.h"
#include "editors/panel/ZPluginParameters.h"
#include "plugin/ZAudioPlugin.h"
#include "plugin/ZPlugin.h"
#include "presets/ZPresetManagerT.h"
#include "shell/effect/ZActivePresets.h"
#include "shell/effect/ZLFO.h"
#include "shell/effect/ZLearnRequests.h"
#include "shell/effect/ZMIDIControllers.h"
#include "shell/effect/ZMeterGroup.h"
#include "shell/effect/ZMultiParameter.h"
#include "shell/effect/ZMultiParameterObject.h"
#include "shell/effect/ZShellDeferredWork.h"
#include "shell/objects/ZAdapterState.h"
#include "shell/targets/ZShellTargetTypes.h"
#include "values/parameters/ZBucketTable8.h"

class ZBitmap;
class ZContentRef;
class ZCaptionButton;
class ZControl;
class ZMenu;
struct ZOnMenuParams;
class ZLayoutSwitch;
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

    using ZLFO = ::ZLFO;
    using ZMultiParameter = ::ZMultiParameter;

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

    // The parameter list at initialisation: the effect's parameters, the modulation groups', then
    // the numbering.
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
    // The whole plug-in saved into or loaded from an item (ZShellStore.cpp): the effect's settings
    // and the standard settings under the state lock (loading: also the editor and processing
    // locks, then InitProcessing), the base's Store and the refresh after loading outside them.
    // Never on a thread that holds the processing lock (checked in debug builds).
    virtual void StoreSettings(ZXmlItem& item, bool saving);
    // The parts of the whole state, each ending on its own failure.
    void StoreStandardSettings(ZStoreArchive& archive);
    void StoreLFO(ZStoreArchive& archive);
    void StoreControllers(ZStoreArchive& archive);
    void StoreMultiParameters(ZStoreArchive& archive);
    void StoreActivePresets(ZStoreArchive& archive);
    // The stored form of an unused multiparameter (as the instance made it, taken once its
    // parameters exist) and of an unused modulator (reset and prepared at its sample rate). The
    // whole state keeps a multiparameter or modulator without targets while its form differs
    // from this one, so that its host parameters come back with the state; one in this form is
    // left out, as loading resets an object without an item.
    void CaptureUnusedForms();
    const std::string& UnusedModulatorForm(int32_t i);
    struct UnusedForms {
        std::string modulators[ModulatorCount], multiParameters[MultiParameterCount];
        double modulatorRates[ModulatorCount] = {};
    } unusedForms;
    // After a load, outside the locks: the editor's refresh and the active-preset view.
    void ActualiseAfterLoading();
    void ActualiseActivePresetsAfterLoading();
    // The keys a derived class stores before the shell's own, under the same state lock.
    virtual void StoreLeadingKeys(ZStoreArchive& archive) {}
    // The work recorded by deferredWork, off the audio thread (ZShellDeferredWork.cpp): the
    // shape tables and the waiting parameter writes take the processing lock alone; the preset
    // work holds the state and editor locks while it runs, and the step's load takes the
    // processing lock.
    virtual void PerformDeferredWork(uint32_t kinds);
    // Host writes that met a block are applied by the deferred work, not by the block.
    bool DeferParameterWrites() override;
    // The shell as the managed kind of presetManager (ZShellPresets.cpp). The row of a preset:
    // the manager's GetPresetName.
    virtual bool GetPresetName(ZXmlItem& item, ZContentRef& content, ZControl* control);
    // Asks for the new preset's name unless noPrompt (false when cancelled), then stores the whole
    // plug-in into the item.
    virtual bool SavePreset(ZXmlItem& item, int32_t count, ZControl* parent, bool noPrompt);
    // Loads the whole plug-in from the item, then reports every parameter to the host. True.
    virtual bool LoadPreset(ZXmlItem& item, ZControl* context);
    virtual void InitProcessingActivePresets();
    virtual void ResetMeters();

    // The processing road around the effect.
    void PrepareForProcessing(float** inputs, int32_t count);
    // Asks for the previous (-1) or next (+1) whole-plug-in preset from any thread, also inside a
    // block: kept as the pending step (a later request replaces an earlier one) and performed by
    // the deferred work after the block, on the GUI thread while the window system exists.
    void PostPresetStep(int32_t step);
    // The pending preset step (0 for none), cleared. For the state work that runs after a block,
    // off the audio thread.
    int32_t TakePendingPresetStep() { return pendingPresetStep_.exchange(0); }
    int32_t GetPendingPresetStep() const { return pendingPresetStep_.load(); }
    // Takes the pending step and loads the preset it asks for.
    void PerformPendingPresetStep();
    // One step through the whole-plug-in presets (the manager's LoadPresetByOffset), never on the
    // audio thread: the deferred work and the step event call it.
    void LoadPresetByStep(int32_t step);

    // The batch over the whole-plug-in presets and the "SetAGC" button (ZShellPresetBatch.cpp).
    // The click handler: with Ctrl, Alt and Shift held (GetMouseKeysState bits 4, 5 and 6) runs
    // ProcessAllPresets, otherwise ComputeOptimalOutputGain.
    void OnSetAGC(ZOnNotifyParams* params);
    // Every preset in turn loaded, measured by the automatic gain compensation while the host
    // processes, corrected and written back. The presets written.
    int32_t ProcessAllPresets();
    // The ordinary "Set": the gain compensation measures the current settings for about four
    // seconds and the correction is applied; the switch is left as it was.
    virtual void ComputeOptimalOutputGain();
    // The settings of the gain correction: how long a batch measures each preset.
    struct GainCorrectionSettings {
        double duration = 4.0; // seconds
    } gainCorrection;
    // The wait of the batch and of the ordinary "Set" while the host processes; ZThread::Sleep
    // when null (tests inject their own).
    void (*gainCorrectionSleep)(int32_t milliseconds) = nullptr;
    // The control the "Set" progress window is shown over: the open editor's (set and cleared
    // with the editor-open flag and the editor's destruction). A control that no longer lives is
    // never touched.
    ZControl* agcWindowOwner = nullptr;
    // Set when a second "Set" applied the correction during a run: the run ends at its next step
    // and applies nothing more.
    bool agcRunAnswered = false;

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
    // Closing also closes and deletes the windows the editor opened: the modulator and
    // multiparameter editors and the MIDI settings window.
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
    // The presets of all four modulators together (ZShellModulators.cpp).
    ZLFOsPresetBase modulatorSet;
    ZPresetManagerT<ZLFOsPresetBase> modulatorSetPresets;
    // Under the processing lock: every enabled modulator writes its targets' backups back.
    void RestoreEnabledModulatorTargets();
    // Modulator k's enable switch applied (backups taken, or written back).
    void OnModulatorEnableSwitch(int32_t k);
    // A random count 0..3 of modulators from the first switched on and randomised, the others
    // switched off with their targets restored.
    void RandomizeModulatorSet();
    // The processing sample rate given to all four modulators again.
    void SetModulatorsSampleRate();
    bool modulatorsEnabled = true;
    bool modulationActive = false; // computed by PreProcess for the block
    // The shell's sub-block setting while modulation is active; PreProcess copies it into the
    // base's maxLFOBlockSize every block. 32 for a new instance.
    int32_t maxLFOBlockSizeSetting = 32;

    ZMultiParameter multiParameters[MultiParameterCount];
    ZControllerEntry controllers[ControllerCount];
    ZNoteControllerEntry noteControllers[ControllerCount];
    // The MIDI controllers' switches and the previous/next-preset controller, stored by the whole
    // state ("ControllersEnabled", "NoteControllersEnabled", "PreviousNextPresetController").
    bool controllersEnabled = false;
    bool noteControllersEnabled = false;
    struct PresetController {
        bool enabled = false;
        int32_t source = 0;  // 0-127 a controller, 128 aftertouch, 129 pitch bend, 130/131 notes
        int32_t channel = 0; // 1-16, 0 any
        double lastValue = 0.5;
    } presetController;
    ParameterEvents events;

    int32_t heldNoteCount = 0;
    uint8_t lastNote = 0; // the last note a pitch-tracking note controller played

    // MIDI control and learning (ZMIDIControllerDispatch.cpp). The four MIDI overrides run on the
    // audio thread inside the base's MIDI dispatch; channels arrive 0-15.
    void ProcessNote(ZMIDINoteEvent& event) override;
    void ProcessAftertouch(int32_t deltaFrames, double position, int32_t channel, int32_t note,
                           double value) override;
    void ProcessPitchBend(int32_t deltaFrames, double position, int32_t channel, double value) override;
    bool ProcessMIDIController(int32_t deltaFrames, double position, int32_t channel, int32_t controller,
                               double value) override;
    // The base's send, then every learning modulator and multiparameter records the change.
    void SendAutomationToHost(int32_t index, double value) override;
    // Gives the parameter a MIDI controller (the first free entry, or the one that has it
    // already) and opens the MIDI settings on it. Throws ZException "Sorry, all controllers are
    // already in use." when all 32 are taken.
    void AttachController(const ZString& parameterName);
    // The pitch bend of the MIDI state in semitones (a full bend is this many).
    static constexpr double PitchBendSemitones = 2.0;
    // The MIDI-learn event (channel 1-16, source) and the note-learn event (channel, note), posted
    // to the GUI thread while the window system exists: the audio thread records the keys in
    // learnRequests, and the deferred work posts one event per key that arrived since its last
    // pass (PostLearnEvents, which returns how many).
    ZEvent<ZOnItemParams<ZIntPair>> midiLearnEvent;
    ZEvent<ZOnItemParams<ZIntPair>> noteLearnEvent;
    ZLearnRequests learnRequests;
    int32_t PostLearnEvents();

    // Multiparameters (ZMultiParameterShell.cpp).
    // A change of multiparameter k's host parameter: applied under the processing lock, not sent.
    void OnMultiParameterValueChanged(int32_t k);
    // The captions of the multiparameter buttons, through the user interface's hook.
    void UpdateMultiParameterButtons();
    // Moves multiparameter k to position (0..3), the others shifting.
    void MoveMultiParameter(int32_t k, int32_t position);
    // Random settings (ZShellRandomSettings.cpp), on the GUI thread. The three GenerateRandom
    // operations take the state, editor and processing locks in this order, prepare the
    // processing again and let the next block take every parameter unramped.
    // Blends presets of the whole-plug-in presets file into new settings and loads them, then the
    // effect's preset-bound parameters and the modulators are randomised. The pool's size (its
    // square in the multi mode), or 0 when nothing changed.
    virtual int32_t GenerateRandomSettingsSmart();
    // Every adapter moves its randomizable parameters by up to amount (1: anywhere); at 1 the
    // modulators follow (RandomizeModulators).
    virtual void GenerateRandomSettings(double amount);
    // Every multiparameter with a host parameter: its value moved by up to amount and applied.
    virtual void GenerateRandomSettingsForMultiParameters(double amount);
    // One coin of the shared random state: the random modulator set, or all four modulators off
    // with their targets written back.
    virtual void RandomizeModulators();
    bool reportsChannelValues = false; // from the effect's description

    // The modulation groups offered to the host (ZShellModulationParameters.cpp). Once, right
    // after the effect's own parameters: the four modulators' (140 each), the multiparameters' (14
    // each), the MIDI controllers' (5 each) and note controllers' (3 each), then the two preset
    // triggers; the plug-in numbers them by order key afterwards.
    void CreateModulationParameters();
    void CreateModulatorParameters();
    void CreateControllerParameters();
    // The parameter selector over every host parameter: the chosen index, -1 when cancelled.
    int32_t SelectParameter(ZControl* owner, int32_t start);
    // The controller editor's "parameter" commands for entry n (0-based); cancelling changes
    // nothing.
    void SelectControllerParameter(int32_t n);
    void SelectNoteControllerParameter(int32_t n);
    // The controller list's text of entry n: its parameter text.
    ZString GetControllerText(int32_t n) const;
    ZString GetNoteControllerText(int32_t n) const;
    // "Modulator n", or "REC" in font 1 while the modulator learns, through the user interface.
    void UpdateModulatorButtons();
    // Links a modulator editor's button to the host: each click sends every value of adapter to
    // the host, or, with no adapter, the value of the parameter bound to the control's own slot.
    void LinkSendAutomation(ZControl* control, AutomationAdapter* adapter);
    // The click handler of such a button.
    void SendLinkedAutomation(ZControl* control, AutomationAdapter* adapter);
    // The effect host's messages 4 to 7 handled by this shell until it goes.
    void BindEffectHostNotifications(ZPluginHost& host);
    void UnbindEffectHostNotifications();
    // Message 5 of an effect with a changeable list: the parameters follow the effect's new list.
    void OnEffectParametersChanged();
    // Message 6 of such an effect: every adapter runs its update.
    void UpdateAllAdapters();
    // A closed editor forgotten: modulator k's (with its generator and ADSR editors), or
    // multiparameter k's when it is still the registered one.
    void OnModulatorEditorClosed(int32_t k);
    void OnMultiParameterEditorClosed(int32_t k, void* editor);
    // Multiparameter k's button command: its editor window, or the end of its learning.
    void OpenMultiParameterEditor(int32_t k);
    void* modulatorEditors[ModulatorCount] = {};
    // Modulator k's button command: while it learns, the end of its learning and the buttons
    // refreshed; otherwise its editor window, through the modulator user interface.
    void OpenModulatorEditor(int32_t k);
    // Modulator k's learn menu over the control (the end of a running pass instead), then the
    // modulator buttons.
    void OnModulatorLearnButton(int32_t k, ZControl* owner);
    // The menu of all four modulators over the control: "Enable modulators", "Randomize",
    // "Randomize (only enabled)" and "Presets"; a new menu replaces the previous one.
    void ShowModulatorsMenu(ZControl* owner);
    // Its commands by tag: 0 the presets window, 1 the set's preset randomiser, 2 the random
    // modulator set, 3 random settings of the enabled modulators, 5 the modulators-enabled switch
    // toggled, 10..19 the derived class's own operation tag - 10; other tags do nothing.
    void OnModulatorsMenu(int32_t tag);
    // The operations a derived plug-in adds to the modulators menu (tags 10..19); none here.
    virtual void OnModulatorsMenuOperation(int32_t operation) {}
    // The four modulator buttons of the main editor (their captions), null while none is shown.
    ZControl* modulatorButtons[ModulatorCount] = {};
    // The last editor window opened of each modulator, owned (a closed one stays, hidden, until
    // the next opening or the shell's end).
    ZControl* modulatorEditorWindows[ModulatorCount] = {};
    std::shared_ptr<ZMenu> modulatorsMenu;
    ZControl* modulatorsMenuOwner = nullptr;
    void* multiParameterEditors[MultiParameterCount] = {};
    // What the change handlers of the modulation groups did, for the user interface's refreshes.
    struct ModulationRefreshes {
        int32_t modulatorEditors = 0; // refreshes of the open modulator editors asked for
        int32_t modulatorButtons = 0; // refreshes of the modulator button panel
        int32_t sampleRates = 0;      // follower changes that prepared the modulators again
        int32_t controllerEditor = 0; // refreshes of the open controller editor
    } modulationRefreshes;

    // The previous/next-preset trigger: two real descriptions 0..1 that the host, its automation
    // or a MIDI controller moves; crossing 2/3 upwards asks for a step.
    ZPluginParameterInfo presetTriggerPrevious;
    ZPluginParameterInfo presetTriggerNext;
    double presetTriggerPreviousLast = 0.0;
    double presetTriggerNextLast = 0.0;

    // The active-preset list's state as the whole state stores it ("ActivePreset").
    struct ActivePresetState {
        bool edit = false;      // the full editing view is shown
        bool shownEdit = false; // the value last applied to the view
        int32_t current = 0;    // the current active preset
    } activePresets;
    // The active-preset list (ZActivePresets.cpp); read from the product's file, never saved.
    ZActivePresetList activePresetList;
    // Reads the product's active-preset file into the list; with resetState also clears the Edit
    // state, makes the first preset current and loads it.
    void LoadActivePresetsFile(bool resetState);
    // Loads the current active preset into the plug-in (nothing on an empty list or a preset that
    // cannot be decoded), keeps it current and clears Edit.
    void LoadActivePreset();
    // Prepares (disabled) controller entries for the multiparameters after an active preset was
    // loaded: entry 0 for "MultiParameter 1", then one entry from entry 1 on for each named
    // multiparameter, on controller 20 + the entry number. Enabled entries are left as they are.
    void AssignDefaultMultiParameterControllers();
    // Applies the Edit byte to the editor's views, through the user interface's hook.
    void UpdateActivePresetView();
    // The editor's handlers: its Edit toggle and the list's selector.
    void OnActivePresetEdit(ZOnNotifyParams* params);
    void OnActivePresetSelect(ZOnNotifyParams* params);

    // Header buttons
    // "Bypass": the button has toggled the bypass flag; the host adapter hears it (the VST 3
    // adapter sends its bypass parameter, VST 2.4 has none). "!": processing prepared again
    // under the state, editor and processing locks, the next block taking the parameters
    // unramped (ZShellHeaderButtons.cpp).
    void OnBypassButton(ZOnNotifyParams* params = nullptr);
    void OnResetButton(ZOnNotifyParams* params = nullptr);

    // Multiparameter buttons and panel
    // The editor's row of multiparameter buttons and the panel of the named multiparameters
    // (shellui/multiparameters). The row fills the "MultiParameters" container once per editor
    // build; the panel is rebuilt in its container whenever names, groups or modes change and when
    // the active-preset edit mode is left. Returns 0.
    void BuildMultiParameterButtons(ZControl* container);
    int32_t BuildMultiParametersPanel();
    // The controls' handlers, each finding the multiparameter by the control's tag 0: the menu (the
    // learn menu, then the buttons), a value change (applied and sent) and a switch click.
    void OnMultiParameterMenu(ZOnClickParams* params);
    void OnMultiParameterValueControl(ZOnNotifyParams* params);
    void OnMultiParameterSwitch(ZOnClickParams* params);
    // After multiparameter index changed: its switch buttons show the switch (off for a trigger),
    // or its knob and tracker re-read the value, the knob's reset going to "DefaultValue"; an open
    // editor window highlights its banks again.
    void RefreshMultiParameterControls(int32_t index);
    // The change events of the multiparameters' host parameters (on the GUI thread): a value's
    // refreshes that multiparameter's controls when they exist; every one lets the open
    // multiparameter editors re-read their values.
    void OnMultiParameterParameterChanged(ZOnNotifyParams* params);
    void ActualiseMultiParameterEditors(ZOnNotifyParams* params = nullptr);
    // The buttons and windows a change shows on are the GUI thread's: a change made on another
    // thread (a host loading its state on a thread of its own, under the state, editor and
    // processing locks) must not wait there for a window's lock, which the GUI thread may hold
    // while it waits for those locks. True when the refresh was posted to the GUI thread (one call
    // pending at a time takes every kind asked for meanwhile); false on the GUI thread or without
    // windows, where the caller refreshes at once.
    enum GuiRefresh : uint32_t {
        GuiRefreshMultiParameters = 1,
        GuiRefreshModulators = 2,
        GuiRefreshActivePresets = 4, // the active-preset view and selector after a load
    };
    bool PostGuiRefresh(uint32_t kinds);
    void OnGuiRefreshEvent(ZOnNotifyParams* params = nullptr);
    ZEvent<ZOnNotifyParams> guiRefreshEvent;
    std::atomic<uint32_t> guiRefreshPending{0};
    // Controls of the editor's tree (owned there; cleared when the editor goes).
    struct MultiParameterControls {
        ZControl* buttons[MultiParameterCount] = {};
        ZControl* trackers[MultiParameterCount] = {};
        ZControl* switches[MultiParameterCount] = {};
        ZControl* knobs[MultiParameterCount] = {};        // the panel's, null for unnamed ones
        ZControl* panelButtons[MultiParameterCount] = {}; // likewise
        ZControl* panelContainer = nullptr;               // where the panel is built
        ZControl* picture = nullptr;                      // the panel picture's control
        ZBitmap* pictureBitmap = nullptr;                 // not owned; null: no picture
        bool showPicture = false;
    } multiParameterControls;

    // Active presets panel
    // The simple view over the active-preset list (shellui/morph): its switch layout in the editor,
    // or null when the list is empty or there is no editor. The controls go into
    // activePresetList.controls (ZActivePresetsPanel.h names the slots).
    ZLayoutSwitch* BuildActivePresetsPanel();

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

    // Preset steps and slot switches asked for in a block, performed after it. The destructors
    // (the shell's and a derived class's) shut it down before anything it reaches goes.
    ZShellDeferredWork deferredWork{this};

    // The process-wide locks of the modulators' and the multiparameters' targets.
    static ZLock& ModulatorTargetsLock; // ZLFO::TargetLock
    static ZLock MultiParameterTargetsLock;

    // Editor body (z61a)
    // The shell's part of every editor (shellui/editor). CreateEditorBody is the shell's filling
    // of the editor window the base made (not ZAudioPlugin::CreateEditor, which makes that
    // window): the caption buttons first (CreateCaptionButtons, which returns the container the
    // body goes into: the active-preset list's full view, or the editor itself), then
    // "UserControls", the parameter area with "MainPluginParameters" and the rows
    // "MultiParameters" and "LFOs", then every adapter attached to its editor. GUI thread, the
    // editor lock held; a failure ends the build with what exists.
    class PluginParametersExt;
    ZControl* CreateCaptionButtons();
    void CreateEditorBody();
    // The body's controls of the open editor (owned by its tree and caption list), null while
    // there is none.
    struct EditorBody {
        ZCaptionButton* bypassButton = nullptr;
        ZCaptionButton* resetButton = nullptr;
        ZCaptionButton* presetsButton = nullptr;
        ZControl* top = nullptr;
        ZControl* userControls = nullptr;
        ZControl* parametersContainer = nullptr;
        PluginParametersExt* mainParameters = nullptr;
    } editorBody;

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
    // Whether the base has an editor control (an open editor always has one).
    bool HasEditorControl() const { return GetEditor() != nullptr || editorOpen; }

    // The shell's own keys ("Version" to "MaxLFOBlockSize"), read completely before any is applied.
    void StoreShellKeys(ZStoreArchive& archive);
    // StoreSettings in two halves: under the locks, and after them.
    void StoreSettingsLocked(ZXmlItem& item, bool saving);
    void StoreSettingsAfter(ZXmlItem& item, bool saving);

    int32_t contiguousCount_ = 0;
    bool ownsEffectHost_ = false;
    std::atomic<int32_t> pendingPresetStep_{0};
};
