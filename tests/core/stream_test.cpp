// The base behaviours and services of ZStream.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/ZException.h"
#include "core/ZStream.h"
#include "tests/core/ByteVectorStream.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Offers nothing: every slot falls back to the base.
class BareStream : public ZStream {};

// Checks message and code together. Only ZException is caught, so an exception of another type
// escapes and fails the test by itself.
void ExpectThrow(const std::function<void()>& call, const std::u16string& message, int32_t code) {
    try {
        call();
        ADD_FAILURE() << "no exception";
    } catch (const ZException& e) {
        EXPECT_EQ(UnitsOf(e.GetMessage()), message);
        EXPECT_EQ(e.GetCode(), code);
    }
}

TEST(Stream, NotImplementedWordsOfEachSlot) {
    BareStream s;
    uint8_t byte = 0;
    // The words are the part of the message that differs from slot to slot; the frame around them
    // is added in the loop.
    struct Case {
        std::function<void()> call;
        const char16_t* words;
    };
    const Case cases[] = {
        {[&] { s.GetSubStream(); }, u"return substream"},
        {[&] { s.Write(&byte, 1); }, u"write to stream"},
        {[&] { s.Read(&byte, 1); }, u"read from stream"},
        {[&] { s.GetPosition(); }, u"get stream position"},
        {[&] { s.Flush(); }, u"flush stream"},
        {[&] { s.IsEndOfStream(); }, u"end of stream test"},
        {[&] { s.Truncate(); }, u"truncate stream"},
        {[&] { s.GetSize(); }, u"stream size detection"},
        // The services fall through to the slots they use.
        {[&] { s.WriteZeros(1); }, u"write to stream"},
        {[&] { s.WriteString(ZString("a")); }, u"write to stream"},
        {[&] { s.Seek(1, ZStream::FromStart); }, u"get stream position"},
    };
    // The calls refer to the stream and byte above, so each runs against the same bare stream; all
    // of them carry code 1.
    for (const auto& c : cases)
        ExpectThrow(c.call, std::u16string(u"Service \"") + c.words + u"\" is not implemented.", 1);
    // Unlike the slots above, IsOpen has a base answer and does not throw.
    EXPECT_TRUE(s.IsOpen());
    // Nothing to write or skip touches no slot.
    s.WriteZeros(0);
    // A negative count is treated like zero.
    s.WriteZeros(-5);
    // A move by nothing from the current place returns before asking for the position, which would
    // throw here.
    s.Seek(0, ZStream::FromCurrent);
}

TEST(Stream, WriteZerosInPiecesOf1024) {
    ByteVectorStream s;
    s.WriteZeros(2500);
    // 2500 bytes go out as 1024 + 1024 + 452, the last piece holding only the remainder.
    EXPECT_EQ(s.writes, (std::vector<int32_t>{1024, 1024, 452}));
    EXPECT_EQ(s.bytes, Bytes(2500, 0));
}

TEST(Stream, SeekForwardByReading) {
    ByteVectorStream s(Bytes(3000, 7));
    s.Seek(1500, ZStream::FromStart);
    EXPECT_EQ(s.position, 1500);
    // The target is 3000 - 1000 = 2000, which lies ahead of 1500 and can be reached by reading.
    s.Seek(-1000, ZStream::FromEnd);
    EXPECT_EQ(s.position, 2000);
    s.Seek(5000, ZStream::FromCurrent); // beyond the end: stops there, no error
    EXPECT_EQ(s.position, 3000);
    // Set directly, because the base Seek cannot go back.
    s.position = 10;
    ExpectThrow([&] { s.Seek(-1, ZStream::FromCurrent); },
                u"Service \"backward seek in a stream\" is not implemented.", 1);
    // An absolute target of 0 lies behind position 10, so it is refused like the relative step
    // back.
    ExpectThrow([&] { s.Seek(0, ZStream::FromStart); },
                u"Service \"backward seek in a stream\" is not implemented.", 1);
    // The count of reads shows that an unknown origin is refused before any byte is consumed.
    int32_t reads = s.reads;
    ExpectThrow([&] { s.Seek(1, 3); }, u"Invalid seek origin.", 2);
    EXPECT_EQ(s.reads, reads);
    EXPECT_EQ(s.position, 10);
}

TEST(Stream, BaseReadLine) {
    ByteVectorStream s(Bytes{'a', 'b', 0x0D, 0x0A, 'c', 'd'});
    char buffer[256];
    // The carriage return before the line feed is dropped from the line.
    EXPECT_EQ(s.ReadLine(buffer, 256), ZStream::LineRead);
    EXPECT_STREQ(buffer, "ab");
    // A last line without a line feed still counts as read; LineNoData comes only when not a
    // single byte was left.
    EXPECT_EQ(s.ReadLine(buffer, 256), ZStream::LineRead);
    EXPECT_STREQ(buffer, "cd");
    EXPECT_EQ(s.ReadLine(buffer, 256), ZStream::LineNoData);
    EXPECT_STREQ(buffer, "");

    // A line of exactly size - 1 bytes fills the buffer and leaves its line feed.
    ByteVectorStream full(std::string("abc\nd\0e", 7));
    // Size 4 leaves room for three characters and the terminator. The call returns before it sees
    // the line feed, so the next one finds it at once and reports an empty line.
    EXPECT_EQ(full.ReadLine(buffer, 4), ZStream::LineBufferFull);
    EXPECT_STREQ(buffer, "abc");
    EXPECT_EQ(full.ReadLine(buffer, 4), ZStream::LineRead);
    EXPECT_STREQ(buffer, "");
    EXPECT_EQ(full.ReadLine(buffer, 4), ZStream::LineRead); // NUL ends a line
    EXPECT_STREQ(buffer, "d");
    // With size 1 only the terminator fits, so the buffer is full before any character is stored.
    EXPECT_EQ(full.ReadLine(buffer, 1), ZStream::LineBufferFull);
    EXPECT_STREQ(buffer, "");
}

TEST(Stream, ReadLineAsText) {
    // Longer than the 256-byte buffers used above; the text version must still return the line
    // whole.
    std::string longLine(600, 'q');
    ByteVectorStream s(longLine + "\n\n\xE9z");
    ZString line;
    ASSERT_TRUE(s.ReadLine(line));
    EXPECT_EQ(line.GetLength(), 600);
    ASSERT_TRUE(s.ReadLine(line)); // an empty line followed by more data
    EXPECT_EQ(line.GetLength(), 0);
    ASSERT_TRUE(s.ReadLine(line));
    // The byte 0xE9 is widened with its sign, as -23, and so becomes the unit 0xFFE9 and not
    // 0x00E9.
    EXPECT_EQ(UnitsOf(line), u"\xFFE9z");
    EXPECT_FALSE(s.ReadLine(line));
    // ReadLine reports the end with false, while ReadRequiredLine turns the same state into an
    // exception.
    ExpectThrow([&] { s.ReadRequiredLine(); }, u"Could not load a line from stream.", 256);
}

TEST(Stream, ReadAllTextAndHex) {
    ByteVectorStream s(Bytes{0x41, 0x00, 0x0D, 0x0A, 0x09, 0x42, 0x01, 0xE9});
    // Eight bytes give six units: 0x01 leaves no trace, the tab stays, and 0xE9 is widened to
    // 0xFFE9.
    EXPECT_EQ(UnitsOf(s.ReadAllText(false)), u"A\n\n\tB\xFFE9");
    s.position = 0;
    s.bytes = {0x00, 0x7F, 0x80, 0xFF};
    EXPECT_EQ(UnitsOf(s.ReadAllAsHex(true)), u"007F80FF");
    EXPECT_EQ(UnitsOf(s.ReadAllAsHex(false)), u"");
    // More than one piece of each.
    ByteVectorStream big(Bytes(300, 0xAB));
    // Each byte takes two digits, so 300 bytes give 600.
    EXPECT_EQ(big.ReadAllAsHex(true).GetLength(), 600);
    big.position = 0;
    EXPECT_EQ(big.ReadAllText(false).GetLength(), 300);
}

TEST(Stream, WriteHexText) {
    ByteVectorStream s;
    // Digits are taken in pairs, in either case: "4a" and "4B" become one byte each, written
    // singly, and the odd "5" at the end is ignored.
    s.WriteHexText(ZString("4a4B5"));
    EXPECT_EQ(s.bytes, (Bytes{0x4A, 0x4B}));
    EXPECT_EQ(s.writes, (std::vector<int32_t>{1, 1}));
    ByteVectorStream bad;
    ExpectThrow([&] { bad.WriteHexText(ZString("01zz")); }, u"Invalid character to be converted to a number.",
                0);
    EXPECT_EQ(bad.bytes, (Bytes{0x01})); // the bytes before it are written
}

TEST(Stream, WriteStringAndLine) {
    ByteVectorStream s;
    ZString text;
    text.AppendWide(u"\u00E9", 1);
    s.WriteString(text);
    s.WriteLine(ZString("a"));
    // The text leaves as UTF-8, so the single unit U+00E9 becomes two bytes. WriteLine sends the
    // text and its line feed as separate writes.
    EXPECT_EQ(s.bytes, (Bytes{0xC3, 0xA9, 'a', '\n'}));
    EXPECT_EQ(s.writes, (std::vector<int32_t>{2, 1, 1}));
}

TEST(Stream, CopyStopsAtTheFirstShortRead) {
    ByteVectorStream source(Bytes(10000, 5));
    ByteVectorStream target;
    ZCopyStream(source, target);
    // 10000 = 4096 + 4096 + 1808; the last read falls short of a full piece and ends the copy.
    EXPECT_EQ(target.writes, (std::vector<int32_t>{4096, 4096, 1808}));
    EXPECT_EQ(target.bytes, source.bytes);

    ByteVectorStream trickle(Bytes(10000, 5));
    // Caps each read at 1000 bytes. The first one is already shorter than 4096 and is taken for
    // the end, so 1000 of the 10000 bytes are copied.
    trickle.maxRead = 1000;
    ByteVectorStream partial;
    ZCopyStream(trickle, partial);
    EXPECT_EQ(partial.writes, (std::vector<int32_t>{1000}));
}

TEST(Stream, ReadErrorText) {
    ExpectThrow([] { ZThrowStreamReadError(); }, u"Could not read required data from stream.", 256);
}

TEST(Stream, StringWriteToStream) {
    ByteVectorStream s;
    ZString("ab\xE9").WriteToStream(s); // a literal's own bytes
    ZString owned;
    owned.AppendWide(u"\u00E9", 1);
    owned.WriteToStream(s);
    // Each text is preceded by its length in bytes, two bytes with the low one first. The accented
    // letter is one raw byte in the literal but two UTF-8 bytes in the wide text, hence the
    // lengths 3 and 2.
    EXPECT_EQ(s.bytes, (Bytes{3, 0, 'a', 'b', 0xE9, 2, 0, 0xC3, 0xA9}));
    ByteVectorStream big;
    std::string longText(70000, 'x');
    ZString::Copy8Bit(longText.c_str()).WriteToStream(big);
    // A 16-bit length cannot express 70000, so the text is cut to 65535 bytes and the prefix reads
    // FF FF.
    EXPECT_EQ(big.bytes.size(), 2u + 65535u);
    EXPECT_EQ(big.bytes[0], 0xFF);
    EXPECT_EQ(big.bytes[1], 0xFF);
}

} // namespace
