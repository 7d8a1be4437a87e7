// A band on the clipboard, pasted as the band window pastes it: whole document, the band's own
// limits, loaded into a copy that replaces the band only when the whole load succeeded.

#include <cmath>
#include <cstdlib>

#include "equalizer/engine/TorvaneBase.h"
#include "equalizer/ui/ZClipboardManagerT.h"
#include "fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using Band = TorvaneBase::BandPoint;
    fuzz::OnClipboard("EqBand", data, size);
    Band band;
    ZClipboardManagerT<Band> manager;
    manager.Setup(&band, ZString("EqBand"), ZString("Equalizer band"), "zeqb", ZString(), ZString(), false);
    fuzz::Quietly([&] { manager.Paste(); });
    // What a paste leaves is a band the engine can take.
    if (!std::isfinite(band.x) || !std::isfinite(band.y) || !std::isfinite(band.q) || band.type < 0 ||
        band.type > 8 || band.order < 0 || !std::isfinite(band.harmonicsDepth) ||
        !std::isfinite(band.harmonicsSemitones))
        std::abort();
    return 0;
}
