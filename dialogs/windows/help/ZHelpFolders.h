#pragma once
// The developer's folders of the help commands as the product's "GlobalConfiguration.xml" sets
// them: "DocumentationIncludeFolder", "DocumentationFolder" and "SnapshotFolder".

#include "core/ZString.h"

// The key's text in the module's "GlobalConfiguration.xml" (read anew on every call); empty when
// the file, its root or the key is missing or the file cannot be read. A relative folder is taken
// from the data folder the file lies in.
ZString ZReadHelpFolderSetting(const char* key);
