#pragma once
// The tree control over items of type I: one row per shown item, indented by depth, with
// connecting lines, an open box on items with children, optional three-state check boxes, one
// selected item, a vertical scroll bar, keys, markup attributes and saved state.
//
// An item offers: its parent (I* parent), next and previous sibling (GetNextSibling,
// GetPreviousSibling), depth (GetDepth), children (GetChildCount, GetChild), its flags byte
// (Flags(), the bits of ZItemFlags; Open 0x10 shows the children) and the content it shows
// (GetContent), whose text (GetName) names it in saved state paths.
//
// Rows are the items shown in display order from the top item (the root, or its first child
// when the root is hidden), each child below its parent while the parent is open; the first
// visible item stands in the first row. Changes are reported by posted events.

#include <algorithm>
#include <climits>
#include <cstdint>
#include <type_traits>
#include <utility>
#include <vector>

#include "controls/ZScrollBar.h"
#include "controls/list/ZListBoxSupport.h"
#include "core/ZEvent.h"
#include "core/ZRect.h"
#include "graphics/ZDrawerToZBitmap.h"
#include "graphics/ZFont.h"
#include "gui/ZContentRef.h"
#include "gui/ZControl.h"
#include "gui/control/ZStyle.h"
#include "gui/layout/ZLayout.h"
#include "io/ZXmlItem.h"

template <class I>
class ZTreeControlT : public ZControl {
public:
    enum : int32_t { TypeTreeControl = 18 };
    enum : uint8_t { ItemChecks = 1, ShowRoot = 2, OwnsRoot = 4 };
    enum : uint32_t { OpenBit = ZItemOpen };
    enum : int32_t { MetricContentBorderY = 5, MetricItemHeight = 8, MetricCheckBoxSize = 9, CursorLink = 4 };
    enum : int32_t { KeyEnter = 0x0D, KeySpace = 0x20, KeyPageUp = 0x21, KeyPageDown = 0x22, KeyEnd = 0x23 };
    enum : int32_t { KeyHome = 0x24, KeyUp = 0x26, KeyDown = 0x28 };
    enum : int32_t { MaxItemHeight = 4096, MaxVisibleRows = 1024 };

    // A control of its own (no parent).
    ZTreeControlT() { Initialise(); }
    ZTreeControlT(ZControl* parent, const ZString& name) : ZControl(parent, name) { Initialise(); }
    ~ZTreeControlT() override {
        if (options & OwnsRoot) delete root;
        root = selected = firstVisible = nullptr;
    }

private:
    void Initialise() {
        controlType = TypeTreeControl;
        showsPressed = false;
        if (ZStyle* style = GetStyle()) {
            itemHeight = style->GetMetric(MetricItemHeight);
            checkBoxSize = style->GetMetric(MetricCheckBoxSize);
        }
        auto* layout = new ZLayoutRight(this);
        scrollBar = new ZScrollBar(this, ZString("VScrollBar"), 2, 0, 100, 0, 10, 1);
        scrollBar->SetDefaultSize(); // the style's width for a vertical bar
        layout->AddControl(scrollBar);
        scrollBar->onChange.AddHandler(this, &ZTreeControlT::OnScrollBarChangedEvent);
        SetDefaultSize();
    }
    using Flag = std::remove_reference_t<decltype(std::declval<I&>().Flags())>;
    static void SetBits(Flag& flags, uint32_t mask, uint32_t value) {
        flags = Flag((flags & ~Flag(mask)) | Flag(value));
    }

public:
    // --- Root ---
    // Under the window's write lock: the old content released, a reference to the new taken.
    void SetRootContent(const ZContentRef& content) {
        ZWindowLock lock(this, true);
        rootContent_ = content;
    }
    ZContentRef GetRootContent() {
        ZWindowLock lock(this, false);
        return rootContent_;
    }
    // Lets the root go: destroyed only when the tree owns its root, else only forgotten (its
    // owner deletes it); the selected and first visible items go with it.
    void ClearRoot() {
        {
            ZWindowLock lock(this, true);
            if (options & OwnsRoot) delete root;
            root = selected = firstVisible = nullptr;
        }
        Invalidate();
    }
    // Replaces the root (the caller holds the write lock); an owning tree destroys the old one.
    // On a live window the selection and the first visible item are forgotten and the tree is
    // actualised; elsewhere they are kept, unless they went with a destroyed root.
    void SetRoot(I* item) {
        if (item == root) return;
        const bool destroyed = (options & OwnsRoot) && root;
        if (destroyed) delete root;
        root = item;
        ZControl* window = GetWindow();
        if (destroyed || (window && window->live)) selected = firstVisible = nullptr;
        if (window && window->live) {
            Actualise();
            Invalidate();
        }
    }
    bool HasOption(uint8_t bit) const { return (options & bit) != 0; }
    void SetOption(uint8_t bit, bool on) { options = uint8_t(on ? options | bit : options & ~bit); }

    // --- Display order ---
    I* GetTopItem() const {
        if (!root) return nullptr;
        if (options & ShowRoot) return root;
        return root->GetChildCount() > 0 ? root->GetChild(0) : nullptr;
    }
    I* GetNextShownItem(I* item) const {
        if (!item) return nullptr;
        if ((item->Flags() & OpenBit) && item->GetChildCount() > 0) return item->GetChild(0);
        for (I* a = item; a; a = a->parent)
            if (I* next = a->GetNextSibling()) return next;
        return nullptr;
    }
    // The hidden root is never the answer.
    I* GetPreviousShownItem(I* item) const {
        if (!item) return nullptr;
        if (I* p = item->GetPreviousSibling()) {
            while ((p->Flags() & OpenBit) && p->GetChildCount() > 0)
                p = p->GetChild(p->GetChildCount() - 1);
            return p;
        }
        I* parent = item->parent;
        if (parent == root && !(options & ShowRoot)) return nullptr;
        return parent;
    }
    I* GetLastShownItem() {
        I* item = GetFirstVisibleItem();
        if (!item) return nullptr;
        while (I* next = GetNextShownItem(item))
            item = next;
        return item;
    }
    // Computed as the top item when none is known, and remembered.
    I* GetFirstVisibleItem() {
        if (!root) return nullptr;
        if (!firstVisible) firstVisible = GetTopItem();
        return firstVisible;
    }
    I* GetItemAtRow(int32_t n) const {
        if (n < 0) return nullptr;
        I* item = GetTopItem();
        for (int32_t i = 0; i < n && item; ++i)
            item = GetNextShownItem(item);
        return item;
    }
    // The display position from the top item; -1 when not shown.
    int32_t GetRowOfItem(I* item) const {
        if (!item) return -1;
        int32_t row = 0;
        for (I* i = GetTopItem(); i; i = GetNextShownItem(i), ++row)
            if (i == item) return row;
        return -1;
    }
    int32_t GetRowHeight() {
        ZStyle* style = GetStyle();
        int32_t height = style ? style->ScaleY(itemHeight) : itemHeight;
        // A row holds a line of its content's text within the content's borders: a row lower than
        // that (the style's row height beside a taller font) would cut descenders and underscores.
        if (style)
            if (ZFont* font = style->GetFont(0, this, 0))
                height = std::max(height, font->GetLineHeight() + 2 * style->GetMetric(MetricContentBorderY));
        return std::max(height, 1);
    }
    int32_t GetVisibleRowCount() {
        return std::max((contentRect.bottom - contentRect.top + 1) / GetRowHeight(), 0);
    }
    I* GetItemAt(int32_t y) {
        const int32_t offset = y - contentRect.top;
        if (offset < 0) return nullptr;
        I* item = GetFirstVisibleItem();
        for (int32_t row = offset / GetRowHeight(); row > 0 && item; --row)
            item = GetNextShownItem(item);
        return item;
    }
    int32_t GetVisibleRowOfItem(I* item) {
        if (!item) return -1;
        I* i = GetFirstVisibleItem();
        for (int32_t row = 0; i && row <= visibleRows; ++row, i = GetNextShownItem(i))
            if (i == item) return row;
        return -1;
    }
    // The row among the visible rows (rectangle: the client's width, one row high); -1, the
    // rectangle left alone, when the item is not in one.
    int32_t GetItemRect(I* item, ZRect& rect) {
        ZWindowLock lock(this, false);
        const int32_t row = GetVisibleRowOfItem(item);
        if (row < 0) return -1;
        const int32_t height = GetRowHeight();
        const int32_t top = contentRect.top + row * height;
        rect = {contentRect.left, top, contentRect.right, top + height - 1};
        return row;
    }
    void InvalidateItem(I* item) {
        ZWindowLock lock(this, true);
        ZRect rect;
        if (GetItemRect(item, rect) >= 0) InvalidateRect(rect);
    }

    // --- Open, check and selection ---
    // Sets (on) or clears the open bit of every ancestor of the item, not of the item itself,
    // then repaints; a null item changes nothing.
    void OpenAncestors(I* item, bool on) {
        if (!item) return;
        {
            ZWindowLock lock(this, true);
            for (I* ancestor = item->parent; ancestor; ancestor = ancestor->parent)
                SetBits(ancestor->Flags(), OpenBit, on ? uint32_t(OpenBit) : 0u);
        }
        Invalidate();
    }
    void SetParentsOpen(I* item, bool open) { OpenAncestors(item, open); }
    void SetSelectedItem(I* item, bool post) {
        {
            ZWindowLock lock(this, true);
            if (item == selected) return;
            if (selected) InvalidateItem(selected);
            if (item) InvalidateItem(item);
            selected = item;
        }
        if (post) PostNotify(onSelectionChanged);
    }
    // Enabled items only: off to on, on and grayed to off.
    void ToggleCheck(I* item) {
        {
            ZWindowLock lock(this, true);
            if (!item || !(item->Flags() & ZItemEnabled)) return;
            const auto next = (item->Flags() & ZItemCheckMask) == 0 ? 1 : 0;
            SetBits(item->Flags(), ZItemCheckMask, uint32_t(next));
            InvalidateItem(item);
        }
        PostItem(onItemCheckChanged, item);
    }
    // Closing moves a selection inside the branch to the item, quietly; opening brings as many
    // children into view as fit while the item stays visible.
    void ToggleOpen(I* item) {
        {
            ZWindowLock lock(this, true);
            if (!item || item->GetChildCount() == 0) return;
            const bool hiddenRoot = item == root && !(options & ShowRoot);
            if (item->Flags() & OpenBit) {
                SetBits(item->Flags(), OpenBit, 0);
                const bool selectionMoved = selected != item && IsInside(selected, item);
                if (selectionMoved) selected = item;
                // A top row inside the closed branch would show hidden items: the branch's item
                // takes its place. The hidden root hides nothing and never stands in a row.
                if (IsInside(firstVisible, item) && !hiddenRoot) firstVisible = item;
                OnBranchClosed(item, selectionMoved);
            } else {
                item->Flags() |= OpenBit;
                // The hidden root's children are shown whether it is open or not.
                if (!hiddenRoot) {
                    EnsureVisible(item->GetChild(item->GetChildCount() - 1));
                    EnsureVisible(item);
                }
            }
            Actualise();
        }
        PostItem(onItemOpenChanged, item);
    }

    // --- Scrolling and layout ---
    void SetFirstVisibleItem(I* item) {
        if (contentRect.bottom - contentRect.top + 1 <= 0) return;
        {
            ZWindowLock lock(this, true);
            if (!item || item == GetFirstVisibleItem()) return;
            if (item == root && !(options & ShowRoot)) return;
            firstVisible = item;
            OpenAncestors(item, true);
            Actualise();
        }
        PostNotify(onFirstVisibleChanged);
    }
    void EnsureVisible(I* item) {
        if (!item) return;
        ZWindowLock lock(this, true);
        const int32_t n = GetRowOfItem(item) - firstVisibleRow;
        if (n < 0) {
            SetFirstVisibleItem(item);
        } else if (n >= visibleRows) {
            I* reached = GetFirstVisibleItem();
            for (int32_t k = n - visibleRows + 1; k > 0; --k) {
                I* next = GetNextShownItem(reached);
                if (!next) break;
                reached = next;
            }
            SetFirstVisibleItem(reached);
        }
    }
    // The shown items from the top; the first visible item's row and the rows from it on (cut
    // to the visible rows). When the first visible item is not met the rows from it stay
    // negative.
    int32_t CountShownItems() {
        ZWindowLock lock(this, true);
        if (!root) return 0;
        I* first = GetFirstVisibleItem();
        int32_t total = 0;
        firstVisibleRow = 0;
        rowsFromFirstVisible = INT32_MIN;
        for (I* i = GetTopItem(); i; i = GetNextShownItem(i)) {
            if (i == first) {
                firstVisibleRow = total;
                rowsFromFirstVisible = 0;
            }
            ++total;
            if (rowsFromFirstVisible >= 0) ++rowsFromFirstVisible;
        }
        rowsFromFirstVisible = std::min(rowsFromFirstVisible, visibleRows);
        return total;
    }
    // Moves the first visible item up while rows at the bottom stay empty; true when it moved.
    bool PullUp() {
        if (contentRect.bottom < contentRect.top || !root || !firstVisible) return false;
        // A first visible item that was not met (rows from it negative) is left where it is:
        // the difference would overflow.
        if (rowsFromFirstVisible < 0) return false;
        bool moved = false;
        for (int32_t k = visibleRows - rowsFromFirstVisible; k > 0; --k) {
            I* previous = GetPreviousShownItem(firstVisible);
            if (!previous) break;
            firstVisible = previous;
            moved = true;
        }
        return moved;
    }
    void Relayout() {
        if (contentRect.bottom < contentRect.top) return;
        ZWindowLock lock(this, true);
        bool wasEmpty = false;
        if (!selected) {
            selected = GetTopItem();
            wasEmpty = true;
        }
        do {
            visibleRows = GetVisibleRowCount();
            if (visibleRows == 0) return;
            shownCount = CountShownItems();
        } while (PullUp());
        if (wasEmpty || !placed) EnsureVisible(selected);
        scrollBar->SetRange(0, shownCount - 1, firstVisibleRow, visibleRows, false);
    }
    void OnScrollBarChanged() {
        ZWindowLock lock(this, true);
        if (I* item = GetItemAtRow(scrollBar->GetPosition())) SetFirstVisibleItem(item);
    }
    void Place() override {
        ZWindowLock lock(this, true);
        ZControl::Place();
        Relayout();
    }
    void Actualise() override {
        {
            ZWindowLock lock(this, true);
            Relayout();
        }
        Invalidate();
    }
    // With a root and a selection: the selection a page up (down), into view; always announced.
    void PageUp() { Page(false); }
    void PageDown() { Page(true); }

    void GetContentSize(int32_t& width, int32_t& height) override {
        width = 0;
        height = GetRowHeight() * minVisibleRows;
    }
    uint8_t GetFillFlags() override { return 3; }
    bool HasDescription() override { return true; }

    // --- Geometry of a row ---
    int32_t LevelOffset() const { return (options & ShowRoot) ? 1 : 0; }
    // Where the check box, or the content without one, starts.
    int32_t ContentStartX(I* item) const {
        return contentRect.left + (item->GetDepth() + LevelOffset()) * indent + leftMargin;
    }
    // The left edge of the item's level column.
    int32_t LevelColumnX(I* item) const {
        return contentRect.left + (item->GetDepth() + LevelOffset() - 1) * indent + leftMargin;
    }
    ZRect GetCheckBoxRect(I* item, int32_t rowTop) {
        const int32_t left = ContentStartX(item);
        const int32_t top = rowTop + GetRowHeight() / 2 - checkBoxSize / 2;
        return {left, top, left + checkBoxSize - 1, top + checkBoxSize - 1};
    }
    bool ShowsCheckBox(I* item) const { return (options & ItemChecks) && (item->Flags() & ZItemHasCheckBox); }
    I* CheckBoxAt(ZPoint p) {
        ZWindowLock lock(this, false);
        if (!root || !(options & ItemChecks)) return nullptr;
        I* item = GetItemAt(p.y);
        if (!item || !(item->Flags() & ZItemHasCheckBox)) return nullptr;
        const int32_t left = ContentStartX(item);
        return p.x >= left && p.x <= left + checkBoxSize ? item : nullptr;
    }
    I* OpenBoxAt(ZPoint p) {
        ZWindowLock lock(this, false);
        if (!root) return nullptr;
        I* item = GetItemAt(p.y);
        if (!item || item->GetChildCount() == 0) return nullptr;
        const int32_t x0 = LevelColumnX(item);
        return p.x >= x0 && p.x <= x0 + indent ? item : nullptr;
    }
    bool ClickCheckBox(ZPoint p) {
        I* item = CheckBoxAt(p);
        if (!item) return false;
        ToggleCheck(item);
        return true;
    }
    bool ClickOpenBox(ZPoint p) {
        I* item = OpenBoxAt(p);
        if (!item) return false;
        ToggleOpen(item);
        return true;
    }
    int32_t GetCursorAt(int32_t x, int32_t y, ZCursor*& cursor) override {
        if (CheckBoxAt({x, y}) || OpenBoxAt({x, y})) return CursorLink;
        return ZControl::GetCursorAt(x, y, cursor);
    }

    // --- Painting ---
    void PaintContent(ZDrawerToZBitmap& drawer) override {
        ZWindowLock lock(this, false);
        if (!root) return;
        const ZRect saved = drawer.GetClipRect();
        const ZRect area = Intersect(saved, contentRect);
        const int32_t h = GetRowHeight();
        const int32_t firstRow = (area.top - contentRect.top) / h;
        const int32_t lastRow = (area.bottom - contentRect.top) / h;
        int32_t row = 0;
        for (I* item = GetFirstVisibleItem(); item && row <= lastRow; item = GetNextShownItem(item), ++row) {
            if (row < firstRow) continue;
            ZRect rect;
            if (GetItemRect(item, rect) < 0) continue;
            const ZRect part = Intersect(area, rect);
            if (part.right < part.left || part.bottom < part.top) continue;
            drawer.SetClipRect(part);
            PaintItem(drawer, ZRect{rect.left + 2, rect.top, rect.right - 2, rect.bottom}, contentRect, item);
        }
        drawer.SetClipRect(saved);
    }
    virtual void PaintItem(ZDrawerToZBitmap& drawer, const ZRect& rect, const ZRect& client, I* item) {
        ZStyle* style = GetStyle();
        uint8_t state = GetState();
        const uint8_t flags0 = uint8_t(item->Flags());
        if (!(flags0 & ZItemEnabled)) state &= uint8_t(~1);
        const uint8_t savedState = drawer.GetState();
        drawer.SetState(state);
        const bool isSelected = item == selected;
        uint8_t flags = flags0;
        if ((flags & ZItemEnabled) && isSelected) flags |= ZItemSelected;
        if (style) style->DrawItemSelection(this, drawer, rect, flags, isSelected);
        const int32_t start = ContentStartX(item);
        ZRect box{0, 0, -1, -1};
        int32_t contentLeft = start;
        if (ShowsCheckBox(item)) {
            box = GetCheckBoxRect(item, rect.top);
            contentLeft = box.right + checkBoxGap;
        }
        if (lines && style) {
            int32_t u = LevelColumnX(item) + lineOffset;
            const int32_t m = (rect.top + rect.bottom) / 2;
            style->DrawTreeLines(this, drawer, u, rect.top, u, item->GetNextSibling() ? rect.bottom : m);
            style->DrawTreeLines(this, drawer, u, m, start - lineGap, m);
            if (item->GetChildCount() > 0)
                style->DrawTreeExpander(this, drawer, ZRect{u - 4, m - 4, u + 5, m + 5},
                                        item->Flags() & OpenBit);
            I* stop = (options & ShowRoot) ? nullptr : root;
            for (I* a = item->parent; a && a != stop; a = a->parent) {
                u -= indent;
                if (a->GetNextSibling()) style->DrawTreeLines(this, drawer, u, rect.top, u, rect.bottom);
            }
        }
        const ZContentRef content = item->GetContent();
        if (const ZContentData* data = content.Get())
            data->Draw(content, drawer, ZRect{contentLeft, rect.top, rect.right, rect.bottom});
        if (ShowsCheckBox(item) && style) style->DrawItemCheckBox(this, drawer, flags, box);
        drawer.SetState(savedState);
    }

    // --- Input ---
    int32_t OnEvent(ZSystemEvent& event) override {
        if (!root) return ZControl::OnEvent(event);
        switch (event.type) {
        case ZSystemEvent::LeftButtonDown:
        case ZSystemEvent::LeftButtonDoubleClick: {
            const ZRect at = GetWindowRect();
            const ZPoint p{event.x - at.left, event.y - at.top};
            if (p.x < contentRect.left || p.x > contentRect.right || p.y < contentRect.top ||
                p.y > contentRect.bottom)
                return ZControl::OnEvent(event);
            if (ClickCheckBox(p) || ClickOpenBox(p)) return 1;
            ZWindowLock lock(this, true);
            if (I* item = GetItemAt(p.y)) {
                SetSelectedItem(item, true);
                if (event.type == ZSystemEvent::LeftButtonDoubleClick) ToggleOpen(item);
            }
            return 1;
        }
        case ZSystemEvent::MouseWheel: {
            // A shown scroll bar takes the wheel and scrolls the rows; without one the wheel
            // moves the selection.
            if (scrollBar->IsShownOnScreen()) return scrollBar->OnEvent(event), 1;
            const int32_t steps = ZSystemEvent::GetWheelSteps(event.wheelDelta);
            ZWindowLock lock(this, true);
            I* target = steps < 0   ? GetNextShownItem(selected)
                        : steps > 0 ? GetPreviousShownItem(selected)
                                    : nullptr;
            if (target) {
                SetSelectedItem(target, true);
                EnsureVisible(target);
            }
            return 1;
        }
        case ZSystemEvent::KeyDown:
            return OnKeyDown(event);
        case ZSystemEvent::KeyUp:
            switch (event.key) {
            case KeyEnter:
            case KeySpace:
            case KeyPageUp:
            case KeyPageDown:
            case KeyEnd:
            case KeyHome:
            case KeyUp:
            case KeyDown:
                return 1;
            default:
                return ZControl::OnEvent(event);
            }
        default:
            return ZControl::OnEvent(event);
        }
    }

    // --- Markup, state, help ---
    void LoadFromXml(ZXmlItem& item) override {
        ZControl::LoadFromXml(item);
        ZWindowLock lock(this, true);
        int32_t v = 0;
        // Each option is 0 or 1 (any other figure counts as 1) and reaches only its own bit.
        if (ZReadItemInt(item, "showroot", v)) SetOption(ShowRoot, v != 0);
        if (ZReadItemInt(item, "itemchecks", v)) SetOption(ItemChecks, v != 0);
        if (ZReadItemInt(item, "itemheight", v)) itemHeight = std::clamp(v, 0, int32_t(MaxItemHeight));
        if (ZReadItemInt(item, "minvisiblerows", v))
            minVisibleRows = std::clamp(v, 0, int32_t(MaxVisibleRows));
    }
    bool SaveCheckState(I* item, ZXmlItem& element) {
        if (!(options & ItemChecks) || (item->Flags() & ZItemCheckMask) == 0) return false;
        element.SetAttribute(ZString("check"), "1");
        return true;
    }
    // A branch was closed by ToggleOpen, the selection and the top row already out of it
    // (under the write lock; selectionMoved: the selection lay inside and is the item now, no
    // event posted). Trees whose items read their children on demand forget them here.
    virtual void OnBranchClosed(I*, bool /*selectionMoved*/) {}
    virtual bool SaveItemState(I* item, ZXmlItem& element) {
        bool answer = SaveCheckState(item, element);
        if (item->Flags() & OpenBit) {
            element.SetAttribute(ZString("open"), "1");
            answer = true;
        } else if (!(options & ItemChecks)) {
            return answer;
        }
        for (int32_t i = 0; i < item->GetChildCount(); ++i) {
            I* child = item->GetChild(i);
            const ZString name = child->GetName();
            if (name.IsEmpty()) continue;
            ZXmlItem* sub = element.AddSubItem(ZString("item"));
            if (SaveItemState(child, *sub)) {
                sub->SetAttribute(ZString("id"), name);
                answer = true;
            } else {
                sub->Delete();
            }
        }
        return answer;
    }
    virtual void LoadItemState(I* item, ZXmlItem& element) {
        if (options & ItemChecks) {
            // Only the three check states are taken; any other figure leaves the check off.
            const int32_t check = ZItemInt(element, "check", 0);
            if (check >= 0 && check <= 2) SetBits(item->Flags(), ZItemCheckMask, uint32_t(check));
        }
        SetBits(item->Flags(), OpenBit, ZItemInt(element, "open", 0) != 0 ? uint32_t(OpenBit) : 0u);
        for (ZXmlItem* sub : element.GetSubItems()) {
            if (ZString::CompareNoCase(sub->Name(), ZString("item")) != 0) continue;
            const int32_t index = FindChildByName(item, ZItemText(*sub, "id"));
            if (index >= 0) LoadItemState(item->GetChild(index), *sub);
        }
    }
    // Trees over names that differ in case only (folders on disk) find the exact name first.
    virtual int32_t FindChildByName(I* item, const ZString& name) {
        ZWindowLock lock(this, false);
        if (name.IsEmpty() || !item) return -1;
        for (int32_t i = 0; i < item->GetChildCount(); ++i)
            if (ZString::CompareNoCase(item->GetChild(i)->GetName(), name) == 0) return i;
        return -1;
    }
    void ClearItemStates(I* item) {
        ZWindowLock lock(this, true);
        if (!item) return;
        SetBits(item->Flags(), ZItemCheckMask | ZItemOpen, 0);
        // Items that read their children from disk on demand are not made to read them here.
        if constexpr (requires { item->HasChildrenRead(); })
            if (!item->HasChildrenRead()) return;
        for (int32_t i = 0; i < item->GetChildCount(); ++i)
            ClearItemStates(item->GetChild(i));
    }
    bool SaveItemPath(I* item, ZXmlItem& element, const ZString& name) {
        ZWindowLock lock(this, false);
        if (!item) return false;
        std::vector<ZString> names;
        for (I* i = item; i && i != root; i = i->parent) {
            const ZString n = i->GetName();
            if (!n.IsEmpty()) names.push_back(n);
        }
        ZXmlItem* path = element.AddSubItem(name);
        for (auto it = names.rbegin(); it != names.rend(); ++it)
            path->AddSubItem(ZString("item"))->SetAttribute(ZString("id"), *it);
        return !names.empty();
    }
    // The deepest item the saved names reach from the root (the root when none matches).
    I* FindItemByPath(ZXmlItem& element, const ZString& name) {
        ZWindowLock lock(this, true);
        if (!root) return nullptr;
        ZXmlItem* path = element.GetOrAddSubItem(name);
        I* current = root;
        for (ZXmlItem* sub : path->GetSubItems()) {
            if (ZString::CompareNoCase(sub->Name(), ZString("item")) != 0) continue;
            const int32_t index = FindChildByName(current, ZItemText(*sub, "id"));
            if (index < 0) break;
            current = current->GetChild(index);
        }
        return current;
    }
    bool SaveState(ZXmlItem& element) override {
        ZWindowLock lock(this, false);
        EmptyElement(element);
        bool written = ZControl::SaveState(element);
        written |= SaveItemPath(selected, element, ZString("selected"));
        written |= SaveItemPath(GetFirstVisibleItem(), element, ZString("firstvisible"));
        if (root) {
            if (!(options & ShowRoot)) root->Flags() |= OpenBit;
            written |= SaveItemState(root, element);
        }
        return written;
    }
    void LoadState(ZXmlItem& element) override {
        ZWindowLock lock(this, true);
        ZControl::LoadState(element);
        if (!root) return;
        selected = firstVisible = nullptr;
        ClearItemStates(root);
        LoadItemState(root, element);
        SetSelectedItem(FindItemByPath(element, ZString("selected")), true);
        I* first = FindItemByPath(element, ZString("firstvisible"));
        // A saved top row inside a branch the state leaves closed is not taken: the rows would
        // show hidden items.
        if ((first != root || (options & ShowRoot)) && GetRowOfItem(first) >= 0) firstVisible = first;
    }
    void DescribeControl(ZXmlItem& item) override {
        ZWindowLock lock(this, false);
        ZDescribeTree(*this, item);
    }

    I* root = nullptr;
    I* selected = nullptr;
    I* firstVisible = nullptr;
    uint8_t options = ShowRoot | OwnsRoot;
    int32_t visibleRows = 1;
    int32_t shownCount = 1;
    int32_t firstVisibleRow = 0;
    int32_t rowsFromFirstVisible = 0;
    int32_t lines = 1;
    int32_t itemHeight = 16; // "itemheight", unscaled; the style's metric when there is one
    int32_t leftMargin = 2;
    int32_t indent = 14;
    int32_t lineOffset = 5;
    int32_t lineGap = 4;
    int32_t openBoxSize = 9;
    int32_t checkBoxSize = 0;
    int32_t checkBoxGap = 4;
    int32_t minVisibleRows = 2;
    ZScrollBar* scrollBar = nullptr;
    ZEvent<ZOnNotifyParams> onSelectionChanged;
    ZEvent<ZOnItemParams<I*>> onItemCheckChanged;
    ZEvent<ZOnItemParams<I*>> onItemOpenChanged;
    ZEvent<ZOnNotifyParams> onFirstVisibleChanged;

protected:
    void PostNotify(ZEvent<ZOnNotifyParams>& event) {
        ZOnNotifyParams params;
        params.sender = this;
        event.Post(&ZGlobalEventProcessor, params);
    }
    void PostItem(ZEvent<ZOnItemParams<I*>>& event, I* item) {
        ZOnItemParams<I*> params;
        params.sender = this;
        params.item = item;
        event.Post(&ZGlobalEventProcessor, params);
    }
    static ZRect Intersect(const ZRect& a, const ZRect& b) {
        return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                std::min(a.bottom, b.bottom)};
    }

private:
    void OnScrollBarChangedEvent(ZOnNotifyParams*) { OnScrollBarChanged(); }

    // The item lies in the branch below the ancestor (the walk up from its parent meets it).
    static bool IsInside(I* item, I* ancestor) {
        for (I* a = item ? item->parent : nullptr; a; a = a->parent)
            if (a == ancestor) return true;
        return false;
    }

    static void EmptyElement(ZXmlItem& element) {
        while (element.GetAttributeCount() > 0)
            element.RemoveAttribute(element.GetAttributes()[0]->name);
        element.SetText(ZString());
        while (element.GetSubItemCount() > 0)
            element.GetSubItemAt(0)->Delete();
    }
    void Page(bool down) {
        {
            ZWindowLock lock(this, true);
            if (!root || !selected) return;
            InvalidateItem(selected);
            for (int32_t k = 0; k < visibleRows; ++k) {
                I* next = down ? GetNextShownItem(selected) : GetPreviousShownItem(selected);
                if (!next) break;
                selected = next;
            }
            InvalidateItem(selected);
            EnsureVisible(selected);
        }
        PostNotify(onSelectionChanged);
    }
    int32_t OnKeyDown(ZSystemEvent& event) {
        switch (event.key) {
        case KeyEnter:
            if (selected) ToggleOpen(selected);
            return 1;
        case KeySpace:
            if (selected) {
                if (ShowsCheckBox(selected))
                    ToggleCheck(selected);
                else
                    ToggleOpen(selected);
            }
            return 1;
        case KeyPageUp:
            PageUp();
            return 1;
        case KeyPageDown:
            PageDown();
            return 1;
        case KeyEnd:
        case KeyHome: {
            ZWindowLock lock(this, true);
            I* target = event.key == KeyEnd ? GetLastShownItem() : GetTopItem();
            if (target) {
                SetSelectedItem(target, true);
                SetFirstVisibleItem(target);
            }
            return 1;
        }
        case KeyUp:
        case KeyDown: {
            ZWindowLock lock(this, true);
            I* target = event.key == KeyUp ? GetPreviousShownItem(selected) : GetNextShownItem(selected);
            if (target) {
                SetSelectedItem(target, true);
                EnsureVisible(target);
            }
            return 1;
        }
        default:
            return ZControl::OnEvent(event);
        }
    }

    ZContentRef rootContent_;
};
