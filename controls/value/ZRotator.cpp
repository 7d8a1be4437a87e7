/*
 * Shows a value as a dial with its text in a strip beneath. The base class turns events into
 * changes of the value, and its Actualise ends in OnShown, which fetches the position to display.
 * Sizing and painting both keep the text below the dial.
 */
#include "controls/ZRotator.h"

#include <algorithm>

#include "controls/ZBorrowedDrawer.h"
#include "controls/ZControlDescription.h"
#include "graphics/ZDrawerToZBitmap.h"
#include "gui/control/ZStyle.h"
#include "values/ZValue.h"

ZRotator::ZRotator(ZControl* parent, const ZString& name, ZValue* v, bool ownsValue)
    : ZControlValue(parent, name, v, ownsValue) {
    controlType = 10;
    flags = uint8_t(flags & ~RelativeDrag);
    layoutRatioX = 0;
    layoutRatioY = 0;
    SetDefaultSize();
    // The base constructor's Actualise cannot reach this class's OnShown, since virtual calls stop
    // at the class under construction.
    if (GetValue()) Actualise();
}

void ZRotator::OnShown() {
    value = GetValue() ? GetValue()->Get01() : 0;
}

int32_t ZRotator::OnEvent(ZSystemEvent& event) {
    return HandleDialEvent(event, (event.state & Shift) != 0);
}

int32_t ZRotator::GetCursorAt(int32_t x, int32_t y, ZCursor*& cursor) {
    return DialCursor((GetMouseKeysState() & Shift) != 0);
}

void ZRotator::DescribeControl(ZXmlItem& item) {
    ZDescribeControlType(*this, item, ZControlDescriptionKind::Knob, (flags & TypingEnabled) != 0);
}

int32_t ZRotator::GetValueStripHeight(ZDrawer& drawer) {
    const ZContentRef content = GetContent();
    const ZContentData* data = content.Get();
    if (!data || data->IsEmpty()) return 0;
    return ZContentNaturalSize(content, drawer).y;
}

void ZRotator::GetContentSize(int32_t& width, int32_t& height) {
    ZWindowLock window(this, false);
    ZControlContent::GetContentSize(width, height);
    const ZContentRef content = GetContent();
    ZStyle* style = GetStyle();
    if (!style || !content.Get() || content.Get()->IsEmpty()) return;
    // The dial keeps the style's default size above the text.
    const ZPoint dial = style->GetDefaultSize(this);
    // Widths overlap and heights add: a 40 by 12 text with a 32 by 32 dial needs 40 by 44.
    width = std::max(width, dial.x);
    height += dial.y;
}

void ZRotator::PaintContent(ZDrawerToZBitmap& drawer) {
    ZWindowLock window(this, false);
    const ZContentRef content = GetContent();
    const ZContentData* data = content.Get();
    if (!data || data->IsEmpty()) return;
    const int32_t strip = GetValueStripHeight(drawer);
    ZRect r = GetContentRect();
    // Both edges are inclusive, hence the + 1: bottom 59 and strip 12 give top 48, twelve rows. A
    // strip taller than the rectangle is cut to it.
    r.top = std::max(r.top, r.bottom - strip + 1);
    if (r.right < r.left || r.bottom < r.top) return;
    data->Draw(content, drawer, r);
}
