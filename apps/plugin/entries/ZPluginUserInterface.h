#pragma once
// The plug-in's editor: every hook through which the shell and the product reach their user
// interface, installed once at load.

// Installs the editor windows' hooks (modulators, multiparameters, selector, error box), the
// multiparameter panel's and the active-preset panel's, the shell windows' (up-sampling and
// channel-mode label), and the editor builder with the slot selector's. Idempotent.
void ZInstallPluginUserInterface();
