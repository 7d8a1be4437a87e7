/*
 * Checks a stream that keeps its bytes in memory, and a second stream that stores bytes as pairs
 * of hex digits in another stream. Writing leaves the position behind the last byte, so the tests
 * seek back before they read. The memory tests follow size, position and capacity separately, and
 * check who owns the block when it is shared with a buffer or attached from the caller. The hex
 * tests put the hex stream on top of a memory stream and compare the digits below with the bytes
 * above.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>

#include "io/ZHexaStream.h"
#include "io/ZMemoryStream.h"
#include "tests/io/StreamTestSupport.h"

using streamtest::Bytes;

namespace {

// Copies all the bytes from the start, whatever the position is, and does not move it. The cast is
// there because GetSize is called on a non-const stream.
std::string Contents(const ZMemoryStream& stream) {
    return std::string(reinterpret_cast<const char*>(stream.GetData()),
                       size_t(const_cast<ZMemoryStream&>(stream).GetSize()));
}

// Writes at the current position and adds no terminator.
void Put(ZMemoryStream& stream, const std::string& text) {
    stream.Write(text.data(), int32_t(text.size()));
}

} // namespace

TEST(MemoryStream, ReserveDoublesAndCutsSizeAndPosition) {
    ZMemoryStream stream;
    stream.Reserve(100);
    struct Step {
        int32_t request, capacity;
    } steps[] = {{100, 100}, {150, 200}, {450, 800}};
    // The capacity doubles until the request fits: 150 takes 100 to 200, and 450 takes 200 over
    // 400 to 800. A request that already fits changes nothing.
    for (const Step& step : steps) {
        stream.Reserve(step.request);
        EXPECT_EQ(stream.GetCapacity(), step.capacity) << "request " << step.request;
    }
    Put(stream, std::string(300, 'x'));
    // A request below the size cuts the size and the position to 50 but keeps the block at 800.
    stream.Reserve(50);
    EXPECT_EQ(stream.GetCapacity(), 800);
    EXPECT_EQ(stream.GetSize(), 50);
    EXPECT_EQ(stream.GetPosition(), 50);
}

TEST(MemoryStream, WritePastTheEndExtendsTheSize) {
    ZMemoryStream stream;
    Put(stream, "abcdef");
    // From offset 4 the ten new bytes replace "ef" and run on to offset 14, which becomes the new
    // size.
    stream.Seek(4, ZStream::FromStart);
    Put(stream, "0123456789");
    EXPECT_EQ(stream.GetSize(), 14);
    EXPECT_EQ(stream.GetPosition(), 14);
    EXPECT_EQ(Contents(stream), "abcd0123456789");
    char back[20] = {};
    stream.Seek(2, ZStream::FromStart);
    // Only 14 - 2 = 12 bytes are left, so the read is short instead of failing. The zeroed buffer
    // terminates the text for the comparison.
    EXPECT_EQ(stream.Read(back, 20), 12);
    EXPECT_EQ(std::string(back), "cd0123456789");
    EXPECT_TRUE(stream.IsEndOfStream());
    EXPECT_EQ(stream.Read(back, 20), 0);
}

TEST(MemoryStream, WriteOfItsOwnBytesSurvivesGrowth) {
    // The source lies in the block that the write reallocates.
    ZMemoryStream stream;
    Put(stream, "abcd");
    // Cuts the capacity to the size, so the next write has to grow the block its source pointer
    // refers to.
    stream.Compact();
    stream.Write(stream.GetData(), 4);
    EXPECT_EQ(Contents(stream), "abcdabcd");
    stream.Seek(1, ZStream::FromStart);
    // The position is 1 and the source starts at offset 2, so "cda" moves to offsets 1 to 3. A
    // copy that overwrote source bytes before reading them would give another result.
    stream.Write(stream.GetCurrentData() + 1, 3); // overlapping, forward
    EXPECT_EQ(Contents(stream), "acdaabcd");
}

TEST(MemoryStream, SharedBufferIsCopiedOnWrite) {
    ZMemoryStream stream;
    Put(stream, "abc");
    stream.Compact();
    ZBuffer shared = stream.ShareBuffer();
    EXPECT_EQ(shared.GetSize(), 3);
    // Equal pointers show that sharing makes no copy; the copy is due at the first write.
    EXPECT_EQ(shared.GetData(), stream.GetData());

    ZMemoryStream reader;
    reader.SetBuffer(shared);
    stream.Seek(0, ZStream::FromStart);
    // The write gives this stream a block of its own. The buffer and the reader keep the old
    // bytes.
    Put(stream, "X");
    EXPECT_EQ(Contents(stream), "Xbc");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(shared.GetData()), 3), "abc");
    EXPECT_EQ(Contents(reader), "abc");
    EXPECT_EQ(reader.GetPosition(), 0);
}

TEST(MemoryStream, AttachedMemoryIsNeverChangedOrFreed) {
    std::array<char, 4> caller = {'w', 'x', 'y', 'z'};
    {
        ZMemoryStream stream;
        stream.Attach(caller.data(), 4);
        EXPECT_EQ(stream.GetSize(), 4);
        EXPECT_EQ(stream.GetData(), reinterpret_cast<uint8_t*>(caller.data()));
        char first[2];
        EXPECT_EQ(stream.Read(first, 2), 2);
        EXPECT_EQ(std::string(first, 2), "wx");
        // The position is 2 after the read, so the text starts there. It does not fit in four
        // bytes, and the stream must carry "wx" over to a block of its own.
        Put(stream, "YZ and more than four bytes");
        EXPECT_EQ(Contents(stream), "wxYZ and more than four bytes");
        // Attached again so that growing and compacting are also tried on memory the stream does
        // not own.
        stream.Attach(caller.data(), 4);
        stream.Reserve(64);
        stream.Compact();
    } // the destructor must not free the caller's block (the sanitizer build checks)
    EXPECT_EQ(std::string(caller.data(), 4), "wxyz");
}

TEST(MemoryStream, CompactAndClear) {
    ZMemoryStream stream;
    stream.Reserve(64);
    Put(stream, "12345");
    EXPECT_EQ(stream.GetCapacity(), 64);
    stream.Compact();
    EXPECT_EQ(stream.GetCapacity(), 5);
    EXPECT_EQ(Contents(stream), "12345");
    stream.Clear();
    EXPECT_EQ(stream.GetSize(), 0);
    EXPECT_EQ(stream.GetCapacity(), 0);
    // An empty stream without a block must accept Compact too.
    stream.Compact();
    EXPECT_EQ(stream.GetSize(), 0);
}

TEST(MemoryStream, SeeksAreClamped) {
    struct Case {
        int64_t start, offset;
        int32_t origin;
        int64_t expected;
    } cases[] = {
        {3, -5, ZStream::FromStart, 0},   {3, 10, ZStream::FromEnd, 6},
        {1, -3, ZStream::FromCurrent, 0}, {0, 4, ZStream::FromStart, 4},
        {5, -2, ZStream::FromEnd, 4},     {0, (int64_t(1) << 32) + 2, ZStream::FromStart, 2}, // low 32 bits
    };
    // Positions are clamped to 0 through 6, the size: 10 past the end gives 6, and 3 back from 1
    // gives 0. Only the low 32 bits of the offset count, so 2^32 + 2 is the same as 2.
    for (const Case& c : cases) {
        ZMemoryStream stream;
        Put(stream, "abcdef");
        stream.Seek(c.start, ZStream::FromStart);
        stream.Seek(c.offset, c.origin);
        EXPECT_EQ(stream.GetPosition(), c.expected) << c.offset << " from " << c.origin;
    }
    ZMemoryStream stream;
    Put(stream, "abcdef");
    stream.Seek(2, ZStream::FromStart);
    // An unknown origin is refused before the position changes.
    EXPECT_ZTHROW(stream.Seek(0, 3), "Invalid seek origin.", 2);
    EXPECT_EQ(stream.GetPosition(), 2);
}

TEST(MemoryStream, ReadLineInPlace) {
    struct Case {
        std::string data;
        // The size includes the terminator, so 4 leaves room for three characters. Result 0 means
        // the line is finished, 1 that the buffer was full before a line end was seen, and 2 that
        // nothing was left. In "abc\ndef" the first call fills up before it reaches "\n", so the
        // second returns an empty rest with 0.
        int32_t size;
        std::vector<std::pair<std::string, int32_t>> lines; // text and result, in order
    } cases[] = {
        {"abcde\n", 4, {{"abc", 1}, {"de", 0}, {"", 2}}},
        {"x", 4, {{"x", 0}, {"", 2}}},
        {"abc\ndef", 4, {{"abc", 1}, {"", 0}, {"def", 1}, {"", 2}}},
        {"a\r\n\r\nb\r", 8, {{"a", 0}, {"", 0}, {"b", 0}, {"", 2}}},
        {std::string("a\0b\n", 4), 8, {{std::string("a\0b", 3), 0}}},
        {"abc", 1, {{"", 1}}},
    };
    for (const Case& c : cases) {
        ZMemoryStream stream;
        Put(stream, c.data);
        stream.Seek(0, ZStream::FromStart);
        for (const auto& [text, result] : c.lines) {
            char buffer[16];
            // The filler makes sure that a zero found behind the text was written by ReadLine.
            std::memset(buffer, '#', sizeof buffer);
            EXPECT_EQ(stream.ReadLine(buffer, c.size), result) << c.data;
            // NUL bytes are stored, so compare the stored bytes and the terminator.
            EXPECT_EQ(std::string(buffer, text.size()), text) << c.data;
            EXPECT_EQ(buffer[text.size()], 0) << c.data;
        }
    }
    // After "x" without a line end the position is at the end.
    ZMemoryStream single;
    Put(single, "x");
    single.Seek(0, ZStream::FromStart);
    char buffer[4];
    single.ReadLine(buffer, 4);
    EXPECT_EQ(single.GetPosition(), 1);
}

// A line of 600 characters comes back in one call. The last line needs no line end to count, and
// only the call after it answers false.
TEST(MemoryStream, LongLinesComeWholeThroughTheTextService) {
    std::string longLine(600, 'q');
    ZMemoryStream stream;
    Put(stream, longLine + "\r\nend");
    stream.Seek(0, ZStream::FromStart);
    ZString line;
    ASSERT_TRUE(stream.ReadLine(line));
    EXPECT_EQ(streamtest::Utf8(line), longLine);
    ASSERT_TRUE(stream.ReadLine(line));
    EXPECT_EQ(streamtest::Utf8(line), "end");
    EXPECT_FALSE(stream.ReadLine(line));
}

TEST(HexaStream, WritesUpperCaseDigitsAndReadsEitherCase) {
    ZMemoryStream text;
    ZHexaStream hex(&text);
    Bytes bytes(300);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = uint8_t(i * 7 + 1);
    const uint8_t head[] = {0x00, 0x7F, 0x80, 0xFF};
    hex.Write(head, 4);
    hex.Write(bytes.data(), int32_t(bytes.size()));
    // Two digits for each of the 4 + 300 bytes, while the position and size of the hex stream
    // count bytes.
    EXPECT_EQ(text.GetSize(), 2 * 304);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(text.GetData()), 8), "007F80FF");
    EXPECT_EQ(hex.GetPosition(), 304);
    EXPECT_EQ(hex.GetSize(), 304);

    // Eight digits are the four bytes of head, so the read starts at the first of the 300 bytes.
    hex.Seek(8, ZStream::FromStart); // counts digits
    Bytes back(400);
    EXPECT_EQ(hex.Read(back.data(), 400), 300);
    back.resize(300);
    EXPECT_EQ(back, bytes);
    EXPECT_TRUE(hex.IsEndOfStream());
}

TEST(HexaStream, ReadsPairsAndStopsAtAnOddDigit) {
    ZMemoryStream text;
    text.Write("4A4b3", 5);
    text.Seek(0, ZStream::FromStart);
    ZHexaStream hex(&text);
    // Five digits make two whole bytes. The single "3" at the end is neither counted nor returned.
    EXPECT_EQ(hex.GetSize(), 2);
    uint8_t bytes[3] = {};
    EXPECT_EQ(hex.Read(bytes, 3), 2);
    EXPECT_EQ(bytes[0], 0x4A);
    EXPECT_EQ(bytes[1], 0x4B);
    EXPECT_EQ(hex.Read(bytes, 0), 0);
}

TEST(HexaStream, InvalidDigitThrows) {
    ZMemoryStream text;
    text.Write("4G", 2);
    text.Seek(0, ZStream::FromStart);
    ZHexaStream hex(&text);
    uint8_t byte;
    // "4" is a valid digit, so the exception comes from the second half of the pair.
    EXPECT_ZTHROW(hex.Read(&byte, 1), "Invalid character to be converted to a number.", 0);
}
