// Line reading through the text reader's byte window, for every kind of codec.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/ZEncoding.h"
#include "core/ZException.h"
#include "core/ZTextReader.h"
#include "tests/core/ByteVectorStream.h"

namespace {

using Bytes = std::vector<uint8_t>;
using Lines = std::vector<std::u16string>;

Lines ReadAll(ZTextReader& reader) {
    Lines lines;
    ZString line;
    while (reader.ReadLine(line)) {
        lines.push_back(UnitsOf(line));
        // Keeps a reader that never reports its end from looping for ever.
        if (lines.size() > 1000) break;
    }
    // Once the data is gone it stays gone, and the line comes back empty.
    EXPECT_FALSE(reader.ReadLine(line));
    EXPECT_EQ(line.GetLength(), 0);
    return lines;
}

// The window sets the size of the reader's buffer and maxRead caps what one stream read delivers,
// so small values force line ends and multi-byte sequences across refills. The stream is declared
// before the reader that uses it and so outlives it.
Lines ReadAll(const Bytes& bytes, const char* encoding, int32_t window = 1024, int32_t maxRead = 0x7FFFFFFF) {
    ByteVectorStream stream(bytes);
    stream.maxRead = maxRead;
    ZTextReader reader(stream, ZString(encoding), window);
    return ReadAll(reader);
}

Bytes ToUTF16(const std::u16string& units, bool mark = true) {
    Bytes bytes;
    // 0xFF, 0xFE is the byte-order mark for low byte first, the order in which the loop below
    // writes each unit: 0x4E01 becomes 0x01, 0x4E.
    if (mark) bytes = {0xFF, 0xFE};
    for (char16_t u : units) {
        bytes.push_back(uint8_t(u));
        bytes.push_back(uint8_t(u >> 8));
    }
    return bytes;
}

Bytes Ascii(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

struct LineCase {
    const char* what;
    std::string text;
    Lines lines;
};

// Line feed and NUL end a line. A carriage return is skipped wherever it stands, so "a\rb\n" reads
// as "ab" and a lone "\r" gives no line. Text behind the last line end counts as a line only if
// there is some. The NUL row passes its length, as the string would otherwise stop at the zero.
const LineCase kLineCases[] = {
    {"CR LF", "a\r\nb", {u"a", u"b"}},
    {"lone CR is skipped", "a\rb\n", {u"ab"}},
    {"NUL ends a line", std::string("a\0b", 3), {u"a", u"b"}},
    {"empty lines", "\n\nx\n", {u"", u"", u"x"}},
    {"x without end", "x", {u"x"}},
    {"a final line end gives no empty line", "x\n", {u"x"}},
    {"only CR", "\r", {}},
    {"nothing", "", {}},
};

TEST(TextReader, LineEndsInEverySingleByteCodec) {
    for (const char* encoding : {"", "utf-8", "windows-1252", "koi8-r"})
        for (const auto& c : kLineCases)
            EXPECT_EQ(ReadAll(Ascii(c.text), encoding), c.lines) << c.what << " in '" << encoding << "'";
}

// The second check uses units such as 0x4E00, 0x010A and 0x0D0D, whose single bytes equal 0, 10 or
// 13. A reader that looked at bytes instead of whole units would cut or drop them.
TEST(TextReader, LineEndsInUTF16) {
    for (const auto& c : kLineCases) {
        std::u16string units(c.text.begin(), c.text.end());
        EXPECT_EQ(ReadAll(ToUTF16(units), "utf-16"), c.lines) << c.what;
    }
    // Only the units 0, 10 and 13 are special; their high bytes count.
    EXPECT_EQ(ReadAll(ToUTF16(u"\u0100\u4E00\u010A\u0D0D\n\u000Dz"), "utf-16"),
              (Lines{u"\u0100\u4E00\u010A\u0D0D", u"z"}));
    // An odd byte at the very end is dropped.
    Bytes odd = ToUTF16(u"ab");
    odd.push_back(0x63);
    EXPECT_EQ(ReadAll(odd, "utf-16"), (Lines{u"ab"}));
}

TEST(TextReader, LongLinesAcrossChunksAndWindows) {
    std::string longLine;
    std::u16string longUnits;
    // 300 characters do not fit into a window of 16 or 17 bytes, so the line has to be put
    // together from many refills.
    for (int i = 0; i < 300; ++i) {
        longLine.push_back(char('a' + i % 26));
        longUnits.push_back(char16_t('a' + i % 26));
    }
    std::string text = longLine + "\n" + longLine.substr(0, 64) + "\n" + longLine.substr(0, 65);
    Lines expected = {longUnits, longUnits.substr(0, 64), longUnits.substr(0, 65)};
    // With the odd window of 17, and with reads of 1 or 7 bytes, the two bytes of a UTF-16 unit
    // can arrive in different refills.
    for (int32_t window : {16, 17, 1024})
        for (int32_t maxRead : {1, 7, 0x7FFFFFFF}) {
            EXPECT_EQ(ReadAll(Ascii(text), "utf-8", window, maxRead), expected) << window << "/" << maxRead;
            std::u16string units(text.begin(), text.end());
            EXPECT_EQ(ReadAll(ToUTF16(units), "utf-16", window, maxRead), expected)
                << window << "/" << maxRead;
        }
}

TEST(TextReader, UTF8Lines) {
    // A sequence split between two refills, a byte-order mark, a broken sequence, and the
    // rule that a broken sequence takes the byte that breaks it (a line feed too).
    Bytes bytes = {0xEF, 0xBB, 0xBF, 'a',  0xE2, 0x82, 0xAC, '\n', 0xF0, 0x9F,
                   0x98, 0x80, '\n', 0xC3, '\n', 'b',  '\n', 0xFF, 'c'};
    // The mark 0xEF 0xBB 0xBF gives no character, and the four-byte sequence gives a surrogate
    // pair. 0xC3 followed by a line feed turns into the single unit 1 and uses up the line feed,
    // so 'b' stays on that line. The literal is written in two parts because the hexadecimal
    // escape would otherwise take in the 'b' as a digit.
    Lines expected = {u"a\u20AC", u"\xD83D\xDE00",
                      u"\x0001"
                      u"b",
                      u"c"};
    for (int32_t maxRead : {1, 2, 3, 0x7FFFFFFF})
        EXPECT_EQ(ReadAll(bytes, "utf8", 16, maxRead), expected);
}

TEST(TextReader, SingleByteCodecsWidenTheirOwnWay) {
    Bytes bytes = {'a', 0xE9, 0x80, '\n'};
    // The codec with the empty name sign-extends each byte, so 0x80 becomes 0xFF80; windows-1252
    // maps the same byte to the euro sign, U+20AC.
    EXPECT_EQ(ReadAll(bytes, ""), (Lines{u"a\xFFE9\xFF80"}));
    EXPECT_EQ(ReadAll(bytes, "windows-1252"), (Lines{u"a\u00E9\u20AC"}));
}

TEST(TextReader, HeaderAndCodecErrorsComeFromTheConstructor) {
    // 0xFE, 0xFF is the mark for high byte first, which the utf-16 codec refuses while the reader
    // is being constructed.
    ByteVectorStream swapped(Bytes{0xFE, 0xFF, 'a', 0});
    try {
        ZTextReader reader(swapped, ZString("utf-16"));
        FAIL();
    } catch (const ZException& e) {
        EXPECT_EQ(UnitsOf(e.GetMessage()), u"Invalid UTF8 header.");
        // Code 0 sets a bad header apart from running out of data, which WindowOperations expects
        // to carry 256.
        EXPECT_EQ(e.GetCode(), 0);
    }
    ByteVectorStream any(Ascii("abc"));
    EXPECT_THROW(ZTextReader(any, ZString("ascii")), ZException);
    EXPECT_EQ(any.reads, 0); // nothing read before the name was refused
}

TEST(TextReader, CodecSwitchDecodesTheBufferedBytesWithTheNewCodec) {
    ByteVectorStream stream(Bytes{'x', '\n', 0xC3, 0xA9, '\n', 0xC3, 0xA9, '\n'});
    ZTextReader reader(stream, ZString(""));
    ZString line;
    ASSERT_TRUE(reader.ReadLine(line));
    EXPECT_EQ(UnitsOf(line), u"x");
    // The first ReadLine pulled all 8 bytes into the window but decoded only the first line. The
    // rest is still raw bytes, so a codec set now applies to them.
    EXPECT_EQ(stream.position, 8); // everything is in the window already
    reader.SetCodec(ZEncoding::GetCodec(ZString("utf-8")));
    ASSERT_TRUE(reader.ReadLine(line));
    EXPECT_EQ(UnitsOf(line), u"\u00E9");
    // The same two bytes, 0xC3 0xA9, were one character as UTF-8 and are two under windows-1252.
    reader.SetCodec(ZEncoding::GetCodec(ZString("windows-1252")));
    ASSERT_TRUE(reader.ReadLine(line));
    EXPECT_EQ(UnitsOf(line), u"\u00C3\u00A9");
}

TEST(TextReader, CloseDropsTheBufferedBytes) {
    ByteVectorStream stream(Ascii("a\nb\n"));
    ZTextReader reader(stream, ZString("utf-8"));
    ZString line;
    ASSERT_TRUE(reader.ReadLine(line));
    // "b\n" is still undecoded in the window at this point; Close throws it away, so the next
    // ReadLine finds nothing.
    reader.Close();
    EXPECT_FALSE(reader.ReadLine(line));
    EXPECT_EQ(reader.GetStream(), nullptr);
}

TEST(TextReader, WindowOperations) {
    ByteVectorStream stream(Ascii("abcdefgh"));
    stream.maxRead = 2;
    ZTextReader reader(stream, ZString(""), 16);
    // Each read delivers 2 bytes, so it takes three to reach 5, and the window ends up with 6.
    reader.Require(5); // several short reads
    EXPECT_EQ(reader.GetWindowPosition(), 0);
    EXPECT_GE(reader.GetWindowCount(), 5);
    EXPECT_EQ(reader.GetWindowCount(), 6);
    reader.SetWindowPosition(4);
    // Position 4 leaves "ef" unread. These two bytes move to index 0 and one more read adds "gh",
    // which makes the four bytes checked below.
    reader.Require(3); // the unread rest moves to the start, more is read behind it
    EXPECT_EQ(reader.GetWindowPosition(), 0);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(reader.GetWindowData()), 4), "efgh");
    try {
        // Only 4 bytes are left and the stream has no more, so asking for 5 throws instead of
        // returning with fewer.
        reader.Require(5);
        FAIL();
    } catch (const ZException& e) {
        EXPECT_EQ(UnitsOf(e.GetMessage()), u"No more data in source stream.");
        EXPECT_EQ(e.GetCode(), 256);
    }
    // Marks everything as consumed. With the stream at its end too, Refill cannot add a byte and
    // throws.
    reader.SetWindowPosition(reader.GetWindowCount());
    EXPECT_THROW(reader.Refill(), ZException);
}

} // namespace
