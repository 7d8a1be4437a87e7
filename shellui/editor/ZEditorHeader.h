#pragma once
// The product's editor: the shell's body, then the header: the title with the version, the
// caption buttons "random" (first of all), "ChannelMode" and "settings", and the control row
// along the bottom edge (up-sampling, AGC and Set, the slots A to H with A/B and Morph, copy and
// paste). It is the product's editor-contents builder (ZMakerUIHooks::createEditorContents).

class ZOrvanelAudioEffectPlugin;

// The version the title shows beside the product's name.
constexpr const char* ZEditorVersionText = "7.08";

// Builds the whole editor into the plug-in's open editor window. Failures end the build with
// what exists (a ZException quietly, anything else reported).
void ZBuildEditor(ZOrvanelAudioEffectPlugin& plugin);

// Sets the maker hooks of the editor: the contents builder, the slot selector following a switch
// (showPresetSlot). Idempotent.
void ZInstallEditorBuilder();
