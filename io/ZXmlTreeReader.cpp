#include "io/ZXmlTreeReader.h"

#include <cstring>
#include <utility>

#include "core/ZArena.h"
#include "core/ZEncoding.h"
#include "core/ZException.h"
#include "core/ZStream.h"
#include "core/ZTextReader.h"
#include "core/ZTranslate.h"
#include "io/ZXmlEntities.h"
#include "io/ZXmlItem.h"
#include "io/ZXmlParser.h"

namespace ZLibraryInternals {

namespace {

// The markup classes of ZSetMarkupClasses: codes 0 to 32 separate, < > " / ! = are special,
// everything else (units of 128 and above included) belongs to tokens.
enum : uint8_t { TokenChar = 0, Separator = 1, Special = 2 };

struct MarkupClasses {
    uint8_t of[128];
    constexpr MarkupClasses() : of() {
        for (int c = 0; c < 128; ++c)
            of[c] = c <= 32 ? Separator : TokenChar;
        for (char c : {'<', '>', '"', '/', '!', '='})
            of[int(c)] = Special;
    }
};
constexpr MarkupClasses Classes;

inline uint8_t ClassOf(char16_t c) {
    return c < 128 ? Classes.of[c] : uint8_t(TokenChar);
}

inline char16_t AsciiLower(char16_t c) {
    return char16_t(c + (char16_t(c - 'A') < 26 ? 32 : 0));
}

// One unit of a text against one unit of an ASCII name as ZString::CompareNoCase sees them.
inline bool SameUnitNoCase(char16_t unit, char16_t name) {
    if (unit == name) return true;
    if (unit >= 192) unit = ZString::FoldChar(unit);
    return AsciiLower(unit) == AsciiLower(name);
}

ZString FromUnits(const char16_t* units, int32_t length) {
    ZString text;
    if (length <= 0) return text;
    text.Reserve(length + 1);
    text.AppendWide(units, length);
    return text;
}

// ZString::CompareNoCase of two names, with the ASCII units that names mostly have compared
// here and the rest left to it.
int32_t CompareNamesNoCase(const ZString& a, const ZString& b) {
    const char16_t* ua = a.GetUnits();
    const char16_t* ub = b.GetUnits();
    if (!ua || !ub) return ZString::CompareNoCase(a, b);
    for (int32_t i = 0;; ++i) {
        const char16_t ca = ua[i];
        const char16_t cb = ub[i];
        if (ca == cb) {
            if (ca == 0) return 0;
            continue;
        }
        if (ca >= 192 || cb >= 192) return ZString::CompareNoCase(a, i, b, i, ZString::WholeText);
        const char16_t la = AsciiLower(ca);
        const char16_t lb = AsciiLower(cb);
        if (la != lb) return int32_t(la) - int32_t(lb);
    }
}

int32_t FindUnit(const char16_t* units, int32_t from, int32_t length, char16_t unit) {
    for (int32_t i = from; i < length; ++i)
        if (units[i] == unit) return i;
    return -1;
}

} // namespace

int32_t ZXmlDecodeEntityUnits(char16_t* units, int32_t length) {
    int32_t p = 0;
    for (;;) {
        int32_t i = FindUnit(units, p, length, u'&');
        if (i < 0) return length;
        for (const ZXmlEntity& entity : ZXmlEntities) {
            const char* name = entity.name;
            const int32_t nameLength = int32_t(std::strlen(name));
            bool same = true;
            for (int32_t k = 0; k < nameLength && same; ++k) {
                // Past the end the text reads as its terminating NUL, which matches no name.
                const int32_t at = i + 1 + k;
                same = at < length && SameUnitNoCase(units[at], char16_t(uint8_t(name[k])));
            }
            if (!same) continue;
            // The ampersand, the name and the one unit behind it (if any) become the character.
            int32_t removed = nameLength + 2;
            if (removed > length - i) removed = length - i;
            units[i] = entity.character;
            std::memmove(units + i + 1, units + i + removed, size_t(length - i - removed) * sizeof(char16_t));
            length -= removed - 1;
            break;
        }
        p = i + 1;
    }
}

ZXmlTreeReader::ZXmlTreeReader(ZTextReader& reader, ZXmlItem* root, ZArena& arena)
    : reader_(reader), arena_(arena), builder_(root, &arena) {
    buffer_.reserve(256);
}

// ---- lines and tokens ------------------------------------------------------------------

bool ZXmlTreeReader::Fill(bool& crossed) {
    while (position_ >= length_) {
        if (end_ || !reader_.ReadLine(line_)) {
            line_.Clear();
            units_ = nullptr;
            length_ = 0;
            position_ = 0;
            end_ = true;
            return false;
        }
        if (started_) crossed = true;
        started_ = true;
        position_ = 0;
        length_ = line_.GetLength();
        if (length_ > 0 && line_.IsLiteral()) line_.GetBuffer(); // units to point at
        units_ = line_.GetUnits();
    }
    return true;
}

bool ZXmlTreeReader::SkipBlanks(bool& skipped) {
    for (;;) {
        if (!Fill(skipped)) return false;
        while (position_ < length_ && units_[position_] <= 32) {
            skipped = true;
            ++position_;
        }
        if (position_ < length_) return true;
    }
}

[[gnu::always_inline]] inline ZXmlTreeReader::View ZXmlTreeReader::NextToken() {
    for (;;) {
        if (!HasData()) return View{nullptr, 0};
        while (position_ < length_ && ClassOf(units_[position_]) == Separator)
            ++position_;
        if (position_ < length_) break;
    }
    // A special character comes back as itself and stays unread.
    if (ClassOf(units_[position_]) == Special) return View{units_ + position_, 1};
    const int32_t start = position_;
    while (position_ < length_ && ClassOf(units_[position_]) == TokenChar)
        ++position_;
    View token{units_ + start, position_ - start};
    if (position_ < length_ && ClassOf(units_[position_]) == Separator) ++position_;
    return token;
}

[[gnu::always_inline]] inline char16_t ZXmlTreeReader::NextSpecial() {
    for (;;) {
        if (!HasData()) return 0;
        while (position_ < length_) {
            const char16_t c = units_[position_];
            const uint8_t cls = ClassOf(c);
            if (cls == Special) {
                ++position_;
                return c;
            }
            if (cls == TokenChar) return 0;
            ++position_;
        }
    }
}

char16_t ZXmlTreeReader::NextNonBlank() {
    bool skipped = false;
    if (!SkipBlanks(skipped)) return 0;
    return units_[position_++];
}

void ZXmlTreeReader::WordsUntil(char16_t delimiter, bool throwAtEnd, bool skipped) {
    buffer_.clear();
    for (;; skipped = false) {
        if (!SkipBlanks(skipped)) {
            if (throwAtEnd) ThrowNoDelimiter();
            return;
        }
        if (units_[position_] == delimiter) {
            ++position_;
            if (skipped) buffer_.push_back(u' ');
            return;
        }
        const int32_t start = position_;
        while (position_ < length_) {
            const char16_t c = units_[position_];
            if (c <= 32 || c == delimiter) break;
            ++position_;
        }
        if (skipped || !buffer_.empty()) buffer_.push_back(u' ');
        buffer_.insert(buffer_.end(), units_ + start, units_ + position_);
        if (position_ < length_ && units_[position_] == delimiter) {
            ++position_;
            return;
        }
    }
}

void ZXmlTreeReader::ReadWordsUntil(char16_t delimiter) {
    // A line end passed on the way counts as a blank, as blanks inside a line do.
    bool crossed = false;
    if (!Fill(crossed)) {
        buffer_.clear();
        return;
    }
    WordsUntil(delimiter, false, crossed);
}

[[gnu::always_inline]] inline ZXmlTreeReader::View ZXmlTreeReader::ReadQuoted(char16_t delimiter) {
    bool crossed = false;
    if (!Fill(crossed)) return View{nullptr, 0};
    int32_t at = FindUnit(units_, position_, length_, delimiter);
    if (at >= 0) {
        View value{units_ + position_, at - position_};
        position_ = at + 1;
        return value;
    }
    buffer_.assign(units_ + position_, units_ + length_);
    position_ = length_;
    for (;;) {
        if (!HasData()) ThrowNoDelimiter();
        at = FindUnit(units_, position_, length_, delimiter);
        if (at >= 0) {
            buffer_.insert(buffer_.end(), units_ + position_, units_ + at);
            position_ = at + 1;
            return View{buffer_.data(), int32_t(buffer_.size())};
        }
        buffer_.insert(buffer_.end(), units_ + position_, units_ + length_);
        position_ = length_;
    }
}

void ZXmlTreeReader::ReadUntilText(const char16_t* delimiter) {
    // The delimiters are "-->" and "]]>", which no other unit matches without case.
    const int32_t delimiterLength = 3;
    buffer_.clear();
    for (;;) {
        bool skipped = false;
        if (!SkipBlanks(skipped)) ThrowNoDelimiter();
        const int32_t start = position_;
        while (position_ < length_ && units_[position_] > 32)
            ++position_;
        const int32_t wordLength = position_ - start;
        int32_t h = -1;
        for (int32_t i = 0; i + delimiterLength <= wordLength && h < 0; ++i)
            if (std::memcmp(units_ + start + i, delimiter, sizeof(char16_t) * delimiterLength) == 0) h = i;
        if (h < 0) {
            if (!buffer_.empty()) buffer_.push_back(u' ');
            buffer_.insert(buffer_.end(), units_ + start, units_ + position_);
            continue;
        }
        position_ = start + h + delimiterLength;
        if (h >= 1) {
            if (!buffer_.empty()) buffer_.push_back(u' ');
            buffer_.insert(buffer_.end(), units_ + start, units_ + start + h);
        }
        return;
    }
}

void ZXmlTreeReader::ThrowNoDelimiter() {
    end_ = true;
    ZString message = ZTranslate("Invalid file contents. ");
    message.Append(ZTranslate("No ending delimiter found."));
    ZThrow(message, ZException::InvalidData);
}

// ---- values and names ------------------------------------------------------------------

[[gnu::always_inline]] inline ZString ZXmlTreeReader::MakeText(const char16_t* units, int32_t length) {
    if (length <= 0) return ZString();
    return ZString::Borrow(arena_.CopyUnits(units, length), length);
}

[[gnu::always_inline]] inline ZString ZXmlTreeReader::MakeValue(View value) {
    if (FindUnit(value.units, 0, value.length, u'&') >= 0) {
        if (value.units != buffer_.data()) buffer_.assign(value.units, value.units + value.length);
        value.length = ZXmlDecodeEntityUnits(buffer_.data(), int32_t(buffer_.size()));
        value.units = buffer_.data();
    }
    return MakeText(value.units, value.length);
}

[[gnu::always_inline]] inline ZString ZXmlTreeReader::MakeName(View name) {
    // The length and three units tell the names of a document apart well enough.
    const int32_t n = name.length;
    if (n <= 0) return ZString();
    const uint32_t hash = uint32_t(n) * 0x9E3779B1u ^ uint32_t(name.units[0]) * 0x85EBCA77u ^
                          uint32_t(name.units[n - 1]) * 0xC2B2AE3Du ^
                          uint32_t(name.units[n / 2]) * 0x27D4EB2Fu;
    View& slot = names_[(hash ^ (hash >> 16)) & uint32_t(NameSlots - 1)];
    bool same = slot.length == n;
    for (int32_t i = 0; same && i < n; ++i)
        same = slot.units[i] == name.units[i];
    if (!same) slot = View{arena_.CopyUnits(name.units, n), n};
    return ZString::Borrow(slot.units, n);
}

// ---- the tree --------------------------------------------------------------------------

ZXmlTreeReader::~ZXmlTreeReader() {
    ClearAttributes();
}

[[gnu::always_inline]] inline void ZXmlTreeReader::AddAttribute(ZString&& name, ZString&& value) {
    // Before the first attribute that does not compare smaller, so a repeated name goes in
    // front of the earlier one. The list is sorted, so a name after the last goes last.
    const size_t count = attributes_.size();
    size_t i = count;
    if (count > 0 && CompareNamesNoCase(attributes_[count - 1]->name, name) >= 0) {
        i = 0;
        while (i < count && CompareNamesNoCase(attributes_[i]->name, name) < 0)
            ++i;
    }
    attributes_.reserve(count + 1);
    ZAttribute* attribute = arena_.Make<ZAttribute>();
    attribute->inArena = true;
    attribute->name.TakeView(std::move(name));
    attribute->value.TakeView(std::move(value));
    attributes_.insert(attributes_.begin() + std::ptrdiff_t(i), attribute);
}

void ZXmlTreeReader::ClearAttributes() {
    for (ZAttribute* attribute : attributes_)
        ZListElementDeleter<ZAttribute>::Delete(attribute);
    attributes_.clear();
}

void ZXmlTreeReader::OpenElement(ZString&& name) {
    // The element takes the attributes in a list of just their number, in the arena.
    ZAttributeList taken;
    if (!attributes_.empty()) {
        const int32_t capacity = ZContainerCapacity(int32_t(attributes_.size()));
        void* storage = arena_.Allocate(sizeof(ZAttribute*) * size_t(capacity), alignof(ZAttribute*));
        taken.MoveToStorage(static_cast<ZAttribute**>(storage), capacity);
        for (ZAttribute* attribute : attributes_)
            taken.Add(attribute);
        attributes_.clear();
    }
    builder_.Open(std::move(name), taken);
}

bool ZXmlTreeReader::CloseElement(View name) {
    const ZXmlItem* current = builder_.GetCurrent();
    bool same = false;
    if (current) {
        const ZString& open = current->Name();
        same = open.GetUnits() && open.GetLength() == name.length &&
               std::memcmp(open.GetUnits(), name.units, sizeof(char16_t) * size_t(name.length)) == 0;
        if (!same) same = ZString::CompareNoCase(open, FromUnits(name.units, name.length)) == 0;
    }
    if (!same) ZThrowInvalidFileContents("Invalid closing element name.");
    return builder_.CloseCurrent();
}

void ZXmlTreeReader::AddText(const char16_t* units, int32_t length) {
    int32_t first = 0;
    while (first < length && units[first] <= 32)
        ++first;
    while (length > first && units[length - 1] <= 32)
        --length;
    if (first < length) builder_.AddText(MakeText(units + first, length - first));
}

// ---- the grammar -----------------------------------------------------------------------

namespace {

bool IsQuestionMark(const char16_t* units, int32_t length) {
    return length == 1 && SameUnitNoCase(units[0], u'?');
}

} // namespace

bool ZXmlTreeReader::Parse() {
    int32_t constructs = 0;
    std::vector<char16_t> closing;
    for (;;) {
        ReadWordsUntil(u'<');
        // A lone blank (the indentation between two tags) trims to nothing.
        if (!buffer_.empty() && !(buffer_.size() == 1 && buffer_[0] == u' ')) {
            const int32_t length = ZXmlDecodeEntityUnits(buffer_.data(), int32_t(buffer_.size()));
            AddText(buffer_.data(), length);
        }
        if (end_) return constructs > 0;

        const char16_t c = NextSpecial();
        ++constructs;
        if (c == 0) {
            View nameView = NextToken();
            if (nameView.length == 0) ZThrowInvalidFileContents("No element name found.");
            const ZString name = MakeName(nameView);
            bool selfClosed = false;
            for (;;) {
                const char16_t s = NextSpecial();
                if (s == u'/') {
                    if (NextSpecial() != u'>')
                        ZThrowInvalidFileContents("Invalid element finishing sequence.");
                    OpenElement(ZString::Borrow(name.GetUnits(), name.GetLength()));
                    selfClosed = true;
                    break;
                }
                if (s == u'>') break;
                if (s != 0) ZThrowInvalidFileContents("Special character found where attribute expected.");
                View attributeView = NextToken();
                if (IsQuestionMark(attributeView.units, attributeView.length)) {
                    if (NextSpecial() != u'>') ZThrowInvalidFileContents("Invalid special element sequence.");
                    selfClosed = true;
                    break;
                }
                ZString attributeName = MakeName(attributeView);
                if (NextSpecial() != u'=')
                    ZThrowInvalidFileContents("Invalid character found where attribute expected.");
                ZString value = NextSpecial() == u'"' ? MakeValue(ReadQuoted(u'"'))
                                                      : MakeValue(NextToken()); // a bare value
                AddAttribute(std::move(attributeName), std::move(value));
            }
            if (name.GetChar(0) == u'?') {
                // A declaration reaches no element: its encoding applies from the next line.
                for (const ZAttribute* attribute : attributes_) {
                    if (ZString::CompareNoCase(attribute->name, "encoding") != 0) continue;
                    reader_.SetCodec(ZEncoding::GetCodec(attribute->value));
                    break;
                }
            } else if (selfClosed) {
                if (CloseElement(View{name.GetUnits(), name.GetLength()})) return true;
            } else {
                OpenElement(ZString::Borrow(name.GetUnits(), name.GetLength()));
            }
            ClearAttributes();
        } else if (c == u'/') {
            View nameView = NextToken();
            closing.assign(nameView.units, nameView.units + nameView.length);
            if (NextSpecial() != u'>') ZThrowInvalidFileContents("Invalid closing element syntax.");
            ClearAttributes();
            if (CloseElement(View{closing.data(), int32_t(closing.size())})) return true;
        } else if (c == u'!') {
            const char16_t d = NextNonBlank();
            if (d == u'-') {
                ReadUntilText(u"-->");
            } else if (d == u'[') {
                ReadWordsUntil(u'[');
                const ZString kind = FromUnits(buffer_.data(), int32_t(buffer_.size()));
                ReadUntilText(u"]]>");
                if (ZString::CompareNoCase(kind, "CDATA") == 0)
                    AddText(buffer_.data(), int32_t(buffer_.size()));
            } else {
                // Read past up to ">", as a collapsed run that must end.
                bool crossed = false;
                if (Fill(crossed)) WordsUntil(u'>', true, crossed);
            }
        }
        // Any other special right after "<" is read past.
    }
}

} // namespace ZLibraryInternals
