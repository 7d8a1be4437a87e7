#pragma once
// The frequency-areas overlay of the band display, as far as the equalizer's state needs it.
//
// Unfinished: stand-in until the analyzer's graphs (analyzer/, on the controls) land the overlay graph itself
// (its items, rows, drawing, editor and presets). Until then the overlay keeps its "Areas" element exactly as
// it was read and writes it back unchanged, so a state document loses nothing on a round trip.

#include <memory>

#include "io/ZStoreArchive.h"
#include "io/ZXmlItem.h"

class ZValueFrequencyLog;

template <class V>
class ZAreasGraphT {
public:
    ZAreasGraphT() = default;
    ZAreasGraphT(const ZAreasGraphT&) = delete;
    ZAreasGraphT& operator=(const ZAreasGraphT&) = delete;

    // Load keeps a copy of the element (attributes and sub-items); save writes the kept copy back
    // into the element, or leaves it empty when nothing was ever loaded.
    void Store(const ZStoreArchive& archive) {
        if (!archive.item) return;
        if (archive.IsLoading()) {
            kept_ = std::make_unique<ZXmlItem>();
            kept_->CopyFrom(*archive.item);
        } else if (kept_) {
            const ZString name = archive.item->GetName();
            archive.item->CopyFrom(*kept_);
            archive.item->SetName(name);
        }
    }

private:
    std::unique_ptr<ZXmlItem> kept_;
};
