#pragma once
// The help of a control: an STML document built from its description (its own help text, the
// usage text of its type, usage lines, the help texts of its contents), shown in the help window.

#include <cstdint>

#include "core/ZString.h"

class ZControl;

struct ZHelpDocument {
    ZString text;                  // the tag-set header followed by the body
    bool hasContent = false;       // something was described
    ZControl* described = nullptr; // the control whose help it is (past the "useparenthelp" ones)
};

// The document of a control; the controls with "useparenthelp" on the way up to the window add
// their usage lines, the first without it (or the window) is the one described.
ZHelpDocument ZBuildHelpDocument(ZControl* control);

// The help request of a control: the document in the help window; with nothing described, the
// "no help" message when flag is 1, nothing when it is 0. Nothing for a null control.
void ZShowControlHelp(int32_t flag, ZControl* control);
