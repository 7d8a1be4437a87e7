#include "values/ZValueNumber.h"

#include <cmath>
#include <limits>
#include <type_traits>

#include "core/ZFormat.h"
#include "gui/ZContentRef.h"
#include "io/ZXmlItem.h"
#include "values/ZValueDefinition.h"
#include "values/ZValueParse.h"

namespace {

// Integer arithmetic of every integer instance is done in 64 bits and stored back truncated to
// the value's type (the 16-bit instance keeps its low 16 bits).
template <class T>
T TruncateTo(int64_t wide) {
    // For the 16-bit instance 70000 becomes 70000 - 65536 = 4464.
    return static_cast<T>(wide);
}

// trunc(x) as a 64-bit integer; values beyond its range saturate and NaN gives 0, so that a
// position far outside 0..1 ends at an end of the range after clamping instead of being
// undefined.
int64_t TruncToInt64(double x) {
    if (!(x == x)) return 0;
    // The constant is 2 to the power 63, which a double holds exactly although the largest int64_t
    // is one less; the comparison must therefore include equality.
    if (x >= 9.2233720368547758e18) return std::numeric_limits<int64_t>::max();
    if (x <= -9.2233720368547758e18) return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(x);
}

// minimum + offset limited to the range of T, for positions: a position far outside 0..1 must
// land beyond the matching end of the range, never wrap round to the other one.
template <class T>
T SaturatedOffset(int64_t minimum, int64_t offset) {
    int64_t sum;
    // A sum can overflow only when both operands have the same sign, so the sign of the offset
    // tells which end was passed.
    if (__builtin_add_overflow(minimum, offset, &sum))
        sum = offset > 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
    if (sum > int64_t(std::numeric_limits<T>::max())) return std::numeric_limits<T>::max();
    if (sum < int64_t(std::numeric_limits<T>::min())) return std::numeric_limits<T>::min();
    return static_cast<T>(sum);
}

// Unsigned arithmetic wraps by definition, whereas overflow of a signed sum would be undefined.
// WrapMul relies on the same rule.
int64_t WrapAdd(int64_t a, int64_t b) {
    return static_cast<int64_t>(static_cast<uint64_t>(a) + static_cast<uint64_t>(b));
}

int64_t WrapMul(int64_t a, int64_t b) {
    return static_cast<int64_t>(static_cast<uint64_t>(a) * static_cast<uint64_t>(b));
}

// Reads one field with the reader of the instance: the stored type for the integers (so the
// 16-bit instance reads with the 16-bit reader), the formatting type for the reals.
template <class T, class U>
bool ScanOne(const ZString& pattern, const ZString& text, T& out) {
    if constexpr (std::is_integral_v<T>) {
        return ZValueParse::Scan(pattern, text, out);
    } else {
        // Scans into a temporary of the formatting type, so a failed scan leaves the caller's
        // number unchanged.
        U v = static_cast<U>(out);
        if (!ZValueParse::Scan(pattern, text, v)) return false;
        out = static_cast<T>(v);
        return true;
    }
}

} // namespace

template <class T, class U, int I, int L>
ZValueNumber<T, U, I, L>::ZValueNumber(ZBoundValue<T> bound, T minimum, T maximum)
    : binding_(ZBoundValue<T>::Embed(bound)), minimum_(minimum), maximum_(maximum), format_("{0}") {
    T v = GetValue();
    // The maximum is applied before the minimum, so the minimum wins if the limits are reversed.
    // The variable is written only when it needs correcting.
    if (maximum_ < v) {
        v = maximum_;
        SetValue(v);
        binding_.assigned = true;
    }
    if (minimum_ > v) {
        v = minimum_;
        SetValue(v);
        binding_.assigned = true;
    }
    // A bound variable defaults to its corrected value; a copy keeps the value it was given, even
    // outside the range.
    default_ = bound.IsBound() ? v : bound.copy;
    // The fine step is a thousandth of the range. For integers it is truncated: 0 to 5000 gives 5,
    // while 0 to 100 gives 0.1 and so 0, which the check below turns into 1. The subtraction is
    // done in double because the width of a large integer range may not fit T.
    if constexpr (I == 1) {
        fine_ = TruncateTo<T>(
            TruncToInt64((static_cast<double>(maximum_) - static_cast<double>(minimum_)) * 0.001));
    } else {
        fine_ = static_cast<T>((maximum_ - minimum_) * 0.001);
    }
    // Written as a negation so that it also catches NaN, besides the zero of equal limits and the
    // negative step of reversed ones.
    if (!(fine_ > 0)) fine_ = 1;
    coarse_ = static_cast<T>(10 * fine_);
}

template <class T, class U, int I, int L>
ZValueNumber<T, U, I, L>::~ZValueNumber() = default;

template <class T, class U, int I, int L>
ZString ZValueNumber<T, U, I, L>::GetText() const {
    // The text is the bare number without the pattern or the text callback, so a stored value does
    // not depend on how it is displayed.
    if constexpr (I == 1)
        return ZString::FromInt64(static_cast<int64_t>(GetValue()), 10);
    else
        return ZString::FromDouble(static_cast<double>(GetValue()), 6);
}

template <class T, class U, int I, int L>
void ZValueNumber<T, U, I, L>::SetText(const ZString& text) {
    if constexpr (I == 1)
        SetValue(TruncateTo<T>(ZString::ToInt64(text, 10)));
    else
        SetValue(static_cast<T>(ZString::ToDouble(text)));
}

template <class T, class U, int I, int L>
bool ZValueNumber<T, U, I, L>::SetToDefault() {
    return AssignClamped(default_);
}

template <class T, class U, int I, int L>
bool ZValueNumber<T, U, I, L>::Store(ZXmlItem& item) {
    // Every integer width is widened to 64 bits and so uses the same attribute overload.
    if constexpr (I == 1)
        item.SetAttribute(GetName(), static_cast<int64_t>(GetValue()));
    else if constexpr (std::is_same_v<T, float>)
        item.SetAttribute(GetName(), GetValue()); // six decimals
    else
        item.SetAttribute(GetName(), GetValue()); // twelve significant digits
    return true;
}

template <class T, class U, int I, int L>
void ZValueNumber<T, U, I, L>::Load(ZXmlItem& item) {
    if (!item.HasAttribute(GetName())) {
        SetToDefault();
        return;
    }
    const ZString text = item.GetAttribute(GetName(), ZString());
    T v = GetValue();
    // The plain pattern is used here and not format_. A text that cannot be read leaves the
    // current value in place.
    if (ScanOne<T, U>("{0}", text, v)) Assign(v); // stored values are taken as they are
}

template <class T, class U, int I, int L>
void ZValueNumber<T, U, I, L>::LoadDefinition(ZXmlItem& item) {
    ZValue::LoadDefinition(item);
    auto convert = [](const ZString& text) -> T {
        if constexpr (I == 1)
            return TruncateTo<T>(ZString::ToInt64(text, 10));
        else
            return static_cast<T>(ZString::ToDouble(text));
    };
    ZString text;
    // The limits change without deriving the steps again: an integer created over 0 to 100 and
    // given a "max" of 5000 keeps the fine step 1 unless "inc" is present.
    if (ZValueDefinition::GetAttribute(item, "min", text)) minimum_ = convert(text);
    if (ZValueDefinition::GetAttribute(item, "max", text)) maximum_ = convert(text);
    // "default" is applied before "value", so with 10 and 30 the object holds 30 and SetToDefault
    // goes back to 10. With "value" alone, 30 becomes the default too.
    const bool hasDefault = ZValueDefinition::GetAttribute(item, "default", text);
    if (hasDefault) {
        default_ = convert(text);
        Assign(default_);
    }
    if (ZValueDefinition::GetAttribute(item, "value", text)) {
        Assign(convert(text));
        if (!hasDefault) default_ = GetValue();
    }
    if (ZValueDefinition::GetAttribute(item, "inc", text)) fine_ = convert(text);
    // Step never goes beyond the coarse step, so without "maxinc" it is raised to at least the
    // fine one: an "inc" of 25 over a coarse step of 10 makes both 25.
    if (ZValueDefinition::GetAttribute(item, "maxinc", text))
        coarse_ = convert(text);
    else if (fine_ > coarse_)
        coarse_ = fine_;
    if (ZValueDefinition::GetAttribute(item, "format", text)) format_ = text;
}

template <class T, class U, int I, int L>
const ZCharFilter::Interface& ZValueNumber<T, U, I, L>::GetCharFilter() const {
    if constexpr (I == 1)
        return ZCharFilter::IntegerFilter::Instance;
    else
        return ZCharFilter::FloatFilter::Instance;
}

template <class T, class U, int I, int L>
ZString ZValueNumber<T, U, I, L>::FormatWithPattern(U value) const {
    ZFormat format(format_);
    format.Arg(value);
    return format.ToString();
}

template <class T, class U, int I, int L>
ZString ZValueNumber<T, U, I, L>::FormatValue() const {
    return FormatWithPattern(static_cast<U>(GetValue()));
}

template <class T, class U, int I, int L>
U ZValueNumber<T, U, I, L>::ValueAt01(double x) const {
    // Uses the same mapping as Set01 but leaves the value alone, so a preview shows what Set01
    // would choose for a position within 0..1. Integers round to the nearest: over 0 to 100,
    // position 0.256 gives 26.1 and then 26.
    if constexpr (I == 1) {
        const double range = static_cast<double>(maximum_) - static_cast<double>(minimum_);
        return static_cast<U>(
            SaturatedOffset<T>(static_cast<int64_t>(minimum_), TruncToInt64(range * x + 0.5)));
    } else {
        return static_cast<U>(minimum_ + (maximum_ - minimum_) * x);
    }
}

template <class T, class U, int I, int L>
ZContentRef ZValueNumber<T, U, I, L>::GetDisplayContentAt01(double x) const {
    return MakeContent(FormatWithPattern(ValueAt01(x)));
}

template <class T, class U, int I, int L>
bool ZValueNumber<T, U, I, L>::ParseText(const ZString& text) {
    T v = GetValue();
    // Reads with the display pattern, so a text in the form the value shows can be typed back; a
    // text that does not fit it changes nothing.
    if (!ScanOne<T, U>(format_, text, v)) return false;
    return AssignClamped(v);
}

template <class T, class U, int I, int L>
void ZValueNumber<T, U, I, L>::Clamp() {
    T v = GetValue();
    // Same order as in the constructor, so the minimum has the last word. NaN fails both
    // comparisons and stays as it is.
    if (v > maximum_) {
        v = maximum_;
        SetValue(v);
        binding_.assigned = true;
    }
    if (v < minimum_) {
        v = minimum_;
        SetValue(v);
        binding_.assigned = true;
    }
}

template <class T, class U, int I, int L>
bool ZValueNumber<T, U, I, L>::Step(int32_t n, int32_t level) {
    if constexpr (I == 1) {
        // Each level doubles the fine step up to the coarse one: with steps 1 and 10, level 3
        // moves by 8 and level 4 by 10 instead of 16. A negative level with a fine step of 1
        // truncates to a step of 0.
        int64_t s = WrapMul(static_cast<int64_t>(fine_), TruncToInt64(std::pow(2.0, level)));
        if (s > static_cast<int64_t>(coarse_)) s = static_cast<int64_t>(coarse_);
        return AssignClamped(TruncateTo<T>(WrapAdd(static_cast<int64_t>(GetValue()), WrapMul(n, s))));
    } else {
        T s = static_cast<T>(fine_ * std::pow(2.0, level));
        if (s > coarse_) s = coarse_;
        return AssignClamped(static_cast<T>(GetValue() + n * s));
    }
}

template <class T, class U, int I, int L>
bool ZValueNumber<T, U, I, L>::StepBy(int32_t n) {
    if constexpr (I == 1) {
        // Four units of n make one fine step, but any movement counts as at least one: 3 gives 1,
        // 10 gives 2 and -9 gives -2.
        const int64_t count = n == 0 ? 0 : (n > 0 ? 1 : -1) * std::max<int64_t>(std::abs(int64_t(n)) / 4, 1);
        return AssignClamped(TruncateTo<T>(
            WrapAdd(static_cast<int64_t>(GetValue()), WrapMul(count, static_cast<int64_t>(fine_)))));
    } else if constexpr (L == 1) {
        const T before = GetValue();
        // Moves by thousandths of the position, not of the value: from 0.5, n = 20 leads to 0.52.
        // Get01 and Set01 are virtual, so a derived class that maps positions differently gets
        // even steps along its own scale.
        double x = Get01() + n * 0.001;
        // A value the position cannot express (a stored frequency of 0 or below has no
        // logarithm) steps from the bottom instead of turning into NaN.
        if (!(x >= 0)) x = 0;
        if (x > 1) x = 1;
        Set01(x);
        binding_.assigned = true;
        Clamp();
        // Compared only after Clamp, so the answer covers both the new position and any correction
        // to the range.
        return GetValue() != before;
    } else {
        // Moves by n whole fine steps, with neither the division by four of the integers nor the
        // coarse limit of Step.
        return AssignClamped(static_cast<T>(GetValue() + n * fine_));
    }
}

template <class T, class U, int I, int L>
double ZValueNumber<T, U, I, L>::Get01() const {
    // Equal limits would divide zero by zero below.
    if (minimum_ == maximum_) return 0;
    const double x = (static_cast<double>(GetValue()) - static_cast<double>(minimum_)) /
                     (static_cast<double>(maximum_) - static_cast<double>(minimum_));
    // A value outside its range reads as the nearest end: 150 over 0 to 100 gives 1.
    if (x < 0) return 0;
    if (x > 1) return 1;
    return x;
}

template <class T, class U, int I, int L>
bool ZValueNumber<T, U, I, L>::Set01(double x) {
    if constexpr (I == 1) {
        const double range = static_cast<double>(maximum_) - static_cast<double>(minimum_);
        // Saturation matters before the limits apply: for a 16-bit range of 0 to 30000, position 2
        // gives 60000, held at 32767 and then limited to 30000. Plain truncation would give -5536
        // and end at the minimum.
        return AssignClamped(
            SaturatedOffset<T>(static_cast<int64_t>(minimum_), TruncToInt64(range * x + 0.5)));
    } else {
        return AssignClamped(static_cast<T>((maximum_ - minimum_) * x + minimum_));
    }
}

template <class T, class U, int I, int L>
int32_t ZValueNumber<T, U, I, L>::GetStepCount() const {
    // Both ends count, so -10 to 10 has 21 steps and step i stands for minimum + i: step 3 is
    // position 0.15, which Set01 turns into -7. Reals answer 0, which marks them as continuous.
    if constexpr (I == 1)
        return static_cast<int32_t>(static_cast<uint32_t>(maximum_) - static_cast<uint32_t>(minimum_) + 1u);
    else
        return 0;
}

// The template bodies are visible only here, so a new combination of types needs a line of its
// own. Stepping by position is instantiated for double alone.
template class ZValueNumber<double, double, 0, 0>;
template class ZValueNumber<double, double, 0, 1>;
template class ZValueNumber<float, double, 0, 0>;
template class ZValueNumber<int32_t, int32_t, 1, 0>;
template class ZValueNumber<int16_t, int32_t, 1, 0>;
template class ZValueNumber<int64_t, int64_t, 1, 0>;
