#include "apps/plugin/entries/ZPluginUserInterface.h"

#include "editors/hooks/ZEditorHooks.h"
#include "shellui/controllers/ZControllerEditors.h"
#include "shellui/editor/ZEditorHeader.h"
#include "shellui/morph/ZActivePresetsPanel.h"
#include "shellui/multiparameters/ZMultiParameterPanel.h"
#include "shellui/windows/ZShellWindows.h"

void ZInstallPluginUserInterface() {
    ZInstallEditorHooks();
    ZMultiParameterPanel::InstallHooks();
    ZActivePresetsPanel::InstallHooks();
    ZInstallShellWindowHooks();
    ZInstallControllerEditorHooks();
    ZInstallEditorBuilder();
}

namespace {

// The library links this file whole: its editor is the real one from the start.
struct ZInstallUserInterfaceAtLoad {
    ZInstallUserInterfaceAtLoad() { ZInstallPluginUserInterface(); }
} installUserInterfaceAtLoad;

} // namespace
