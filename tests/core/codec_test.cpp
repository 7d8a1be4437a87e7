// Whole-text codecs and the encoding lookup.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "core/ZEncoding.h"
#include "core/ZException.h"
#include "core/ZTextWriter.h"
#include "tests/core/ByteVectorStream.h"

namespace {

using Bytes = std::vector<uint8_t>;

const ZEncoding::Codec& UTF8() {
    return ZEncoding::UTF8Codec::Instance;
}
const ZEncoding::Codec& ASCII() {
    return ZEncoding::ASCIICodec::Instance;
}
const ZEncoding::Codec& UTF16() {
    return ZEncoding::UTF16Codec::Instance;
}

// Builds the text with AppendWide from 16-bit units, so the codec cases do not start from a
// ZString literal, whose bytes of 0x80 and up read as U+FF80 and up.
ZString Owned(const std::u16string& units) {
    ZString text;
    text.AppendWide(units.data(), int32_t(units.size()));
    return text;
}

struct DecodeCase {
    const char* what;
    Bytes bytes;
    std::u16string units;
};

// Each case decodes one block on its own. In the broken sequences the expected U+0001 is the low
// six bits of the offending 0x41 (0x41 & 0x3F = 1), and nothing of the lead byte survives. The
// overlong forms are simply computed: C1 81 gives (1 << 6) | 1 = 0x41, and E0 80 AF gives 0x2F,
// the slash.
TEST(UTF8Codec, DecodeTable) {
    const DecodeCase cases[] = {
        {"euro", {0xE2, 0x82, 0xAC}, u"\u20AC"},
        {"four bytes become a pair", {0xF0, 0x9F, 0x98, 0x80}, u"\xD83D\xDE00"},
        {"byte-order mark dropped", {0xEF, 0xBB, 0xBF, 0x41}, u"A"},
        {"broken sequence eats the next byte", {0xC3, 0x41}, u"\x0001"},
        {"broken three-byte sequence",
         {0xE2, 0x82, 0x41, 0x42},
         u"\x0001"
         u"B"},
        {"stray continuation ignored", {0x80, 0x41, 0xBF}, u"A"},
        {"F8 to FF ignored", {0xF8, 0x41, 0xFE, 0xFF, 0x42}, u"AB"},
        {"overlong accepted as its value", {0xC1, 0x81, 0xE0, 0x80, 0xAF}, u"A/"},
        {"NUL ends the text", {0x41, 0x00, 0x42}, u"A"},
        {"two-byte sequence", {0xC3, 0xA9}, u"\u00E9"},
        {"truncated sequence at the end", {0x41, 0xE2, 0x82}, u"A"},
        {"empty", {}, u""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(UnitsOf(UTF8().Decode(BlockOf(c.bytes))), c.units) << c.what;
}

struct EncodeCase {
    const char* what;
    std::u16string units;
    Bytes bytes;
};

// Surrogates are joined before they are encoded: D83D DE00 is 0x10000 + (0x3D << 10) + 0x200 =
// U+1F600. A surrogate without its partner yields no bytes, and a high one also takes the unit
// after it along. The cases at U+10FE00 and U+10FF00 show that code points close to the one-byte
// case still take four bytes.
TEST(UTF8Codec, EncodeTable) {
    const EncodeCase cases[] = {
        {"pair then A",
         u"\xD83D\xDE00"
         u"A",
         {0xF0, 0x9F, 0x98, 0x80, 0x41}},
        {"lone low surrogate", u"\xDC00", {}},
        {"high surrogate then A drops both",
         u"\xD83D"
         u"A",
         {}},
        {"high surrogate at the end", u"x\xD83D", {0x78}},
        {"U+10FE41 travels as one byte", u"\xDBFF\xDE41", {0x41}},
        {"U+10FE00 is four bytes", u"\xDBFF\xDE00", {0xF4, 0x8F, 0xB8, 0x80}},
        {"U+10FF00 is four bytes", u"\xDBFF\xDF00", {0xF4, 0x8F, 0xBC, 0x80}},
        {"two and three bytes", u"\u00E9\u20AC", {0xC3, 0xA9, 0xE2, 0x82, 0xAC}},
        {"BMP top", u"\uFFFF", {0xEF, 0xBF, 0xBF}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BytesOf(UTF8().Encode(Owned(c.units), false)), c.bytes) << c.what;
}

// The expected bytes are exact, so the block must end right after the terminator with no spare
// room. The literal's 0xE9 is read as U+FFE9, which takes the three bytes EF BF A9.
TEST(UTF8Codec, EncodeTerminatesAndCutsTheBlock) {
    ZBuffer block = UTF8().Encode(Owned(u"\u00E9"), true);
    EXPECT_EQ(BytesOf(block), (Bytes{0xC3, 0xA9, 0x00}));
    // A literal byte of 0x80 or more reads as U+FF80 and up.
    EXPECT_EQ(BytesOf(UTF8().Encode(ZString("\xE9"), false)), (Bytes{0xEF, 0xBF, 0xA9}));
}

TEST(UTF8Codec, StringConversions) {
    // A literal lends its own bytes; an owned text goes through the codec.
    const char* bytes = "a\xE9";
    ZString literal(bytes);
    ZBuffer lent = literal.ToUTF8OrBytes(true);
    // Equal pointers prove that nothing was copied, so the lent block is valid only as long as the
    // literal's bytes are. The size of 3 counts 'a', 0xE9 and the terminator.
    EXPECT_EQ(lent.GetData(), reinterpret_cast<const uint8_t*>(bytes));
    EXPECT_EQ(lent.GetSize(), 3);
    EXPECT_FALSE(lent.IsOwned());
    // ToUTF8 differs from ToUTF8OrBytes on a literal: it encodes the units, so 0xE9 becomes three
    // bytes instead of passing through.
    EXPECT_EQ(BytesOf(literal.ToUTF8(false)), (Bytes{'a', 0xEF, 0xBF, 0xA9}));
    EXPECT_EQ(BytesOf(Owned(u"a\u00E9").ToUTF8OrBytes(false)), (Bytes{'a', 0xC3, 0xA9}));
}

TEST(UTF8Codec, RoundTripOfEveryPlane) {
    std::u16string units;
    // The values sit where the encoding changes: U+07FF is the last two-byte code point, U+0800
    // the first with three, U+D7FF and U+E000 enclose the surrogates, and U+10000 is the first to
    // need a pair and four bytes.
    for (uint32_t cp : {0x41u, 0x7FFu, 0x800u, 0xD7FFu, 0xE000u, 0xFFFDu, 0x10000u, 0x10FFFFu, 0x1F600u}) {
        if (cp > 0xFFFF) {
            // The offset from 0x10000 has twenty bits, split ten and ten. For U+1F600 it is
            // 0xF600: the upper half 0x3D gives D83D, the lower half 0x200 gives DE00.
            units.push_back(char16_t(0xD800 + ((cp - 0x10000) >> 10)));
            units.push_back(char16_t(0xDC00 + ((cp - 0x10000) & 0x3FF)));
        } else {
            units.push_back(char16_t(cp));
        }
    }
    ZString text = Owned(units);
    EXPECT_EQ(UnitsOf(UTF8().Decode(UTF8().Encode(text, false))), units);
    EXPECT_EQ(BytesOf(text.ToUTF8()), BytesOf(UTF8().Encode(text, false)));
}

// Encode turns U+00E9 into its base letter 'e', while Write keeps just the low byte of the unit,
// 0xE9. U+0416 has no such letter, so both paths cut it to 0x16.
TEST(ASCIICodec, EncodeFoldsButWriteCuts) {
    ZString e = Owned(u"\u00E9\u0416");
    EXPECT_EQ(BytesOf(ASCII().Encode(e, false)), (Bytes{'e', 0x16}));
    ByteVectorStream stream;
    {
        // The inner scope destroys the buffer before the stream is compared, so the check relies
        // on every byte having reached the stream by then.
        ZWriteBuffer buffer(&stream);
        ASCII().Write(buffer, e);
    }
    EXPECT_EQ(stream.bytes, (Bytes{0xE9, 0x16}));
    // A literal's bytes come out unchanged, with the terminator when asked.
    EXPECT_EQ(BytesOf(ASCII().Encode(ZString("a\xE9"), true)), (Bytes{'a', 0xE9, 0}));
    // Decoding widens by sign extension up to the first NUL.
    EXPECT_EQ(UnitsOf(ASCII().Decode(BlockOf({'a', 0xE9, 0, 'b'}))), u"a\xFFE9");
}

// Units are stored low byte first and the terminator is a whole unit of two zero bytes. U+4E00 has
// a zero low byte, which must not end the text: decoding stops only at a zero unit, so the 'B'
// behind it is left out.
TEST(UTF16Codec, EncodeAndDecode) {
    EXPECT_EQ(BytesOf(UTF16().Encode(Owned(u"A\u4E00"), true)), (Bytes{0x41, 0, 0x00, 0x4E, 0, 0}));
    EXPECT_EQ(BytesOf(UTF16().Encode(ZString("\xE9"), false)), (Bytes{0xE9, 0xFF}));
    EXPECT_EQ(UnitsOf(UTF16().Decode(BlockOf({0x41, 0, 0x00, 0x4E, 0, 0, 0x42, 0}))), u"A\u4E00");
}

TEST(UTF16Codec, Header) {
    ByteVectorStream good(Bytes{0xFF, 0xFE, 0x41});
    EXPECT_NO_THROW(UTF16().ReadHeader(good));
    // Only the two mark bytes may be consumed; the 0x41 after them belongs to the text.
    EXPECT_EQ(good.position, 2);

    ByteVectorStream swapped(Bytes{0xFE, 0xFF});
    try {
        UTF16().ReadHeader(swapped);
        FAIL() << "no exception";
    } catch (const ZException& e) {
        EXPECT_EQ(UnitsOf(e.GetMessage()), u"Invalid UTF8 header.");
        EXPECT_EQ(e.GetCode(), 0);
    }

    ByteVectorStream oneByte(Bytes{0xFF});
    try {
        UTF16().ReadHeader(oneByte);
        FAIL() << "no exception";
    } catch (const ZException& e) {
        EXPECT_EQ(UnitsOf(e.GetMessage()), u"Could not read required data from stream.");
        // The code tells the failures apart: 256 for a stream that ends inside the mark, 0 for two
        // bytes that are not the mark.
        EXPECT_EQ(e.GetCode(), 256);
    }

    // The two bytes may arrive in two reads.
    ByteVectorStream split(Bytes{0xFF, 0xFE});
    split.maxRead = 1;
    EXPECT_NO_THROW(UTF16().ReadHeader(split));

    ByteVectorStream out;
    UTF16().WriteHeader(out);
    EXPECT_EQ(out.bytes, (Bytes{0xFF, 0xFE}));
}

TEST(TableCodec, Windows1252) {
    const ZEncoding::Codec* codec = ZEncoding::GetCodec(ZString("windows-1252"));
    EXPECT_EQ(UnitsOf(codec->GetName()), u"windows-1252");
    // U+0416 has no place in this page and is dropped without a substitute, so four units give
    // three bytes and the terminator.
    EXPECT_EQ(BytesOf(codec->Encode(Owned(u"\u20AC\u0416a\u00E9"), true)), (Bytes{0x80, 'a', 0xE9, 0}));
    // Byte 0x81 is undefined in the page and decodes to U+FFFD; the zero byte ends the text before
    // 0x42.
    EXPECT_EQ(UnitsOf(codec->Decode(BlockOf({0x80, 0x81, 0x41, 0x00, 0x42}))), u"\u20AC\uFFFDA");
}

TEST(GetCodec, NamesInAnyCase) {
    struct Case {
        const char* name;
        const char* codec;
    };
    const Case cases[] = {
        {"utf8", "utf8"},
        {"UTF-8", "utf8"},
        {"Utf-8", "utf8"},
        {"utf16", "utf16"},
        {"UTF-16", "utf16"},
        {"", "ascii"},
        {"latin2", "ISO-8859-2"},
        {"KOI8-RU", "KOI8-U"},
        {"koi8-ru", "KOI8-U"},
        {"ISO-8859-1", "windows-1252"},
        {"iso-8859-1", "windows-1252"},
        {"cp1252", "windows-1252"},
        {"APPLE ROMAN", "Apple Roman"},
        {"HP-ROMAN8", "roman8"},
        {"iso 8859-8-i", "ISO-8859-8"},
    };
    for (const auto& c : cases) {
        const ZEncoding::Codec* codec = ZEncoding::GetCodec(ZString(c.name));
        ASSERT_NE(codec, nullptr) << c.name;
        // Several names lead to one codec, so the codec's own name is compared, not the one asked
        // for: "latin2" must report ISO-8859-2.
        EXPECT_EQ(ZString::Compare(codec->GetName(), ZString(c.codec)), 0) << c.name;
    }
    // The two Unicode names compare as every name does: accents fold to their base letter.
    EXPECT_EQ(ZEncoding::GetCodec(Owned(u"\u00DCtf-8")), &UTF8());
    EXPECT_EQ(ZEncoding::GetCodec(Owned(u"\u00FBTF16")), &UTF16());
}

TEST(GetCodec, UnknownNamesThrow) {
    // Near misses must not match: "latin2" is known but "latin-2" is not, and the ASCII codec is
    // found by the empty name, not by "ascii".
    for (const char* name : {"ascii", "latin-2", "utf-32", "ISO-8859-11"}) {
        try {
            ZEncoding::GetCodec(ZString(name));
            // ADD_FAILURE records the miss and lets the loop go on to the remaining names, where
            // FAIL would leave the test.
            ADD_FAILURE() << name;
        } catch (const ZException& e) {
            ZString expected("No codec found for encoding ");
            expected.Append(name);
            expected.Append(".");
            EXPECT_EQ(UnitsOf(e.GetMessage()), UnitsOf(expected));
            EXPECT_EQ(e.GetCode(), 0);
        }
    }
}

TEST(GetCodec, EveryNameOfEveryCodePage) {
    for (int32_t i = 0; i < ZEncoding::GetTableCodecCount(); ++i) {
        const ZEncoding::TableCodec* codec = ZEncoding::GetTableCodec(i);
        for (const char* name : codec->GetCodePage().names) {
            // A null entry ends the list of a page that has fewer names than the array has room
            // for.
            if (!name) break;
            // The pointers are compared, so a name listed by two different pages would fail for
            // one of them.
            EXPECT_EQ(ZEncoding::GetCodec(ZString::ToLower(ZString(name))), codec) << name;
            EXPECT_EQ(ZEncoding::GetCodec(ZString::ToUpper(ZString(name))), codec) << name;
        }
    }
}

} // namespace
