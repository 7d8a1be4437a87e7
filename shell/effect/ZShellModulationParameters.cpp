// The shell's modulation settings as host parameters: every setting of the four modulators, the
// multiparameters, the MIDI and note controllers and the two preset triggers, each bound to the
// description it lives in. Hosts store automation by index, so the order keys below are a stored
// format: the plug-in sorts by them (stably) when it numbers its parameters.
//
// Also the parameter selector's shell side, the controller commands around it, the modulator
// buttons' captions and the effect host's notifications.

#include <algorithm>
#include <mutex>
#include <vector>

#include "editors/ZObjectEditors.h"
#include "shell/effect/ZAudioEffectPluginToAudioPluginAdapter.h"
#include "shell/effect/ZMultiParameterUIHooks.h"
#include "shell/effect/ZParameterSelector.h"
#include "values/parameters/ZCreateCustomParameter.h"
#include "values/parameters/ZObjectParameters.h"

namespace {

using Shell = ZAudioEffectPluginToAudioPluginAdapter;
using GeneratorBase = ParameterSpecialBaseCustom<ZSignalGenerator, ZSignalGeneratorEditor>;
using ADSRBase = ParameterSpecialBaseCustom<ZADSR, ZADSREditor>;

// The order keys of the modulation groups.
namespace Key {
// Parameters with equal keys keep the order in which they were added, so changing a key here or
// reordering the calls that add parameters renumbers them and shifts the indices hosts have
// stored.
constexpr int32_t Main = 0;
constexpr int32_t FirstRowMax = 3;
constexpr int32_t Sources = 5; // the shape, the follower's times and thresholds, the envelope
constexpr int32_t FollowerBand = 6;
constexpr int32_t FollowerLevels = 9;
// Shared by the lfoModulation of the follower and the envelope and by all settings of the
// randomizer. The pitch's lfoModulation is filed under PitchMain instead.
constexpr int32_t Modulation = 10;
constexpr int32_t PitchMain = 50;
constexpr int32_t PitchDetection = 51;
constexpr int32_t PitchRecognized = 54;
constexpr int32_t PitchStabilization = 55;
constexpr int32_t SideChain = 61;
constexpr int32_t FollowerHold = 62;
constexpr int32_t EditRows = 71;
// Used by the MIDI controllers, the note controllers and both preset triggers. Within this key,
// creation order alone separates them.
constexpr int32_t Controllers = 73;
constexpr int32_t PitchSpeed = 74;
constexpr int32_t Synchronization = 75;
constexpr int32_t AutomatedValue = 76;
constexpr int32_t ShapeDetails = 78;
} // namespace Key

// Gives null when the target is not a shell, and the change handlers then do nothing.
Shell* ShellOf(ZEventTarget* target) {
    return dynamic_cast<Shell*>(target);
}

// The change handlers; user holds the modulator's index.
void OnModulatorEnabled(ZEventTarget* target, intptr_t, ZOnNotifyParams&) {
    Shell* s = ShellOf(target);
    if (!s) return;
    {
        // Every modulator whose "Enabled" moved away from its switch follows it, under the lock the
        // blocks read the switches and targets under (a change left to the GUI thread comes here
        // without it); the buttons are refreshed after it is let go.
        ZSynchronizerGuard processing(s->GetProcessingLock());
        for (int32_t k = 0; k < Shell::ModulatorCount; ++k) {
            ZLFO& m = s->modulators[k];
            const uint8_t on = m.enabled ? 1 : 0;
            // Skipping modulators that already agree makes the handler repeatable: if two
            // modulators changed before the first call, that call settles both and the second
            // finds nothing to apply.
            if (m.enableSwitch == on) continue;
            m.enableSwitch = on;
            m.ApplyEnableSwitch();
        }
    }
    s->UpdateModulatorButtons();
}

void RefreshModulatorEditor(Shell& s, intptr_t k) {
    // Counted before the checks, so the counter records requests even when no modulator UI is
    // installed or k is out of range.
    ++s.modulationRefreshes.modulatorEditors;
    if (ZModulatorUI && k >= 0 && k < Shell::ModulatorCount)
        ZModulatorUI->RefreshModulatorEditor(s.modulators[k]);
}

void OnModulatorSetting(ZEventTarget* target, intptr_t k, ZOnNotifyParams&) {
    if (Shell* s = ShellOf(target)) RefreshModulatorEditor(*s, k);
}

// Used for the follower's settings in place of OnModulatorSetting, because a change there must
// also prepare the followers again. It does so for all modulators, so the index is not used.
void OnFollowerSetting(ZEventTarget* target, intptr_t k, ZOnNotifyParams&) {
    Shell* s = ShellOf(target);
    if (!s) return;
    ++s->modulationRefreshes.modulatorEditors;
    ++s->modulationRefreshes.sampleRates;
    // Refreshes the editors and prepares the followers again.
    s->SetModulatorsSampleRate();
}

// The window is refreshed as a whole, so the index of the changed entry is not needed.
void OnControllerSetting(ZEventTarget* target, intptr_t, ZOnNotifyParams&) {
    Shell* s = ShellOf(target);
    if (!s) return;
    ++s->modulationRefreshes.controllerEditor;
    if (auto refresh = ZGetShellUIHooks().refreshControllerEditor) refresh(*s);
}

// The effect host's notifications reach the shell registered for that host.
struct Binding {
    // Neither pointer is owned. BindEffectHostNotifications adds the pair, and the shell has to be
    // unbound before either object goes.
    ZPluginHost* host;
    Shell* shell;
};

// A local static is constructed on first use, so the lock and the list are ready however early a
// shell binds.
std::mutex& BindingLock() {
    static std::mutex lock;
    return lock;
}

std::vector<Binding>& Bindings() {
    static std::vector<Binding> bindings;
    return bindings;
}

// The lock covers the lookup alone. It is released before Notify runs the body, so a body that
// binds or unbinds does not deadlock on this non-recursive mutex.
Shell* BoundShell(ZPluginHost* host) {
    std::lock_guard<std::mutex> guard(BindingLock());
    for (const Binding& b : Bindings())
        if (b.host == host) return b.shell;
    return nullptr;
}

// Common path of the four message handlers. A host without a bound shell is ignored. No exception
// gets back into the host's call: a ZException is dropped, and anything else is reported under the
// given name.
template <class F>
void Notify(ZPluginHost* host, const char* where, F&& body) {
    try {
        if (Shell* s = BoundShell(host)) body(*s);
    } catch (const ZException&) {
    } catch (...) {
        ZReportSystemException(ZString(where));
    }
}

void OnEffectMessage4(ZPluginHost* host) {
    Notify(host, "ZAudioEffectPluginToAudioPluginAdapter::OnEffectMessage4",
           [](Shell& s) { s.DestroyTemporaryAutomationAdapters(); });
}

// Does nothing unless externalParameters is set, as with message 6. Messages 4 and 7 are handled
// in either case.
void OnEffectMessage5(ZPluginHost* host) {
    Notify(host, "ZAudioEffectPluginToAudioPluginAdapter::OnEffectMessage5", [](Shell& s) {
        if (s.externalParameters) s.OnEffectParametersChanged();
    });
}

void OnEffectMessage6(ZPluginHost* host) {
    Notify(host, "ZAudioEffectPluginToAudioPluginAdapter::OnEffectMessage6", [](Shell& s) {
        if (s.externalParameters) s.UpdateAllAdapters();
    });
}

void OnEffectMessage7(ZPluginHost* host) {
    Notify(host, "ZAudioEffectPluginToAudioPluginAdapter::OnEffectMessage7",
           [](Shell& s) { s.UpdateMaxBlockSize(); });
}

// The position matters: entry i goes into notification slot 3 + i, and unbinding compares the
// slots with these same pointers.
constexpr ZPluginHost::Notification Handlers[4] = {&OnEffectMessage4, &OnEffectMessage5, &OnEffectMessage6,
                                                   &OnEffectMessage7};

} // namespace

int32_t ZShellSelectParameter(ZAudioEffectPluginToAudioPluginAdapter& shell, int32_t start) {
    return shell.SelectParameter(nullptr, start);
}

void ZAudioEffectPluginToAudioPluginAdapter::CreateModulationParameters() {
    // A modulator may follow the host's tempo and position, so every block takes them.
    wantsTimeInfo = true;
    needsTimeInfo = true;
    // The order of these three calls and of the triggers after them is part of the parameter
    // numbering, since parameters with equal keys stay in the order they were added.
    CreateModulatorParameters();
    CreateMultiParameterParameters();
    CreateControllerParameters();
    for (ZPluginParameterInfo* d : {&presetTriggerPrevious, &presetTriggerNext})
        ZCreateCustomParameter(*this, *d, ZString(), Key::Controllers);
}

void ZAudioEffectPluginToAudioPluginAdapter::CreateModulatorParameters() {
    ZEventTarget* self = static_cast<ZEventTarget*>(this);
    for (int32_t k = 0; k < ModulatorCount; ++k) {
        ZLFO& m = modulators[k];
        // Index 0 becomes "LFO 1"; the number in the group name is one above the index given to
        // the handlers.
        const ZString group = ZString("LFO ") + ZString::FromInt64(k + 1);
        using Handler = ZNotifyCallback::Handler;
        // Makes a parameter for one description, files it under this modulator's group and tags it
        // with k. A null handler means that a change triggers no refresh from here.
        auto add = [&](ZPluginParameterInfo& d, int32_t key, Handler handler,
                       const ZString& prefix = ZString()) -> ParameterBaseCustom* {
            ParameterBaseCustom* p = ZCreateCustomParameter(*this, d, group, key);
            p->namePrefix = prefix;
            p->SetUserData(1, k);
            if (handler) p->changeCallbacks.Add(self, k, handler);
            return p;
        };
        // For adapters that edit a whole object instead of a single description. There is no
        // ZCreateCustomParameter call to fill them in, so owner, names, key and callback are set
        // by hand before the adapter is added.
        auto addSpecial = [&](auto* a, const char* name, int32_t key) {
            a->plugin = this;
            a->name = group;
            a->parameterName = ZString(name);
            a->sortKey = key;
            a->editorUpdate = 1;
            a->changeCallbacks.Add(self, k, &OnModulatorSetting);
            AddAutomationAdapter(a);
        };
        auto generator = [&](auto* a, int32_t key) {
            // Takes the address of the shapeEditor pointer, not its present value, so the adapter
            // can follow the editor as it opens and closes. The four generator adapters share this
            // one shape and editor.
            a->Bind(nullptr, &m.shape, &m.shapeEditor);
            addSpecial(a, "Shape", key);
        };

        // 1, 2: the switch and the first row.
        add(m.enabledInfo, Key::Main, &OnModulatorEnabled);
        ZLFO::Row& first = *m.rows[0];
        add(first.value, Key::Main, &OnModulatorSetting);
        // Has a key of its own, so it is numbered apart from value and range although it is added
        // between them.
        add(first.maxValue, Key::FirstRowMax, &OnModulatorSetting);
        add(first.range, Key::Main, &OnModulatorSetting);
        // 3: rows 2 to 4 through the edit descriptions.
        for (int32_t r = 0; r < ZLFO::EditRowCount; ++r)
            for (ZPluginParameterInfo& d : m.editRows[r])
                add(d, Key::EditRows, nullptr);
        // 4, 5: the rate, free or synchronised.
        add(m.frequency, Key::Main, &OnModulatorSetting);
        // Starts at 1: entry 0 of syncInfo is not made a parameter here.
        for (int32_t i = 1; i <= 3; ++i)
            add(m.syncInfo[i], Key::Synchronization, &OnModulatorSetting, ZString("Synchronization"));
        // 6, 7: the shape.
        generator(new ParameterSignalGeneratorT<GeneratorBase>(), Key::Sources);
        // These three work on the same shape object as the adapter above, but the ShapeDetails key
        // numbers them apart from it.
        generator(new ParameterSignalGeneratorStepSequencerT<GeneratorBase>(), Key::ShapeDetails);
        generator(new ParameterSignalGeneratorStepSequencerTypesT<GeneratorBase>(), Key::ShapeDetails);
        generator(new ParameterSignalGeneratorTransformationsT<GeneratorBase>(), Key::ShapeDetails);
        // 8, 9.
        add(m.sideChain, Key::SideChain, &OnModulatorSetting);
        // The parameter is also kept in the modulator, so it can be reached without a search.
        // Without a handler, writing the value does not refresh the modulator's editor.
        m.automatedValueAdapter = add(m.automatedValue, Key::AutomatedValue, nullptr);
        // 10 to 15: the follower.
        ZLFO::Follower& f = m.follower;
        add(f.lfoModulation, Key::Modulation, &OnFollowerSetting);
        // In this and the following lists the order inside the braces fixes the order of
        // numbering, because all entries of a list share one key.
        for (ZPluginParameterInfo* d : {&f.attack, &f.release})
            add(*d, Key::Sources, &OnFollowerSetting);
        for (ZPluginParameterInfo* d : {&f.hold, &f.rmsLength})
            add(*d, Key::FollowerHold, &OnFollowerSetting);
        for (ZPluginParameterInfo* d : {&f.phase, &f.intervalSize, &f.threshold})
            add(*d, Key::Sources, &OnFollowerSetting);
        for (ZPluginParameterInfo* d : {&f.levelMin, &f.levelMax})
            add(*d, Key::FollowerLevels, &OnFollowerSetting);
        for (ZPluginParameterInfo* d : {&f.bandpassMin, &f.bandpassMax, &f.bandpassQ})
            add(*d, Key::FollowerBand, &OnFollowerSetting);
        // 16 to 18: the envelope and its ADSR.
        ZLFO::Envelope& e = m.envelope;
        add(e.lfoModulation, Key::Modulation, &OnModulatorSetting);
        for (ZPluginParameterInfo* d :
             {&e.thresholdOn, &e.thresholdOff, &e.rmsLength, &e.phase, &e.intervalSize})
            add(*d, Key::Sources, &OnModulatorSetting);
        {
            auto* a = new ParameterADSRT<ADSRBase>();
            a->Bind(nullptr, &e.adsr, &m.adsrEditor);
            a->reserved = 0.5;
            // Shares the Sources key with the envelope's thresholds and is added after them, so it
            // is numbered behind them.
            addSpecial(a, "Envelope", Key::Sources);
        }
        // 19: the randomizer.
        ZLFO::Random& rnd = m.random;
        for (ZPluginParameterInfo* d :
             {&rnd.lfoModulation, &rnd.speed, &rnd.smoothness, &rnd.phase, &rnd.intervalSize})
            add(*d, Key::Modulation, &OnModulatorSetting);
        // 20 to 25: the pitch.
        ZLFO::Pitch& p = m.pitch;
        for (ZPluginParameterInfo* d : {&p.lfoModulation, &p.shiftOctaves, &p.shiftSemitones, &p.shiftCents,
                                        &p.minFrequency, &p.maxFrequency})
            add(*d, Key::PitchMain, &OnModulatorSetting);
        for (ZPluginParameterInfo* d : {&p.minRecognized, &p.maxRecognized})
            add(*d, Key::PitchRecognized, &OnModulatorSetting);
        add(p.stabilization, Key::PitchStabilization, &OnModulatorSetting);
        add(p.speed, Key::PitchSpeed, &OnModulatorSetting);
        for (ZPluginParameterInfo* d : {&p.threshold, &p.accuracy})
            add(*d, Key::PitchDetection, &OnModulatorSetting);
        // Added last but filed under PitchMain, so the stable sort places both directly after this
        // modulator's maxFrequency and not after its detection settings.
        for (ZPluginParameterInfo* d : {&p.autoTuneSpeed, &p.autoTuneDepth})
            add(*d, Key::PitchMain, &OnModulatorSetting);
    }
}

void ZAudioEffectPluginToAudioPluginAdapter::CreateControllerParameters() {
    ZEventTarget* self = static_cast<ZEventTarget*>(this);
    // The name itself is changed in the description: for n = 0 a name X becomes "Controller 1 X".
    // Find returns 0 once the prefix stands at the front, so running this again does not add it
    // twice.
    auto add = [&](ZPluginParameterInfo& d, const ZString& group, const ZString& prefix, int32_t n) {
        // The prefix is written once, at creation, and stays.
        if (d.name.Find(prefix) != 0) d.name = prefix + d.name;
        ParameterBaseCustom* p = ZCreateCustomParameter(*this, d, group, Key::Controllers);
        p->SetUserData(1, n);
        p->changeCallbacks.Add(self, n, &OnControllerSetting);
    };
    const ZString controllerGroup("MIDI controllers");
    for (int32_t n = 0; n < ControllerCount; ++n) {
        ZControllerEntry& c = controllers[n];
        const ZString prefix = ZString("Controller ") + ZString::FromInt64(n + 1) + ZString(" ");
        for (ZPluginParameterInfo* d : {&c.enabled, &c.value, &c.maxValue, &c.range, &c.invert})
            add(*d, controllerGroup, prefix, n);
    }
    const ZString noteGroup("MIDI note controllers");
    // The note controllers have the same number of entries as the MIDI controllers, but offer no
    // range or invert setting.
    for (int32_t n = 0; n < ControllerCount; ++n) {
        ZNoteControllerEntry& c = noteControllers[n];
        const ZString prefix = ZString("Note controller ") + ZString::FromInt64(n + 1) + ZString(" ");
        for (ZPluginParameterInfo* d : {&c.enabled, &c.value, &c.maxValue})
            add(*d, noteGroup, prefix, n);
    }
}

int32_t ZAudioEffectPluginToAudioPluginAdapter::SelectParameter(ZControl* owner, int32_t start) {
    return ZSelectParameter(*this, owner, start);
}

namespace {

// Serves both controller tables, whose entries each hold a parameterIndex and a parameterName. The
// entry's present parameter is offered as the preselected one.
template <class Entry>
void SelectFor(Shell& s, Entry& entry) {
    const int32_t chosen = s.SelectParameter(nullptr, entry.parameterIndex);
    // A cancelled selection, or a missing window, leaves the entry as it was and refreshes
    // nothing.
    if (chosen < 0) return;
    entry.parameterIndex = chosen;
    // The identifier is stored along with the index, and the two must change together: the text
    // functions below return this stored name without looking the index up again.
    entry.parameterName = s.GetParameterID(chosen);
    ++s.modulationRefreshes.controllerEditor;
    if (auto refresh = ZGetShellUIHooks().refreshControllerEditor) refresh(s);
}

} // namespace

// An index outside the table is ignored without opening the selector.
void ZAudioEffectPluginToAudioPluginAdapter::SelectControllerParameter(int32_t n) {
    if (n >= 0 && n < ControllerCount) SelectFor(*this, controllers[n]);
}

void ZAudioEffectPluginToAudioPluginAdapter::SelectNoteControllerParameter(int32_t n) {
    if (n >= 0 && n < ControllerCount) SelectFor(*this, noteControllers[n]);
}

// Gives an empty string for an index outside the table.
ZString ZAudioEffectPluginToAudioPluginAdapter::GetControllerText(int32_t n) const {
    return n >= 0 && n < ControllerCount ? controllers[n].parameterName : ZString();
}

ZString ZAudioEffectPluginToAudioPluginAdapter::GetNoteControllerText(int32_t n) const {
    return n >= 0 && n < ControllerCount ? noteControllers[n].parameterName : ZString();
}

void ZAudioEffectPluginToAudioPluginAdapter::UpdateModulatorButtons() {
    ++modulationRefreshes.modulatorButtons;
    // Both ways to a button are optional and independent: the hook is called once per modulator,
    // while ZModulatorUI gets the whole shell in one call. For k = 0 the caption is "Modulator 1",
    // or "REC" while learning.
    if (auto button = ZGetShellUIHooks().modulatorButton)
        for (int32_t k = 0; k < ModulatorCount; ++k) {
            const bool rec = modulators[k].learning;
            button(*this, k, rec ? ZString("REC") : ZString("Modulator ") + ZString::FromInt64(k + 1),
                   rec ? 1 : 0);
        }
    if (ZModulatorUI) ZModulatorUI->UpdateModulatorButtons(*this);
}

void ZAudioEffectPluginToAudioPluginAdapter::LinkSendAutomation(ZControl* control,
                                                                AutomationAdapter* adapter) {
    // Only the control is required. A null adapter is passed on, and SendLinkedAutomation later
    // takes it to mean the parameter bound to the control.
    if (!control) return;
    if (auto link = ZGetShellUIHooks().linkClick) link(*this, control, adapter);
}

void ZAudioEffectPluginToAudioPluginAdapter::SendLinkedAutomation(ZControl* control,
                                                                  AutomationAdapter* adapter) {
    try {
        // A given adapter decides alone: all its values are sent and the control is not looked at.
        if (adapter) {
            adapter->SendAllAutomation();
            return;
        }
        auto bound = ZGetShellUIHooks().boundParameter;
        const int32_t g = bound && control ? bound(control) : -1;
        // Covers both -1, for a control without a parameter or a missing hook, and an index beyond
        // the present parameter count.
        if (g < 0 || g >= GetParameterCount()) return;
        int32_t local = 0;
        // FindAdapter turns the host index into an adapter and the position inside it, since one
        // adapter may hold several parameters.
        if (AutomationAdapter* a = FindAdapter(g, local)) a->SendAutomation(local);
    } catch (const ZException&) {
    } catch (...) {
        ZReportSystemException(ZString("ZAudioEffectPluginToAudioPluginAdapter::SendLinkedAutomation"));
    }
}

void ZAudioEffectPluginToAudioPluginAdapter::BindEffectHostNotifications(ZPluginHost& host) {
    {
        std::lock_guard<std::mutex> guard(BindingLock());
        std::vector<Binding>& bindings = Bindings();
        // Removes earlier entries of this host and of this shell alike, so each appears at most
        // once and BoundShell has a single answer.
        bindings.erase(std::remove_if(bindings.begin(), bindings.end(),
                                      [&](const Binding& b) { return b.host == &host || b.shell == this; }),
                       bindings.end());
        // Entered before the slots are filled, so a message that arrives through a new slot
        // already finds its shell.
        bindings.push_back({&host, this});
    }
    // Slot message - 1: messages 4 to 7.
    for (int32_t i = 0; i < 4; ++i)
        host.notifications[3 + i] = Handlers[i];
}

void ZAudioEffectPluginToAudioPluginAdapter::UnbindEffectHostNotifications() {
    std::lock_guard<std::mutex> guard(BindingLock());
    std::vector<Binding>& bindings = Bindings();
    // Needs effectHost to be still alive and still set to the bound host: with another value the
    // slots are left as they are and only the entry goes. A slot is cleared only while it holds
    // our handler, so one installed by someone else since then stays.
    for (const Binding& b : bindings)
        if (b.shell == this && b.host == effectHost)
            for (int32_t i = 0; i < 4; ++i)
                if (b.host->notifications[3 + i] == Handlers[i]) b.host->notifications[3 + i] = nullptr;
    bindings.erase(
        std::remove_if(bindings.begin(), bindings.end(), [&](const Binding& b) { return b.shell == this; }),
        bindings.end());
}

void ZAudioEffectPluginToAudioPluginAdapter::OnEffectParametersChanged() {
    RebuildParameters();
}

void ZAudioEffectPluginToAudioPluginAdapter::UpdateAllAdapters() {
    for (int32_t k = 0; k < GetAdapterCount(); ++k)
        GetAdapter(k)->UpdateEditor();
}

void ZAudioEffectPluginToAudioPluginAdapter::OnModulatorEditorClosed(int32_t k) {
    // An index outside the modulators is ignored.
    if (k < 0 || k >= ModulatorCount) return;
    modulatorEditors[k] = nullptr;
    // The shape and envelope adapters were bound to the addresses of these two pointers, so
    // clearing them keeps the adapters from reaching an editor that has closed.
    modulators[k].shapeEditor = nullptr;
    modulators[k].adsrEditor = nullptr;
}

void ZAudioEffectPluginToAudioPluginAdapter::OnMultiParameterEditorClosed(int32_t k, void* editor) {
    // The comparison protects a newer editor: when an older one reports its closing late, the
    // pointer to its successor stays.
    if (k >= 0 && k < MultiParameterCount && multiParameterEditors[k] == editor)
        multiParameterEditors[k] = nullptr;
}
