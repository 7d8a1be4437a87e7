/*
 * Joins one plug-in object to a VST3 host: a single reference-counted object answers as component,
 * processor, controller, unit info and MIDI mapping, and hands out views that embed the editor in
 * an X11 window. The host calls initialize first, which builds the bus and parameter lists that
 * later queries read. setupProcessing and setActive prepare the plug-in, then process applies
 * parameter changes, time, events and audio in that order. Notes from the plug-in wait in a locked
 * queue that process empties. Calls towards the host go through handler_ and frame_, with
 * sendingAutomation_ and resizing_ holding off their echoes.
 */
#include "plugin/ZAudioPluginVST3Adapter.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "core/ZException.h"
#include "core/ZRelaxedAtomic.h"
#include "core/ZString.h"
#include "gui/ZGuiLock.h"
#include "io/ZMemoryStream.h"
#include "platform/vst3/CPluginFactory.h"
#include "platform/win32/WindowEmulation.h"
#include "plugin/ZAudioPlugin.h"
#include "plugin/ZAudioPluginEditor.h"
#include "plugin/ZEditorEmbedding.h"
#include "plugin/ZPluginInstances.h"
#include "plugin/ZPluginState.h"

using namespace Vst3;

namespace {

// The buffer's size is in bytes, so it is halved to count code units: six bytes make three units.
// Null data gives an empty string, because a std::u16string must not be built from a null pointer.
std::u16string Utf16(const ZString& text) {
    const ZBuffer units = text.ToUTF16(false);
    const auto* data = reinterpret_cast<const char16_t*>(units.GetData());
    return data ? std::u16string(data, size_t(units.GetSize()) / 2) : std::u16string();
}

// Halves go towards positive infinity: 2.5 gives 3 and -2.5 gives -2, where std::round would give
// -3.
double RoundHalfUp(double x) {
    return std::floor(x + 0.5);
}

// The arrangement a bus of w channels takes in place of a wider one.
SpeakerArrangement OwnArrangement(int32_t w) {
    // Any width other than 1 or 2 takes the eight-channel arrangement.
    if (w == 1) return SpeakerArr::kMono;
    return w == 2 ? SpeakerArr::kStereo : SpeakerArr::k80Music;
}

// Bytes a channel message of this status byte carries; 0 for anything else.
int32_t MessageLength(uint8_t status) {
    // The low four bits hold the channel, so they are masked off: 0x93, a note-on for channel
    // index 3, gives 3. System messages from 0xF0 up and data bytes below 0x80 reach the default.
    switch (status & 0xF0) {
    case 0x80:
    case 0x90:
    case 0xA0:
    case 0xB0:
    case 0xE0:
        return 3;
    case 0xC0:
    case 0xD0:
        return 2;
    default:
        return 0;
    }
}

} // namespace

// The view.

namespace {

// A host's size within 1..16384.
int32 LimitedSize(int32 size) {
    return std::clamp<int32>(size, 1, ZAudioPluginVST3Adapter::ZEditor::LargestSize);
}

// The returned loop carries the reference that queryInterface added, so the caller has to release
// it. A null object, or one without this interface, gives null.
IRunLoop* RunLoopOf(FUnknown* object) {
    if (!object) return nullptr;
    void* loop = nullptr;
    if (object->queryInterface(IRunLoop::iid.bytes, &loop) != kResultOk) return nullptr;
    return static_cast<IRunLoop*>(loop);
}

} // namespace

// The view holds a reference to the adapter for its whole life, which is why its methods use
// adapter_ without a null check.
ZAudioPluginVST3Adapter::ZEditor::ZEditor(ZAudioPluginVST3Adapter* adapter) : adapter_(adapter) {
    adapter_->addRef();
}

ZAudioPluginVST3Adapter::ZEditor::~ZEditor() {
    // The host may drop its run loop once the last reference is gone: nothing of ours stays in it.
    UnregisterFromRunLoop();
    // Released while it holds the editor: taken out as removed would.
    if (adapter_->attachedView_ == this) removed();
    // A newer view may have become the current one since; its frame must then stay in place.
    if (adapter_->currentView_ == this) {
        adapter_->currentView_ = nullptr;
        adapter_->frame_ = nullptr;
    }
    // This comes last, since dropping the reference may delete the adapter whose fields the lines
    // above still use.
    adapter_->release();
}

tresult ZAudioPluginVST3Adapter::ZEditor::queryInterface(const TUID iid, void** obj) {
    if (!obj) return kInvalidArgument;
    if (FUnknown::iid.Is(iid) || IPlugView::iid.Is(iid)) {
        *obj = static_cast<IPlugView*>(this);
        addRef();
        return kResultOk;
    }
    *obj = nullptr;
    return kNoInterface;
}

uint32 ZAudioPluginVST3Adapter::ZEditor::addRef() {
    return ++references_;
}

uint32 ZAudioPluginVST3Adapter::ZEditor::release() {
    // The new count is copied first, because references_ no longer exists once the object has
    // deleted itself.
    const uint32 left = --references_;
    if (left == 0) delete this;
    return left;
}

tresult ZAudioPluginVST3Adapter::ZEditor::isPlatformTypeSupported(FIDString type) {
    // Linux hosts hand an X11 window id to embed into.
    return type && std::strcmp(type, "X11EmbedWindowID") == 0 ? kResultOk : kResultFalse;
}

// Unlike the view's own version, this adds no reference for the pointer it hands out. The handlers
// live inside the view, so UnregisterFromRunLoop has to take them out of the host's loop before
// the view is gone.
tresult ZAudioPluginVST3Adapter::ZEditor::Handlers::queryInterface(const TUID iid, void** obj) {
    if (!obj) return kInvalidArgument;
    if (FUnknown::iid.Is(iid) || IEventHandler::iid.Is(iid)) {
        *obj = static_cast<IEventHandler*>(this);
        return kResultOk;
    }
    // The two handler interfaces are separate bases with their own addresses, so each identifier
    // needs its own cast.
    if (ITimerHandler::iid.Is(iid)) {
        *obj = static_cast<ITimerHandler*>(this);
        return kResultOk;
    }
    *obj = nullptr;
    return kNoInterface;
}

// The descriptor's number is not needed: this callback and the timer's run the same pump, so the
// editor gets its events whichever of the two the host accepted.
void ZAudioPluginVST3Adapter::ZEditor::Handlers::onFDIsSet(int) {
    ZGuarded("ZAudioPluginVST3Adapter::ZEditor::onFDIsSet", [] { ZPumpEditorEvents(); });
}

void ZAudioPluginVST3Adapter::ZEditor::Handlers::onTimer() {
    ZGuarded("ZAudioPluginVST3Adapter::ZEditor::onTimer", [] { ZPumpEditorEvents(); });
}

// Asks the view's frame, the factory's host context and the context given to initialize, in that
// order, and stays with the first loop that accepts the descriptor or the timer; one of them is
// enough. An existing registration answers true at once, so a repeated attached does not register
// twice.
bool ZAudioPluginVST3Adapter::ZEditor::RegisterWithRunLoop() {
    if (fdRegistered_ || timerRegistered_) return true;
    FUnknown* sources[3] = {adapter_->frame_, Vst3::CPluginFactory::GetHostContext(), adapter_->hostContext_};
    for (FUnknown* source : sources) {
        IRunLoop* loop = RunLoopOf(source);
        if (!loop) continue;
        const int fd = Win32GetHostLoopDescriptor();
        // A negative descriptor skips the event handler, but the timer is still tried and can
        // drive the pump alone.
        fdRegistered_ = fd >= 0 && loop->registerEventHandler(&handlers_, fd) == kResultOk;
        timerRegistered_ = loop->registerTimer(&handlers_, TimerPeriodMS) == kResultOk;
        if (fdRegistered_ || timerRegistered_) {
            runLoop_ = loop;
            return true;
        }
        // A loop that took neither handler gives back the reference from RunLoopOf here. An
        // accepted loop keeps its reference in runLoop_ until UnregisterFromRunLoop.
        loop->release();
    }
    return false;
}

// Withdraws just the handlers whose registration succeeded, then clears the flags so that a later
// attached can register again. Without a loop it returns at once, so removed and the destructor
// may both call it.
void ZAudioPluginVST3Adapter::ZEditor::UnregisterFromRunLoop() {
    if (!runLoop_) return;
    if (fdRegistered_) runLoop_->unregisterEventHandler(&handlers_);
    if (timerRegistered_) runLoop_->unregisterTimer(&handlers_);
    fdRegistered_ = timerRegistered_ = false;
    runLoop_->release();
    runLoop_ = nullptr;
}

// Without a run loop no callback arrives, so the host's calls to the view are used to handle
// pending editor events. With one, the callbacks do that work and this does nothing.
void ZAudioPluginVST3Adapter::ZEditor::PumpWithoutRunLoop() {
    if (!runLoop_) ZPumpEditorEvents();
}

tresult ZAudioPluginVST3Adapter::ZEditor::attached(void* parent, FIDString type) {
    return ZGuarded("ZAudioPluginVST3Adapter::ZEditor::attached", tresult(kResultFalse), [&]() -> tresult {
        if (!type) return kInvalidArgument;
        ZAudioPlugin* plugin = adapter_->GetPlugin();
        if (!plugin || !parent) return kResultFalse;
        ZEnsureEditor(*plugin, true);
        // The view maps its own window: a socket that follows _XEMBED_INFO's flags (none asked
        // for mapping) would never map it, and an embedder that maps it anyway finds it shown.
        if (!ZEmbedEditor(*plugin, parent, false)) return kResultFalse;
        // Set only after embedding succeeded, so a failed attach leaves the earlier holder
        // recorded. removed and the destructor compare against it to decide whether this view may
        // detach the editor.
        adapter_->attachedView_ = this;
        // The result can be ignored: when no loop accepts, runLoop_ stays null and the next call
        // pumps at once.
        RegisterWithRunLoop();
        PumpWithoutRunLoop();
        return kResultOk;
    });
}

tresult ZAudioPluginVST3Adapter::ZEditor::removed() {
    return ZGuarded("ZAudioPluginVST3Adapter::ZEditor::removed", tresult(kResultFalse), [&]() -> tresult {
        // This precedes the ownership test, so a view that has lost the editor to another one
        // still leaves the host's loop.
        UnregisterFromRunLoop();
        // A view that does not hold the editor leaves it where another view showed it.
        if (adapter_->attachedView_ != this) return kResultOk;
        // Cleared before detaching, so that a second removed, or the destructor after it, finds
        // nothing left to detach.
        adapter_->attachedView_ = nullptr;
        if (ZAudioPlugin* plugin = adapter_->GetPlugin()) ZDetachEditor(*plugin);
        return kResultOk;
    });
}

// Answers kResultOk only when the editor used the key, which leaves unused keys to the host for
// its own shortcuts. The modifiers argument is ignored.
tresult ZAudioPluginVST3Adapter::ZEditor::onKeyDown(char16 key, int16_t keyCode, int16_t) {
    return ZGuarded("ZAudioPluginVST3Adapter::ZEditor::onKeyDown", tresult(kResultFalse), [&]() -> tresult {
        ZAudioPlugin* plugin = adapter_->GetPlugin();
        if (!plugin || !plugin->GetEditor()) return kResultFalse;
        const int32_t used = ProcessVSTKeyDown(true, keyCode, key, plugin->GetEditor());
        PumpWithoutRunLoop();
        return used ? kResultOk : kResultFalse;
    });
}

// Works as onKeyDown does; the false passed to ProcessVSTKeyDown marks the key as released.
tresult ZAudioPluginVST3Adapter::ZEditor::onKeyUp(char16 key, int16_t keyCode, int16_t) {
    return ZGuarded("ZAudioPluginVST3Adapter::ZEditor::onKeyUp", tresult(kResultFalse), [&]() -> tresult {
        ZAudioPlugin* plugin = adapter_->GetPlugin();
        if (!plugin || !plugin->GetEditor()) return kResultFalse;
        const int32_t used = ProcessVSTKeyDown(false, keyCode, key, plugin->GetEditor());
        PumpWithoutRunLoop();
        return used ? kResultOk : kResultFalse;
    });
}

// Does not depend on attached: ZEnsureEditor is asked for the editor here, so a host can learn the
// size before it makes a parent window. On failure the caller's rectangle is left as it was.
tresult ZAudioPluginVST3Adapter::ZEditor::getSize(ViewRect* size) {
    return ZGuarded("ZAudioPluginVST3Adapter::ZEditor::ZEditor", tresult(kResultFalse), [&]() -> tresult {
        if (!size) return kInvalidArgument;
        ZAudioPlugin* plugin = adapter_->GetPlugin();
        if (!plugin || !ZEnsureEditor(*plugin, false)) return kResultFalse;
        int32_t width = 0, height = 0;
        if (!ZReadEditorSize(*plugin, width, height)) return kResultFalse;
        *size = ViewRect{0, 0, width, height};
        // A host without a run loop gives the window system its time through its calls (not
        // from inside a resize it was asked for).
        if (!adapter_->resizing_) PumpWithoutRunLoop();
        return kResultOk;
    });
}

tresult ZAudioPluginVST3Adapter::ZEditor::onSize(ViewRect* newSize) {
    return ZGuarded("ZAudioPluginVST3Adapter::ZEditor::ZEditor", tresult(kResultFalse), [&]() -> tresult {
        if (!newSize) return kInvalidArgument;
        ZGuiLockGuard gui;
        ZAudioPlugin* plugin = adapter_->GetPlugin();
        ZControl* editor = plugin ? plugin->GetEditor() : nullptr;
        // A size that arrives before the editor is prepared is ignored.
        if (plugin && plugin->editorPrepared && editor) {
            // The size comes from the distance between the edges, wherever the rectangle lies. One
            // from left 10 to right 10 has width 0, which LimitedSize raises to 1; a width of
            // 20000 is cut to 16384.
            editor->SetSize(LimitedSize(newSize->right - newSize->left),
                            LimitedSize(newSize->bottom - newSize->top));
            editor->Invalidate();
            PumpWithoutRunLoop();
        }
        return kResultFalse;
    });
}

// The focus state itself is not used; the call only serves as one more moment to pump when there
// is no run loop.
tresult ZAudioPluginVST3Adapter::ZEditor::onFocus(TBool) {
    PumpWithoutRunLoop();
    return kResultFalse;
}

// Just the newest view's frame is kept, because ChangeEditorSize hands currentView_ to frame_ and
// the two must belong together. The frame is held without a reference; createView and the current
// view's destructor clear it.
tresult ZAudioPluginVST3Adapter::ZEditor::setFrame(IPlugFrame* frame) {
    if (adapter_->currentView_ == this) adapter_->frame_ = frame;
    return kResultFalse;
}

tresult ZAudioPluginVST3Adapter::ZEditor::checkSizeConstraint(ViewRect* rect) {
    return ZGuarded("ZAudioPluginVST3Adapter::ZEditor::checkSizeConstraint", tresult(kResultFalse),
                    [&]() -> tresult {
                        if (!rect) return kInvalidArgument;
                        ZAudioPlugin* plugin = adapter_->GetPlugin();
                        ZControl* editor = plugin ? plugin->GetEditor() : nullptr;
                        if (!plugin || !editor) return kResultFalse;
                        if (plugin->editorPrepared) {
                            // The top left corner stays and the far edges can only move outwards.
                            // With left 100, right 300 and a minimum width of 400, right becomes
                            // 500; a rectangle already wide enough is unchanged.
                            rect->right = std::max(rect->right, rect->left + editor->minSizeX);
                            rect->bottom = std::max(rect->bottom, rect->top + editor->minSizeY);
                        }
                        return kResultOk;
                    });
}

// The adapter.

ZAudioPluginVST3Adapter::ZAudioPluginVST3Adapter(ZAudioPlugin* plugin)
    : stateLimit(ZPluginState::DefaultLimit), plugin_(plugin) {}

ZAudioPluginVST3Adapter::~ZAudioPluginVST3Adapter() {
    ZAudioPlugin* plugin = plugin_;
    // Cleared before the release, so that a call coming back meanwhile meets the null checks on
    // plugin_ rather than a plug-in being taken down.
    plugin_ = nullptr;
    // counted_ tells whether initialize ever entered this object in the instance count, as an
    // adapter can be destroyed without having been initialised.
    ZReleasePluginInstance(plugin, ZPluginInstanceKind::Vst3, counted_,
                           "ZAudioPluginVST3Adapter::~ZAudioPluginVST3Adapter");
    if (hostContext_) hostContext_->release();
    hostContext_ = nullptr;
}

tresult ZAudioPluginVST3Adapter::queryInterface(const TUID iid, void** obj) {
    if (!obj) return kInvalidArgument;
    // Each interface is a base with its own address, and the caller receives an untyped pointer.
    // The right static_cast is therefore needed before storing it here; passing on plain this
    // would give the caller the wrong function table.
    void* found = nullptr;
    // FUnknown and IPluginBase always answer the component, so the object has one identity.
    if (FUnknown::iid.Is(iid) || IPluginBase::iid.Is(iid) || IComponent::iid.Is(iid))
        found = static_cast<IComponent*>(this);
    else if (IAudioProcessor::iid.Is(iid))
        found = static_cast<IAudioProcessor*>(this);
    else if (IEditController::iid.Is(iid))
        found = static_cast<IEditController*>(this);
    else if (IEditController2::iid.Is(iid))
        found = static_cast<IEditController2*>(this);
    else if (IUnitInfo::iid.Is(iid))
        found = static_cast<IUnitInfo*>(this);
    else if (IMidiMapping::iid.Is(iid))
        found = static_cast<IMidiMapping*>(this);
    *obj = found;
    if (!found) return kNoInterface;
    // All interfaces share one reference count, so a reference taken through one of them keeps the
    // whole object alive.
    addRef();
    return kResultOk;
}

uint32 ZAudioPluginVST3Adapter::addRef() {
    return ++references_;
}

uint32 ZAudioPluginVST3Adapter::release() {
    const uint32 left = --references_;
    if (left == 0) delete this;
    return left;
}

// Resets the session's fields, then builds in a fixed order: arrangements and channel counts
// first, as BuildBuses reads them, then the lists, then the sample rate, which InitProcessing
// needs. It can run again after terminate.
tresult ZAudioPluginVST3Adapter::initialize(FUnknown* context) {
    if (!plugin_) return kNotInitialized;
    // A second initialize without terminate changes nothing.
    if (initialized_) return kResultOk;
    try {
        // An object is counted once in its life. terminate leaves counted_ set, so a second
        // initialize does not count it again and the destructor gives back a single count.
        if (!counted_) {
            ZSynchronizerGuard guard(&ZPluginInstanceLock(), -1);
            ZEnsurePluginModule();
            ZCountPluginInstance(ZPluginInstanceKind::Vst3);
            counted_ = true;
        }
        initialized_ = true;
        // The context is kept with a reference of its own until terminate or the destructor drops
        // it; RegisterWithRunLoop may ask it for a run loop.
        if (context) {
            context->addRef();
            hostContext_ = context;
        }
        plugin_->hostFormatName = "VST3";
        {
            // Nothing of a previous life reaches the host after a re-initialisation.
            ZSynchronizerGuard guard(outgoingLock_, -1);
            outgoing_.clear();
        }
        // Starting values until setupProcessing brings the host's own: real time, 32-bit samples,
        // blocks of 1024 and 44100 Hz, the same rate the plug-in is given below.
        setup_ = ProcessSetup{kRealtime, kSample32, 1024, 44100.0};
        selectedUnit_ = kRootUnitId;
        lastLatency_ = lastTail_ = 0;
        lastPosition_ = 0.0;
        sendingAutomation_ = false;
        resizing_ = false;
        // -1 means that the host has not named a process mode yet.
        processMode_ = -1;
        plugin_->SetHostAdapter(this);
        inputArrangement_ = outputArrangement_ = sideChainArrangement_ = SpeakerArr::kStereo;
        extraOutputArrangements_.clear();
        plugin_->SetHostChannelsPerBus(2, 2);
        BuildBuses();
        eventInputs_.Clear();
        eventOutputs_.Clear();
        // An event bus exists only for a direction the plug-in uses; otherwise its list stays
        // empty and getBusCount answers 0.
        if (plugin_->receivesMIDI) eventInputs_.Add(u"Midi In", kMain, kDefaultActive).channels = 16;
        if (plugin_->sendsMIDI) eventOutputs_.Add(u"Midi Out", kMain, kDefaultActive).channels = 16;
        BuildParameters();
        plugin_->SetSampleRate(44100);
        plugin_->InitProcessing();
    } catch (const ZException&) {
    } catch (...) {
        ZReportSystemException("ZAudioPluginVST3Adapter::initialize");
    }
    return kResultOk;
}

tresult ZAudioPluginVST3Adapter::terminate() {
    // The next initialize starts afresh; the instance stays counted.
    initialized_ = false;
    audioInputs_.Clear();
    audioOutputs_.Clear();
    eventInputs_.Clear();
    eventOutputs_.Clear();
    parameters_.Clear();
    // The handler is simply forgotten, not released, because setComponentHandler took no
    // reference. plugin_ is kept, so the object can be initialised again.
    handler_ = nullptr;
    if (hostContext_) hostContext_->release();
    hostContext_ = nullptr;
    return kResultOk;
}

// Remakes both audio lists from the plug-in's channel names and the stored arrangements, for
// initialize and for each change made by setBusArrangements. Active flags are carried over by
// index, and a bus beyond the old count keeps its default. After terminate the old lists are
// empty, so all buses start with their defaults.
void ZAudioPluginVST3Adapter::BuildBuses() {
    // Hosts activate buses themselves; a rebuilt bus keeps the state it had.
    std::vector<bool> inputsActive, outputsActive;
    for (int32_t i = 0; i < audioInputs_.GetCount(); ++i)
        inputsActive.push_back(audioInputs_.Get(i)->active);
    for (int32_t i = 0; i < audioOutputs_.GetCount(); ++i)
        outputsActive.push_back(audioOutputs_.Get(i)->active);
    audioInputs_.Clear();
    audioOutputs_.Clear();
    // A bus is a full group of w names: 16 output names with w 2 make 8 buses, and a remainder is
    // left out. The lower limit of 1 keeps the divisions below from dividing by zero.
    const int32_t w = std::max<int32_t>(1, plugin_->channelsPerBus);
    const int32_t inputBuses = plugin_->inputChannelNames.GetCount() / w;
    const int32_t outputBuses = plugin_->outputChannelNames.GetCount() / w;
    if (inputBuses == 1 || inputBuses == 2)
        audioInputs_.Add(u"Stereo In", kMain, kDefaultActive).arrangement = inputArrangement_;
    // The side chain is an auxiliary bus and, unlike the others, starts inactive until the host
    // switches it on.
    if (inputBuses == 2) audioInputs_.Add(u"Sidechain", kAux, 0).arrangement = sideChainArrangement_;
    for (int32_t b = 0; b < outputBuses && b < ZAudioPlugin::MaxBuses; ++b) {
        const std::u16string name = outputBuses == 1 ? std::u16string(u"Stereo Out")
                                                     : u"Stereo Out " + Utf16(ZString::FromInt64(b + 1));
        // Bus 0 takes outputArrangement_. A later bus b takes entry b - 1 of the extra list, so
        // bus 3 reads entry 2, and falls back to the first bus's arrangement when that entry does
        // not exist.
        SpeakerArrangement arrangement = outputArrangement_;
        if (b > 0 && size_t(b - 1) < extraOutputArrangements_.size())
            arrangement = extraOutputArrangements_[b - 1];
        audioOutputs_.Add(name, kMain, kDefaultActive).arrangement = arrangement;
    }
    for (int32_t i = 0; i < audioInputs_.GetCount() && size_t(i) < inputsActive.size(); ++i)
        audioInputs_.Get(i)->active = inputsActive[size_t(i)];
    for (int32_t i = 0; i < audioOutputs_.GetCount() && size_t(i) < outputsActive.size(); ++i)
        audioOutputs_.Get(i)->active = outputsActive[size_t(i)];
}

void ZAudioPluginVST3Adapter::BuildParameters() {
    parameters_.Clear();
    const int32_t n = plugin_->GetParameterCount();
    // A plug-in parameter's tag is its index. Stopping below FirstControllerTag keeps these tags
    // apart from the controller tags added further down.
    for (int32_t i = 0; i < n && ParamID(i) < FirstControllerTag; ++i) {
        const double def = std::clamp(double(float(plugin_->GetParameterDefaultValue(i))), 0.0, 1.0);
        // Type 4 gets a step count of 1, which is a two-state switch in VST3, as the bypass below
        // has; the other types are continuous.
        parameters_.Add(Utf16(plugin_->GetParameterID(i)), plugin_->GetParameterType(i) == 4 ? 1 : 0, def,
                        ParameterInfo::kCanAutomate, ParamID(i));
    }
    // The bypass is not one of the plug-in's indexed parameters. It has a tag of its own, which
    // ApplyParameter, getParamNormalized and setParamNormalized test for before they look at
    // indexes.
    parameters_.Add(u"Bypass", 1, 0.0, ParameterInfo::kCanAutomate | ParameterInfo::kIsBypass, BypassTag);
    // These give getMidiControllerAssignment a target for each controller number. Their flags are
    // 0, so they are not offered for automation. The names count from 1 and the tags from 0:
    // controller 0 is called "Controller 1".
    for (int32_t c = 0; c < ControllerCount; ++c)
        parameters_.Add(u"Controller " + Utf16(ZString::FromInt64(c + 1)), 0, 0.0, 0,
                        FirstControllerTag + ParamID(c));
}

// An unknown media type or direction gives null, which the callers turn into a count of 0 or
// kInvalidArgument.
BusList* ZAudioPluginVST3Adapter::ListOf(MediaType type, BusDirection dir) {
    if (type == kAudio) return dir == kInput ? &audioInputs_ : dir == kOutput ? &audioOutputs_ : nullptr;
    if (type == kEvent) return dir == kInput ? &eventInputs_ : dir == kOutput ? &eventOutputs_ : nullptr;
    return nullptr;
}

int32 ZAudioPluginVST3Adapter::getBusCount(MediaType type, BusDirection dir) {
    BusList* list = ListOf(type, dir);
    return list ? list->GetCount() : 0;
}

tresult ZAudioPluginVST3Adapter::getBusInfo(MediaType type, BusDirection dir, int32 index, BusInfo& info) {
    BusList* list = ListOf(type, dir);
    Bus* bus = list ? list->Get(index) : nullptr;
    if (!bus) return kInvalidArgument;
    bus->GetInfo(info);
    return kResultTrue;
}

tresult ZAudioPluginVST3Adapter::activateBus(MediaType type, BusDirection dir, int32 index, TBool state) {
    BusList* list = ListOf(type, dir);
    Bus* bus = list ? list->Get(index) : nullptr;
    if (!bus) return kInvalidArgument;
    // The flag is just recorded, with no preparation run here; BuildBuses carries it over when the
    // lists are remade.
    bus->active = state != 0;
    return kResultTrue;
}

tresult ZAudioPluginVST3Adapter::setActive(TBool state) {
    ZGuarded("ZAudioPluginVST3Adapter::setActive", [&] {
        // Preparing writes what the editor shows: as a state load, it waits for the GUI's pass.
        ZGuiLockGuard gui;
        // Switching off does nothing. Switching on prepares again, which restarts the filters and
        // queues. InitProcessing takes the editor and processing locks itself, so the GUI lock
        // comes before them here, as in setupProcessing.
        if (state && plugin_) plugin_->InitProcessing();
    });
    return kResultOk;
}

tresult ZAudioPluginVST3Adapter::getState(IBStream* stream) {
    return ZGuarded("ZAudioPluginVSTAdapter::getState", tresult(kResultFalse), [&]() -> tresult {
        if (!stream || !plugin_) return kResultFalse;
        int32_t size = 0;
        ZBuffer bytes = ZPluginState::Save(*plugin_, size);
        uint8_t* data = bytes.GetData();
        int32_t done = 0;
        // Every byte reaches the host's stream, or the project would keep a cut state.
        while (done < size) {
            // A stream may take less than it was offered: with 3000 bytes and 1024 taken each
            // time, the writes start at 0, 1024 and 2048. A write that takes nothing counts as a
            // failure, which also keeps the loop from running forever.
            int32 written = 0;
            if (stream->write(data + done, size - done, &written) != kResultOk || written <= 0)
                return kResultFalse;
            // Limited to what was offered, so that a stream reporting too large a count cannot
            // push done past size.
            done += std::min(written, size - done);
        }
        // An empty state is answered as a failure.
        return size > 0 ? kResultOk : kResultFalse;
    });
}

tresult ZAudioPluginVST3Adapter::setState(IBStream* stream) {
    return ZGuarded("ZAudioPluginVSTAdapter::setState", tresult(kResultFalse), [&]() -> tresult {
        if (!stream || !plugin_) return kResultFalse;
        // The state is gathered whole before the plug-in sees it, so a stream that exceeds the
        // limit is refused with the plug-in still unchanged.
        ZMemoryStream bytes;
        uint8_t piece[1024];
        for (;;) {
            // Reset on each pass, so a read that fails without setting the count ends the loop
            // instead of repeating the previous count.
            int32 got = 0;
            // Some hosts' streams answer a short read as failed yet deliver its bytes: what was
            // delivered counts, and the end is the read that delivers nothing.
            stream->read(piece, int32(sizeof(piece)), &got);
            if (got <= 0) break;
            // A stream reporting more than it was asked for would otherwise make the write below
            // read past the end of piece.
            got = std::min<int32>(got, int32(sizeof(piece)));
            // No further than the limit: a state that large is refused anyway.
            if (int64_t(bytes.GetSize()) + got > std::min<int64_t>(stateLimit, 0x7FFFFFFF))
                return kResultFalse;
            bytes.Write(piece, got);
        }
        ZPluginState::Load(*plugin_, bytes.GetData(), bytes.GetSize(), stateLimit);
        return kResultOk;
    });
}

// Applies as much of the host's proposal as the plug-in can follow. When a bus is too wide, the
// nearest own arrangement is stored and the answer is kResultFalse, after which the host can read
// what was taken through getBusArrangement.
tresult ZAudioPluginVST3Adapter::setBusArrangements(SpeakerArrangement* inputs, int32 numIns,
                                                    SpeakerArrangement* outputs, int32 numOuts) {
    return ZGuarded("ZAudioPluginVSTAdapter::setBusArrangements", tresult(kResultFalse), [&]() -> tresult {
        if (numIns < 0 || numOuts < 0 || (numIns > 0 && !inputs) || (numOuts > 0 && !outputs))
            return kInvalidArgument;
        if (!plugin_) return kResultFalse;
        // Naming fewer buses than exist is allowed; naming more is refused before anything
        // changes.
        if (numIns > audioInputs_.GetCount() || numOuts > audioOutputs_.GetCount()) return kResultFalse;
        const int32_t w = std::max<int32_t>(1, plugin_->channelsPerBus);
        // The widest proposed bus on each side, side chain included. Past the refusal test below
        // neither exceeds w, and these are the widths the plug-in is told. A side with no bus
        // named stays at 0.
        int32_t maxIn = 0, maxOut = 0;
        for (int32 i = 0; i < numIns; ++i)
            maxIn = std::max(maxIn, SpeakerArr::getChannelCount(inputs[i]));
        for (int32 i = 0; i < numOuts; ++i)
            maxOut = std::max(maxOut, SpeakerArr::getChannelCount(outputs[i]));
        // Each bus keeps the arrangement proposed for it, unless it is wider than the plug-in's.
        auto fit = [w](SpeakerArrangement a) {
            // With w 2, a six-channel proposal becomes stereo, while mono is within the width and
            // stays mono.
            return SpeakerArr::getChannelCount(a) > w ? OwnArrangement(w) : a;
        };
        const SpeakerArrangement in = numIns > 0 ? fit(inputs[0]) : inputArrangement_;
        const SpeakerArrangement out = numOuts > 0 ? fit(outputs[0]) : outputArrangement_;
        const bool refused = maxIn > w || maxOut > w;
        // A proposal that changes one side only is applied to that side: answering it as done
        // while nothing changed would leave the host's buses and ours apart.
        if (in == inputArrangement_ && out == outputArrangement_) return refused ? kResultFalse : kResultOk;
        inputArrangement_ = in;
        outputArrangement_ = out;
        if (numIns > 1) sideChainArrangement_ = fit(inputs[1]);
        // Output buses after the first keep theirs unless the proposal names them too.
        std::vector<SpeakerArrangement> extra;
        // Read before BuildBuses clears the list, which is where these arrangements are held.
        for (int32_t b = 1; b < audioOutputs_.GetCount(); ++b)
            extra.push_back(audioOutputs_.Get(b)->arrangement);
        // extra has one entry less than there are output buses, and numOuts was checked against
        // that number above, so i - 1 stays within it.
        for (int32 i = 1; i < numOuts; ++i)
            extra[size_t(i - 1)] = fit(outputs[i]);
        extraOutputArrangements_ = extra;
        BuildBuses();
        // The buses have already been remade at this point; a refusal only skips telling the
        // plug-in the proposed widths, which are more than it can take.
        if (refused) return kResultFalse;
        plugin_->SetHostChannelsPerBus(maxIn, maxOut);
        return kResultOk;
    });
}

tresult ZAudioPluginVST3Adapter::getBusArrangement(BusDirection dir, int32 index,
                                                   SpeakerArrangement& arrangement) {
    BusList* list = ListOf(kAudio, dir);
    Bus* bus = list ? list->Get(index) : nullptr;
    if (!bus) return kInvalidArgument;
    arrangement = bus->arrangement;
    return kResultTrue;
}

uint32 ZAudioPluginVST3Adapter::getLatencySamples() {
    return ZGuarded("ZAudioPluginVST3Adapter::getLatencySamples", uint32(0), [&] {
        if (!plugin_) return uint32(0);
        lastLatency_ = plugin_->GetTotalLatency();
        // A negative latency is reported as 0, because the unsigned conversion would turn -1 into
        // 4294967295.
        return uint32(std::max(0, lastLatency_));
    });
}

uint32 ZAudioPluginVST3Adapter::getTailSamples() {
    return ZGuarded("ZAudioPluginVST3Adapter::getTailSamples", kNoTail, [&] {
        if (!plugin_) return kNoTail;
        lastTail_ = plugin_->GetTailSamples();
        // A negative length from the plug-in stands for a tail that does not end. With no plug-in
        // the answer is kNoTail.
        return lastTail_ < 0 ? kInfiniteTail : uint32(lastTail_);
    });
}

tresult ZAudioPluginVST3Adapter::setupProcessing(ProcessSetup& setup) {
    return ZGuarded("ZAudioPluginVSTAdapter::setupProcessing", tresult(kResultFalse), [&]() -> tresult {
        ZGuiLockGuard gui;
        processMode_ = setup.processMode;
        // The plug-in takes whole rates, so 44099.6 becomes 44100, while setup_ keeps the host's
        // figure as given.
        const double rounded = RoundHalfUp(setup.sampleRate);
        // Set before InitProcessing, which makes the block buffers for this many frames.
        // SetMaxBlockFrames limits the value to 1..65536.
        if (plugin_ && setup.maxSamplesPerBlock > 0) plugin_->SetMaxBlockFrames(setup.maxSamplesPerBlock);
        // A rate of 100 or less, one beyond the int32 range or a NaN, which fails both
        // comparisons, leaves the earlier preparation standing. The upper bound also keeps the
        // conversion below defined.
        if (plugin_ && rounded > 100 && rounded <= 2147483647.0) {
            plugin_->SetSampleRate(int32_t(rounded));
            plugin_->InitProcessing();
        }
        setup_.maxSamplesPerBlock = setup.maxSamplesPerBlock;
        setup_.processMode = setup.processMode;
        setup_.sampleRate = setup.sampleRate;
        // An unsupported sample format is refused after the rate and block size have been taken
        // over; the format set earlier stays.
        if (canProcessSampleSize(setup.symbolicSampleSize) != kResultTrue) return kResultFalse;
        setup_.symbolicSampleSize = setup.symbolicSampleSize;
        return kResultOk;
    });
}

// A negative count is raised to 0 before the unsigned conversion, which would otherwise make it
// huge and let nearly any tag through.
bool ZAudioPluginVST3Adapter::IsPluginTag(ParamID tag) const {
    // The plug-in's internal parameters after the listed ones are not the host's to reach.
    return plugin_ && tag < FirstControllerTag && tag < ParamID(std::max(0, plugin_->GetParameterCount()));
}

// Hands one host value to the part of the plug-in its tag belongs to; an unknown tag is ignored.
// plugin_ must not be null, which process checks before calling.
void ZAudioPluginVST3Adapter::ApplyParameter(ParamID tag, double value) {
    // A value meeting a state load is dropped.
    ZLock& state = plugin_->GetStateLock();
    // A timeout of 0 tries the lock without waiting, so the audio thread is not held up while a
    // state is being loaded.
    if (state.Lock(0) != 0) return;
    // Unlocks on each way out, including the early return below and an exception. It is declared
    // before the processing guard, so the processing lock is released first.
    struct Release {
        ZLock& lock;
        ~Release() { lock.Unlock(); }
    } release{state};
    ZSynchronizerGuard processing(plugin_->GetProcessingLock(), -1);
    if (tag == BypassTag) {
        // The editor's bypass switch reads the flag while it paints.
        ZRelaxedStore(plugin_->bypass, value > 0.5);
    } else if (tag == PitchBendTag) {
        // The normalised 0..1 range is stretched to -1..1, so 0.5 becomes 0, the wheel's centre.
        plugin_->ProcessPitchBend(0, plugin_->beatPosition, 0, value * 2 - 1);
    } else if (tag >= FirstControllerTag && tag < PitchBendTag) {
        // The controller number is the distance from the first controller tag: FirstControllerTag
        // + 7 is controller 7.
        plugin_->ProcessMIDIController(0, plugin_->beatPosition, 0, int32_t(tag - FirstControllerTag), value);
    } else if (IsPluginTag(tag)) {
        // A value arriving while SendAutomation is reporting one is taken as its echo and dropped.
        if (sendingAutomation_) return;
        plugin_->SetParameterIfChanged(int32_t(tag), value, false);
    }
}

// Takes over the fields the host marks as valid; an unmarked position, tempo, time signature or
// bar start keeps its value from an earlier block. Runs before TakeEvents, which places notes by
// the position and tempo set here.
void ZAudioPluginVST3Adapter::TakeProcessContext(const ProcessContext& context) {
    if (!plugin_->wantsTimeInfo) return;
    const uint32 s = context.state;
    if (s & ProcessContext::kProjectTimeMusicValid) plugin_->beatPosition = context.projectTimeMusic;
    if (s & ProcessContext::kTempoValid) plugin_->tempo = context.tempo;
    if (s & ProcessContext::kTimeSigValid) {
        plugin_->numerator = context.timeSigNumerator;
        plugin_->denominator = context.timeSigDenominator;
    }
    if (s & ProcessContext::kBarPositionValid) {
        // Snaps the bar start to the grid of the time signature. A denominator of 8 gives k 2, so
        // 3.4999 becomes 6.9998, rounds to 7 and ends as 3.5. Denominators of 4 and below give k
        // 1, whole quarter notes; the lower limit of 1 prevents a division by zero.
        const int32_t k = std::max<int32_t>(1, context.timeSigDenominator / 4);
        plugin_->barStart = RoundHalfUp(k * context.barPositionMusic) / k;
    }
    // A cycle counts only when its end lies after its start; otherwise both ends become -1, which
    // marks that there is none.
    if ((s & ProcessContext::kCycleActive) && context.cycleEndMusic - 1e-20 > context.cycleStartMusic) {
        plugin_->cycleStart = context.cycleStartMusic;
        plugin_->cycleEnd = context.cycleEndMusic;
    } else {
        plugin_->cycleStart = -1.0;
        plugin_->cycleEnd = -1.0;
    }
    if (s & ProcessContext::kPlaying) {
        // A jump of more than 2 quarter notes leaves playing as it was for this block. Starting at
        // 16 with a last position of 0 differs by 16, so nothing is switched on; the position is
        // then remembered, and the next block, a fraction of a beat later, sets playing.
        if (std::fabs(lastPosition_ - context.projectTimeMusic) <= 2.0) plugin_->playing = true;
        lastPosition_ = context.projectTimeMusic;
    } else {
        plugin_->playing = false;
    }
}

void ZAudioPluginVST3Adapter::TakeEvents(IEventList& events) {
    const int32 count = events.getEventCount();
    for (int32 i = 0; i < count; ++i) {
        Event e{};
        if (events.getEvent(i, e) != kResultOk) continue;
        if (e.type == Event::kNoteOnEvent || e.type == Event::kNoteOffEvent) {
            // The event's payloads share storage, so only the member that matches its type may be
            // read.
            const bool on = e.type == Event::kNoteOnEvent;
            const int32_t channel = on ? e.noteOn.channel : e.noteOff.channel;
            const int32_t pitch = on ? e.noteOn.pitch : e.noteOff.pitch;
            // Only real channels and notes reach the counters.
            if (channel < 0 || channel > 15 || pitch < 0 || pitch > 127) continue;
            ZMIDINoteEvent note;
            note.deltaFrames = e.sampleOffset;
            // Turns the sample offset into quarter notes after the block's start. At 120 beats per
            // minute and 48000 Hz, offset 24000 gives 24000 x 120 / (48000 x 60) = 1. The test on
            // the rate avoids a division by zero.
            if (plugin_->wantsTimeInfo && plugin_->hostSampleRate > 0)
                note.position = plugin_->beatPosition +
                                e.sampleOffset * plugin_->tempo / (double(plugin_->hostSampleRate) * 60.0);
            note.channel = uint8_t(channel);
            note.note = uint8_t(pitch);
            note.velocity = double(on ? e.noteOn.velocity : e.noteOff.velocity);
            note.on = on;
            plugin_->ProcessNotePerform(note);
        } else if (e.type == Event::kDataEvent) {
            // One channel message, only when the event's bytes cover it.
            if (!e.data.bytes || e.data.size < 1) continue;
            const int32_t length = MessageLength(e.data.bytes[0]);
            if (length == 0 || e.data.size < uint32(length)) continue;
            // Four zeroed bytes, so a two-byte message such as a program change is passed on with
            // 0 in its unused places.
            unsigned char message[4] = {};
            std::memcpy(message, e.data.bytes, size_t(length));
            plugin_->ProcessMIDIEvent(e.sampleOffset, message);
        }
    }
}

void ZAudioPluginVST3Adapter::ProcessAudio(ProcessData& data) {
    // Other than 32-bit samples: no buffer is touched.
    if (data.symbolicSampleSize != kSample32) return;
    if (data.numInputs <= 0 && data.numOutputs <= 0) return;
    // Eight places for each bus, so channel 0 of bus 1 is slot 8. A slot stays null when the host
    // gave no buffer for it.
    float* inputs[ZAudioPlugin::SlotCount] = {};
    float* outputs[ZAudioPlugin::SlotCount] = {};
    auto arrange = [](AudioBusBuffers* buses, int32 hostCount, int32_t pluginCount, float** slots) {
        if (!buses) return;
        // Limited by what the host passes, what the plug-in has and MaxBuses, so neither the
        // host's array nor the slots are overrun.
        const int32_t n = std::min<int32_t>({hostCount, pluginCount, ZAudioPlugin::MaxBuses});
        for (int32_t j = 0; j < n; ++j) {
            const AudioBusBuffers& bus = buses[j];
            if (!bus.channelBuffers32) continue;
            const int32_t channels = std::clamp<int32_t>(bus.numChannels, 0, 8);
            for (int32_t c = 0; c < channels; ++c)
                slots[j * 8 + c] = bus.channelBuffers32[c];
        }
    };
    arrange(data.inputs, data.numInputs, plugin_->GetInputBusCount(), inputs);
    arrange(data.outputs, data.numOutputs, plugin_->GetOutputBusCount(), outputs);
    plugin_->ProcessBlock(inputs, outputs, data.numSamples, true);
}

// One block, or a flush without samples. The order matters: parameters take effect before the
// notes and audio of the same block, and the time information is in place before events are given
// their positions.
tresult ZAudioPluginVST3Adapter::process(ProcessData& data) {
    ZGuarded("ZAudioPluginVST3Adapter::process", [&] {
        if (!plugin_) return;
        plugin_->MarkAudioThread();
        // Parameter changes first: a call without samples is how hosts flush them.
        if (IParameterChanges* changes = data.inputParameterChanges) {
            const int32 queues = changes->getParameterCount();
            for (int32 i = 0; i < queues; ++i) {
                IParamValueQueue* queue = changes->getParameterData(i);
                if (!queue) continue;
                const int32 points = queue->getPointCount();
                if (points <= 0) continue;
                int32 offset = 0;
                ParamValue value = 0;
                // Just the last point of each queue is used and its offset is ignored: a ramp of
                // several points within a block arrives as its final value, ahead of the audio.
                if (queue->getPoint(points - 1, offset, value) != kResultOk) continue;
                ApplyParameter(queue->getParameterId(), value);
            }
        }
        // A flush ends here, so notes already waiting in outgoing_ stay there until a call that
        // has samples.
        if (data.numSamples <= 0) return;
        if (data.processContext) TakeProcessContext(*data.processContext);
        if (data.inputEvents) TakeEvents(*data.inputEvents);
        // The queue's lock is taken only after the audio is done, so GenerateMIDIEvent can take it
        // while the block is being worked on.
        ProcessAudio(data);
        // The block's notes go out with it; without a list to take them they are dropped, so the
        // queue never grows across blocks nor hands on stale notes later.
        ZSynchronizerGuard guard(outgoingLock_, -1);
        if (data.outputEvents)
            for (Event& e : outgoing_)
                data.outputEvents->addEvent(e);
        outgoing_.clear();
    });
    return kResultOk;
}

tresult ZAudioPluginVST3Adapter::getParameterInfo(int32 index, ParameterInfo& info) {
    Parameter* p = parameters_.GetByIndex(index);
    if (!p) return kResultFalse;
    info = p->info;
    return kResultTrue;
}

tresult ZAudioPluginVST3Adapter::getParamStringByValue(ParamID id, ParamValue value, String128 string) {
    if (!string) return kInvalidArgument;
    // The size is taken from the type, since an array parameter is really a pointer and
    // sizeof(string) would clear only a few bytes. Clearing first leaves an empty text if the
    // calls below fail.
    std::memset(string, 0, sizeof(String128));
    return ZGuarded(
        "ZAudioPluginVST3Adapter::getParamStringByValue", tresult(kResultFalse), [&]() -> tresult {
            if (!plugin_) return kResultFalse;
            if (!IsPluginTag(id)) return kResultFalse;
            ZVst3CopyString128(string, Utf16(plugin_->GetParameterValueNameFrom01(int32_t(id), value)));
            return kResultOk;
        });
}

tresult ZAudioPluginVST3Adapter::getParamValueByString(ParamID id, TChar* string, ParamValue& value) {
    if (!string) return kInvalidArgument;
    return ZGuarded("ZAudioPluginVST3Adapter::getParamValueByString", tresult(kResultFalse),
                    [&]() -> tresult {
                        if (!plugin_) return kResultFalse;
                        // The bypass and controller tags have no text to parse here; value is then
                        // left untouched.
                        if (!IsPluginTag(id)) return kResultFalse;
                        value = plugin_->ParseParameterValueName(int32_t(id), ZString(string));
                        return kResultOk;
                    });
}

// Answers from the plug-in's live settings, not from the copy in parameters_. Controller tags and
// unknown ones read as 0.
ParamValue ZAudioPluginVST3Adapter::getParamNormalized(ParamID id) {
    return ZGuarded("ZAudioPluginVST3Adapter::getParamNormalized", 0.0, [&] {
        if (!plugin_) return 0.0;
        if (id == BypassTag) return ZRelaxedLoad(plugin_->bypass) ? 1.0 : 0.0;
        if (!IsPluginTag(id)) return 0.0;
        return plugin_->GetParameter(int32_t(id));
    });
}

tresult ZAudioPluginVST3Adapter::setParamNormalized(ParamID id, ParamValue value) {
    Parameter* p = parameters_.Get(id);
    if (!p) return kResultFalse;
    value = std::clamp(value, 0.0, 1.0);
    // For a controller tag this stored copy is the whole effect; controller values reach the
    // plug-in through ApplyParameter during process.
    p->value = value;
    // The host reads back what it set, and saves it, without a block in between: the plug-in
    // takes the value at once. Our own report coming back from the host is the value we hold.
    ZGuarded("ZAudioPluginVST3Adapter::setParamNormalized", [&] {
        if (!plugin_ || sendingAutomation_) return;
        if (id == BypassTag) {
            ZRelaxedStore(plugin_->bypass, value > 0.5);
        } else if (IsPluginTag(id)) {
            plugin_->SetParameterIfChanged(int32_t(id), value, false);
        }
    });
    return kResultTrue;
}

tresult ZAudioPluginVST3Adapter::setComponentHandler(IComponentHandler* handler) {
    // Kept without a reference until terminate clears it. It may be null, so the calls towards the
    // host test it first.
    handler_ = handler;
    return kResultOk;
}

IPlugView* ZAudioPluginVST3Adapter::createView(FIDString name) {
    return ZGuarded("ZAudioPluginVST3Adapter::createView", static_cast<IPlugView*>(nullptr),
                    [&]() -> IPlugView* {
                        if (!name || std::strcmp(name, "editor") != 0) return nullptr;
                        auto* view = new ZEditor(this);
                        // The newest view becomes the current one. The frame belonged to the view
                        // before it, so it is forgotten until the host calls setFrame on this one.
                        currentView_ = view;
                        frame_ = nullptr;
                        return view;
                    });
}

// Bus and channel are ignored, so all channels share one set of parameters: controller 7 on any
// channel maps to FirstControllerTag + 7, which ApplyParameter turns back into 7.
tresult ZAudioPluginVST3Adapter::getMidiControllerAssignment(int32 bus, int16_t channel,
                                                             CtrlNumber controller, ParamID& id) {
    // Only the 130 controller parameters exist; other numbers name nothing.
    if (controller < 0 || controller >= ControllerCount) return kResultFalse;
    id = FirstControllerTag + ParamID(controller);
    return kResultOk;
}

// The plug-in's calls.

void ZAudioPluginVST3Adapter::SendAutomation(int32_t index, double value) {
    ZGuarded("ZAudioPluginVSTAdapter::SendAutomation", [&] {
        if (!plugin_ || !handler_ || index < 0 || index >= plugin_->GetParameterCount()) return;
        // While this is set, setParamNormalized and ApplyParameter ignore values for the plug-in's
        // own parameters, so a host that answers the edit at once does not write the value back.
        sendingAutomation_ = true;
        handler_->performEdit(ParamID(index), value);
        sendingAutomation_ = false;
    });
    // Repeated outside the guarded body, because an exception from the host skips the reset above;
    // a flag left set would block later host values.
    sendingAutomation_ = false;
}

void ZAudioPluginVST3Adapter::SendBypassAutomation(bool on) {
    ZGuarded("ZAudioPluginVSTAdapter::SendBypassAutomation", [&] {
        if (!handler_) return;
        // setParamNormalized ignores the host's answer while this is set, so the bypass flag is
        // not written a second time.
        sendingAutomation_ = true;
        handler_->performEdit(BypassTag, on ? 1.0 : 0.0);
        sendingAutomation_ = false;
    });
    // Covers an exception thrown by performEdit, as in SendAutomation.
    sendingAutomation_ = false;
}

// Queues a note for the host; process sends it with the block's other notes. Messages other than
// note-on and note-off are dropped. For a note, bytes must hold all three bytes of the message.
void ZAudioPluginVST3Adapter::GenerateMIDIEvent(int32_t deltaFrames, const unsigned char* bytes) {
    ZGuarded("ZAudioPluginVSTAdapter::GenerateMIDIEvent", [&] {
        if (!bytes) return;
        const int32_t type = bytes[0] & 0xF0;
        if (type != 0x90 && type != 0x80) return;
        Event e{};
        e.busIndex = 0;
        e.sampleOffset = deltaFrames;
        if (type == 0x90) {
            e.type = Event::kNoteOnEvent;
            e.noteOn.channel = int16_t(bytes[0] & 0x0F);
            e.noteOn.pitch = int16_t(bytes[1]);
            // Maps 0..127 to 0..1: 127 gives 1.0 and 64 about 0.504.
            e.noteOn.velocity = float(bytes[2] * (1.0 / 127));
            // -1 tells a VST3 host that the note carries no identifier, so it is matched by
            // channel and pitch.
            e.noteOn.noteId = -1;
        } else {
            e.type = Event::kNoteOffEvent;
            e.noteOff.channel = int16_t(bytes[0] & 0x0F);
            e.noteOff.pitch = int16_t(bytes[1]);
            e.noteOff.velocity = float(bytes[2] / 127.0);
            e.noteOff.noteId = -1;
        }
        ZSynchronizerGuard guard(outgoingLock_, -1);
        outgoing_.push_back(e);
    });
}

void ZAudioPluginVST3Adapter::ReportLatency() {
    ZGuarded("ZAudioPluginVST3Adapter::ReportLatency", [&] {
        // The notice makes the host ask getLatencySamples again, possibly before this call
        // returns. UpdateLatency calls it only when the figure has changed, and does so from
        // InitProcessing with the editor and processing locks held.
        if (handler_) handler_->restartComponent(kLatencyChanged);
    });
}

bool ZAudioPluginVST3Adapter::ChangeEditorSize(int32_t width, int32_t height) {
    // Asking the host to resize can lead through onSize and the editor's own size change back to
    // here. Answering true at once ends that circle.
    if (resizing_) return true;
    const bool asked = ZGuarded("ZAudioPluginVST3Adapter::ChangeEditorSize", false, [&] {
        if (!plugin_ || !plugin_->GetEditor() || !currentView_ || !frame_) return false;
        resizing_ = true;
        ViewRect rect{0, 0, width, height};
        frame_->resizeView(currentView_, &rect);
        // True means that the host was asked, not that it agreed: the answer from resizeView is
        // not looked at.
        return true;
    });
    // Cleared outside the guarded body, so that an exception from the host does not leave it set
    // and turn each later request into an empty success.
    resizing_ = false;
    return asked;
}
