// The text writer and its 1024-byte buffer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/ZException.h"
#include "core/ZTextWriter.h"
#include "tests/core/ByteVectorStream.h"

namespace {

using Bytes = std::vector<uint8_t>;

ZString Repeat(char16_t unit, int32_t n) {
    ZString text;
    text.AppendFill(unit, n);
    return text;
}

TEST(TextWriter, HeadersLandAtOnce) {
    ByteVectorStream utf16;
    ZTextWriter writer(utf16, ZString("utf-16"));
    EXPECT_EQ(utf16.bytes, (Bytes{0xFF, 0xFE}));

    ByteVectorStream utf8;
    ZTextWriter plain(utf8, ZString("UTF-8"));
    plain.Write(ZString("a"));
    plain.Close();
    EXPECT_EQ(utf8.bytes, (Bytes{'a'})); // no byte-order mark
}

TEST(TextWriter, FlushesWhenFullAndAtClose) {
    ByteVectorStream stream;
    ZTextWriter writer(stream, ZString("utf-8"));
    writer.Write(Repeat(u'x', 1000));
    writer.Write(Repeat(u'y', 500));
    EXPECT_EQ(stream.writes, (std::vector<int32_t>{1024}));
    writer.Close();
    EXPECT_EQ(stream.writes, (std::vector<int32_t>{1024, 476}));
    writer.Close();
    EXPECT_EQ(stream.writes.size(), 2u);
    EXPECT_EQ(stream.Text(), std::string(1000, 'x') + std::string(500, 'y'));
    // Once closed, writes go nowhere.
    writer.Write(ZString("z"));
    EXPECT_EQ(stream.bytes.size(), 1500u);
}

TEST(TextWriter, ExactlyFullWaitsForTheNextByte) {
    ByteVectorStream stream;
    {
        ZTextWriter writer(stream, ZString(""));
        writer.Write(Repeat(u'x', 1024));
        EXPECT_TRUE(stream.writes.empty());
        writer.WriteLine(ZString(""));
        EXPECT_EQ(stream.writes, (std::vector<int32_t>{1024}));
    } // the destructor closes
    EXPECT_EQ(stream.writes, (std::vector<int32_t>{1024, 1}));
    EXPECT_EQ(stream.bytes.back(), '\n');
}

TEST(TextWriter, NeverSplitsTheTwoBytesOfAUnit) {
    ByteVectorStream stream;
    ZTextWriter writer(stream, ZString("utf16"));
    stream.writes.clear(); // the header
    writer.Write(ZString("a"));
    writer.Write(ZString(""));
    // 2 bytes pending; 511 more units make 1024, the next one must not be cut in two.
    writer.Write(Repeat(u'\u4E00', 511));
    EXPECT_TRUE(stream.writes.empty());
    writer.Write(Repeat(u'\u4E01', 1));
    EXPECT_EQ(stream.writes, (std::vector<int32_t>{1024}));
    writer.Close();
    EXPECT_EQ(stream.writes, (std::vector<int32_t>{1024, 2}));
    EXPECT_EQ(stream.bytes[stream.bytes.size() - 2], 0x01);
    EXPECT_EQ(stream.bytes.back(), 0x4E);

    // An odd fill level: 1023 bytes pending through the ASCII codec's byte writer, then a
    // UTF-16 pair through the same buffer.
    ByteVectorStream odd;
    ZWriteBuffer buffer(&odd);
    for (int i = 0; i < 1023; ++i)
        buffer.PutByte('a');
    buffer.PutPair(1, 2);
    EXPECT_EQ(odd.writes, (std::vector<int32_t>{1023}));
    EXPECT_EQ(buffer.GetPending(), 2);
}

TEST(TextWriter, LinesInEachCodec) {
    struct Case {
        const char* encoding;
        ZString text;
        Bytes bytes;
    };
    ZString accented;
    accented.AppendWide(u"\u00E9\u20AC", 2);
    ZString danglingHigh;
    danglingHigh.AppendWide(u"x\xD83D", 2);
    const Case cases[] = {
        {"utf-8", accented, {0xC3, 0xA9, 0xE2, 0x82, 0xAC, '\n'}},
        {"windows-1252", accented, {0xE9, 0x80, '\n'}},
        {"", accented, {0xE9, 0xAC, '\n'}},
        {"utf-16", accented, {0xFF, 0xFE, 0xE9, 0x00, 0xAC, 0x20, '\n', 0x00}},
        // The line feed follows the text through the same surrogate rule.
        {"utf-8", danglingHigh, {'x'}},
    };
    for (const auto& c : cases) {
        ByteVectorStream stream;
        ZTextWriter writer(stream, ZString(c.encoding));
        writer.WriteLine(c.text);
        writer.Close();
        EXPECT_EQ(stream.bytes, c.bytes) << c.encoding;
    }
}

// A stream whose writes fail, as a full disk does.
class FailingStream : public ByteVectorStream {
public:
    void Write(const void*, int32_t) override { ZThrow(ZString("disk full"), 256); }
};

TEST(TextWriter, StreamErrorsPassThroughClose) {
    FailingStream stream;
    ZTextWriter writer(stream, ZString("utf-8"));
    writer.Write(ZString("abc"));
    EXPECT_THROW(writer.Close(), ZException);
    EXPECT_EQ(writer.GetBuffer().GetPending(), 3); // kept, not dropped as if written
    // The destructor tries once more and stays quiet.
}

TEST(TextWriter, UnknownEncodingWritesNothing) {
    ByteVectorStream stream;
    EXPECT_THROW(ZTextWriter(stream, ZString("utf-7")), ZException);
    EXPECT_TRUE(stream.writes.empty());
}

} // namespace
