// Frames and captions: the borders of a control, its caption bar, its client and content
// rectangles, the conversions between client and outer sizes, the minimal, default and
// collapsed sizes and the two hit tests.

#include <algorithm>

#include "gui/ZControl.h"
#include "styles/ZBaseStyle.h"
#include "gui/control/ZStyleControlFlags.h"
#include "styles/ZTexturedStyle.h"

namespace {

// Guards the tables indexed by control type; a type outside them must be turned away before any
// lookup.
bool IsType(int32_t type) {
    return type >= 0 && type < ZControlTypeCount;
}

bool HasCaption(ZControl* control) {
    return control->captionType != 0;
}

// Right and bottom are inclusive, hence the - 1. A size of 100 x 40 with borders 3 and 5 gives 3,
// 5, 96, 34, an area of 94 x 30. Borders larger than half the size give right < left, an empty
// rectangle.
ZRect FramedRect(ZPoint size, int32_t bx, int32_t by) {
    return ZRect{bx, by, size.x - 1 - bx, size.y - 1 - by};
}

} // namespace

ZPoint ZBaseStyle::GetEffectiveSize(ZControl* control) {
    ZPoint size{control->sizeX, control->sizeY};
    if (control->collapsed) {
        // Zero means that the axis does not collapse, so a control can shrink in height and keep
        // its width.
        if (control->collapsedSizeX != 0) size.x = control->collapsedSizeX;
        if (control->collapsedSizeY != 0) size.y = control->collapsedSizeY;
    }
    return size;
}

void ZBaseStyle::GetBorders(ZControl* control, int32_t which, int32_t& borderX, int32_t& borderY) {
    // The metric frame overrides the control type, and which then makes no difference.
    if (ZHasStyleFlag(control, ZStyleFlagMetricFrame)) {
        borderX = metrics_[ZStyleMetricWindowbordersizex];
        borderY = metrics_[ZStyleMetricWindowbordersizey];
        return;
    }
    GetElementBorders(control->controlType, which, borderX, borderY);
}

// The base style has no borders and, below, no caption bar; ZTexturedStyle supplies both from its
// own tables.
void ZBaseStyle::GetElementBorders(int32_t, int32_t, int32_t& borderX, int32_t& borderY) {
    borderX = borderY = 0;
}

int32_t ZBaseStyle::GetCaptionBarHeight(int32_t, int32_t, bool) {
    return 0;
}

void ZBaseStyle::GetCaptionRect(ZControl* control, ZRect& rect) {
    if (!HasCaption(control)) return;
    // Replaces the top instead of adding to it: with a border of 5 and a bar of 22 the area starts
    // at 22, not 27. It must therefore run after the borders have been applied.
    rect.top = GetCaptionBarHeight(control->controlType, control->captionType,
                                   ZHasStyleFlag(control, ZStyleFlagMetricFrame));
}

int32_t ZBaseStyle::ClientToSize(ZControl* control, int32_t axis, int32_t size) {
    int32_t bx, by;
    GetBorders(control, 0, bx, by);
    // Counts the two borders but no caption bar: 100 with a border of 4 becomes 108. GetFramedSize
    // is the one that includes the caption.
    return size + 2 * (axis ? by : bx);
}

int32_t ZBaseStyle::SizeToClient(ZControl* control, int32_t axis, int32_t size) {
    int32_t bx, by;
    GetBorders(control, 0, bx, by);
    // Reverses ClientToSize. Nothing is clamped, so a size below two borders gives a negative
    // result.
    return size - 2 * (axis ? by : bx);
}

void ZBaseStyle::GetFramedSize(ZControl* control, int32_t width, int32_t height, int32_t& framedWidth,
                               int32_t& framedHeight, int32_t which) {
    int32_t bx, by;
    GetBorders(control, which, bx, by);
    framedWidth = width + 2 * bx;
    // The bar takes the place of the top border, matching GetCaptionRect. For a height of 50, a
    // border of 4 and a bar of 20 the result is 74; without a caption it is 58.
    if (HasCaption(control))
        framedHeight = height + by +
                       GetCaptionBarHeight(control->controlType, control->captionType,
                                           ZHasStyleFlag(control, ZStyleFlagMetricFrame));
    else
        framedHeight = height + 2 * by;
}

void ZBaseStyle::GetClientRect(ZControl* control, ZRect& content, ZRect& client) {
    const ZPoint size = GetEffectiveSize(control);
    int32_t bx, by;
    GetBorders(control, 0, bx, by);
    content = FramedRect(size, bx, by);
    GetCaptionRect(control, content);
    // With the metric frame both rectangles have the same borders.
    if (!ZHasStyleFlag(control, ZStyleFlagMetricFrame)) GetElementBorders(control->controlType, 1, bx, by);
    client = FramedRect(size, bx, by);
    GetCaptionRect(control, client);
}

bool ZBaseStyle::IsInsideVisibleArea(ZControl* control, int32_t x, int32_t y) {
    const ZRect& r = control->visibleRect;
    // All four edges belong to the area, in line with the inclusive rectangles used here.
    return x >= r.left && x <= r.right && y >= r.top && y <= r.bottom;
}

bool ZBaseStyle::IsOnCaption(ZControl* control, int32_t, int32_t y) {
    if (HasCaption(control))
        return y < GetCaptionBarHeight(control->controlType, control->captionType, false);
    // Without a caption the top border acts as one: with a border of 4, rows 0 to 3 count. The x
    // position is not looked at in either case.
    int32_t bx, by;
    GetElementBorders(control->controlType, 1, bx, by);
    return y < by;
}

void ZBaseStyle::GetMinimalSize(ZControl* control, int32_t& width, int32_t& height) {
    if (!IsType(control->controlType)) {
        width = height = 0;
        return;
    }
    int32_t bx, by;
    GetBorders(control, 0, bx, by);
    const ZPoint minimal = minimalSizes_[control->controlType];
    // The table holds outer sizes, while the result is a client size: 60 with a border of 4 gives
    // 52.
    width = minimal.x - 2 * bx;
    height = minimal.y - 2 * by;
}

ZPoint ZBaseStyle::GetDefaultSize(ZControl* control) {
    if (!IsType(control->controlType)) return {0, 0};
    const ZPoint size = defaultSizes_[control->controlType];
    const ZPoint minimal = minimalSizes_[control->controlType];
    // Each axis is raised to the minimum on its own. Unlike GetMinimalSize, this returns an outer
    // size with the borders still in it.
    return {std::max(size.x, minimal.x), std::max(size.y, minimal.y)};
}

void ZBaseStyle::GetCollapsedSize(ZControl* control, int32_t& width, int32_t& height) {
    // Zero is also what GetEffectiveSize reads as "this axis keeps its size".
    width = 0;
    if (HasCaption(control)) {
        height = GetCaptionBarHeight(control->controlType, control->captionType,
                                     ZHasStyleFlag(control, ZStyleFlagMetricFrame));
        return;
    }
    int32_t bx, by;
    GetElementBorders(control->controlType, 1, bx, by);
    height = 2 * by;
}

// --- The textured style ---

const ZTexturedCaption* ZTexturedStyle::GetCaptionVariant(int32_t controlType, int32_t captionType) const {
    // Caption types 1 to 3 map to entries 0 to 2; 0 stands for no caption. The returned pointer
    // leads into the style's own data, so callers must not delete it, and they have to expect
    // null.
    if (captionType < 1 || captionType > 3) return nullptr;
    const ZTexturedCaptionElement* element = nullptr;
    switch (controlType) {
    case ZControlTypeWindow:
        element = &window;
        break;
    case ZControlTypePanel:
        element = &panel;
        break;
    case ZControlTypeControl:
    case ZControlTypeListbox:
    case ZControlTypeTreecontrol:
        element = &control;
        break;
    case ZControlTypeEdit:
    case ZControlTypeSwitcher:
        element = &edit;
        break;
    case ZControlTypeMenu:
        element = &menu;
        break;
    default:
        return nullptr;
    }
    return &element->captions[captionType - 1];
}

void ZTexturedStyle::GetElementBorders(int32_t controlType, int32_t, int32_t& borderX, int32_t& borderY) {
    if (!IsType(controlType)) {
        borderX = borderY = 0;
        return;
    }
    // Both values of which give the same borders here, so content and client differ only if
    // something else moves them.
    borderX = contentFrames[controlType].borderX;
    borderY = contentFrames[controlType].borderY;
}

int32_t ZTexturedStyle::GetCaptionBarHeight(int32_t controlType, int32_t captionType, bool metricFrame) {
    // A switcher draws the edit's caption but keeps its client area's top.
    if (controlType == ZControlTypeSwitcher) return 0;
    const ZTexturedCaption* caption = GetCaptionVariant(controlType, captionType);
    if (!caption) return 0;
    // A metric frame leaves out the caption's own top border: height 20 and top border 3 give 23
    // without the frame and 20 with it.
    return caption->captionHeight + (metricFrame ? 0 : caption->topBorder);
}

void ZTexturedStyle::GetClientRect(ZControl* control, ZRect& content, ZRect& client) {
    // Starts as an empty rectangle, right < left, so the test below falls through to the other
    // cases unless a tracker's button rectangle was filled in.
    ZRect button{0, 0, -1, -1};
    if (control->controlType == ZControlTypeTracker) GetTrackerButtonRect(button, control);
    if (button.right >= button.left && button.bottom >= button.top) {
        content = client = button;
    } else if (control->controlType == ZControlTypeRotator) {
        const ZPoint size = GetEffectiveSize(control);
        // A rotator uses its whole effective size, with neither borders nor caption taken off.
        content = client = ZRect{0, 0, size.x - 1, size.y - 1};
    } else {
        ZBaseStyle::GetClientRect(control, content, client);
    }
    if (!IsType(control->controlType)) return;
    const ZTexturedContentFrame& frame = contentFrames[control->controlType];
    // Both edges of an axis move by the same amount, so the rectangles shift without changing
    // size. This applies to the tracker and rotator cases too.
    for (ZRect* r : {&content, &client}) {
        r->left += frame.contentOffsetX;
        r->right += frame.contentOffsetX;
        r->top += frame.contentOffsetY;
        r->bottom += frame.contentOffsetY;
    }
}

void ZTexturedStyle::GetCollapsedSize(ZControl* control, int32_t& width, int32_t& height) {
    int32_t bx, by;
    GetElementBorders(control->controlType, 1, bx, by);
    width = 0;
    // Asks for the caption itself rather than GetCaptionBarHeight, which returns 0 for a switcher;
    // here a switcher gets the edit caption's height. With a caption height of 20 and a border of
    // 4 the result is 24, without a caption 8.
    if (const ZTexturedCaption* caption = GetCaptionVariant(control->controlType, control->captionType))
        height = caption->captionHeight + by;
    else
        height = 2 * by;
}
