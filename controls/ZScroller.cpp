#include "controls/ZScroller.h"

#include <algorithm>

ZScroller::ZScroller(ZControl* parent, const ZString& name, uint8_t barFlags, int32_t type)
    : ZControl(parent, name) {
    tabStop = false;
    controlType = type;
    horizontal_ = new ZScrollBar(this, ZString("hscrollbar"), 1, 0, 100, 0, 10, 16);
    horizontal_->visible = (barFlags & HorizontalBar) != 0;
    vertical_ = new ZScrollBar(this, ZString("vscrollbar"), 2, 0, 100, 0, 10, 16);
    vertical_->visible = (barFlags & VerticalBar) != 0;
    container_ = new ZContainer(this, ZString("container"), false);
}

void ZScroller::Place() {
    ZControl::Place();
    const bool withHorizontal = horizontal_->visible, withVertical = vertical_->visible;
    if (!withHorizontal && !withVertical) return;
    const int32_t clientWidth = clientRect.right - clientRect.left + 1;
    const int32_t clientHeight = clientRect.bottom - clientRect.top + 1;
    const int32_t width = std::max(container_->minSizeX, clientWidth);
    const int32_t height = std::max(container_->minSizeY, clientHeight);
    if (withHorizontal) {
        if (clientWidth < width)
            horizontal_->SetRange(0, width, horizontal_->GetPosition(), clientWidth, false);
        else
            horizontal_->Reset(false);
        container_->posX = clientRect.left - horizontal_->GetPosition();
        container_->sizeX = width;
    } else {
        container_->posX = clientRect.left;
        container_->sizeX = clientWidth;
    }
    if (withVertical) {
        if (clientHeight < height)
            vertical_->SetRange(0, height, vertical_->GetPosition(), clientHeight, false);
        else
            vertical_->Reset(false);
        container_->posY = clientRect.top - vertical_->GetPosition();
        container_->sizeY = height;
    } else {
        container_->posY = clientRect.top;
        container_->sizeY = clientHeight;
    }
}
