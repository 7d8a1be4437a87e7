/*
 * Splits a tracker's change into a level or a phase event by the parity of its tag 0: 6 reports
 * level 3, 7 reports phase 3.
 */
#include "editors/ZObjectEditors.h"

#include "gui/ZControl.h"

void ZSignalGeneratorEditor::OnHarmonicChanged(ZOnNotifyParams* record) {
    auto* tracker = record ? dynamic_cast<ZControl*>(record->sender) : nullptr;
    if (!tracker) return;
    const intptr_t v = tracker->GetSystemData().Lookup(0);
    ZOnItemParams<int32_t> params;
    params.sender = this;
    if (v % 2 == 0) {
        params.item = int32_t(v / 2);
        shapeHarmonicLevelChanged.Call(params);
    } else {
        params.item = int32_t((v - 1) / 2);
        shapeHarmonicPhaseChanged.Call(params);
    }
}
