#pragma once
// The items of popup menus: a content (a text row with a picture cell for the standard ones), a
// command id, the event an item fires when chosen and an optional submenu; and the separator.

#include <cstdint>

#include "controls/list/ZListBoxItem.h"
#include "core/ZEvent.h"
#include "gui/ZContentRef.h"

class ZBitmap;
class ZControl;

class ZMenuItem {
public:
    enum : uint8_t { NewFlags = ZItemEnabled | ZItemHasCheckBox };
    // The row markup: the picture cell as wide as the style's widest standard icon, then the text.
    static const char* const RowMarkup;

    ZMenuItem() = default;
    // A content shown as it is.
    ZMenuItem(const ZContentRef& itemContent, int32_t value) : content(itemContent), commandId(value) {}
    // The row of a text beside the bitmap (not owned; null leaves the picture cell empty).
    ZMenuItem(const ZString& text, ZBitmap* bitmap, int32_t value);
    virtual ~ZMenuItem();
    ZMenuItem(const ZMenuItem&) = delete;
    ZMenuItem& operator=(const ZMenuItem&) = delete;

    // A disabled item showing a horizontal line, command id 0.
    static ZMenuItem* CreateSeparator();

    virtual ZContentRef GetContent(ZControl*, uint8_t) const { return content; }
    virtual int32_t Measure(ZControl* list, int32_t width, bool) const {
        return ZMeasureItemContentHeight(list, content, width);
    }
    virtual ZString GetIdentity() const { return content.GetText(); }

    uint8_t flags = NewFlags;
    ZContentRef content;
    int32_t commandId = 0;
    ZEvent<ZOnMenuParams> onChosen;
    ZControl* subMenu = nullptr; // not owned: the menu that shows it keeps it
    ZItemUserData userData;
};
