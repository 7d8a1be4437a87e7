#pragma once
// The MIDI settings windows of the shells: at most one per shell, opened by the shell's
// controller hook (a parameter's MIDI-learn command) with that controller row selected and
// learning, forgotten when it closes, and shown again when the host changes a controller
// parameter.

#include <cstdint>

class ZAudioEffectPluginToAudioPluginAdapter;
class ZAudioPlugin;
class ZControllerEditor;

// Deletes the shell's open window, builds a new one over the row (learning when learn is set)
// and shows it modeless.
ZControllerEditor* ZShowControllerEditor(ZAudioEffectPluginToAudioPluginAdapter& shell, int32_t row,
                                         bool learn);
// The shell's open window, or null.
ZControllerEditor* ZFindControllerEditor(const ZAudioPlugin& shell);
// Deletes the shell's open window and those closed since its last opening (the shell is going).
void ZCloseControllerEditor(const ZAudioPlugin& shell);
// Installs the shell's hooks: opening from a parameter's learn command, the refresh on a host
// change and the closing when the shell goes (idempotent).
void ZInstallControllerEditorHooks();
