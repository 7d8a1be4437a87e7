#include "controls/ZControlContent.h"

#include "graphics/ZDrawer.h"

ZControlContent::~ZControlContent() = default;

void ZControlContent::Replace(const ZContentRef& content) {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    content_ = content;
    AdjustContent(content_);
}

void ZControlContent::SetContent(const ZContentRef& content) {
    {
        ZWindowLock window(this, true);
        Replace(content);
    }
    Invalidate();
}

void ZControlContent::SetContentQuiet(const ZContentRef& content) {
    Replace(content);
}

ZContentRef ZControlContent::GetContent() const {
    ZWindowLock window(const_cast<ZControlContent*>(this), false);
    std::lock_guard<std::recursive_mutex> hold(lock_);
    return content_;
}

ZPoint ZControlContent::MeasureContent(ZDrawer& drawer, bool plastic) const {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    const ZContentData* data = content_.Get();
    if (!data) {
        ZContentData empty;
        return plastic ? ZPoint{empty.MinimalWidth(content_, drawer), empty.MeasureHeight(content_, drawer)}
                       : empty.Measure(content_, drawer);
    }
    if (plastic) return {data->MinimalWidth(content_, drawer), data->MeasureHeight(content_, drawer)};
    return data->Measure(content_, drawer);
}

int32_t ZControlContent::ComputePlasticSizeWith(ZDrawer& drawer, int32_t axis, int32_t size) const {
    ZWindowLock window(const_cast<ZControlContent*>(this), false);
    std::lock_guard<std::recursive_mutex> hold(lock_);
    ZContentData empty;
    const ZContentData& data = content_.Get() ? *content_.Get() : empty;
    if (axis != 0) return data.GetWidthForHeight(content_, drawer, size);
    return data.GetHeightForWidth(content_, drawer, size, nullptr);
}
