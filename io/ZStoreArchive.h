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
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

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

    // Lists of objects with a Store of their own, one sub-item of itemName per element. The list
    // holds pointers to the elements (ZList and its kind: GetCount, operator[], Add, Clear).
    //
    // A list whose elements already exist: saving replaces every sub-item of the item by one
    // new sub-item per element, in list order; loading stores the sub-items of that name into
    // the elements in order and stops at whichever ends first, so elements without an item
    // keep their values.
    template <class L>
    void StoreFixedList(L& list, const ZString& itemName) const {
        if (IsSaving()) {
            while (item->GetSubItemCount() > 0)
                item->GetSubItemAt(item->GetSubItemCount() - 1)->Delete();
            for (int32_t i = 0; i < list.GetCount(); ++i)
                list[i]->Store(ZStoreArchive(direction, item->AddSubItem(itemName)));
            return;
        }
        ZXmlItemIterator it(item, itemName);
        for (int32_t i = 0; i < list.GetCount(); ++i) {
            ZXmlItem* sub = it.Next();
            if (!sub) break;
            list[i]->Store(ZStoreArchive(direction, sub));
        }
    }
    // A list that grows with the document: saving writes one sub-item per element in place of
    // the item's earlier sub-items of that name (others stay); loading makes one new element
    // (with its defaults) per sub-item of that name, loads it and appends it, after emptying
    // the list when asked. A load that fails leaves the list as it was.
    template <class L>
    void StoreList(L& list, const ZString& itemName, bool clearFirst) const {
        using T = std::remove_pointer_t<std::remove_reference_t<decltype(list[0])>>;
        if (IsSaving()) {
            item->RemoveSubItems(itemName);
            for (int32_t i = 0; i < list.GetCount(); ++i)
                list[i]->Store(ZStoreArchive(direction, item->AddSubItem(itemName)));
            return;
        }
        std::vector<std::unique_ptr<T>> loaded;
        ZXmlItemIterator it(item, itemName);
        while (ZXmlItem* sub = it.Next()) {
            auto element = std::make_unique<T>();
            element->Store(ZStoreArchive(direction, sub));
            loaded.push_back(std::move(element));
        }
        if (clearFirst) list.Clear();
        for (auto& element : loaded)
            list.Add(element.release());
    }

    uint8_t direction = Load; // non-zero: save
    ZXmlItem* item = nullptr;
};
