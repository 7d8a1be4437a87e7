// The plug-in library links this file whole: the windows it builds from markup find the standard
// controls' tags ("panel", "button", ...) in the markup registry, and its message boxes show the
// dialog windows when a display is up; its colour buttons open the colour editor; its envelope
// graphs open their point menu and show their help lines; "grapheditor" and "vector2deditor"
// make real editors.

#include "controls/ZControlMarkupTags.h"
#include "dialogs/windows/ZDialogWindows.h"
#include "editors/ZEnvelopeGraphMenu.h"
#include "editors/color/ZColorEditor.h"
#include "editors/generator/ZSignalGeneratorEditor.h"
#include "editors/grapheditor/ZGraphEditor.h"
#include "editors/widgets/ZVector2DEditor.h"
#include "presetui/ZPresetWindows.h"

namespace {

struct ZInstallMarkupTagsAtLoad {
    ZInstallMarkupTagsAtLoad() {
        ZInstallControlMarkupTags();
        ZInstallDialogWindows();
        ZInstallPresetWindows();
        ZInstallColorEditor();
        ZInstallGraphEditorMarkupTag();
        ZInstallVectorEditorMarkupTag();
        ZInstallSignalGeneratorEditorMarkupTag();
        ZEnvelopeGraphMenu::Install();
    }
} installMarkupTagsAtLoad;

} // namespace
