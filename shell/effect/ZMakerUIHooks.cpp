/*
 * Holds the process-wide table of editor hooks, built empty on first use.
 */
#include "shell/effect/ZMakerUIHooks.h"

ZMakerUIHooks& ZGetMakerUIHooks() {
    static ZMakerUIHooks hooks;
    return hooks;
}
