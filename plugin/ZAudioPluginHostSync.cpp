/*
 * Locks a repeating cycle to the host: from tempo and song position it works out the cycle's
 * phase, from 0 up to 1, and its advance per sample. The settings live in parameter records that
 * Initialize binds, either the object's own or the caller's. Length and type are folded into one
 * cached factor, which Apply reads on each call. Code that writes those records directly must
 * therefore call UpdateRate before the next Apply, as loading does.
 */
#include "plugin/ZAudioPluginHostSync.h"

#include <cmath>

#include "core/ZTranslate.h"
#include "io/ZStoreArchive.h"
#include "io/ZXmlItem.h"
#include "plugin/ZAudioPlugin.h"

// The order carries the arithmetic: each step down the list doubles the rate, and index 7 is the
// neutral one with factor 1.
const char* const ZAudioPluginHostSync::LengthNames[LengthCount] = {
    "128",   "64",    "32",    "16",     "8",      "4",      "2",       "1",
    "1 / 2", "1 / 4", "1 / 8", "1 / 16", "1 / 32", "1 / 64", "1 / 128",
};
const char* const ZAudioPluginHostSync::ShortLengthNames[LengthCount] = {
    "64",    "32",    "16",     "8",      "4",      "2",       "1",       "1 / 2",
    "1 / 4", "1 / 8", "1 / 16", "1 / 32", "1 / 64", "1 / 128", "1 / 256",
};
const char* const ZAudioPluginHostSync::TypeNames[TypeCount] = {"Straight", "Triplets", "Dotted", "Tuplets"};
// Matched by index with TypeNames. These multiply the rate, so a larger number means a shorter
// cycle: at 1.5 a cycle of 2 s takes 1.333 s.
const double ZAudioPluginHostSync::TypeMultipliers[TypeCount] = {1.0, 1.5, 4.0 / 3.0, 1.25};

namespace {

// The comparison is done in 64 bits before narrowing, so a huge stored number lands on the last
// index instead of wrapping. With a count of 4, -3 gives 0 and 9 gives 3.
int32_t LimitIndex(int64_t value, int32_t count) {
    return value < 0 ? 0 : value >= count ? count - 1 : int32_t(value);
}

void SetChoice(ZPluginParameterInfo& d, const ZString& name, const ZString& key, const ZString& help,
               const char* const* names, int32_t count, int32_t defaultIndex) {
    d.kind = ZPluginParameterInfo::KindChoice;
    d.name = name;
    d.key = key;
    d.help = help;
    d.v.choice.names = names;
    d.v.choice.count = count;
    d.v.choice.defaultIndex = defaultIndex;
    d.v.choice.value = defaultIndex;
}

} // namespace

ZAudioPluginHostSync::ZAudioPluginHostSync() {
    Initialize(&ownInfo[0], &ownInfo[1], &ownInfo[2], &ownInfo[3], ZString(), false);
    UpdateRate();
}

// A null record is allowed, and its setting then reads as a fixed default. The records stay the
// caller's and must outlive their use here. The cached rate is not touched, which is why the
// constructor calls UpdateRate afterwards.
void ZAudioPluginHostSync::Initialize(ZPluginParameterInfo* enabledInfo, ZPluginParameterInfo* lengthInfo,
                                      ZPluginParameterInfo* typeInfo, ZPluginParameterInfo* phaseInfo,
                                      const ZString& idSuffix, bool shortLengths) {
    enabledInfo_ = enabledInfo;
    lengthInfo_ = lengthInfo;
    typeInfo_ = typeInfo;
    phaseInfo_ = phaseInfo;
    if (enabledInfo_) {
        ZPluginParameterInfo& d = *enabledInfo_;
        d.kind = ZPluginParameterInfo::KindGroup;
        // The group's switch points straight at this object's member, so the object must stay at
        // its address while the record is in use.
        d.v.group.state = &enabled;
        d.name = ZTranslate("Synchronization");
        d.key = ZString("sync") + idSuffix;
        d.help =
            ZTranslate("<name>Synchronization panel</name> contains parameters for to-host synchronization.");
    }
    if (lengthInfo_)
        SetChoice(*lengthInfo_, ZTranslate("Length"), ZString("synclength__") + idSuffix,
                  ZTranslate("<name>Length</name> defines note length, therefore speed."),
                  shortLengths ? ShortLengthNames : LengthNames, LengthCount, DefaultLength);
    if (typeInfo_)
        SetChoice(*typeInfo_, ZTranslate("Type"), ZString("synctype") + idSuffix,
                  ZTranslate("<name>Type</name> defines note type, such as straight notes or triplets."),
                  TypeNames, TypeCount, 0);
    if (phaseInfo_)
        phaseInfo_->SetFloat(
            ZTranslate("Phase"), ZString("syncphase") + idSuffix,
            ZTranslate("<name>Phase</name> defines phase offset of the to-host synchronization."), 0, 1,
            DefaultPhase);
}

int32_t ZAudioPluginHostSync::GetLengthIndex() const {
    return lengthInfo_ ? LimitIndex(lengthInfo_->v.choice.value, LengthCount) : DefaultLength;
}

int32_t ZAudioPluginHostSync::GetTypeIndex() const {
    return typeInfo_ ? LimitIndex(typeInfo_->v.choice.value, TypeCount) : 0;
}

void ZAudioPluginHostSync::UpdateRate() {
    // Index 9 ("1 / 4") gives 2^2 = 4; with Triplets the factor is 6.
    rateFactor = std::ldexp(1.0, GetLengthIndex() - 7) * TypeMultipliers[GetTypeIndex()];
}

void ZAudioPluginHostSync::OnSettingChanged(ZOnNotifyParams* record) {
    // Comes before the event so that handlers already see the new rate.
    UpdateRate();
    ZOnNotifyParams notify;
    if (record) static_cast<ZEventParams&>(notify) = *record;
    changeEvent.Call(notify);
}

double ZAudioPluginHostSync::GetPhaseOffset() {
    return phaseInfo_ ? phaseInfo_->v.real.value : 0.0;
}

void ZAudioPluginHostSync::Apply(const ZTimeInfo& time, double& phase, double& rate,
                                 const double& sampleRate) {
    if (!enabled) return;
    // Written as a negation so that a NaN is turned away as well as a negative tempo; phase and
    // rate then keep the caller's values.
    if (!(time.tempo >= 0)) return;
    // At factor 1 a cycle lasts 240 / tempo seconds, which is four beats. With tempo 120, 48000 Hz
    // and factor 4, the rate is 1 / 24000, a cycle of half a second.
    rate = time.tempo / (sampleRate * 240) * rateFactor;
    // With a tempo but no usable position, the rate follows the host while the phase is left to
    // the caller.
    if (!(time.songPosition >= 0)) return;
    // Position 6 at factor 1 and offset 0 gives 1.5, so the phase is 0.5.
    const double c = GetPhaseOffset() + time.songPosition * rateFactor * 0.25;
    phase = c - std::floor(c);
}

void ZAudioPluginHostSync::Store(const ZStoreArchive& archive) {
    ZXmlItem& item = *archive.item;
    if (archive.IsSaving()) {
        // Values equal to the default are removed, not just skipped, because the item may still
        // hold attributes from an earlier save.
        if (enabled)
            item.SetAttribute("Enabled", int32_t(1));
        else
            item.RemoveAttribute("Enabled");
        // Stored relative to the neutral index, so "1" in the normal list is 0 and the range is -7
        // to 7.
        item.SetAttribute("Length", int32_t(GetLengthIndex() - 7));
        const int32_t type = GetTypeIndex();
        if (type != 0)
            item.SetAttribute("Type", type);
        else
            item.RemoveAttribute("Type");
        if (phaseInfo_) {
            const double phase = phaseInfo_->v.real.value;
            if (std::fabs(phase - DefaultPhase) < 1e-50)
                item.RemoveAttribute("Phase");
            else
                item.SetAttribute("Phase", phase);
        }
        return;
    }
    enabled = uint8_t(ZString::ToInt64(item.GetAttribute("Enabled", "0")) & 0xFF);
    // A stored length outside -7..7 would index outside the length list: it takes the nearest end.
    const int64_t length = ZString::ToInt64(item.GetAttribute("Length", "0"));
    // The limits are tested before 7 is added, so an extreme number cannot overflow.
    const int64_t index = length < -7 ? 0 : length > 7 ? 14 : length + 7;
    if (lengthInfo_) lengthInfo_->v.choice.value = int32_t(index);
    const int64_t type = ZString::ToInt64(item.GetAttribute("Type", "0"));
    if (typeInfo_) typeInfo_->v.choice.value = LimitIndex(type, TypeCount);
    if (phaseInfo_) {
        double phase = DefaultPhase;
        if (item.HasAttribute("Phase")) phase = ZString::ToDouble(item.GetAttribute());
        // A phase that is not a finite number would make every synchronised phase undefined.
        phaseInfo_->v.real.value = std::isfinite(phase) ? phase : DefaultPhase;
    }
    // The records were written without OnSettingChanged, so the cached rate is still the old one
    // here. No change event is sent for a load.
    UpdateRate();
}
