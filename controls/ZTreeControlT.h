#pragma once
// The tree control over items of type I: a root item, the selected and the first visible item,
// and the content shown for the root.
//
// Items have a parent, children (owning pointers) and state bits, of which Open (0x10) shows
// the children. Rows are the items shown, in order from the root down, each child below its
// parent while the parent is open; the first visible item stands in the first row.
//
// Unfinished: opening items, scrolling, drawing, input and state come with the standard controls.

#include <cstdint>

#include "core/ZRect.h"
#include "gui/ZContentRef.h"
#include "gui/ZControl.h"
#include "gui/control/ZStyle.h"

template <class I>
class ZTreeControlT : public ZControl {
public:
    using ZControl::ZControl;

    // Under the window's write lock: the old content released, a reference to the new taken.
    void SetRootContent(const ZContentRef& content) {
        ZWindowLock lock(this, true);
        rootContent_ = content;
    }
    ZContentRef GetRootContent() {
        ZWindowLock lock(this, false);
        return rootContent_;
    }

    enum : uint32_t { OpenBit = 0x10 };

    // Under the read lock: the item's row among the rows shown from the first visible one, and
    // its rectangle: the content rectangle's width, the scaled row height; -1 (rectangle left
    // alone) when the item is not in a row shown.
    int32_t GetItemRect(I* item, ZRect& rect) {
        ZWindowLock lock(this, false);
        const int32_t row = RowOf(item);
        if (row < 0) return -1;
        const int32_t height = GetStyle() ? GetStyle()->ScaleY(rowHeight) : rowHeight;
        const int32_t top = contentRect.top + row * height;
        if (top > contentRect.bottom) return -1;
        rect = {contentRect.left, top, contentRect.right, top + height - 1};
        return row;
    }

    // Under the write lock: sets (on) or clears the open bit of every ancestor of the item, not
    // of the item itself, then repaints; a null item changes nothing.
    void OpenAncestors(I* item, bool on) {
        if (!item) return;
        {
            ZWindowLock lock(this, true);
            for (I* ancestor = item->parent; ancestor; ancestor = ancestor->parent)
                if (on)
                    ancestor->state |= OpenBit;
                else
                    ancestor->state &= ~uint32_t(OpenBit);
        }
        Invalidate();
    }

    // Lets the root go: destroyed only when the tree owns its items, else only forgotten (its
    // owner deletes it); the selected and first visible items go with it.
    void ClearRoot() {
        ZWindowLock lock(this, true);
        if (ownsItems) delete root;
        root = selected = firstVisible = nullptr;
    }

    // Replaces the root (the caller holds the write lock); an owning tree destroys the old one.
    // On a live window the selection and the first visible item are forgotten and the tree is
    // actualised; elsewhere they are kept, unless they went with a destroyed root.
    void SetRoot(I* item) {
        if (item == root) return;
        const bool destroyed = ownsItems && root;
        if (destroyed) delete root;
        root = item;
        ZControl* window = GetWindow();
        if (destroyed || (window && window->live)) selected = firstVisible = nullptr;
        if (window && window->live) {
            Actualise();
            Invalidate();
        }
    }

    I* root = nullptr;
    I* selected = nullptr;
    I* firstVisible = nullptr;
    bool ownsItems = true;
    int32_t rowHeight = 16; // unscaled

protected:
    // The item's row counted from the first visible item (the root when none); -1 when it is
    // hidden under a closed ancestor or stands above the first visible item.
    int32_t RowOf(I* item) {
        if (!item || !root) return -1;
        for (I* a = item->parent; a; a = a->parent)
            if (!(a->state & OpenBit)) return -1;
        int32_t index = 0;
        int32_t itemIndex = -1;
        int32_t firstIndex = -1;
        Walk(root, item, index, itemIndex, firstIndex);
        if (itemIndex < 0) return -1;
        const int32_t first = firstIndex < 0 ? 0 : firstIndex;
        return itemIndex < first ? -1 : itemIndex - first;
    }

private:
    void Walk(I* node, I* item, int32_t& index, int32_t& itemIndex, int32_t& firstIndex) {
        if (node == item) itemIndex = index;
        if (node == firstVisible) firstIndex = index;
        ++index;
        if (!(node->state & OpenBit)) return;
        for (auto& child : node->children)
            Walk(child.get(), item, index, itemIndex, firstIndex);
    }

    ZContentRef rootContent_;
};
