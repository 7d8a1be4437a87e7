#pragma once
// The one small, forgiving markup reader of the system.
//
// ZMLParser::Parse pulls tokens from a ZTextTokenizer and reports element boundaries and
// runs of character data to virtual callbacks. Character data comes whitespace-normalised
// (each blank run, line ends included, one space). Attribute values are double-quoted or
// bare; a leading declaration's "encoding" switches the reader's codec; comments, CDATA
// sections and other "<!" constructs are read past (CDATA content is reported as text).
// Syntax errors throw "Invalid file contents. " plus the specific text (code 256).
//
// ZLibraryInternals::ZXMLParser builds a ZXmlItem tree from the events.

#include <algorithm>
#include <cstdint>

#include "core/ZEncoding.h"
#include "core/ZException.h"
#include "core/ZList.h"
#include "core/ZObject.h"
#include "core/ZStream.h"
#include "core/ZString.h"
#include "core/ZTextReader.h"
#include "core/ZTextTokenizer.h"
#include "core/ZTranslate.h"
#include "io/ZXmlAttribute.h"
#include "io/ZXmlEntities.h"

class ZArena;
class ZXmlItem;

// The tokenizer classes the reader needs: no separators but codes 0 to 32, and the six
// specials < > " / ! =.
void ZSetMarkupClasses(ZTextTokenizer& tokenizer);

template <class TAttribute = ZAttribute, class TList = ZList<TAttribute, 2>>
class ZMLParser : public ZObject {
public:
    using AttributeList = TList;

    // An opening (closing false) or closing element; true stops the parse successfully.
    virtual bool OnElement(const ZString& name, TList& attributes, bool closing) = 0;
    // A run of character data; true stops the parse successfully.
    virtual bool OnText(const ZString& text) { return false; }

    // Reads until a callback answers true (true) or the data ends (true when any markup
    // construct was read).
    bool Parse(ZTextTokenizer& tokenizer);

private:
    // Appends the attribute. The list stays in order while each name compares greater than the
    // last; otherwise Order sorts it once the element's attributes are read, so an element of
    // many attributes costs n log n rather than n squared.
    static void AddAttribute(TList& list, bool& unordered, const ZString& name, const ZString& value) {
        const int32_t count = list.GetCount();
        if (count > 0 && ZString::CompareNoCase(list[count - 1]->name, name) >= 0) unordered = true;
        list.Add(new TAttribute(name, value));
    }

    // Sorts the attributes by name, a repeated name in front of the earlier ones: reversed, then
    // sorted stably.
    static void Order(TList& list, bool& unordered) {
        if (!unordered) return;
        unordered = false;
        TAttribute** items = list.GetItems();
        const int32_t count = list.GetCount();
        std::reverse(items, items + count);
        std::stable_sort(items, items + count, [](const TAttribute* a, const TAttribute* b) {
            return ZString::CompareNoCase(a->name, b->name) < 0;
        });
    }

    static void SwitchEncoding(ZTextTokenizer& tokenizer, const TList& attributes) {
        for (const TAttribute* attribute : attributes) {
            if (ZString::CompareNoCase(attribute->name, "encoding") != 0) continue;
            if (ZTextReader* reader = tokenizer.GetReader())
                reader->SetCodec(ZEncoding::GetCodec(attribute->value));
            return;
        }
    }
};

template <class TAttribute, class TList>
bool ZMLParser<TAttribute, TList>::Parse(ZTextTokenizer& tokenizer) {
    int32_t constructs = 0;
    TList attributes;
    bool unordered = false;
    for (;;) {
        ZString text = tokenizer.ReadWordsUntil(u'<');
        ZXmlDecodeEntities(text);
        if (!text.IsEmpty() && OnText(text)) return true;
        if (tokenizer.IsAtEnd()) return constructs > 0;

        char16_t c = tokenizer.NextSpecial();
        ++constructs;
        if (c == 0) {
            ZString name = tokenizer.NextToken();
            if (name.IsEmpty()) ZThrowInvalidFileContents("No element name found.");
            bool selfClosed = false;
            for (;;) {
                char16_t s = tokenizer.NextSpecial();
                if (s == u'/') {
                    if (tokenizer.NextSpecial() != u'>')
                        ZThrowInvalidFileContents("Invalid element finishing sequence.");
                    Order(attributes, unordered);
                    if (OnElement(name, attributes, false)) return true;
                    selfClosed = true;
                    break;
                }
                if (s == u'>') break;
                if (s != 0) ZThrowInvalidFileContents("Special character found where attribute expected.");
                ZString attributeName = tokenizer.NextToken();
                if (ZString::CompareNoCase(attributeName, "?") == 0) {
                    if (tokenizer.NextSpecial() != u'>')
                        ZThrowInvalidFileContents("Invalid special element sequence.");
                    selfClosed = true;
                    break;
                }
                if (tokenizer.NextSpecial() != u'=')
                    ZThrowInvalidFileContents("Invalid character found where attribute expected.");
                ZString value;
                if (tokenizer.NextSpecial() == u'"')
                    value = tokenizer.ReadUntil(u'"', false);
                else
                    value = tokenizer.NextToken(); // a bare value
                ZXmlDecodeEntities(value);
                AddAttribute(attributes, unordered, attributeName, value);
            }
            Order(attributes, unordered);
            if (name.GetChar(0) == u'?')
                SwitchEncoding(tokenizer, attributes); // a declaration reaches no callback
            else if (OnElement(name, attributes, selfClosed))
                return true;
            attributes.Clear();
            unordered = false;
        } else if (c == u'/') {
            ZString name = tokenizer.NextToken();
            if (tokenizer.NextSpecial() != u'>') ZThrowInvalidFileContents("Invalid closing element syntax.");
            attributes.Clear();
            if (OnElement(name, attributes, true)) return true;
        } else if (c == u'!') {
            char16_t d = tokenizer.NextNonBlank();
            if (d == u'-') {
                tokenizer.ReadUntilText("-->");
            } else if (d == u'[') {
                ZString kind = tokenizer.ReadWordsUntil(u'[');
                ZString content = tokenizer.ReadUntilText("]]>");
                if (ZString::CompareNoCase(kind, "CDATA") == 0) {
                    content.Trim();
                    if (!content.IsEmpty() && OnText(content)) return true;
                }
            } else {
                tokenizer.ReadUntil(u'>', true);
            }
        }
        // Any other special right after "<" is read past.
    }
}

namespace ZLibraryInternals {

// Deepest element nesting a document may have. Trees are written, copied and destroyed
// recursively, so a crafted document nested far deeper would overflow the stack.
constexpr int32_t ZXmlMaxDepth = 1000;
// Most elements and attributes together a document may have. Each takes some 170 bytes in a
// tree, so a document of this many stays under 200 MB; real documents have some thousands,
// while a few kilobytes of zlib data inflate to millions of "<a/>".
constexpr int64_t ZXmlMaxNodes = 1000000;

// The steps that build a tree below root from a reader's events, shared by the event parser
// below and the tree loader's own reader (ZXmlTreeReader.h).
class ZXmlTreeBuilder {
public:
    // With an arena, the items below root are made in it (marked so), and names and texts
    // given as borrowed views of it are kept as they are (TakeView); the arena must outlive
    // them, as the one root owns does.
    explicit ZXmlTreeBuilder(ZXmlItem* root, ZArena* arena = nullptr) : root_(root), arena_(arena) {}

    // A new element below the current one (the root itself first), taking the attributes of
    // an already sorted list; nested deeper than ZXmlMaxDepth it throws "Invalid file
    // contents. XML elements are nested too deeply.".
    void Open(ZString&& name, ZAttributeList& attributes);
    // The same with the attributes already in the arena: count of them in storage of capacity
    // slots, which the element's list takes as it is.
    void Open(ZString&& name, ZAttribute** attributes, int32_t capacity, int32_t count);
    // The element open now; null before the root opened and after it closed.
    ZXmlItem* GetCurrent() const { return current_; }
    // Closes the current element, whose name the reader has matched: true when that was the
    // root, which ends the parse even when the root sits in a tree of its own.
    bool CloseCurrent();
    // Trimmed, non-empty character data for the current element, joined to what it has by
    // one space; throws "Text outside of any element." (code 0) when none is open.
    void AddText(ZString&& trimmed);
    // Counts n more attributes of the element about to open (the reader that keeps them before
    // Open counts them as it reads them); past ZXmlMaxNodes elements and attributes in all it
    // throws "Invalid file contents. The XML document has too many elements.".
    void CountNodes(int64_t n);

private:
    void OpenList(ZString&& name, ZAttributeList& attributes);

    // Appends an item made in the arena to the current one; deletes it when that fails.
    void AppendInArena(ZXmlItem* item);

    ZXmlItem* root_;
    ZArena* arena_;
    ZXmlItem* current_ = nullptr;
    int32_t depth_ = 0;
    int64_t nodes_ = 0;
};

// Builds the tree below root from the parser's events; elements nested deeper than
// ZXmlMaxDepth throw "Invalid file contents. XML elements are nested too deeply.".
class ZXMLParser : public ZMLParser<ZAttribute, ZAttributeList> {
public:
    explicit ZXMLParser(ZXmlItem* root) : builder_(root) {}

    bool OnElement(const ZString& name, ZAttributeList& attributes, bool closing) override;
    bool OnText(const ZString& text) override;

private:
    ZXmlTreeBuilder builder_;
};

} // namespace ZLibraryInternals
