#pragma once
// Lines of a text drawn with one font inside a rectangle: word wrapping at spaces and tabs,
// breaking inside a word only when it does not fit, hard breaks at line feeds, horizontal and
// vertical alignment and justification, or a single line without wrapping. Begin measures the
// whole block and places the first line; NextLine places each following one.
//
// Characters: line feed (10) ends a line; space and tab break lines and have their glyph's
// width; other codes below 32 take no room and are not drawn but count as characters of
// their line.

#include <cstdint>

#include "core/ZString.h"

class ZFont;

// What a layout reads: the text, its font and the index of the next character.
struct ZTextSource {
    ZTextSource() = default;
    ZTextSource(const ZString& text, ZFont* font) : text(text), font(font) {}

    ZString text;
    ZFont* font = nullptr;
    int32_t position = 0;
};

class ZTextLayout {
public:
    enum : uint8_t {
        FlagCenter = 1, // with FlagRight: justify
        FlagRight = 2,
        FlagJustify = 3,
        FlagBottom = 4,
        FlagVCenter = 8, // takes precedence over FlagBottom
        FlagSingleLine = 16,
    };

    struct Size {
        int32_t width;
        int32_t height;
    };

    // Measures the whole text in the rectangle (edges included) and places the first line; the
    // source's position is left at the first line's start.
    void Begin(int32_t left, int32_t top, int32_t right, int32_t bottom, ZTextSource* source, uint8_t flags);
    // Places the next line; false when it would start below the rectangle or no line is left.
    bool NextLine();
    // The widest line and the total height of a text laid out without a width limit.
    static Size Measure(ZFont* font, const ZString& text);

    // Measures for layouts, each from the source's first character (the source is left as
    // it is). MeasureHeight: the total height of the text laid out at the width (unlimited
    // height), its widest line to widest when given. MeasureMinimalWidth: the widest word (a
    // run of characters above code 32, each its advance plus the space between characters), or
    // with FlagSingleLine the width of the one line. MeasureNarrowestWidth: the narrowest
    // width at which the text is at most height high (with FlagSingleLine: the line's width).
    static int32_t MeasureHeight(const ZTextSource& source, int32_t width, int32_t* widest, uint8_t flags);
    static int32_t MeasureMinimalWidth(const ZTextSource& source, uint8_t flags);
    static int32_t MeasureNarrowestWidth(const ZTextSource& source, int32_t height, uint8_t flags);

    // The current line.
    int32_t x = 0;
    int32_t y = 0;
    int32_t lineAscent = 0;
    int32_t lineWidth = 0;
    int32_t lineHeight = 0;
    int32_t visibleCount = 0;
    int32_t consumedCount = 0;
    bool hardEnd = false;
    bool endOfText = false;
    int32_t gapCount = 0;
    int32_t justifyRemainder = 0;
    int32_t justifyStep = 0;

    // The whole layout.
    ZTextSource* source = nullptr;
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
    int32_t nextLineTop = 0;
    int32_t areaWidth = 0;
    int32_t areaHeight = 0;
    int32_t lineStart = 0; // where the line after the current one starts
    int32_t totalHeight = 0;
    int32_t widestLine = 0;
    int32_t lineCount = 0;
    int32_t currentLine = 0;
    uint8_t flags = 0;

private:
    void MeasureLine();
    void MeasureSingleLine();
    void PlaceLine();
};
