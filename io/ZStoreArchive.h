#pragma once
// The argument of every bidirectional Store: a direction and the object's element.
//
// One Store operation per object both saves and loads, so a field can never be saved under
// one name and loaded under another. The convention every Store applies:
// - a scalar with a default: save removes the attribute while the value equals its default
//   (reals within 1e-50) and writes it otherwise; load parses the attribute when present and
//   sets the default when absent;
// - integers decimal, reals twelve significant digits, booleans 1 and 0, texts as they are;
// - a nested object stores into the sub-archive {direction, item->GetOrAddSubItem(name)};
// - numbered groups use a name prefix and a decimal index without padding;
// - variable lists append one sub-item per element and load through ZXmlItemIterator;
// - binary payloads go through ZXmlItem::SetTextFromStream / GetTextToStream.

#include <cstdint>

#include "core/ZString.h"
#include "io/ZXmlItem.h"

struct ZStoreArchive {
    enum : uint8_t { Load = 0, Save = 1 };

    ZStoreArchive() = default;
    ZStoreArchive(uint8_t archiveDirection, ZXmlItem* archiveItem)
        : direction(archiveDirection), item(archiveItem) {}

    bool IsSaving() const { return direction != 0; }
    bool IsLoading() const { return direction == 0; }

    // The item's attribute value, or the empty text when it has none.
    ZString GetAttribute(const ZString& name) const { return item->GetAttribute(name, ZString()); }
    // The value of the item's cached attribute (after a successful HasAttribute on item).
    ZString GetAttribute() const { return item->GetAttribute(); }

    // A sub-archive of the same direction on the sub-item of that name (added when missing).
    ZStoreArchive SubArchive(const ZString& name) const {
        return ZStoreArchive(direction, item->GetOrAddSubItem(name));
    }

    uint8_t direction = Load; // non-zero: save
    ZXmlItem* item = nullptr;
};
