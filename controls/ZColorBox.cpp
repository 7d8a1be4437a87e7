/*
 * Paints a flat patch of colour with an optional content on top. A paint takes the colour from the
 * box itself or from the drawer's table, scales its alpha twice, fills the inset rectangle and
 * then lets the base class draw the content.
 */
#include "controls/ZColorBox.h"

#include "graphics/ZColorOp.h"
#include "graphics/ZDrawerToZBitmap.h"
#include "gui/control/ZStyleControlFlags.h"

ZColorBox::ZColorBox(ZControl* parent, const ZString& name, const ZContentRef& content, bool stretch)
    : ZControlContent(parent, name) {
    if (content.Get()) SetContentQuiet(content);
    tabStop = false;
    clickTransparent = true;
    passive = true;
    controlType = 1;
    SetDefaultSize();
    if (!stretch) layoutRatioX = 0;
}

ZColorBox::ZColorBox(ZControl* parent, const ZString& name)
    : ZColorBox(parent, name, ZContentRef(ZString(), 24), true) {}

void ZColorBox::GetContentSize(int32_t& width, int32_t& height) {
    const ZContentRef content = GetContent();
    if (!content.Get() || content.Get()->IsEmpty()) {
        width = 1;
        height = 1;
        return;
    }
    ZControlContent::GetContentSize(width, height);
}

void ZColorBox::PaintContent(ZDrawerToZBitmap& drawer) {
    // Cleared before the GetColor lookup below, so that the indexed colour is read without the
    // inversion.
    ZSetStyleFlags(this, ZStyleFlagInverted, false);
    ZColor c = ownColor.a != 0 ? ownColor : drawer.GetColor(colorIndex);
    // The + 1 makes 255 mean unchanged: alpha 200 stays 200 at opacity 255 and becomes 200 * 128 /
    // 256 = 100 at opacity 127.
    c.a = uint8_t(c.a * (opacity + 1) / 256);
    c.a = uint8_t(drawer.GetContentAlpha() * (c.a + 1) / 256);
    ZRect r = GetContentRect();
    r = ZRect{r.left + inset, r.top + inset, r.right - inset, r.bottom - inset};
    if (cornerRadius != 0)
        drawer.FillRoundRectangle(r, cornerRadius, c, ZColorOp::Alphablend);
    else
        drawer.FillRectangle(r, c, ZColorOp::Alphablend);
    const ZContentRef content = GetContent();
    if (content.Get() && !content.Get()->IsEmpty()) ZControlContent::PaintContent(drawer);
}
