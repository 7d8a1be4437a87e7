#include "controls/ZButton.h"

void ZButton::SetSwitchedContent(const ZContentRef& content) {
    {
        ZWindowLock window(this, true);
        std::lock_guard<std::recursive_mutex> hold(GetContentLock());
        switchedContent_ = content;
        AdjustContent(switchedContent_);
        options |= ShowSwitchedContent;
    }
    Invalidate();
}

ZContentRef ZButton::GetContent() const {
    ZWindowLock window(const_cast<ZButton*>(this), false);
    std::lock_guard<std::recursive_mutex> hold(GetContentLock());
    if ((options & ShowSwitchedContent) && *switchedTarget_) return switchedContent_;
    return ZControlContent::GetContent();
}
