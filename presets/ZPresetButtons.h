#pragma once
// The preset bar of a window or panel: caption buttons that show the preset commands of a
// preset manager (ZPresetManagerBase::AddPresetsButtons and AddRandomButton), and the services
// through which the buttons reach the preset window and the preset menu.

class ZCaptionButton;
class ZControl;
class ZPresetManagerBase;

// The manager's AddPresetsButtons.
ZCaptionButton* ZAddPresetsButtons(ZPresetManagerBase& manager, ZControl* parent, bool withCaption,
                                   bool menuOnClick);
