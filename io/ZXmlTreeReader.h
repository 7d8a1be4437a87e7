#pragma once
// The tree loader's own reading road: the same document grammar, the same tree, the same
// errors and the same encoding switch as ZMLParser driving ZXMLParser over a ZTextTokenizer
// (ZXmlParser.h), without their per-token strings and calls.
//
// It cuts the reader's lines itself, one line at a time as the tokenizer does, working on the
// line's units in place: tokens are views into the line, texts and multi-line values are
// gathered in one reused buffer. The items, attributes, names, values and texts it makes go
// to the loading item's arena, the texts as borrowed views; element and attribute names come
// from a small table of the names already seen, so a repeated one shares its units.

#include <cstdint>
#include <vector>

#include "core/ZString.h"
#include "io/ZXmlAttribute.h"
#include "io/ZXmlParser.h"

class ZArena;
class ZTextReader;
class ZXmlItem;

namespace ZLibraryInternals {

class ZXmlTreeReader {
public:
    // The arena is the one root owns for its loaded content.
    ZXmlTreeReader(ZTextReader& reader, ZXmlItem* root, ZArena& arena);
    ~ZXmlTreeReader();
    ZXmlTreeReader(const ZXmlTreeReader&) = delete;
    ZXmlTreeReader& operator=(const ZXmlTreeReader&) = delete;

    // Builds the tree below root: true when the root's element closed or markup was read up to
    // the end of the data, false when the data held no markup construct at all.
    bool Parse();

private:
    struct View {
        const char16_t* units;
        int32_t length;
    };

    // Lines.
    bool Fill(bool& crossed);
    bool HasData() {
        if (position_ < length_) return true;
        bool crossed = false;
        return Fill(crossed);
    }
    bool SkipBlanks(bool& skipped);

    // The tokenizer's steps (ZTextTokenizer), on the current line.
    View NextToken();
    char16_t NextSpecial();
    char16_t NextNonBlank();
    // Words up to the delimiter into buffer_, blank runs as one space.
    void WordsUntil(char16_t delimiter, bool throwAtEnd, bool skipped);
    void ReadWordsUntil(char16_t delimiter);
    // Up to the delimiter, lines joined without their ends: a view into the line when the
    // delimiter is on it, else gathered in buffer_.
    View ReadQuoted(char16_t delimiter);
    // Word by word up to "-->" or "]]>", into buffer_.
    void ReadUntilText(const char16_t* delimiter);
    [[noreturn]] void ThrowNoDelimiter();

    // Texts in the arena, borrowed.
    ZString MakeText(const char16_t* units, int32_t length);
    // Values: entities decoded (in buffer_ when there are any).
    ZString MakeValue(View value);
    // Names, shared through a table of the names seen.
    ZString MakeName(View name);

    // The tree builder's events.
    // Attributes in sorted order as they are read (owned here until the element takes them).
    void AddAttribute(ZString&& name, ZString&& value);
    void ClearAttributes();
    void OpenElement(ZString&& name);
    // True when the root's element closed.
    bool CloseElement(View name);
    void AddText(const char16_t* units, int32_t length);

    ZTextReader& reader_;
    ZString line_;
    const char16_t* units_ = nullptr;
    int32_t length_ = 0;
    int32_t position_ = 0;
    bool end_ = false;
    bool started_ = false;

    std::vector<char16_t> buffer_;

    ZArena& arena_;
    static constexpr int32_t NameSlots = 64;
    View names_[NameSlots] = {};
    std::vector<ZAttribute*> attributes_;

    ZXmlTreeBuilder builder_;
};

// Decodes the entities of the fixed table in place as ZXmlDecodeEntities does; the new length.
int32_t ZXmlDecodeEntityUnits(char16_t* units, int32_t length);

} // namespace ZLibraryInternals
