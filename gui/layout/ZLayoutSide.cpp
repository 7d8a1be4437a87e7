// Stacks of items: the side strips and the client stacks.

#include <algorithm>

#include "core/ZException.h"
#include "core/ZTranslate.h"
#include "gui/ZControl.h"
#include "gui/control/ZStyle.h"
#include "gui/layout/ZLayout.h"
#include "io/ZXmlItem.h"

namespace {

// weight x length / total in 64 bits (the product can pass 32 bits), truncating and kept to the
// sums' range; 0 without a total (weights that cancel out).
int32_t Share(int64_t weight, int64_t length, int64_t total) {
    // Multiplying before dividing means only the final quotient is truncated: weight 1 of a total
    // of 3 over a length of 100 gives 33. A caller that has to use up the whole length lowers both
    // length and total after each call, as PlaceColumn does.
    return total != 0 ? ZLayout::ClampSum(weight * length / total) : 0;
}

} // namespace

void ZLayoutSideBase::LoadItemFromXml(ZControl* control, ZXmlItem& item) {
    // The word is an extra gap after this item, on top of the layout's spacing. The grid packs its
    // spans into the same field, so the meaning depends on the layout that holds the control.
    ReadInt32(item, "space", control->layoutWord);
}

int32_t ZLayoutSideBase::MaxItemSize(const SizeComputer& computer, bool width, int32_t& count) const {
    int32_t m = 0;
    count = 0;
    for (ZControl* c : items_)
        if (c->visible) {
            const int32_t size = width ? computer.GetWidth(c) : computer.GetHeight(c);
            // The first visible item sets m outright instead of being compared with the starting
            // 0, so a negative size is not raised to 0. Through count a caller can tell no visible
            // items from items without size.
            m = count++ ? std::max(m, size) : size;
        }
    return m;
}

// Adds up what the visible items take along a column of the given width. Stretched items enter
// weight with their ratios, and their heights stay out of fixed. Each visible item brings one
// spacing, so the sum holds one more than there are gaps; ColumnLength takes it off again and
// PlaceColumn adds it to the available length. Items of 20 and 30 with s 5 give fixed 60 for a
// real length of 55.
ZLayoutSideBase::Sums ZLayoutSideBase::SumColumn(int32_t width, const SizeComputer& computer, int32_t s) {
    Sums sums;
    for (ZControl* c : items_) {
        if (!c->visible) continue;
        if (c->plastic) {
            // A plastic item's height follows from the width left between its borders. It is
            // written into the control even when only measuring, so Arrange runs this sum again
            // before it places anything.
            c->sizeY = ZLayoutCrossSize(c, 0, ClampSum(int64_t(width) - 2 * int64_t(c->layoutBorderX)));
            (c->layoutRatioY != 0 ? sums.plasticWeighted : sums.plasticFixed) += c->sizeY;
            sums.weight += c->layoutRatioY;
        } else if (c->layoutRatioY == 0 || c->collapsed) {
            // A collapsed item counts with its height even if it has a ratio, because PlaceColumn
            // does not stretch it either.
            sums.fixed += computer.GetHeight(c);
        } else {
            sums.weight += c->layoutRatioY;
        }
        sums.fixed += int64_t(s) + c->layoutWord;
    }
    return sums;
}

// The counterpart of SumColumn for rows: plastic widths follow from the height. The collapsed flag
// plays no part, since PlaceRow decides by the ratio alone.
ZLayoutSideBase::Sums ZLayoutSideBase::SumRow(int32_t height, const SizeComputer& computer, int32_t s) {
    Sums sums;
    for (ZControl* c : items_) {
        if (!c->visible) continue;
        if (c->plastic) {
            c->sizeX = ZLayoutCrossSize(c, 1, ClampSum(int64_t(height) - 2 * int64_t(c->layoutBorderY)));
            (c->layoutRatioX != 0 ? sums.plasticWeighted : sums.plasticFixed) += c->sizeX;
            sums.weight += c->layoutRatioX;
        } else if (c->layoutRatioX != 0) {
            sums.weight += c->layoutRatioX;
        } else {
            sums.fixed += computer.GetWidth(c);
        }
        sums.fixed += int64_t(s) + c->layoutWord;
    }
    return sums;
}

// Finds the shared length at which the stretched items reach their own heights, rounding aside:
// height h with ratio r needs h x weight / r. Heights 30 and 40 with ratios 1 and 2 ask for 90 and
// 60, so 90 is taken and would be split into 30 and 60.
int32_t ZLayoutSideBase::ColumnLength(int64_t total, int64_t weight, const SizeComputer& computer,
                                      int32_t s) const {
    int64_t need = 0;
    if (weight > 0)
        for (ZControl* c : items_)
            if (c->visible && c->layoutRatioY != 0 && !c->plastic && !c->collapsed)
                need = std::max<int64_t>(need, Share(weight, computer.GetHeight(c), c->layoutRatioY));
    return std::max(0, ClampSum(total + need - s));
}

int32_t ZLayoutSideBase::RowLength(int64_t total, int64_t weight, const SizeComputer& computer,
                                   int32_t s) const {
    int64_t need = 0;
    if (weight > 0)
        for (ZControl* c : items_)
            if (c->visible && c->layoutRatioX != 0 && !c->plastic)
                need = std::max<int64_t>(need, Share(weight, computer.GetWidth(c), c->layoutRatioX));
    return std::max(0, ClampSum(total + need - s));
}

void ZLayoutSideBase::PlaceColumn(const ZRect& r, int64_t total, int64_t weight, int32_t s) {
    // The total counts one spacing too many, so s is added to the length too: top 0, bottom 99, s
    // 5 and total 60 leave 45. If the other items alone overflow the rectangle, extra is 0, the
    // stretched ones get no height and the rest run past the bottom.
    int64_t extra = std::max<int64_t>(0, int64_t(r.bottom) - r.top + 1 + s - total);
    int64_t y = r.top;
    for (ZControl* c : items_) {
        if (!c->visible) continue;
        int32_t h;
        if (c->layoutRatioY != 0 && !c->collapsed) {
            // Extra and weight both shrink after each share, so rounding remainders pass to later
            // items and the last stretched one takes what is left. An extra of 100 over three
            // ratios of 1 gives 33, 33 and 34.
            h = Share(c->layoutRatioY, extra, weight);
            extra -= h;
            weight -= c->layoutRatioY;
        } else {
            h = ZLayoutHeightOf(c);
        }
        // Edges are inclusive, hence the - 1; a height of 0 gives a bottom one less than the top.
        c->PlaceInCell({r.left, ClampSum(y), r.right, ClampSum(y + h - 1)});
        y += int64_t(h) + c->layoutWord + s;
    }
}

// Works along x as PlaceColumn does along y. Total and weight must come from SumRow over the same
// visible items, because each stretched item's ratio is subtracted from weight again.
void ZLayoutSideBase::PlaceRow(const ZRect& r, int64_t total, int64_t weight, int32_t s) {
    int64_t extra = std::max<int64_t>(0, int64_t(r.right) - r.left + 1 + s - total);
    int64_t x = r.left;
    for (ZControl* c : items_) {
        if (!c->visible) continue;
        int32_t w;
        if (c->layoutRatioX != 0) {
            w = Share(c->layoutRatioX, extra, weight);
            extra -= w;
            weight -= c->layoutRatioX;
        } else {
            w = ZLayoutWidthOf(c);
        }
        c->PlaceInCell({ClampSum(x), r.top, ClampSum(x + w - 1), r.bottom});
        x += int64_t(w) + c->layoutWord + s;
    }
}

// Value 2 stands for vertical and 1 for horizontal filling. An item adds a flag only when it has a
// positive ratio in that direction and reports the flag itself.
uint8_t ZLayoutSideBase::StackFillFlags(bool vertical, bool horizontal) const {
    uint8_t flags = 0;
    for (ZControl* c : items_) {
        if (!c->visible) continue;
        const uint8_t own = c->GetFillFlags();
        if (vertical && c->layoutRatioY > 0 && (own & 2)) flags |= 2;
        if (horizontal && c->layoutRatioX > 0 && (own & 1)) flags |= 1;
    }
    return flags;
}

void ZLayoutSide::CheckDirection() const {
    // The range test relies on Left being the lowest and Bottom the highest of the direction
    // values.
    if (direction_ < Left || direction_ > Bottom) ZThrow(ZTranslate("Invalid side-layout direction."), 0);
}

ZRect ZLayoutSide::Arrange(ZControl* owner, const ZRect& rect) {
    if (items_.empty()) return rect;
    CheckDirection();
    ZRect r = rect;
    const bool column = direction_ == Left || direction_ == Right;
    // A lone plastic item gets its minimum size across the strip from the full length of the
    // strip: a width from the height in a column, a height from the width in a row. It is set
    // before the strip's thickness is measured below.
    if (items_.size() == 1 && items_[0]->visible && items_[0]->plastic) {
        ZControl* c = items_[0];
        if (column)
            c->minSizeX = ZLayoutCrossSize(c, 1, r.bottom - r.top + 1);
        else
            c->minSizeY = ZLayoutCrossSize(c, 0, r.right - r.left + 1);
    }
    const CurrentSizeComputer computer;
    const int32_t s = GetSpacing();
    int32_t visible = 0;
    if (column) {
        const int32_t m = MaxItemWidth(computer, visible);
        if (visible == 0) return r;
        const Sums sums = SumColumn(m, computer, s);
        if (m > 0) {
            // plasticWeighted stays out of the total: those items receive a share of the extra
            // length, and counting their heights as well would reserve the space twice.
            const int64_t total = sums.fixed + sums.plasticFixed;
            if (direction_ == Left) {
                PlaceColumn({r.left, r.top, ClampSum(int64_t(r.left) + m - 1), r.bottom}, total, sums.weight,
                            s);
                // With left 0, m 100 and s 4 the strip covers 0 to 99 and the rest starts at 104.
                r.left = ClampSum(int64_t(r.left) + m + s);
            } else {
                PlaceColumn({ClampSum(int64_t(r.right) - m + 1), r.top, r.right, r.bottom}, total,
                            sums.weight, s);
                r.right = ClampSum(int64_t(r.right) - m - s);
            }
        }
    } else {
        const int32_t h = MaxItemHeight(computer, visible);
        if (visible == 0) return r;
        const Sums sums = SumRow(h, computer, s);
        if (h > 0) {
            const int64_t total = sums.fixed + sums.plasticFixed;
            if (direction_ == Top) {
                PlaceRow({r.left, r.top, r.right, ClampSum(int64_t(r.top) + h - 1)}, total, sums.weight, s);
                r.top = ClampSum(int64_t(r.top) + h + s);
            } else {
                PlaceRow({r.left, ClampSum(int64_t(r.bottom) - h + 1), r.right, r.bottom}, total, sums.weight,
                         s);
                r.bottom = ClampSum(int64_t(r.bottom) - h - s);
            }
        }
    }
    return r;
}

void ZLayoutSide::Measure(ZControl* owner, Accumulator& a, const SizeComputer& computer) {
    if (items_.empty()) return;
    CheckDirection();
    const int32_t s = GetSpacing();
    int32_t visible = 0;
    if (direction_ == Left || direction_ == Right) {
        const int32_t m = MaxItemWidth(computer, visible);
        const Sums sums = SumColumn(m, computer, s);
        if (visible == 0 || m <= 0) return;
        const int32_t length = ColumnLength(sums.fixed + sums.plasticFixed, sums.weight, computer, s);
        a.sumW = ClampSum(int64_t(a.sumW) + s + m);
        // What the strip takes beyond needW shows as a negative value, and up to s of it is noted
        // as the trail on the strip's side. With s 5 and m 40, a needW of 42 becomes -3 and the
        // trail 3; a needW of 0 becomes -45 and the trail 5. The trail has to be read before needW
        // is raised back to 0.
        a.needW = ClampSum(int64_t(a.needW) - s - m);
        (direction_ == Left ? a.trailL : a.trailR) = std::max(0, std::min(-a.needW, s));
        a.trailT = a.trailB = 0;
        a.needW = std::max(a.needW, 0);
        a.needH = std::max(a.needH, length);
    } else {
        const int32_t h = MaxItemHeight(computer, visible);
        const Sums sums = SumRow(h, computer, s);
        if (visible == 0 || h <= 0) return;
        const int32_t length = RowLength(sums.fixed + sums.plasticFixed, sums.weight, computer, s);
        a.sumH = ClampSum(int64_t(a.sumH) + s + h);
        a.needH = ClampSum(int64_t(a.needH) - s - h);
        (direction_ == Top ? a.trailT : a.trailB) = std::max(0, std::min(-a.needH, s));
        a.trailL = a.trailR = 0;
        a.needH = std::max(a.needH, 0);
        a.needW = std::max(a.needW, length);
    }
}

void ZLayoutSide::ComputeMinimalSize(ZControl* owner, Accumulator& accumulator) {
    // No rectangle is given here, so the lone plastic item is sized against the owner's minimum
    // client size, scaled if there is a style. A direction outside the four takes neither branch
    // and is left to CheckDirection in Measure.
    if (items_.size() == 1 && items_[0]->plastic && items_[0]->visible && owner) {
        ZControl* c = items_[0];
        ZStyle* style = owner->GetStyle();
        if (direction_ == Top || direction_ == Bottom) {
            const int32_t w = style ? style->ScaleX(owner->minClientSizeX) : owner->minClientSizeX;
            c->minSizeY = ZLayoutCrossSize(c, 0, w);
        } else if (direction_ == Left || direction_ == Right) {
            const int32_t h = style ? style->ScaleY(owner->minClientSizeY) : owner->minClientSizeY;
            c->minSizeX = ZLayoutCrossSize(c, 1, h);
        }
    }
    Measure(owner, accumulator, MinimalSizeComputer());
}

// A strip stretches items only along its length, so a column asks for vertical and a row for
// horizontal filling. The direction is not checked: a value other than Left and Right counts as a
// row.
uint8_t ZLayoutSide::GetFillFlags() {
    const bool column = direction_ == Left || direction_ == Right;
    return StackFillFlags(column, !column);
}

ZRect ZLayoutClient::Arrange(ZControl* owner, const ZRect& r) {
    const CurrentSizeComputer computer;
    const int32_t s = GetSpacing();
    if (mode_ == Vertical) {
        const Sums sums = SumColumn(r.right - r.left + 1, computer, s);
        int32_t visible = 0;
        // Called for the visible count alone; the width is dropped, as the column spans the whole
        // of r.
        MaxItemWidth(computer, visible);
        if (visible > 0) PlaceColumn(r, sums.fixed + sums.plasticFixed, sums.weight, s);
    } else {
        const Sums sums = SumRow(r.bottom - r.top + 1, computer, s);
        PlaceRow(r, sums.fixed + sums.plasticFixed, sums.weight, s);
    }
    // A right edge below the left one means an empty rectangle. It is returned even without
    // visible items, so a client stack uses up r in every case.
    return {0, 0, -1, -1};
}

void ZLayoutClient::Measure(ZControl* owner, Accumulator& a, const SizeComputer& computer) {
    if (items_.empty()) return;
    const int32_t s = GetSpacing();
    int32_t visible = 0;
    if (mode_ == Vertical) {
        const int32_t m = MaxItemWidth(computer, visible);
        if (visible > 0) {
            const Sums sums = SumColumn(m, computer, s);
            // ColumnLength passes over plastic items when it looks for the needed share, so the
            // heights of the weighted ones enter through the total. Arrange leaves them out
            // because PlaceColumn gives them a share instead.
            const int32_t length =
                ColumnLength(sums.fixed + sums.plasticWeighted + sums.plasticFixed, sums.weight, computer, s);
            a.sumW = ClampSum(int64_t(a.sumW) + m + s);
            a.needW = std::max(0, ClampSum(int64_t(a.needW) - m - s));
            a.needH = std::max(a.needH, length);
        }
    } else {
        const int32_t h = MaxItemHeight(computer, visible);
        if (visible > 0) {
            const Sums sums = SumRow(h, computer, s);
            const int32_t length =
                RowLength(sums.fixed + sums.plasticWeighted + sums.plasticFixed, sums.weight, computer, s);
            a.sumH = ClampSum(int64_t(a.sumH) + h + s);
            a.needH = std::max(0, ClampSum(int64_t(a.needH) - h - s));
            a.needW = std::max(a.needW, length);
        }
    }
    a.ClearTrails();
}

// Both directions are asked in either mode, so an item that fills across the stack counts too.
uint8_t ZLayoutClient::GetFillFlags() {
    return StackFillFlags(true, true);
}
