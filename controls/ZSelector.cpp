#include "controls/ZSelector.h"

#include <algorithm>

#include "controls/ZBorrowedDrawer.h"
#include "controls/ZControlContent.h"
#include "values/ZValue.h"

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
        selected = value->GetStepIndex();
    }
}
