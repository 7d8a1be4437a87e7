#pragma once
// The values of the generator editor's windows: a value kind with the reset value a row gives it,
// and the generator's single-precision fields shown as percent or in degrees.

#include <utility>

#include "values/ZFormatUnits.h"
#include "values/ZValueUnits.h"

// A value of kind V whose reset value (what resetting its control restores) is given.
template <class V>
class ZWithResetT : public V {
public:
    template <class... Arguments>
    explicit ZWithResetT(double reset, Arguments&&... arguments) : V(std::forward<Arguments>(arguments)...) {
        this->default_ = decltype(this->default_)(reset);
    }
};

// A float shown as percent; typed text is in percent.
class ZValueFloatPercents : public ZValueNumber<float, double, 0, 0> {
public:
    ZValueFloatPercents(ZBoundValue<float> bound, float minimum, float maximum)
        : ZValueNumber(bound, minimum, maximum) {}
    ZString FormatValue() const override { return ZFormatPercent(GetValue()); }
    bool ParseText(const ZString& text) override {
        return AssignClamped(float(ZString::ToDouble(text) * 0.01));
    }
};

// A float share of a full turn shown in degrees; typed text is in degrees.
class ZValueFloatDegreesFrom01 : public ZValueNumber<float, double, 0, 0> {
public:
    ZValueFloatDegreesFrom01(ZBoundValue<float> bound, float minimum, float maximum)
        : ZValueNumber(bound, minimum, maximum) {}
    ZString FormatValue() const override { return ZFormatDegreesFrom01(GetValue()); }
    bool ParseText(const ZString& text) override {
        return AssignClamped(float(ZString::ToDouble(text) / 360.0));
    }
};
