#pragma once
// The active-presets panel: the editor's simple view when the product ships ready-made presets
// (a selector of them, an "Edit" switch to the full editor, the level meters and a picture area).
// Its controls are kept in the shell's active-preset list under these slots.

#include <cstdint>

class ZAudioEffectPluginToAudioPluginAdapter;

struct ZActivePresetsPanel {
    enum Slot : int32_t {
        Panel = 0,           // "ActivePresets", the simple view
        EditorPanel = 1,     // "ActivePresetsEditor", which holds the full editor contents
        EditButton = 2,      // the "Edit" toggle of the simple view
        Selector = 3,        // the list's selector
        Meters = 4,          // "Meters"
        ImageBackground = 5, // "ImageBg", the picture's colour box
        Image = 6,           // "Image", the picture's label
        Editors = 7,         // "Editors", the simple view's overlay panel
    };
    // Fills the shell's user-interface hooks for the panel: the edit-mode update and the
    // selector's refresh after a load. BuildActivePresetsPanel installs them.
    static void InstallHooks();
    // The edit mode applied: "ActivePresetsEditor" shown exactly when edit, "ActivePresets"
    // otherwise, both toggles showing it. False without a built panel.
    static bool ApplyEditMode(ZAudioEffectPluginToAudioPluginAdapter& shell, bool edit);
};
