// The plug-in library links this file whole: the windows it builds from markup find the standard
// controls' tags ("panel", "button", ...) in the markup registry, and its message boxes show the
// dialog windows when a display is up; its colour buttons open the colour editor; its envelope
// graphs open their point menu and show their help lines.

#include "controls/ZControlMarkupTags.h"
#include "dialogs/windows/ZDialogWindows.h"
#include "editors/ZEnvelopeGraphMenu.h"
#include "editors/color/ZColorEditor.h"

namespace {

struct ZInstallMarkupTagsAtLoad {
    ZInstallMarkupTagsAtLoad() {
        ZInstallControlMarkupTags();
        ZInstallDialogWindows();
        ZInstallColorEditor();
        ZEnvelopeGraphMenu::Install();
    }
} installMarkupTagsAtLoad;

} // namespace
