#pragma once
// A font in which every character has the same advance.
// Unfinished: a stand-in for the framework's font until the font code lands; it gives only the
// measures the text layout needs (a character's advance and the letter spacing), no glyphs.

#include <cstdint>

class ZFixedFont {
public:
    ZFixedFont(int32_t advance, int32_t letterSpacing) : advance_(advance), letterSpacing_(letterSpacing) {}

    // The horizontal advance of the character in pixels.
    int32_t GetAdvance(uint32_t character) const;
    // The extra pixels after every character.
    int32_t GetLetterSpacing() const { return letterSpacing_; }

private:
    int32_t advance_;
    int32_t letterSpacing_;
};
