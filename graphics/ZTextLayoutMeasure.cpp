// The measures of plain text that layouts ask for: height at a width, narrowest word, and
// the narrowest width for a height.

#include <algorithm>

#include "graphics/ZFont.h"
#include "graphics/ZTextLayout.h"

namespace {

// Begin adds 1 to an edge to get the area's size, so this leaves room below the int32_t maximum.
constexpr int32_t Unlimited = 2147483645;

// The widest line and total height of the text in (0, 0, right, bottom).
ZTextLayout::Size LayOut(const ZTextSource& source, int32_t right, int32_t bottom, uint8_t flags) {
    // Begin rewinds and moves the position of the source it is given, so it works on a copy.
    ZTextSource copy = source;
    copy.position = 0;
    ZTextLayout layout;
    layout.Begin(0, 0, right, bottom, &copy, flags);
    return {layout.widestLine, layout.totalHeight};
}

int32_t WidestWord(const ZTextSource& source) {
    if (!source.font) return 0;
    int32_t spacing = source.font->GetCharSpacing();
    int32_t widest = 0;
    int32_t word = 0;
    for (int32_t i = 0; i < source.text.GetLength(); ++i) {
        char16_t c = source.text.GetChar(i);
        if (c <= 32) {
            word = 0;
            continue;
        }
        // Counts spacing after the last character too, as the layout does, so a word of this width
        // just fits its line.
        word += source.font->GetGlyph(c)->advanceX + spacing;
        widest = std::max(widest, word);
    }
    return widest;
}

} // namespace

int32_t ZTextLayout::MeasureHeight(const ZTextSource& source, int32_t width, int32_t* widest, uint8_t flags) {
    // Edges are inclusive: width 100 becomes 0 to 99.
    Size size = LayOut(source, width - 1, 2147483646, flags);
    if (widest) *widest = size.width;
    return size.height;
}

int32_t ZTextLayout::MeasureMinimalWidth(const ZTextSource& source, uint8_t flags) {
    if (flags & FlagSingleLine) return LayOut(source, Unlimited, Unlimited, flags).width;
    return WidestWord(source);
}

int32_t ZTextLayout::MeasureNarrowestWidth(const ZTextSource& source, int32_t height, uint8_t flags) {
    if (flags & FlagSingleLine) return LayOut(source, Unlimited, Unlimited, 0).width;
    int32_t low = WidestWord(source);
    int32_t high = LayOut(source, Unlimited, Unlimited, 0).width;
    // Halves the range between low, the widest word or a width found too small, and high. A
    // fitting layout lowers high to its widest line, not just to mid. For "aa bb cc" with 10-wide
    // characters, 12-high lines and height 24, the range 20 to 80 tries 50, which fits, then 35,
    // 42, 46, 48 and 49, which need three lines, and returns 50.
    while (high - low > 1) {
        int32_t mid = low + (high - low) / 2;
        Size size = LayOut(source, mid - 1, 2147483646, 0);
        if (size.height > height)
            low = mid;
        else
            high = size.width;
    }
    return high;
}
