// New settings blended from existing presets.

#include <cmath>
#include <memory>

#include "core/ZException.h"
#include "core/ZRandomState.h"
#include "presets/ZPresetData.h"
#include "presets/ZPresetDocument.h"
#include "presets/ZPresetManagerBase.h"

namespace {

// One draw: the stepped state's bits 16 to 31.
uint32_t Draw() {
    return ZRandomState::Step() >> 16;
}

// The folder directly under root whose "Name" is name (without case or accents).
ZXmlItem* FindFolder(ZXmlItem& root, const char* name) {
    for (int32_t i = 0; i < root.GetSubItemCount(); ++i) {
        ZXmlItem* sub = root.GetSubItemAt(i);
        if (ZIsDirectoryItem(*sub) && sub->HasAttribute("Name") &&
            ZString::CompareNoCase(sub->GetAttribute(), ZString(name)) == 0)
            return sub;
    }
    return nullptr;
}

// The plain content of pool entry i, which leaves the pool.
void TakeFromPool(ZArray<ZXmlItem*>& pool, ZXmlItem& out) {
    // The pool must not be empty, because the draw is reduced modulo its count: with 5 entries, a
    // draw of 13 takes index 3. Removing the entry afterwards keeps it from being drawn again.
    const int32_t i = int32_t(Draw() % uint32_t(pool.GetCount()));
    ZPresetManagerBase::GetPresetContent(*pool[i], out);
    pool.RemoveAt(i);
}

} // namespace

int32_t ZPresetManagerBase::RandomizeUsingPresets() {
    std::unique_ptr<ZPresetFile> file;
    try {
        file = std::make_unique<ZPresetFile>(GetPresetsFileName(), GetRootName());
    } catch (const ZException&) {
        return 0;
    }
    ZXmlItem& root = file->GetRoot();
    ZXmlItem* folder = FindFolder(root, "Randomizer");
    bool multi = false;
    // Without a "Randomizer" folder the multi folder is tried at once; with one, an odd draw turns
    // to it. When neither exists, the pool is collected from the root.
    if (!folder || (Draw() & 1u)) {
        if (ZXmlItem* multiFolder = FindFolder(root, "Randomizer Multi")) {
            folder = multiFolder;
            multi = true;
        }
    }
    ZArray<ZXmlItem*> pool;
    ZCollectPresetItems(folder ? *folder : root, pool);
    const int32_t n = pool.GetCount();
    if (n <= 1) return 0;

    int32_t extra;
    if (multi) {
        extra = n / 2 < 8 ? n / 2 : 8;
    } else {
        // Roughly the cube root, held to 1 to 5: 2 presets give 1, 9 give 2, 300 give 5. As n is
        // at least 2, the extra + 1 draws fit the pool here and with the multi rule of n / 2.
        extra = int32_t(std::pow(double(n), 0.3333));
        extra = extra > 5 ? 5 : extra < 1 ? 1 : extra;
    }

    ZXmlItem result;
    TakeFromPool(pool, result);
    for (int32_t k = 0; k < extra; ++k) {
        ZXmlItem other;
        TakeFromPool(pool, other);
        result.MixRandomly(other, true);
    }
    result.GetOrAddSubItem("ActivePreset")->SetAttribute("Edit", "1");

    if (!CallLoad(result, refreshControl)) return 0;
    AnnounceLoaded();
    // Computed in 64 bits so the square cannot overflow before the clamp: 50000 presets make
    // 2500000000, which is returned as INT32_MAX.
    const int64_t size = multi ? int64_t(n) * n : n;
    return int32_t(size > INT32_MAX ? INT32_MAX : size);
}
