/*
 * Holds a layout's list of controls and the rules for what each one counts for when sizes are
 * measured. Membership lives in two places, items_ and the control's layoutMember and
 * owningLayout, and InsertItem and RemoveItem change both together. ComputeCurrentSize and
 * ComputeMinimalSize run the same Measure with a different size computer, which gives an item's
 * extent with its border added on both sides.
 */
#include "gui/layout/ZLayout.h"

#include <algorithm>

#include "core/ZArray.h"
#include "core/ZString.h"
#include "gui/ZControl.h"
#include "gui/control/ZStyle.h"
#include "io/ZXmlItem.h"

int32_t ZLayoutWidthOf(const ZControl* c) {
    return c->collapsed && c->collapsedSizeX != 0 ? c->collapsedSizeX : c->sizeX;
}

int32_t ZLayoutHeightOf(const ZControl* c) {
    return c->collapsed && c->collapsedSizeY != 0 ? c->collapsedSizeY : c->sizeY;
}

int32_t ZLayoutCrossSize(ZControl* control, int32_t axis, int32_t extent) {
    return control->GetSideLayoutSize(axis, extent);
}

int32_t ZLayout::CurrentSizeComputer::GetWidth(ZControl* c) const {
    // A plastic item counts with its minimal size, not the size it has now: minSizeX 40 and
    // layoutBorderX 3 give 46.
    return (c->plastic ? c->minSizeX : ZLayoutWidthOf(c)) + 2 * c->layoutBorderX;
}

int32_t ZLayout::CurrentSizeComputer::GetHeight(ZControl* c) const {
    return (c->plastic ? c->minSizeY : ZLayoutHeightOf(c)) + 2 * c->layoutBorderY;
}

int32_t ZLayout::MinimalSizeComputer::GetWidth(ZControl* c) const {
    int32_t w = c->minSizeX;
    // With ratio 0 a non-plastic item needs at least its present width: minSizeX 50 at width 120
    // counts as 120, but with a non-zero ratio as 50.
    if (!c->plastic && c->layoutRatioX == 0) w = std::max(w, ZLayoutWidthOf(c));
    return w + 2 * c->layoutBorderX;
}

int32_t ZLayout::MinimalSizeComputer::GetHeight(ZControl* c) const {
    // A collapsed item needs the strip it is placed with (its caption), not what it holds open.
    if (c->collapsed) {
        int32_t w = 0, h = c->collapsedSizeY;
        if (ZStyle* style = c->GetStyle()) style->GetCollapsedSize(c, w, h);
        return h + 2 * c->layoutBorderY;
    }
    int32_t h = c->minSizeY;
    if (!c->plastic && c->layoutRatioY == 0) h = std::max(h, c->sizeY);
    return h + 2 * c->layoutBorderY;
}

ZLayout::ZLayout(ZControl* owner) : owner_(owner) {
    if (owner_) owner_->AddLayout(this);
}

ZLayout::~ZLayout() {
    // Taking the last item each time shifts no others, and RemoveItem clears the control's
    // owningLayout, which would otherwise point at a destroyed layout.
    while (!items_.empty())
        ZLayout::RemoveItem(items_.back());
}

bool ZLayout::ReadInt(ZXmlItem& item, const char* name, int64_t& value) {
    const ZString key(name);
    if (!item.HasAttribute(key)) return false;
    value = ZString::ToInt64(item.GetAttribute(key, ZString()));
    return true;
}

bool ZLayout::ReadInt32(ZXmlItem& item, const char* name, int32_t& value) {
    int64_t v = 0;
    if (!ReadInt(item, name, v)) return false;
    // Clamped while still 64 bits wide, so a huge number cannot wrap when narrowed.
    value = int32_t(std::clamp<int64_t>(v, -MaxLength, MaxLength));
    return true;
}

void ZLayout::LoadFromXml(ZXmlItem& item) {
    ReadInt32(item, "layoutspace", layoutSpace);
    ReadInt32(item, "deflayoutborderx", defaultItemBorderX);
    ReadInt32(item, "deflayoutbordery", defaultItemBorderY);
}

void ZLayout::InsertItem(ZControl* control) {
    items_.push_back(control);
    control->layoutMember = true;
    // A negative default leaves the control's own border alone; 0 is a real value and removes it.
    if (defaultItemBorderX >= 0) control->layoutBorderX = defaultItemBorderX;
    if (defaultItemBorderY >= 0) control->layoutBorderY = defaultItemBorderY;
    control->owningLayout = this;
}

void ZLayout::RemoveItem(ZControl* control) {
    const auto at = std::find(items_.begin(), items_.end(), control);
    if (at == items_.end()) ZThrowIndexOutOfRange();
    items_.erase(at);
    control->layoutMember = false;
    control->owningLayout = nullptr;
}

void ZLayout::AddControl(ZControl* control) {
    InsertItem(control);
    control->layoutWord = 0;
}

void ZLayout::RemoveControl(ZControl* control) {
    // The parent offers every departing child to each of its layouts and to the child's owning
    // layout, so a layout is asked about controls it never held: those it passes over, where
    // RemoveItem would refuse them.
    if (std::find(items_.begin(), items_.end(), control) != items_.end()) RemoveItem(control);
}

ZRect ZLayout::Arrange(ZControl*, const ZRect& rect) {
    return rect;
}

void ZLayout::ComputeMinimalSize(ZControl* owner, Accumulator& accumulator) {
    Measure(owner, accumulator, MinimalSizeComputer());
}

void ZLayout::ComputeCurrentSize(ZControl* owner, Accumulator& accumulator) {
    Measure(owner, accumulator, CurrentSizeComputer());
}

void ZLayout::GetMinimalSizes(ZControl* owner, ZPoint& sums, ZPoint& needs) {
    Accumulator a;
    ComputeMinimalSize(owner, a);
    sums = {a.sumW, a.sumH};
    needs = {a.needW, a.needH};
}

int32_t ZLayout::GetSpacing() {
    // An empty layout has no item through which to reach a window and its style, so it reports 0
    // even when layoutSpace is set.
    if (items_.empty()) return 0;
    ZStyle* style = items_.front()->GetWindow()->GetStyle();
    // layoutSpace is added to the style's metric rather than replacing it: metric 4 and
    // layoutSpace 2 give 6.
    return (style ? style->GetMetric(0) : 0) + layoutSpace;
}
