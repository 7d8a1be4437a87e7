#pragma once
// The readers' side of the setup definition and the installation log (root "install"): flags,
// numbers, words and names as every reader of the installer takes them.

#include <cstdint>

#include "core/ZString.h"
#include "io/ZXmlItem.h"

// A decimal attribute (or the default text) by its leading digits: "12x" is 12, "x", "" and "-"
// are 0.
int64_t ZSetupNumber(const ZXmlItem& item, const ZString& name, const ZString& defaultValue);
// A flag: on when its number is not 0.
bool ZSetupFlag(const ZXmlItem& item, const ZString& name, const ZString& defaultValue);
// A word value ("create", "Leave") compared without regard to case.
bool ZSetupWordIs(const ZString& value, const char* word);
// The name of a "file" or "dir" item; an empty one is the file-name part (after the last "\" or,
// without one, the last "/") of the parent's "path".
ZString ZSetupItemName(const ZXmlItem& child, const ZXmlItem& parent);
// Throws "Invalid file name in the installation definition: {0}." (code 256) for a name that
// could leave its folder: empty, with a "." or ".." step or an empty step, a leading "/", a "\"
// or a drive "X:".
void ZCheckSetupName(const ZString& name);

// True when the path names a symbolic link (not followed).
bool ZSetupIsSymbolicLink(const ZString& path);

// True when a step of path below the folder base, up to and including the folder that holds its
// last step, is a symbolic link (base itself may be one): each step is opened from base down
// without following links.
bool ZSetupPathHasLinkedStep(const ZString& base, const ZString& path);
// Removes the file (or link) or, with folder, the empty folder at path below base, opening every
// step from base down without following links, so nothing outside base is ever touched; false
// when it could not be removed, a linked step included.
bool ZSetupRemoveBelow(const ZString& base, const ZString& path, bool folder);
