// A framework library without a built-in resource block: its module looks for a resource file
// beside the library.

#include "core/ZStartup.h"

ZLIBRARY_ENTRY()
