/*
 * Implements both ends of a numbered-message interface between an effect and its host. The host
 * sends messages through an interface function with an opaque effect handle; the effect's
 * HandleMessage turns them into method calls, with audio messages handled first and the rest
 * passed to the base class. In the other direction the effect calls the host callback, which lands
 * in HandleEffectMessage and runs the installed notifications. Attaching must come first, because
 * it exchanges the two handles; the description is fetched next and setup follows. Settings travel
 * as XML attributes, one per parameter, plus whatever StoreExtra archives.
 */
#include "plugin/ZPlugin.h"

#include <charconv>
#include <cmath>
#include <dlfcn.h>

#include "core/ZRandomState.h"
#include "io/ZStoreArchive.h"
#include "io/ZXmlItem.h"

namespace {

// Counts control characters, the space and the digits 0 to 9 as strippable, so that a trailing
// number goes together with the space before it.
bool StrippedCharacter(char16_t c) {
    return c <= 32 || (c >= '0' && c <= '9');
}

// Six decimals, whatever the locale.
ZString FixedSix(double value) {
    char text[64];
    // One byte of the buffer is held back so that the terminator written at result.ptr always
    // lands inside it.
    auto result = std::to_chars(text, text + sizeof(text) - 1, value, std::chars_format::fixed, 6);
    *result.ptr = 0;
    return ZString::Copy8Bit(text);
}

// The default passes through text as well, so a missing attribute and a present one take the same
// parsing path.
int64_t ReadInteger(const ZXmlItem& item, const ZString& key, int64_t defaultValue) {
    return ZString::ToInt64(item.GetAttribute(key, ZString::FromInt64(defaultValue)));
}

} // namespace

// Code that needs the processing lock goes through the lockInUse pointer, which starts at the
// plugin's own lock; locking effectLock directly would miss a lock put in its place.
ZPlugin::ZPlugin() : lockInUse(&effectLock) {}

ZPlugin::~ZPlugin() = default;

// Returns the plugin itself because message 0 hands this pointer back to the host, which keeps it
// as the effect handle for later messages.
ZPlugin* ZPlugin::SetHost(intptr_t handle, ZPluginHostCallback callback) {
    hostHandle = handle;
    hostCallback = callback;
    return this;
}

// Copies each real parameter's current value into its reset field. The callers here run it after
// Update, once the new values have been applied.
void ZPlugin::ResetSmoothing() {
    for (ZPluginParameterInfo& d : description.parameters)
        if (d.kind == ZPluginParameterInfo::KindReal) d.v.real.reset = d.v.real.value;
}

int32_t ZPlugin::Randomize(double amount) {
    for (ZPluginParameterInfo& d : description.parameters)
        ZPluginParameterInfo::Randomize(d, false, amount);
    // Doubles near 1 lie about 1e-16 apart, so this tolerance amounts to an exact test: an amount
    // of 0.999 leaves the preset parameters alone.
    if (std::fabs(amount - 1) < 1e-50) RandomizePresetParameters();
    Update();
    return 0;
}

void ZPlugin::RandomizePresetParameters() {
    for (ZPluginPresetParameter& record : description.presetParameters) {
        if (record.divisor < 1) continue;
        // The draw comes before the kind test, so records of other kinds also advance the random
        // sequence; moving it would change what later records get. A divisor of 1 lets every draw
        // through, while with 4 a value of 8 passes and 9 does not.
        const uint32_t value = ZRandomState::Step() >> 16;
        if (value % uint32_t(record.divisor) != 0) continue;
        if (record.kind != ZPluginSpecialParameterInfo::SignalGenerator &&
            record.kind != ZPluginSpecialParameterInfo::SignalGeneratorWithHarmonics)
            continue;
        if (record.presets) record.presets->RandomizeUsingPresets();
    }
}

void ZPlugin::RandomizeParameterGroups() {
    for (ZPluginParameterGroup& group : description.parameterGroups)
        if (group.presets) group.presets->RandomizeUsingPresets();
}

// With stripDigits, numbered parameters of similar groups share one key, so settings saved from
// one group can be loaded into another: "Gain 1" and "Gain 2" both give "parameterGain". Digits
// inside the name stay, as in "Band2Gain3", which gives "parameterBand2Gain".
ZString ZPlugin::GetParameterKey(const ZPluginParameterInfo& d, bool stripDigits) {
    ZString key = ZString("parameter") + d.key;
    if (!stripDigits) return key;
    int32_t start = 0;
    int32_t end = key.GetLength();
    while (start < end && StrippedCharacter(key[start]))
        ++start;
    while (end > start && StrippedCharacter(key[end - 1]))
        --end;
    return key.Mid(start, end - start);
}

// Must mirror LoadParameter in key and format for every kind. A kind without a case writes
// nothing.
void ZPlugin::SaveParameter(ZXmlItem& item, ZPluginParameterInfo& d, bool stripDigits) {
    const ZString key = GetParameterKey(d, stripDigits);
    switch (d.kind) {
    case ZPluginParameterInfo::KindReal:
        item.SetAttribute(key, d.v.real.value);
        break;
    case ZPluginParameterInfo::KindInt:
        item.SetAttribute(key, d.v.integer.value);
        break;
    case ZPluginParameterInfo::KindChoice:
        // Choices are stored by name under a key of their own, so a saved setting still finds its
        // entry after the list has been reordered.
        item.SetAttribute(key + "Enum", d.GetChoiceName(d.v.choice.value));
        break;
    case ZPluginParameterInfo::KindBool:
        item.SetAttribute(key, int32_t(d.v.boolean.value));
        break;
    case ZPluginParameterInfo::KindGroup:
        // The state belongs to someone else and may be absent; then no attribute is written.
        if (d.v.group.state) item.SetAttribute(key, int32_t(*d.v.group.state));
        break;
    case ZPluginParameterInfo::KindText:
        item.SetAttribute(key, d.textValue);
        break;
    default:
        break;
    }
}

// Sets one parameter from its attribute, falling back to a default when the attribute is missing,
// so loading an incomplete item resets the parameters it leaves out instead of keeping their
// current values.
void ZPlugin::LoadParameter(ZXmlItem& item, ZPluginParameterInfo& d, bool stripDigits) {
    const ZString key = GetParameterKey(d, stripDigits);
    switch (d.kind) {
    case ZPluginParameterInfo::KindReal:
        // The default goes through six-decimal text, so with the attribute missing a default of
        // 0.1234567 loads as 0.123457.
        d.v.real.value = ZString::ToDouble(item.GetAttribute(key, FixedSix(d.v.real.defaultValue)));
        d.Clamp();
        break;
    case ZPluginParameterInfo::KindInt:
        d.v.integer.value = int32_t(ReadInteger(item, key, d.v.integer.defaultValue));
        d.Clamp();
        break;
    case ZPluginParameterInfo::KindChoice: {
        ZPluginParameterInfo::Choice& choice = d.v.choice;
        const ZString enumKey = key + "Enum";
        if (item.HasAttribute(enumKey)) {
            // This call names no key and depends on the HasAttribute call just before it; keep the
            // two together.
            const ZString text = item.GetAttribute();
            // Set ahead of the search, so a name that matches no entry leaves the default. The
            // comparison ignores case and the first match wins.
            choice.value = choice.defaultIndex;
            choice.loadedByText = 1;
            for (int32_t i = 0; i < choice.count; ++i)
                if (ZString::CompareNoCase(d.GetChoiceName(i), text) == 0) {
                    choice.value = i;
                    break;
                }
        } else {
            // Without the name attribute the plain key is read as an index, and the flag records
            // that the value did not come from a name.
            choice.loadedByText = 0;
            choice.value = int32_t(ReadInteger(item, key, choice.defaultIndex));
        }
        d.Clamp();
        break;
    }
    case ZPluginParameterInfo::KindBool:
        d.v.boolean.value = uint8_t(ReadInteger(item, key, d.v.boolean.defaultValue));
        break;
    case ZPluginParameterInfo::KindGroup:
        // The switch lives in its owner, which keeps no default of its own here: off.
        if (d.v.group.state) *d.v.group.state = uint8_t(ReadInteger(item, key, 0));
        break;
    case ZPluginParameterInfo::KindText:
        d.textValue = item.GetAttribute(key, ZString());
        break;
    default:
        break;
    }
}

bool ZPlugin::SaveSettings(ZXmlItem& item) {
    for (ZPluginParameterInfo& d : description.parameters)
        SaveParameter(item, d, false);
    // StoreExtra serves both directions; the archive's mode decides whether it writes to the item
    // or reads from it.
    ZStoreArchive archive(ZStoreArchive::Save, &item);
    StoreExtra(archive);
    return false;
}

bool ZPlugin::LoadSettings(ZXmlItem& item) {
    for (ZPluginParameterInfo& d : description.parameters)
        LoadParameter(item, d, false);
    {
        // The lock covers only the extra state and is released at the end of this scope, before
        // OnLoaded and Update run.
        ZSynchronizerGuard guard(lockInUse, -1);
        ZStoreArchive archive(ZStoreArchive::Load, &item);
        StoreExtra(archive);
    }
    OnLoaded();
    Update();
    // Comes last so that the reset fields take the values just loaded rather than the earlier
    // ones.
    ResetSmoothing();
    return false;
}

// Saves from first up to the next group header. The header test skips the starting entry, so a
// range may begin at a group and include its switch: with headers at 0 and 3, starting at 0 saves
// 0, 1 and 2. A negative first counts as 0, and one past the end saves nothing.
void ZPlugin::SaveParameterRange(int32_t first, ZXmlItem& item) {
    const int32_t count = int32_t(description.parameters.size());
    const int32_t start = first < 0 ? 0 : first;
    for (int32_t i = start; i < count; ++i) {
        ZPluginParameterInfo& d = description.parameters[size_t(i)];
        if (i > start && d.kind == ZPluginParameterInfo::KindGroup) break;
        SaveParameter(item, d, true);
    }
}

// Walks the same range as SaveParameterRange, with the same stripped keys. The host is told at the
// end, once the values are loaded, updated and reset; this also happens when the range turns out
// empty.
void ZPlugin::LoadParameterRange(int32_t first, ZXmlItem& item) {
    const int32_t count = int32_t(description.parameters.size());
    const int32_t start = first < 0 ? 0 : first;
    for (int32_t i = start; i < count; ++i) {
        ZPluginParameterInfo& d = description.parameters[size_t(i)];
        if (i > start && d.kind == ZPluginParameterInfo::KindGroup) break;
        LoadParameter(item, d, true);
    }
    OnLoaded();
    Update();
    ResetSmoothing();
    NotifyParametersChanged();
}

// Message 2 reaches notifications[1] when the callback is the host class's own HostCallback.
void ZPlugin::NotifyParametersChanged() {
    ZServiceParams params;
    if (hostCallback) hostCallback(hostHandle, 2, &params);
}

void ZPlugin::UpdateIfNeeded() {
    if (!IsUpdateNeeded()) return;
    Update();
    // The mask clears this one bit and leaves the other flags in the byte as they are.
    description.flags[1] &= uint8_t(~ZPluginDescription::UpdateNeeded);
}

// Decodes a message into a call on the plugin. Argument slots carry integers or pointers cast to
// integers, and their meaning depends on the message number; a missing record reads as zeros.
// Unknown numbers give -1.
intptr_t ZPlugin::HandleMessage(int32_t message, ZServiceParams* params) {
    const auto arg = [&](int k) { return params ? params->pairs[k].pointer : intptr_t(0); };
    switch (message) {
    case 0:
        return reinterpret_cast<intptr_t>(SetHost(arg(0), reinterpret_cast<ZPluginHostCallback>(arg(1))));
    case 1: {
        // Whoever holds the lock in use (a block being processed) finishes first.
        lockInUse->Lock(-1);
        lockInUse->Unlock();
        // The host's handle is dangling from here on, so no further message may be sent with it.
        delete this;
        return 0;
    }
    case 2:
        // The pointer refers to a member of the plugin, so it is valid only until message 1
        // deletes the object.
        return reinterpret_cast<intptr_t>(&description);
    case 3:
        Setup();
        return 0;
    case 4: {
        const intptr_t d = arg(0);
        OnParameterChanged(int32_t(d));
        // An index outside the list, such as -1, names no single parameter and forces an update; a
        // valid one updates only if its flag asks for it. The range tests must stay in front, as
        // they guard the element access.
        if (d < 0 || d >= intptr_t(description.parameters.size()) ||
            description.parameters[size_t(d)].HasFlag(ZPluginParameterInfo::FlagUpdateEffect))
            Update();
        return 0;
    }
    case 5:
        CreateEditor(arg(0));
        return 0;
    case 6:
        DestroyEditor(arg(0));
        return 0;
    case 11:
        return arg(0) && SaveSettings(*reinterpret_cast<ZXmlItem*>(arg(0))) ? 1 : 0;
    case 12:
        return arg(0) && LoadSettings(*reinterpret_cast<ZXmlItem*>(arg(0))) ? 1 : 0;
    case 13:
        OnMessage13();
        return 0;
    case 14:
        return OnMessage14(arg(0));
    case 15:
        return arg(0) ? Randomize(*reinterpret_cast<const double*>(arg(0))) : -1;
    case 20:
        return OnMessage20(arg(0), arg(1));
    default:
        return -1;
    }
}

ZPluginHost::~ZPluginHost() {
    // The effect goes before the library that holds its code.
    if (ownsEffect && effectHandle && effectHandle != -1) {
        ZServiceParams none;
        Send(1, &none);
    }
    if (libraryHandle) dlclose(libraryHandle);
}

// Handles the audio messages from 100 up and leaves other numbers to ZPlugin, so a new audio
// message needs a number the base class does not use.
intptr_t ZAudioEffectPlugin::HandleMessage(int32_t message, ZServiceParams* params) {
    const auto arg = [&](int k) { return params ? params->pairs[k].pointer : intptr_t(0); };
    switch (message) {
    case 100: {
        // The rate arrives by pointer because a slot holds only an integer; a null pointer gives a
        // rate of 0.
        const double* rate = reinterpret_cast<const double*>(arg(1));
        int32_t result = SetFormat(int32_t(arg(0)), rate ? *rate : 0.0);
        Update();
        ResetSmoothing();
        return result;
    }
    case 101:
        Process(reinterpret_cast<void*>(arg(0)), reinterpret_cast<float**>(arg(1)),
                reinterpret_cast<float**>(arg(2)), int32_t(arg(3)));
        return 0;
    case 102:
        return OnMessage102();
    case 103:
        return GetProcessingLatency();
    case 104:
        OnMessage104(arg(0));
        return 0;
    case 105:
        return GetEffectValue();
    case 106:
        ProcessUpdate();
        return 0;
    case 107:
        InitProcessingGUI();
        return 0;
    default:
        return ZPlugin::HandleMessage(message, params);
    }
}

// Receives the effect's calls to its host. Message m runs notifications[m - 1], except that 3 uses
// notification3, which also gets a parameter index. Empty hooks are skipped and still answer 0.
intptr_t ZPluginHost::HandleEffectMessage(int32_t message, ZServiceParams* params) {
    switch (message) {
    case 0:
        return OnHostMessage0(params ? params->pairs[0].pointer : 0);
    case 2:
    case 3: {
        // The editor hooks: read and called under the lock that detaching an editor takes.
        std::lock_guard<std::recursive_mutex> guard(editorLock_);
        if (message == 3) {
            if (notification3) notification3(this, params ? int32_t(params->pairs[0].pointer) : 0);
        } else if (notifications[1]) {
            notifications[1](this);
        }
        return 0;
    }
    case 1:
    case 4:
    case 5:
    case 6:
    case 7:
        if (notifications[message - 1]) notifications[message - 1](this);
        return 0;
    default:
        return -1;
    }
}

// Sends message 0 with the host pointer and the callback, and keeps the answer as the effect
// handle. The result is true when that answer is 0, meaning no effect was made, so callers must
// treat true as failure. A handle of -1 marks a host without an interface function.
bool ZPluginHost::Attach(ZPluginHostCallback callback) {
    if (!interfaceFunction) {
        effectHandle = -1;
        return false;
    }
    ZServiceParams params;
    params.pairs[0] = {1, reinterpret_cast<intptr_t>(this)};
    params.pairs[1] = {1, reinterpret_cast<intptr_t>(callback)};
    effectHandle = interfaceFunction(effectHandle, 0, &params);
    return effectHandle == 0;
}

// A result of -1 can come from here, with no interface function, or from an effect that does not
// know the message.
intptr_t ZPluginHost::Send(int32_t message, ZServiceParams* params) {
    if (!interfaceFunction) return -1;
    return interfaceFunction(effectHandle, message, params);
}

namespace {

// A record whose first slot refers to the argument; the rest refer to nothing.
void SendWithArgument(ZPluginHost& host, int32_t message, intptr_t argument) {
    if (!host.interfaceFunction) return;
    ZServiceParams params;
    params.pairs[0] = {1, argument};
    for (int32_t i = 1; i < 4; ++i)
        params.pairs[i] = {1, 0};
    host.Send(message, &params);
}

} // namespace

void ZPluginHost::NotifyParameterChanged(int32_t index) {
    SendWithArgument(*this, 4, intptr_t(index));
}

void ZPluginHost::OpenEditor(void* editorRecord) {
    // Raised before message 5 goes out, so code that runs during the editor's creation already
    // sees it as open; closing lowers it before message 6 in the same way.
    editorOpen = true;
    SendWithArgument(*this, 5, reinterpret_cast<intptr_t>(editorRecord));
}

void ZPluginHost::CloseEditor(void* editorRecord) {
    editorOpen = false;
    SendWithArgument(*this, 6, reinterpret_cast<intptr_t>(editorRecord));
}

// The old entry goes first, so a tag has one value at a time. Should Set fail, the former value is
// already gone.
bool ZPluginHost::SetEditorTag(uint32_t tag, intptr_t value) {
    std::lock_guard<std::recursive_mutex> guard(editorLock_);
    editorTags_.Release(tag);
    return editorTags_.Set(tag, ZTagTable<8>::Resolved, value) >= 0;
}

bool ZPluginHost::ReleaseEditorTag(uint32_t tag, intptr_t value) {
    std::lock_guard<std::recursive_mutex> guard(editorLock_);
    // Only the current owner may release: if one editor set 5 and a later one set 7, releasing
    // with 5 fails and the later editor keeps its tag.
    if (editorTags_.Lookup(tag) != value) return false;
    return editorTags_.Release(tag);
}

intptr_t ZPluginHost::GetEditorTag(uint32_t tag) {
    std::lock_guard<std::recursive_mutex> guard(editorLock_);
    return editorTags_.Lookup(tag);
}

// The lock is held throughout the call, so no other thread can release the tag while the function
// still uses its value. A value of 0 counts as no entry, and the function is not called.
bool ZPluginHost::CallWithEditorTag(uint32_t tag, void (*function)(intptr_t, intptr_t), intptr_t argument) {
    std::lock_guard<std::recursive_mutex> guard(editorLock_);
    const intptr_t value = editorTags_.Lookup(tag);
    if (!value) return false;
    function(value, argument);
    return true;
}

void ZPluginHost::InstallEditorHooks(Notification parametersChanged, Notification3 parameterChanged) {
    std::lock_guard<std::recursive_mutex> guard(editorLock_);
    notifications[1] = parametersChanged;
    notification3 = parameterChanged;
}

// Clears only hooks that are still the given ones, so an editor closing late does not remove those
// of its successor. As the hooks are called under the same lock, another thread's running hook
// finishes before this returns.
void ZPluginHost::RemoveEditorHooks(Notification parametersChanged, Notification3 parameterChanged) {
    std::lock_guard<std::recursive_mutex> guard(editorLock_);
    if (notifications[1] == parametersChanged) notifications[1] = nullptr;
    if (notification3 == parameterChanged) notification3 = nullptr;
}

// The handle is the host pointer that Attach placed in the first slot, cast back to the same base
// type.
intptr_t ZAudioEffectPluginHost::HostCallback(intptr_t hostHandle, int32_t message, ZServiceParams* params) {
    auto* host = reinterpret_cast<ZPluginHost*>(hostHandle);
    return host ? host->HandleEffectMessage(message, params) : -1;
}

// Builds a host around an interface function. The result is 0 on success, 4 without a function, 5
// when attaching yields no effect and 6 when there is no description; out is written only on
// success, and the caller then holds the host.
int32_t ZAudioEffectPluginHost::Create(ZPluginSystem* system, ZEffectInterfaceFunction function,
                                       const ZString& name, ZAudioEffectPluginHost** out) {
    if (!function) return 4;
    auto* host = new ZAudioEffectPluginHost;
    host->interfaceFunction = function;
    // Set before the first failure exit, because the destructor consults it to decide whether to
    // send message 1 to the effect.
    host->ownsEffect = system != nullptr;
    if (host->Attach()) {
        delete host;
        return 5;
    }
    ZServiceParams params;
    intptr_t description = host->Send(2, &params);
    if (!description || description == -1) {
        delete host;
        return 6;
    }
    host->description = reinterpret_cast<ZPluginDescription*>(description);
    // Runs between fetching the description and message 3, so it can use the description but sees
    // the effect before its setup. The system and name are filled in only after that setup.
    host->PrepareHost();
    ZServiceParams setup;
    host->Send(3, &setup);
    host->system = system;
    host->name = name;
    if (out) *out = host;
    return 0;
}

// ZAudioEffectPlugin answers this number with GetEffectValue; without an interface function the
// result is -1.
intptr_t ZAudioEffectPluginHost::ForwardMessage105() {
    ZServiceParams none;
    return Send(105, &none);
}

void ZAudioEffectPluginHost::ForwardMessage106() {
    ZServiceParams none;
    Send(106, &none);
}
