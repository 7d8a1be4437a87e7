#pragma once
// Modulation target rows: one plug-in parameter driven by a modulator or a multiparameter, and
// the mapping of the source's position (0..1) onto that parameter's normalised value.
//
// The value, max value and range of a row are parameter descriptions, so that host parameters
// and editor knobs can be bound to them. While the plug-in ramps such a description it holds the
// value the ramp goes to as its held copy; the row then reads the held copy.

#include <cstdint>

#include "core/ZString.h"
#include "io/ZStoreArchive.h"
#include "shell/objects/ZEnvelope.h"
#include "shell/objects/ZEnvelopeComputer.h"
#include "shell/targets/ZShellTargetTypesFwd.h"
#include "values/ZPluginParameterInfo.h"

class ZAudioPlugin;

class ZShellTargetTypes::ZParameterLink {
public:
    ZParameterLink();
    // A copy keeps the other row's settings but none of its bindings: its descriptions expose
    // no host parameter.
    ZParameterLink(const ZParameterLink& other);
    // Takes every setting of the other row; the descriptions keep their own range, flags and
    // host parameter (ZPluginParameterInfo::operator=).
    ZParameterLink& operator=(const ZParameterLink& other);
    virtual ~ZParameterLink() = default;

    // The value a reader sees: the held copy while the description is held, else its value.
    static double Read(const ZPluginParameterInfo& description) {
        return description.HasFlag(ZPluginParameterInfo::FlagInterpolating) ? description.v.real.interpolated
                                                                            : description.v.real.value;
    }
    double GetValue() const { return Read(value); }
    double GetMaxValue() const { return Read(maxValue); }
    double GetRange() const { return Read(range); }
    // Sets the current value (and the held copy of a held description).
    static void Write(ZPluginParameterInfo& description, double x);

    // The attributes and the "Shape" sub-item of the archive's item. Loading resolves the name
    // through the plug-in and rebuilds the shape evaluator; without a "Shape" sub-item the shape
    // settings stay as they are.
    void Store(const ZStoreArchive& archive, ZAudioPlugin& plugin);
    // Targets parameter index; the value backup becomes the parameter's current value.
    void Bind(int32_t index, ZAudioPlugin& plugin);
    // A random modulation target of the plug-in, bound; the row stays as it is when there is
    // none. Either way the row ends enabled.
    void AssignRandomTarget(ZAudioPlugin& plugin);
    // The target value for source position u. first is the first row of the row's list (the row
    // itself when it is the first).
    double Map(double u, const ZParameterLink& first);
    // The mapping of a bipolar position a (-1..1, already inverted) by range mode.
    static double MapRange(double a, int32_t mode, double v, double m, double r);
    // Rebuilds the shape evaluator from the shape (after the shape was edited).
    void UpdateShape() { shapeComputer.SetEnvelope(shape); }

    // The value text of the row's value (or, with maxValueField, its max value) as its target
    // parameter shows it.
    ZString GetValueText(ZAudioPlugin& plugin, bool maxValueField) const;
    // The target parameter's normalised value of the text, limited to 0..1, becomes the field.
    void SetValueFromText(ZAudioPlugin& plugin, bool maxValueField, const ZString& text);

    // Rows with a value backup keep it here; the others ignore it.
    virtual void SetValueBackup(double) {}

    // The texts that a random target never contains.
    static const char* const ExcludedRandomTargetTexts[6];

    int32_t parameterIndex = 0;
    ZString parameterName; // the target's parameter identifier
    ZPluginParameterInfo value;
    ZPluginParameterInfo maxValue;
    ZPluginParameterInfo range;
    int32_t rangeMode = ZRangeModeUpAndDown; // ZRangeMode; an unknown number maps to the value
    bool invert = false;
    bool useFirstRange = false;
    bool parameterEnabled = true;
    bool shapeEnabled = false;
    ZEnvelope shape; // x and y 0..1
    ZEnvelopeComputer shapeComputer;
    // Learn marks: the lowest and highest value the target took during a learn pass (-1 when a
    // pass starts), and the mark of the one row that "Clear & Learn" leaves.
    double learnMinimum = -1;
    double learnMaximum = -1;
    bool learnPlaceholder = false;
};

// The row of a modulator.
class ZShellTargetTypes::ZLFOParameter : public ZShellTargetTypes::ZParameterLink {
public:
    // The row, then "ValueBackup" (written unless -1; -1 when absent).
    void Store(const ZStoreArchive& archive, ZAudioPlugin& plugin);
    void SetValueBackup(double x) override { valueBackup = x; }

    double valueBackup = -1; // the target's value before the modulator drove it; -1: none
};

// The row of a multiparameter.
class ZShellTargetTypes::ZMultiParameterParameter : public ZShellTargetTypes::ZParameterLink {
public:
    static constexpr int32_t BankValueCount = 21;
    static constexpr int32_t MaxBankCount = 20;

    ZMultiParameterParameter();

    // The row; in the "Banks" mode (ZMultiParameterModeBanks) also "Interpolate" and the first
    // bankCount bank values (limited to 1..20) as the item's hexadecimal text. mode and bankCount
    // are the multiparameter's.
    void Store(const ZStoreArchive& archive, ZAudioPlugin& plugin, int32_t mode, int32_t bankCount);
    void SetValueBackup(double x) override { valueBackup = x; }

    double valueBackup = -1;          // written by binding; neither stored nor read here
    float bankValues[BankValueCount]; // bank k of the multiparameter is element k
    bool interpolate = true;
};
