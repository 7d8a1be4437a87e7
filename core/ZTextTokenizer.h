#pragma once
// Cuts the lines of a text reader into tokens, special characters and words, one line
// at a time, by a table of character classes. It never goes back.

#include <cstdint>

#include "core/ZString.h"

class ZTextReader;

class ZTextTokenizer {
public:
    enum : uint8_t { TokenChar = 0, Separator = 1, Special = 2 };

    // Classes as SetClasses(nullptr, nullptr): codes 0 to 32 separate, the rest are tokens.
    explicit ZTextTokenizer(ZTextReader* reader = nullptr);

    void SetReader(ZTextReader* reader) { reader_ = reader; }
    ZTextReader* GetReader() const { return reader_; }

    // Clears the table, marks codes 0 to 32 and every character of separators as
    // separators, then every character of specials as special (a later mark wins; a null
    // text adds nothing). Units of 256 and above are always token characters.
    void SetClasses(const char* separators, const char* specials);
    uint8_t GetClass(char16_t ch) const { return ch < 256 ? classes_[ch] : uint8_t(TokenChar); }

    // True when the current line has unread characters, reading further lines as needed;
    // false (and the end flag set) when no line is left or no reader is attached.
    bool HasData();
    // Set once the reader has no more lines.
    bool IsAtEnd() const { return end_ != 0; }

    // Skips separators; a special character comes back as a one-character text and stays
    // unread; a run of token characters comes back with the separator that ends it
    // consumed. The empty string at the end.
    ZString NextToken();
    // Skips separators; the next special character, consumed; 0 (nothing consumed) when a
    // token character comes first, and 0 at the end.
    char16_t NextSpecial();
    // Skips every character of code 32 or less; the next one, consumed; 0 at the end.
    char16_t NextNonBlank();
    // Words up to the delimiter (consumed), each run of blanks and line ends becoming one
    // space; at the end of the data, what was collected.
    ZString ReadWordsUntil(char16_t delimiter);
    // Up to the delimiter (consumed): collapse as ReadWordsUntil; otherwise the characters
    // as they stand, lines joined without their ends. Throws "Invalid file contents. No
    // ending delimiter found." (code 256) when the lines run out first.
    ZString ReadUntil(char16_t delimiter, bool collapse);
    // Word by word up to the delimiter text (found without ASCII case); the part of the
    // last word before it is kept, the position moves behind it. Throws as ReadUntil.
    ZString ReadUntilText(const ZString& delimiter);

    // The current line and the index of its next unread character.
    const ZString& GetLine() const { return line_; }
    int32_t GetPosition() const { return position_; }

private:
    // Makes an unread character available; crossed is set when a further line had to be
    // read after one was already started.
    bool Fill(bool& crossed);
    bool SkipBlanks(bool& skipped);
    ZString WordsUntil(char16_t delimiter, bool throwAtEnd, bool skipped);
    [[noreturn]] void ThrowNoDelimiter();

    ZTextReader* reader_;
    uint8_t classes_[256];
    ZString line_;
    int32_t position_;
    uint8_t end_;
    bool started_;
};
