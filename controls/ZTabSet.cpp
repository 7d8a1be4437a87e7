#include "controls/ZTabSet.h"

#include <algorithm>

#include "controls/ZBorrowedDrawer.h"
#include "controls/ZControlContent.h"
#include "io/ZXmlItem.h"

namespace {
// The style metrics of a tab's edges and of the overlap of neighbouring tabs.
constexpr int32_t TabSetLeftSize = 12, TabSetRightSize = 13, TabSetOverlapSize = 14;
} // namespace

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
        if (size.y < tallest && data && data->IsWrapping()) {
            const int32_t narrower = data->GetWidthForHeight(tab.content, drawer, available);
            if (narrower < size.x) size.x = narrower;
            size.y = available;
        }
        sum += size.x;
        widest = std::max(widest, size.x);
        tallest = std::max(tallest, size.y);
    }
    if (!(options & FitAllButtons))
        width = widest + left + right;
    else if (options & EqualWidths)
        width = count * (widest + left + right) - overlap * (count - 1);
    else
        width = count * (left + right) + sum - overlap * (count - 1);
    height = tallest;
}

int32_t ZTabSet::TabAtPoint(int32_t x, int32_t y) const {
    for (size_t i = 0; i < tabs.size(); ++i) {
        const ZRect& r = tabs[i].rect;
        if (x >= r.left && x <= r.right && y >= r.top && y <= r.bottom) return int32_t(i);
    }
    return -1;
}

int32_t ZTabSet::GetCursorAt(int32_t x, int32_t y, ZCursor*& cursor) {
    if (TabAtPoint(x, y) >= 0) return CursorLink;
    return ZControl::GetCursorAt(x, y, cursor);
}

int32_t ZTabSet::PreviewEvent(ZControl*, ZSystemEvent& event) {
    if (selected < 0 || selected >= int32_t(tabs.size())) return 0;
    ZControl* page = tabs[size_t(selected)].page;
    if (!page) return 0;
    if (event.type == ZSystemEvent::KeyDown) {
        return page->onKeyboardShortcut.Post(&ZGlobalEventProcessor, ZShortcutParams(page, event, 0)) ? 1 : 0;
    }
    if (event.type == ZSystemEvent::KeyUp)
        return page->onKeyboardShortcut.HasShortcut(event.key, event.state) ? 1 : 0;
    return 0;
}

bool ZTabSet::SaveState(ZXmlItem& item) {
    ZWindowLock lock(this, false);
    ZControl::SaveState(item);
    item.SetAttribute(ZString("selected"), selected);
    return true;
}

void ZTabSet::LoadState(ZXmlItem& item) {
    ZWindowLock lock(this, true);
    ZControl::LoadState(item);
    const ZString key("selected");
    if (!item.HasAttribute(key)) return;
    const int64_t read = ZString::ToInt64(item.GetAttribute(key, ZString()), 10);
    const int64_t last = std::max<int64_t>(int64_t(tabs.size()) - 1, 0);
    selected = int32_t(std::clamp<int64_t>(read, 0, last));
    Invalidate();
}
