#pragma once
// The save and load hooks that some managed kinds share: the set of modulators, the colour editor
// and the style configuration.

#include <cstdint>

#include "core/ZLock.h"
#include "core/ZString.h"
#include "graphics/ZBitmap.h"
#include "graphics/ZColor.h"
#include "gui/ZContentRef.h"
#include "io/ZStoreArchive.h"
#include "io/ZXmlItem.h"
#include "presets/ZPresetManagerBase.h"

// The presets of all modulators together: one sub-item "LFO" followed by the decimal index per
// modulator, each holding that modulator's Store. M offers Store (const ZStoreArchive&) and Reset
// (its defaults).
template <class M>
struct ZModulatorSetPresets {
    // Asks for a name (false on cancel), then every modulator stores itself into its sub-item.
    static bool Save(ZPresetManagerBase& manager, M* const* modulators, int32_t count, ZXmlItem& item,
                     int32_t presetCount, ZControl* parent, bool noPrompt) {
        if (!manager.AddPresetWithPrompt(item, presetCount, parent, noPrompt)) return false;
        for (int32_t i = 0; i < count; ++i)
            modulators[i]->Store(ZStoreArchive(ZStoreArchive::Save,
                                               item.GetOrAddSubItem(ZString("LFO") + ZString::FromInt64(i))));
        return true;
    }
    // Under the lock every modulator loads its sub-item, or returns to its defaults when the preset
    // has none. The caller refreshes the modulator buttons after the lock is released. True.
    static bool Load(ZSynchronizer* lock, M* const* modulators, int32_t count, ZXmlItem& item) {
        ZSynchronizerGuard guard(lock, -1);
        for (int32_t i = 0; i < count; ++i) {
            if (ZXmlItem* sub = item.FindSubItem(ZString("LFO") + ZString::FromInt64(i)))
                modulators[i]->Store(ZStoreArchive(ZStoreArchive::Load, sub));
            else
                modulators[i]->Reset();
        }
        return true;
    }
};

// The colour editor's save hook: "value", the colour as hexadecimal text. True.
bool ZSaveColorPreset(ZXmlItem& item, const ZColor& color);
// The style configuration's save hook: "value0" to "value3", its four main colours. True.
bool ZSaveStyleColorsPreset(ZXmlItem& item, const ZColor (&colors)[4]);

// ---- previews of presets that carry no name ---------------------------------------------------

// A colour attribute of a preset as ZColor::ParseHex reads it; only a text of at most eight
// hexadecimal digits reaches the parser, anything else (and a missing attribute) reads as the
// empty text, opaque black.
ZColor ZPresetColorAttribute(ZXmlItem& item, const ZString& name);
// The content (made its own first when shared) takes the bitmap as its owned object, deleting the
// one it held, and shows it as its image.
void ZSetPresetPreview(ZContentRef& content, ZBitmap* bitmap);
// A new system bitmap of the size, for a preview.
ZBitmap* ZNewPresetPreviewBitmap(int32_t width, int32_t height);
