#include "equalizer/engine/ZMaxWordWidth.h"

#include <algorithm>

namespace {

template <typename Char>
int32_t MaxWordWidth(std::basic_string_view<Char> text, const ZFixedFont& font) {
    int32_t widest = 0;
    int32_t width = 0;
    for (Char c : text) {
        // 8-bit texts count as unsigned, so bytes from 128 up are letters too.
        const uint32_t code = uint32_t(std::make_unsigned_t<Char>(c));
        if (code > 32) {
            width += font.GetAdvance(code) + font.GetLetterSpacing();
        } else {
            widest = std::max(widest, width);
            width = 0;
        }
    }
    return std::max(widest, width);
}

} // namespace

int32_t ZMaxWordWidth(std::string_view text, const ZFixedFont& font) {
    return MaxWordWidth(text, font);
}

int32_t ZMaxWordWidth(std::u16string_view text, const ZFixedFont& font) {
    return MaxWordWidth(text, font);
}
