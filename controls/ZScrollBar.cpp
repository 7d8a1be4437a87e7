#include "controls/ZScrollBar.h"

#include <algorithm>
#include <cmath>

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

void ZScrollBar::PlaceThumb(int32_t a, int32_t minimalLength) {
    ZWindowLock lock(this, true);
    double s = 0, e = 1;
    const double span = double(maximum_) - double(minimum_) + 1;
    if (span > 0) {
        s = std::clamp((double(position_) - minimum_) / span, 0.0, 1.0);
        e = std::clamp((double(position_) + page_ - minimum_) / span, 0.0, 1.0);
    }
    int32_t length = controlType == TypeHorizontal ? sizeX : sizeY;
    if (collapsed) {
        const int32_t c = controlType == TypeHorizontal ? collapsedSizeX : collapsedSizeY;
        if (c != 0) length = c;
    }
    const double track = double(length) - 2.0 * a;
    s *= track;
    e *= track;
    const double g = minimalLength;
    if (g > e - s + 1) {
        const double grow = (g - (e - s + 1)) / 2;
        s -= grow;
        e += grow;
        if (s < 0) {
            e -= s;
            s = 0;
        }
        if (e > track) {
            s -= e - track;
            e = track;
            s = std::max(s, 0.0);
        }
    }
    // Halves round up.
    thumbStart = a + int32_t(std::floor(s + 0.5));
    thumbEnd = a + int32_t(std::floor(e + 0.5));
}
