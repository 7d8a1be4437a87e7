// Applying presets: one item, by offset, by position and at random.

#include <memory>

#include "core/ZException.h"
#include "core/ZRandomState.h"
#include "presets/ZPresetDocument.h"
#include "presets/ZPresetManagerBase.h"

namespace {

// The presets file of a navigation step, or null when it cannot be read.
std::unique_ptr<ZPresetFile> OpenForReading(ZPresetManagerBase& manager) {
    try {
        // GetPresetsFileName may first merge a waiting incoming file, so a navigation step already
        // sees its presets. Only a ZException becomes null; others pass through.
        return std::make_unique<ZPresetFile>(manager.GetPresetsFileName(), manager.GetRootName());
    } catch (const ZException&) {
        return nullptr;
    }
}

} // namespace

bool ZPresetManagerBase::LoadPresetItem(ZXmlItem& preset, ZControl* context) {
    bool changed;
    if (preset.HasAttribute("compressed")) {
        // The decoded copy lives only until the load hook returns; the stored item stays
        // compressed.
        ZXmlItem plain;
        GetPresetContent(preset, plain);
        changed = CallLoad(plain, context);
    } else {
        changed = CallLoad(preset, context);
    }
    if (changed) AnnounceLoaded();
    return changed;
}

bool ZPresetManagerBase::LoadPresetByOffset(ZControl* context, int32_t offset) {
    std::unique_ptr<ZPresetFile> file = OpenForReading(*this);
    if (!file) return false;
    // The list holds pointers into the document, so file must stay alive until the preset is
    // applied.
    ZArray<ZXmlItem*> presets;
    ZCollectPresetItems(file->GetRoot(), presets);
    const int64_t count = presets.GetCount();
    if (count == 0) return false;
    // Widened to 64 bits so that index plus offset cannot overflow.
    int64_t i = int64_t(currentPresetIndex) + offset;
    // Makes a negative position positive before the remainder: with 5 presets, index 0 and offset
    // -1, -1 + 500 = 499 and 499 % 5 = 4, the last one. Steps further back than 100 rounds land on
    // 0.
    if (i < 0) i += 100 * count;
    if (i < 0) i = 0;
    i %= count;
    LoadPresetItem(*presets[int32_t(i)], context);
    currentPresetIndex = int32_t(i);
    return true;
}

bool ZPresetManagerBase::LoadPresetByIndex(ZControl* context, int32_t index) {
    std::unique_ptr<ZPresetFile> file = OpenForReading(*this);
    if (!file) return false;
    ZArray<ZXmlItem*> presets;
    ZCollectPresetItems(file->GetRoot(), presets);
    if (index < 0 || index >= presets.GetCount()) return false;
    LoadPresetItem(*presets[index], context);
    // Set after loading, so an exception keeps the old index; a load that changed nothing still
    // moves it.
    currentPresetIndex = index;
    return true;
}

bool ZPresetManagerBase::LoadRandomPreset(ZControl* context) {
    std::unique_ptr<ZPresetFile> file = OpenForReading(*this);
    if (!file) return false;
    ZArray<ZXmlItem*> presets;
    ZCollectPresetItems(file->GetRoot(), presets);
    // Also guards the remainder below against a division by zero.
    if (presets.GetCount() == 0) return false;
    const int32_t i = int32_t((ZRandomState::Step() >> 16) % uint32_t(presets.GetCount()));
    LoadPresetItem(*presets[i], context);
    currentPresetIndex = i;
    return true;
}
