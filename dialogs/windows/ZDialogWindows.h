#pragma once
// The dialog windows built from the standard controls. Installing them lets the dialog entry
// points (dialogs/) show real windows when a display is up; without them every box is answered
// through the dialog script alone. The plug-in installs them at load.

// Installs the message boxes' window and the progress window's controls (idempotent).
void ZInstallDialogWindows();
