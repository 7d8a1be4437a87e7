#pragma once
// The preset-submission form: a preset name, an e-mail address, a website and a short note, each
// optional, under a consent text saying the current settings will be sent. It only collects; the
// caller shows it modally and reads the edits after OK.

#include "controls/ZButtonBars.h"
#include "gui/ZWindow.h"

class ZEdit;
class ZXmlItem;

class ZNoteWindowWithAttachement : public ZWindow {
public:
    // An empty caption is "Submit preset". The window has no owner until the caller shows it.
    ZNoteWindowWithAttachement(const ZString& name, const ZString& caption);

    // Writes "Name", "Email" and "WWW" (in this order) for the edits that are not empty, then the
    // note as the item's text when it is not empty. Empty edits leave nothing in the item.
    void WriteFields(ZXmlItem& item) const;

    // "name", "email", "www" and "note"; all but "email" hint "Not required" while empty.
    ZEdit* name = nullptr;
    ZEdit* email = nullptr;
    ZEdit* www = nullptr;
    ZEdit* note = nullptr;
    ZOkCancelBar buttons;
};
