#pragma once
// Numbers with a minimum, a maximum, a fine and a coarse step, a default and a display format.
// T is the stored type, U the type in which the value is formatted and read from text, I is 1 for
// integers, L is 1 when StepBy moves the normalised position instead of the value.

#include <cstdint>

#include "core/ZRelaxedAtomic.h"
#include "values/ZBoundValue.h"
#include "values/ZValue.h"

template <class T, class U, int I, int L>
class ZValueNumber : public ZValue {
public:
    // The binding is taken from the bound value, the range stored as given (no check that
    // minimum <= maximum), the value pulled into the range, the default set and the steps
    // derived from the range; the format is "{0}".
    ZValueNumber(ZBoundValue<T> bound, T minimum, T maximum);
    // The 32-bit integer value in its own storage, 0 over 0 to 100.
    ZValueNumber() requires(I == 1 && sizeof(T) == 4) : ZValueNumber(ZBoundValue<T>(T(0)), T(0), T(100)) {}
    ~ZValueNumber() override;

    ZString GetText() const override;
    void SetText(const ZString& text) override;
    bool SetToDefault() override;
    bool Store(ZXmlItem& item) override;
    void Load(ZXmlItem& item) override;
    void LoadDefinition(ZXmlItem& item) override;
    const ZCharFilter::Interface& GetCharFilter() const override;
    ZString FormatValue() const override;
    ZContentRef GetDisplayContentAt01(double x) const override;
    bool ParseText(const ZString& text) override;
    void Clamp() override;
    bool Step(int32_t n, int32_t level) override;
    bool StepBy(int32_t n) override;
    double Get01() const override;
    bool Set01(double x) override;
    int32_t GetStepCount() const override;

    // The bound variable is read and written as one indivisible access: a host's thread or the
    // audio thread writes the parameters the editor shows while the editor reads them.
    T GetValue() const { return ZRelaxedLoad(*binding_.target); }
    // Plain assignment: no clamping, the assigned flag is left alone.
    void SetValue(T value) { ZRelaxedStore(*binding_.target, value); }
    bool IsAssigned() const { return binding_.assigned; }
    bool IsBound() const { return binding_.IsBound(); }
    T GetMinimum() const { return minimum_; }
    T GetMaximum() const { return maximum_; }
    T GetFineStep() const { return fine_; }
    T GetCoarseStep() const { return coarse_; }
    T GetDefault() const { return default_; }
    const ZString& GetFormat() const { return format_; }
    void SetFormat(const ZString& format) { format_ = format; }

protected:
    // Assigns the value and sets the assigned flag (no clamping).
    void Assign(T value) {
        SetValue(value);
        binding_.assigned = true;
    }
    // The value at normalised position x, as GetDisplayContentAt01 shows it.
    U ValueAt01(double x) const;
    // The value's format filled with the argument.
    ZString FormatWithPattern(U value) const;
    // Assigns, clamps and tells whether the value differs from the one before.
    bool AssignClamped(T value) {
        T before = GetValue();
        Assign(value);
        Clamp();
        return GetValue() != before;
    }

    ZBoundValue<T> binding_;
    T minimum_;
    T maximum_;
    T fine_;
    T coarse_;
    T default_;
    ZString format_;
};

extern template class ZValueNumber<double, double, 0, 0>;
extern template class ZValueNumber<double, double, 0, 1>;
extern template class ZValueNumber<float, double, 0, 0>;
extern template class ZValueNumber<int32_t, int32_t, 1, 0>;
extern template class ZValueNumber<int16_t, int32_t, 1, 0>;
extern template class ZValueNumber<int64_t, int64_t, 1, 0>;
