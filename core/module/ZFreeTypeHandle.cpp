/*
 * Holds the process-wide FreeType handle with its initialised flag, and runs the font code's hook
 * before ending FreeType.
 */
#include "core/module/ZFreeTypeHandle.h"

#include <ft2build.h>
#include FT_FREETYPE_H

namespace {

FT_Library Library = nullptr;
bool Initialized = false;
void (*FontListClearer)() = nullptr;

} // namespace

FT_LibraryRec_* ZGetFreeTypeLibrary() {
    return Library;
}

FT_LibraryRec_* ZRequireFreeTypeLibrary() {
    if (!Initialized) ZInitFreeType();
    return Library;
}

bool ZIsFreeTypeInitialized() {
    return Initialized;
}

void ZInitFreeType() {
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0) return;
    Library = library;
    Initialized = true;
}

void ZDoneFreeType() {
    if (!Initialized) return;
    // Cleared before the hook runs, so a nested call returns at once.
    Initialized = false;
    // FT_Done_FreeType destroys faces still open, so the font list must go first.
    if (FontListClearer) FontListClearer();
    FT_Done_FreeType(Library);
    Library = nullptr;
}

void ZSetSystemFontListClearer(void (*clearer)()) {
    FontListClearer = clearer;
}
