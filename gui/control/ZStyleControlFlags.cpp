#include "gui/control/ZStyleControlFlags.h"

#include "gui/ZControl.h"

uint32_t ZGetStyleFlags(ZControl* control) {
    return uint32_t(control->GetSystemData().Lookup(ZStyleFlagsTag));
}

void ZSetStyleFlags(ZControl* control, uint32_t bits, bool on) {
    uint32_t old = ZGetStyleFlags(control);
    uint32_t flags = on ? (old | bits) : (old & ~bits);
    if (flags == old) return;
    ZTagTable<16>& data = control->GetSystemData();
    // A key is set once: the old entry goes first.
    data.Release(ZStyleFlagsTag);
    if (flags) data.Set(ZStyleFlagsTag, ZTagTable<16>::Plain, intptr_t(flags));
}
