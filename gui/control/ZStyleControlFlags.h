#pragma once
// The flags a style keeps on a control: the inverted colours the style works out when the control
// is placed, the temporary inversion a control sets while it paints a selected part, and the plain
// metric frame a window asks for instead of its element's borders. They stand in the control's
// styleFlags field.

#include <cstdint>

class ZControl;

enum : uint32_t {
    ZStyleFlagInverted = 1,        // the style's inversion chain says inverted
    ZStyleFlagTemporaryInvert = 2, // the control paints a selected part
    ZStyleFlagMetricFrame = 4,     // borders from "windowbordersizex"/"windowbordersizey"
};

uint32_t ZGetStyleFlags(ZControl* control);
// Sets or clears the given bits.
void ZSetStyleFlags(ZControl* control, uint32_t bits, bool on);
inline bool ZHasStyleFlag(ZControl* control, uint32_t bit) {
    return (ZGetStyleFlags(control) & bit) != 0;
}

// The temporary inversion a control sets while it paints a pressed or selected part: the style
// then gives the control's colours inverted in brightness.
inline bool ZGetTemporaryInversion(ZControl* control) {
    return ZHasStyleFlag(control, ZStyleFlagTemporaryInvert);
}
inline void ZSetTemporaryInversion(ZControl* control, bool on) {
    ZSetStyleFlags(control, ZStyleFlagTemporaryInvert, on);
}
