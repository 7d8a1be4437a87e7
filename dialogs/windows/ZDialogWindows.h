#pragma once
// The dialog windows built from the standard controls. Installing them lets the dialog entry
// points (dialogs/) show real windows when a display is up; without them every box is answered
// through the dialog script alone. The plug-in installs them at load.

// Installs the message boxes' window, the text prompts' and the file dialog's windows and the
// progress window's controls (idempotent).
void ZInstallDialogWindows();

class ZControl;
// A dialog set up at its width and a height of 1 keeps the width and grows to the height its
// content needs (the size-adaptation pass of its first layout adds wrapped lines), then stands
// centred over its owner. measureControls: every control of the window measures what it needs,
// for windows whose layouts hold more than an overlay control. quarterWide: the width starts at a
// quarter of the work area, as the boxes and prompts are set up.
void ZFitDialogToContent(ZControl& window, bool measureControls = false, bool quarterWide = false);
