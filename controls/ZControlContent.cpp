#include "controls/ZControlContent.h"

ZControlContent::~ZControlContent() = default;

void ZControlContent::SetContent(const ZContentRef& content) {
    {
        std::lock_guard<std::recursive_mutex> hold(lock_);
        content_ = content;
        AdjustContent(content_);
    }
    Refresh();
}

ZContentRef ZControlContent::GetContent() const {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    return content_;
}
