#pragma once
// The documentation of a window (or any control subtree) as one HTML page, and its export from
// the help window into the data folder, opened in the web browser.

#include "core/ZString.h"

class ZControl;
class ZStream;

// Writes the page of the control's subtree with the pictures of its controls in the "images"
// folder beside it, all cut from one capture of the window; a failure is shown in an error box.
// True when the page was written whole; after a failure the path holds no new page (nor a half one).
bool ZGenerateDocumentation(ZControl* control, const ZString& pagePath);

// The page of the described control in data folder/Documentations/<name>/<name>_documentation.htm
// (the maker's name taken out of the control's name, the rest made safe as a file name), then
// opened; a failure is shown in an error box.
void ZExportDocumentation(ZControl* described);
// The developer's command: asks for an "HTM files" file in the save dialog "generatedocumentation",
// starting in the documentation folder, and writes the window's page there without opening it.
void ZGenerateDocumentationToChosenFile(ZControl* window);
// The save dialog's first folder: the one set here, else the "DocumentationFolder" key of
// "GlobalConfiguration.xml", else the user's documents folder. Setting the empty text goes back to
// the configuration.
void ZSetDocumentationFolder(const ZString& folder);
ZString ZGetDocumentationFolder();

// The folder of the hand-written parts of the page ("GENDOC_INTRO.txt", "GENDOC_1.txt" to
// "GENDOC_9.txt", "GENDOC_OUTRO.txt"): the one set here, else the "DocumentationIncludeFolder" key
// of "GlobalConfiguration.xml", else the data folder's "DocumentationIncludes".
void ZSetDocumentationIncludeFolder(const ZString& folder);
ZString ZGetDocumentationIncludeFolder();
// Copies a file's bytes unchanged to the stream; a missing file writes nothing.
void ZAppendFileIfExists(const ZString& path, ZStream& target);

// The export's folder and file name part for a control name.
ZString ZDocumentationName(const ZString& controlName);
