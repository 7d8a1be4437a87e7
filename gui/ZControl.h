#pragma once
// The control base.
//
// Unfinished: the least the preset engine and the dialogs need until the window system's owner
// lands the control core (placement, painting, input, windows and their locks). It keeps what
// every control has already: the refresh request and the mouse-button and modifier state of the
// window system.

#include <atomic>
#include <cstdint>

#include "core/ZEventTarget.h"

class ZControl : public ZEventTarget {
public:
    // The bits of GetMouseKeysState.
    enum : uint8_t { LeftButton = 1, MiddleButton = 2, RightButton = 4, Ctrl = 16, Alt = 32, Shift = 64 };

    ZControl() = default;
    ~ZControl() override;
    ZControl(const ZControl&) = delete;
    ZControl& operator=(const ZControl&) = delete;

    // After a change of content or geometry: re-places and repaints the control when its window is
    // shown. Without a window system nothing is shown; the request is only counted.
    void Refresh();
    int32_t GetRefreshCount() const { return refreshCount_.load(std::memory_order_relaxed); }

    // The current mouse-button and modifier state of the window system: bit 0 left, bit 1 middle,
    // bit 2 right button, bit 4 Ctrl, bit 5 Alt, bit 6 Shift.
    static uint8_t GetMouseKeysState();

private:
    std::atomic<int32_t> refreshCount_{0};
};

// Where GetMouseKeysState reads the state: the window system's back end installs its reader; with
// none installed the state is 0 (no button, no modifier). Null restores that.
using ZMouseKeysStateHook = uint8_t (*)();
void ZSetMouseKeysStateHook(ZMouseKeysStateHook hook);
