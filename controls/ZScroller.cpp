/*
 * Shows a content larger than its window through two optional bars, and can size a text viewer to
 * the screen. Placing is the centre: it compares the container's minimal size with the client
 * rectangle, hands ranges and pages to the bars, then shifts the container by the positions they
 * hold. The scroll state lives in the bars, and a change of theirs merely asks for a refresh. The
 * viewer adds a wrapped label as the container's overlay, and the height that label needs feeds
 * the same placing.
 */
#include "controls/ZScroller.h"

#include <algorithm>
#include <cmath>

#include "controls/ZBorrowedDrawer.h"
#include "controls/ZStatic.h"
#include "gui/control/ZSystemEvent.h"
#include "gui/layout/ZLayout.h"
#include "io/ZXmlItem.h"

namespace {

constexpr int32_t ScrollerLayoutSpace = 1; // the style metric "scrollerlayoutspace"

} // namespace

ZScroller::ZScroller(ZControl* parent, const ZString& name, uint8_t barFlags, int32_t type)
    : ZControl(parent, name) {
    tabStop = false;
    controlType = type;
    auto* corner = new ZLayoutCorner(this);
    if (ZStyle* style = GetStyle()) corner->layoutSpace = style->GetMetric(ScrollerLayoutSpace);
    // Range, page and position are placeholders here; Place gives a visible bar its real ones.
    horizontal_ = new ZScrollBar(this, ZString("hscrollbar"), 1, 0, 100, 0, 10, 1);
    horizontal_->onChange.AddHandler(this, &ZScroller::OnBarChanged);
    horizontal_->SetStep(16);
    horizontal_->visible = (barFlags & HorizontalBar) != 0;
    corner->GetBottom().AddControl(horizontal_);
    vertical_ = new ZScrollBar(this, ZString("vscrollbar"), 2, 0, 100, 0, 10, 1);
    vertical_->onChange.AddHandler(this, &ZScroller::OnBarChanged);
    vertical_->SetStep(16);
    vertical_->visible = (barFlags & VerticalBar) != 0;
    corner->GetRight().AddControl(vertical_);
    // The container is not handed to the corner layout, so Place has to set its position and size
    // itself.
    container_ = new ZContainer(this, ZString("container"), false);
    SetDefaultSize();
}

void ZScroller::Place() {
    ZControl::Place();
    const bool withHorizontal = horizontal_->visible, withVertical = vertical_->visible;
    const int32_t clientWidth = clientRect.right - clientRect.left + 1;
    const int32_t clientHeight = clientRect.bottom - clientRect.top + 1;
    if (!withHorizontal && !withVertical) {
        container_->posX = clientRect.left;
        container_->posY = clientRect.top;
        container_->sizeX = clientWidth;
        container_->sizeY = clientHeight;
        return;
    }
    const int32_t width = std::max(container_->minSizeX, clientWidth);
    int32_t height = std::max(container_->minSizeY, clientHeight);
    // A plastic content (a wrapped text) needs the height of its width.
    ZControl* overlay = container_->GetOverlayControl();
    // The text is measured at the width the container is about to get: the scrolled width with a
    // horizontal bar, the client width without one.
    if (overlay && overlay->plastic && overlay->visible)
        height = std::max(height, overlay->GetSideLayoutSize(0, withHorizontal ? width : clientWidth));
    if (withHorizontal) {
        // Notification is off because a notified change would reach OnBarChanged and ask for a
        // refresh in the middle of placing. With a client 300 wide, a container 500 wide and
        // position 100, the container starts 100 pixels left of the client's edge.
        if (clientWidth < width)
            horizontal_->SetRange(0, width, horizontal_->GetPosition(), clientWidth, false);
        else
            horizontal_->Reset(false);
        // The position is read after SetRange or Reset, which may just have lowered it; an earlier
        // reading could leave the container shifted too far after the window grew.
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

void ZScroller::GetContentSize(int32_t& width, int32_t& height) {
    ZWindowLock lock(this, false);
    // A scrolled axis does not force the content's full extent on the parent, since the bar makes
    // the rest reachable.
    if (!horizontal_->visible) width = container_->minSizeX;
    if (!vertical_->visible) height = container_->minSizeY;
}

void ZScroller::Actualise() {
    // Place reads the container's minimal sizes, so they must be renewed before the refresh.
    container_->DetectMinimalSizes();
    Refresh();
}

int32_t ZScroller::OnEvent(ZSystemEvent& event) {
    if (event.type == ZSystemEvent::MouseWheel && vertical_->visible) return vertical_->OnEvent(event);
    return ZControl::OnEvent(event);
}

void ZScroller::LoadFromXml(ZXmlItem& item) {
    ZControl::LoadFromXml(item);
    ZWindowLock lock(this, true);
    for (ZScrollBar* bar : {horizontal_, vertical_}) {
        const ZString key = bar->name;
        // A missing attribute keeps the visibility chosen by the constructor's bar flags.
        if (item.HasAttribute(key))
            bar->visible = ZString::ToInt64(item.GetAttribute(key, ZString()), 10) != 0;
    }
}

ZViewer::ZViewer(ZControl* parent, const ZString& name, const ZContentRef& content, bool autoSize)
    : ZScroller(parent, name, VerticalBar, TypePanel) {
    new ZLayoutOccupyBorder(this, 10, 10, 10, 10);
    ZControl* container = GetContainer();
    static_ = new ZStaticMultiLine(container, ZString("static"), content);
    static_->layoutRatioX = 100;
    static_->layoutRatioY = 100;
    static_->minClientSizeX = 200;
    static_->plastic = true;
    container->SetOverlayControl(static_);
    if (!autoSize) return;
    ZRect work;
    GetWindowWorkArea(work);
    const int32_t halfWidth = (work.right - work.left + 1) / 2, halfHeight = (work.bottom - work.top + 1) / 2;
    // Measuring text needs a drawer, which is borrowed for the label because nothing is being
    // painted yet.
    ZBorrowedDrawer borrowed(static_);
    ZDrawer& drawer = borrowed.Get();
    const ZContentRef shown = static_->GetContent();
    ZContentData empty;
    const ZContentData& data = shown.Get() ? *shown.Get() : empty;
    const ZPoint natural = data.Measure(shown, drawer);
    int32_t w = natural.x, h = natural.y;
    bool settled = false;
    if (w > halfWidth) {
        w = halfWidth;
        h = data.GetHeightForWidth(shown, drawer, w, nullptr);
        // At half the work area both ways the size is final, and the text beyond it is left to the
        // vertical bar.
        if (h > halfHeight) {
            h = halfHeight;
            settled = true;
        }
    }
    // The height test also keeps the division below from having a zero divisor.
    if (!settled && halfHeight > 0) {
        // The width that gives the text block the work area's proportions at the same area.
        const double balanced = std::sqrt(double(h) * double(w) * double(halfWidth) / double(halfHeight));
        // With halves of 960 and 540 and a text measured at 960 by 80, the balanced width is 369,
        // above the floor of 240; the height is then measured again for it.
        w = std::max(halfWidth / 4, int32_t(balanced));
        h = data.GetHeightForWidth(shown, drawer, w, nullptr);
    }
    static_->minClientSizeX = w;
    static_->minClientSizeY = h;
    minClientSizeX = w;
    minClientSizeY = h;
}
