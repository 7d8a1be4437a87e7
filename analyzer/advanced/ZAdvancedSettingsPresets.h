#pragma once
// The preset hooks of the analyzer settings window: its presets are the analyzer's prefilter
// envelope. The analyzer's audio side reads the envelope, so the hooks hold the analyzer's
// settings lock exactly while the envelope's Store runs; the window is refreshed and announces
// its change only after the lock is released.
//
// The settings window saves through ZSaveAnalyzerPrefilterPreset. It loads through a checked copy
// of its own (a preset that does not parse into a shape leaves the envelope as it was), and its
// preset manager refreshes it afterwards.

#include <cstdint>

#include "core/ZLock.h"
#include "io/ZStoreArchive.h"
#include "io/ZXmlItem.h"
#include "presets/ZPresetManagerBase.h"

class ZControl;

// Asks for the name unless told not to (false when cancelled), then stores the envelope into the
// item under the lock. W offers presets (its manager), Refresh and PostChange; A (the analyzer)
// settingsLock and prefiltering.
template <class W>
bool ZSaveAnalyzerPrefilterPreset(W& window, ZXmlItem& item, int32_t count, ZControl* parent, bool noPrompt) {
    if (!window.presets.AddPresetWithPrompt(item, count, parent, noPrompt)) return false;
    ZSynchronizerGuard guard(window.analyzer->settingsLock, -1);
    window.analyzer->prefiltering.Store(ZStoreArchive(ZStoreArchive::Save, &item));
    return true;
}

// Loads the envelope from the item under the lock; after the lock is released the window is
// refreshed and posts its change. An exception from Store leaves after the lock is released, with
// neither. True.
template <class W>
bool ZLoadAnalyzerPrefilterPreset(W& window, ZXmlItem& item, ZControl*) {
    {
        ZSynchronizerGuard guard(window.analyzer->settingsLock, -1);
        window.analyzer->prefiltering.Store(ZStoreArchive(ZStoreArchive::Load, &item));
    }
    window.Refresh();
    window.PostChange();
    return true;
}
