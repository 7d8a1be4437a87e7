/*
 * Gives number values the texts, steps and positions of their units. Formatting turns the stored
 * value into its unit, while ParseText applies the reverse conversion to the typed number and
 * passes it to AssignClamped, which stores it, clamps it and reports a change. Contents for a
 * position are computed from that position, not from the current value. Constructors that derive
 * steps do so after the base constructor, since they read the range it stored. Gain and pitch set
 * a format instead and leave their texts to the number value.
 */
#include "values/ZValueUnits.h"

#include <cmath>

#include "core/ZRelaxedAtomic.h"
#include "gui/ZContentRef.h"
#include "values/ZFormatUnits.h"
#include "values/ZValueDefinition.h"

namespace {

// The single-precision constants of the unit steps, widened to double.
constexpr double Single0_0004 = double(0.0004f);
constexpr double Single0_001 = double(0.001f);
constexpr double Single0_01 = double(0.01f);
// Widening keeps the rounding of the float: this is about 0.1000000015, not the double 0.1, so
// plain double literals would change the steps slightly.
constexpr double Single0_1 = double(0.1f);

double Number(const ZString& text) {
    return ZString::ToDouble(text);
}

// Steps from a preferred fine step: a range too narrow for it takes a hundredth of the range as
// the fine step and ten times that as the coarse one.
void RangeSteps(double minimum, double maximum, double fine, double coarse, double& fineOut,
                double& coarseOut) {
    // With fine 1 and coarse 100, a range of 0 to 50 gets 0.5 and 5. A range of exactly 100 keeps
    // 1 and 100, because the comparison is strict.
    const double hundredth = (maximum - minimum) * 0.01;
    if (hundredth < fine) {
        fineOut = hundredth;
        coarseOut = 10 * hundredth;
    } else {
        fineOut = fine;
        coarseOut = coarse;
    }
}

// Round half up: the floor, plus 1 when the fraction is 0.5 or more.
double RoundHalfUp(double x) {
    // Using the floor sends ties upwards for negative numbers too: 2.5 becomes 3, and -2.5 has
    // floor -3 and fraction 0.5, so it becomes -2.
    const double f = std::floor(x);
    return x - f >= 0.5 ? f + 1 : f;
}

} // namespace

// Percent

ZValuePercents::ZValuePercents(ZBoundValue<double> bound, double minimum, double maximum)
    : ZValueReal(bound, minimum, maximum) {}

ZString ZValuePercents::FormatValue() const {
    return ZFormatPercent(GetValue());
}

ZContentRef ZValuePercents::GetDisplayContentAt01(double x) const {
    return MakeContent(ZFormatPercent(ValueAt01(x)));
}

bool ZValuePercents::ParseText(const ZString& text) {
    // Typed "50" is stored as 0.5, before clamping.
    return AssignClamped(Number(text) * 0.01);
}

// Degrees

ZValueDegreesFrom01::ZValueDegreesFrom01(ZBoundValue<double> bound, double minimum, double maximum)
    : ZValueReal(bound, minimum, maximum) {}

ZString ZValueDegreesFrom01::FormatValue() const {
    return ZFormatDegreesFrom01(GetValue());
}

ZContentRef ZValueDegreesFrom01::GetDisplayContentAt01(double x) const {
    return MakeContent(ZFormatDegreesFrom01(ValueAt01(x)));
}

bool ZValueDegreesFrom01::ParseText(const ZString& text) {
    // The factor is 1/360, so typed "90" is stored as a quarter turn, 0.25.
    return AssignClamped(Number(text) * 0.002777777777777778);
}

// Frequency on a logarithmic position

ZValueFrequency::ZValueFrequency(ZBoundValue<double> bound, double minimum, double maximum)
    : ZValueNumber<double, double, 0, 1>(bound, minimum, maximum) {
    RangeSteps(minimum_, maximum_, 1, 100, fine_, coarse_);
    UpdateLogRange();
}

// Caches the logarithms that the position methods use; it must run again whenever the range
// changes. Both bounds need to be above 0, as log10 gives minus infinity for 0 and NaN below it.
void ZValueFrequency::UpdateLogRange() {
    logMinimum_ = std::log10(minimum_);
    logMaximum_ = std::log10(maximum_);
}

void ZValueFrequency::LoadDefinition(ZXmlItem& item) {
    ZValueNumber<double, double, 0, 1>::LoadDefinition(item);
    // Must follow the base call, which may have replaced the range the cached logarithms were
    // taken from.
    UpdateLogRange();
}

ZString ZValueFrequency::FormatValue() const {
    return ZFormatFrequency(GetValue());
}

ZContentRef ZValueFrequency::GetDisplayContentAt01(double x) const {
    // Interpolates between the logarithms: over 20 to 20000 Hz, position 0.5 is 10 to the power
    // 2.801, about 632 Hz.
    return MakeContent(ZFormatFrequency(std::pow(10.0, logMinimum_ + (logMaximum_ - logMinimum_) * x)));
}

bool ZValueFrequency::ParseText(const ZString& text) {
    return AssignClamped(Number(text));
}

double ZValueFrequency::Get01() const {
    // Equal bounds would otherwise divide by a logarithmic span of 0. Over 20 to 20000 Hz, a value
    // of 200 gives 1 / 3, about 0.333.
    if (minimum_ == maximum_) return 1;
    return (std::log10(GetValue()) - logMinimum_) / (logMaximum_ - logMinimum_);
}

bool ZValueFrequency::Set01(double x) {
    // Clamping handles an x outside 0 to 1 and also a power that rounds to slightly beyond a bound
    // at the ends of the travel.
    return AssignClamped(std::pow(10.0, logMinimum_ + (logMaximum_ - logMinimum_) * x));
}

// Frequency on a linear position

ZValueFrequencyLinear::ZValueFrequencyLinear(ZBoundValue<double> bound, double minimum, double maximum)
    : ZValueReal(bound, minimum, maximum) {}

ZString ZValueFrequencyLinear::FormatValue() const {
    return ZFormatFrequency(GetValue());
}

// Frequency held as log10

ZValueFrequencyLog::ZValueFrequencyLog(ZBoundValue<double> bound, double minimum, double maximum)
    : ZValueReal(bound, minimum, maximum) {}

ZString ZValueFrequencyLog::FormatValue() const {
    return ZFormatFrequency(std::pow(10.0, GetValue()));
}

ZContentRef ZValueFrequencyLog::GetDisplayContentAt01(double x) const {
    // ValueAt01 yields a log10 here, so the power comes last, and an even move in position
    // multiplies the frequency by an even ratio.
    return MakeContent(ZFormatFrequency(std::pow(10.0, ValueAt01(x))));
}

bool ZValueFrequencyLog::ParseText(const ZString& text) {
    const double number = Number(text);
    // A text without a number reads as 0 and is refused here too. The negated comparison also
    // rejects NaN, which number <= 0 would let through.
    if (!(number > 0)) return false;
    return AssignClamped(std::log10(number));
}

// Volume

ZValueVolume::ZValueVolume(ZBoundValue<double> bound, double minimum, double maximum)
    : ZValueReal(bound, minimum, maximum) {
    // Over 0 to 1 a hundredth is 0.01, so the preferred steps of about 0.0004 and 0.1 stay; they
    // give way once the range is narrower than about 0.04.
    RangeSteps(minimum_, maximum_, Single0_0004, Single0_1, fine_, coarse_);
}

ZString ZValueVolume::FormatValue() const {
    return ZFormatVolume(GetValue());
}

ZContentRef ZValueVolume::GetDisplayContentAt01(double x) const {
    return MakeContent(ZFormatVolume(ValueAt01(x)));
}

bool ZValueVolume::ParseText(const ZString& text) {
    // Decibels to factor, 10 to the power dB / 20: "6" gives about 1.995 and "-20" gives 0.1. A
    // text without a number reads as 0 dB and so stores 1.
    return AssignClamped(std::pow(10.0, Number(text) * 0.05));
}

// Gain in dB

ZValueGain::ZValueGain(ZBoundValue<double> bound, double minimum, double maximum)
    : ZValueReal(bound, minimum, maximum) {
    SetFormat(ZString("{+0.2} dB"));
}

// Time

ZValueTimeMS::ZValueTimeMS(ZBoundValue<double> bound, double minimum, double maximum)
    : ZValueReal(bound, minimum, maximum) {
    // Fixed steps of 1 ms and 10 ms in seconds; unlike the steps from RangeSteps, they do not
    // shrink for a narrow range.
    fine_ = Single0_001;
    coarse_ = Single0_01;
}

ZString ZValueTimeMS::FormatValue() const {
    return ZFormatTimeMS(GetValue());
}

ZContentRef ZValueTimeMS::GetDisplayContentAt01(double x) const {
    return MakeContent(ZFormatTimeMS(ValueAt01(x)));
}

bool ZValueTimeMS::ParseText(const ZString& text) {
    // Typed "250" is stored as 0.25 seconds.
    return AssignClamped(Number(text) * 0.001);
}

// Pan

ZValuePan::ZValuePan(ZBoundValue<double> bound, double minimum, double maximum)
    : ZValueReal(bound, minimum, maximum) {
    // Over -1 to 1 a hundredth is 0.02, so about 0.01 and 0.1 stay; over -0.25 to 0.25 the steps
    // become 0.005 and 0.05.
    RangeSteps(minimum_, maximum_, Single0_01, Single0_1, fine_, coarse_);
}

ZString ZValuePan::FormatValue() const {
    return ZFormatPan(GetValue());
}

ZContentRef ZValuePan::GetDisplayContentAt01(double x) const {
    return MakeContent(ZFormatPan(ValueAt01(x)));
}

bool ZValuePan::ParseText(const ZString& text) {
    return AssignClamped(Number(text) * 0.01);
}

// Pitch

ZValuePitch::ZValuePitch(ZBoundValue<double> bound, double minimum, double maximum)
    : ZValueReal(bound, minimum, maximum) {
    SetFormat(ZString("{0;+.02}"));
    // Ranges narrower than about 10 get scaled steps: -2 to 2 takes 0.04 and 0.4 instead of 0.1
    // and 1.
    RangeSteps(minimum_, maximum_, Single0_1, 1, fine_, coarse_);
}

// Signal generator shape

ZValueSignalGeneratorShape::ZValueSignalGeneratorShape(ZBoundValue<double> bound, double minimum,
                                                       double maximum)
    : ZValueReal(bound, minimum, maximum) {}

ZString ZValueSignalGeneratorShape::FormatValue() const {
    return ZFormatSignalGeneratorShape(GetValue());
}

// The scale always spans the fifteen shapes, whatever range the value was given.
ZContentRef ZValueSignalGeneratorShape::GetDisplayContentAt01(double x) const {
    return MakeContent(ZFormatSignalGeneratorShape(15 * x));
}

// Quantised reals

ZValueStepDouble::ZValueStepDouble(ZBoundValue<double> bound, double step, double minimum, double maximum)
    : ZValueReal(bound, minimum, maximum) {
    if (step > (maximum_ - minimum_) * 0.01) {
        fine_ = (maximum_ - minimum_) * 0.01;
        coarse_ = 10 * fine_;
    } else {
        fine_ = step;
        // Takes the larger of the step and ten steps: 0.001 gives 0.01, while a negative step
        // stays as it is.
        coarse_ = step > 10 * step ? step : 10 * step;
    }
    // Sets the step without clamping. While the base constructor ran, a virtual call could not
    // reach this class's Clamp, so the initial value is limited but not quantised until the next
    // Clamp.
    SetStep(step);
}

void ZValueStepDouble::SetStep(double step) {
    step_ = step;
    // A step of 0, or one too tiny to invert, makes this infinite, which is why Clamp tests the
    // reciprocal as well as the step.
    inverseStep_ = 1 / step;
}

void ZValueStepDouble::LoadDefinition(ZXmlItem& item) {
    ZValueReal::LoadDefinition(item);
    ZString text;
    // Without the attribute the present step stays. A new one takes effect at the next Clamp, as
    // SetStep leaves the value alone.
    if (ZValueDefinition::GetAttribute(item, "step", text)) SetStep(ZString::ToDouble(text));
}

void ZValueStepDouble::Clamp() {
    double v = ZRelaxedLoad(*binding_.target);
    // A step of 0 (or a negative or missing one) would turn every value into 0 or NaN: such a
    // value is only limited to its range.
    if (step_ > 0 && std::isfinite(inverseStep_)) v = step_ * RoundHalfUp(v * inverseStep_);
    binding_.assigned = true;
    // Limiting comes after quantising because rounding can leave the range: with step 0.6 over 0
    // to 1, a value of 1 rounds to 1.2 and returns to 1, which is no multiple of the step. The
    // minimum is tested last, so it wins if the bounds are reversed.
    if (v > maximum_) v = maximum_;
    if (v < minimum_) v = minimum_;
    ZRelaxedStore(*binding_.target, v);
}

ZValueStepPercents::ZValueStepPercents(ZBoundValue<double> bound, double step, double minimum, double maximum)
    : ZValueStepDouble(bound, step, minimum, maximum) {}

ZString ZValueStepPercents::FormatValue() const {
    return ZFormatPercent(GetValue());
}

ZContentRef ZValueStepPercents::GetDisplayContentAt01(double x) const {
    return MakeContent(ZFormatPercent(ValueAt01(x)));
}

bool ZValueStepPercents::ParseText(const ZString& text) {
    // AssignClamped calls the quantising Clamp: with a step of 0.05, typed "12" becomes 0.12 and
    // is stored as 0.1.
    return AssignClamped(Number(text) * 0.01);
}

// MIDI notes

ZValueMIDINote::ZValueMIDINote(ZBoundValue<int32_t> bound, int32_t minimum, int32_t maximum)
    : ZValueNumber<int32_t, int32_t, 1, 0>(bound, minimum, maximum) {}

ZString ZValueMIDINote::FormatValue() const {
    return ZFormatMIDINote(GetValue());
}

ZContentRef ZValueMIDINote::GetStepContent(int32_t i) const {
    // The index is taken as the note number itself, not as an offset from the minimum.
    if (i < 0 || i > 127) return ZContentRef();
    return MakeContent(ZFormatMIDINote(i));
}
