/*
 * Measures a text in one pass, adding up the current word and keeping the largest sum; both public
 * overloads share the template.
 */
#include "equalizer/engine/ZMaxWordWidth.h"

#include <algorithm>
#include <type_traits>

#include "graphics/ZFont.h"

namespace {

template <typename Char>
int32_t MaxWordWidth(std::basic_string_view<Char> text, ZFont& font) {
    int32_t widest = 0;
    int32_t width = 0;
    for (Char c : text) {
        // 8-bit texts count as unsigned, so bytes from 128 up are letters too.
        const uint32_t code = uint32_t(std::make_unsigned_t<Char>(c));
        if (code > 32) {
            // Spacing follows the last character too: three glyphs of 10 with spacing 1 give 33.
            width += font.GetGlyph(char16_t(code))->advanceX + font.GetCharSpacing();
        } else {
            widest = std::max(widest, width);
            width = 0;
        }
    }
    // The last word may have no space after it, so it is compared here.
    return std::max(widest, width);
}

} // namespace

int32_t ZMaxWordWidth(std::string_view text, ZFont& font) {
    return MaxWordWidth(text, font);
}

int32_t ZMaxWordWidth(std::u16string_view text, ZFont& font) {
    return MaxWordWidth(text, font);
}
