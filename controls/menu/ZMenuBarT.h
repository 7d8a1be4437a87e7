#pragma once
// The menu bar: a row of titled entries, each a plain command or the opener of a popup menu of
// type M. A press on an entry with a menu opens it under the entry and starts tracking, in which
// hovering the other entries or the Left and Right keys switch menus; choosing an item or
// pressing a plain entry posts the bar's menu event.
//
// M offers ShowAt(x, y, owner, forward target), HideWithSubmenus(), GetChosenItem() and the
// control's tag table, in which each entry keeps a watcher that clears the entry's menu pointer
// when the menu is destroyed.

#include <algorithm>
#include <cstdint>

#include "controls/ZBorrowedDrawer.h"
#include "core/ZEvent.h"
#include "core/ZList.h"
#include "graphics/ZDrawer.h"
#include "gui/ZContentRef.h"
#include "gui/ZControl.h"
#include "gui/control/ZStyle.h"

// The tag under which an entry watches its menu ('ZMBW' in memory order).
constexpr uint32_t ZMenuBarWatcherTag =
    uint32_t('Z') | uint32_t('M') << 8 | uint32_t('B') << 16 | uint32_t('W') << 24;

template <class M>
class ZMenuBarT : public ZControl {
public:
    enum : int32_t { TypeMenuBar = 21, CursorLink = 4 };
    enum : int32_t { MetricLeft = 15, MetricRight = 16, MetricOverlap = 17 };
    enum : int32_t { KeyEnter = 13, KeyLeft = 37, KeyRight = 39 };

    class Item;
    // Clears its entry's menu pointer when the menu (which owns it) is destroyed.
    class ItemCorrector : public ZObject {
    public:
        explicit ItemCorrector(Item* entry) : item(entry) {}
        ~ItemCorrector() override {
            if (item) {
                item->menu = nullptr;
                item->corrector = nullptr;
            }
        }
        Item* item;
    };

    class Item : public ZObject {
    public:
        enum : uint8_t { OwnsMenu = 1, Enabled = 2 };
        Item(const ZContentRef& itemContent, M* itemMenu, bool owns, bool enabled)
            : content(itemContent), menu(itemMenu),
              flags(uint8_t((owns ? OwnsMenu : 0) | (enabled ? Enabled : 0))) {
            if (menu) {
                corrector = new ItemCorrector(this);
                if (menu->GetSystemData().Set(ZMenuBarWatcherTag, 2,
                                              reinterpret_cast<intptr_t>(static_cast<ZObject*>(corrector))) <
                    0) {
                    delete corrector;
                    corrector = nullptr;
                }
            }
        }
        ~Item() override {
            // A menu that outlives its entry must not reach back into it.
            if (corrector) corrector->item = nullptr;
            if (menu && (flags & OwnsMenu)) {
                M* owned = menu;
                menu = nullptr;
                delete owned;
            }
            if (userKind == 2) delete userData;
        }
        bool IsEnabled() const { return (flags & Enabled) != 0; }

        ZContentRef content;
        M* menu = nullptr;
        uint8_t flags = 0;
        int32_t width = 0;
        int32_t height = 0;
        int32_t userKind = 1;
        ZObject* userData = nullptr;
        // Posted with the entry as sender when the plain entry is pressed.
        ZEvent<ZOnNotifyParams> onEntry;
        ItemCorrector* corrector = nullptr;
    };

    ZMenuBarT(ZControl* parent, const ZString& name) : ZControl(parent, name) {
        controlType = TypeMenuBar;
        showsHover = true;
        SetDefaultSize();
    }
    ~ZMenuBarT() override {
        SetOpenIndex(-1);
        items.Clear();
    }

    // Appends an entry under the window lock; the bar owns it.
    void AddItem(Item* item) {
        ZWindowLock lock(this, true);
        items.Add(item);
    }
    int32_t GetCount() const { return items.GetCount(); }
    Item* GetItem(int32_t index) const {
        return index >= 0 && index < items.GetCount() ? items[index] : nullptr;
    }
    int32_t GetOpenIndex() const { return openIndex; }
    bool IsTracking() const { return tracking; }

    // --- Geometry ---
    void MeasureItems(int32_t height) {
        ZBorrowedDrawer borrowed(this);
        ZDrawer& drawer = borrowed.Get();
        for (int32_t i = 0; i < items.GetCount(); ++i) {
            Item* item = items[i];
            ZContentData& data = item->content.Detach();
            data.alignment = 0;
            ZPoint size = data.Measure(item->content, drawer);
            if (size.y < height && data.IsWrapping()) {
                size.x = std::max(size.x, data.GetWidthForHeight(item->content, drawer, height));
                size.y = height;
            }
            item->width = size.x;
            item->height = size.y;
        }
    }
    ZRect GetItemRect(int32_t index) {
        ZWindowLock lock(this, false);
        int32_t l = 0, r = 0, o = 0;
        Metrics(l, r, o);
        int32_t x = clientRect.left;
        for (int32_t i = 0; i < index && i < items.GetCount(); ++i)
            x += items[i]->width + l + r - o;
        const int32_t w = index >= 0 && index < items.GetCount() ? items[index]->width : 0;
        return {x, clientRect.top, x + w + l + r - 1, clientRect.bottom};
    }
    ZRect GetItemContentRect(const ZRect& rect) {
        int32_t l = 0, r = 0, o = 0;
        Metrics(l, r, o);
        return {rect.left + l, rect.top, rect.right - r, rect.bottom};
    }
    // The first entry whose box holds the point (control coordinates, edges included); -1 none.
    int32_t ItemAt(int32_t x, int32_t y) {
        ZWindowLock lock(this, false);
        for (int32_t i = 0; i < items.GetCount(); ++i) {
            const ZRect r = GetItemRect(i);
            if (x >= r.left && x <= r.right && y >= r.top && y <= r.bottom) return i;
        }
        return -1;
    }
    void GetContentSize(int32_t& width, int32_t& height) override {
        ZWindowLock lock(this, false);
        if (items.GetCount() == 0) {
            width = height = 0;
            return;
        }
        MeasureItems(height);
        int32_t l = 0, r = 0, o = 0;
        Metrics(l, r, o);
        int32_t sum = 0, tallest = 0;
        for (int32_t i = 0; i < items.GetCount(); ++i) {
            sum += items[i]->width + l + r;
            tallest = std::max(tallest, items[i]->height);
        }
        width = sum - o * (items.GetCount() - 1);
        height = tallest;
    }
    void Place() override {
        ZControl::Place();
        MeasureItems(clientRect.bottom - clientRect.top + 1);
    }
    int32_t GetCursorAt(int32_t x, int32_t y, ZCursor*& cursor) override {
        ZWindowLock lock(this, false);
        const int32_t i = ItemAt(x, y);
        if (i >= 0 && items[i]->IsEnabled()) return CursorLink;
        return ZControl::GetCursorAt(x, y, cursor);
    }

    // --- Painting ---
    void PaintContent(ZDrawerToZBitmap& drawer) override {
        ZWindowLock lock(this, false);
        if (items.GetCount() == 0) return;
        ZStyle* style = GetStyle();
        const uint8_t state = GetState();
        const int32_t h = sizeY;
        for (int32_t i = 0; i < items.GetCount(); ++i)
            if (i != openIndex) PaintItem(drawer, style, i, false, h, state);
        if (openIndex >= 0 && openIndex < items.GetCount())
            PaintItem(drawer, style, openIndex, true, h, state);
    }
    virtual void DrawItemContent(ZDrawer& drawer, int32_t index, const ZRect& rect, uint8_t state) {
        const uint8_t saved = drawer.GetState();
        drawer.SetState(state);
        if (const ZContentData* data = items[index]->content.Get())
            data->Draw(items[index]->content, drawer, rect);
        drawer.SetState(saved);
    }

    // --- Opening and switching ---
    void OpenMenu(int32_t index) {
        if (!tracking || index < 0 || index >= items.GetCount()) return;
        Item* item = items[index];
        if (!item->IsEnabled() || !item->menu) return;
        const ZPoint at = GetScreenPosition();
        const ZRect box = GetItemRect(index);
        item->menu->ShowAt(at.x + box.left, at.y + sizeY, this, this);
        // The bar keeps the mouse while the menu has the activation, so hovering switches menus.
        takesInactiveInput = true;
    }
    void SetOpenIndex(int32_t index) {
        {
            ZWindowLock lock(this, true);
            if ((index != openIndex || !tracking) && openIndex >= 0 && openIndex < items.GetCount()) {
                Item* open = items[openIndex];
                // Only a menu on screen is hidden: hiding a window makes the window system
                // ignore the mouse for a moment, which would swallow the press that follows a
                // move over the bar.
                if (open->IsEnabled() && open->menu && open->menu->IsVisible())
                    open->menu->HideWithSubmenus();
                takesInactiveInput = false;
            }
            if (index != openIndex) {
                openIndex = index;
                Invalidate();
                PostChange();
            }
        }
        OpenMenu(index);
    }

    // --- Input ---
    int32_t OnEvent(ZSystemEvent& event) override {
        switch (event.type) {
        case ZSystemEvent::LeftButtonDown:
        case ZSystemEvent::MouseMove: {
            const ZRect at = GetWindowRect();
            const int32_t x = event.x - at.left;
            const int32_t y = (clientRect.top + clientRect.bottom) / 2;
            if (event.type == ZSystemEvent::LeftButtonDown) tracking = !tracking;
            int32_t index = -1;
            Item* plain = nullptr;
            {
                ZWindowLock lock(this, true);
                index = ItemAt(x, y);
                if (index >= 0 && items[index]->IsEnabled() && !items[index]->menu &&
                    event.type == ZSystemEvent::LeftButtonDown)
                    plain = items[index];
            }
            if (plain) {
                ZOnNotifyParams entry;
                entry.sender = plain;
                plain->onEntry.Post(&ZGlobalEventProcessor, entry);
                PostMenuEvent(nullptr, plain);
                tracking = false;
                SetOpenIndex(-1);
            } else {
                SetOpenIndex(index);
            }
            return 1;
        }
        case ZSystemEvent::MouseLeave:
            if (!IsFocused() && !tracking) SetOpenIndex(-1);
            return ZControl::OnEvent(event);
        case ZSystemEvent::KeyDown:
            switch (event.key) {
            case KeyEnter:
                tracking = true;
                OpenMenu(openIndex);
                return 1;
            case KeyLeft:
            case KeyRight: {
                const int32_t last = items.GetCount() - 1;
                int32_t next = std::min(last, openIndex + (event.key == KeyLeft ? -1 : 1));
                if (next < 0) next = 0;
                SetOpenIndex(next);
                return 1;
            }
            default:
                return ZControl::OnEvent(event);
            }
        case ZSystemEvent::KeyUp:
            if (event.key == KeyEnter || event.key == KeyLeft || event.key == KeyRight) return 1;
            return ZControl::OnEvent(event);
        case ZSystemEvent::FocusGained:
            if (openIndex < 0 && items.GetCount() > 0) SetOpenIndex(0);
            return ZControl::OnEvent(event);
        case ZSystemEvent::FocusLost:
            SetOpenIndex(-1);
            return ZControl::OnEvent(event);
        case ZSystemEvent::MenuClosed: {
            tracking = false;
            if (event.key == ModalCancel) {
                SetOpenIndex(openIndex);
            } else {
                M* menu = static_cast<M*>(event.otherControl);
                PostMenuEvent(menu, menu ? menu->GetChosenItem() : nullptr);
                SetOpenIndex(-1);
            }
            ActivateWindow();
            return 1;
        }
        default:
            return ZControl::OnEvent(event);
        }
    }

    ZList<Item> items;
    int32_t openIndex = -1;
    bool tracking = false;
    // The bar as sender, value1 the menu (null for a plain entry), value2 the chosen item or the
    // pressed entry.
    ZEvent<ZOnMenuParams> onMenu;

private:
    void Metrics(int32_t& l, int32_t& r, int32_t& o) {
        ZStyle* style = GetStyle();
        l = style ? style->GetMetric(MetricLeft) : 0;
        r = style ? style->GetMetric(MetricRight) : 0;
        o = style ? style->GetMetric(MetricOverlap) : 0;
    }
    void PostMenuEvent(M* menu, const void* item) {
        ZOnMenuParams params;
        params.sender = this;
        params.value1 = reinterpret_cast<intptr_t>(menu);
        params.value2 = reinterpret_cast<intptr_t>(item);
        onMenu.Post(&ZGlobalEventProcessor, params);
    }
    void PaintItem(ZDrawerToZBitmap& drawer, ZStyle* style, int32_t index, bool open, int32_t h,
                   uint8_t state) {
        const ZRect box = GetItemRect(index);
        const ZRect clip = drawer.GetClipRect();
        ZRect cut{std::max({box.left, clientRect.left, clip.left}), std::max({0, clientRect.top, clip.top}),
                  std::min({box.right, clientRect.right, clip.right}),
                  std::min({h - 1, clientRect.bottom, clip.bottom})};
        if (cut.left > cut.right || cut.top > cut.bottom) return;
        drawer.SetClipRect(cut);
        if (style)
            style->DrawMenuBarItem(this, drawer, box.left, 0, box.right, h - 1, open,
                                   items[index]->IsEnabled());
        DrawItemContent(drawer, index, GetItemContentRect({box.left, 0, box.right, h - 1}), state);
        drawer.SetClipRect(clip);
    }
};
