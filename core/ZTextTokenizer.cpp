/*
 * Splits text line by line, holding one line and an index that moves forward until the next line
 * replaces it. The reading methods get their characters through Fill, directly or by way of
 * HasData and SkipBlanks, so empty lines and the end of the data are handled in one place.
 * NextToken and NextSpecial follow the class table; the other reading methods do not consult it.
 * Once end_ is raised it stays set, and no further line is read.
 */
#include "core/ZTextTokenizer.h"

#include <cstring>

#include "core/ZException.h"
#include "core/ZTextReader.h"
#include "core/ZTranslate.h"

ZTextTokenizer::ZTextTokenizer(ZTextReader* reader)
    : reader_(reader), position_(0), end_(0), started_(false) {
    SetClasses(nullptr, nullptr);
}

void ZTextTokenizer::SetClasses(const char* separators, const char* specials) {
    std::memset(classes_, TokenChar, sizeof(classes_));
    for (int32_t c = 0; c <= 32; ++c)
        classes_[c] = Separator;
    if (separators)
        for (const char* p = separators; *p; ++p)
            classes_[uint8_t(*p)] = Separator;
    // A blank listed here loses its Separator mark, so NextToken stops at it instead of skipping
    // it.
    if (specials)
        for (const char* p = specials; *p; ++p)
            classes_[uint8_t(*p)] = Special;
}

bool ZTextTokenizer::Fill(bool& crossed) {
    // An empty line has length 0, so the loop goes straight on to the next one. After a true
    // result position_ is a valid index into line_.
    while (position_ >= line_.GetLength()) {
        if (!reader_ || end_ || !reader_->ReadLine(line_)) {
            line_.Clear();
            position_ = 0;
            end_ = 1;
            return false;
        }
        // The flag is only raised here, so a caller's earlier true survives. The very first line
        // is no crossing, because started_ is still false.
        if (started_) crossed = true;
        started_ = true;
        position_ = 0;
    }
    return true;
}

bool ZTextTokenizer::HasData() {
    bool crossed = false;
    return Fill(crossed);
}

bool ZTextTokenizer::SkipBlanks(bool& skipped) {
    for (;;) {
        // Passing skipped as the crossing flag makes a change of line count like a blank.
        if (!Fill(skipped)) return false;
        if (line_.GetChar(position_) > 32) return true;
        skipped = true;
        ++position_;
    }
}

ZString ZTextTokenizer::NextToken() {
    for (;;) {
        if (!HasData()) return ZString();
        if (GetClass(line_.GetChar(position_)) != Separator) break;
        ++position_;
    }
    char16_t first = line_.GetChar(position_);
    // position_ stays on the character, so calling NextToken again gives the same text;
    // NextSpecial or NextNonBlank moves past it.
    if (GetClass(first) == Special) return ZString::FromChar(first);
    int32_t start = position_;
    int32_t n = line_.GetLength();
    while (position_ < n && GetClass(line_.GetChar(position_)) == TokenChar)
        ++position_;
    ZString token = line_.Mid(start, position_ - start);
    // With a comma as separator, "a,,b" gives "a" and consumes the first comma. The next call
    // skips the second, so no empty token appears between them.
    if (position_ < n && GetClass(line_.GetChar(position_)) == Separator) ++position_;
    return token;
}

char16_t ZTextTokenizer::NextSpecial() {
    for (;;) {
        if (!HasData()) return 0;
        char16_t ch = line_.GetChar(position_);
        uint8_t cls = GetClass(ch);
        if (cls == Special) {
            ++position_;
            return ch;
        }
        if (cls == TokenChar) return 0;
        ++position_;
    }
}

char16_t ZTextTokenizer::NextNonBlank() {
    bool skipped = false;
    if (!SkipBlanks(skipped)) return 0;
    return line_.GetChar(position_++);
}

// skipped starts as the caller's line crossing and is cleared for each further round. With ';' as
// delimiter, "a  b ;c" yields "a b " and leaves c next: the blank before the delimiter survives as
// one space.
ZString ZTextTokenizer::WordsUntil(char16_t delimiter, bool throwAtEnd, bool skipped) {
    ZString result;
    for (;; skipped = false) {
        if (!SkipBlanks(skipped)) {
            if (throwAtEnd) ThrowNoDelimiter();
            return result;
        }
        if (line_.GetChar(position_) == delimiter) {
            ++position_;
            if (skipped) result.Append(" ");
            return result;
        }
        int32_t start = position_;
        int32_t n = line_.GetLength();
        while (position_ < n) {
            char16_t ch = line_.GetChar(position_);
            if (ch <= 32 || ch == delimiter) break;
            ++position_;
        }
        if (skipped || !result.IsEmpty()) result.Append(" ");
        result.Append(line_.Mid(start, position_ - start));
        if (position_ < n && line_.GetChar(position_) == delimiter) {
            ++position_;
            return result;
        }
    }
}

ZString ZTextTokenizer::ReadWordsUntil(char16_t delimiter) {
    // A line end passed on the way counts as a blank, as blanks inside a line do.
    bool crossed = false;
    if (!Fill(crossed)) return ZString();
    return WordsUntil(delimiter, false, crossed);
}

ZString ZTextTokenizer::ReadUntil(char16_t delimiter, bool collapse) {
    bool crossed = false;
    // Data that ended before the call gives an empty string; the exception is for an end reached
    // while searching.
    if (!Fill(crossed)) return ZString();
    if (collapse) return WordsUntil(delimiter, true, crossed);
    ZString result;
    for (;;) {
        if (!HasData()) ThrowNoDelimiter();
        int32_t start = position_;
        int32_t at = line_.Find(delimiter, position_);
        if (at >= 0) {
            result.Append(line_.Mid(start, at - start));
            position_ = at + 1;
            return result;
        }
        result.Append(line_.Mid(start));
        position_ = line_.GetLength();
    }
}

ZString ZTextTokenizer::ReadUntilText(const ZString& delimiter) {
    ZString result;
    for (;;) {
        bool skipped = false;
        if (!SkipBlanks(skipped)) ThrowNoDelimiter();
        int32_t start = position_;
        int32_t n = line_.GetLength();
        while (position_ < n && line_.GetChar(position_) > 32)
            ++position_;
        ZString word = line_.Mid(start, position_ - start);
        int32_t h = delimiter.IsEmpty() ? -1 : word.FindNoCase(delimiter);
        if (h < 0) {
            if (!result.IsEmpty()) result.Append(" ");
            result.Append(word);
            continue;
        }
        // For the delimiter "end" and the word "xEND;", h is 1: position_ moves to start + 4, the
        // semicolon, and "x" is kept.
        position_ = start + h + delimiter.GetLength();
        if (h >= 1) {
            if (!result.IsEmpty()) result.Append(" ");
            result.Append(word.Mid(0, h));
        }
        return result;
    }
}

void ZTextTokenizer::ThrowNoDelimiter() {
    end_ = 1;
    ZString message = ZTranslate("Invalid file contents. ");
    message.Append(ZTranslate("No ending delimiter found."));
    ZThrow(message, ZException::InvalidData);
}
