#pragma once
// The process's FreeType library handle, opened by the module object and closed with it.
//
// Unfinished: the font code (graphics/) owns this handle and the process's system font list; until
// it lands the handle lives here, and emptying the font list is a hook the font code installs.

struct FT_LibraryRec_;

// The handle the font code opens faces through; null while FreeType is not initialised.
FT_LibraryRec_* ZGetFreeTypeLibrary();
// The process-wide initialisation flag.
bool ZIsFreeTypeInitialized();

// FT_Init_FreeType; sets the flag when it succeeded.
void ZInitFreeType();
// When the flag is set: clears it, empties the system font list (the hook) and ends FreeType.
void ZDoneFreeType();

// Installed by the font code: deletes every entry of the system font list.
void ZSetSystemFontListClearer(void (*clearer)());
