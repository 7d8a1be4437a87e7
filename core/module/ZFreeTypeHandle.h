#pragma once
// The process's FreeType library handle, opened by the module object and closed with it. The
// font code (graphics/) opens every face through it and installs the hook that empties its
// list of installed fonts when the module ends FreeType.

struct FT_LibraryRec_;

// The handle the font code opens faces through; null while FreeType is not initialised.
FT_LibraryRec_* ZGetFreeTypeLibrary();
// The handle, initialising FreeType first when no module did (programs and tests without a
// module object); null only when FreeType cannot start.
FT_LibraryRec_* ZRequireFreeTypeLibrary();
// The process-wide initialisation flag.
bool ZIsFreeTypeInitialized();

// FT_Init_FreeType; sets the flag when it succeeded.
void ZInitFreeType();
// When the flag is set: clears it, empties the system font list (the hook) and ends FreeType.
void ZDoneFreeType();

// Installed by the font code: deletes every entry of the system font list.
void ZSetSystemFontListClearer(void (*clearer)());
