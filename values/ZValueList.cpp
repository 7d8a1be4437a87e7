/*
 * Implements values that are an index into a caller's list of texts, plus the conversion from
 * position to index that the enumeration values also use. Steps, positions and the default all go
 * through AssignClamped, which limits the index before a single write, while ParseText looks a
 * text up and stores the index of its match. The index may live in a variable that other threads
 * read, so it is accessed by relaxed atomic loads and stores. The item count is fixed at
 * construction.
 */
#include "values/ZValueList.h"

#include <algorithm>

#include "core/ZRelaxedAtomic.h"
#include "gui/ZContentRef.h"
#include "io/ZXmlItem.h"

int64_t ZValueIndexSteps::IndexAt01(double x, int32_t n) {
    // Adding 0.5 before the truncation rounds to the nearest item: with 5 items, 0.6 gives 2.9 and
    // index 2, and 0.7 gives 3.3 and index 3. Positions outside 0..1 give indexes outside the
    // list, so callers pass the result through Limit.
    const double r = x * double(n - 1) + 0.5;
    if (!(r == r)) return 0;
    // Converting a double that does not fit the integer type is undefined, so extreme positions
    // stop at the 32-bit ends first.
    if (r >= 2147483647.0) return 2147483647;
    if (r <= -2147483648.0) return -2147483648LL;
    return static_cast<int64_t>(r);
}

template <class Item, class Items, class Count>
ZValueList<Item, Items, Count>::ZValueList(ZBoundValue<int32_t> bound, Items items, Count count)
    : count_(static_cast<int32_t>(count)), binding_(ZBoundValue<int32_t>::Embed(bound)) {
    // A reference parameter is kept as the address of the caller's list, so later changes to its
    // texts show here; a pointer parameter is kept as it is.
    if constexpr (std::is_reference_v<Items>)
        items_ = &items;
    else
        items_ = items;
    if (count_ < 0) count_ = 0;
    // Written only when the index needs limiting: the editor builds its lists over variables the
    // audio thread reads.
    const int32_t index = ZRelaxedLoad(*binding_.target);
    const int32_t limited = ZValueIndexSteps::Limit(index, count_);
    if (limited != index) ZRelaxedStore(*binding_.target, limited);
    binding_.assigned = true;
    default_ = limited;
}

template <class Item, class Items, class Count>
ZValueList<Item, Items, Count>::~ZValueList() = default;

template <class Item, class Items, class Count>
ZString ZValueList<Item, Items, Count>::GetItem(int32_t i) const {
    if (i < 0 || i >= count_) return ZString();
    if constexpr (std::is_reference_v<Items>) {
        // A list shorter than the count given has nothing behind its end.
        if (i >= items_->GetCount()) return ZString();
        return (*items_)[i];
    } else {
        return ZString(items_[i]);
    }
}

template <class Item, class Items, class Count>
ZString ZValueList<Item, Items, Count>::GetText() const {
    // Stores the item's own text and bypasses a text callback, so that ParseText can find it again
    // among the items.
    return FormatValue();
}

template <class Item, class Items, class Count>
void ZValueList<Item, Items, Count>::SetText(const ZString& text) {
    ParseText(text);
}

template <class Item, class Items, class Count>
bool ZValueList<Item, Items, Count>::AssignClamped(int64_t index) {
    const int32_t before = ZRelaxedLoad(*binding_.target);
    // Limited to the list first and written once, so that a reader on another thread never meets
    // an index outside the list on its way in.
    ZRelaxedStore(*binding_.target, ZValueIndexSteps::Limit(index, count_));
    binding_.assigned = true;
    return ZRelaxedLoad(*binding_.target) != before;
}

template <class Item, class Items, class Count>
bool ZValueList<Item, Items, Count>::SetToDefault() {
    return AssignClamped(default_);
}

template <class Item, class Items, class Count>
void ZValueList<Item, Items, Count>::Load(ZXmlItem& item) {
    ZValue::Load(item);
    // A text that matches no item leaves the index alone, and a bound variable may have been set
    // outside the list meanwhile, so the index is limited once more.
    Clamp();
}

template <class Item, class Items, class Count>
ZString ZValueList<Item, Items, Count>::FormatValue() const {
    return GetItem(ZRelaxedLoad(*binding_.target));
}

template <class Item, class Items, class Count>
ZContentRef ZValueList<Item, Items, Count>::GetDisplayContentAt01(double x) const {
    if (count_ <= 0) return ZContentRef();
    return MakeContent(GetItem(ZValueIndexSteps::Limit(ZValueIndexSteps::IndexAt01(x, count_), count_)));
}

template <class Item, class Items, class Count>
bool ZValueList<Item, Items, Count>::ParseText(const ZString& text) {
    // The first match wins, ignoring case, so of two items with equal texts only the earlier can
    // be reached by text. False means either no match or that the index already had this position.
    for (int32_t i = 0; i < count_; ++i)
        if (ZString::CompareNoCase(GetItem(i), text) == 0) {
            const int32_t before = ZRelaxedLoad(*binding_.target);
            ZRelaxedStore(*binding_.target, i);
            binding_.assigned = true;
            return i != before;
        }
    return false;
}

template <class Item, class Items, class Count>
void ZValueList<Item, Items, Count>::Clamp() {
    const int32_t v = ZRelaxedLoad(*binding_.target);
    const int32_t limited = ZValueIndexSteps::Limit(v, count_);
    if (limited != v) {
        ZRelaxedStore(*binding_.target, limited);
        binding_.assigned = true;
    }
}

template <class Item, class Items, class Count>
bool ZValueList<Item, Items, Count>::Step(int32_t n, int32_t) {
    // The sum is made in 64 bits so that it cannot overflow before it is limited. Stepping stops
    // at the ends and does not wrap: in a list of 4, index 2 plus 5 gives 7, which becomes 3.
    return AssignClamped(int64_t(ZRelaxedLoad(*binding_.target)) + n);
}

template <class Item, class Items, class Count>
bool ZValueList<Item, Items, Count>::StepBy(int32_t n) {
    return AssignClamped(int64_t(ZRelaxedLoad(*binding_.target)) + n);
}

template <class Item, class Items, class Count>
double ZValueList<Item, Items, Count>::Get01() const {
    // The result is not limited: an outside index 6 in a list of 5 reads as 1.5, and GetStepIndex
    // limits that to the last item.
    return ZValueIndexSteps::Get01(ZRelaxedLoad(*binding_.target), count_);
}

template <class Item, class Items, class Count>
bool ZValueList<Item, Items, Count>::Set01(double x) {
    return AssignClamped(ZValueIndexSteps::IndexAt01(x, count_));
}

template <class Item, class Items, class Count>
int32_t ZValueList<Item, Items, Count>::GetStepCount() const {
    return count_;
}

template <class Item, class Items, class Count>
ZContentRef ZValueList<Item, Items, Count>::GetStepContent(int32_t i) const {
    if (i < 0 || i >= count_) return ZContentRef();
    return MakeContent(GetItem(i));
}

template <class Item, class Items, class Count>
bool ZValueList<Item, Items, Count>::SetStep(int32_t i) {
    return AssignClamped(i);
}

// The member bodies are visible only in this source, so another combination of template arguments
// needs its own line here and a matching extern declaration in the header.
template class ZValueList<const char*, const char* const*, int>;
template class ZValueList<ZString, const ZStringList&, int>;
