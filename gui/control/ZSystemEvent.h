#pragma once
// The input record passed down a control tree. Each kind of event fills only its own fields:
// mouse events the position, the button and modifier state and the wheel delta; keys the key
// code or the character with the pointer position and the state; activation the flag and the
// control of the other window taking part.

#include <cstdint>

class ZControl;

struct ZSystemEvent {
    enum Type : int32_t {
        LeftButtonDown = 0,
        RightButtonDown = 1,
        MiddleButtonDown = 2,
        LeftButtonUp = 3,
        RightButtonUp = 4,
        MiddleButtonUp = 5,
        LeftButtonDoubleClick = 6,
        RightButtonDoubleClick = 7,
        MiddleButtonDoubleClick = 8,
        MouseMove = 9,
        MouseWheel = 10,
        MouseEnter = 11,
        MouseLeave = 12,
        KeyDown = 13,
        KeyUp = 14,
        Character = 15,
        FocusGained = 16,
        FocusLost = 17,
        Activation = 18,
        CollapseChanged = 19,
        Hidden = 20,
        MenuClosed = 21,
    };

    int32_t type = 0;
    int32_t x = 0; // window coordinates
    int32_t y = 0;
    uint8_t state = 0; // bit 0 left, 1 middle, 2 right button, 4 Ctrl, 5 Alt, 6 Shift
    int32_t key = 0;
    char16_t character = 0; // one UTF-16 unit
    int32_t wheelDelta = 0;
    uint8_t active = 0;
    ZControl* otherControl = nullptr;

    bool IsMouse() const { return type >= 0 && type < 13; }
    // Wheel steps of a delta: whole notches of 120 (truncating), a part notch one step by sign.
    static int32_t GetWheelSteps(int32_t delta) {
        if (delta >= 120 || delta <= -120) return delta / 120;
        return delta > 0 ? 1 : delta < 0 ? -1 : 0;
    }
};

// The record as the controls' own event code names it.
using ZControlEvent = ZSystemEvent;
