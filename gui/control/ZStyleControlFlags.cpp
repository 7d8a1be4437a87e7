/*
 * Reads and rewrites a control's styleFlags word; bits outside the given mask keep their value.
 */
#include "gui/control/ZStyleControlFlags.h"

#include "gui/ZControl.h"

uint32_t ZGetStyleFlags(ZControl* control) { return control->styleFlags; }

void ZSetStyleFlags(ZControl* control, uint32_t bits, bool on) {
    control->styleFlags = on ? (control->styleFlags | bits) : (control->styleFlags & ~bits);
}
