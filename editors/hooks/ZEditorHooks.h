#pragma once
// The one place where the editors fill the shell's user-interface hooks: the multiparameter
// editor windows (opening, bank indicators, refresh), the parameter selector and the error box;
// the modulator editor windows, their buttons, the preset name prompt and automation links.

#include <cstdint>

class ZAudioEffectPluginToAudioPluginAdapter;
class ZModulatorEditor;
class ZMultiParameterEditor;

// Sets the hooks; call before an editor opens (idempotent).
void ZInstallEditorHooks();
// The open editor window of multiparameter k of the shell, or null.
ZMultiParameterEditor* ZFindMultiParameterEditor(ZAudioEffectPluginToAudioPluginAdapter& shell, int32_t k);
// The open editor window of modulator k of the shell, or null (a closed one is hidden and
// forgotten here).
ZModulatorEditor* ZFindModulatorEditor(ZAudioEffectPluginToAudioPluginAdapter& shell, int32_t k);
