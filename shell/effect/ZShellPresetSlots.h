#pragma once
// The eight preset slots of the maker's plug-in class: eight complete states of the plug-in, one
// of which is live. A program change or the editor asks for a slot (the requested slot); the
// switch saves the live state into the current slot and loads the requested one. The editor's
// slot selector may offer fewer than eight; it follows the switch on the GUI thread.

#include <atomic>
#include <cstdint>

#include "io/ZXmlItem.h"

class ZControl;

class ZPresetSlots {
public:
    static constexpr int32_t Count = 8;

    // The slot a program change asks for: the program modulo 8, the remainder taken toward zero
    // (as the division of negative numbers leaves it), a negative remainder giving slot 0.
    static int32_t SlotOfProgram(int32_t program);
    // A stored slot number limited to 0..7.
    static int32_t ClampSlot(int64_t slot);
    // "Preset" followed by the slot number: the name of a slot's sub-item in a stored state.
    static ZString ItemName(int32_t slot);
    // The slot's name in the selector: "A" to "H".
    static const char* SlotName(int32_t slot);
    // Whether a slot item can be switched to: an item that holds no value (nothing, or only the
    // empty groups a load of it added; it loads the defaults) or a whole
    // settings document, which holds every group a save of the settings writes ("LFOs",
    // "Controllers", "NoteControllers", "MultiParameters", "ActivePreset"). A cut item is refused
    // before anything of it is loaded.
    static bool IsLoadable(ZXmlItem& item);

    ZXmlItem& Item(int32_t slot) { return items_[ClampSlot(slot)]; }
    // A slot limited to the ones the selector offers (all eight without an editor).
    int32_t Offered(int32_t slot) const {
        const int32_t last = int32_t(ClampSlot(offered.load(std::memory_order_relaxed) - int64_t(1)));
        return slot < 0 ? 0 : slot > last ? last : slot;
    }

    int32_t current = 0;
    // Written by the audio thread (program changes), read by the switch.
    std::atomic<int32_t> requested{0};
    int32_t previous = -1; // until the first switch
    // Switches that failed because the requested slot could not be loaded (the switch reports
    // each and stays on the current slot).
    int32_t failedLoads = 0;
    ZControl* selector = nullptr;
    // The slot selector's binding: the editor binds the selector's selection to it and its change
    // handler asks for the slot it holds; every switch, done or failed, and every loaded state
    // put the current slot back into it (the showPresetSlot hook then repaints the selector).
    int32_t selected = 0;
    // How many slots the editor's selector offers; set by the editor, read on the audio thread.
    std::atomic<int32_t> offered{Count};

    // Morphing
    // While a window that reads and writes the slots runs (the ABCD pad, modal on the GUI thread),
    // a slot switch waits: the request stays and is performed once the last hold ends.
    std::atomic<int32_t> switchHolds{0};
    bool IsSwitchHeld() const { return switchHolds.load(std::memory_order_acquire) > 0; }

private:
    ZXmlItem items_[Count];
};
