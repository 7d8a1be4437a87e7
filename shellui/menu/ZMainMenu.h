#pragma once
// The product's main menu ("MixerModeMenu", opened by the header's settings caption button): two-
// line items (a bold title over a description) with a standard icon and a command each, and the
// commands they carry out. The product owns the menu it made last; a new one replaces it.

#include <cstdint>
#include <vector>

#include "core/ZString.h"

class ZControl;
class ZMenu;
class ZOrvanelAudioEffectPlugin;

// The commands of the menu's items.
enum ZMainMenuCommand : int32_t {
    ZMainMenuMidiSettings = 0,
    ZMainMenuStyle = 1,
    ZMainMenuHome = 10,
    ZMainMenuContactSupport = 11,
    ZMainMenuMailSupport = 12,
    ZMainMenuAudioTutorials = 13,
    ZMainMenuCheckForUpdates = 15,
    ZMainMenuSettings = 20,
    ZMainMenuSetDefaultSize = 21,
    ZMainMenuSetDefaultSettings = 22,
    ZMainMenuResetSizeAndStyle = 23,
    ZMainMenuSliders = 30, // 30 + the editor mode
    ZMainMenuKnobs = 31,
    ZMainMenuButtons = 32,
};

struct ZMainMenuEntry {
    bool separator = false;
    int32_t command = 0;
    int32_t icon = 0;
    ZString title; // translated, but for the editor modes
    ZString description;
};

// The menu's items in order: the editor mode's item with icon 48 and the others with 47, and
// "Set default editor size" only when sizeItem is set.
std::vector<ZMainMenuEntry> ZMainMenuEntries(int32_t editorMode, bool sizeItem);

// The menu the product made last, or null.
ZMenu* ZFindMainMenu(const ZOrvanelAudioEffectPlugin& plugin);

// Carries out one command; source owns the contact and mail dialogs. A ZException is shown in an
// error box over the editor; an unknown command does nothing.
void ZRunMainMenuCommand(ZOrvanelAudioEffectPlugin& plugin, int32_t command, ZControl* source);
