#pragma once
// The shell that the MIDI settings window's reviewed picture shows: two controllers and a note
// controller in use, the notes panel greyed by its switch, controller row 1 selected and
// learning. The headless golden test and the X11 run draw the same window.

#include "shell/effect/ZAudioEffectPluginToAudioPluginAdapter.h"
#include "shellui/controllers/ZControllerEditor.h"

namespace midipicture {

inline void Configure(ZAudioEffectPluginToAudioPluginAdapter& shell) {
    shell.controllersEnabled = true;
    for (int32_t row : {0, 1}) {
        ZControllerEntry& c = shell.controllers[row];
        c.SetEnabled(true);
        c.parameterIndex = 0;
        c.channel = row + 1;
        c.source = row == 0 ? 7 : 129;
    }
    shell.controllers[1].rangeMode = ZRangeModeUpAndDown;
    shell.controllers[1].value.v.real.value = 0.25;
    shell.noteControllers[0].SetEnabled(true);
    shell.noteControllers[0].note = 60;
}

// The window on row 1, learning.
inline void Select(ZControllerEditor& window) {
    window.controllerLearn[1] = true;
    window.Actualise();
}

} // namespace midipicture
