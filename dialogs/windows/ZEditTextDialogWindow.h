#pragma once
// The controls of the text prompts (dialogs/ZEditTextBox), made for every prompt once installed.

// Installs the builder (idempotent); ZInstallDialogWindows calls it.
void ZInstallEditTextDialogWindow();
