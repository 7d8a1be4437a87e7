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

bool ZPresetSlots::IsLoadable(ZXmlItem& item) {
    if (item.GetAttributeCount() == 0 && item.GetSubItemCount() == 0 && item.Text().IsEmpty()) return true;
    for (const char* group : {"LFOs", "Controllers", "NoteControllers", "MultiParameters", "ActivePreset"})
        if (!item.HasSubItem(group)) return false;
    return true;
}

const char* ZPresetSlots::SlotName(int32_t slot) {
    static const char* const names[Count] = {"A", "B", "C", "D", "E", "F", "G", "H"};
    return names[ClampSlot(slot)];
}
