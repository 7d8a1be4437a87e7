/*
 * Turns MIDI values and notes into parameter values and keeps the entries that describe those
 * mappings in XML. A controller entry bends a 0 to 1 input through its range mode, while a note
 * entry goes from note to frequency to a position between its two values. The mapping methods read
 * the fields with relaxed loads, so they can run while the entry is being edited. Store serves
 * both directions, and the default at which saving omits an attribute has to equal the one loading
 * falls back to.
 */
#include "shell/effect/ZMIDIControllers.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "io/ZXmlItem.h"
#include "plugin/ZAudioPlugin.h"
#include "shell/targets/ZParameterLink.h"
#include "values/ZFormatUnits.h"
#include "values/ZParameterText.h"
#include "values/names/ZEnumNameTable.h"

namespace {

using Link = ZShellTargetTypes::ZParameterLink;

// Sets up a 0 to 1 value shown as a percentage, with the one name filling both name arguments.
void Real(ZPluginParameterInfo& d, const char* name, double defaultValue) {
    d.SetFloat(ZString(name), ZString(name), ZString(), 0, 1, defaultValue, ZString(),
               &ZParameterTextPercent);
}

// HasAttribute also selects what the GetAttribute call without a name reads, so the two must stay
// together. Parsing in 64 bits and clamping turns 3000000000 into 2147483647 instead of wrapping
// it.
int32_t ReadInt(ZXmlItem& item, const char* name, int32_t fallback) {
    if (!item.HasAttribute(name)) return fallback;
    const int64_t v = ZString::ToInt64(item.GetAttribute());
    return int32_t(
        std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

double ReadUnit(ZXmlItem& item, const char* name, double fallback) {
    if (!item.HasAttribute(name)) return fallback;
    // NaN needs its own test because clamp would let it through; 1.7 becomes 1.
    const double v = ZString::ToDouble(item.GetAttribute());
    return std::isnan(v) ? fallback : std::clamp(v, 0.0, 1.0);
}

// Omitted when equal to the default (reals within 1e-50).
void SaveInt(ZXmlItem& item, const char* name, int32_t v, int32_t defaultValue) {
    if (v == defaultValue)
        item.RemoveAttribute(name);
    else
        item.SetAttribute(name, v);
}

// A default value removes the attribute instead of just skipping it, so that saving into an item
// already filled leaves no old value behind.
void SaveReal(ZXmlItem& item, const char* name, double v, double defaultValue) {
    if (std::fabs(v - defaultValue) < 1e-50)
        item.RemoveAttribute(name);
    else
        item.SetAttribute(name, v);
}

} // namespace

// Computed on the first call and kept, so later notes only read it.
double ZNoteFrequencyReference() {
    static const double reference = ZNoteReferenceFrequency();
    return reference;
}

// Controller entries.

ZControllerEntry::ZControllerEntry() {
    enabled.SetBool(ZString("Enabled"), ZString("Enabled"), ZString(), false);
    Real(value, "Value", 0.0);
    Real(maxValue, "MaxValue", 1.0);
    Real(range, "Range", 1.0);
    invert.SetBool(ZString("Invert"), ZString("Invert"), ZString(), false);
}

double ZControllerEntry::Map(double u) const {
    // Centres the input on 0, so inverting is a change of sign: u = 0.25 gives -0.5, inverted 0.5,
    // the same as u = 0.75 without inversion.
    double a = 2 * u - 1;
    if (ZRelaxedLoad(invert.v.boolean.value)) a = -a;
    return Link::MapRange(a, ZRelaxedLoad(rangeMode), ZReadEntryValue(value), ZReadEntryValue(maxValue),
                          ZReadEntryValue(range));
}

void ZControllerEntry::Store(const ZStoreArchive& archive) {
    if (!archive.item) return;
    ZXmlItem& item = *archive.item;
    if (archive.IsSaving()) {
        SaveInt(item, "Enabled", IsEnabled() ? 1 : 0, 0);
        item.SetAttribute("ParameterName", parameterName);
        SaveReal(item, "Value", Link::Read(value), 0.0);
        // A stored form of its own: a missing "MaxValue" reads 0.
        SaveReal(item, "MaxValue", Link::Read(maxValue), 0.0);
        SaveReal(item, "Range", Link::Read(range), 1.0);
        SaveInt(item, "Channel", channel, 0);
        SaveInt(item, "Controller", source, 1);
        // Written even when it equals the fallback, unlike its neighbours; a missing attribute
        // loads as ZRangeModeUpOnly.
        item.SetAttribute("FullRange", rangeMode);
        SaveInt(item, "Invert", invert.v.boolean.value ? 1 : 0, 0);
        return;
    }
    SetEnabled(ReadInt(item, "Enabled", 0) != 0);
    parameterName = item.GetAttribute("ParameterName", ZString());
    // The index is not stored but looked up from the name, so a saved entry still finds its
    // parameter after the order changes. Without an owner it is 0.
    parameterIndex = owner ? owner->FindParameterByName(parameterName) : 0;
    Link::Write(value, ReadUnit(item, "Value", 0.0));
    Link::Write(maxValue, ReadUnit(item, "MaxValue", 0.0));
    Link::Write(range, ReadUnit(item, "Range", 1.0));
    channel = ReadInt(item, "Channel", 0);
    source = ReadInt(item, "Controller", 1);
    rangeMode = ReadInt(item, "FullRange", ZRangeModeUpOnly);
    invert.v.boolean.value = ReadInt(item, "Invert", 0) != 0 ? 1 : 0;
}

// Note-controller entries.

ZNoteControllerEntry::ZNoteControllerEntry() {
    enabled.SetBool(ZString("Enabled"), ZString("Enabled"), ZString(), false);
    Real(value, "Value", 0.0);
    Real(maxValue, "MaxValue", 1.0);
}

// Places 20 Hz at value and 20000 Hz at maxValue. Logarithmically, 200 Hz is a third of the way:
// with value 0.2 and maxValue 0.8 it gives 0.4. Nothing is clamped here, so frequencies outside
// that span land beyond the two values.
double ZNoteControllerEntry::MapFrequency(double f) const {
    const double t = ZRelaxedLoad(mode) == ZNoteControllerLogarithmic
                         ? (std::log10(f) - std::log10(20.0)) / 3.0
                         : (f - 20.0) / 19980.0;
    const double v = ZReadEntryValue(value);
    return v + t * (ZReadEntryValue(maxValue) - v);
}

// Note 60 without bend gives the reference frequency itself, and 12 semitones more, played or
// bent, double it.
double ZNoteControllerEntry::MapNote(double n, double bendSemitones) const {
    return MapFrequency(ZNoteFrequencyReference() * std::pow(2.0, (n + bendSemitones - 60.0) / 12.0));
}

void ZNoteControllerEntry::Store(const ZStoreArchive& archive) {
    if (!archive.item) return;
    ZXmlItem& item = *archive.item;
    if (archive.IsSaving()) {
        SaveInt(item, "Enabled", IsEnabled() ? 1 : 0, 0);
        item.SetAttribute("ParameterName", parameterName);
        // Saved by name, so renumbering the modes does not change stored entries.
        item.SetAttribute("Mode", ZEnumNameTable<ZNoteControllerMode>::GetName(mode));
        SaveInt(item, "Channel", channel, 0);
        SaveInt(item, "Note", note, 48);
        SaveReal(item, "Value", Link::Read(value), 0.0);
        SaveReal(item, "MaxValue", Link::Read(maxValue), 1.0);
        return;
    }
    SetEnabled(ReadInt(item, "Enabled", 0) != 0);
    parameterName = item.GetAttribute("ParameterName", ZString());
    parameterIndex = owner ? owner->FindParameterByName(parameterName) : 0;
    // Without "Mode" the entry tracks logarithmically. A "Logarithmic" attribute, when present,
    // overrides either result, with 0 selecting linear.
    mode = item.HasAttribute("Mode") ? ZEnumNameTable<ZNoteControllerMode>::Find(item.GetAttribute())
                                     : ZNoteControllerLogarithmic;
    // The older switch between the two pitch-tracking modes.
    if (item.HasAttribute("Logarithmic"))
        mode =
            ZString::ToInt64(item.GetAttribute()) != 0 ? ZNoteControllerLogarithmic : ZNoteControllerLinear;
    channel = ReadInt(item, "Channel", 0);
    note = ReadInt(item, "Note", 48);
    Link::Write(value, ReadUnit(item, "Value", 0.0));
    // Falls back to 1, matching what saving omits here; in a controller entry a missing "MaxValue"
    // means 0.
    Link::Write(maxValue, ReadUnit(item, "MaxValue", 1.0));
}
