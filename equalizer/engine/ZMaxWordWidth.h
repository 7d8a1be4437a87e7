#pragma once
// The width of the widest word of a text, for the markup text layout: characters above the space
// make up words, each adding its advance and the font's letter spacing; a space or any control
// character ends a word.

#include <cstdint>
#include <string_view>

#include "graphics/ZFixedFont.h"

int32_t ZMaxWordWidth(std::string_view text, const ZFixedFont& font);
int32_t ZMaxWordWidth(std::u16string_view text, const ZFixedFont& font);
