#pragma once
// The width of the widest word of a text, for the markup text layout: characters above the space
// make up words, each adding its glyph's advance and the font's space between characters; a
// space or any control character ends a word.

#include <cstdint>
#include <string_view>

class ZFont;

int32_t ZMaxWordWidth(std::string_view text, ZFont& font);
int32_t ZMaxWordWidth(std::u16string_view text, ZFont& font);
