/*
 * Translates between host values in [0, 1] and the fields of six equalizer bands. A host write
 * goes through SetValue, which converts the value, stores and marks the field and, unless quiet,
 * has the engine update. Edits from the editor's side travel the other way through NotifyChanged,
 * which reads GetValue and sends what differs. FieldFromNormalized, GetValue and ParseValueName
 * share the same scales and must be changed together.
 */
#include "equalizer/engine/TorvaneBandAdapter.h"

#include <cmath>

#include "core/ZFormat.h"
#include "core/ZRelaxedAtomic.h"
#include "equalizer/filters/ZBandMapping.h"
#include "gui/ZControl.h"
#include "values/ZFormatUnits.h"

namespace {

double Limit01(double v) {
    if (!(v > 0)) return 0; // also NaN
    return v > 1 ? 1 : v;
}

// floor(x), plus 1 when the fraction is at least one half; then limited to the band types 0..8.
int32_t TypeFromNormalized(double n) {
    // 8n = 3.5 gives 4. GetValue returns type / 8, which is exact in binary, so each type from 0
    // to 8 comes back unchanged.
    const double x = 8 * n;
    double r = std::floor(x);
    if (x - r >= 0.5) r += 1;
    if (!(r > 0)) return 0;
    return r > 8 ? 8 : int32_t(r);
}

bool Valid(int32_t i) {
    return i >= 0 && i < TorvaneBase::AutomationParameterCount;
}

} // namespace

TorvaneBase::AutomationAdapterType::AutomationAdapterType(TorvaneBase* o) : owner(o) {
    count = AutomationParameterCount;
    owned = false;
    // The adapter, the band edits and the engine's loads mark every band change.
    marksChanges = true;
    // -1 lies outside the host range, so the first NotifyChanged of a parameter sends whatever
    // value in [0, 1] it finds, 0 included.
    for (double& v : reported)
        v = -1;
}

double TorvaneBase::AutomationAdapterType::FieldFromNormalized(int32_t kind, double n) {
    switch (kind) {
    case Enable:
        return n >= 0.5 ? 1 : 0;
    case Frequency:
        // Positions are log10 Hz, so n moves evenly through three decades: n = 0.5 is 1.5 decades
        // above MinPosition.
        return MinPosition + 3 * n;
    case Gain:
        return 48 * n - 24;
    case Q:
        return n;
    case Type:
        return TypeFromNormalized(n);
    case Harmonics:
        return 2 * n - 1;
    default:
        return 47 * n + 1;
    }
}

ZString TorvaneBase::AutomationAdapterType::FieldText(int32_t kind, double v, int32_t order) {
    switch (kind) {
    case Enable:
        return ZString(v >= 0.5 ? "On" : "Off");
    case Frequency:
        return ZFormatFrequencyLog10(v);
    case Gain:
        return ZFormat("{+0.2} dB").Arg(v).ToString();
    case Q:
        return ZString::FromDouble(ZQFromNormalized(v), 6);
    case Type:
        return ZFormatFilterTypeAndSlope(int32_t(v), order + 1, ZString(" "));
    case Harmonics:
        return ZFormatPercent(v);
    default:
        return ZFormat("{0.02}").Arg(v).ToString();
    }
}

void TorvaneBase::AutomationAdapterType::SetValue(int32_t i, double n, bool quiet) {
    if (!Valid(i) || owner->GetBandCount() != BandCount) return;
    n = Limit01(n);
    // i = 16 is band 2, kind 2: with n = 0.75 its gain becomes 48 * 0.75 - 24 = 12 dB.
    BandPoint& b = owner->GetBand(i / KindCount);
    const double v = FieldFromNormalized(i % KindCount, n);
    // The editor's controls and graph read the fields while the host's threads write them.
    switch (i % KindCount) {
    case Enable:
        ZRelaxedStore(b.enabled, v != 0 ? 1 : 0);
        break;
    case Frequency:
        ZRelaxedStore(b.x, v);
        break;
    case Gain:
        ZRelaxedStore(b.y, v);
        break;
    case Q:
        ZRelaxedStore(b.q, v);
        break;
    case Type:
        ZRelaxedStore(b.type, int32_t(v));
        break;
    case Harmonics:
        ZRelaxedStore(b.harmonicsDepth, v);
        break;
    default:
        ZRelaxedStore(b.harmonicsSemitones, v);
        break;
    }
    // The mark follows the store. RefreshAutomationCache clears the marks before it reads, so a
    // mark set first could be used up while the old value is still in the field.
    owner->MarkBandParametersChanged(uint64_t(1) << i);
    MarkChanged(i);
    // A quiet write ends here, with the field stored and marked but without an engine update or an
    // editor refresh.
    if (quiet) return;
    owner->Update();
    if (plugin) plugin->NeedUpdateEditor(this);
}

double TorvaneBase::AutomationAdapterType::GetValue(int32_t i) {
    if (!Valid(i) || owner->GetBandCount() != BandCount) return 0;
    const BandPoint& b = owner->GetBand(i / KindCount);
    // The host's threads write the fields while the editor's thread reads them here.
    switch (i % KindCount) {
    case Enable:
        return ZRelaxedLoad(b.enabled) ? 1 : 0;
    case Frequency:
        return (ZRelaxedLoad(b.x) - MinPosition) / 3;
    case Gain:
        return (ZRelaxedLoad(b.y) + 24) / 48;
    case Q:
        return ZRelaxedLoad(b.q);
    case Type:
        return double(ZRelaxedLoad(b.type)) / 8;
    case Harmonics:
        return (ZRelaxedLoad(b.harmonicsDepth) + 1) / 2;
    default:
        return (ZRelaxedLoad(b.harmonicsSemitones) - 1) / 47;
    }
}

ZString TorvaneBase::AutomationAdapterType::GetName(int32_t i) {
    if (!Valid(i)) return ZString();
    static const char* const words[KindCount] = {"Enable ",    "Frequency ",          "Gain ", "Q ", "Type ",
                                                 "Harmonics ", "Harmonics semitones "};
    const ZString band = ZString::FromInt64(i / KindCount + 1);
    return ZString::JoinDash(ZString("Equalizer band ") + band, ZString(words[i % KindCount]) + band);
}

ZString TorvaneBase::AutomationAdapterType::GetValueName(int32_t i) {
    if (!Valid(i) || owner->GetBandCount() != BandCount) return ZString();
    const BandPoint& b = owner->GetBand(i / KindCount);
    const int32_t kind = i % KindCount;
    double v;
    switch (kind) {
    case Enable:
        v = b.enabled ? 1 : 0;
        break;
    case Frequency:
        v = b.x;
        break;
    case Gain:
        v = b.y;
        break;
    case Q:
        v = b.q;
        break;
    case Type:
        v = b.type;
        break;
    case Harmonics:
        v = b.harmonicsDepth;
        break;
    default:
        v = b.harmonicsSemitones;
        break;
    }
    return FieldText(kind, v, b.order);
}

ZString TorvaneBase::AutomationAdapterType::GetValueNameFrom01(int32_t i, double n) {
    if (!Valid(i)) return ZString();
    const int32_t kind = i % KindCount;
    // Only the host value is given here, so a type text is made with order 0 whatever order the
    // band itself has.
    return FieldText(kind, FieldFromNormalized(kind, Limit01(n)), 0);
}

double TorvaneBase::AutomationAdapterType::ParseValueName(int32_t i, const ZString& text) {
    if (!Valid(i)) return 0;
    const int32_t kind = i % KindCount;
    if (kind == Enable) return double(int8_t(uint8_t(ZString::ToInt64(text, 10) & 0xff)));
    if (kind == Type) return 0; // type names are not parsed
    // Texts are in shown units: a gain of 6 gives (6 + 24) / 48 = 0.625, and a harmonics depth of
    // 50 percent gives (0.5 + 1) / 2 = 0.75. Where Limit01 is used, a NaN becomes 0.
    const double v = ZString::ToDouble(text);
    switch (kind) {
    case Frequency:
        return ZNormalizedFromFrequency(v);
    case Gain:
        return Limit01((v + 24) / 48);
    case Q:
        return ZNormalizedFromQ(v);
    case Harmonics:
        return Limit01((v * 0.01 + 1) / 2);
    default:
        return Limit01((v - 1) / 47);
    }
}

bool TorvaneBase::AutomationAdapterType::IsInterpolated(int32_t i) {
    if (!Valid(i)) return false;
    const int32_t kind = i % KindCount;
    return kind != Enable && kind != Type;
}

void TorvaneBase::AutomationAdapterType::UpdateEditor() {
    RefreshBands();
}

void TorvaneBase::AutomationAdapterType::RefreshBands() {
    // Host changes can arrive while no editor is open; there are then no controls to refresh.
    if (!owner->editorControl) return;
    for (int32_t b = 0; b < BandCount; ++b) {
        BandControls& c = owner->bandControls[b];
        for (ZControl* control : c.controls)
            if (control) control->Actualise();
        if (c.enable) c.enable->Actualise();
    }
    owner->editorControl->Invalidate();
    owner->UpdateAllBandControls();
    owner->RefreshBoundWindowControls();
}

void TorvaneBase::AutomationAdapterType::NotifyChanged(int32_t band, int32_t fromKind, int32_t toKind) {
    if (!plugin || band < 0 || band >= BandCount) return;
    // Kinds outside the range are cut to it, so the loop cannot run into a neighbouring band's
    // seven entries.
    if (fromKind < 0) fromKind = 0;
    if (toKind >= KindCount) toKind = KindCount - 1;
    for (int32_t k = fromKind; k <= toKind; ++k) {
        const int32_t i = band * KindCount + k;
        const double v = GetValue(i);
        double& cached = reported[i];
        if (std::fabs(v - cached) >= 1e-50) {
            // The value is recorded before it is sent, so a nested call made during the send finds
            // no difference and does not send it again.
            cached = v;
            plugin->SendAutomationToHost(first + i, v);
        }
    }
}
