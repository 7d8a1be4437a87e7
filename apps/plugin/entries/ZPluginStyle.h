#pragma once
// The plug-in's style and window-system root: the maker class's createWindows hook.

class ZOrvanelAudioEffectPlugin;
class ZXmlItem;

// Makes the textured style, selects it from the style configuration ("Style", the main colours
// and the scale factors) and has the module create the window-system root with it, which then
// loads it. Nothing when a root exists. Throws ZException when no style can be loaded; no root is
// made then.
void ZCreatePluginWindows(ZOrvanelAudioEffectPlugin& plugin, ZXmlItem& styleConfiguration);

// Installs ZCreatePluginWindows as the maker class's createWindows hook (the plug-in library does
// so at load).
void ZInstallPluginStyleHook();
