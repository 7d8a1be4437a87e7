#pragma once
// Lets the preset managers open their preset windows and preset menus (ZPresetManagerBase::
// ShowPresetWindow and ShowPresetMenu); the plug-in installs it beside the dialog windows.

#include <cstdint>

class ZControl;
class ZMenu;

// Installs the preset window and the preset menu (idempotent).
void ZInstallPresetWindows();

// How the preset menu is run: modally over the parent, answering the chosen item's id or -1. The
// default shows the menu; a host without a display (tests) may answer it instead. Null restores
// the default.
using ZPresetMenuRunner = int32_t (*)(ZMenu& menu, ZControl* parent);
void ZSetPresetMenuRunner(ZPresetMenuRunner runner);

// The most top-level presets the menu lists: the ids of the commands follow from 100000 on.
constexpr int32_t ZPresetMenuMaxPresets = 99999;
