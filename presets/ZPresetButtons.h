#pragma once
// The preset bar of a window or panel: caption buttons that show the preset commands of a
// preset manager. "presetbutton" opens the manager's preset window (Ctrl: loads a random preset
// instead); with a caption, "presetprevious" and "presetnext" step to the previous and the next
// preset. The last button made ends the group (the style leaves a gap beside it).
//
// Unfinished: members of ZPresetManagerT with the manager itself as the handlers' target once the
// preset windows exist; until then each button keeps its handler object (owned by the button,
// pointing to the manager, which must outlive the clicks), and the Presets button without Ctrl
// held opens no window. The Presets menu of the click option comes with the preset windows too.

class ZCaptionButton;
class ZControl;
class ZPresetManagerBase;

// Adds the buttons to the parent's caption buttons (the parent owns them); the Presets button.
ZCaptionButton* ZAddPresetsButtons(ZPresetManagerBase& manager, ZControl* parent, bool withCaption,
                                   bool menuOnClick);
