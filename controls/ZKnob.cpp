#include "controls/ZKnob.h"

#include <algorithm>

#include "controls/ZBorrowedDrawer.h"

void ZKnob::Actualise() {
    Invalidate();
}

void ZKnob::SetValueContent(const ZContentRef& content) {
    {
        ZWindowLock window(this, true);
        std::lock_guard<std::recursive_mutex> hold(GetContentLock());
        value_ = content;
    }
    Invalidate();
}

ZContentRef ZKnob::GetValueContent() const {
    std::lock_guard<std::recursive_mutex> hold(GetContentLock());
    return value_;
}

void ZKnob::GetContentSize(int32_t& width, int32_t& height) {
    ZWindowLock window(this, false);
    std::lock_guard<std::recursive_mutex> hold(GetContentLock());
    Actualise();
    ZControlContent::GetContentSize(width, height);
    // The value text is measured in the control's second font.
    const int32_t font = fontIndex;
    fontIndex = 1;
    ZPoint value;
    try {
        ZBorrowedDrawer borrowed(this);
        value = ZContentNaturalSize(value_, borrowed.Get());
    } catch (...) {
        fontIndex = font;
        throw;
    }
    fontIndex = font;
    width = std::max(width, value.x);
    height = std::max(height, value.y);
}
