#pragma once
// The modulator row of the main editor: one button per modulator (it opens the modulator's
// editor, its right click the learn menu) with its enable check box and pencil button, and the
// button of the menu of all modulators.

class ZAudioEffectPluginToAudioPluginAdapter;
class ZControl;

// Builds the row into the container; the shell keeps the four buttons for their captions.
void ZBuildModulatorButtons(ZAudioEffectPluginToAudioPluginAdapter& shell, ZControl* container);
