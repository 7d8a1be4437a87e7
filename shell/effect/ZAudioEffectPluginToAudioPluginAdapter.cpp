#include "shell/effect/ZAudioEffectPluginToAudioPluginAdapter.h"

#include <algorithm>
#include <cmath>

#include "core/ZException.h"
#include "core/ZGlobalLock.h"
#include "core/ZStaticInit.h"
#include "core/ZTranslate.h"
#include "gui/ZControl.h"
#include "plugin/ZAudioPluginEditor.h"
#include "shell/effect/ZMultiParameterUIHooks.h"
#include "shell/effect/ZParameterSelector.h"

ZLock& ZAudioEffectPluginToAudioPluginAdapter::ModulatorTargetsLock = ZLFO::TargetLock;
// Constant data: in place before the first row and never torn down.
constinit ZLock ZAudioEffectPluginToAudioPluginAdapter::MultiParameterTargetsLock
    ZSTARTUP_ROW(ZStartupRow::MultiParameterLock);

namespace {

void SetTrigger(ZPluginParameterInfo& d, const char* name) {
    d.SetFloat(ZString(name), ZString(name), ZString(), 0.0, 1.0, 0.0);
    d.flags &= ~uint32_t(ZPluginParameterInfo::FlagRandomizable);
}

} // namespace

ZAudioEffectPluginToAudioPluginAdapter::ZAudioEffectPluginToAudioPluginAdapter() {
    SetTrigger(presetTriggerPrevious, "Preset trigger - previous");
    SetTrigger(presetTriggerNext, "Preset trigger - next");
    processingState.editorMode = &editorMode;
    initProcessingEvent.AddHandler(this, &ZAudioEffectPluginToAudioPluginAdapter::OnInitProcessingEvent);
    presetStepEvent.AddHandler(this, &ZAudioEffectPluginToAudioPluginAdapter::OnPresetStepEvent);
    guiRefreshEvent.AddHandler(this, &ZAudioEffectPluginToAudioPluginAdapter::OnGuiRefreshEvent);
    // Every modulator knows the shell; its retrigger filter receives the base's MIDI.
    for (ZLFO& m : modulators) {
        m.owner = this;
        m.syncGroups = phaseSyncGroups;
        AddSubProcessor(&m.trigger);
    }
    // The multiparameters know their number and the shell; the controller entries their owner.
    for (int32_t i = 0; i < MultiParameterCount; ++i) {
        multiParameters[i].index = i;
        multiParameters[i].name = multiParameters[i].DefaultName();
        multiParameters[i].owner = this;
        multiParameters[i].shell = this;
    }
    for (ZControllerEntry& c : controllers)
        c.owner = this;
    for (ZNoteControllerEntry& n : noteControllers)
        n.owner = this;
    modulatorSet.plugin = this;
    for (int32_t i = 0; i < ModulatorCount; ++i)
        modulatorSet.modulators[i] = &modulators[i];
    modulatorSetPresets.SetOwner(&modulatorSet);
    modulatorSet.manager = &modulatorSetPresets;
}

ZAudioEffectPluginToAudioPluginAdapter::~ZAudioEffectPluginToAudioPluginAdapter() {
    // The deferred state work reaches everything below: it ends first.
    deferredWork.Shutdown();
    ZGuarded("ZAudioEffectPluginToAudioPluginAdapter::~ZAudioEffectPluginToAudioPluginAdapter", [&] {
        // The modulator editor windows edit the modulators: they go first.
        for (int32_t k = 0; k < ModulatorCount; ++k) {
            OnModulatorEditorClosed(k);
            delete modulatorEditorWindows[k];
            modulatorEditorWindows[k] = nullptr;
        }
        // The editor goes with the shell's clean-up, and the update thread ends before the
        // adapters it refreshes.
        if (auto close = ZGetShellUIHooks().closeControllerEditor) close(*this);
        if (effectHost) DestroyEditor();
        StopAutomationUpdateThread();
        UnbindEffectHostNotifications();
        // The adapters point into the effect's descriptions, so they go before the effect.
        ClearAutomationAdapters();
        // Pending GUI calls must not reach a destroyed shell.
        initProcessingEvent.CancelPending();
        presetStepEvent.CancelPending();
        guiRefreshEvent.CancelPending();
        ZPluginHost* host = ownsEffectHost_ ? effectHost : nullptr;
        effectHost = nullptr;
        effect = nullptr;
        delete host;
    });
}

void ZAudioEffectPluginToAudioPluginAdapter::Initialize(const ZString& product, const ZString& maker,
                                                        ZEffectInterfaceFunction function,
                                                        int32_t editorWidth, int32_t editorHeight) {
    try {
        ZAudioEffectPluginHost* host = nullptr;
        {
            ZPluginSystem system;
            if (ZAudioEffectPluginHost::Create(&system, function, product, &host) != 0 || !host)
                ZThrow(ZTranslate(ZString("Error creating plugin.")), ZException::General);
            // The system only served the creation; the host keeps owning its effect.
            host->system = nullptr;
        }
        SetEffect(host, reinterpret_cast<ZPlugin*>(host->effectHandle));
        ownsEffectHost_ = true;
        defaultEditorSize[0] = editorWidth;
        defaultEditorSize[1] = editorHeight;
        initialEditorSize[0] = editorWidth;
        initialEditorSize[1] = editorHeight;
        productName = product;
        makerName = maker;

        ZPluginDescription& description = *host->description;
        // The effect's own windows make their value controls of the kind the editor mode says,
        // from the start (the parameter panel reads the same mode).
        description.editorMode = &editorMode;
        BuildChannelNames(std::max<int32_t>(1, description.channelCount));
        reportsChannelValues = (description.flags[1] & ChannelValuesFlag) != 0;

        // The effect's parameters, then the modulation groups', numbered; the effect host's
        // notifications reach the shell from here on.
        InitializeParameters();
        BindEffectHostNotifications(*host);

        presetManager.SetOwner(this);
        presetManager.name = productName;
        editorMode = GetEditorMode();

        // The active presets start the instance only when no default settings did.
        const bool defaults = LoadDefaultSettings();
        LoadActivePresetsFile(!defaults);
        UpdateMaxBlockSize();
        // What the host is told as each parameter's default: where this instance starts.
        CaptureParameterDefaults();
    } catch (const ZException&) {
        throw;
    } catch (...) {
        ZReportSystemException(ZString("ZAudioEffectPluginToAudioPluginAdapter::Initialize"));
        throw;
    }
}

void ZAudioEffectPluginToAudioPluginAdapter::SetEffect(ZPluginHost* host, ZPlugin* aEffect) {
    if (ownsEffectHost_ && effectHost != host) delete effectHost;
    ownsEffectHost_ = false;
    effectHost = host;
    effect = aEffect;
}

void ZAudioEffectPluginToAudioPluginAdapter::InitializeParameters() {
    CreateParameters(*effectHost, effect, table, &panel, ZString());
    CreateModulationParameters();
    RebuildParameterIndex();
    CaptureUnusedForms();
}

void ZAudioEffectPluginToAudioPluginAdapter::ParameterEvents::OnMultiParameterValue(ZEventTarget* target,
                                                                                    intptr_t user,
                                                                                    ZOnNotifyParams& params) {
    ++static_cast<ParameterEvents*>(target)->multiParameterValueChanges;
    // The sender is the multiparameter's host parameter; user holds the multiparameter's index.
    auto* parameter = dynamic_cast<ZAudioPlugin::AutomationAdapter*>(params.sender);
    if (auto* shell =
            parameter ? dynamic_cast<ZAudioEffectPluginToAudioPluginAdapter*>(parameter->plugin) : nullptr)
        shell->OnMultiParameterValueChanged(int32_t(user));
}

intptr_t ZAudioEffectPluginToAudioPluginAdapter::SendToEffect(int32_t message, intptr_t a0, intptr_t a1,
                                                              intptr_t a2, intptr_t a3) {
    if (!effectHost) return -1;
    ZServiceParams params;
    params.pairs[0] = {1, a0};
    params.pairs[1] = {1, a1};
    params.pairs[2] = {1, a2};
    params.pairs[3] = {1, a3};
    return effectHost->Send(message, &params);
}

int32_t ZAudioEffectPluginToAudioPluginAdapter::UpdateMaxBlockSize() {
    const ZPluginDescription* d = GetEffectDescription();
    effectMaxBlockSize = std::max<int32_t>(1, d ? d->largestBlockSize : 2147483647);
    return effectMaxBlockSize;
}

void ZAudioEffectPluginToAudioPluginAdapter::OnParametersChanged() {
    if (effect) effect->Update();
}

int32_t ZAudioEffectPluginToAudioPluginAdapter::GetInputChannelCount() {
    return std::max<int32_t>(1, ZAudioPlugin::GetInputChannelCount());
}

int32_t ZAudioEffectPluginToAudioPluginAdapter::GetSideChainChannelCount() {
    return std::max<int32_t>(1, ZAudioPlugin::GetSideChainChannelCount());
}

int32_t ZAudioEffectPluginToAudioPluginAdapter::GetOutputChannelCountIfInputs() {
    return std::max<int32_t>(1, ZAudioPlugin::GetOutputChannelCountIfInputs());
}

int32_t ZAudioEffectPluginToAudioPluginAdapter::GetOutputChannelCount() {
    return std::max<int32_t>(1, ZAudioPlugin::GetOutputChannelCount());
}

int32_t ZAudioEffectPluginToAudioPluginAdapter::GetInputBusCount() {
    const int32_t buses = ZAudioPlugin::GetInputBusCount();
    const ZPluginDescription* d = GetEffectDescription();
    // A description that declares a negative count offers no input bus.
    return d ? std::max(0, std::min(buses, d->channelCount)) : buses;
}

void ZAudioEffectPluginToAudioPluginAdapter::OnEditorIdle() {
    if (ZControl* editor = GetEditor()) editor->Invalidate();
}

int32_t ZAudioEffectPluginToAudioPluginAdapter::GetProcessingLatency() {
    return ZGuarded("ZAudioEffectPluginToAudioPluginAdapter::GetProcessingLatency", int32_t(0),
                    [&] { return effectHost ? int32_t(SendToEffect(103)) : int32_t(0); });
}

int32_t ZAudioEffectPluginToAudioPluginAdapter::GetEffectValue() {
    return ZGuarded("ZAudioEffectPluginToAudioPluginAdapter::GetEffectValue", int32_t(-1),
                    [&] { return effectHost ? int32_t(SendToEffect(105)) : int32_t(-1); });
}

bool ZAudioEffectPluginToAudioPluginAdapter::ApplyGainCorrection(const double& gain) {
    return ZGuarded("ZAudioEffectPluginToAudioPluginAdapter::ApplyGainCorrection", false, [&] {
        ZPluginDescription* d = GetEffectDescription();
        if (!d) return false;
        for (size_t i = 0; i < d->parameters.size(); ++i) {
            ZPluginParameterInfo& p = d->parameters[i];
            if (!p.HasFlag(OutputGainFlag)) continue;
            // A gain of 0 gives the minimum; a negative or undefined gain changes nothing.
            if (p.kind == ZPluginParameterInfo::KindReal && gain >= 0.0 && !std::isnan(gain)) {
                p.v.real.value += 20.0 * std::log10(gain);
                p.Clamp();
                // Reported as the effect reports its own changes: the open editor's panel only
                // posts its refresh, which the GUI thread runs.
                ZServiceParams params;
                params.pairs[0] = {1, intptr_t(i)};
                effectHost->HandleEffectMessage(3, &params);
            }
            return true;
        }
        return false;
    });
}

void ZAudioEffectPluginToAudioPluginAdapter::OnEditorDestroy() {
    ZGuarded("ZAudioEffectPluginToAudioPluginAdapter::OnEditorDestroy", [&] {
        // The parameter panel leaves the effect while its controls are whole: a rebuild in place
        // deletes the editor's children from the innermost out.
        if (panel) panel->SetPlugin(nullptr);
        // The audio thread feeds the editor's meters within its block: they are forgotten
        // between two blocks, before the editor deletes them.
        ZSynchronizerGuard processing(GetProcessingLock(), -1);
        agcWindowOwner = nullptr;
        panel = nullptr;
        meterGroup.Detach();
        for (ZControl*& control : activePresetList.controls)
            control = nullptr;
        activePresetList.editModeFlagTarget = nullptr;
        multiParameterControls = MultiParameterControls();
    });
}

void ZAudioEffectPluginToAudioPluginAdapter::SetEditorOpen(bool open) {
    NoteEditorThread(open);
    if (!open) RunDeferredChanges();
    processingState.editorOpen = open;
    // The "Set" progress window shows over the open editor, and over nothing once it closed.
    agcWindowOwner = open ? GetEditor() : nullptr;
    if (open) return;
    // The windows the editor opened go with it: the modulator and multiparameter editors and the
    // MIDI settings window; a reopened editor finds none of them.
    for (int32_t k = 0; k < ModulatorCount; ++k) {
        ZControl* window = nullptr;
        {
            ZGlobalLocker lock;
            OnModulatorEditorClosed(k);
            window = modulatorEditorWindows[k];
            modulatorEditorWindows[k] = nullptr;
        }
        delete window;
    }
    if (auto close = ZGetMultiParameterUIHooks().closeMultiParameterEditor)
        for (int32_t k = 0; k < MultiParameterCount; ++k)
            close(*this, k);
    if (auto close = ZGetShellUIHooks().closeControllerEditor) close(*this);
}
