/*
 * Passes the shell's meter calls on to those meters of the group that are present, then asks for
 * one repaint of the whole group. Empty slots are skipped, so the group also works before the
 * editor has filled it and after Detach. Update and ApplyChannelVisibility do nothing unless the
 * window system and a control exist.
 */
#include "shell/effect/ZMeterGroup.h"

#include <algorithm>
#include <cmath>

#include "gui/ZGlobalWindows.h"

bool ZMeterInvalidator::IsActive() const {
    return ZGlobalWindows != nullptr && control != nullptr;
}

void ZMeterInvalidator::Attach(void* aControl) {
    control = aControl;
    repaint_.SetControl(static_cast<ZControl*>(aControl));
}

void ZMeterInvalidator::Detach() {
    control = nullptr;
    repaint_.SetControl(nullptr);
}

void ZMeterGroup::SetCount(int32_t count) {
    // Twelve channels with firstShown at 6 pull firstShown back to 4, so channels 4 to 11 stay
    // shown; five channels give firstShown 0 and five bars.
    channelCount = count;
    firstShown = std::clamp<int32_t>(firstShown, 0, std::max<int32_t>(0, count - MaxShown));
    shownCount = std::clamp<int32_t>(count, 0, MaxShown);
    for (ZLevelMeterInterface* m : meters)
        if (m) {
            m->SetChannelCount(shownCount);
            m->SetTimeBase(timeBase);
            m->SetGroup(this);
        }
    invalidator.InvalidateAll();
}

void ZMeterGroup::SetTimeBase(double rate, bool force) {
    if (!force && std::abs(timeBase - rate) < 1e-50) return;
    timeBase = rate;
    for (ZLevelMeterInterface* m : meters)
        if (m) {
            m->SetTimeBase(rate);
            m->SetGroup(this);
        }
}

void ZMeterGroup::Detach() {
    // Only the pointers are dropped; the meter objects are not deleted here.
    for (ZLevelMeterInterface*& m : meters)
        m = nullptr;
    control = nullptr;
    invalidator.Detach();
}

void ZMeterGroup::ResetAll() {
    for (ZLevelMeterInterface* m : meters)
        if (m) m->Reset();
    invalidator.InvalidateAll();
}

void ZMeterGroup::ClearMaxima() {
    for (ZLevelMeterInterface* m : meters)
        if (m) m->ClearMaximum();
    invalidator.InvalidateAll();
}

void ZMeterGroup::Update() {
    if (!IsActive()) return;
    for (ZLevelMeterInterface* m : meters)
        if (m) m->UpdateText();
    invalidator.InvalidateAll();
}

void ZMeterGroup::ApplyChannelVisibility() {
    if (!IsActive()) return;
    for (ZLevelMeterInterface* m : meters)
        if (m) m->ApplyChannelVisibility();
    invalidator.InvalidateAll();
}

void ZMeterGroup::ResetFromClick(ZLevelMeterInterface* item, ZMeterGroup* group, bool ctrl) {
    if (!ctrl && group) {
        group->ClearMaxima();
        return;
    }
    if (item) item->ClearMaximum();
}
