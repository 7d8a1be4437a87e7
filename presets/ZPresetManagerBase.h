#pragma once
// The part of a preset manager that objects store with their own settings.
//
// Unfinished: stand-in until the preset management's owner lands the manager base (preset files,
// lists, loading and saving); it keeps the name, the bound object and the current preset index.

#include <cstdint>

#include "core/ZString.h"
#include "io/ZStoreArchive.h"
#include "io/ZXmlItem.h"

class ZPresetManagerBase {
public:
    ZPresetManagerBase() = default;
    ZPresetManagerBase(const ZPresetManagerBase&) = delete;
    ZPresetManagerBase& operator=(const ZPresetManagerBase&) = delete;

    // Saving writes the current preset index as "CurrentPresetIndex"; loading reads it when
    // present and keeps the index otherwise.
    void StoreCurrentPresetIndex(const ZStoreArchive& archive) {
        if (archive.IsSaving()) {
            archive.item->SetAttribute("CurrentPresetIndex", currentPresetIndex);
        } else if (archive.item->HasAttribute("CurrentPresetIndex")) {
            const int64_t v = ZString::ToInt64(archive.item->GetAttribute());
            currentPresetIndex = int32_t(v < INT32_MIN ? INT32_MIN : v > INT32_MAX ? INT32_MAX : v);
        }
    }

    ZString name;
    void* owner = nullptr;
    int32_t currentPresetIndex = -1; // none chosen
};
