/*
 * Fills a list item from its markup element and measures an item's content with the drawer lent
 * for the control.
 */
#include "controls/list/ZListBoxItem.h"

#include "controls/ZBorrowedDrawer.h"
#include "io/ZXmlItem.h"

int32_t ZMeasureItemContentHeight(ZControl* control, const ZContentRef& content, int32_t width) {
    ZBorrowedDrawer borrowed(control);
    ZDrawer& drawer = borrowed.Get();
    ZContentData empty;
    const ZContentData& data = content.Get() ? *content.Get() : empty;
    return width > 0 ? data.GetHeightForWidth(content, drawer, width, nullptr)
                     : data.MeasureHeight(content, drawer);
}

void ZReadItemFlags(const ZXmlItem& item, uint8_t& flags, bool withSelected) {
    auto bit = [&](const char* name, uint8_t mask) {
        int32_t v = 0;
        if (ZReadItemInt(item, name, v)) flags = uint8_t(v != 0 ? flags | mask : flags & ~mask);
    };
    int32_t check = 0;
    // Just the two low bits are taken, so a value of 5 stores 1, and the neighbouring flags stay
    // as they were.
    if (ZReadItemInt(item, "check", check))
        flags = uint8_t((flags & ~ZItemCheckMask) | (check & ZItemCheckMask));
    bit("hascheckbox", ZItemHasCheckBox);
    bit("enabled", ZItemEnabled);
    if (withSelected) bit("selected", ZItemSelected);
}

void ZListBoxItem::LoadFromXml(const ZXmlItem& item) {
    // A separate content is filled and assigned last, so nothing of the old one remains where the
    // element lacks an attribute; the flags, by contrast, keep their bits for missing attributes.
    ZContentRef fresh(ZString(), uint8_t(8 | ZContentData::SingleLine));
    fresh.Detach().alignment = 1; // "left,center"
    fresh.LoadFromXml(item);
    content = fresh;
    ZReadItemFlags(item, flags, true);
}
