/*
 * Runs pop-up list menus that form a chain through openSubmenu and parentMenu, with the root
 * holding the result for all of them. The ways of showing a menu size it from its items first,
 * because placing it needs that size. A change of the current item opens, replaces or closes the
 * submenu beside it. A mouse release, Enter or Space goes to ActivateCurrentItem, which opens a
 * submenu or records the choice on the root and closes the root. Closing folds the submenus, then
 * either notifies forwardTarget or ends the modal run.
 */
#pragma once
// The popup menu over a list of menu items (ZList<Item,2>, the item a ZMenuItem or derived): a
// list box in a pop-up window of its own that follows the mouse and the arrow keys, opens
// submenus to the right and closes when an item is chosen, on Escape or when a window outside
// its chain takes the activation. A choice is told three ways: the item's event is posted, the
// root menu keeps the item and its command id, and the run answers "ok" (a menu opened by a menu
// bar sends the bar a menu-closed notice instead).

#include <algorithm>
#include <cstdint>

#include "controls/ZBorrowedDrawer.h"
#include "controls/ZListBoxT.h"
#include "graphics/ZBitmap.h"
#include "graphics/ZDrawer.h"
#include "gui/ZContentRef.h"
#include "gui/ZControl.h"
#include "gui/control/ZStyle.h"

template <class L>
class ZMenuT : public ZListBoxT<L> {
public:
    using Base = ZListBoxT<L>;
    using Item = typename Base::Item;
    using ZControl::GetStyle;
    enum : int32_t { TypeMenu = 20, IconRight = 1, ArrowMargin = 12 };
    // Windows virtual-key codes that OnEvent handles itself instead of leaving them to the list
    // box.
    enum : int32_t { KeyEnter = 0x0D, KeyEscape = 0x1B, KeySpace = 0x20, KeyLeft = 0x25, KeyRight = 0x27 };

    ZMenuT(ZControl* owner, const ZString& name) : Base(nullptr, name) {
        // The 1 by 1 size is a placeholder, since ComputeLayoutSize replaces it before the menu is
        // shown.
        this->SetUpWindow(owner, ZString(), 0, {0, 0}, {1, 1}, false);
        // This handler is what opens submenus: with SelectOnMove set below, moving over an item is
        // enough.
        this->onSelectionChanged.AddHandler(this, &ZMenuT::OnCurrentItemChangedEvent);
        this->CreateItemList();
        this->options |= Base::SelectOnMove | Base::SkipDisabled | Base::OwnsItems;
        this->scrollBar->SetVisible(false);
        this->resizableX = this->resizableY = false;
        this->autoSaveState = false;
        this->closeOnDeactivation = true;
        this->moveToScreenCenter = false;
        this->SetCaptionButtons(ZControl::CloseButton);
        this->SetCaptionType(0);
        this->controlType = TypeMenu;
        this->SetDefaultSize();
    }
    ~ZMenuT() override {
        // A chain shown from this menu goes with it.
        openSubmenu = nullptr;
    }

    // --- Chain ---
    ZMenuT* GetRootMenu() {
        // A menu without a parent is its own root, so the result is never null.
        ZMenuT* menu = this;
        while (menu->parentMenu)
            menu = menu->parentMenu;
        return menu;
    }
    // ActivateCurrentItem writes the choice to the root, so ask the root even when the item
    // belongs to a submenu.
    Item* GetChosenItem() const { return chosenItem; }
    // The value -1 means cancelled or not chosen yet, so an item needs another command id to count
    // as a choice in ShowModal.
    int32_t GetChosenValue() const { return chosenValue; }
    ZMenuT* GetOpenSubmenu() const { return openSubmenu; }
    ZMenuT* GetParentMenu() const { return parentMenu; }
    ZControl* GetForwardTarget() const { return forwardTarget; }
    // Gives null for a null item, for an item without a submenu and for a subMenu that is not a
    // menu of this same template type.
    static ZMenuT* SubmenuOf(Item* item) { return item ? dynamic_cast<ZMenuT*>(item->subMenu) : nullptr; }

    // The count is a lower bound for GetContentSize, which uses more columns when the rows do not
    // fit the height of the work area.
    void SetColumnCount(int32_t n) {
        {
            ZWindowLock lock(this, true);
            if (n == this->columnCount) return;
            Base::SetColumnCount(n);
        }
        if (this->hasSystemWindow) this->Actualise();
    }

    // --- Size ---
    void GetContentSize(int32_t& width, int32_t& height) override {
        ZWindowLock lock(this, true);
        Base::GetContentSize(width, height);
        // Rectangles include their last pixel, so this one is empty. If GetWorkArea leaves it
        // unchanged, W and H both become 1 and the divisions below stay valid.
        ZRect area{0, 0, -1, -1};
        this->GetWorkArea(area);
        const int32_t W = std::max(area.right - area.left + 1, 1);
        const int32_t H = std::max(area.bottom - area.top + 1, 1);
        ZBorrowedDrawer borrowed(this);
        ZDrawer& drawer = borrowed.Get();
        // Found anew on each sizing, as items may have changed; DrawItemContent relies on the
        // result to reserve the arrow cell.
        hasSubmenus = false;
        const int32_t count = this->GetItemCount();
        for (int32_t i = 0; i < count; ++i)
            if (this->GetItem(i)->subMenu) hasSubmenus = true;
        int32_t x0 = hasSubmenus ? ArrowCellWidth(drawer) : 0;
        // Collects in x0 the width the content cannot use: the arrow cell, and a check box with a
        // margin on both sides.
        if (this->HasOption(Base::ItemChecks)) x0 += this->GetCheckBoxSize() + 2 * this->itemMargin;
        int32_t cw = x0 + 1, mh = 1;
        int32_t rh = this->HasOption(Base::FixedItemHeight) || !GetStyle()
                         ? this->itemHeight
                         : GetStyle()->ScaleY(this->itemHeight);
        for (int32_t i = 0; i < count; ++i) {
            const ZContentRef content = this->GetItem(i)->GetContent(this, 1);
            const ZContentData* data = content.Get();
            // An item without content adds nothing to the measured sizes but still takes up a row
            // through count.
            if (!data) continue;
            int32_t widest = 0;
            const int32_t h = data->GetHeightForWidth(content, drawer, W - x0, &widest);
            cw = std::max(cw, widest + x0);
            mh = std::max(mh, h);
        }
        // Room for the 2 pixels by which DrawItemContent insets the content on each side.
        cw += 4;
        rh = std::max(rh, mh + 2);
        this->itemHeight = rh;
        // Marks the height as final. Without this the next sizing would apply the style's scale to
        // a height that is already scaled.
        this->SetOption(Base::FixedItemHeight, true);
        // An item taller than the work area still gets a row of its own.
        const int32_t perColumn = std::max(H / rh, 1);
        // Rounds up to full columns. With 50 items, rows of 20 and a work area 800 high, perColumn
        // is 40, columns is (50 + 39) / 40 = 2 and rows becomes 51 / 2 = 25, so the height is 500.
        int32_t columns = std::max((count + perColumn - 1) / perColumn, this->columnCount);
        // The width of the work area has the last word, even over a requested column count; the
        // rows then grow beyond perColumn.
        columns = std::max(std::min(columns, W / std::max(cw, 1)), 1);
        const int32_t rows = (count + columns - 1) / columns;
        // Stored back, so this count is also the lower bound for the next sizing.
        this->columnCount = std::max(columns, 1);
        this->columnWidth = cw;
        width = std::max(width, columns * cw);
        height = std::max(height, rows * rh);
    }
    // The minimal-size detection of the control core sizes the menu from its content.
    void ComputeLayoutSize() override {
        int32_t w = 0, h = 0;
        GetContentSize(w, h);
        ZStyle* style = GetStyle();
        // The style adds its frame, with 0 selecting the width and 1 the height; without a style
        // the outer size equals the content size.
        const int32_t outerW = style ? style->ClientToSize(this, 0, w) : w;
        const int32_t outerH = style ? style->ClientToSize(this, 1, h) : h;
        this->minSizeX = outerW;
        this->minSizeY = outerH;
        this->SetSize(outerW, outerH);
    }

    // --- State ---
    // A menu keeps nothing of its items: the base keys only, and loading clears every item's
    // check and selection.
    bool SaveState(ZXmlItem& item) override { return ZControl::SaveState(item); }
    void LoadState(ZXmlItem& item) override {
        ZControl::LoadState(item);
        this->ClearChecksAndSelection();
    }

    // --- Painting ---
    void DrawItemContent(ZDrawerToZBitmap& drawer, const ZContentRef& content, const ZRect& rect,
                         uint8_t state, int32_t index) override {
        ZRect row = rect;
        // Every row gives up the arrow cell as soon as one item has a submenu, which keeps the
        // contents aligned; the icon itself is drawn only for items that have one.
        if (hasSubmenus) {
            const int32_t cell = ArrowCellWidth(drawer);
            // Both edges are inclusive: with right = 99 and a cell of 20 the arrow takes 80 to 99
            // and the content ends at 79.
            const ZRect arrow{row.right - cell + 1, row.top, row.right, row.bottom};
            row.right -= cell;
            if (this->IsValidIndex(index) && this->GetItem(index)->subMenu)
                if (ZBitmap* icon = drawer.GetIcon(IconRight)) {
                    const ZRect source{0, 0, icon->GetWidth() - 1, icon->GetHeight() - 1};
                    drawer.DrawBitmapFramed(arrow, *icon, source, 0, 255, ZColorOp::Alphablend);
                }
        }
        const ZContentData* data = content.Get();
        if (!data) return;
        // The caller's drawer is borrowed, so its state is put back after the content is drawn.
        const uint8_t saved = drawer.GetState();
        drawer.SetState(state);
        data->Draw(content, drawer, ZRect{row.left + 2, row.top, row.right - 2, row.bottom});
        drawer.SetState(saved);
    }
    int32_t GetCursorAt(int32_t x, int32_t y, ZCursor*&) override {
        return this->ItemAt(x, y) >= 0 ? Base::CursorLink : Base::CursorNo;
    }

    // --- Input ---
    void SelectFromInput(ZSystemEvent& event, int32_t index) override {
        // The selection comes first, because ActivateCurrentItem acts on the current item. Other
        // mouse events only select; the release of the left button chooses.
        Base::SelectFromInput(event, index);
        if (event.type == ZSystemEvent::LeftButtonUp) ActivateCurrentItem();
    }
    int32_t OnEvent(ZSystemEvent& event) override {
        if (event.type == ZSystemEvent::KeyDown) {
            switch (event.key) {
            case KeyEnter:
            case KeySpace:
                ActivateCurrentItem();
                return 1;
            case KeyEscape:
                Cancel();
                return 1;
            case KeyLeft:
                if (parentMenu) {
                    ZMenuT* parent = parentMenu;
                    // The parent is activated while the links still stand: a deactivation arriving
                    // here during the call then finds the parent in the chain and does not cancel
                    // the whole menu. Only afterwards are the links cut.
                    parent->ActivateWindow();
                    parent->openSubmenu = nullptr;
                    parentMenu = nullptr;
                    HideWithSubmenus();
                } else if (forwardTarget) {
                    this->ForwardEvent(forwardTarget, event);
                }
                return 1;
            case KeyRight: {
                ZMenuT* sub = this->IsValidIndex(this->currentItem)
                                  ? SubmenuOf(this->GetItem(this->currentItem))
                                  : nullptr;
                if (sub) {
                    OpenSubmenuFor(this->currentItem);
                    // A disabled item opens nothing, so openSubmenu may be null here although the
                    // item has a submenu.
                    if (openSubmenu) openSubmenu->ActivateWindow();
                } else if (forwardTarget) {
                    this->ForwardEvent(forwardTarget, event);
                }
                return 1;
            }
            default:
                return Base::OnEvent(event);
            }
        }
        // The releases of the keys handled above are consumed too, so the base does not see a
        // release whose press it never got.
        if (event.type == ZSystemEvent::KeyUp) {
            switch (event.key) {
            case KeyEnter:
            case KeySpace:
            case KeyEscape:
            case KeyLeft:
            case KeyRight:
                return 1;
            default:
                return Base::OnEvent(event);
            }
        }
        // Once a modal result is set the menu is already closing, and losing the activation must
        // not turn a choice into a cancel.
        if (event.type == ZSystemEvent::Activation && !event.active && this->GetModalResult() == 0 &&
            this->closeOnDeactivation) {
            OnDeactivate(event.otherControl);
            return 1;
        }
        return Base::OnEvent(event);
    }
    // The activation went to the given window: only a window outside the chain cancels.
    void OnDeactivate(ZControl* window) {
        ZWindowLock lock(this, false);
        // A chain run for a forwardTarget does not cancel itself when it loses the activation.
        if (GetRootMenu()->forwardTarget) return;
        // Moving between menus of one chain is normal, so both directions are searched. A null
        // window matches none of them and cancels.
        for (ZMenuT* m = openSubmenu; m; m = m->openSubmenu)
            if (m == window) return;
        for (ZMenuT* m = parentMenu; m; m = m->parentMenu)
            if (m == window) return;
        Cancel();
    }
    void OnCurrentItemChanged() { OpenSubmenuFor(this->currentItem); }

    // --- Submenus ---
    void OpenSubmenuFor(int32_t index) {
        ZWindowLock lock(this, false);
        if (!this->IsValidIndex(index)) return;
        Item* item = this->GetItem(index);
        // Null for a disabled item or one without a submenu, which closes the submenu that is
        // open. An invalid index has returned above and leaves it open.
        ShowSubmenu((item->flags & ZItemEnabled) ? SubmenuOf(item) : nullptr, index);
    }
    void ShowSubmenu(ZMenuT* submenu, int32_t index) {
        ZWindowLock lock(this, false);
        // Returning to the same item must not hide and reopen its submenu. It also makes a call
        // with null harmless when nothing is open, as Close needs.
        if (submenu == openSubmenu) return;
        if (openSubmenu) {
            openSubmenu->HideWithSubmenus();
            openSubmenu->parentMenu = nullptr;
        }
        openSubmenu = submenu;
        if (!submenu) return;
        // The order matters: the size depends on the style, and the placing depends on the size.
        submenu->TakeStyleFrom(this);
        submenu->PrepareToShow();
        const ZPoint at = this->GetScreenPosition();
        const ZRect item = this->GetItemRect(index);
        // Directly right of this menu: at x = 100 with a width of 150 the submenu starts at 250.
        // An empty item rectangle falls back to the top of this menu.
        submenu->PlaceAt(at.x + this->sizeX, at.y + (item.bottom >= item.top ? item.top : 0));
        submenu->chosenItem = nullptr;
        submenu->openSubmenu = nullptr;
        // Linked before the window is shown, so that activation events raised by the showing
        // already find the chain.
        submenu->parentMenu = this;
        submenu->forwardTarget = nullptr;
        submenu->ShowWindow();
        // The activation returns to this menu so that the arrow keys keep moving here; only
        // KeyRight hands it on to the submenu.
        this->ActivateWindow();
    }
    // Hides the menu and every submenu shown from it.
    void HideWithSubmenus() {
        if (openSubmenu) {
            ZMenuT* sub = openSubmenu;
            // The link is cleared before the recursion, so a nested call cannot walk into the same
            // submenu twice.
            openSubmenu = nullptr;
            sub->HideWithSubmenus();
            sub->parentMenu = nullptr;
        }
        this->HideWindow();
    }

    // --- Choosing, cancelling, closing ---
    void ActivateCurrentItem() {
        Item* item = nullptr;
        ZMenuT* root = nullptr;
        {
            ZWindowLock lock(this, false);
            if (!this->IsValidIndex(this->currentItem)) return;
            item = this->GetItem(this->currentItem);
            // An item with a submenu is never a choice in itself; activating it only opens the
            // submenu, and OpenSubmenuFor checks whether it is enabled.
            if (SubmenuOf(item)) {
                OpenSubmenuFor(this->currentItem);
                return;
            }
            if (!(item->flags & ZItemEnabled)) return;
            root = GetRootMenu();
            root->chosenItem = item;
        }
        // From here on the lock is released, since posting and closing can reach other controls.
        ZOnMenuParams params;
        params.sender = this;
        params.value1 = reinterpret_cast<intptr_t>(item);
        params.value2 = item->commandId;
        item->onChosen.Post(&ZGlobalEventProcessor, params);
        // Set before Close, because the receiver of the close notice may ask for the value at
        // once.
        root->chosenValue = item->commandId;
        root->Close(ZControl::ModalOk);
    }
    // May be called on any menu of the chain; closing the root takes the others with it.
    void Cancel() {
        chosenValue = -1;
        ZMenuT* root = GetRootMenu();
        root->chosenValue = -1;
        root->Close(ZControl::ModalCancel);
    }
    // The submenus are folded before anyone hears of the end. With a forwardTarget, the target
    // gets the result in key and this menu in otherControl, and this method leaves the menu's own
    // window showing.
    void Close(int32_t result) {
        ShowSubmenu(nullptr, 0);
        if (forwardTarget) {
            ZSystemEvent notice;
            notice.type = ZSystemEvent::MenuClosed;
            notice.otherControl = this;
            notice.key = result;
            forwardTarget->OnEvent(notice);
        } else {
            this->EndModal(result);
        }
    }

    // --- Showing ---
    int32_t ShowModal(ZControl* owner) override {
        PrepareAtPointer(owner);
        ZControl::ShowModal(owner);
        // The answer rests on chosenValue, which PrepareAtPointer reset to -1, so a run that ends
        // without a choice counts as cancelled.
        return chosenValue == -1 ? ZControl::ModalCancel : ZControl::ModalOk;
    }
    void Show(ZControl* owner) override {
        PrepareAtPointer(owner);
        ZControl::Show(owner);
    }
    // At a screen point for a menu bar, which gets the keys the menu leaves and the close notice.
    void ShowAt(int32_t x, int32_t y, ZControl* owner, ZControl* target) {
        if (owner) this->TakeStyleFrom(owner);
        PrepareToShow();
        PlaceAt(x, y);
        forwardTarget = target;
        chosenItem = nullptr;
        chosenValue = -1;
        parentMenu = nullptr;
        // A result left from an earlier run would make OnEvent ignore the loss of activation.
        this->SetModalResult(0);
        if (owner) this->SetOwner(owner->GetWindow());
        this->ShowWindow();
        this->ActivateWindow();
        this->UpdateWindow();
    }

private:
    // At the point with the menu's size, moved left or up into the work area there (never past
    // its left or top edge).
    void PlaceAt(int32_t x, int32_t y) {
        // The far corner is inclusive: x = 10 with a width of 100 gives a right edge of 109.
        this->SetWindowRect({x, y, x + this->sizeX - 1, y + this->sizeY - 1});
        this->MoveOnScreen(x, y);
    }
    void OnCurrentItemChangedEvent(ZOnNotifyParams*) { OnCurrentItemChanged(); }
    // Used for both sizing and painting, so the reserved and the drawn cell agree: an icon 8 wide
    // gives 20, a missing icon 12.
    int32_t ArrowCellWidth(ZDrawer& drawer) {
        ZBitmap* icon = drawer.GetIcon(IconRight);
        return (icon ? icon->GetWidth() : 0) + ArrowMargin;
    }
    // The size from the content, before the menu is shown.
    void PrepareToShow() {
        ComputeLayoutSize();
        if (this->hasSystemWindow) this->Actualise();
    }
    void PrepareAtPointer(ZControl* owner) {
        // KeepOwner is a marker and not a source of style; with it or with null the menu keeps the
        // style it has.
        if (owner != ZControl::KeepOwner && owner) this->TakeStyleFrom(owner);
        PrepareToShow();
        const ZPoint p = ZControl::GetCursorScreenPosition();
        PlaceAt(p.x, p.y);
        chosenItem = nullptr;
        chosenValue = -1;
        // A menu shown at the pointer starts as a root, so links from an earlier showing are
        // dropped.
        openSubmenu = nullptr;
        parentMenu = nullptr;
        forwardTarget = nullptr;
    }

    Item* chosenItem = nullptr;
    int32_t chosenValue = -1;
    // Valid as of the last GetContentSize; a submenu added later shows its arrow only after the
    // next sizing.
    bool hasSubmenus = false;
    ZMenuT* openSubmenu = nullptr;
    // Null marks the root of a chain.
    ZMenuT* parentMenu = nullptr;
    // Set only by ShowAt and cleared in submenus; while set, it changes how Left, Right,
    // deactivation and Close work.
    ZControl* forwardTarget = nullptr;
};
