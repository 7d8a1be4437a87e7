#pragma once
// Fonts of the text tests: the project's own 8-pixel bitmap font (every character 6 pixels
// wide, exact 0/255 masks) and the DejaVu faces of the system.

#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <string>

#include "core/ZString.h"
#include "graphics/ZFont.h"
#include "graphics/ZTextLayout.h"

namespace fonttest {

// The fixture's metrics: ascent 6, descent 2, line height 8, every advance 6.
constexpr int32_t FixtureAdvance = 6;
constexpr int32_t FixtureAscent = 6;
constexpr int32_t FixtureLineHeight = 8;

inline std::string FixtureFontPath() {
    return std::string(VANDREL_SOURCE_DIR) + "/tests/graphics/fixtures/fixture8.bdf";
}

inline std::string DejaVuPath(const std::string& file) {
    return "/usr/share/fonts/truetype/dejavu/" + file;
}

inline void LoadFile(ZFont& font, const std::string& path) {
    ZFontDescriptor d;
    d.SetFilePath(ZString::Copy8Bit(path.c_str()));
    font.LoadFromFile(d);
}

// The fixture at its one size, with the space between characters.
inline void LoadFixture(ZFont& font, int32_t spacing = 0) {
    LoadFile(font, FixtureFontPath());
    font.SetSize(-8, -8);
    font.SetCharSpacing(spacing);
}

inline void LoadDejaVu(ZFont& font, int32_t pixels, const std::string& file = "DejaVuSans.ttf") {
    LoadFile(font, DejaVuPath(file));
    font.SetSize(-pixels, -pixels);
}

// Pixel comparisons with FreeType's rasteriser hold for the release the goldens were made with.
inline bool RasterizerMatchesGoldens(std::string* found) {
    FT_Int major = 0, minor = 0, patch = 0;
    FT_Library library = nullptr;
    FT_Init_FreeType(&library);
    FT_Library_Version(library, &major, &minor, &patch);
    FT_Done_FreeType(library);
    *found = std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(patch);
    return major == 2 && minor == 12 && patch == 1;
}

#define SKIP_UNLESS_GOLDEN_FREETYPE()                                                                        \
    do {                                                                                                     \
        std::string found_;                                                                                  \
        if (!fonttest::RasterizerMatchesGoldens(&found_))                                                    \
            GTEST_SKIP() << "goldens were made with FreeType 2.12.1; this is FreeType " << found_;           \
    } while (0)

} // namespace fonttest
