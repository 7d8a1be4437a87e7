/*
 * Keeps the state of a scrolling list and turns it into layout, painting and input handling.
 * Actualise brings currentItem into range, settles the columns and calls UpdateScrollBar, which
 * works out firstVisible and the visible counts; GetItemRect, ItemAt and PaintContent rely on
 * these figures, so a change of items or sizes has to be followed by Actualise. OnEvent passes
 * input to the step methods, which choose an item and hand it to SelectFromInput; SetSelected then
 * scrolls through ScrollToItem and SetFirstVisible. Methods call one another while holding the
 * window's lock, so a thread must be able to take it again.
 */
#pragma once
// The list box over an owning item list ZList<Item,2>: items in one or more columns beside a
// vertical scroll bar, a current item, optional multiple selection, three-state check boxes,
// reordering by dragging, keys, markup attributes and saved state.
//
// An item type offers: its flags byte (uint8_t flags, the bits of ZItemFlags), the content it
// shows (ZContentRef GetContent(ZControl* list, uint8_t state)), its height for a width
// (int32_t Measure(ZControl* list, int32_t width, bool current)) and the text that names it in
// saved states and searches (ZString GetIdentity()).
//
// Rows of a fixed height lie in a grid in reading order; items that measure their own height
// flow top to bottom and then into the next column. Changes are reported by posted events.

#include <algorithm>
#include <climits>
#include <cstdint>

#include "controls/ZScrollBar.h"
#include "controls/list/ZListBoxSupport.h"
#include "core/ZEvent.h"
#include "core/ZList.h"
#include "core/ZString.h"
#include "graphics/ZDrawerToZBitmap.h"
#include "gui/ZControl.h"
#include "gui/control/ZStyle.h"
#include "gui/layout/ZLayout.h"
#include "io/ZXmlItem.h"

// Takes the item type out of the list type. The general template has no body, so a list box over
// anything but a ZList fails to compile.
template <class L>
struct ZListItemType;
template <class T, int O>
struct ZListItemType<ZList<T, O>> {
    using Type = T;
};

template <class L>
class ZListBoxT : public ZControl {
public:
    using Item = typename ZListItemType<L>::Type;
    using List = L;
    enum : int32_t { TypeListBox = 17 };
    // The option byte.
    enum : uint8_t {
        // All eight bits of the option byte are used; a further option needs a wider type in
        // options, HasOption and SetOption.
        OwnsItems = 1,
        MultiSelect = 2,
        SelectOnMove = 4,
        ItemChecks = 8,
        ItemMovable = 16,
        ComputeColumnCount = 32,
        SkipDisabled = 64,
        FixedItemHeight = 128,
    };
    enum : int32_t { MetricItemHeight = 6, MetricCheckBoxSize = 7 };
    enum : int32_t { CursorLink = 4, CursorNo = 5 };
    enum : int32_t { KeyEnter = 0x0D, KeySpace = 0x20, KeyPageUp = 0x21, KeyPageDown = 0x22, KeyEnd = 0x23 };
    enum : int32_t {
        KeyHome = 0x24,
        KeyLeft = 0x25,
        KeyUp = 0x26,
        KeyRight = 0x27,
        KeyDown = 0x28,
        KeyA = 0x41
    };
    // Limits of the numbers markup and state files give (outside input).
    enum : int32_t { MaxItemHeight = 4096, MaxVisibleRows = 1024, MaxColumnCount = 4096 };

    // Starts without a list: items stays null until CreateItemList or AddItem makes one or a
    // container lends one, and until then GetItemCount answers 0 and IsValidIndex false. Without a
    // style the row height is 0, so items measure themselves.
    ZListBoxT(ZControl* parent, const ZString& name) : ZControl(parent, name) {
        controlType = TypeListBox;
        showsPressed = false;
        ZStyle* style = GetStyle();
        itemHeight = style ? style->GetMetric(MetricItemHeight) : 0;
        auto* layout = new ZLayoutRight(this);
        scrollBar = new ZScrollBar(this, ZString("VScrollBar"), 2, 0, 100, 0, 10, 1);
        scrollBar->SetDefaultSize(); // the style's width for a vertical bar
        layout->AddControl(scrollBar);
        scrollBar->onChange.AddHandler(this, &ZListBoxT::OnScrollBarChangedEvent);
        SetDefaultSize();
    }
    ~ZListBoxT() override {
        // Without owns-items the lender keeps the list and its items.
        if (items && (options & OwnsItems)) delete items;
        items = nullptr;
    }

    // --- Items ---
    void CreateItemList() {
        ZWindowLock lock(this, true);
        if (!items) items = new L;
    }
    // Takes the item over and re-lays out.
    void AddItem(Item* item) {
        {
            // The item goes in under the lock, and the layout follows once this block has released
            // it, as Actualise takes the lock for itself. RemoveItem and RemoveAllItems are built
            // the same way.
            ZWindowLock lock(this, true);
            if (!items) items = new L;
            items->Add(item);
        }
        Actualise();
    }
    // An index out of range changes nothing and skips the layout. When the current item was the
    // last one, Actualise moves the current index back: of three items with index 2 current,
    // removing that one leaves index 1 current.
    void RemoveItem(int32_t index) {
        {
            ZWindowLock lock(this, true);
            if (!IsValidIndex(index)) return;
            items->RemoveAt(index);
        }
        Actualise();
    }
    // The first position holding exactly this item is removed (the item deleted when the list owns
    // it) and the list laid out again; an item that is not in the list changes nothing and lays
    // nothing out.
    void RemoveItem(const Item* item) {
        int32_t index = -1;
        {
            ZWindowLock lock(this, true);
            if (!items) return;
            for (int32_t i = 0; i < items->GetCount() && index < 0; ++i)
                if ((*items)[i] == item) index = i;
        }
        if (index >= 0) RemoveItem(index);
    }
    // The list object stays.
    void RemoveAllItems() {
        {
            ZWindowLock lock(this, true);
            if (!items) return;
            items->Clear();
        }
        Actualise();
    }
    int32_t GetItemCount() const { return items ? items->GetCount() : 0; }
    bool IsValidIndex(int32_t index) const { return items && index >= 0 && index < items->GetCount(); }
    // No range check: callers check with IsValidIndex.
    Item* GetItem(int32_t index) const { return (*items)[index]; }
    // The first item whose identity text equals the text without regard to case; -1 for "".
    int32_t FindItemByText(const ZString& text) {
        // Empty text is refused before the search: an item with an empty identity cannot be named,
        // and SaveState leaves such items out.
        ZWindowLock lock(this, false);
        if (text.IsEmpty() || !items) return -1;
        for (int32_t i = 0; i < items->GetCount(); ++i)
            if (ZString::CompareNoCase((*items)[i]->GetIdentity(), text) == 0) return i;
        return -1;
    }
    int32_t GetFirstSelected() {
        ZWindowLock lock(this, false);
        if (!items) return -1;
        for (int32_t i = 0; i < items->GetCount(); ++i)
            if ((*items)[i]->flags & ZItemSelected) return i;
        return -1;
    }

    // --- Current item and selection ---
    // Makes a valid other index current and anchor, scrolls it into view and, with post,
    // announces the change.
    void SetSelected(int32_t index, bool post) {
        {
            ZWindowLock lock(this, true);
            // An index that is out of range or already current ends here without a repaint, a
            // scroll or an event. A caller that needs the work done for the same index sets
            // currentItem to -1 first, as ZFileListBox::RenameCurrent does.
            if (!IsValidIndex(index) || index == currentItem) return;
            if (itemHeight != 0) {
                InvalidateItem(currentItem);
                currentItem = anchorItem = index;
                InvalidateItem(index);
            } else {
                // Measured items are told whether they are current, so the heights of the old and
                // the new one may change and shift what lies below: everything is repainted.
                Invalidate();
                currentItem = anchorItem = index;
            }
            ScrollToItem(index);
        }
        if (post) PostNotify(onSelectionChanged);
    }
    // Multiselect only.
    void SetItemSelected(int32_t index, bool selected, bool post) {
        {
            ZWindowLock lock(this, true);
            if (!(options & MultiSelect) || !IsValidIndex(index)) return;
            Item* item = (*items)[index];
            if (bool(item->flags & ZItemSelected) == selected) return;
            item->flags = uint8_t(selected ? item->flags | ZItemSelected : item->flags & ~ZItemSelected);
            InvalidateItem(index);
        }
        if (post) PostNotify(onSelectionChanged);
    }
    void SelectAll(bool selected, bool post) {
        {
            ZWindowLock lock(this, true);
            if (!(options & MultiSelect) || !items) return;
            for (Item* item : *items)
                item->flags = uint8_t(selected ? item->flags | ZItemSelected : item->flags & ~ZItemSelected);
        }
        if (post) PostNotify(onSelectionChanged);
        Invalidate();
    }

    // --- Check states ---
    void SetCheckState(int32_t index, int32_t state, bool post) {
        // Kept outside the block so that the event, posted after the lock is released, can still
        // name the item.
        Item* item = nullptr;
        {
            ZWindowLock lock(this, true);
            if (!IsValidIndex(index)) return;
            item = (*items)[index];
            // A state equal to the present one posts nothing. SetCheckOfSelected relies on this,
            // so only items that really change are reported.
            if ((item->flags & ZItemCheckMask) == state) return;
            item->flags = uint8_t((item->flags & ~ZItemCheckMask) | (state & ZItemCheckMask));
            InvalidateItem(index);
        }
        if (post) PostItem(onItemCheckChanged, item);
    }
    // Off to on, on and grayed to off; on a selected item of a multiple selection every selected
    // enabled item takes the new state; a disabled item alone does not change.
    void ToggleCheck(int32_t index, bool post) {
        ZWindowLock lock(this, true);
        if (!IsValidIndex(index)) return;
        Item* item = (*items)[index];
        // State 2 counts as on: 0 becomes 1, while 1 and 2 become 0. The item given decides for
        // the whole selection, so when it is checked, unchecked items selected with it stay off
        // instead of flipping.
        const int32_t next = (item->flags & ZItemCheckMask) == 0 ? 1 : 0;
        if ((options & MultiSelect) && (item->flags & ZItemSelected))
            SetCheckOfSelected(next, post);
        else if (item->flags & ZItemEnabled)
            SetCheckState(index, next, post);
    }
    void SetCheckOfSelected(int32_t state, bool post) {
        {
            ZWindowLock lock(this, true);
            if (!(options & MultiSelect) || !items) return;
            for (int32_t i = 0; i < items->GetCount(); ++i) {
                const uint8_t f = (*items)[i]->flags;
                if ((f & ZItemSelected) && (f & ZItemEnabled)) SetCheckState(i, state, post);
            }
        }
        Invalidate();
    }
    // Check off and not selected, for every item; nothing repainted or posted.
    void ClearChecksAndSelection() {
        // The mask 0xF4 clears bits 0, 1 and 3 of the flags and keeps the other five. It is
        // written as a number, so it has to be kept in step with ZItemCheckMask and ZItemSelected.
        ZWindowLock lock(this, true);
        if (!items) return;
        for (Item* item : *items)
            item->flags &= 0xF4;
    }

    // --- Options and sizes ---
    bool HasOption(uint8_t bit) const { return (options & bit) != 0; }
    void SetOption(uint8_t bit, bool on) { options = uint8_t(on ? options | bit : options & ~bit); }
    void SetItemHeight(int32_t height) {
        {
            // Only a shown list is laid out at once. Otherwise the height is stored and takes
            // effect with the next Actualise, for example the one from Place.
            ZWindowLock lock(this, true);
            if (height == itemHeight) return;
            itemHeight = height;
        }
        if (GetWindow()->hasSystemWindow || GetWindow()->live) Actualise();
    }
    // Takes effect at the next re-layout.
    void SetColumnWidth(int32_t width) {
        // The width lasts only with ComputeColumnCount on, when Actualise derives the count from
        // it; otherwise Actualise replaces it by the client width divided by the count.
        ZWindowLock lock(this, true);
        columnWidth = std::max(width, 1);
    }
    void SetColumnCount(int32_t count) {
        ZWindowLock lock(this, true);
        columnCount = std::clamp(count, 1, int32_t(MaxColumnCount));
    }
    void SetComputeColumnCount(bool on) {
        {
            ZWindowLock lock(this, true);
            if (HasOption(ComputeColumnCount) == on) return;
            SetOption(ComputeColumnCount, on);
        }
        if (GetWindow()->hasSystemWindow || GetWindow()->live) Actualise();
    }
    // The row height in pixels: as stored with fixed-item-height, else scaled by the style.
    int32_t GetItemHeight() {
        // The stored itemHeight, not this scaled figure, tells the grid from the flow of measured
        // items, which have 0 there.
        if (HasOption(FixedItemHeight) || !GetStyle()) return itemHeight;
        return GetStyle()->ScaleY(itemHeight);
    }
    int32_t GetCheckBoxSize() { return GetStyle() ? GetStyle()->GetMetric(MetricCheckBoxSize) : 0; }
    // Measured items: the item's height at the client width, less the check box where it shows.
    int32_t MeasureItemHeight(int32_t index) {
        ZWindowLock lock(this, false);
        if (!IsValidIndex(index)) return 0;
        Item* item = (*items)[index];
        // The check box takes its size and a margin on both sides: with a client width of 200, a
        // box of 13 and a margin of 4, Measure gets 179.
        int32_t width = contentRect.right - contentRect.left + 1;
        if (ShowsCheckBox(item)) width -= GetCheckBoxSize() + 2 * itemMargin;
        return item->Measure(this, width, index == currentItem);
    }
    void GetContentSize(int32_t& width, int32_t& height) override {
        ZWindowLock lock(this, false);
        // A minimum, not the size of the items: with a box of 13, a margin of 4 and two columns
        // the width is 42, and two rows of 20 pixels give a height of 40. Measured items ask for
        // no height.
        width = (GetCheckBoxSize() + 2 * itemMargin) * columnCount;
        height = itemHeight == 0 ? 0 : GetItemHeight() * minVisibleRows;
    }
    uint8_t GetFillFlags() override { return 3; }
    bool HasDescription() override { return true; }

    // --- Geometry ---
    // The item under a point (own coordinates), clamped to the items; -1 without items.
    int32_t ItemAt(int32_t x, int32_t y) {
        // Points outside the rows still give an item, so dragging past an edge goes on to earlier
        // or later items; a caller that needs a real hit tests Inside or the item's rectangle as
        // well.
        ZWindowLock lock(this, false);
        const int32_t count = GetItemCount();
        if (count == 0) return -1;
        const ZRect& c = contentRect;
        const int32_t cols = std::max(columnCount, 1);
        const int32_t column = std::clamp((x - c.left) / std::max(columnWidth, 1), 0, cols - 1);
        const int32_t yy = y - c.top;
        const int32_t h = c.bottom - c.top;
        int32_t index;
        if (itemHeight != 0) {
            // Each row adds a full set of columns. With firstVisible 6, three columns, rows of 20
            // and a point 45 below the top in column 1, the row is 2 and the index 6 + 2 * 3 + 1 =
            // 13. Division cuts toward zero, so the 19 pixels above the top still count as row 0.
            index = firstVisible + (yy / std::max(GetItemHeight(), 1)) * cols + column;
        } else if (yy < 0) {
            // Outside the client area the heights are not walked; the height of the first visible
            // item serves as an estimate for the distance.
            index = firstVisible + yy / std::max(MeasureItemHeight(firstVisible), 1);
        } else if (yy > h) {
            index = firstVisible + visibleCount + (yy - h) / std::max(MeasureItemHeight(firstVisible), 1);
        } else {
            index = VariableItemAt(column, yy);
        }
        return std::clamp(index, 0, count - 1);
    }
    // A visible item's rectangle; the empty rectangle for any other index.
    ZRect GetItemRect(int32_t index) {
        ZWindowLock lock(this, false);
        // Right below left marks the empty rectangle, and callers test for that. The inverted
        // edges also make the check box hit tests in GetCursorAt and OnPress fail without a
        // further check.
        const ZRect empty{0, 0, -1, -1};
        if (!IsValidIndex(index) || index < firstVisible || index >= firstVisible + visibleCount)
            return empty;
        const ZRect& c = contentRect;
        const int32_t cols = std::max(columnCount, 1);
        const int32_t width = std::max(columnWidth, 1);
        if (itemHeight != 0) {
            if (visibleRows == 0) return empty;
            const int32_t h = GetItemHeight();
            // With firstVisible 6, three columns 50 wide and rows of 20, index 10 gives k = 4:
            // column 1, row 1, so 50 to the right and 20 down from the corner.
            const int32_t k = index - firstVisible;
            const int32_t left = c.left + (k % cols) * width;
            const int32_t top = c.top + (k / cols) * h;
            return {left, top, left + width - 1, top + h - 1};
        }
        ZRect found = empty;
        // Measured items have no formula: the walk adds up heights from the first visible item
        // until it meets the index, and the answer false ends it.
        WalkVariable(firstVisible, [&](int32_t i, const ZRect& r) {
            if (i != index) return true;
            found = r;
            return false;
        });
        return found;
    }
    ZRect GetCheckBoxRect(int32_t index) {
        ZWindowLock lock(this, false);
        const ZRect r = GetItemRect(index);
        if (r.right < r.left) return r;
        const int32_t s = GetCheckBoxSize();
        const int32_t h = itemHeight != 0 ? GetItemHeight() : MeasureItemHeight(index);
        const int32_t left = r.left + itemMargin;
        // Centred in the row: a row of 20 and a box of 13 leave 10 - 6 = 4 pixels above the box.
        const int32_t top = r.top + h / 2 - s / 2;
        return {left, top, left + s - 1, top + s - 1};
    }
    void InvalidateItem(int32_t index) {
        if (!IsValidIndex(index)) return;
        const ZRect r = GetItemRect(index);
        if (r.right >= r.left) InvalidateRect(r);
    }
    // The link pointer over an enabled item's check box, "no" over a disabled one's.
    int32_t GetCursorAt(int32_t x, int32_t y, ZCursor*& cursor) override {
        {
            ZWindowLock lock(this, false);
            const int32_t index = ItemAt(x, y);
            if (index >= 0 && ShowsCheckBox((*items)[index])) {
                const ZRect r = GetCheckBoxRect(index);
                if (x >= r.left && x <= r.right && y >= r.top && y <= r.bottom)
                    return ((*items)[index]->flags & ZItemEnabled) ? CursorLink : CursorNo;
            }
        }
        return ZControl::GetCursorAt(x, y, cursor);
    }

    // --- Scrolling and layout ---
    // The visible counts, the first visible item and the scroll bar's range.
    void UpdateScrollBar() {
        ZWindowLock lock(this, true);
        const int32_t count = GetItemCount();
        if (count == 0) {
            visibleCount = fullyVisibleCount = 0;
            scrollBar->SetRange(0, 0, 0, 1, false);
            scrollBar->SetEnabled(false);
            return;
        }
        const int32_t h = contentRect.bottom - contentRect.top + 1;
        const int32_t cols = std::max(columnCount, 1);
        if (itemHeight != 0) {
            const int32_t r = std::max(GetItemHeight(), 1);
            // visibleRows and fullyVisibleCount count whole rows, while visibleCount takes in a
            // row cut off at the bottom. A client height of 105 with rows of 20 and three columns
            // gives 5 rows, 15 whole items and 18 visible ones, even if the list ends earlier.
            const int32_t rows = h > 0 ? h / r : 0;
            visibleRows = rows;
            fullyVisibleCount = cols * rows;
            visibleCount = fullyVisibleCount + (h > 0 && h % r != 0 ? cols : 0);
            // With several columns the range is rounded up to full rows: 10 items in three columns
            // give 3 * 4 = 12.
            const int32_t maximum = cols == 1 ? count - 1 : cols * ((cols + count - 1) / cols);
            scrollBar->SetRange(0, maximum, firstVisible, fullyVisibleCount, false);
            // The position is read back, so that the list and the bar agree when the bar has
            // limited it to the new range.
            firstVisible = scrollBar->GetPosition();
            return;
        }
        bool reachedEnd = false;
        Fill(firstVisible, visibleCount, fullyVisibleCount, reachedEnd);
        // When the last item is reached with room left, for example after the view grew, earlier
        // items are taken in.
        if (reachedEnd && firstVisible > 0) FillBackwards(cols);
        // An item taller than the client area leaves no whole item. Counting it as one keeps the
        // page size and the arithmetic in ScrollToItem working.
        fullyVisibleCount = std::max(fullyVisibleCount, 1);
        visibleCount = std::max(visibleCount, fullyVisibleCount);
        scrollBar->SetRange(0, count - 1, firstVisible, fullyVisibleCount, false);
        firstVisible = scrollBar->GetPosition();
    }
    // The index kept within the last page (rounded to a row start with several columns of fixed
    // rows) and 0..count - 1; a change repaints, updates the bar and is announced.
    void SetFirstVisible(int32_t index) {
        {
            ZWindowLock lock(this, true);
            const int32_t count = GetItemCount();
            if (count == 0) return;
            const int32_t cols = std::max(columnCount, 1);
            if (cols > 1 && itemHeight != 0) {
                index = cols * (index / cols);
                // The limit of the last page, summed in 64 bits so that a large index does not
                // overflow. With 20 items in three columns and 9 whole ones visible, index 18
                // gives 27, more than 23, and becomes 3 * (14 / 3) = 12: the rows starting at 12,
                // 15 and 18 fill the view.
                if (int64_t(fullyVisibleCount) + index > int64_t(cols) + count)
                    index = cols * ((cols - fullyVisibleCount + count) / cols);
            } else if (int64_t(fullyVisibleCount) + index > count) {
                // One column or measured items: with 20 items and 5 whole ones visible, 18 becomes
                // 15. More room than items gives a negative number, which the clamp turns into 0.
                index = count - fullyVisibleCount;
            }
            index = std::clamp(index, 0, count - 1);
            // Also ends the round trip with the scroll bar: a change reported by the bar comes
            // back here with the index the list already has.
            if (index == firstVisible) return;
            firstVisible = index;
            Invalidate();
            UpdateScrollBar();
        }
        PostNotify(onFirstVisibleChanged);
    }
    // Scrolls the least that shows the item whole.
    void ScrollToItem(int32_t index) {
        ZWindowLock lock(this, true);
        const int32_t count = GetItemCount();
        if (count == 0) return;
        index = std::clamp(index, 0, count - 1);
        if (fullyVisibleCount == 0) {
            SetFirstVisible(index);
        } else if (index < firstVisible) {
            SetFirstVisible(index);
            Invalidate();
        } else if (index >= firstVisible + fullyVisibleCount) {
            // Puts the item last in the view: with 5 whole items, index 7 starts it at 3. That can
            // fall short, because the start is rounded down to a row (three columns, 9 whole
            // items, index 10: 2 becomes 0) or because measured heights differ, so the loop goes
            // on by a row or an item.
            SetFirstVisible(index - fullyVisibleCount + 1);
            const int32_t step = itemHeight != 0 ? std::max(columnCount, 1) : 1;
            while (index >= firstVisible + fullyVisibleCount && fullyVisibleCount > 0) {
                const int32_t before = firstVisible;
                SetFirstVisible(firstVisible + step);
                // At the end of the list SetFirstVisible no longer moves; without this test the
                // loop would not end.
                if (firstVisible == before) break;
            }
            Invalidate();
        }
    }
    void OnScrollBarChanged() {
        ZWindowLock lock(this, true);
        SetFirstVisible(scrollBar->GetPosition());
    }
    void Place() override {
        ZWindowLock lock(this, true);
        ZControl::Place();
        Actualise();
    }
    // The current item inside the list (forward past disabled items with skip-disabled), the
    // columns, the scroll bar, a selection for multiselect, and a repaint.
    void Actualise() override {
        {
            ZWindowLock lock(this, true);
            if (items) {
                const int32_t count = items->GetCount();
                if (currentItem < 0) currentItem = 0;
                if (currentItem < count) {
                    // Without an enabled item ahead the search stops at the last item, even a
                    // disabled one.
                    if (options & SkipDisabled)
                        while (currentItem < count - 1 && !((*items)[currentItem]->flags & ZItemEnabled))
                            ++currentItem;
                } else {
                    // An empty list gives -1 here and 0 after the next line, so currentItem can be
                    // 0 without an item: test it with IsValidIndex before use.
                    currentItem = count - 1;
                }
                currentItem = std::max(currentItem, 0);
                // Both stay at least 1: a zero would divide the layout and the hit tests.
                const int32_t w = contentRect.right - contentRect.left + 1;
                // One figure is given and the other follows: a width of 100 holds three columns of
                // 30, or is split by three columns into widths of 33. UpdateScrollBar needs the
                // result, so it comes after.
                if (options & ComputeColumnCount)
                    columnCount = std::clamp(w / std::max(columnWidth, 1), 1, int32_t(MaxColumnCount));
                else
                    columnWidth = std::max(w / std::max(columnCount, 1), 1);
                UpdateScrollBar();
                // A multiple selection that is empty gets the current item, quietly and without an
                // event.
                if ((options & MultiSelect) && GetFirstSelected() < 0 && IsValidIndex(currentItem)) {
                    (*items)[currentItem]->flags |= ZItemSelected;
                    InvalidateItem(currentItem);
                }
            } else {
                scrollBar->SetRange(0, 0, 0, 1, false);
                scrollBar->SetEnabled(false);
            }
        }
        Invalidate();
    }

    // --- Painting ---
    void PaintContent(ZDrawerToZBitmap& drawer) override {
        ZWindowLock lock(this, false);
        if (!items) return;
        const ZRect saved = drawer.GetClipRect();
        const ZRect clip = Intersect(saved, contentRect);
        for (int32_t i = 0; i < visibleCount; ++i) {
            const int32_t index = firstVisible + i;
            // visibleCount is worked out from the space and may run past the last item.
            if (!IsValidIndex(index)) break;
            const ZRect r = GetItemRect(index);
            if (r.top > contentRect.bottom) break;
            const ZRect part = Intersect(clip, r);
            if (part.right < part.left || part.bottom < part.top) continue;
            drawer.SetClipRect(part);
            PaintItem(drawer, r, index);
        }
        drawer.SetClipRect(saved);
    }
    // Background, check box and content of one item.
    virtual void PaintItem(ZDrawerToZBitmap& drawer, const ZRect& rect, int32_t index) {
        Item* item = (*items)[index];
        // A working copy: in a single selection the current item is drawn as selected while the
        // flag in the item itself stays as it is.
        uint8_t flags = item->flags;
        const bool current = index == currentItem;
        if (current && !(options & MultiSelect)) flags |= ZItemSelected;
        uint8_t state = GetState();
        if (!(flags & ZItemEnabled)) state &= uint8_t(~1);
        const uint8_t savedState = drawer.GetState();
        drawer.SetState(state);
        ZStyle* style = GetStyle();
        if (style) style->DrawItemSelection(this, drawer, rect, flags, current);
        int32_t left = rect.left;
        if (ShowsCheckBox(item)) {
            const ZRect box = GetCheckBoxRect(index);
            if (style) style->DrawItemCheckBox(this, drawer, flags, box);
            left = box.right + itemMargin;
        }
        DrawItemContent(drawer, item->GetContent(this, state), ZRect{left, rect.top, rect.right, rect.bottom},
                        state, index);
        drawer.SetState(savedState);
    }
    virtual void DrawItemContent(ZDrawerToZBitmap& drawer, const ZContentRef& content, const ZRect& rect,
                                 uint8_t state, int32_t index) {
        const ZContentData* data = content.Get();
        if (!data) return;
        const uint8_t savedState = drawer.GetState();
        drawer.SetState(state);
        data->Draw(content, drawer, ZRect{rect.left + 2, rect.top, rect.right - 2, rect.bottom});
        drawer.SetState(savedState);
    }

    // --- Input ---
    int32_t OnEvent(ZSystemEvent& event) override {
        if (GetItemCount() == 0) return ZControl::OnEvent(event);
        switch (event.type) {
        case ZSystemEvent::LeftButtonDown:
            return OnPress(event);
        case ZSystemEvent::LeftButtonUp:
            return OnRelease(event);
        case ZSystemEvent::MouseMove:
            if (options & SelectOnMove) return OnPress(event);
            OnDragMove(event);
            return 1;
        case ZSystemEvent::MouseWheel:
            return OnWheel(event);
        case ZSystemEvent::KeyDown:
            return OnKeyDown(event);
        case ZSystemEvent::KeyUp:
            return OnKeyUp(event);
        default:
            return ZControl::OnEvent(event);
        }
    }
    // A selection caused by a mouse, wheel or key event.
    virtual void SelectFromInput(ZSystemEvent& event, int32_t index) {
        // OnRelease calls this as well, so that derived lists can act on the release; this version
        // does nothing then.
        if (event.type == ZSystemEvent::LeftButtonUp) return;
        {
            ZWindowLock lock(this, true);
            // Keys and the wheel may aim before the first or past the last item. Such a target is
            // dropped, so the selection does not wrap around.
            if (!IsValidIndex(index)) return;
            if (!(options & MultiSelect)) {
                SetSelected(index, true);
                return;
            }
            const bool ctrl = event.state & Ctrl;
            const bool shift = event.state & Shift;
            // Without Ctrl a move to another item drops the old selection, while a press on the
            // current item keeps it, so that several selected items can be dragged together.
            if (index != currentItem && !ctrl) SelectAll(false, false);
            if (shift) {
                // The range runs from the anchor, and currentItem is set directly because
                // SetSelected would move the anchor too. With anchor 3, Shift on 6 selects 3 to 6,
                // and Shift on 4 afterwards selects 3 to 4, the old range having been cleared
                // above.
                const int32_t from = std::min(index, anchorItem), to = std::max(index, anchorItem);
                for (int32_t i = std::max(from, 0); i <= to && i < items->GetCount(); ++i)
                    if (!((*items)[i]->flags & ZItemSelected)) {
                        (*items)[i]->flags |= ZItemSelected;
                        InvalidateItem(i);
                    }
                InvalidateItem(index);
                InvalidateItem(currentItem);
                currentItem = index;
            } else if (ctrl) {
                // The item is toggled and becomes current and anchor while the rest of the
                // selection stays; a later Shift starts its range here.
                SetItemSelected(index, !((*items)[index]->flags & ZItemSelected), false);
                InvalidateItem(index);
                SetSelected(index, false);
            } else {
                if (index != currentItem) {
                    (*items)[index]->flags |= ZItemSelected;
                    InvalidateItem(index);
                }
                InvalidateItem(index);
                SetSelected(index, false);
            }
        }
        PostNotify(onSelectionChanged);
    }

    // --- Markup, state, help ---
    void LoadFromXml(ZXmlItem& item) override {
        ZControl::LoadFromXml(item);
        ZWindowLock lock(this, true);
        int32_t v = 0;
        // Each option is 0 or 1 (any other figure counts as 1) and reaches only its own bit.
        const std::pair<const char*, uint8_t> flags[] = {{"multiselect", MultiSelect},
                                                         {"selectonmove", SelectOnMove},
                                                         {"itemchecks", ItemChecks},
                                                         {"itemmovable", ItemMovable}};
        for (const auto& [name, bit] : flags)
            if (ZReadItemInt(item, name, v)) SetOption(bit, v != 0);
        // Figures from markup are brought into range: an itemheight of -5 becomes 0 and 9999
        // becomes 4096.
        if (ZReadItemInt(item, "itemheight", v)) itemHeight = std::clamp(v, 0, int32_t(MaxItemHeight));
        if (ZReadItemInt(item, "columncount", v)) columnCount = std::clamp(v, 1, int32_t(MaxColumnCount));
        if (ZReadItemInt(item, "columnwidth", v)) columnWidth = std::max(v, 1);
        if (ZReadItemInt(item, "computecolumncount", v)) SetComputeColumnCount(v != 0);
        if (ZReadItemInt(item, "minvisiblerows", v))
            minVisibleRows = std::clamp(v, 0, int32_t(MaxVisibleRows));
        // Applied last and without an event; SetSelected ignores an index for which there is no
        // item yet.
        if (ZReadItemInt(item, "selected", v)) SetSelected(v, false);
    }
    bool SaveState(ZXmlItem& item) override {
        ZWindowLock lock(this, false);
        bool written = ZControl::SaveState(item);
        if (IsValidIndex(currentItem)) {
            const ZString text = (*items)[currentItem]->GetIdentity();
            if (!text.IsEmpty()) {
                item.SetAttribute(ZString("selected"), text);
                written = true;
            }
        }
        if ((options & (ItemChecks | MultiSelect)) && items) {
            for (Item* entry : *items) {
                const ZString text = entry->GetIdentity();
                if (text.IsEmpty()) continue;
                const int32_t check = (options & ItemChecks) ? (entry->flags & ZItemCheckMask) : 0;
                const bool selected = (options & MultiSelect) && (entry->flags & ZItemSelected);
                // Items that are neither checked nor selected are left out. LoadState clears the
                // items first, so a missing entry means off.
                if (check == 0 && !selected) continue;
                ZXmlItem* sub = item.AddSubItem(ZString("item"));
                sub->SetAttribute(ZString("id"), text);
                if (check != 0) sub->SetAttribute(ZString("check"), check);
                if (selected) sub->SetAttribute(ZString("selected"), int32_t(1));
                written = true;
            }
        }
        return written;
    }
    void LoadState(ZXmlItem& item) override {
        ZWindowLock lock(this, true);
        ZControl::LoadState(item);
        // The items have to be in the list by now, as the entries are matched by identity; entries
        // without an item are passed over.
        ClearChecksAndSelection();
        if (!items) return;
        const int32_t selected = FindItemByText(ZItemText(item, "selected"));
        if (selected >= 0) SetSelected(selected, true);
        if (!(options & (ItemChecks | MultiSelect))) return;
        for (ZXmlItem* sub : item.GetSubItems()) {
            if (ZString::CompareNoCase(sub->Name(), ZString("item")) != 0) continue;
            const int32_t index = FindItemByText(ZItemText(*sub, "id"));
            if (index < 0) continue;
            if ((options & ItemChecks) && ((*items)[index]->flags & ZItemHasCheckBox)) {
                // Only the three check states are taken; any other figure is skipped.
                const int32_t check = ZItemInt(*sub, "check", 0);
                if (check >= 0 && check <= 2) SetCheckState(index, check, true);
            }
            SetItemSelected(index, ZItemInt(*sub, "selected", 0) != 0, true);
        }
    }
    void DescribeControl(ZXmlItem& item) override {
        ZWindowLock lock(this, false);
        ZDescribeListBox(*this, item, options & MultiSelect, options & ItemMovable);
    }

    // Items without the marker first, then by identity without regard to case: a selection sort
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

    L* items = nullptr; // owned with OwnsItems, else lent by the containing control
    // A lender has to clear OwnsItems, or the destructor would delete its list.
    uint8_t options = OwnsItems;
    int32_t itemMargin = 4;
    int32_t itemHeight = 0; // "itemheight": 0 lets every item measure its own height
    int32_t columnCount = 1;
    int32_t columnWidth = 10;
    int32_t minVisibleRows = 2;
    // A position, not a pointer: it does not follow an item that sorting moves.
    int32_t currentItem = 0;
    // The end of a Shift range that stays put; SetSelected and dragging move it together with
    // currentItem.
    int32_t anchorItem = 0;
    int32_t firstVisible = 0;
    int32_t visibleCount = 1;
    // Counts items shown whole and serves as the page of the scroll bar; visibleCount adds those
    // cut off.
    int32_t fullyVisibleCount = 1;
    // Whole rows of the grid; not kept up to date for measured items.
    int32_t visibleRows = 1;
    // Set by a press inside the client area and cleared by any release, inside or not; OnDragMove
    // moves items only while it is set.
    bool leftButtonDown = false;
    // True from the first item moved until the release, which then posts onDragFinished.
    bool itemsDragged = false;
    ZScrollBar* scrollBar = nullptr;
    ZEvent<ZOnNotifyParams> onSelectionChanged;
    ZEvent<ZOnItemParams<Item*>> onItemCheckChanged;
    ZEvent<ZOnNotifyParams> onFirstVisibleChanged;
    ZEvent<ZOnNotifyParams> onItemsDragged;
    ZEvent<ZOnNotifyParams> onDragFinished;
    // In a list without multiple selection, handlers here decide whether Enter on an item without
    // a check box is consumed or goes on to the base control.
    ZEvent<ZOnNotifyParams> onEnter;

protected:
    bool ShowsCheckBox(const Item* item) const {
        return (options & ItemChecks) && (item->flags & ZItemHasCheckBox);
    }
    void PostNotify(ZEvent<ZOnNotifyParams>& event) {
        ZOnNotifyParams params;
        params.sender = this;
        event.Post(&ZGlobalEventProcessor, params);
    }
    void PostItem(ZEvent<ZOnItemParams<Item*>>& event, Item* item) {
        ZOnItemParams<Item*> params;
        params.sender = this;
        params.item = item;
        event.Post(&ZGlobalEventProcessor, params);
    }
    static ZRect Intersect(const ZRect& a, const ZRect& b) {
        // Rectangles that do not meet give right below left or bottom below top, which
        // PaintContent tests.
        return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                std::min(a.bottom, b.bottom)};
    }
    bool Inside(int32_t x, int32_t y) const {
        return x >= contentRect.left && x <= contentRect.right && y >= contentRect.top &&
               y <= contentRect.bottom;
    }
    ZPoint Local(const ZSystemEvent& event) {
        const ZRect at = GetWindowRect();
        return {event.x - at.left, event.y - at.top};
    }

private:
    void OnScrollBarChangedEvent(ZOnNotifyParams*) { OnScrollBarChanged(); }

    // Marked items sort last. The item type needs a marker only where SortItems is used, because
    // members of a template are compiled on use; ZFileListBoxItem has none, and its list brings a
    // SortItems of its own.
    static bool After(Item* a, Item* b) {
        if (a->marker != b->marker) return a->marker;
        return ZString::CompareNoCase(a->GetIdentity(), b->GetIdentity()) > 0;
    }

protected:
    // The steps of OnEvent, for derived lists that replace some of them.
    // A press, or a hovering move with selectonmove.
    int32_t OnPress(ZSystemEvent& event) {
        itemsDragged = false;
        const ZPoint p = Local(event);
        if (!Inside(p.x, p.y)) return 1;
        ZWindowLock lock(this, true);
        leftButtonDown = true;
        const int32_t index = ItemAt(p.x, p.y);
        if (!IsValidIndex(index)) return 1;
        Item* item = (*items)[index];
        // Only a real press toggles a box; with selectonmove, hovering over it would otherwise
        // flip it again and again. The return leaves the selection as it was.
        if (event.type == ZSystemEvent::LeftButtonDown && ShowsCheckBox(item)) {
            const ZRect r = GetCheckBoxRect(index);
            if (p.x >= r.left && p.x <= r.right && p.y >= r.top && p.y <= r.bottom) {
                ToggleCheck(index, true);
                return 1;
            }
        }
        if ((options & SkipDisabled) && !(item->flags & ZItemEnabled)) return 1;
        SelectFromInput(event, index);
        return 1;
    }
    int32_t OnRelease(ZSystemEvent& event) {
        leftButtonDown = false;
        if (itemsDragged) {
            PostNotify(onDragFinished);
            itemsDragged = false;
        }
        const ZPoint p = Local(event);
        if (!Inside(p.x, p.y)) return ZControl::OnEvent(event);
        ZWindowLock lock(this, true);
        const int32_t index = ItemAt(p.x, p.y);
        if (IsValidIndex(index) && index == currentItem) SelectFromInput(event, index);
        return 1;
    }
    void OnDragMove(ZSystemEvent& event) {
        if (!leftButtonDown || !(options & ItemMovable)) return;
        {
            ZWindowLock lock(this, true);
            const ZPoint p = Local(event);
            const int32_t index = ItemAt(p.x, p.y);
            if (!IsValidIndex(index) || index == currentItem) return;
            const int32_t count = items->GetCount();
            if (!(options & MultiSelect)) {
                items->Move(currentItem, index);
            } else {
                // Every selected item moves by the same distance. Going up, they are taken from
                // the front, and limit keeps each behind the one before it. With items 1 and 2
                // selected and a distance of -2, item 1 goes to 0 (cut from -1) and sets limit to
                // 1, so item 2 goes to 1 instead of 0 and their order stays.
                const int32_t delta = index - currentItem;
                if (delta < 0) {
                    int32_t limit = 0;
                    for (int32_t j = 0; j < count; ++j) {
                        if (!((*items)[j]->flags & ZItemSelected)) continue;
                        const int32_t t = std::clamp(std::max(limit, j + delta), 0, count - 1);
                        items->Move(j, t);
                        limit = t + 1;
                    }
                } else {
                    // Going down, the loop runs from the back, as an item moved toward the end
                    // would otherwise be met again.
                    int32_t limit = count - 1;
                    for (int32_t i = count - 1; i >= 0; --i) {
                        if (!((*items)[i]->flags & ZItemSelected)) continue;
                        const int32_t t = std::clamp(std::min(limit, i + delta), 0, count - 1);
                        items->Move(i, t);
                        limit = t - 1;
                    }
                }
            }
            currentItem = anchorItem = index;
            ScrollToItem(index);
            Invalidate();
            itemsDragged = true;
        }
        PostNotify(onItemsDragged);
    }
    int32_t OnWheel(ZSystemEvent& event) {
        if (options & SelectOnMove) return 1;
        // A shown scroll bar takes the wheel and scrolls the rows; without one the wheel moves
        // the current item.
        if (scrollBar->IsShownOnScreen()) return scrollBar->OnEvent(event), 1;
        const int32_t steps = ZSystemEvent::GetWheelSteps(event.wheelDelta);
        const int32_t step = itemHeight != 0 ? std::max(columnCount, 1) : 1;
        // A positive step count moves toward the first item: in a grid of three columns one step
        // takes item 7 to 4.
        SelectFromInput(event, currentItem - steps * step);
        return 1;
    }
    int32_t OnKeyDown(ZSystemEvent& event) {
        const int32_t step = itemHeight != 0 ? std::max(columnCount, 1) : 1;
        const bool several = columnCount > 1;
        switch (event.key) {
        // Enter has three meanings, tested in this order: toggle the selection in a multiple
        // selection, toggle the check box, or announce onEnter.
        case KeyEnter:
            if (options & MultiSelect) {
                if (IsValidIndex(currentItem))
                    SetItemSelected(currentItem, !((*items)[currentItem]->flags & ZItemSelected), true);
                return 1;
            }
            if ((options & ItemChecks) && IsValidIndex(currentItem) &&
                ((*items)[currentItem]->flags & ZItemHasCheckBox)) {
                ToggleCheck(currentItem, true);
                return 1;
            }
            PostNotify(onEnter);
            if (onEnter.GetHandlerCount() > 0) return 1;
            return ZControl::OnEvent(event);
        case KeySpace:
            if (!(options & ItemChecks)) return ZControl::OnEvent(event);
            if (IsValidIndex(currentItem) && ((*items)[currentItem]->flags & ZItemHasCheckBox))
                ToggleCheck(currentItem, true);
            return 1;
        case KeyPageUp:
            SelectFromInput(event, currentItem - visibleCount);
            return 1;
        case KeyPageDown:
            SelectFromInput(event, currentItem + visibleCount);
            return 1;
        case KeyEnd:
            SelectFromInput(event, GetItemCount() - 1);
            return 1;
        case KeyHome:
            SelectFromInput(event, 0);
            return 1;
        case KeyLeft:
        case KeyRight: {
            if (!several) return 1;
            const bool left = event.key == KeyLeft;
            if (itemHeight != 0) {
                SelectFromInput(event, currentItem + (left ? -1 : 1));
                return 1;
            }
            int32_t target;
            {
                ZWindowLock lock(this, false);
                // Measured items have no fixed neighbour at the side. In the first or last column
                // the target is the first or last visible item; elsewhere it is the item found one
                // column width aside, at the height of this item's top.
                const ZRect r = GetItemRect(currentItem);
                if (left && r.left < contentRect.left + columnWidth)
                    target = firstVisible;
                else if (!left && r.right > contentRect.right - columnWidth)
                    target = firstVisible + visibleCount - 1;
                else
                    target = ItemAt((r.left + r.right) / 2 + (left ? -columnWidth : columnWidth), r.top);
            }
            // The read lock is given back before this call takes the write lock.
            SelectFromInput(event, target);
            return 1;
        }
        case KeyUp:
            SelectFromInput(event, currentItem - step);
            return 1;
        case KeyDown:
            SelectFromInput(event, currentItem + step);
            return 1;
        case KeyA:
            if ((options & MultiSelect) && (event.state & Ctrl)) {
                SelectAll(true, true);
                return 1;
            }
            return ZControl::OnEvent(event);
        default:
            return ZControl::OnEvent(event);
        }
    }
    int32_t OnKeyUp(ZSystemEvent& event) {
        // For Enter, Space and the movement keys this mirrors OnKeyDown: where the press was
        // consumed, the release is too, so the base control does not see half a key stroke.
        if (event.key == KeyEnter) {
            const bool checks = (options & ItemChecks) && IsValidIndex(currentItem) &&
                                ((*items)[currentItem]->flags & ZItemHasCheckBox);
            if ((options & MultiSelect) || checks || onEnter.GetHandlerCount() > 0) return 1;
            return ZControl::OnEvent(event);
        }
        if (event.key == KeySpace && (options & ItemChecks)) return 1;
        if (event.key >= KeyPageUp && event.key <= KeyDown) return 1;
        return ZControl::OnEvent(event);
    }

    // Measured items from start on, column by column, as laid out: every item with its
    // rectangle until the visit answers false or the last column overflows.
    template <class Visit>
    void WalkVariable(int32_t start, Visit visit) {
        const int32_t count = GetItemCount();
        const int32_t cols = std::max(columnCount, 1);
        const int32_t width = std::max(columnWidth, 1);
        int32_t i = start;
        for (int32_t column = 0; column < cols && i < count; ++column) {
            int32_t y = contentRect.top;
            const int32_t left = contentRect.left + column * width;
            while (i < count) {
                const int32_t hi = MeasureItemHeight(i);
                const int32_t bottom = y + hi - 1;
                // Columns before the last hold whole items only; the last one also visits an item
                // that is cut off. In a height of 100 with two columns and items of 40, the first
                // column takes 0 and 1, the second 2, 3 and the cut item 4.
                if (column < cols - 1 && bottom > contentRect.bottom) break;
                if (!visit(i, ZRect{left, y, left + width - 1, bottom})) return;
                ++i;
                y += hi;
                if (bottom > contentRect.bottom) return;
            }
        }
    }
    // The variable-height hit inside the client height: columns of whole items; below the last
    // whole item of a column the item that begins the next one, in the last column the one after.
    int32_t VariableItemAt(int32_t column, int32_t yy) {
        const int32_t count = GetItemCount();
        const int32_t cols = std::max(columnCount, 1);
        const int32_t bottom = contentRect.bottom - contentRect.top;
        int32_t i = firstVisible;
        // The walk follows the column rules of WalkVariable with heights counted from the top of
        // the client area; the columns before the wanted one are passed only to learn which item
        // begins it. A change to those rules has to be made in both.
        for (int32_t c = 0; c < cols; ++c) {
            int32_t y = 0;
            int32_t taken = 0;
            while (i < count) {
                const int32_t hi = MeasureItemHeight(i);
                if (y + hi - 1 > bottom && taken > 0) break;
                if (c == column && yy < y + hi && y + hi - 1 <= bottom) return i;
                if (y + hi - 1 > bottom) break; // an item taller than the column
                y += hi;
                ++i;
                ++taken;
            }
            if (c == column) return c == cols - 1 ? i + 1 : i;
        }
        return i;
    }
    void Fill(int32_t start, int32_t& shown, int32_t& fully, bool& reachedEnd) {
        // Measures a view from the given start without changing firstVisible, so FillBackwards can
        // try earlier starts.
        const int32_t count = GetItemCount();
        shown = fully = 0;
        int32_t last = start - 1;
        bool overflow = false;
        WalkVariable(start, [&](int32_t i, const ZRect& r) {
            ++shown;
            last = i;
            if (r.bottom > contentRect.bottom)
                overflow = true;
            else
                ++fully;
            return true;
        });
        // A last item that is cut off does not count as the end, since there is still something to
        // scroll to.
        reachedEnd = last >= count - 1 && !overflow;
    }
    // The list ends inside the view: earlier items are taken in while they still fit.
    void FillBackwards(int32_t cols) {
        if (cols == 1) {
            // One column can add up heights from below: in a height of 100 with five items of 30
            // and firstVisible 3, items 3 and 4 use 60, item 2 makes 90 and item 1 would make 120,
            // so the view starts at 2.
            int32_t used = 0;
            for (int32_t i = firstVisible; i < firstVisible + fullyVisibleCount; ++i)
                used += MeasureItemHeight(i);
            const int32_t h = contentRect.bottom - contentRect.top + 1;
            for (int32_t i = firstVisible - 1; i >= 0; --i) {
                const int32_t hi = MeasureItemHeight(i);
                if (used + hi > h) break;
                used += hi;
                ++visibleCount;
                ++fullyVisibleCount;
                firstVisible = i;
            }
            return;
        }
        // With several columns an earlier start shifts the column breaks, so each start is laid
        // out afresh, until one no longer shows the end of the list.
        for (int32_t start = firstVisible - 1; start >= 0; --start) {
            int32_t shown = 0;
            int32_t fully = 0;
            bool end = false;
            Fill(start, shown, fully, end);
            if (!end) break;
            firstVisible = start;
            visibleCount = shown;
            fullyVisibleCount = fully;
        }
    }
};
