#pragma once
// The definition of the project's style files, with every picture it names: the base keys, the
// fonts (embedded), the icons, bitmaps and cursors, and a textured element for every kind of
// control in the look's colours.

#include <string>

#include "styles/generator/ZStyleFileBuilder.h"
#include "styles/generator/ZStylePainter.h"

// The three font files embedded: regular, bold and oblique.
struct ZStyleFonts {
    std::string regular, bold, oblique;
};

void ZBuildStyleFile(const ZStyleLook& look, const ZStyleFonts& fonts, ZStyleFileBuilder& file);
