#pragma once
// Tempo synchronisation of a modulator: whether it is on, the note length, the note type and a
// phase offset, described as plug-in parameters, stored, and turned into a rate and a phase from
// the host's time information.

#include <cstdint>

#include "core/ZEvent.h"
#include "core/ZEventTarget.h"
#include "core/ZString.h"
#include "values/ZPluginParameterInfo.h"

struct ZStoreArchive;
struct ZTimeInfo;

class ZAudioPluginHostSyncBase : public ZEventTarget {
public:
    ~ZAudioPluginHostSyncBase() override = default;
    virtual void UpdateRate() = 0;
    virtual double GetPhaseOffset() = 0;
};

class ZAudioPluginHostSync : public ZAudioPluginHostSyncBase {
public:
    static constexpr int32_t LengthCount = 15;
    static constexpr int32_t TypeCount = 4;
    static constexpr int32_t DefaultLength = 9; // "1 / 4"
    static constexpr double DefaultPhase = 0.25;

    // The length texts ("128" .. "1 / 128", and the short form "64" .. "1 / 256") and the types.
    static const char* const LengthNames[LengthCount];
    static const char* const ShortLengthNames[LengthCount];
    static const char* const TypeNames[TypeCount];
    static const double TypeMultipliers[TypeCount];

    // Bound to its own four descriptions, length 9, type 0, phase 0.25.
    ZAudioPluginHostSync();
    ZAudioPluginHostSync(const ZAudioPluginHostSync&) = delete;
    ZAudioPluginHostSync& operator=(const ZAudioPluginHostSync&) = delete;
    ~ZAudioPluginHostSync() override = default;

    // Points the descriptions at the owner's records and fills them; phaseInfo may be null (no
    // phase offset). The identifiers end in idSuffix.
    void Initialize(ZPluginParameterInfo* enabledInfo, ZPluginParameterInfo* lengthInfo,
                    ZPluginParameterInfo* typeInfo, ZPluginParameterInfo* phaseInfo, const ZString& idSuffix,
                    bool shortLengths);

    // rate factor = 2^(length - 7) x the type's multiplier (cycles per whole note). A length or
    // type outside its list counts as the nearest entry.
    void UpdateRate() override;
    // The phase description's value, 0 without one.
    double GetPhaseOffset() override;

    // When on: a known tempo (>= 0) sets rate to cycles per sample; a known song position (>= 0)
    // as well sets phase to frac(offset + position x factor / 4). Otherwise nothing changes.
    void Apply(const ZTimeInfo& time, double& phase, double& rate, const double& sampleRate);

    // "Enabled", "Length" (index - 7, always written), "Type", "Phase"; loading ends with UpdateRate.
    void Store(const ZStoreArchive& archive);

    // Bound to the change events of the synchronisation panel's controls and to the click of its
    // "enabled" caption button: the rate is recomputed from the current settings, then the change
    // event is called at once with the incoming sender, so its handlers see the control that
    // changed. Any record that starts with the common fields will do.
    void OnSettingChanged(ZOnNotifyParams* record);
    template <class P>
    void OnSettingChangedBy(P* record) {
        ZOnNotifyParams notify;
        static_cast<ZEventParams&>(notify) = *record;
        OnSettingChanged(&notify);
    }

    // The current length and type indexes, limited to their lists.
    int32_t GetLengthIndex() const;
    int32_t GetTypeIndex() const;

    uint8_t enabled = 0;
    double rateFactor = 4;
    ZEvent<ZOnNotifyParams> changeEvent;
    ZPluginParameterInfo* enabledInfo_ = nullptr;
    ZPluginParameterInfo* lengthInfo_ = nullptr;
    ZPluginParameterInfo* typeInfo_ = nullptr;
    ZPluginParameterInfo* phaseInfo_ = nullptr;
    ZPluginParameterInfo ownInfo[4];
};
