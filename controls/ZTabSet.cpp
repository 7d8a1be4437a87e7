/*
 * Keeps a strip of tabs, shows the page of the selected one and hides the others. GetTabRect is
 * the one source of tab geometry: painting, hit testing and scrolling all go through it, so they
 * agree on where a tab is. Adding a tab, selecting one and placing the control lead to Actualise,
 * which limits the index, switches the pages, scrolls the chosen tab into view and updates the
 * scroll buttons. The selected index is reached through a pointer, either to the set's own field
 * or to a variable bound from outside. Scrolling applies only when the tabs are not fitted to the
 * strip.
 */
#include "controls/ZTabSet.h"

#include <algorithm>

#include "controls/ZBorrowedDrawer.h"
#include "controls/ZButton.h"
#include "controls/ZControlContent.h"
#include "controls/menu/ZMenu.h"
#include "core/ZException.h"
#include "graphics/ZBitmap.h"
#include "graphics/ZDrawerToZBitmap.h"
#include "gui/control/ZStyle.h"
#include "gui/layout/ZLayout.h"
#include "gui/win32/ZLiveControls.h"
#include "io/ZXmlItem.h"

namespace {
// The style metrics of a tab's edges and of the overlap of neighbouring tabs.
constexpr int32_t TabSetLeftSize = 12, TabSetRightSize = 13, TabSetOverlapSize = 14;
constexpr int32_t IconLeft = 0, IconRight = 1, IconEnable = 31;
constexpr int32_t KeyLeft = 0x25, KeyRight = 0x27;

// A held button repeats its click.
ZRepeaterButton* ScrollButton(ZTabSet* tabs, ZLayout* layout, const char* name, int32_t icon) {
    auto* button = new ZRepeaterButton(tabs, ZString(name));
    button->SetContentQuiet(ZContentRef(ZContentIcon{icon}, uint8_t(0)));
    button->useParentHelp = true;
    button->tabStop = false;
    layout->AddControl(button);
    return button;
}

// The tab's page, or null; a page the window's code has deleted since counts as none (the tabs
// do not own their pages).
ZControl* LivePage(ZTabSet::Tab& tab) {
    // The address serves as a lookup key and is not dereferenced here. A page that is not found is
    // cleared in the tab, so later calls skip the lookup.
    if (tab.page && !ZLiveControls::Find(reinterpret_cast<intptr_t>(tab.page))) tab.page = nullptr;
    return tab.page;
}

// All four edges belong to the rectangle, so a point can lie in two overlapping tabs.
bool Inside(const ZRect& r, int32_t x, int32_t y) {
    return x >= r.left && x <= r.right && y >= r.top && y <= r.bottom;
}
} // namespace

ZTabSet::ZTabSet(ZControl* parent, const ZString& name, bool fitAllButtons) : ZControl(parent, name) {
    options = uint8_t(EqualWidths | (fitAllButtons ? FitAllButtons : 0));
    controlType = TypeTabSet;
    layoutRatioY = 0;
    SetDefaultSize();
    down_ = ScrollButton(this, new ZLayoutLeft(this), "Down", IconLeft);
    up_ = ScrollButton(this, new ZLayoutRight(this), "Up", IconRight);
    down_->onClick.AddHandler(this, &ZTabSet::OnDownClick);
    up_->onClick.AddHandler(this, &ZTabSet::OnUpClick);
}

ZTabSet::~ZTabSet() {
    // The member is cleared before the menu is deleted, so a choice arriving meanwhile finds null
    // in OnContextMenuItem and is dropped.
    ZMenu* menu = contextMenu_;
    contextMenu_ = nullptr;
    delete menu;
}

void ZTabSet::Metrics(int32_t& left, int32_t& right, int32_t& overlap) {
    // Without a style the edges and the overlap are all 0, and the tabs stand side by side at
    // their content widths.
    ZStyle* style = GetStyle();
    left = style ? style->GetMetric(TabSetLeftSize) : 0;
    right = style ? style->GetMetric(TabSetRightSize) : 0;
    overlap = style ? style->GetMetric(TabSetOverlapSize) : 0;
}

// The returned reference points into the tabs vector, so it holds only until the next tab is
// added. A width of 0 means that the content is measured; any other width is taken as given.
ZTabSet::Tab& ZTabSet::AddTab(const ZContentRef& content, ZControl* page, int32_t width, int32_t value) {
    bool first = false;
    {
        ZWindowLock lock(this, true);
        Tab tab;
        tab.content = content;
        tab.page = page;
        tab.value = value;
        if (width == 0) {
            ZBorrowedDrawer borrowed(this);
            width = ZContentNaturalSize(content, borrowed.Get()).x;
        }
        tab.width = width;
        tabs.push_back(tab);
        first = tabs.size() == 1;
    }
    // The first tab is brought up to date even in a window that is not live yet, so that its page
    // is shown; later ones wait for placement in that case.
    if (first || GetWindow()->live) Actualise();
    return tabs.back();
}

// Writes through the pointer in use, so a bound variable is corrected too: with 3 tabs a value of
// 7 becomes 2. Without tabs there is no valid index and the value is left alone.
void ZTabSet::ClampSelected() {
    if (tabs.empty()) return;
    const int32_t last = int32_t(tabs.size()) - 1;
    const int32_t clamped = std::clamp(*selectedInUse_, 0, last);
    if (clamped != *selectedInUse_) *selectedInUse_ = clamped;
}

// The holder has three forms: a bound one makes its variable the index in use, an assigned one
// writes its number to the current index, and an empty one returns to the set's own field. When
// the variable or the number is already the current one, the method returns before any refresh or
// notification.
void ZTabSet::SetSelected(ZBoundValue<int32_t> holder, bool notify) {
    {
        ZWindowLock lock(this, true);
        if (holder.IsBound()) {
            if (selectedInUse_ == holder.target) return;
            selectedInUse_ = holder.target;
        } else if (holder.assigned) {
            // Only an index of an existing tab is ever written.
            int32_t value = holder.copy;
            if (!tabs.empty()) value = std::clamp(value, 0, int32_t(tabs.size()) - 1);
            if (*selectedInUse_ == value) return;
            if (!tabs.empty()) *selectedInUse_ = value;
        } else {
            if (selectedInUse_ == &selected) return;
            selectedInUse_ = &selected;
        }
        // Actualise limits the index as well, but it returns at once when it is already running,
        // so the limit is applied here first.
        ClampSelected();
        {
            // The guard's scope ends before Refresh, so the page switch is complete when the
            // window is refreshed.
            ZSuspendPaintGuard suspend(this);
            Actualise();
        }
        GetWindow()->Refresh();
    }
    // Posted after the window lock's scope has ended.
    if (notify) PostChange();
}

void ZTabSet::SetFitAllButtons(bool on) {
    bool changed = false;
    {
        ZWindowLock lock(this, true);
        const uint8_t before = options;
        options = uint8_t(on ? options | FitAllButtons : options & ~FitAllButtons);
        changed = options != before;
    }
    if (changed && GetWindow()->live) {
        Actualise();
        Invalidate();
    }
}

ZRect ZTabSet::GetTabsRect() {
    ZWindowLock lock(this, false);
    return GetContentRect();
}

// Gives the tab's place in control coordinates, not cut to the strip, so a scrolled tab may lie
// partly or wholly outside it. An index without a tab yields the whole strip.
ZRect ZTabSet::GetTabRect(int32_t i) {
    ZWindowLock lock(this, false);
    const ZRect R = GetTabsRect();
    const int32_t n = int32_t(tabs.size());
    if (n == 0 || i < 0 || i >= n) return R;
    int32_t pl, pr, o;
    Metrics(pl, pr, o);
    // What each tab adds to the next one's left edge besides its content width: both edges less
    // the overlap. Edges of 10 and 10 with an overlap of 5 give 15.
    const int32_t d = pr + pl - o;
    ZRect r = R;
    if (options & FitAllButtons) {
        if (options & EqualWidths) {
            // Multiplying by the index before dividing spreads the rounding, and the last tab ends
            // exactly at the strip's right edge. With a strip of 0 to 299, 3 tabs, edges of 10 and
            // an overlap of 5, g is 249 and the tabs are 0 to 103, 98 to 201 and 196 to 299.
            const int64_t g = int64_t(R.right) - int64_t(d) * (n - 1) - R.left - pr - pl;
            r.left = int32_t(R.left + int64_t(i) * d + int64_t(i) * g / n);
            r.right = int32_t(R.left + int64_t(i) * d + int64_t(i + 1) * g / n + pl + pr);
        } else {
            // The space beyond the tabs' own widths; it is negative when they need more than the
            // strip has, and then they shrink.
            int64_t spare = int64_t(R.right) - R.left - n + 1;
            for (const Tab& t : tabs)
                spare -= int64_t(d) + t.width;
            // Each tab takes its part of what is still left, so the remainder moves to the later
            // ones: 10 over 3 tabs gives 3, 3 and 4.
            int64_t e = 0, rest = spare;
            for (int32_t j = 0; j < i; ++j) {
                const int64_t share = rest / (n - j);
                e += share + tabs[size_t(j)].width;
                rest -= share;
            }
            r.left = int32_t(R.left + int64_t(i) * d + e);
            r.right = int32_t(r.left + rest / (n - i) + tabs[size_t(i)].width + pl + pr);
        }
    } else {
        // Tabs keep their own widths and the whole row moves left by the offset. With widths 50
        // and 80, edges of 10, an overlap of 5 and an offset of 20, tab 1 runs from 45 to 144 in a
        // strip starting at 0.
        int64_t left = int64_t(R.left) - scrollOffset;
        for (int32_t j = 0; j < i; ++j)
            left += int64_t(d) + tabs[size_t(j)].width;
        r.left = int32_t(left);
        r.right = int32_t(left + tabs[size_t(i)].width + pl + pr - 1);
    }
    return r;
}

ZRect ZTabSet::GetTabInnerRect(const ZRect& tab) {
    int32_t pl, pr, o;
    Metrics(pl, pr, o);
    return {tab.left + pl, tab.top, tab.right - pr, tab.bottom};
}

// Where neighbours overlap the lower index wins, whichever tab is selected. Tabs scrolled out of
// the strip can be found too, so a caller that wants visible ones checks the strip first.
int32_t ZTabSet::TabAtPoint(int32_t x, int32_t y) {
    ZWindowLock lock(this, false);
    for (int32_t i = 0; i < int32_t(tabs.size()); ++i)
        if (Inside(GetTabRect(i), x, y)) return i;
    return -1;
}

void ZTabSet::UpdateScrollButtons() {
    ZWindowLock lock(this, true);
    // Fitted tabs share the strip among themselves, so there is nothing to scroll to.
    if ((options & FitAllButtons) || tabs.empty()) {
        down_->SetVisible(false);
        up_->SetVisible(false);
        return;
    }
    down_->SetVisible(true);
    up_->SetVisible(true);
    int32_t pl, pr, o;
    Metrics(pl, pr, o);
    const ZRect R = GetTabsRect();
    const int32_t n = int32_t(tabs.size());
    // The probe lies one right edge's width inside the strip, past the bare edge of a tab that is
    // almost scrolled out. Any tab but the first there means that one is hidden to the left.
    down_->SetEnabled(TabAtPoint(R.left + pr, R.top) > 0);
    const int32_t after = TabAtPoint(R.right - pl, R.bottom);
    // A tab must be there and have a successor; -1 means that the strip's end is empty.
    up_->SetEnabled(after >= 0 && after <= n - 2);
}

void ZTabSet::EnsureTabVisible(int32_t index) {
    ZWindowLock lock(this, true);
    const int32_t n = int32_t(tabs.size());
    if (n < 2) {
        scrollOffset = 0;
        return;
    }
    // The offset is kept but plays no part in the fitted layout.
    if (options & FitAllButtons) return;
    const int32_t old = scrollOffset;
    const ZRect A = GetTabsRect();
    // No empty space after the last tab.
    const ZRect last = GetTabRect(n - 1);
    // If the last tab ends at 149 and the strip at 199, the offset drops by 50 and the row moves
    // right by as much. This comes before the wanted tab is looked up, because GetTabRect uses the
    // new offset.
    if (last.right < A.right) scrollOffset += last.right - A.right;
    if (index >= 0 && index < n) {
        const ZRect r = GetTabRect(index);
        const bool inside = r.left >= A.left && r.right <= A.right;
        if (!inside) {
            // A tab that sticks out on the left, or is as wide as the strip or wider, is aligned
            // at its left edge so that its start shows; otherwise its right edge is brought to the
            // strip's end.
            if (int64_t(A.right) - A.left + 1 <= int64_t(r.right) - r.left + 1 || r.left < A.left)
                scrollOffset += r.left - A.left;
            else
                scrollOffset += r.right - A.right;
        }
    }
    // Tabs that together are narrower than the strip would have been pulled to a negative offset
    // above; they stay at the left instead.
    if (scrollOffset < 0) scrollOffset = 0;
    if (scrollOffset != old) {
        Invalidate();
        UpdateScrollButtons();
    }
}

// Place calls this method too, so a placement set off by showing or hiding a page ends at the
// counter instead of recursing.
void ZTabSet::Actualise() {
    if (reentry_ > 0) return;
    ++reentry_;
    ZGuarded("ZTabSet::Actualise", [this] {
        ZWindowLock lock(this, true);
        // This leaves only the lambda, so the counter is still lowered afterwards.
        if (tabs.empty()) return;
        // Must come before the index is read, since it addresses the tabs vector below.
        ClampSelected();
        const int32_t chosen = GetSelected();
        // The other pages are hidden before the chosen one is shown.
        for (int32_t i = 0; i < int32_t(tabs.size()); ++i)
            if (ZControl* page = LivePage(tabs[size_t(i)]); page && i != chosen) page->SetVisible(false);
        if (ZControl* page = LivePage(tabs[size_t(chosen)])) page->SetVisible(true);
        // This also undoes scrolling by the buttons whenever it had moved the selected tab out of
        // view.
        EnsureTabVisible(chosen);
        UpdateScrollButtons();
    });
    --reentry_;
}

void ZTabSet::Place() {
    // The base places first, so that the tabs are scrolled against the new strip.
    ZControl::Place();
    Actualise();
    // Actualise leaves the buttons alone when there are no tabs; this call hides them then.
    UpdateScrollButtons();
}

// The height comes in as the space available and goes out as the tallest tab's, never less than
// what came in unless there are no tabs, when both sizes are 0.
void ZTabSet::GetContentSize(int32_t& width, int32_t& height) {
    const int32_t count = int32_t(tabs.size());
    const int32_t available = height;
    if (count == 0) {
        width = height = 0;
        return;
    }
    ZBorrowedDrawer borrowed(this);
    ZDrawer& drawer = borrowed.Get();
    const int32_t left = drawer.GetMetric(TabSetLeftSize), right = drawer.GetMetric(TabSetRightSize);
    const int32_t overlap = drawer.GetMetric(TabSetOverlapSize);
    int32_t sum = 0, widest = 0, tallest = available;
    for (const Tab& tab : tabs) {
        ZPoint size = ZContentNaturalSize(tab.content, drawer);
        const ZContentData* data = tab.content.Get();
        // A wrapping content lower than the tallest so far may use the full available height, and
        // its width is reduced if more lines make it narrower.
        if (size.y < tallest && data && data->IsWrapping()) {
            const int32_t narrower = data->GetWidthForHeight(tab.content, drawer, available);
            if (narrower < size.x) size.x = narrower;
            size.y = available;
        }
        sum += size.x;
        widest = std::max(widest, size.x);
        tallest = std::max(tallest, size.y);
    }
    // A scrolling set needs room for its widest tab only. Fitted, with contents of 30, 40 and 50,
    // edges of 10 and an overlap of 5, equal widths need 3 * 70 - 10 = 200 and individual ones 60
    // + 120 - 10 = 170.
    if (!(options & FitAllButtons))
        width = widest + left + right;
    else if (options & EqualWidths)
        width = count * (widest + left + right) - overlap * (count - 1);
    else
        width = count * (left + right) + sum - overlap * (count - 1);
    height = tallest;
}

void ZTabSet::PaintContent(ZDrawerToZBitmap& drawer) {
    ZWindowLock lock(this, false);
    const int32_t n = int32_t(tabs.size());
    if (n == 0) return;
    const int32_t chosen = GetSelected();
    const ZRect clip = drawer.GetClipRect();
    // Bit 4 is taken out of the control's state and given back to the hot tab alone; otherwise all
    // tabs would be drawn hot together.
    const uint8_t state = uint8_t(GetState() & ~4);
    const int32_t bandBottom = (collapsed ? collapsedSizeY : sizeY) - 1;
    const ZRect R = GetTabsRect();
    ZStyle* style = GetStyle();
    const bool styled = controlType == TypeTabSet;
    ZColor shade = drawer.GetColor(1);
    // Reduces the alpha to about an eighth: 255 becomes 30.
    shade.a = uint8_t((int32_t(shade.a) * 30 + 30) / 256);
    if (!styled) drawer.FillRectangle(clip, shade, ZColorOp::Alphablend);

    auto paintOne = [&](int32_t i, bool isSelected) {
        const ZRect r = GetTabRect(i);
        tabs[size_t(i)].rect = r;
        // Only the clip is cut to the strip. The tab is still drawn from its full rectangle, so a
        // half-scrolled one keeps its shape; one with nothing inside is skipped.
        const ZRect part{std::max({r.left, R.left, clip.left}), std::max(clip.top, 0),
                         std::min({r.right, R.right, clip.right}), std::min(clip.bottom, bandBottom)};
        if (part.right < part.left || part.bottom < part.top) return;
        ZDrawerClipScope scope(drawer, part, false);
        const uint8_t tabState = uint8_t(state | (i == hotTab ? 4 : 0));
        if (styled) {
            if (style) style->DrawTabSetItem(this, drawer, r.left, 0, r.right, bandBottom, isSelected);
            PaintTab(drawer, i, GetTabInnerRect(r), tabState);
            return;
        }
        if (!isSelected) {
            PaintTab(drawer, i, GetTabInnerRect(r), tabState);
            return;
        }
        // The selected tab is one layer darker and its content inverted.
        drawer.FillRectangle({r.left, 0, r.right, bandBottom}, shade, ZColorOp::Alphablend);
        // The inversion is set on the control, not on this drawing call, so it has to be taken
        // back on an exception as well.
        ZSetTemporaryInversion(this, true);
        try {
            PaintTab(drawer, i, GetTabInnerRect(r), tabState);
        } catch (...) {
            ZSetTemporaryInversion(this, false);
            throw;
        }
        ZSetTemporaryInversion(this, false);
    };
    // The selected tab comes last so that it covers its neighbours where they overlap.
    for (int32_t i = 0; i < n; ++i)
        if (i != chosen) paintOne(i, false);
    // A bound variable can change without ClampSelected having run, so the index is checked again.
    if (chosen >= 0 && chosen < n) paintOne(chosen, true);
}

void ZTabSet::PaintTab(ZDrawerToZBitmap& drawer, int32_t index, const ZRect& rect, uint8_t state) {
    Tab& tab = tabs[size_t(index)];
    const uint8_t saved = drawer.GetState();
    drawer.SetState(state);
    try {
        if (const ZContentData* data = tab.content.Get()) data->Draw(tab.content, drawer, rect);
    } catch (...) {
        drawer.SetState(saved);
        throw;
    }
    drawer.SetState(saved);
    if (!tab.indicator) return;
    ZBitmap* icon = drawer.GetIcon(IconEnable);
    const int32_t iconWidth = icon ? icon->GetWidth() : 0;
    // Kept for OnEvent, which tests clicks against it. The indicator sits at the right and takes
    // no more than about half of the tab: with an icon 16 wide, 10 to 89 gives 73 to 89, while 10
    // to 29 gives 19 to 29.
    tab.indicatorRect = {std::max(rect.right - iconWidth, (rect.left + rect.right) / 2), rect.top, rect.right,
                         rect.bottom};
    if (!icon) return;
    drawer.DrawBitmapFramed(tab.indicatorRect, *icon, {0, 0, icon->GetWidth() - 1, icon->GetHeight() - 1}, 2,
                            *tab.indicator ? 255 : 60, ZColorOp::Alphablend);
}

int32_t ZTabSet::OnEvent(ZSystemEvent& event) {
    const ZRect at = GetWindowRect();
    const int32_t x = event.x - at.left, y = event.y - at.top;
    switch (event.type) {
    case ZSystemEvent::LeftButtonDown: {
        // Keeps presses outside the strip from reaching tabs that are scrolled out beneath them.
        if (Inside(GetTabsRect(), x, y)) {
            const int32_t i = TabAtPoint(x, y);
            if (i >= 0) {
                Tab& tab = tabs[size_t(i)];
                // A press on the indicator flips its value and reports the tab, but does not
                // select it.
                if (tab.indicator && Inside(tab.indicatorRect, x, y)) {
                    *tab.indicator = !*tab.indicator;
                    Invalidate();
                    ZOnItemParams<int32_t> params;
                    params.sender = this;
                    params.item = i;
                    onIndicator.Post(&ZGlobalEventProcessor, params);
                } else {
                    SetSelected(ZBoundValue<int32_t>(i), true);
                }
            }
        }
        // Selecting may have scrolled the tabs, so the hot tab is found again under the unmoved
        // pointer.
        [[fallthrough]];
    }
    case ZSystemEvent::MouseMove: {
        const int32_t hot = TabAtPoint(x, y);
        if (hot != hotTab) {
            hotTab = hot;
            Invalidate();
        }
        return 1;
    }
    case ZSystemEvent::RightButtonUp:
        // The menu lists all tabs, which helps only where some may be scrolled out of sight.
        if (!(options & FitAllButtons)) ContextMenu();
        return 1;
    case ZSystemEvent::RightButtonDown:
        return 1;
    case ZSystemEvent::KeyDown:
        if (event.key == KeyLeft) {
            // The selection stops at either end without wrapping round, yet the key still counts
            // as handled.
            if (GetSelected() >= 1) SetSelected(ZBoundValue<int32_t>(GetSelected() - 1), true);
            return 1;
        }
        if (event.key == KeyRight) {
            if (GetSelected() < int32_t(tabs.size()) - 1)
                SetSelected(ZBoundValue<int32_t>(GetSelected() + 1), true);
            return 1;
        }
        break;
    case ZSystemEvent::KeyUp:
        if (event.key == KeyLeft || event.key == KeyRight) return 1;
        break;
    default:
        break;
    }
    return ZControl::OnEvent(event);
}

int32_t ZTabSet::GetCursorAt(int32_t x, int32_t y, ZCursor*& cursor) {
    if (TabAtPoint(x, y) >= 0) return CursorLink;
    return ZControl::GetCursorAt(x, y, cursor);
}

// Offers keys to the selected page's shortcuts, whichever control the event was meant for. A press
// runs the shortcut; a release only asks whether there is one, so that it is claimed without
// running anything again.
int32_t ZTabSet::PreviewEvent(ZControl*, ZSystemEvent& event) {
    const int32_t chosen = GetSelected();
    if (chosen < 0 || chosen >= int32_t(tabs.size())) return 0;
    ZControl* page = LivePage(tabs[size_t(chosen)]);
    if (!page) return 0;
    if (event.type == ZSystemEvent::KeyDown) {
        return page->onKeyboardShortcut.Post(&ZGlobalEventProcessor, ZShortcutParams(page, event, 0)) ? 1 : 0;
    }
    if (event.type == ZSystemEvent::KeyUp)
        return page->onKeyboardShortcut.HasShortcut(event.key, event.state) ? 1 : 0;
    return 0;
}

void ZTabSet::ContextMenu() {
    auto* menu = new ZMenu(nullptr, ZString("ZTabSetContextMenu"));
    ZMenu* previous = contextMenu_;
    // The new menu takes its place before the old one is deleted, so a late choice from the old
    // one no longer matches in OnContextMenuItem.
    contextMenu_ = menu;
    delete previous;
    {
        ZWindowLock lock(this, false);
        for (size_t i = 0; i < tabs.size(); ++i) {
            // The item carries the tab's index, which comes back with the choice.
            auto* item = new ZMenuItem(tabs[i].content, int32_t(i));
            item->onChosen.AddHandler(this, &ZTabSet::OnContextMenuItem);
            menu->AddItem(item);
        }
    }
    menu->Show(this);
}

void ZTabSet::OnContextMenuItem(ZOnMenuParams* params) {
    // The choice of a menu since replaced is not this set's any more.
    if (!params || !contextMenu_ || params->sender != static_cast<ZObject*>(contextMenu_)) return;
    OnContextMenuChoice(int32_t(params->value2));
}

// SetSelected is kept silent and the change is posted here, so choosing the tab already selected
// is reported too.
void ZTabSet::OnContextMenuChoice(int32_t index) {
    if (index < 0) return;
    SetSelected(ZBoundValue<int32_t>(index), false);
    PostChange();
}

// Scrolls without changing the selection: with tab 3 at the strip's left edge, tab 2 is brought
// into view. No tab there gives -1, which becomes 0.
void ZTabSet::OnDownClick(ZOnClickParams*) {
    ZWindowLock lock(this, true);
    if (scrollOffset <= 0) return;
    const ZRect R = GetTabsRect();
    const int32_t i = TabAtPoint(R.left, R.top);
    EnsureTabVisible(std::max(i - 1, 0));
}

void ZTabSet::OnUpClick(ZOnClickParams*) {
    ZWindowLock lock(this, true);
    const ZRect R = GetTabsRect();
    const int32_t i = TabAtPoint(R.right, R.bottom);
    // Stays at the last tab once it is reached; with no tabs this is -1 and becomes 0 below.
    const int32_t next = std::min(i + 1, int32_t(tabs.size()) - 1);
    EnsureTabVisible(next < 0 ? 0 : next);
}

void ZTabSet::LoadFromXml(ZXmlItem& item) {
    ZControl::LoadFromXml(item);
    const ZString fit("fitallbuttons");
    if (item.HasAttribute(fit))
        SetFitAllButtons(ZString::ToInt64(item.GetAttribute(fit, ZString()), 10) != 0);
    ZXmlItem* items = item.FindSubItem(ZString("items"));
    if (!items) return;
    for (int32_t i = 0; i < items->GetSubItemCount(); ++i) {
        ZXmlItem* sub = items->GetSubItemAt(i);
        if (ZString::CompareNoCase(sub->GetName(), ZString("item")) != 0) continue;
        ZContentRef content;
        content.LoadFromXml(*sub);
        const ZString size("size");
        // A missing size becomes 0, which makes AddTab measure the content. Tabs read here start
        // without a page.
        const int64_t width =
            sub->HasAttribute(size) ? ZString::ToInt64(sub->GetAttribute(size, ZString()), 10) : 0;
        AddTab(content, nullptr, int32_t(width));
    }
}

bool ZTabSet::SaveState(ZXmlItem& item) {
    ZWindowLock lock(this, false);
    ZControl::SaveState(item);
    item.SetAttribute(ZString("selected"), GetSelected());
    return true;
}

// The tabs must exist by now, because the saved index is cut to those present; without the
// attribute the current selection stays.
void ZTabSet::LoadState(ZXmlItem& item) {
    ZWindowLock lock(this, true);
    ZControl::LoadState(item);
    const ZString key("selected");
    const int64_t read =
        item.HasAttribute(key) ? ZString::ToInt64(item.GetAttribute(key, ZString()), 10) : GetSelected();
    // Without tabs this would be -1, below the lower limit, which std::clamp does not allow.
    const int64_t last = std::max<int64_t>(int64_t(tabs.size()) - 1, 0);
    // Limited in 64 bits before narrowing: with 3 tabs 4294967297 becomes 2, whereas narrowing
    // first would make it 1.
    SetSelected(ZBoundValue<int32_t>(int32_t(std::clamp<int64_t>(read, 0, last))), false);
}
