/*
 * Runs one ZAudioPlugin as a VST 2 effect: host calls are checked, converted and handed to the
 * plug-in, and the plug-in's own calls travel back to the host. A processing call first takes the
 * host's transport, then lays out the host's channel pointers in the slot tables ProcessBlock
 * reads, and last sends the MIDI the plug-in has queued. That queue is filled and emptied under
 * outgoingLock_. The constructor settles channel counts and flags before it calls resume, which
 * reads them; the destructor clears plugin_ first, so the methods test it. The nested ZEditor
 * reaches the plug-in through the adapter to embed, serve and detach the editor window.
 */
#include "plugin/ZAudioPluginVSTAdapter.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/ZEventTarget.h"
#include "core/ZException.h"
#include "core/ZString.h"
#include "gui/ZGuiLock.h"
#include "gui/ZWindows.h"
#include "gui/win32/ZMessageLoopCounter.h"
#include "gui/win32/ZWindowSystemMSWindows.h"
#include "platform/win32/WinUser.h"
#include "platform/win32/WindowEmulation.h"
#include "plugin/ZAudioPlugin.h"
#include "plugin/ZAudioPluginEditor.h"
#include "plugin/ZEditorEmbedding.h"
#include "plugin/ZPluginInstances.h"
#include "plugin/ZPluginState.h"

namespace Vst2 {

namespace {

// Rounds to the nearest integer, halves up.
double RoundHalfUp(double x) {
    // Halves go up for negative values too: -2.5 becomes -2, where std::round would give -3.
    return std::floor(x + 0.5);
}

// Makes the list exactly count long, cutting from the end or adding empty names. The length
// matters beyond the labels: setSpeakerArrangement and the pin queries take it as the plug-in's
// channel count.
void ResizeNames(ZStringList& names, int32_t count) {
    if (names.GetCount() > count) names.Truncate(count);
    while (names.GetCount() < count)
        names.Add(ZString());
}

} // namespace

// The editor wrapper.

namespace {

// The size answer of every instance: hosts read it before their next editor call.
ERect EditorRect{0, 0, 0, 0};

} // namespace

// The adapter is kept under its own type as well, because each editor call asks it for the plug-in
// afresh instead of storing a plug-in pointer that could outlive the plug-in.
ZAudioPluginVSTAdapter::ZEditor::ZEditor(ZAudioPluginVSTAdapter* adapter)
    : AEffEditor(adapter), adapter_(adapter) {}

// Answers the size in pixels, making sure first that there is an editor to measure. The caller's
// pointer is nulled before anything can fail, so a false answer does not leave an old rectangle
// behind.
bool ZAudioPluginVSTAdapter::ZEditor::getRect(ERect** rect) {
    return ZGuarded("ZAudioPluginVSTAdapter::ZEditor::getRect", false, [&] {
        if (!rect) return false;
        *rect = nullptr;
        ZAudioPlugin* plugin = adapter_->GetPlugin();
        if (!plugin || !ZEnsureEditor(*plugin, false)) return false;
        int32_t width = 0, height = 0;
        if (!ZReadEditorSize(*plugin, width, height)) return false;
        // The fields run top, left, bottom, right, so height comes before width. They are 16 bits
        // wide: a height of 40000 is reported as 32767 rather than wrapping to a negative number.
        EditorRect = {0, 0, int16_t(std::min(height, 32767)), int16_t(std::min(width, 32767))};
        *rect = &EditorRect;
        return true;
    });
}

// Embeds the editor in the host's window. A null parent is refused before an editor is made for
// it.
bool ZAudioPluginVSTAdapter::ZEditor::open(void* parent) {
    return ZGuarded("ZAudioPluginVSTAdapter::ZEditor::open", false, [&] {
        systemWindow = parent;
        ZAudioPlugin* plugin = adapter_->GetPlugin();
        if (!plugin || !parent) return false;
        ZEnsureEditor(*plugin, true);
        // A VST 2.4 host does not map the window: the plug-in does.
        return ZEmbedEditor(*plugin, parent, false);
    });
}

void ZAudioPluginVSTAdapter::ZEditor::close() {
    ZGuarded("ZAudioPluginVSTAdapter::ZEditor::close", [&] {
        if (ZAudioPlugin* plugin = adapter_->GetPlugin()) ZDetachEditor(*plugin);
    });
    // Outside the guarded body, so the window is forgotten even when there is no plug-in left to
    // detach.
    systemWindow = nullptr;
}

// The host's periodic call, and the place where deferred work gets done: the plug-in's pending
// update and the queued event calls run here even while the editor is closed. The GUI lock is held
// across all three steps.
void ZAudioPluginVSTAdapter::ZEditor::idle() {
    ZGuarded("ZAudioPluginVSTAdapter::ZEditor::idle", [&] {
        ZGuiLockGuard gui;
        ZAudioPlugin* plugin = adapter_->GetPlugin();
        // The window system's pass only while the editor is open: some hosts idle without one.
        if (plugin && plugin->editorOpen) ZPumpEditorEvents();
        if (plugin) plugin->ProcessUpdate();
        ZGlobalEventProcessor.ExecuteEvents();
    });
}

// The answer tells the host whether the editor used the key; with false the host is free to treat
// it as its own shortcut. Without an editor the key is left to the host.
bool ZAudioPluginVSTAdapter::ZEditor::onKeyDown(VstKeyCode& keyCode) {
    return ZGuarded("ZAudioPluginVSTAdapter::ZEditor::onKeyDown", false, [&] {
        ZAudioPlugin* plugin = adapter_->GetPlugin();
        if (!plugin || !plugin->GetEditor()) return false;
        return ProcessVSTKeyDown(true, keyCode.virt, keyCode.character, plugin->GetEditor()) != 0;
    });
}

bool ZAudioPluginVSTAdapter::ZEditor::onKeyUp(VstKeyCode& keyCode) {
    return ZGuarded("ZAudioPluginVSTAdapter::ZEditor::onKeyUp", false, [&] {
        ZAudioPlugin* plugin = adapter_->GetPlugin();
        if (!plugin || !plugin->GetEditor()) return false;
        return ProcessVSTKeyDown(false, keyCode.virt, keyCode.character, plugin->GetEditor()) != 0;
    });
}

// The adapter.

ZAudioPluginVSTAdapter::ZAudioPluginVSTAdapter(audioMasterCallback audioMaster, ZAudioPlugin* plugin)
    : AudioEffectX(audioMaster, 0, plugin ? plugin->GetParameterCount() : 0),
      stateLimit(ZPluginState::DefaultLimit), plugin_(plugin) {
    // Counted before the null test, so an adapter without a plug-in counts too; the destructor
    // hands back the same kind in either case.
    ZCountPluginInstance(ZPluginInstanceKind::Vst2);
    if (!plugin_) return;
    try {
        plugin_->hostFormatName = "VST";
        lastPosition_ = 0.0;
        plugin_->SetHostAdapter(this);
        // Without a host callback there is nobody to ask for a version or to notify, so channel
        // counts, flags and latency are left alone and only the editor and the processing state
        // are set up.
        if (audioMaster) {
            int32_t outputs = plugin_->outputChannelNames.GetCount();
            int32_t inputs = plugin_->inputChannelNames.GetCount();
            const int32_t version = getMasterVersion();
            const int32_t w = std::max<int32_t>(1, plugin_->channelsPerBus);
            // Each bus is cut down to two channels, and the total never grows. With 8 channels per
            // bus, 16 inputs are two buses and become 4; with 1 per bus, 3 inputs would give 6 and
            // stay 3. The names are resized with the counts, and channelsPerBus follows, because
            // PerformProcessing steps through the host's array by it.
            if (version < 2300 && inputs > 0) {
                // Hosts older than 2.3 know stereo buses only.
                inputs = std::min(inputs, (inputs / w) * 2);
                outputs = std::min(outputs, 2);
                ResizeNames(plugin_->inputChannelNames, inputs);
                ResizeNames(plugin_->outputChannelNames, outputs);
                plugin_->channelsPerBus = 2;
            }
            // Only the count told to the host is raised here. The name list keeps its length, so
            // getInputProperties answers false for the added channels.
            if (version < 100 && inputs < 2) inputs = 2;
            cEffect.flags |= effFlagsCanReplacing | effFlagsProgramChunks;
            setNumOutputs(outputs);
            setNumInputs(inputs);
            setUniqueID(ZVst2FourCC('Z', 'A', 'e', 'f'));
            // Must come before resume, which reads the synth flag to decide whether to ask the
            // host for events. An effect that takes MIDI but also has audio inputs is not a synth.
            isSynth(plugin_->receivesMIDI && inputs == 0);
            ReportLatency();
            resume();
        }
        // The base class owns the editor from here on and deletes it in its own destructor, after
        // this class's destructor has already cleared plugin_. The editor's methods therefore have
        // to test GetPlugin.
        setEditor(new ZEditor(this));
        plugin_->InitProcessing();
        sendingAutomation_ = false;
    } catch (const ZException&) {
    } catch (...) {
        ZReportSystemException("ZAudioPluginVSTAdapter::ZAudioPluginVSTAdapter");
    }
}

// The member is cleared before the plug-in is released, so a call that comes back into the adapter
// during the release finds no plug-in instead of one that is half gone.
ZAudioPluginVSTAdapter::~ZAudioPluginVSTAdapter() {
    ZAudioPlugin* plugin = plugin_;
    plugin_ = nullptr;
    ZReleasePluginInstance(plugin, ZPluginInstanceKind::Vst2, true,
                           "ZAudioPluginVSTAdapter::~ZAudioPluginVSTAdapter");
}

bool ZAudioPluginVSTAdapter::Listed(int32_t index) const {
    // The plug-in's internal parameters after the listed ones are not the host's to reach.
    return plugin_ && index >= 0 && index < plugin_->GetParameterCount();
}

// Writes at most length bytes and then a terminator, so the target needs room for length + 1. With
// a length of 8, a text of 12 bytes is cut to its first 8 and the zero goes to target[8]. An empty
// text still writes the zero.
void ZAudioPluginVSTAdapter::CopyText(char* target, const ZString& text, int32_t length) {
    if (!target) return;
    const ZBuffer bytes = text.ToAscii(false);
    const int32_t n = std::clamp<int32_t>(bytes.GetSize(), 0, length);
    if (n > 0) std::memcpy(target, bytes.GetData(), size_t(n));
    target[n] = 0;
}

// Answers 1 for yes, -1 for no and 0 for a question it does not know. The MIDI answers follow the
// plug-in's flags, and resume relies on them to decide whether to ask for events.
intptr_t ZAudioPluginVSTAdapter::canDo(char* text) {
    return ZGuarded("ZAudioPluginVSTAdapter::canDo", intptr_t(0), [&]() -> intptr_t {
        if (!text || !plugin_) return 0;
        static const char* const receive[] = {"receiveVstEvents", "receiveVstEvent", "receiveVstMidiEvents",
                                              "receiveVstMidiEvent"};
        static const char* const send[] = {"sendVstEvents", "sendVstEvent", "sendVstMidiEvents",
                                           "sendVstMidiEvent"};
        static const char* const yes[] = {"plugAsChannelInsert", "canMono", "plugAsSend",
                                          "receiveVstTimeInfo"};
        for (const char* t : receive)
            if (std::strcmp(text, t) == 0) return plugin_->receivesMIDI ? 1 : -1;
        for (const char* t : send)
            if (std::strcmp(text, t) == 0) return plugin_->sendsMIDI ? 1 : -1;
        for (const char* t : yes)
            if (std::strcmp(text, t) == 0) return 1;
        if (std::strcmp(text, "bypass") == 0) return -1;
        return 0;
    });
}

int32_t ZAudioPluginVSTAdapter::getAutomationState() {
    return ZGuarded("ZAudioPluginVSTAdapter::getAutomationState", int32_t(0), [&] {
        return plugin_ && plugin_->GetParameterCount() > 0 ? int32_t(kVstAutomationReadWrite)
                                                           : int32_t(kVstAutomationUnsupported);
    });
}

// Some hosts answer an automation report by setting the same parameter at once. SendAutomation
// raises sendingAutomation_ around its report, and while it is up changes from the host are
// dropped here.
void ZAudioPluginVSTAdapter::setParameter(int32_t index, float value) {
    ZGuarded("ZAudioPluginVSTAdapter::setParameter", [&] {
        // The echo of a change the adapter itself is reporting.
        if (sendingAutomation_ || !Listed(index)) return;
        plugin_->SetParameter(index, double(value), false);
    });
}

float ZAudioPluginVSTAdapter::getParameter(int32_t index) {
    return ZGuarded("ZAudioPluginVSTAdapter::getParameter", 0.0f,
                    [&] { return Listed(index) ? float(plugin_->GetParameter(index)) : 0.0f; });
}

// The host gets the parameter's ID as its name. The text is emptied first, so an unlisted index or
// a failure leaves a valid empty string; the display and label queries below do the same.
void ZAudioPluginVSTAdapter::getParameterName(int32_t index, char* text) {
    if (!text) return;
    *text = 0;
    ZGuarded("ZAudioPluginVSTAdapter::getParameterName", [&] {
        if (Listed(index)) CopyText(text, plugin_->GetParameterID(index), ParameterTextLength);
    });
}

void ZAudioPluginVSTAdapter::getParameterDisplay(int32_t index, char* text) {
    if (!text) return;
    *text = 0;
    ZGuarded("ZAudioPluginVSTAdapter::getParameterDisplay", [&] {
        if (Listed(index)) CopyText(text, plugin_->GetParameterValueName(index), ParameterTextLength);
    });
}

void ZAudioPluginVSTAdapter::getParameterLabel(int32_t index, char* text) {
    if (!text) return;
    *text = 0;
    ZGuarded("ZAudioPluginVSTAdapter::getParameterLabel", [&] {
        if (Listed(index)) CopyText(text, plugin_->GetParameterUnitsName(index), ParameterTextLength);
    });
}

// Without a plug-in the answer is still true, with an empty name.
bool ZAudioPluginVSTAdapter::getEffectName(char* name) {
    if (!name) return false;
    *name = 0;
    return ZGuarded("ZAudioPluginVSTAdapter::getEffectName", false, [&] {
        if (plugin_) CopyText(name, plugin_->productName, EffectNameLength);
        return true;
    });
}

bool ZAudioPluginVSTAdapter::getProductString(char* text) {
    if (!text) return false;
    *text = 0;
    return ZGuarded("ZAudioPluginVSTAdapter::getProductString", false, [&] {
        if (plugin_) CopyText(text, plugin_->productName, VendorTextLength);
        return true;
    });
}

bool ZAudioPluginVSTAdapter::getVendorString(char* text) {
    if (!text) return false;
    *text = 0;
    return ZGuarded("ZAudioPluginVSTAdapter::getVendorString", false, [&] {
        if (plugin_) CopyText(text, plugin_->makerName, VendorTextLength);
        return true;
    });
}

void ZAudioPluginVSTAdapter::setSampleRate(float rate) {
    ZGuarded("ZAudioPluginVSTAdapter::setSampleRate", [&] {
        // Preparing writes what the editor shows: as a state load, it waits for the GUI's pass.
        ZGuiLockGuard gui;
        AudioEffectX::setSampleRate(rate);
        const double rounded = RoundHalfUp(double(rate));
        // Written as a negated comparison so that a NaN rate is refused as well. The upper bound
        // keeps the cast to int32_t defined. A rate of 44099.6 reaches the plug-in as 44100; a
        // refused one leaves the plug-in at its earlier rate, though the base class has stored it.
        if (!plugin_ || !(rounded > 100) || rounded > 2147483647.0) return;
        plugin_->SetSampleRate(int32_t(rounded));
        // The plug-in is prepared again after the rate is set, since what it prepares may depend
        // on the rate.
        plugin_->InitProcessing();
    });
}

void ZAudioPluginVSTAdapter::setBlockSize(int32_t size) {
    ZGuarded("ZAudioPluginVSTAdapter::setBlockSize", [&] {
        AudioEffectX::setBlockSize(size);
        if (plugin_ && size > 0) plugin_->SetMaxBlockFrames(size);
    });
}

// Prepares the plug-in anew whenever the host switches it on; the constructor calls it once too.
// Events are asked for when the effect is a synth or says it receives MIDI.
void ZAudioPluginVSTAdapter::resume() {
    ZGuarded("ZAudioPluginVSTAdapter::resume", [&] {
        ZGuiLockGuard gui;
        if ((cEffect.flags & effFlagsIsSynth) || canDo(const_cast<char*>("receiveVstMidiEvent")) == 1)
            wantEvents(1);
        if (plugin_) plugin_->InitProcessing();
    });
}

// Accepts an arrangement of no more channels than the plug-in has names for, then limits it to the
// width of one bus. With 2 channels per bus and 8 names, a request for 6 is accepted and becomes
// 2, while a request for 10 is refused and changes nothing.
bool ZAudioPluginVSTAdapter::setSpeakerArrangement(VstSpeakerArrangement* input,
                                                   VstSpeakerArrangement* output) {
    return ZGuarded("ZAudioPluginVSTAdapter::setSpeakerArrangement", false, [&] {
        if (!plugin_) return false;
        if (input && input->numChannels > plugin_->inputChannelNames.GetCount()) return false;
        if (output && output->numChannels > plugin_->outputChannelNames.GetCount()) return false;
        const int32_t w = plugin_->channelsPerBus;
        int32_t inputs;
        // Two cases are kept apart: 0 means there is no input bus at all, and -1 means there are
        // inputs but the host gave no arrangement for them. Outputs have no such case: they are at
        // least 1, also when the host gave none.
        if (plugin_->GetInputBusCount() == 0)
            inputs = 0;
        else
            inputs = input ? std::clamp<int32_t>(input->numChannels, 0, w) : -1;
        const int32_t outputs = output ? std::clamp<int32_t>(output->numChannels, 1, std::max(1, w)) : 1;
        plugin_->SetHostChannelsPerBus(inputs, outputs);
        return true;
    });
}

namespace {

// Clears the whole structure first, which also terminates a label shorter than its field. Widths
// other than 1 and 2 are described as an eight-channel arrangement.
void FillPin(VstPinProperties* properties, const ZString& name, int32_t w, int32_t labelLength) {
    std::memset(properties, 0, sizeof(*properties));
    const ZBuffer bytes = name.ToAscii(false);
    const int32_t n = std::clamp<int32_t>(bytes.GetSize(), 0, labelLength);
    if (n > 0) std::memcpy(properties->label, bytes.GetData(), size_t(n));
    if (w == 1) {
        properties->flags = kVstPinIsActive;
        properties->arrangementType = kSpeakerArrMono;
    } else if (w == 2) {
        properties->flags = kVstPinIsActive | kVstPinIsStereo;
        properties->arrangementType = kSpeakerArrStereo;
    } else {
        properties->flags = kVstPinIsActive | kVstPinUseSpeaker;
        properties->arrangementType = kSpeakerArr80Music;
    }
}

} // namespace

bool ZAudioPluginVSTAdapter::getInputProperties(int32_t index, VstPinProperties* properties) {
    return ZGuarded("ZAudioPluginVSTAdapter::getInputProperties", false, [&] {
        if (!plugin_ || !properties || index < 0 || index >= plugin_->inputChannelNames.GetCount())
            return false;
        FillPin(properties, plugin_->inputChannelNames[index], plugin_->channelsPerBus, PinLabelLength);
        return true;
    });
}

bool ZAudioPluginVSTAdapter::getOutputProperties(int32_t index, VstPinProperties* properties) {
    return ZGuarded("ZAudioPluginVSTAdapter::getOutputProperties", false, [&] {
        if (!plugin_ || !properties || index < 0 || index >= plugin_->outputChannelNames.GetCount())
            return false;
        FillPin(properties, plugin_->outputChannelNames[index], plugin_->channelsPerBus, PinLabelLength);
        return true;
    });
}

// Shared by the audio and the MIDI path; the caller must have checked plugin_.
void ZAudioPluginVSTAdapter::TakeTimeInfo(const VstTimeInfo& info) {
    plugin_->beatPosition = info.ppqPos;
    plugin_->tempo = info.tempo;
    plugin_->numerator = info.timeSigNumerator;
    plugin_->denominator = info.timeSigDenominator;
    // The bar start is snapped to the grid of the denominator, counted in quarter notes, which
    // removes small rounding errors of the host. In 7/8, k is 2, so 3.49 becomes floor(6.98 + 0.5)
    // / 2 = 3.5. Denominators below 4 would give k = 0 and divide by zero; they use 1.
    const int32_t k = std::max<int32_t>(1, info.timeSigDenominator / 4);
    plugin_->barStart = RoundHalfUp(k * info.barStartPos) / k;
}

// Brings the plug-in's transport up to date before a block. When the plug-in does not want it or
// the host has no answer, the values of the last update stay in force. The caller must have
// checked plugin_.
void ZAudioPluginVSTAdapter::PrepareProcessing() {
    if (!plugin_->wantsTimeInfo) return;
    const VstTimeInfo* info = getTimeInfo(0x3EC7);
    if (!info) return;
    TakeTimeInfo(*info);
    // A cycle counts only if it ends after it starts; otherwise both ends become -1 so that an old
    // cycle does not linger.
    if (info->cycleEndPos - 1e-20 > info->cycleStartPos) {
        plugin_->cycleStart = info->cycleStartPos;
        plugin_->cycleEnd = info->cycleEndPos;
    } else {
        plugin_->cycleStart = -1.0;
        plugin_->cycleEnd = -1.0;
    }
    // The position is compared with that of the last block that played. If that was 10 and this
    // block is at 14, the flag is not raised now, but 14 is stored, so a next block at 14.02
    // raises it. Stopping clears the flag at once.
    if (info->flags & kVstTransportPlaying) {
        // A jump keeps the flag as it was for this block.
        if (std::fabs(lastPosition_ - info->ppqPos) <= 2.0) plugin_->playing = true;
        lastPosition_ = info->ppqPos;
    } else {
        plugin_->playing = false;
    }
}

// Passes the MIDI events of the list to the plug-in in the host's order, after refreshing tempo
// and position so that the plug-in sees current values while it handles them. Null entries and
// other event types are skipped.
int32_t ZAudioPluginVSTAdapter::processEvents(VstEvents* events) {
    ZGuarded("ZAudioPluginVSTAdapter::processEvents", [&] {
        if (!events || !plugin_ || events->numEvents <= 0) return;
        if (const VstTimeInfo* info = getTimeInfo(0x2E00)) TakeTimeInfo(*info);
        for (int32_t i = 0; i < events->numEvents; ++i) {
            const VstEvent* event = events->events[i];
            if (!event || event->type != kVstMidiType) continue;
            const auto* midi = reinterpret_cast<const VstMidiEvent*>(event);
            unsigned char bytes[4];
            std::memcpy(bytes, midi->midiData, 4);
            plugin_->ProcessMIDIEvent(midi->deltaFrames, bytes);
        }
        // The GUI thread runs the event calls the MIDI produced (MIDI learn) soon.
        if (ZGlobalWindows) ZWindows::RequestEventExecutionOfGlobal();
    });
    return 1;
}

// Both processing calls end here and differ only in replacing, which ProcessBlock receives. The
// pointer tables live on the stack, so a block needs no allocation for them.
void ZAudioPluginVSTAdapter::PerformProcessing(float** inputs, float** outputs, int32_t frames,
                                               bool replacing) {
    ZGuarded("ZAudioPluginVSTAdapter::PerformProcessing", [&] {
        if (frames <= 0 || !outputs || !plugin_) return;
        PrepareProcessing();
        const int32_t w = plugin_->channelsPerBus;
        float* in[ZAudioPlugin::SlotCount];
        float* out[ZAudioPlugin::SlotCount];
        // A table holds 8 slots for each bus. The host's channels already lie that way if buses
        // are 8 wide, or if there is a single bus on each side.
        if (w == 8 || (plugin_->GetInputBusCount() == 1 && plugin_->GetOutputBusCount() == 1)) {
            // The host's arrays as they are, copied: the block wrapper fills missing channels in
            // the tables it is given, and the host's own arrays stay untouched.
            auto copy = [](float** host, int32_t channels, float** slots) {
                std::fill(slots, slots + ZAudioPlugin::SlotCount, nullptr);
                const int32_t n = std::clamp<int32_t>(channels, 0, ZAudioPlugin::SlotCount);
                if (host) std::copy(host, host + n, slots);
            };
            copy(inputs, cEffect.numInputs, in);
            copy(outputs, cEffect.numOutputs, out);
            plugin_->ProcessBlock(inputs ? in : nullptr, out, frames, replacing);
        } else {
            // Spreads narrower buses over 8 slots each and repeats the last channel in the rest.
            // With w = 2 and 4 channels, slots 0 and 1 get channels 0 and 1, slots 2 to 7 repeat
            // channel 1, and slots 8 and up start with channel 2. A trailing group of fewer than w
            // channels is left out: 5 channels still make two buses.
            auto arrange = [w](float** host, int32_t channels, float** slots) {
                std::fill(slots, slots + ZAudioPlugin::SlotCount, nullptr);
                if (!host || w <= 0) return;
                int32_t k = 0;
                for (int32_t b = 0; b < ZAudioPlugin::MaxBuses && k + w <= channels; ++b, k += w) {
                    float** bus = slots + b * 8;
                    if (!host[k]) continue; // the whole bus stays null
                    for (int32_t c = 0; c < 8; ++c)
                        bus[c] = host[k + std::min(c, w - 1)];
                }
            };
            arrange(inputs, cEffect.numInputs, in);
            arrange(outputs, cEffect.numOutputs, out);
            plugin_->ProcessBlock(inputs ? in : nullptr, out, frames, replacing);
        }
        // After the block, so that MIDI generated while processing it goes out in the same host
        // call.
        SendQueuedEvents();
    });
}

void ZAudioPluginVSTAdapter::SendQueuedEvents() {
    {
        // The lock covers only the swap. Calling the host while holding it would block
        // GenerateMIDIEvent for as long as the host takes. The swap relies on sending_ being
        // empty, which the clear at the end provides.
        ZSynchronizerGuard guard(outgoingLock_, -1);
        if (outgoing_.empty()) return;
        // Both lists keep their room, so a block allocates only when the event block grows.
        outgoing_.swap(sending_);
    }
    const size_t n = sending_.size();
    // The structure ends in an array of pointers that is used beyond its declared length, so the
    // room is counted from the offset of that array, but is never less than the structure itself.
    const size_t size =
        std::max<size_t>(sizeof(VstEvents), offsetof(VstEvents, events) + n * sizeof(VstEvent*));
    if (eventsBlock_.size() < size) eventsBlock_.resize(size);
    auto* list = reinterpret_cast<VstEvents*>(eventsBlock_.data());
    list->numEvents = int32_t(n);
    list->reserved = 0;
    // The list points into sending_, which must therefore not grow or be cleared until the host
    // call has returned.
    for (size_t i = 0; i < n; ++i)
        list->events[i] = reinterpret_cast<VstEvent*>(&sending_[i]);
    sendVstEventsToHost(list);
    sending_.clear();
}

void ZAudioPluginVSTAdapter::process(float** inputs, float** outputs, int32_t frames) {
    PerformProcessing(inputs, outputs, frames, false);
}

void ZAudioPluginVSTAdapter::processReplacing(float** inputs, float** outputs, int32_t frames) {
    PerformProcessing(inputs, outputs, frames, true);
}

// Saves the plug-in's state and lends the host a pointer to it. chunk_ keeps the bytes alive after
// the return, until a later call replaces them. The flag for bank or program is ignored: both get
// the same state.
int32_t ZAudioPluginVSTAdapter::getChunk(void** data, bool) {
    return ZGuarded("ZAudioPluginVSTAdapter::getChunk", int32_t(0), [&] {
        if (!data || !plugin_) return int32_t(0);
        int32_t size = 0;
        ZBuffer bytes = ZPluginState::Save(*plugin_, size);
        // The previous bytes stay valid until now.
        chunk_ = bytes;
        *data = chunk_.GetData();
        return size;
    });
}

// Answers 1 whatever became of the load, so the host cannot tell from it whether the state was
// taken.
int32_t ZAudioPluginVSTAdapter::setChunk(void* data, int32_t byteSize, bool) {
    ZGuarded("ZAudioPluginVSTAdapter::setChunk", [&] {
        if (plugin_) ZPluginState::Load(*plugin_, data, byteSize, stateLimit);
    });
    return 1;
}

// The plug-in's calls.

void ZAudioPluginVSTAdapter::SendAutomation(int32_t index, double value) {
    ZGuarded("ZAudioPluginVSTAdapter::SendAutomation", [&] {
        if (!plugin_ || index < 0 || index >= plugin_->GetParameterCount()) return;
        sendingAutomation_ = true;
        setParameterAutomated(index, float(value));
        sendingAutomation_ = false;
    });
    // Cleared once more outside the guarded body, for the case that the report is left before its
    // own reset. A flag that stayed up would make setParameter ignore the host from then on.
    sendingAutomation_ = false;
}

// Only queues the event; SendQueuedEvents delivers it at the end of a processing call. Exactly 4
// bytes are read, so the caller must supply 4 even for a shorter message.
void ZAudioPluginVSTAdapter::GenerateMIDIEvent(int32_t deltaFrames, const unsigned char* bytes) {
    ZGuarded("ZAudioPluginVSTAdapter::GenerateMIDIEvent", [&] {
        if (!bytes) return;
        VstMidiEvent event{};
        event.type = kVstMidiType;
        event.byteSize = int32_t(sizeof(VstMidiEvent));
        event.deltaFrames = deltaFrames;
        std::memcpy(event.midiData, bytes, 4);
        ZSynchronizerGuard guard(outgoingLock_, -1);
        outgoing_.push_back(event);
    });
}

void ZAudioPluginVSTAdapter::ReportLatency() {
    ZGuarded("ZAudioPluginVSTAdapter::PrepareProcessing", [&] {
        if (!plugin_) return;
        const int32_t latency = plugin_->GetTotalLatency();
        ZDebugReport(ZString("Latency: ") + ZString::FromInt64(latency));
        // The delay is stored before ioChanged, because that call makes the host read the effect's
        // values again.
        setInitialDelay(latency);
        ioChanged();
    });
}

// Asks the host first. If it declines, the windows above the editor are resized one by one, each
// keeping the margin it had around the one inside it. Needs an open editor; once the editor's own
// window is found, the answer is true wherever the walk ends.
bool ZAudioPluginVSTAdapter::ChangeEditorSize(int32_t width, int32_t height) {
    return ZGuarded("ZAudioPluginVSTAdapter::ChangeEditorSize", false, [&] {
        if (!plugin_ || !plugin_->GetEditor() || !plugin_->editorOpen) return false;
        if (sizeWindow(width, height)) return true;
        // The host did not resize: its windows are resized from the editor's container up.
        ZWindows* root = ZGlobalWindows.load(std::memory_order_acquire);
        ZWindowSystemMSWindows* ws = root ? root->GetWindowSystem() : nullptr;
        HWND own = ws ? static_cast<HWND>(ws->GetNativeHandle(plugin_->GetEditor())) : nullptr;
        if (!own) return false;
        ZMessageLoopCounter counter(ws, false);
        HWND h = GetParent(own);
        const int32_t limit = 2 * GetSystemMetrics(SM_CYDLGFRAME);
        int32_t dx = 0, dy = 0;
        auto resize = [&](HWND w) {
            SetWindowPos(w, nullptr, 0, 0, width + dx + 1, height + dy + 1,
                         SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        };
        // With a frame width of 0 the climb is skipped and only the editor's direct parent is
        // resized.
        if (limit != 0) {
            for (;;) {
                if (!h) return true;
                HWND p = GetParent(h);
                if (!p) break;
                char16_t name[64] = {};
                GetClassNameW(p, name, 64);
                // An MDI client area holds other documents too, so the climb stops at the child
                // window inside it.
                if (ZString::CompareNoCase(ZString(name), ZString("MDIClient")) == 0) break;
                RECT rh{}, rp{};
                // Both rectangles are read before h is resized, or the margin would be measured
                // against the new size. If h is 400 wide and its parent 416, dx grows by 16 and
                // the parent is later set to width + 17.
                GetWindowRect(h, &rh);
                GetWindowRect(p, &rp);
                resize(h);
                dx += (rp.right - rp.left) - (rh.right - rh.left);
                dy += (rp.bottom - rp.top) - (rh.bottom - rh.top);
                // A parent more than 80 pixels larger in total is taken to be more than a frame
                // around the editor, and is left as it is.
                if (dx > 80 || dy > 80) return true;
                // A parent smaller than its child must not make the windows further up smaller
                // than the editor needs.
                dx = std::max(dx, 0);
                dy = std::max(dy, 0);
                h = p;
                if (dx == limit) break;
            }
        }
        // The loop leaves its last window unresized when it breaks: the topmost one, the MDI
        // child, or the parent at which dx reached the limit.
        if (h) resize(h);
        return true;
    });
}

} // namespace Vst2
