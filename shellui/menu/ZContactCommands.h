#pragma once
// What the contact and mail commands send: the note's subject and the address it is posted to.

#include "core/ZString.h"

// The subject of a note: the product name and " (prog)" in upper case ("VANDREL (PROG)").
ZString ZContactNoteSubject(const ZString& product);
// The script the notes are posted to on the maker's server.
constexpr const char* ZContactNotePath = "/submitnoteprog.php";
// Whether a mail program can be asked to open a new mail: the desktop's mail opener
// ("xdg-email") is an executable file of a PATH folder.
bool ZMailOpenerAvailable();
