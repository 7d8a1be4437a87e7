#pragma once
// The scroller: a container child larger than the visible part, moved under it by a horizontal
// and a vertical scroll bar. The viewer is a scroller whose container shows one content.
//
// Unfinished: the children and the placement; the corner layout of the bars, the content size,
// re-layout, the wheel, markup and the viewer's content and automatic size come with the
// standard controls.

#include <cstdint>

#include "controls/ZScrollBar.h"
#include "gui/control/ZPanel.h"

class ZScroller : public ZControl {
public:
    enum : uint8_t { HorizontalBar = 1, VerticalBar = 2 };

    // The bars "hscrollbar" and "vscrollbar" (shown by the bar flags) and the "container".
    ZScroller(ZControl* parent, const ZString& name, uint8_t barFlags, int32_t type = TypeEmpty);

    // With a visible bar, the container is at least as large as the client rectangle and as its
    // own minimal size; a bar whose axis needs scrolling gets the container's extent as its range
    // and the client's as its page, and shifts the container from the client rectangle's corner
    // by its position; a bar whose axis needs none is reset (disabled). Without a bar on an axis
    // the container is as large as the client and stands at its corner.
    void Place() override;

    ZScrollBar* GetHorizontalBar() const { return horizontal_; }
    ZScrollBar* GetVerticalBar() const { return vertical_; }
    ZControl* GetContainer() const { return container_; }

private:
    ZScrollBar* horizontal_;
    ZScrollBar* vertical_;
    ZContainer* container_;
};

class ZViewer : public ZScroller {
public:
    using ZScroller::ZScroller;
};
