#pragma once
// Values that hold an index into a list of texts given at construction (channel names,
// controller names, preset names), shown and stored as the text. Also the index arithmetic that
// list and enumeration values share.

#include <cstdint>
#include <type_traits>

#include "core/ZRelaxedAtomic.h"
#include "core/ZStringList.h"
#include "values/ZBoundValue.h"
#include "values/ZValue.h"

// Index arithmetic of the discrete values (lists and enumerations) over n items.
struct ZValueIndexSteps {
    // The index limited to 0..n-1 (0 when n <= 0).
    static int32_t Limit(int64_t index, int32_t n) {
        if (n <= 0 || index < 0) return 0;
        if (index >= n) return n - 1;
        return static_cast<int32_t>(index);
    }
    // v / (n - 1); 0 for fewer than two items (a single item has no travel).
    static double Get01(int32_t v, int32_t n) { return n <= 1 ? 0.0 : double(v) / double(n - 1); }
    // trunc(x (n - 1) + 0.5), saturated to the 32-bit range (NaN gives 0).
    static int64_t IndexAt01(double x, int32_t n);
};

template <class Item, class Items, class Count>
class ZValueList : public ZValue {
public:
    // The bound index is limited to 0..count-1 (0 for an empty list), the assigned flag set, and
    // the limited index becomes the default. The items are not owned: they must outlive the value.
    ZValueList(ZBoundValue<int32_t> bound, Items items, Count count);
    ~ZValueList() override;

    ZString GetText() const override;
    void SetText(const ZString& text) override;
    bool SetToDefault() override;
    void Load(ZXmlItem& item) override;
    ZString FormatValue() const override;
    ZContentRef GetDisplayContentAt01(double x) const override;
    bool ParseText(const ZString& text) override;
    void Clamp() override;
    bool Step(int32_t n, int32_t level) override;
    bool StepBy(int32_t n) override;
    double Get01() const override;
    bool Set01(double x) override;
    int32_t GetStepCount() const override;
    ZContentRef GetStepContent(int32_t i) const override;
    bool SetStep(int32_t i) override;

    int32_t GetIndex() const { return ZRelaxedLoad(*binding_.target); }
    bool IsAssigned() const { return binding_.assigned; }
    int32_t GetDefault() const { return default_; }
    int32_t GetCount() const { return count_; }
    // The text of item i; empty outside the list.
    ZString GetItem(int32_t i) const;

private:
    using Storage = std::conditional_t<std::is_reference_v<Items>, std::remove_reference_t<Items>*, Items>;
    bool AssignClamped(int64_t index);

    Storage items_;
    int32_t count_;
    int32_t default_;
    ZBoundValue<int32_t> binding_;
};

extern template class ZValueList<const char*, const char* const*, int>;
extern template class ZValueList<ZString, const ZStringList&, int>;

using ZValueTextList = ZValueList<const char*, const char* const*, int>;
using ZValueStringList = ZValueList<ZString, const ZStringList&, int>;
