/*
 * Draws a set of items in one row or column and keeps exactly one index as the selection. The
 * index is reached through a pointer that leads either to the selector's own field or to a
 * caller's variable, so reading, painting and stepping all go through that pointer. Mouse and keys
 * end in SetSelected, which limits the index, passes it to an attached value and posts the change.
 * In the other direction, Actualise pulls the value's step back before each placing. One rectangle
 * calculation serves both drawing and hit testing.
 */
#include "controls/ZSelector.h"

#include <algorithm>

#include "controls/ZBorrowedDrawer.h"
#include "controls/ZControlContent.h"
#include "core/ZRelaxedAtomic.h"
#include "graphics/ZDrawerToZBitmap.h"
#include "gui/control/ZSystemEvent.h"
#include "values/ZValue.h"

ZSelector::ZSelector(ZControl* parent, const ZString& name, ZValue* attached, bool ownsValue)
    : ZControl(parent, name) {
    controlType = 1;
    showsHover = true;
    SetValue(attached);
    // This replaces the whole option set, so Vertical, ButtonLook and BackgroundAlways have to be
    // added after construction.
    options = ownsValue ? OwnsValue : 0;
}

ZSelector::~ZSelector() {
    if (options & OwnsValue) delete value;
    value = nullptr;
}

void ZSelector::AddItem(const ZContentRef& content) {
    ZWindowLock lock(this, true);
    ZContentRef item = content;
    // Detach comes first so that the alignment is changed on the item's own copy and not on a
    // content shared with the caller.
    item.Detach().alignment = 0; // "center,center"
    items.push_back(item);
}

void ZSelector::SetValue(ZValue* next) {
    {
        ZWindowLock lock(this, true);
        items.clear();
        // Passing the present value again only rebuilds the items; without the comparison an owned
        // value would be deleted and then used. The ownership flag stays set, so a new value is
        // owned as well.
        if ((options & OwnsValue) && value != next) delete value;
        value = next;
        if (value) {
            for (int32_t i = 0; i < value->GetStepCount(); ++i)
                AddItem(value->GetStepContent(i));
            *selectedTarget_ = value->GetStepIndex();
            selectedChanged_ = true;
        }
    }
    Refresh();
}

int32_t ZSelector::GetSelected() {
    ZWindowLock lock(this, false);
    return *selectedTarget_;
}

void ZSelector::SetSelected(const ZBoundValue<int32_t>& holder, bool notify) {
    {
        ZWindowLock lock(this, true);
        if (holder.IsBound()) {
            // The pointer is kept, not the number, so the bound variable must outlive the selector
            // or be replaced by another holder first.
            selectedTarget_ = holder.target;
            selectedChanged_ = true;
        } else if (holder.assigned) {
            *selectedTarget_ = holder.copy;
            selectedChanged_ = true;
        } else {
            // A holder with neither a target nor a copy ends an earlier binding and returns to the
            // own index.
            selectedTarget_ = &selected;
        }
        const int32_t last = int32_t(items.size()) - 1;
        // The bound variable is written only when it needs limiting: the audio thread may read it.
        const int32_t current = ZRelaxedLoad(*selectedTarget_);
        // With 4 items a request for 7 becomes 3 and one for -2 becomes 0; the empty case is
        // separate because clamp needs a lower bound no greater than the upper one.
        const int32_t limited = last < 0 ? 0 : std::clamp(current, 0, last);
        if (limited != current) ZRelaxedStore(*selectedTarget_, limited);
        if (value) value->SetStep(limited);
    }
    Invalidate();
    // The change is posted after the lock's block has ended.
    if (notify) PostChange();
}

ZRect ZSelector::GetItemRect(int32_t i) {
    ZWindowLock lock(this, false);
    const int32_t n = int32_t(items.size());
    if (i < 0 || i >= n) return {0, 0, -1, -1};
    const ZRect c = GetContentRect();
    const bool vertical = options & Vertical;
    int32_t start = vertical ? c.top : c.left;
    int32_t rest = vertical ? c.bottom - c.top + 1 : c.right - c.left + 1;
    // Each item takes an equal share of what is left, so rounding never loses a pixel. For 10
    // pixels and 3 items the shares are 10/3 = 3, 7/2 = 3 and 4/1 = 4.
    for (int32_t j = 0; j < i; ++j) {
        const int32_t g = rest / (n - j);
        start += g;
        rest -= g;
    }
    const int32_t end = start + rest / (n - i) - 1;
    return vertical ? ZRect{c.left, start, c.right, end} : ZRect{start, c.top, end, c.bottom};
}

int32_t ZSelector::ItemAtPoint(int32_t x, int32_t y) {
    // GetItemRect takes the same lock again, so the lock has to stay re-entrant.
    ZWindowLock lock(this, false);
    for (int32_t i = 0; i < int32_t(items.size()); ++i) {
        const ZRect r = GetItemRect(i);
        if (x >= r.left && x <= r.right && y >= r.top && y <= r.bottom) return i;
    }
    return -1;
}

void ZSelector::GetContentSize(int32_t& width, int32_t& height) {
    ZBorrowedDrawer borrowed(this);
    int32_t mw = 0, mh = 0;
    for (const ZContentRef& item : items) {
        const ZPoint size = ZContentNaturalSize(item, borrowed.Get());
        mw = std::max(mw, size.x);
        mh = std::max(mh, size.y);
    }
    const int32_t count = int32_t(items.size());
    if (options & Vertical) {
        width = mw + 2;
        height = (mh + 2) * count;
    } else {
        width = (mw + 2) * count;
        height = mh + 2;
    }
}

void ZSelector::Place() {
    Actualise();
    ZControl::Place();
}

void ZSelector::Actualise() {
    Invalidate();
    if (value) {
        ZWindowLock lock(this, true);
        *selectedTarget_ = value->GetStepIndex();
    }
}

ZColor ZSelector::ButtonLookColor(ZColor color) {
    const int32_t m = std::max({color.r, color.g, color.b});
    // A colour of 200, 100, 50 has m = 200 and t = 160 and becomes 160, 80, 40, which keeps its
    // hue.
    const int32_t t = m >= 128 ? m - 40 : m + 40;
    // Black has no proportions to keep and would divide by zero, so it turns into the grey 40, 40,
    // 40.
    if (m == 0) {
        color.r = color.g = color.b = uint8_t(t);
        return color;
    }
    color.r = uint8_t(color.r * t / m);
    color.g = uint8_t(color.g * t / m);
    color.b = uint8_t(color.b * t / m);
    return color;
}

void ZSelector::PaintContent(ZDrawerToZBitmap& drawer) {
    ZWindowLock lock(this, false);
    ZColor color;
    GetColor(color, 1);
    const int32_t a = color.a;
    if (IsFocused() || (options & BackgroundAlways)) {
        ZColor back = color;
        // The strength follows the colour's own alpha: 255 gives 15, so the background stays much
        // fainter than the selected item's fill.
        back.a = uint8_t((a * 15 + 15) / 256);
        drawer.FillRectangle(GetContentRect(), back, ZColorOp::Alphablend);
    }
    const int32_t current = *selectedTarget_;
    for (int32_t i = 0; i < int32_t(items.size()); ++i) {
        const ZRect r = GetItemRect(i);
        const ZContentRef& item = items[size_t(i)];
        auto draw = [&] {
            if (const ZContentData* data = item.Get()) data->Draw(item, drawer, r);
        };
        if (options & ButtonLook) {
            if (i != current) {
                draw();
                continue;
            }
            // The inversion covers only this item's drawing and must be switched off again before
            // the next item is drawn.
            ZSetTemporaryInversion(this, true);
            drawer.FillRectangleGradientMirrored(r, color, ButtonLookColor(color), 2, ZColorOp::Alphablend);
            draw();
            ZSetTemporaryInversion(this, false);
            continue;
        }
        if (i == current || i == hot_) {
            ZColor fill = color;
            // At full alpha the fills are 90 and 30; at alpha 128 the selected one is 90 * 129 /
            // 256 = 45. An item both selected and under the pointer gets the stronger fill.
            fill.a = uint8_t(((i == current ? 90 : 30) * (a + 1)) / 256);
            drawer.FillRectangle(r, fill, ZColorOp::Alphablend);
        }
        draw();
    }
}

int32_t ZSelector::OnEvent(ZSystemEvent& event) {
    const ZRect at = GetWindowRect();
    // Events come in window coordinates, while the item rectangles are in the selector's own.
    const int32_t x = event.x - at.left, y = event.y - at.top;
    switch (event.type) {
    case ZSystemEvent::LeftButtonDown: {
        const ZRect c = GetContentRect();
        if (x >= c.left && x <= c.right && y >= c.top && y <= c.bottom) {
            const int32_t i = ItemAtPoint(x, y);
            if (i >= 0) SetSelected(i, true);
        }
        // A press also updates the marked item, as a move to the same point would.
        [[fallthrough]];
    }
    case ZSystemEvent::MouseMove: {
        const int32_t hot = ItemAtPoint(x, y);
        if (hot != hot_) {
            hot_ = hot;
            Invalidate();
        }
        return 1;
    }
    case ZSystemEvent::MouseLeave:
        if (hot_ != -1) {
            hot_ = -1;
            Invalidate();
        }
        break;
    case ZSystemEvent::KeyDown:
        if (event.key == 37) {
            // At either end the key changes nothing and posts nothing, yet it still counts as
            // handled.
            if (GetSelected() > 0) SetSelected(GetSelected() - 1, true);
            return 1;
        }
        if (event.key == 39) {
            if (GetSelected() < int32_t(items.size()) - 1) SetSelected(GetSelected() + 1, true);
            return 1;
        }
        break;
    case ZSystemEvent::KeyUp:
        if (event.key == 37 || event.key == 39) return 1;
        break;
    default:
        break;
    }
    return ZControl::OnEvent(event);
}

int32_t ZSelector::GetCursorAt(int32_t, int32_t, ZCursor*&) {
    return 4; // link
}
