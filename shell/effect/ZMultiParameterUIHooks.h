#pragma once
// What the multiparameters and the MIDI controllers ask of the shell's user interface: the
// parameter selector, the MIDI settings window, error boxes and the multiparameter buttons. The
// model decides what they show; the user interface fills the hooks (tests answer them). A hook
// that is not set does nothing; the selector then answers -1 (cancelled). The effect shell's
// user interface installs them (editors/hooks, shellui/controllers, shellui/multiparameters).

#include <cstdint>

#include "core/ZString.h"

class ZAudioEffectPluginToAudioPluginAdapter;

// The shell's one parameter selector (ZAudioEffectPluginToAudioPluginAdapter::SelectParameter).
int32_t ZShellSelectParameter(ZAudioEffectPluginToAudioPluginAdapter& shell, int32_t start);

struct ZMultiParameterUIHooks {
    // The parameter chosen in the selector (starting at start), or -1 when cancelled: the shell's
    // selector unless a hook answers it itself.
    int32_t (*selectParameter)(ZAudioEffectPluginToAudioPluginAdapter& shell,
                               int32_t start) = &ZShellSelectParameter;
    // Opens the MIDI settings window on controller entry row.
    void (*showControllerEditor)(ZAudioEffectPluginToAudioPluginAdapter& shell, int32_t row) = nullptr;
    // Shows an error message over the editor (font 24).
    void (*errorBox)(ZAudioEffectPluginToAudioPluginAdapter& shell, const ZString& message) = nullptr;
    // Shows multiparameter k's button: its caption in font (1 while learning, else 0), the value
    // knob or the switch button, and whether the switch button shows on.
    void (*multiParameterButton)(ZAudioEffectPluginToAudioPluginAdapter& shell, int32_t k,
                                 const ZString& caption, int32_t font, bool knobShown,
                                 bool switchOn) = nullptr;
    // Opens the editor window of multiparameter k (replacing an earlier one of k).
    void (*openMultiParameterEditor)(ZAudioEffectPluginToAudioPluginAdapter& shell, int32_t k) = nullptr;
    // Closes the open editor window of multiparameter k, if any, and deletes it.
    void (*closeMultiParameterEditor)(ZAudioEffectPluginToAudioPluginAdapter& shell, int32_t k) = nullptr;
    // The open editor window of multiparameter k, if any, shows its bank indicators again.
    void (*multiParameterBankIndicators)(ZAudioEffectPluginToAudioPluginAdapter& shell, int32_t k) = nullptr;
    // The open editor window of multiparameter k, if any, shows the multiparameter again.
    void (*refreshMultiParameterEditor)(ZAudioEffectPluginToAudioPluginAdapter& shell, int32_t k) = nullptr;
    // The open editor window of multiparameter k, if any, re-reads its value controls.
    void (*actualiseMultiParameterEditor)(ZAudioEffectPluginToAudioPluginAdapter& shell, int32_t k) = nullptr;
    // Multiparameter k's controls in the editor (the switch buttons, or the knob and the tracker)
    // show the model again.
    void (*refreshMultiParameterControls)(ZAudioEffectPluginToAudioPluginAdapter& shell, int32_t k) = nullptr;
};

// The hooks in use (process-wide); set them before an editor opens.
ZMultiParameterUIHooks& ZGetMultiParameterUIHooks();
