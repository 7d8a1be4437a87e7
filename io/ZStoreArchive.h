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

#include <cmath>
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

    // Numbered arrays: element i under prefix + the decimal index first + i ("Item0", "Item1", ...).
    // Floats are written with six digits after the point and an absent one reads 0. A byte that is
    // zero exactly when the default is zero is not written (an attribute left from before is
    // removed) and an absent one reads the default; a stored byte is limited to 0..255. Loading
    // also takes the older form, a sub-item of the element's name whose "value" is required.
    void StoreFloatArray(float* values, int count, const ZString& prefix, int first = 0) const {
        for (int i = 0; i < count; ++i) {
            const ZString name = prefix + ZString::FromInt64(first + i);
            if (IsSaving()) {
                item->SetAttribute(name, values[i]);
                continue;
            }
            double v = 0;
            if (const ZXmlItem* old = item->FindSubItem(name))
                v = ZString::ToDouble(old->GetRequiredAttribute("value"));
            else if (item->HasAttribute(name))
                v = ZString::ToDouble(item->GetAttribute());
            values[i] = std::isfinite(v) ? float(v) : 0.0f;
        }
    }
    void StoreFloatArray32(float* values, const ZString& prefix, int first = 0) const {
        StoreFloatArray(values, 32, prefix, first);
    }
    void StoreByteArray(unsigned char* values, int count, const ZString& prefix, int first,
                        unsigned char defaultValue) const {
        for (int i = 0; i < count; ++i) {
            const ZString name = prefix + ZString::FromInt64(first + i);
            if (IsSaving()) {
                if ((values[i] == 0) == (defaultValue == 0))
                    item->RemoveAttribute(name);
                else
                    item->SetAttribute(name, int32_t(values[i]));
                continue;
            }
            int64_t v = defaultValue;
            if (const ZXmlItem* old = item->FindSubItem(name))
                v = ZString::ToInt64(old->GetRequiredAttribute("value"));
            else if (item->HasAttribute(name))
                v = ZString::ToInt64(item->GetAttribute());
            values[i] = static_cast<unsigned char>(v < 0 ? 0 : v > 255 ? 255 : v);
        }
    }

    uint8_t direction = Load; // non-zero: save
    ZXmlItem* item = nullptr;
};
