/*
 * Supplies the behaviour of a value that has no range, steps or text of its own, so a concrete
 * class overrides just what it supports. Display text and typed text go to the optional text
 * callback first and otherwise to the virtual FormatValue and ParseText. The step operations turn
 * an index into a position 0..1 and back through GetStepCount, Set01 and Get01.
 */
#include "values/ZValue.h"

#include <cmath>

#include "gui/ZContentRef.h"
#include "io/ZXmlItem.h"
#include "values/ZValueDefinition.h"

ZValue::~ZValue() = default;

void ZValue::LoadDefinition(ZXmlItem& item) {
    ZValueDefinition::ReadId(*this, item);
}

const ZCharFilter::Interface& ZValue::GetCharFilter() const {
    return ZCharFilter::AllFilter::Instance;
}

ZString ZValue::GetDisplayText() const {
    if (callback_) {
        ZString result;
        // Asked with an empty text, the callback only reads the value.
        return callback_(result, const_cast<ZValue&>(*this), ZString());
    }
    return FormatValue();
}

ZString ZValue::FormatValue() const {
    return ZString();
}

ZContentRef ZValue::MakeContent(const ZString& text) {
    return ZContentRef(text, ContentTextFlags);
}

ZContentRef ZValue::GetDisplayContent() const {
    return MakeContent(GetDisplayText());
}

ZContentRef ZValue::GetDisplayContentAt01(double) const {
    return MakeContent(ZString());
}

bool ZValue::SetFromDisplayText(const ZString& text) {
    if (callback_) {
        ZString result;
        callback_(result, *this, text);
        // The callback may leave a number outside the range, so the limits are applied after it;
        // the answer is true even when nothing changed.
        Clamp();
        return true;
    }
    const bool changed = ParseText(text);
    Clamp();
    return changed;
}

bool ZValue::ParseText(const ZString&) {
    return false;
}

void ZValue::Clamp() {}

bool ZValue::Step(int32_t, int32_t) {
    return false;
}

bool ZValue::StepBy(int32_t) {
    return false;
}

double ZValue::Get01() const {
    return 0;
}

bool ZValue::Set01(double) {
    return false;
}

int32_t ZValue::GetStepCount() const {
    return 0;
}

ZContentRef ZValue::GetStepContent(int32_t i) const {
    const int32_t n = GetStepCount();
    // With 5 steps, index 1 lies at 1 / 4 = 0.25; fewer than two steps use position 0, which
    // avoids dividing by zero.
    return GetDisplayContentAt01(n > 1 ? double(i) / double(n - 1) : 0.0);
}

int32_t ZValue::GetMenuColumns() const {
    return 0;
}

bool ZValue::SetStep(int32_t i) {
    const int32_t n = GetStepCount();
    return Set01(n > 1 ? double(i) / double(n - 1) : 0.0);
}

int32_t ZValue::GetStepIndex() const {
    const int32_t n = GetStepCount();
    if (n <= 1) return 0;
    const double r = Get01() * double(n - 1);
    // NaN is the one number unequal to itself, and converting it to an integer would be undefined.
    if (!(r == r)) return 0;
    // A value held outside its range (a bound index set from outside) still names a step that
    // exists, so a selector never looks past its items.
    if (r <= 0) return 0;
    if (r >= double(n - 1)) return n - 1;
    // With 5 steps, position 0.6 gives 2.4 and step 2, while 0.625 gives 2.5 and step 3.
    const double f = std::floor(r);
    return int32_t(f) + (r - f >= 0.5 ? 1 : 0);
}
