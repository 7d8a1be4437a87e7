/*
 * Splits text into lines and works out where each one goes. Begin measures every line once,
 * because vertical alignment needs the total height, then rewinds, measures the first line again
 * and places it; NextLine measures and places from lineStart. Lines are thus measured twice, and
 * the text and font must stay unchanged in between. MeasureLine reads from source->position and
 * moves it, so its callers set it before and after.
 */
#include "graphics/ZTextLayout.h"

#include <algorithm>

#include "graphics/ZFont.h"

namespace {

int32_t CharWidth(ZFont& font, char16_t c) {
    return font.GetGlyph(c)->advanceX + font.GetCharSpacing();
}

// Division rounding toward minus infinity.
int32_t FloorDiv(int32_t a, int32_t b) {
    // C++ division truncates toward zero: -3 / 2 is -1 with a remainder, so -2 is returned, while
    // -4 / 2 stays -2.
    const int32_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

} // namespace

// Scans until the text ends, a line feed comes or a character does not fit, remembering the state
// at the last break so that an overflowing word can be handed back to the next line. A
// consumedCount of 0 means no progress, which ends Begin's loop: the text is used up or its next
// character is wider than the area.
void ZTextLayout::MeasureLine() {
    ZFont& font = *source->font;
    const ZString& text = source->text;
    const int32_t length = text.GetLength();
    int64_t w = 0;
    int32_t n = 0;
    int32_t b = 0;
    int32_t gaps = 0;
    int32_t ascent = 0;
    int32_t height = 0;
    int32_t breakWidth = 0;
    int32_t breakAscent = 0;
    int32_t breakHeight = 0;
    hardEnd = false;
    endOfText = false;
    for (;;) {
        if (source->position >= length) {
            visibleCount = consumedCount = n;
            lineWidth = int32_t(w);
            lineAscent = ascent;
            lineHeight = height;
            gapCount = gaps;
            endOfText = hardEnd = true;
            return;
        }
        const char16_t c = text.GetChar(source->position);
        ascent = std::max(ascent, font.GetAscent());
        height = std::max(height, font.GetLineHeight());
        // The break is recorded before its own width is added or tested, so a space that overflows
        // still belongs to this line. With 10-wide characters and an area of 45, "ab cd" overflows
        // at d and falls back to "ab": 3 consumed, 2 visible, width 20.
        if (c <= 32) {
            b = n + 1;
            breakWidth = int32_t(w);
            breakAscent = ascent;
            breakHeight = height;
            if (c == 10) {
                hardEnd = true;
                break;
            }
            if (c != 32 && c != 9) {
                ++n;
                ++source->position;
                continue;
            }
            ++gaps;
        }
        const int64_t wider = w + CharWidth(font, c);
        if (wider > areaWidth) break;
        w = wider;
        ++n;
        ++source->position;
    }
    if (b > 0) {
        consumedCount = b;
        visibleCount = b - 1;
        gapCount = std::max(0, gaps - 1);
        lineWidth = breakWidth;
        lineAscent = breakAscent;
        lineHeight = breakHeight;
    } else {
        // No break was seen, so the word is cut: of four 10-wide characters, an area of 35 takes
        // three.
        visibleCount = consumedCount = n;
        gapCount = gaps;
        lineWidth = int32_t(w);
        lineAscent = ascent;
        lineHeight = height;
    }
}

// Never compares with areaWidth, so the line may be wider than the area. It sets the block totals
// itself because Begin skips its measuring loop for a single line.
void ZTextLayout::MeasureSingleLine() {
    ZFont& font = *source->font;
    const ZString& text = source->text;
    const int32_t length = text.GetLength();
    int64_t w = 0;
    int32_t count = 0;
    int32_t gaps = 0;
    int32_t ascent = 0;
    int32_t height = 0;
    char16_t last = 0;
    bool atFeed = false;
    for (int32_t i = source->position; i < length; ++i) {
        const char16_t c = text.GetChar(i);
        ascent = std::max(ascent, font.GetAscent());
        height = std::max(height, font.GetLineHeight());
        if (c == 10) {
            atFeed = true;
            break;
        }
        last = c;
        ++count;
        if (c < 32 && c != 9) continue;
        if (c == 32 || c == 9) ++gaps;
        w += CharWidth(font, c);
    }
    // A trailing break or invisible character at the end of the text is not drawn; its width
    // stays in the line.
    if (!atFeed && count > 0 && last <= 32) --count;
    visibleCount = consumedCount = std::max(0, count);
    gapCount = gaps;
    lineWidth = int32_t(std::min<int64_t>(w, INT32_MAX));
    lineAscent = ascent;
    lineHeight = height;
    hardEnd = true;
    endOfText = !atFeed;
    lineCount = 1;
    totalHeight = lineHeight;
    widestLine = lineWidth;
}

void ZTextLayout::PlaceLine() {
    lineStart += consumedCount;
    y = nextLineTop;
    nextLineTop += lineHeight;
    justifyStep = 0;
    justifyRemainder = 0;
    switch (flags & FlagJustify) {
    case FlagJustify:
        x = left;
        if (!hardEnd) {
            // With 17 spare pixels and 6 characters consumed, the step is 17 / 5 = 3 and the
            // remainder 2. Hard-ended lines keep their natural width.
            const int32_t extra = areaWidth - lineWidth;
            if (consumedCount > 1) {
                justifyStep = extra / (consumedCount - 1);
                justifyRemainder = extra - justifyStep * (consumedCount - 1);
            } else {
                justifyRemainder = extra;
            }
        }
        break;
    case FlagCenter:
        x = left + FloorDiv(areaWidth - lineWidth + 1, 2);
        break;
    case FlagRight:
        x = left + areaWidth - lineWidth;
        break;
    default:
        x = left;
        break;
    }
}

void ZTextLayout::Begin(int32_t l, int32_t t, int32_t r, int32_t btm, ZTextSource* src, uint8_t f) {
    left = l;
    top = t;
    right = r;
    bottom = btm;
    source = src;
    flags = f;
    areaWidth = right - left + 1;
    areaHeight = bottom - top + 1;
    totalHeight = 0;
    widestLine = 0;
    lineCount = 0;
    source->position = 0;
    const bool single = (flags & FlagSingleLine) != 0;
    if (single) {
        MeasureSingleLine();
    } else {
        for (;;) {
            const int32_t start = source->position;
            MeasureLine();
            if (consumedCount == 0) break;
            totalHeight += lineHeight;
            widestLine = std::max(widestLine, lineWidth);
            ++lineCount;
            // MeasureLine may have read past a break, so the next start is counted from
            // consumedCount.
            source->position = start + consumedCount;
        }
    }
    int32_t offset = 0;
    if (flags & FlagVCenter)
        offset = (areaHeight - totalHeight) / 2;
    else if (flags & FlagBottom)
        offset = areaHeight - totalHeight;
    // A block taller than the area starts at the top edge, so its first lines are not pushed above
    // it.
    nextLineTop = top + std::max(0, offset);
    lineStart = 0;
    currentLine = 0;
    source->position = 0;
    // The loop above left the fields describing its last, empty measurement; a single line's
    // measurements are still current.
    if (!single) MeasureLine();
    if (consumedCount != 0) {
        const int32_t start = lineStart;
        PlaceLine();
        source->position = start;
    }
}

bool ZTextLayout::NextLine() {
    // A line starting exactly on the bottom edge is still placed, even if it reaches below.
    if (nextLineTop > bottom) return false;
    if (!(flags & FlagSingleLine)) {
        source->position = lineStart;
        MeasureLine();
        if (consumedCount != 0) {
            const int32_t start = lineStart;
            PlaceLine();
            source->position = start;
        }
    }
    ++currentLine;
    return currentLine < lineCount;
}

ZTextLayout::Size ZTextLayout::Measure(ZFont* font, const ZString& text) {
    ZTextSource source(text, font);
    ZTextLayout layout;
    layout.Begin(0, 0, 0x7FFFFFFD, 0x7FFFFFFD, &source, 0);
    return Size{layout.widestLine, layout.totalHeight};
}
