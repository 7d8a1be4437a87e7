#include "controls/ZScrollBar.h"

#include <algorithm>

#include "gui/control/ZStyle.h"

ZScrollBar::ZScrollBar(ZControl* parent, const ZString& name, int32_t direction, int32_t minimum,
                       int32_t maximum, int32_t position, int32_t page, int32_t step)
    : ZControl(parent, name), minimum_(minimum), maximum_(maximum), page_(page), step_(step) {
    tabStop = false;
    if (direction == 1) {
        controlType = TypeHorizontal;
        layoutRatioX = 100;
        layoutRatioY = 0;
    } else {
        controlType = TypeVertical;
        layoutRatioX = 0;
        layoutRatioY = 100;
    }
    position_ = position;
    SetPosition(position, false);
}

void ZScrollBar::SetRange(int32_t minimum, int32_t maximum, int32_t position, int32_t page, bool notify) {
    {
        ZWindowLock lock(this, true);
        minimum_ = minimum;
        maximum_ = maximum;
        const int64_t span = int64_t(maximum) - minimum + 1;
        page_ = int32_t(std::clamp<int64_t>(page, 0, std::max<int64_t>(span, 0)));
        const int64_t last = int64_t(maximum) - page_ + 1;
        position_ = int32_t(std::max<int64_t>(std::min<int64_t>(position, last), minimum));
        SetEnabled(int64_t(maximum) >= int64_t(minimum) + page_);
    }
    Invalidate();
    if (notify) PostChange();
}

void ZScrollBar::SetPosition(int32_t position, bool notify) {
    {
        ZWindowLock lock(this, true);
        const int64_t last = int64_t(maximum_) - page_ + 1;
        const int32_t clamped = position < minimum_ ? minimum_ : int32_t(std::min<int64_t>(position, last));
        if (clamped == position_) return;
        position_ = clamped;
    }
    Invalidate();
    if (notify) PostChange();
}

void ZScrollBar::Reset(bool notify) {
    SetRange(0, 100, 0, 100, notify);
    SetEnabled(false);
}

void ZScrollBar::PostChange() {
    ZOnNotifyParams params;
    params.sender = this;
    onChange.Post(&ZGlobalEventProcessor, params);
}

void ZScrollBar::SetDirection(int32_t direction) {
    ZWindowLock lock(this, true);
    const bool horizontal = direction == 1;
    controlType = horizontal ? TypeHorizontal : TypeVertical;
    layoutRatioX = horizontal ? 100 : 0;
    layoutRatioY = horizontal ? 0 : 100;
    if (ZStyle* style = GetStyle()) {
        const ZPoint size = style->GetDefaultSize(this);
        sizeX = size.x;
        sizeY = size.y;
    }
    minSizeX = 0;
    minSizeY = 0;
}
