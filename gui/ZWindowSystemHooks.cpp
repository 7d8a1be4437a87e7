/*
 * Forwards work-area queries to the installed hook; without one they answer false.
 */
#include "gui/ZWindowSystemHooks.h"

uint8_t ZTabletMode = 0;

namespace {
ZWorkAreaHook WorkAreaHook = nullptr;
}

void ZSetWorkAreaHook(ZWorkAreaHook hook) {
    WorkAreaHook = hook;
}

bool ZGetWorkArea(ZRect& area) {
    return WorkAreaHook && WorkAreaHook(area);
}
