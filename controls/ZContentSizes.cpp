/*
 * Computes content sizes with a drawer the caller supplies. Each control reduces its contents to
 * natural sizes through one shared helper and then adds its own icon, margins or spacing, so a
 * change in that helper moves them all except the check box, which measures through
 * MeasureContent.
 */
#include "controls/ZContentSizes.h"

#include <algorithm>

#include "graphics/ZDrawer.h"

namespace {

ZPoint NaturalSize(const ZContentRef& content, ZDrawer& drawer) {
    // A handle without a record is measured by a plain ZContentData, so callers need no null test
    // of their own.
    if (const ZContentData* data = content.Get()) return data->Measure(content, drawer);
    ZContentData empty;
    return empty.Measure(content, drawer);
}

} // namespace

ZPoint ZColorBox::GetContentSizeWith(ZDrawer& drawer) const {
    ZContentRef content = GetContent();
    if (!content.Get() || content.Get()->IsEmpty()) return {1, 1};
    return NaturalSize(content, drawer);
}

ZPoint ZCheckBox::GetContentSizeWith(ZDrawer& drawer) const {
    ZPoint size = MeasureContent(drawer, false);
    size.x += drawer.GetMetric(18); // checkboxiconsize
    return size;
}

ZPoint ZTabSet::GetContentSizeWith(ZDrawer& drawer, int32_t availableHeight) const {
    int32_t count = int32_t(tabs.size());
    if (count == 0) return {0, 0};
    int32_t left = drawer.GetMetric(12), right = drawer.GetMetric(13), overlap = drawer.GetMetric(14);
    // Starting at the available height means the result is at least that high; a taller tab raises
    // it, and later tabs are then compared with the raised value.
    int32_t sum = 0, widest = 0, tallest = availableHeight;
    for (const Tab& tab : tabs) {
        ZPoint size = NaturalSize(tab.content, drawer);
        const ZContentData* data = tab.content.Get();
        if (size.y < tallest && data && data->IsWrapping()) {
            int32_t narrower = data->GetWidthForHeight(tab.content, drawer, availableHeight);
            if (narrower < size.x) size.x = narrower;
            size.y = availableHeight;
        }
        sum += size.x;
        widest = std::max(widest, size.x);
        tallest = std::max(tallest, size.y);
    }
    int32_t width;
    // Tabs 40, 60 and 50 wide with margins 8 and 8 and overlap 4 give 60 + 16 = 76 here, 3 * 76 -
    // 8 = 220 with equal widths and 48 + 150 - 8 = 190 otherwise.
    if (!(options & FitAllButtons))
        width = widest + left + right;
    else if (options & EqualWidths)
        width = count * (widest + left + right) - overlap * (count - 1);
    else
        width = count * (left + right) + sum - overlap * (count - 1);
    return {width, tallest};
}

ZPoint ZSelector::GetContentSizeWith(ZDrawer& drawer) const {
    int32_t mw = 0, mh = 0;
    for (const ZContentRef& item : items) {
        ZPoint size = NaturalSize(item, drawer);
        mw = std::max(mw, size.x);
        mh = std::max(mh, size.y);
    }
    int32_t count = int32_t(items.size());
    // Three items of at most 30 by 12 give (32, 42) when vertical and (96, 14) when not.
    if (options & Vertical) return {mw + 2, (mh + 2) * count};
    return {(mw + 2) * count, mh + 2};
}
