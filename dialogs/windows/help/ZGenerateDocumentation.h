#pragma once
// The documentation of a window (or any control subtree) as one HTML page, and its export from
// the help window into the data folder, opened in the web browser.

#include "core/ZString.h"

class ZControl;

// Writes the page of the control's subtree; a failure is shown in an error box. True when the
// page was created (it may be incomplete after a failure).
// Unfinished: only the page's head and end are written; the control sections, the pictures, the
// include files and the control-type chapter follow.
bool ZGenerateDocumentation(ZControl* control, const ZString& pagePath);

// The page of the described control in data folder/Documentations/<name>/<name>_documentation.htm
// (the maker's name taken out of the control's name, the rest made safe as a file name), then
// opened; a failure is shown in an error box.
void ZExportDocumentation(ZControl* described);
// The developer's command: asks for an "HTM files" file in the save dialog "generatedocumentation",
// starting in the documentation folder, and writes the window's page there without opening it.
void ZGenerateDocumentationToChosenFile(ZControl* window);
// The save dialog's first folder; empty (the default) is the user's documents folder.
// Unfinished: the "DocumentationFolder" key of "GlobalConfiguration.xml" is to set it.
void ZSetDocumentationFolder(const ZString& folder);
ZString ZGetDocumentationFolder();

// The export's folder and file name part for a control name.
ZString ZDocumentationName(const ZString& controlName);
