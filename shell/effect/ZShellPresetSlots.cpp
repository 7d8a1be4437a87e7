#include "shell/effect/ZShellPresetSlots.h"

#include <algorithm>

int32_t ZPresetSlots::SlotOfProgram(int32_t program) {
    const int32_t slot = program % Count;
    return slot < 0 ? 0 : slot;
}

int32_t ZPresetSlots::ClampSlot(int64_t slot) {
    return int32_t(std::clamp<int64_t>(slot, 0, Count - 1));
}

ZString ZPresetSlots::ItemName(int32_t slot) {
    return ZString("Preset") + ZString::FromInt64(slot);
}
