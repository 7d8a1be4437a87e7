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
// The export's folder and file name part for a control name.
ZString ZDocumentationName(const ZString& controlName);
