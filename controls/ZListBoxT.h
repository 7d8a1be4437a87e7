#pragma once
// The list box over items of type I: rows of a fixed height, or items that measure their own
// height, flowing top to bottom and then into the next column, with a vertical scroll bar that
// follows the first visible item.
//
// An item offers: its name (ZString name), the marker bit that sorts it after the others (bool
// marker), whether it shows a check box (bool checkable) and its height for a width
// (int32_t Measure(ZControl* list, int32_t width, bool current)).
//
// Unfinished: adding and removing items, the current item's moves, drawing, input, markup, state
// and help come with the standard controls.

#include <algorithm>
#include <cstdint>

#include "controls/ZScrollBar.h"
#include "core/ZEvent.h"
#include "core/ZList.h"
#include "core/ZString.h"
#include "gui/ZControl.h"
#include "gui/control/ZStyle.h"

template <class I>
class ZListBoxT : public ZControl {
public:
    enum : int32_t { TypeListBox = 17 };

    ZListBoxT(ZControl* parent, const ZString& name)
        : ZControl(parent, name), scrollBar(new ZScrollBar(this, ZString("VScrollBar"), 2, 0, 0, 0, 1, 1)) {
        controlType = TypeListBox;
        itemHeight = GetStyle() ? GetStyle()->GetMetric(6) : 0;
    }
    ~ZListBoxT() override {
        if (items && !ownsItems) items->Clear(true);
        delete items;
    }

    // The row height: the item height as it stands with the fixed-height flag, else scaled.
    int32_t GetItemHeight() {
        if (fixedHeight || !GetStyle()) return itemHeight;
        return GetStyle()->ScaleY(itemHeight);
    }

    // Under the write lock: the visible counts, the first visible item and the scroll bar.
    void UpdateScrollState() {
        ZWindowLock lock(this, true);
        const int32_t count = items ? items->GetCount() : 0;
        if (count == 0) {
            shownCount = fullyVisibleCount = 0;
            scrollBar->SetRange(0, 0, 0, 1, false);
            scrollBar->SetEnabled(false);
            return;
        }
        const int32_t h = contentRect.bottom - contentRect.top + 1;
        const int32_t cols = std::max(columnCount, 1);
        if (itemHeight != 0) {
            const int32_t r = std::max(GetItemHeight(), 1);
            const int32_t rows = h > 0 ? h / r : 0;
            rowsPerColumn = rows;
            fullyVisibleCount = cols * rows;
            shownCount = fullyVisibleCount + (h > 0 && h % r != 0 ? cols : 0);
            const int32_t maximum = cols == 1 ? count - 1 : cols * ((cols + count - 1) / cols);
            scrollBar->SetRange(0, maximum, firstVisible, fullyVisibleCount, false);
            firstVisible = scrollBar->GetPosition();
            return;
        }
        bool reachedEnd = false;
        Fill(firstVisible, shownCount, fullyVisibleCount, reachedEnd);
        if (reachedEnd && firstVisible > 0) FillBackwards(cols);
        fullyVisibleCount = std::max(fullyVisibleCount, 1);
        shownCount = std::max(shownCount, fullyVisibleCount);
        scrollBar->SetRange(0, count - 1, firstVisible, fullyVisibleCount, false);
        firstVisible = scrollBar->GetPosition();
    }

    // Under the write lock, with items: the index kept within the last page (rounded to a row
    // start with several columns of fixed rows) and 0..count - 1; a change repaints, updates
    // the scroll state and posts the first-visible event.
    void SetFirstVisible(int32_t index) {
        {
            ZWindowLock lock(this, true);
            const int32_t count = items ? items->GetCount() : 0;
            if (count == 0) return;
            const int32_t cols = std::max(columnCount, 1);
            if (cols > 1 && itemHeight != 0) {
                index -= index % cols;
                if (count + cols < fullyVisibleCount + index)
                    index = cols * ((cols + count - fullyVisibleCount) / cols);
            } else if (count < index + fullyVisibleCount) {
                index = count - fullyVisibleCount;
            }
            index = std::clamp(index, 0, count - 1);
            if (index == firstVisible) return;
            firstVisible = index;
            Invalidate();
            UpdateScrollState();
        }
        ZOnNotifyParams params;
        params.sender = this;
        onFirstVisibleChanged.Post(&ZGlobalEventProcessor, params);
    }

    // The scroll bar moved.
    void OnScrollBarChanged() {
        ZWindowLock lock(this, true);
        SetFirstVisible(scrollBar->GetPosition());
    }

    // Under the read lock: the item's height for the content width (less the check box and the
    // borders for a checkable item when check boxes show); 0 without items.
    int32_t MeasureItemHeight(int32_t index) {
        ZWindowLock lock(this, false);
        if (!items || index < 0 || index >= items->GetCount()) return 0;
        I* item = (*items)[index];
        int32_t width = contentRect.right - contentRect.left + 1;
        if (showsCheckBoxes && item->checkable)
            width -= (GetStyle() ? GetStyle()->GetMetric(7) : 0) + 2 * itemBorder;
        return item->Measure(this, width, index == currentItem);
    }

    // Items without the marker first, then by name without regard to case: a selection sort
    // that moves the largest remaining item to the end of first..last.
    void SortItems(int32_t first, int32_t last) {
        if (!items) return;
        first = std::max(first, 0);
        last = std::min(last, items->GetCount() - 1);
        for (int32_t end = last; end > first; --end) {
            int32_t largest = first;
            for (int32_t i = first + 1; i <= end; ++i)
                if (After((*items)[i], (*items)[largest])) largest = i;
            if (largest != end) items->Swap(largest, end);
        }
    }

    ZList<I>* items = nullptr; // owned; its items only while ownsItems is set
    bool ownsItems = true;
    int32_t itemBorder = 4;
    int32_t itemHeight = 0; // "itemheight": 0 lets every item measure its own height
    bool fixedHeight = false;
    bool showsCheckBoxes = false;
    int32_t columnCount = 1;
    int32_t currentItem = 0;
    int32_t firstVisible = 0;
    int32_t shownCount = 1;
    int32_t fullyVisibleCount = 1;
    int32_t rowsPerColumn = 1;
    ZScrollBar* scrollBar;
    ZEvent<ZOnNotifyParams> onFirstVisibleChanged;

private:
    static bool After(I* a, I* b) {
        if (a->marker != b->marker) return a->marker;
        return ZString::CompareNoCase(a->name, b->name) > 0;
    }

    // Measured items from start on, column by column: the counts, and whether the last item was
    // placed; false when an item overflows the last column.
    bool Fill(int32_t start, int32_t& shown, int32_t& fully, bool& reachedEnd) {
        const int32_t count = items->GetCount();
        const int32_t cols = std::max(columnCount, 1);
        shown = fully = 0;
        int32_t i = start;
        bool overflow = false;
        for (int32_t column = 0; column < cols && i < count && !overflow; ++column) {
            int32_t y = contentRect.top;
            while (i < count) {
                const int32_t hi = MeasureItemHeight(i);
                const int32_t bottom = y + hi - 1;
                if (column < cols - 1 && bottom > contentRect.bottom) break;
                ++shown;
                ++i;
                y += hi;
                if (bottom > contentRect.bottom) {
                    overflow = true;
                    break;
                }
                ++fully;
            }
        }
        reachedEnd = i >= count && !overflow;
        return !overflow;
    }

    // The list ends inside the view: earlier items are taken in while they still fit.
    void FillBackwards(int32_t cols) {
        if (cols == 1) {
            int32_t used = 0;
            for (int32_t i = firstVisible; i < firstVisible + fullyVisibleCount; ++i)
                used += MeasureItemHeight(i);
            const int32_t h = contentRect.bottom - contentRect.top + 1;
            for (int32_t i = firstVisible - 1; i >= 0; --i) {
                const int32_t hi = MeasureItemHeight(i);
                if (used + hi > h) break;
                used += hi;
                ++shownCount;
                ++fullyVisibleCount;
                firstVisible = i;
            }
            return;
        }
        for (int32_t start = firstVisible - 1; start >= 0; --start) {
            int32_t shown = 0;
            int32_t fully = 0;
            bool end = false;
            if (!Fill(start, shown, fully, end) || !end) break;
            firstVisible = start;
            shownCount = shown;
            fullyVisibleCount = fully;
        }
    }
};
