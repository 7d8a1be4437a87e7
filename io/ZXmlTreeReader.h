#pragma once
// The tree loader's own reading road: the same document grammar, the same tree, the same
// errors and the same encoding switch as ZMLParser driving ZXMLParser over a ZTextTokenizer
// (ZXmlParser.h), without their per-token strings and calls.
//
// It cuts the reader's lines itself, one line at a time as the tokenizer does, and works on the
// line's UTF-8 bytes in place: a line of well-formed UTF-8 without carriage returns is a view
// into the reader's byte window, anything else (broken or unusual sequences, carriage
// returns, a line across two windows, another codec) is decoded as the codec decodes it and
// written back as bytes, one unit at a time, so that every byte below 128 stands for the same
// unit and the tokenizer's cuts fall between whole characters. Tokens are views into the
// line, texts and multi-line values are gathered in one reused buffer; names, values and
// texts become UTF-16 once, in the loading item's arena, and go to the tree as borrowed
// views. Element and attribute names come from a small table of the names already seen, so
// a repeated one shares its units.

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
    // After Parse: whether the data ended with an element still open (a cut document).
    bool EndedInsideElement() const { return builder_.GetCurrent() != nullptr; }

private:
    struct View {
        const uint8_t* bytes;
        int32_t length;
    };

    // Lines.
    bool Fill(bool& crossed);
    // The next line into bytes_/length_: false when the reader has no more.
    bool NextLine();
    // A UTF-8 line from the reader's window, as the UTF-8 codec cuts and decodes it.
    bool NextUtf8Line();
    // line_ as the line, with a line feed behind it: true.
    bool UseGatheredLine();
    bool HasData() {
        if (position_ < length_) return true;
        bool crossed = false;
        return Fill(crossed);
    }
    bool SkipBlanks(bool& skipped);

    // The tokenizer's steps (ZTextTokenizer), on the current line.
    View NextToken();
    uint8_t NextSpecial();
    uint8_t NextNonBlank();
    // Words up to the delimiter into buffer_, blank runs as one space.
    void WordsUntil(uint8_t delimiter, bool throwAtEnd, bool skipped);
    void ReadWordsUntil(uint8_t delimiter);
    // Up to the delimiter, lines joined without their ends: a view into the line when the
    // delimiter is on it, else gathered in buffer_.
    View ReadQuoted(uint8_t delimiter);
    // Word by word up to "-->" or "]]>", into buffer_.
    void ReadUntilText(const char* delimiter);
    [[noreturn]] void ThrowNoDelimiter();

    // UTF-16 units of bytes in the arena, with room for the NUL unit behind them: their number.
    int32_t UnitsInArena(View bytes, char16_t*& units);
    // Values: entities decoded, borrowed from the arena.
    ZString MakeValue(View value);
    // Names, shared through a table of the names seen.
    ZString MakeName(View name);
    // The units of bytes in wide_.
    void Widen(View bytes);

    // The tree builder's events.
    // Attributes as they are read, sorted before an element takes them (owned here until then).
    void AddAttribute(ZString&& name, ZString&& value);
    void ClearAttributes();
    // Sorts attributes_ by name where appending left it out of order.
    void OrderAttributes();
    void OpenElement(ZString&& name);
    // True when the root's element closed.
    bool CloseElement(View name);
    bool CloseElement(const ZString& name);
    // Character data: entities decoded when asked, then trimmed.
    void AddText(View bytes, bool decodeEntities);

    ZTextReader& reader_;
    // The line: bytes into the reader's window or into line_, followed by a line feed there.
    const uint8_t* bytes_ = nullptr;
    int32_t length_ = 0;
    int32_t position_ = 0;
    bool end_ = false;
    bool started_ = false;
    std::vector<uint8_t> line_;
    // Up to here the reader's window holds no byte that a line cannot hold as it stands, from
    // wherever that was last looked at (0: not looked at since the window last changed).
    int32_t plainEnd_ = 0;
    ZString wideLine_; // a line of another codec

    std::vector<uint8_t> buffer_;
    std::vector<char16_t> wide_;

    ZArena& arena_;
    struct Name {
        uint64_t head[2]; // the first 16 bytes, the rest zero
        const uint8_t* bytes;
        int32_t length;
        const char16_t* units;
        int32_t unitCount;
    };
    static constexpr int32_t NameSlots = 64;
    Name names_[NameSlots] = {};
    std::vector<ZAttribute*> attributes_;
    bool unordered_ = false; // attributes_ needs OrderAttributes before an element takes it

    ZXmlTreeBuilder builder_;
};

// Decodes the entities of the fixed table in place as ZXmlDecodeEntities does; the new length.
int32_t ZXmlDecodeEntityUnits(char16_t* units, int32_t length);

} // namespace ZLibraryInternals
