#pragma once
// The scroller: a container child larger than the visible part, moved under it by a horizontal
// and a vertical scroll bar, which a corner layout keeps along the bottom and the right. The
// wheel anywhere over it scrolls the vertical bar. The viewer is a scroller whose container shows
// one content (text or STML) in a wrapped label, and which can choose a pleasant size for it.

#include <cstdint>

#include "controls/ZScrollBar.h"
#include "gui/control/ZPanel.h"

class ZStaticMultiLine;

class ZScroller : public ZControl {
public:
    enum : uint8_t { HorizontalBar = 1, VerticalBar = 2 };

    // The bars "hscrollbar" and "vscrollbar" (shown by the bar flags, 16 pixels a step, each
    // change re-placing the scroller) and the "container"; the style's default size.
    ZScroller(ZControl* parent, const ZString& name, uint8_t barFlags, int32_t type = TypeEmpty);

    // With a visible bar, the container is at least as large as the client rectangle and as its
    // own minimal size (a plastic overlay content: the height it needs at that width); a bar whose axis needs
    // scrolling gets the container's extent as its range and the client's as its page, and shifts the
    // container from the client rectangle's corner by its position; a bar whose axis needs none is reset
    // (disabled). Without a bar on an axis the container is as large as the client and stands at its corner.
    void Place() override;
    // Along an axis without a visible bar the container's minimal size; else as given.
    void GetContentSize(int32_t& width, int32_t& height) override;
    uint8_t GetFillFlags() override { return 3; }
    // The container's minimal sizes again, then a refresh.
    void Actualise() override;
    // The wheel goes to the visible vertical bar.
    int32_t OnEvent(ZSystemEvent& event) override;
    // "hscrollbar" and "vscrollbar": non-zero shows the bar.
    void LoadFromXml(ZXmlItem& item) override;

    ZScrollBar* GetHorizontalBar() const { return horizontal_; }
    ZScrollBar* GetVerticalBar() const { return vertical_; }
    ZControl* GetContainer() const { return container_; }

private:
    void OnBarChanged(ZOnNotifyParams*) { Refresh(); }

    ZScrollBar* horizontal_;
    ZScrollBar* vertical_;
    ZContainer* container_;
};

class ZViewer : public ZScroller {
public:
    using ZScroller::ZScroller;
    // A vertical bar, a border of 10, the content in the wrapped label "static" (at least 200
    // wide, its height following its width). With autoSize the text gets the proportions of the
    // work area: half its width at most, half its height at most.
    ZViewer(ZControl* parent, const ZString& name, const ZContentRef& content, bool autoSize);

    ZStaticMultiLine* GetStatic() const { return static_; }

private:
    ZStaticMultiLine* static_ = nullptr;
};
