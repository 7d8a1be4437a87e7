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

namespace {

// No attribute and no text in the item or any item below it: a load of it is a load of defaults.
bool HoldsNoValue(const ZXmlItem& item) {
    if (item.GetAttributeCount() != 0 || !item.Text().IsEmpty()) return false;
    for (int32_t i = 0; i < item.GetSubItemCount(); ++i)
        if (!HoldsNoValue(*item.GetSubItemAt(i))) return false;
    return true;
}

} // namespace

bool ZPresetSlots::IsLoadable(ZXmlItem& item) {
    // An empty slot that was read once (a load adds the empty groups it looks for) is still empty.
    if (HoldsNoValue(item)) return true;
    for (const char* group : {"LFOs", "Controllers", "NoteControllers", "MultiParameters", "ActivePreset"})
        if (!item.HasSubItem(group)) return false;
    return true;
}

const char* ZPresetSlots::SlotName(int32_t slot) {
    static const char* const names[Count] = {"A", "B", "C", "D", "E", "F", "G", "H"};
    return names[ClampSlot(slot)];
}
