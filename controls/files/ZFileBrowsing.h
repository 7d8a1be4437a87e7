#pragma once
// What the file-browsing controls read from the disk: the entries of a folder (names beginning
// with "." are hidden), the icon of a file or folder (".directoryicon" or the shell's icon) and
// the font a folder's ".dirsettings" asks for.
//
// The per-folder files are someone else's files: they are read only as plain files (never
// through a symbolic link), ".dirsettings" only up to 64 KiB, ".directoryicon" only up to
// 256 x 256 pixels, and the search for an icon never goes above the browsing root.

#include <cstdint>
#include <functional>

#include "core/ZString.h"
#include "core/ZStringList.h"

class ZBitmap;

// The folders (folders) or the files (!folders) of a folder, hidden names left out, in
// ZString::CompareNoCase order. Throws "Could not access path "{0}" to get file list." when the
// folder is missing or cannot be read.
void ZListDirectoryEntries(const ZString& path, bool folders, ZStringList& names);
// For tests: called with the folder before every listing; an empty function removes it.
void ZSetDirectoryListingHook(std::function<void(const ZString&)> hook);

// Fills icon with the icon of the file or folder at path: the first usable ".directoryicon" of
// the folder or of its parents up to and including stopAt (a folder only, and only when the
// path lies inside stopAt; an empty stopAt searches the folder itself alone), else the shell's
// small icon for a size up to 24, its large one above. Without any icon the bitmap is left as it
// was.
void ZLoadFileIcon(const ZString& path, ZBitmap* icon, int32_t size, const ZString& stopAt = ZString());

// The ZStdFont index that the folder's ".dirsettings" names in the root's "font" attribute
// ("normal" for an empty or unknown name), or -1 without a readable settings file. A folder that
// is a link, or lies below one inside stopAt, has none (it leads out of the browsed tree).
int32_t ZReadDirectoryFont(const ZString& folder, const ZString& stopAt = ZString());

class ZControl;
class ZException;

// A typed name without its leading and trailing characters up to 32 (blanks, control codes).
ZString ZTrimmedFileName(const ZString& text);
// Whether a typed name names one entry of a folder: not empty, ".", "..", and without "/",
// "\\" or NUL, so that renaming to it never moves the entry elsewhere.
bool ZFileNameIsOneEntry(const ZString& name);
// The rename error for an entry (its full path) that could not take the typed name in its folder.
ZException ZRenameError(const ZString& from, const ZString& folder, const ZString& name);
// Whether a typed name of several levels ("a/b/c") stays below its folder: no ".." part, no NUL.
bool ZFileNameHasNoParentPart(const ZString& name);
// The exception's message in an error box over the parent, the default caption.
void ZShowFileError(const ZException& error, ZControl* parent);
