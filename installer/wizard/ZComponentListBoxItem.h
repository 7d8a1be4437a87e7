#pragma once
// The component list of the wizard: an item that builds its own STML content once, the
// component item (one name over one or more "files" or "copy" entries of the definition) and
// the list box over such items.

#include <cstdint>

#include "controls/ZListBoxT.h"
#include "controls/list/ZListBoxItem.h"
#include "controls/list/ZListBoxSupport.h"
#include "core/ZArray.h"
#include "core/ZList.h"
#include "core/ZString.h"
#include "gui/ZContentRef.h"

class ZControl;
class ZSTML;
class ZXmlItem;

// The flags byte every list item carries (bits of ZItemFlags).
struct ZListBoxItemBaseWithFeatures {
    uint8_t flags = ZItemEnabled | ZItemHasCheckBox;
};

template <int N>
struct ZSTMLListBoxItem : public ZListBoxItemBaseWithFeatures {
    ZSTMLListBoxItem() = default;
    ZSTMLListBoxItem(const ZSTMLListBoxItem&) = delete;
    ZSTMLListBoxItem& operator=(const ZSTMLListBoxItem&) = delete;
    virtual ~ZSTMLListBoxItem() = default;

    // A new document for the item.
    virtual ZSTML* CreateSTML(ZControl* list, bool selected) = 0;

    // Built on first use and kept: the content does not change with the selection.
    ZContentRef GetContent(ZControl* list, uint8_t state) {
        if (!content.Get()) content = ZContentRef(CreateSTML(list, (state & ZItemSelected) != 0));
        return content;
    }
    int32_t Measure(ZControl* list, int32_t width, bool) {
        return ZMeasureItemContentHeight(list, GetContent(list, 0), width);
    }

    ZContentRef content;
    ZContentRef secondContent; // never filled by the installer
};

// One component: the definition entries of one name (not owned; they belong to the definition).
struct ZComponentListBoxItem : public ZSTMLListBoxItem<0> {
    // Unticked, enabled, with a check box; the description is the entry's text.
    ZComponentListBoxItem(ZXmlItem* entry, const ZString& componentName);

    // "<b>name</b><justify>description".
    ZSTML* CreateSTML(ZControl* list, bool selected) override;
    ZString GetIdentity() const { return name; }

    ZArray<ZXmlItem*> entries;
    ZString name;
    ZString description;
};

using ZComponentListBox = ZListBoxT<ZList<ZComponentListBoxItem, 2>>;
