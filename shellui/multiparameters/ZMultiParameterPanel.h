#pragma once
// The multiparameters in the editor: the row of buttons (name, pencil menu, value tracker or
// switch) and the panel of the named ones (knobs, or buttons for switches and triggers, grouped
// by group name). The builders are the shell's (ZAudioEffectPluginToAudioPluginAdapter::
// BuildMultiParameterButtons, BuildMultiParametersPanel); this installs the hook through which
// the shell shows its buttons.

#include <cstdint>

#include "core/ZString.h"

class ZAudioEffectPluginToAudioPluginAdapter;

struct ZMultiParameterPanel {
    // The shell's button hook: caption, tracker or switch, switch state.
    static void InstallHooks();
    // A multiparameter counts as named when its name is not empty and does not begin with "*".
    static bool IsNamed(const ZString& name);
    // The panel's column count for n named multiparameters: ceil(sqrt(n)).
    static int32_t ColumnCount(int32_t n);
};
