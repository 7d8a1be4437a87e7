#pragma once
// Keeping the user's presets across installations: an installed presets file that an entry may
// not replace is merged with the package's one, and preset files and standard folders that older
// versions kept beside the user data folder are brought into it.

#include "core/ZString.h"

class ZLargeResourceLibrary;
class ZXmlItem;

// Merges the package's presets file (the library entry of item) into the installed file at path:
// new presets and folders are appended, existing ones stay as they are. When anything was added,
// the previous file is kept as path + "backup" and the merged one replaces it; otherwise nothing
// is written. Never throws: a file that cannot be read or merged stays as it is.
void ZMergeInstalledPresetsFile(ZLargeResourceLibrary& library, const ZXmlItem& item, const ZString& path);

// Moves the user's preset files and standard folders from the folder above the user data folder
// (destination) into it. A file is moved only when the user data folder has no entry of its name,
// and a folder's entries are copied only where the target lacks them; what is not taken stays.
// Throws only when the older folder cannot be listed.
void ZMigrateUserDataFolder(const ZString& destination);
