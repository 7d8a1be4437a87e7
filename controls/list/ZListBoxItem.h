#pragma once
// The items of the general list box and of lists of plain texts, and the user data they carry.

#include <cstdint>

#include "controls/list/ZListBoxSupport.h"
#include "core/ZObject.h"
#include "core/ZString.h"
#include "gui/ZContentRef.h"

class ZControl;
class ZXmlItem;

// What an item carries for its owner: nothing, a pointer it does not own (kind 1) or an object
// it owns and deletes (kind 2). The pointer is pointer-sized.
struct ZItemUserData {
    enum : int32_t { None = 0, Borrowed = 1, Owned = 2 };
    ZItemUserData() = default;
    ~ZItemUserData() { Clear(); }
    ZItemUserData(const ZItemUserData&) = delete;
    ZItemUserData& operator=(const ZItemUserData&) = delete;
    // A pointer the item does not own; an owned object held before is deleted first.
    void SetPointer(void* pointer) {
        Clear();
        kind = Borrowed;
        data = pointer;
    }
    // An object the item deletes with itself; an owned object held before is deleted first.
    void SetOwned(ZObject* object) {
        Clear();
        kind = Owned;
        data = object;
    }
    void Clear() {
        if (kind == Owned) delete static_cast<ZObject*>(data);
        kind = None;
        data = nullptr;
    }
    int32_t kind = None;
    void* data = nullptr;
};

// The height of a content at a width (its natural height for a width of 0 or less), measured
// with the drawer the control's style lends.
int32_t ZMeasureItemContentHeight(ZControl* control, const ZContentRef& content, int32_t width);

// An item of the general list box: flags, a content, user data.
struct ZListBoxItem {
    enum : uint8_t { NewFlags = ZItemEnabled | ZItemHasCheckBox };
    ZListBoxItem() = default;
    explicit ZListBoxItem(const ZContentRef& itemContent) : content(itemContent) {}
    ZListBoxItem(const ZListBoxItem&) = delete;
    ZListBoxItem& operator=(const ZListBoxItem&) = delete;

    ZContentRef GetContent(ZControl*, uint8_t) const { return content; }
    int32_t Measure(ZControl* list, int32_t width, bool) const {
        return ZMeasureItemContentHeight(list, content, width);
    }
    ZString GetIdentity() const { return content.GetText(); }
    // A new content (one line, "left,center") filled from the element's content attributes,
    // then "check" (its low two bits), "hascheckbox", "enabled" and "selected".
    void LoadFromXml(const ZXmlItem& item);

    uint8_t flags = NewFlags;
    ZContentRef content;
    ZItemUserData userData;
};

// An item of a list of plain texts: the text is shown in one line, centred vertically.
struct ZStringListBoxItem {
    enum : uint8_t { NewFlags = ZItemEnabled | ZItemHasCheckBox, TextFlags = 24 };
    ZStringListBoxItem() = default;
    explicit ZStringListBoxItem(const ZString& itemText) : text(itemText) {}
    ZStringListBoxItem(const ZStringListBoxItem&) = delete;
    ZStringListBoxItem& operator=(const ZStringListBoxItem&) = delete;

    ZContentRef GetContent(ZControl*, uint8_t) const { return ZContentRef(text, TextFlags); }
    int32_t Measure(ZControl* list, int32_t width, bool) const {
        return ZMeasureItemContentHeight(list, GetContent(list, 0), width);
    }
    ZString GetIdentity() const { return text; }

    uint8_t flags = NewFlags;
    ZString text;
    ZItemUserData userData;
};

// Reads the item flag attributes of list and tree items: "check", "hascheckbox", "enabled"
// and, for list items, "selected"; each present value sets or clears its bit.
void ZReadItemFlags(const ZXmlItem& item, uint8_t& flags, bool withSelected);
