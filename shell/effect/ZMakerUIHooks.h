#pragma once
// What the product's plug-in class and the shell's active presets ask of the editor: the style and
// the window-system root, the editor window and its contents, the active-preset view, the preset
// slot selector and the up-sampling control. The model decides what they show; the editor fills
// the hooks (tests answer them). A hook that is not set does nothing.
//
// The plug-in library installs them at load (apps/plugin/entries/ZPluginUserInterface.cpp).

#include <cstdint>

#include "core/ZRect.h"

class ZAudioEffectPluginToAudioPluginAdapter;
class ZControl;
class ZOrvanelAudioEffectPlugin;
class ZXmlItem;

struct ZMakerUIHooks {
    // Creates the textured style, lets it select itself from the style configuration ("Style",
    // "maincolor0" to "maincolor3") and has the module create the window-system root with it.
    // Throws ZException when the resources cannot be loaded.
    void (*createWindows)(ZOrvanelAudioEffectPlugin& plugin, ZXmlItem& styleConfiguration) = nullptr;
    // The editor window for the parent control and rectangle, moved by the control's own move.
    ZControl* (*createEditorWindow)(ZOrvanelAudioEffectPlugin& plugin, ZControl* parent,
                                    const ZRect& rect) = nullptr;
    // The editor-contents builder: fills the editor (header, panels, buttons).
    void (*createEditorContents)(ZOrvanelAudioEffectPlugin& plugin) = nullptr;

    // Shows the full editing view exactly when edit, the active-preset view otherwise, and the
    // Edit toggle checked as edit; rebuilds the simple view's multiparameter panel when !edit.
    // False when the editor made no active-preset view.
    bool (*updateActivePresetView)(ZAudioEffectPluginToAudioPluginAdapter& shell, bool edit) = nullptr;
    // The active-preset list's selector shows the current active preset again.
    void (*actualiseActivePresetSelector)(ZAudioEffectPluginToAudioPluginAdapter& shell) = nullptr;

    // The slot selector shows the current slot (after a switch, on the GUI thread).
    void (*showPresetSlot)(ZOrvanelAudioEffectPlugin& plugin, int32_t slot) = nullptr;
    // The up-sampling control and the channel-mode label show the applied setting again.
    void (*refreshUpsampling)(ZOrvanelAudioEffectPlugin& plugin) = nullptr;
};

// The hooks in use (process-wide); set them before an editor opens.
ZMakerUIHooks& ZGetMakerUIHooks();
