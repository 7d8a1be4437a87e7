#pragma once
// The preset-submission form: a preset name, an e-mail address, a website and a short note, each
// optional. It only collects the texts; the caller reads them after the form was accepted.
//
// Unfinished: the four edits are plain texts here, and the window with its labels, consent text
// and buttons is not built; both come with the edit control and the dialog windows.

#include "core/ZString.h"

class ZXmlItem;

class ZNoteWindowWithAttachement {
public:
    // Writes "Name", "Email" and "WWW" (in this order) for the fields that are not empty, then the
    // note as the item's text when it is not empty. Empty fields leave nothing in the item.
    void WriteFields(ZXmlItem& item) const;

    // The texts of the edits "name", "email", "www" and "note".
    ZString name;
    ZString email;
    ZString www;
    ZString note;
};
