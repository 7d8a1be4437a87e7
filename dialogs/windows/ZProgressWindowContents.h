#pragma once
// The controls of the progress window (dialogs/ZProgressWindow), made for every window once
// installed.

// Installs the builder (idempotent); ZInstallDialogWindows calls it.
void ZInstallProgressWindowContents();
