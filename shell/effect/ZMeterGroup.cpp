#include "shell/effect/ZMeterGroup.h"

#include <algorithm>

#include "gui/ZGlobalWindows.h"

bool ZMeterInvalidator::IsActive() const {
    return ZGlobalWindows != nullptr && control != nullptr;
}

void ZMeterGroup::SetCount(int32_t count) {
    channelCount = count;
    firstShown = std::clamp<int32_t>(firstShown, 0, std::max<int32_t>(0, count - MaxShown));
    shownCount = std::clamp<int32_t>(count, 0, MaxShown);
    for (ZLevelMeterInterface* m : meters)
        if (m) {
            m->SetChannelCount(shownCount);
            m->SetSetting(setting);
            m->SetGroup(this);
        }
    invalidator.InvalidateAll();
}

void ZMeterGroup::SetSampleRate(double rate) {
    sampleRate = rate;
}

void ZMeterGroup::Detach() {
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

void ZMeterGroup::ResetFromClick(ZLevelMeterInterface* item, ZMeterGroup* group, bool ctrl) {
    if (!ctrl && group) {
        group->ResetAll();
        return;
    }
    if (item) item->Reset();
}
