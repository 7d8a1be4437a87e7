/*
 * Turns a source position in 0..1 into a normalised value for the target parameter, and copies,
 * binds, loads and saves the settings that steer this. Map bends the position with the optional
 * shape, makes it bipolar, inverts it on request and passes it to MapRange with the range settings
 * of this row or of the first one. Value, max value and range go through Read and Write, which
 * take care of descriptions held by a ramp. The evaluator is built from the shape, so every edit
 * of the shape must be followed by UpdateShape.
 */
#include "shell/targets/ZParameterLink.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/ZStringList.h"
#include "io/ZXmlItem.h"
#include "plugin/ZAudioPlugin.h"
#include "values/ZEnumNames.h"

using Link = ZShellTargetTypes::ZParameterLink;

const char* const Link::ExcludedRandomTargetTexts[6] = {
    "LFO", "MultiParameter", "Shape", "Synchronization", "MIDI controllers", "MIDI note controllers"};

namespace {

// Next to the defaults used here (0.5, 1 and -1) doubles lie much further apart than 1e-50, so
// this amounts to equality there; NaN is never near.
bool Near(double a, double b) {
    return std::fabs(a - b) < 1e-50;
}

// A real attribute limited to 0..1, fallback when absent or not a number.
double ReadUnit(ZXmlItem& item, const char* name, double fallback) {
    if (!item.HasAttribute(name)) return fallback;
    const double v = ZString::ToDouble(item.GetAttribute());
    // Tested before the clamp, which would let NaN through; an infinity ends at 0 or 1.
    if (std::isnan(v)) return fallback;
    return std::clamp(v, 0.0, 1.0);
}

int64_t ReadInt(ZXmlItem& item, const char* name, int64_t fallback) {
    if (!item.HasAttribute(name)) return fallback;
    return ZString::ToInt64(item.GetAttribute());
}

bool ReadBool(ZXmlItem& item, const char* name, bool fallback) {
    return ReadInt(item, name, fallback ? 1 : 0) != 0;
}

// Written unless within 1e-50 of the stored default.
void SaveReal(ZXmlItem& item, const char* name, double value, double storedDefault) {
    if (Near(value, storedDefault))
        item.RemoveAttribute(name);
    else
        item.SetAttribute(name, value);
}

// "1" when on, removed when off.
void SaveSwitch(ZXmlItem& item, const char* name, bool on) {
    if (on)
        item.SetAttribute(name, "1");
    else
        item.RemoveAttribute(name);
}

void Describe(ZPluginParameterInfo& d, const char* name, double defaultValue) {
    d.SetFloat(name, name, ZString(), 0, 1, defaultValue);
}

} // namespace

Link::ZParameterLink() {
    Describe(value, "Value", 0.5);
    // A new row starts at 0.5 while Store takes 1.0 as the default, so an untouched row does write
    // its MaxValue.
    Describe(maxValue, "MaxValue", 0.5);
    Describe(range, "Range", 1.0);
    shape.xMin = 0;
    shape.xMax = 1;
    shape.yMin = 0;
    shape.yMax = 1;
    shape.AddEndPoints(0, 1);
    shapeComputer.SetEnvelope(shape);
}

Link::ZParameterLink(const ZParameterLink& other) : ZParameterLink() {
    *this = other;
}

Link& Link::operator=(const ZParameterLink& other) {
    if (this == &other) return *this;
    parameterIndex = other.parameterIndex;
    parameterName = other.parameterName;
    value = other.value;
    maxValue = other.maxValue;
    range = other.range;
    rangeMode = other.rangeMode;
    invert = other.invert;
    useFirstRange = other.useFirstRange;
    parameterEnabled = other.parameterEnabled;
    shapeEnabled = other.shapeEnabled;
    shape = other.shape;
    // Copied along with the shape, so the two still match and no rebuild is needed.
    shapeComputer = other.shapeComputer;
    learnMinimum = other.learnMinimum;
    learnMaximum = other.learnMaximum;
    learnPlaceholder = other.learnPlaceholder;
    return *this;
}

void Link::Write(ZPluginParameterInfo& description, double x) {
    description.v.real.value = x;
    // Read returns the held copy while the flag is set, so without this the getters would go on
    // giving the old value.
    if (description.HasFlag(ZPluginParameterInfo::FlagInterpolating)) description.v.real.interpolated = x;
}

void Link::Store(const ZStoreArchive& archive, ZAudioPlugin& plugin) {
    ZXmlItem& item = *archive.item;
    if (archive.IsSaving()) {
        if (parameterEnabled)
            item.RemoveAttribute("ParameterEnabled");
        else
            item.SetAttribute("ParameterEnabled", "0");
        item.SetAttribute("ParameterName", parameterName);
        // The getters are used so that a row saved during a ramp stores the value the ramp goes
        // to.
        SaveReal(item, "Value", GetValue(), 0.5);
        SaveReal(item, "MaxValue", GetMaxValue(), 1.0);
        SaveReal(item, "Range", GetRange(), 1.0);
        item.SetAttribute("FullRange", rangeMode);
        SaveSwitch(item, "Invert", invert);
        SaveSwitch(item, "UseFirstRange", useFirstRange);
        SaveSwitch(item, "ShapeEnabled", shapeEnabled);
        shape.Store(archive.SubArchive("Shape"));
        return;
    }

    parameterEnabled = ReadBool(item, "ParameterEnabled", true);
    parameterName = item.GetAttribute("ParameterName", ZString());
    Write(value, ReadUnit(item, "Value", 0.5));
    Write(maxValue, ReadUnit(item, "MaxValue", 1.0));
    Write(range, ReadUnit(item, "Range", 1.0));
    // The attribute carries the whole mode number, not a switch. It is limited only to the int32_t
    // span, so an unknown mode survives a load and a save.
    const int64_t mode = ReadInt(item, "FullRange", 0);
    rangeMode = int32_t(
        std::clamp<int64_t>(mode, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
    invert = ReadBool(item, "Invert", false);
    useFirstRange = ReadBool(item, "UseFirstRange", false);
    // The index is not saved; it is found again from the name, which must therefore be read first.
    parameterIndex = plugin.FindParameterByName(parameterName);
    ZXmlItem* shapeItem = item.FindSubItem("Shape");
    if (!shapeItem) return;
    shapeEnabled = ReadBool(item, "ShapeEnabled", false);
    shape.Store(ZStoreArchive(ZStoreArchive::Load, shapeItem));
    // Has to follow the load of the shape, since Map reads only the evaluator.
    UpdateShape();
}

void Link::Bind(int32_t index, ZAudioPlugin& plugin) {
    parameterIndex = index;
    parameterName = plugin.GetParameterID(index);
    SetValueBackup(plugin.GetParameter(index));
}

void Link::AssignRandomTarget(ZAudioPlugin& plugin) {
    ZStringList excluded;
    for (const char* text : ExcludedRandomTargetTexts)
        excluded.Add(ZString(text));
    const int32_t index = plugin.GetRandomModulationTarget(excluded);
    if (index >= 0) Bind(index, plugin);
    parameterEnabled = true;
}

// Expects v, m and r in 0..1; the result then stays in 0..1 too. The one-sided modes and the
// interval use b, which is a moved from -1..1 to 0..1.
double Link::MapRange(double a, int32_t mode, double v, double m, double r) {
    const double b = (a + 1) / 2;
    const double h = r / 2;
    switch (mode) {
    case ZRangeModeUpAndDown:
        // The swing shrinks on both sides to fit the nearer edge: v 0.9 and r 0.5 give 0.8..1.
        return v + a * std::min({h, v, 1 - v});
    case ZRangeModeFullRange: {
        // Here the centre moves instead and the swing keeps its full width: v 0.9 and r 0.5 give
        // centre 0.75 and 0.5..1.
        double c = std::min(v, 1 - h);
        if (c < h) c = h;
        return c + a * h;
    }
    case ZRangeModeUpOnly:
        return v + b * std::min(r, 1 - v);
    case ZRangeModeDownOnly:
        // The highest position gives the lowest value: v 0.2 and r 0.5 run from 0.2 down to 0.
        return v - b * std::min(v, r);
    case ZRangeModeInterval:
        // r is not used, and m may lie below v: v 0.8 and m 0.2 run downwards.
        return v + b * (m - v);
    default:
        return v;
    }
}

double Link::Map(double u, const ZParameterLink& first) {
    if (shapeEnabled) {
        // The evaluator's cursor only moves forward, while u may fall from one call to the next.
        shapeComputer.Seek(u);
        u = shapeComputer.GetValue(u);
    }
    double a = 2 * u - 1;
    // Only the mode, value, max value and range come from the first row; shape and inversion
    // remain this row's own.
    const ZParameterLink& source = (&first != this && useFirstRange) ? first : *this;
    // Inversion mirrors the position after the shape: a shaped 0.25 becomes -0.5, then 0.5.
    if (invert) a = -a;
    return MapRange(a, source.rangeMode, source.GetValue(), source.GetMaxValue(), source.GetRange());
}

ZString Link::GetValueText(ZAudioPlugin& plugin, bool maxValueField) const {
    return plugin.GetParameterValueNameFrom01(parameterIndex, maxValueField ? GetMaxValue() : GetValue());
}

void Link::SetValueFromText(ZAudioPlugin& plugin, bool maxValueField, const ZString& text) {
    double x = plugin.ParseParameterValueName(parameterIndex, text);
    x = std::isnan(x) ? 0.0 : std::clamp(x, 0.0, 1.0);
    Write(maxValueField ? maxValue : value, x);
}

// Modulator rows.

void ZShellTargetTypes::ZLFOParameter::Store(const ZStoreArchive& archive, ZAudioPlugin& plugin) {
    // Store is not virtual, so the backup is handled only when the call is made through this row
    // type.
    ZParameterLink::Store(archive, plugin);
    ZXmlItem& item = *archive.item;
    if (archive.IsSaving()) {
        SaveReal(item, "ValueBackup", valueBackup, -1.0);
        return;
    }
    // Reset first, so that a missing or non-finite attribute does not leave the backup from before
    // the load.
    valueBackup = -1;
    if (item.HasAttribute("ValueBackup")) {
        const double v = ZString::ToDouble(item.GetAttribute());
        if (std::isfinite(v)) valueBackup = v;
    }
}

// Multiparameter rows.

ZShellTargetTypes::ZMultiParameterParameter::ZMultiParameterParameter() {
    std::fill(bankValues, bankValues + BankValueCount, 0.5f);
}

void ZShellTargetTypes::ZMultiParameterParameter::Store(const ZStoreArchive& archive, ZAudioPlugin& plugin,
                                                        int32_t mode, int32_t bankCount) {
    ZParameterLink::Store(archive, plugin);
    if (mode != ZMultiParameterModeBanks) return;
    ZXmlItem& item = *archive.item;
    // Keeps the transfer within bankValues: at most 20 of its 21 elements are read or written,
    // whatever bankCount says.
    const int32_t count = std::clamp(bankCount, 1, MaxBankCount);
    const int32_t bytes = count * int32_t(sizeof(float));
    if (archive.IsSaving()) {
        // Written only as "0": interpolating is the default.
        if (interpolate)
            item.RemoveAttribute("Interpolate");
        else
            item.SetAttribute("Interpolate", "0");
        item.SetTextFromData(bankValues, bytes, false);
        return;
    }
    interpolate = ReadBool(item, "Interpolate", true);
    item.GetTextAsData(bankValues, bytes, false);
    // The text holds raw floats, so any bit pattern may arrive; NaN becomes 0 and the rest is
    // limited to 0..1. Elements from count onwards are not touched by this loop.
    for (int32_t k = 0; k < count; ++k) {
        float& x = bankValues[k];
        x = std::isnan(x) ? 0.0f : std::clamp(x, 0.0f, 1.0f);
    }
}
