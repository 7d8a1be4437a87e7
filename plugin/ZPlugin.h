#pragma once
// The effect side: the base of a product effect, its description with the parameter lists, and
// the effect host through which the shell reaches it.

#include <cstdint>
#include <mutex>
#include <vector>

#include "core/ZEventTarget.h"
#include "core/ZLock.h"
#include "core/ZString.h"
#include "core/ZTagTable.h"
#include "core/module/ZModule.h"
#include "shell/objects/ZAdapterState.h"
#include "values/ZPluginParameterInfo.h"

class ZXmlItem;
class ZStoreArchive;

// A whole object exposed as several host parameters (a generator, an ADSR, an envelope), or a
// ready-made adapter of the effect.
struct ZPluginSpecialParameterInfo {
    enum Kind : int32_t {
        SignalGenerator = 0,
        SignalGeneratorWithHarmonics = 1,
        ADSR = 2,
        Envelope = 3,
        EnvelopeGraph = 4,
        ReadyMadeAdapter = 5,
    };
    int32_t kind = SignalGenerator;
    ZString name;
    ZString secondNamePart;
    ZString firstNamePart;
    ZString text;
    void* object = nullptr;      // the object, or for kind 5 the adapter itself
    void* editorPlace = nullptr; // where the shell keeps the object's editor while it is open
    void* extra = nullptr;       // used by kind 3
    int32_t tag = 0;

    ZString GetFullName() const { return ZString::JoinDash(firstNamePart, secondNamePart); }
};

// An object of the effect that can be randomised from presets of its own: its preset manager
// answers for it (the plug-in base does not know the presets files).
class ZPresetRandomizer {
public:
    // 0 when nothing was applied, else the size of the pool of presets used (or its square).
    virtual int32_t RandomizeUsingPresets() = 0;

protected:
    ~ZPresetRandomizer() = default;
};

// A parameter that owns a signal generator with presets of its own.
struct ZPluginPresetParameter {
    int32_t kind = ZPluginSpecialParameterInfo::SignalGenerator; // only kinds 0 and 1 own a generator
    void* generator = nullptr;                                   // the signal generator
    ZPresetRandomizer* presets = nullptr;                        // the generator's preset manager
    int32_t divisor = 1; // randomised in one of divisor plug-in-wide randoms; 0: never (no draw)
};

// A group of the effect's parameters.
struct ZPluginParameterGroup {
    ZString name;
    ZPresetRandomizer* presets = nullptr; // the group's preset manager, or null
};

struct ZPluginDescription {
    enum : uint8_t {
        ListHasExternal = 0x80, // first byte: the effect also has external lists
        UpdateNeeded = 0x04,    // second byte: the effect wants its Update before the next block
        // First byte, how the parameter panel lays out its controls: fill (never scroll), areas,
        // a right side, two columns.
        PanelFill = 0x04,
        PanelAreas = 0x08,
        PanelRightSide = 0x10,
        PanelTwoColumns = 0x20,
    };
    uint8_t flags[2] = {0x22, 0};
    // Adapters point into these lists: fill them before the shell builds its parameters. A
    // description's assignment copies only its identity and value, so the lists are grown, never
    // rearranged by inserting or erasing.
    std::vector<ZPluginParameterInfo> parameters;
    std::vector<ZPluginSpecialParameterInfo> specials;
    std::vector<ZPluginParameterInfo*> externalParameters;
    std::vector<ZPluginSpecialParameterInfo*> externalSpecials;
    std::vector<ZPluginPresetParameter> presetParameters;
    std::vector<ZPluginParameterGroup> parameterGroups;
    int32_t channelCount = 1;
    int32_t counts[2] = {1, 1};
    int32_t reserved1 = 0;
    ZAdapterState adapterState;
    ZAdapterState* adapterStateInUse = &adapterState;
    int32_t reserved2 = -1;
    int32_t reserved3 = 0;
    int32_t largestBlockSize = 2147483647;
    double channelGains[8] = {1, 1, 1, 1, 1, 1, 1, 1};
    // The editor mode the parameter panel builds for (0 sliders, 1 knobs, 2 buttons), or null for 0.
    // The shell points it at its editor mode when it builds the editor.
    const int32_t* editorMode = nullptr;
    // The lock under which other threads read the descriptions' values, or null: the parameter
    // panel's controls write the values under it. The shell points it at its processing lock.
    ZSynchronizer* valueLock = nullptr;

    ZPluginDescription() = default;
    ZPluginDescription(const ZPluginDescription&) = delete;
    ZPluginDescription& operator=(const ZPluginDescription&) = delete;
};

using ZPluginHostCallback = intptr_t (*)(intptr_t hostHandle, int32_t message, ZServiceParams* params);
using ZEffectInterfaceFunction = intptr_t (*)(intptr_t effectHandle, int32_t message, ZServiceParams* params);

class ZPlugin : public ZEventTarget {
public:
    ZPlugin();
    ~ZPlugin() override;
    ZPlugin(const ZPlugin&) = delete;
    ZPlugin& operator=(const ZPlugin&) = delete;

    virtual intptr_t HandleMessage(int32_t message, ZServiceParams* params);
    virtual ZPlugin* SetHost(intptr_t hostHandle, ZPluginHostCallback callback);
    virtual void Setup() {}
    // Every real description: reset value = value.
    virtual void ResetSmoothing();
    // Description index d changed, or -1 when a whole object changed.
    virtual void OnParameterChanged(int32_t d) {}
    virtual void Update() {}
    virtual void CreateEditor(intptr_t parent) {}
    virtual void DestroyEditor(intptr_t parent) {}
    // Every description (whole identifiers), then StoreExtra; false.
    virtual bool SaveSettings(ZXmlItem& item);
    // Every description, StoreExtra under the lock in use, then OnLoaded, Update, ResetSmoothing;
    // false.
    virtual bool LoadSettings(ZXmlItem& item);
    virtual void StoreExtra(ZStoreArchive& archive) {}
    // The descriptions from first on, up to the next group opener (a kind-5 description after the
    // first), with trailing numbers stripped from the keys.
    virtual void SaveParameterRange(int32_t first, ZXmlItem& item);
    // The same range loaded, then OnLoaded, Update, ResetSmoothing and NotifyParametersChanged.
    virtual void LoadParameterRange(int32_t first, ZXmlItem& item);
    virtual void OnLoaded() {}
    virtual void OnMessage13() {}
    virtual int32_t OnMessage14(intptr_t) { return -1; }
    // Randomises every randomizable description by up to amount, then Update.
    virtual int32_t Randomize(double amount);
    // For each preset-parameter record one draw of the shared random state (none for divisor 0);
    // when (state >> 16) modulo the divisor is 0 and the record owns a generator, the generator is
    // randomised from its presets.
    virtual void RandomizePresetParameters();
    // Every parameter group with a preset manager randomised from its presets.
    virtual void RandomizeParameterGroups();
    virtual int32_t OnMessage20(intptr_t, intptr_t) { return -1; }

    // The stored form of one description: the key is "parameter" and the identifier; stripping
    // removes blanks and digits from both ends of the key, so that identifiers that differ only in
    // a trailing number share one key.
    static ZString GetParameterKey(const ZPluginParameterInfo& d, bool stripDigits);
    static void SaveParameter(ZXmlItem& item, ZPluginParameterInfo& d, bool stripDigits);
    // Missing attributes give the defaults, numbers are clamped, unknown choice texts keep the default.
    static void LoadParameter(ZXmlItem& item, ZPluginParameterInfo& d, bool stripDigits);
    // Message 2 to the host, with an empty record.
    void NotifyParametersChanged();

    // Update and clear the flag, when the update-needed flag is set.
    void UpdateIfNeeded();
    void SetUpdateNeeded() { description.flags[1] |= ZPluginDescription::UpdateNeeded; }
    bool IsUpdateNeeded() const { return (description.flags[1] & ZPluginDescription::UpdateNeeded) != 0; }

    ZSynchronizer* GetLockInUse() const { return lockInUse; }

    ZPluginHostCallback hostCallback = nullptr;
    intptr_t hostHandle = 0;
    ZLock effectLock;
    ZSynchronizer* lockInUse; // the effect lock until the shell links its processing lock
    ZPluginDescription description;
};

// The contract of an audio effect: messages 100 to 107 on top of the base's.
class ZAudioEffectPlugin : public ZPlugin {
public:
    intptr_t HandleMessage(int32_t message, ZServiceParams* params) override;

    // Message 100 (A0 channel count, A1 pointer to the sample rate), then Update and ResetSmoothing.
    virtual int32_t SetFormat(int32_t channels, double sampleRate) { return 0; }
    virtual void InitProcessingGUI() {}
    // Message 101: time information, input and output channel arrays, sample count.
    virtual void Process(void* timeInfo, float** inputs, float** outputs, int32_t count) {}
    virtual void ProcessUpdate() {}
    virtual int32_t OnMessage102() { return 0; }
    virtual int32_t GetProcessingLatency() { return 0; }
    // The tail length.
    virtual int32_t GetEffectValue() { return 0; }
    virtual void OnMessage104(intptr_t) {}
};

// The effect system a host is created through: it only marks a host as created through a system
// (which then deletes its effect). Its texts, settings item, list and counters are left out, since
// nothing in the system fills or reads them.
class ZPluginSystem : public ZObject {
public:
    ZPluginSystem() = default;
    ~ZPluginSystem() override = default;
    ZPluginSystem(const ZPluginSystem&) = delete;
    ZPluginSystem& operator=(const ZPluginSystem&) = delete;
};

class ZPluginHost : public ZEventTarget {
public:
    using Notification = void (*)(ZPluginHost* host);
    using Notification3 = void (*)(ZPluginHost* host, int32_t value);

    ZPluginHost() = default;
    // A host created through a system deletes its effect (message 1); then a library handle the
    // host holds is closed.
    ~ZPluginHost() override;
    ZPluginHost(const ZPluginHost&) = delete;
    ZPluginHost& operator=(const ZPluginHost&) = delete;

    virtual bool Attach() = 0;
    virtual void PrepareHost() {}
    // The effect's messages to the host.
    virtual intptr_t HandleEffectMessage(int32_t message, ZServiceParams* params);
    virtual intptr_t OnHostMessage0(intptr_t) { return -1; }

    // Sends message 0 with {this host, callback}; keeps the answer as the effect handle. True when
    // the attach failed (no effect).
    bool Attach(ZPluginHostCallback callback);
    // Sends a message to the effect (-1 without an interface function).
    intptr_t Send(int32_t message, ZServiceParams* params);

    // The effect messages of the editor side, each with its argument in the first slot and the
    // other three slots empty (the record owns nothing); nothing is sent without an interface
    // function, and the effect's answer is not used. Message 4: parameter index changed.
    void NotifyParameterChanged(int32_t index);
    // Sets the editor-open flag, then message 5 with the caller's editor record (its first field
    // is the control the effect builds its editor controls in).
    void OpenEditor(void* editorRecord);
    // Clears the editor-open flag, then message 6 with the editor record.
    void CloseEditor(void* editorRecord);

    // The editors attached to the host, kept under a tag each. The effect reports on its own
    // threads while the GUI thread attaches and detaches editors, so the table and the two
    // editor hooks (messages 2 and 3) are read and written under one lock: once an editor has
    // taken its entry and hooks away, no report reaches it any more.
    // Stores the value under the tag; an entry of that tag is overwritten. False when the table
    // is full.
    bool SetEditorTag(uint32_t tag, intptr_t value);
    // Empties the tag's entry when it still holds the value; false otherwise.
    bool ReleaseEditorTag(uint32_t tag, intptr_t value);
    // The value under the tag (0 when none).
    intptr_t GetEditorTag(uint32_t tag);
    // Calls the function with the value under the tag while the entry cannot go; nothing when
    // the tag has no entry. True when it was called.
    bool CallWithEditorTag(uint32_t tag, void (*function)(intptr_t value, intptr_t argument),
                           intptr_t argument);
    // Installs the hooks of messages 2 and 3.
    void InstallEditorHooks(Notification parametersChanged, Notification3 parameterChanged);
    // Removes each hook that is still the given one.
    void RemoveEditorHooks(Notification parametersChanged, Notification3 parameterChanged);
    const ZTagTable<8>& GetEditorTags() const { return editorTags_; }

    ZEffectInterfaceFunction interfaceFunction = nullptr;
    intptr_t effectHandle = 0;
    ZString libraryPath;
    void* libraryHandle = nullptr;
    Notification notifications[7] = {}; // messages 1, 2, 4, 5, 6, 7 (slot message - 1)
    Notification3 notification3 = nullptr;
    ZPluginDescription* description = nullptr;
    ZString name;
    ZPluginSystem* system = nullptr;
    uint8_t flag = 1;
    ZString texts[8];
    bool ownsEffect = false; // set by a creation through a system
    bool editorOpen = false; // between OpenEditor and CloseEditor, whether or not an effect listened

private:
    std::recursive_mutex editorLock_;
    ZTagTable<8> editorTags_;
};

class ZAudioEffectPluginHost : public ZPluginHost {
public:
    // A host on the interface function: attach, message 2 (the description), PrepareHost, message
    // 3. 0 with the host in out; 4 without a function; 5 when the attach fails and 6 when the
    // effect gives no description (the host, with its effect, deleted in both).
    static int32_t Create(ZPluginSystem* system, ZEffectInterfaceFunction function, const ZString& name,
                          ZAudioEffectPluginHost** out);

    bool Attach() override { return ZPluginHost::Attach(&ZAudioEffectPluginHost::HostCallback); }
    // Messages 105 (its answer returned) and 106 to the effect, each with an empty record.
    intptr_t ForwardMessage105();
    void ForwardMessage106();
    static intptr_t HostCallback(intptr_t hostHandle, int32_t message, ZServiceParams* params);
};
