#pragma once
// The MIDI settings window of an effect shell ("MIDISettings", "MIDI settings"): the list of the
// shell's 32 MIDI controller slots ("Controllers") and of its 32 note-controller slots
// ("NoteControllers"), each row ticked by its slot's "Enabled". A new selection in either list
// lays the window out again.
//
// Unfinished: the detail controls bound to the selected rows, the learn flags and the enable
// boxes of the MIDI settings window come with the effect shell's user interface, as does opening
// the window from the shell.

#include <cstdint>

#include "gui/ZWindow.h"
#include "shellui/controllers/ZControllerListBox.h"

class ZControllerEditor : public ZWindow {
public:
    // The window over the shell's slots, with the controller row selected (when valid).
    ZControllerEditor(ZControl* owner, ZAudioEffectPluginToAudioPluginAdapter& shell, int32_t row);

    void Actualise() override;

    ZAudioEffectPluginToAudioPluginAdapter& shell;
    ZControllerListBox* controllers = nullptr;
    ZNoteControllerListBox* noteControllers = nullptr;
    int32_t actualisations = 0; // re-layouts since the window was made

private:
    void OnSelectionChanged(ZOnNotifyParams*) { Actualise(); }
};
