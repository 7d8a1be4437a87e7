// Measures of plain texts in one font.

#include "core/ZString.h"
#include "graphics/ZFont.h"

namespace {

int32_t Width(ZFont& font, char16_t c) {
    return font.GetGlyph(c)->advanceX + font.GetCharSpacing();
}

} // namespace

int32_t ZFont::GetTextWidth(const ZString& text) {
    int64_t w = 0;
    for (int32_t i = 0; i < text.GetLength(); ++i)
        w += Width(*this, text.GetChar(i));
    return int32_t(w);
}

int32_t ZFont::GetTextWrapFit(const ZString& text, int32_t maximumWidth, int32_t* width) {
    const int32_t length = text.GetLength();
    int64_t w = 0;
    int32_t b = 0;
    int32_t bw = 0;
    int32_t i = 0;
    for (; i < length; ++i) {
        const char16_t c = text.GetChar(i);
        if (c <= 32) {
            // The break is noted before the width test, so a space that no longer fits still
            // belongs to this line.
            b = i + 1;
            bw = int32_t(w);
            // Leaves i below length, so even a final line feed takes the break branch below.
            if (c == 10) break;
            if (c != 32 && c != 9) continue;
        }
        const int64_t wider = w + Width(*this, c);
        if (wider > maximumWidth) break;
        w = wider;
    }
    const bool all = i >= length;
    // With characters 10 wide and a maximum of 45, "ab cd" stops at d; the break after the blank
    // gives 3 characters and width 20. Without a break the result can be 0.
    const int32_t count = all || b == 0 ? i : b;
    if (width) *width = all || b == 0 ? int32_t(w) : bw;
    return count;
}

int32_t ZFont::GetTextLineWidths(const ZString& text, int32_t maximumWidth, int32_t* width) {
    const int32_t length = text.GetLength();
    int64_t w = 0;
    int32_t i = 0;
    for (; i < length; ++i) {
        const char16_t c = text.GetChar(i);
        // The line feed is not counted here, unlike in GetTextWrapFit.
        if (c == 10) break;
        // Other control characters are counted but add no width.
        if (c < 32 && c != 9) continue;
        const int64_t wider = w + Width(*this, c);
        if (wider > maximumWidth) break;
        w = wider;
    }
    if (width) *width = int32_t(w);
    return i;
}
