/*
 * Checks a compressing and decompressing stream, layered over another stream, against the zlib
 * library's own one-call functions and Python's zlib module. The helpers pack and unpack either
 * through the stream under test or through zlib directly, so a test can compare the bytes or feed
 * the output of one side to the other. A writer goes through Write, Finish and Close in that
 * order; a reader wraps a source that was first rewound to its start. Other tests cover broken
 * input, reads past the end and stacking on a hexadecimal stream.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>
#include <zlib.h>

#include "io/ZHexaStream.h"
#include "io/ZMemoryStream.h"
#include "io/ZXmlItem.h"
#include "io/ZZLibStream.h"
#include "tests/io/StreamTestSupport.h"

using streamtest::Bytes;

namespace {

// A memory stream that remembers the size of every write and read it served.
class RecordingStream : public ZMemoryStream {
public:
    void Write(const void* data, int32_t count) override {
        writes.push_back(count);
        ZMemoryStream::Write(data, count);
    }
    int32_t Read(void* buffer, int32_t count) override {
        // Stores the size asked for, not the size returned, so a short read at the end still shows
        // the full request.
        reads.push_back(count);
        return ZMemoryStream::Read(buffer, count);
    }
    std::vector<int32_t> writes, reads;
};

Bytes Contents(ZMemoryStream& stream) {
    return Bytes(stream.GetData(), stream.GetData() + stream.GetSize());
}

Bytes Compress(const Bytes& input, int32_t quality, ZMemoryStream& target) {
    ZZLibStream zlib(&target, true, quality);
    zlib.Write(input.data(), int32_t(input.size()));
    // Finish has to come before Close, which throws on a stream that was not finished.
    zlib.Finish();
    zlib.Close();
    return Contents(target);
}

Bytes Compress(const Bytes& input, int32_t quality) {
    ZMemoryStream target;
    return Compress(input, quality, target);
}

Bytes ReferenceCompress(const Bytes& input, int level) {
    // compressBound gives the worst case, so the output cannot run out of room. size goes in as
    // the capacity and comes back as the real length, which the resize then cuts to.
    uLongf size = compressBound(uLong(input.size()));
    Bytes out(size);
    EXPECT_EQ(compress2(out.data(), &size, input.data(), uLong(input.size()), level), Z_OK);
    out.resize(size);
    return out;
}

Bytes ReferenceUncompress(const Bytes& input, size_t expected) {
    uLongf size = uLongf(expected);
    // The spare byte keeps the buffer from being empty when nothing is expected. zlib is still
    // told the exact size, so a stream that inflates to more than that fails the check.
    Bytes out(expected + 1);
    EXPECT_EQ(uncompress(out.data(), &size, input.data(), uLong(input.size())), Z_OK);
    out.resize(size);
    return out;
}

} // namespace

TEST(ZLibStream, OurOutputInflatesWithZlib) {
    for (size_t size : {size_t(0), size_t(1), size_t(4096), size_t(100000)}) {
        Bytes input = streamtest::SampleText(size, uint32_t(size));
        RecordingStream target;
        ZZLibStream zlib(&target, true, 100);
        // In uneven pieces, as writers do.
        for (size_t at = 0; at < input.size();) {
            // The last piece takes the rest: 100000 bytes go in as 128 pieces of 777 and one of
            // 544.
            size_t piece = std::min<size_t>(input.size() - at, 777);
            zlib.Write(input.data() + at, int32_t(piece));
            at += piece;
        }
        // The position counts the plain bytes written, not the packed ones that reached the
        // target.
        EXPECT_EQ(zlib.GetPosition(), int64_t(size));
        zlib.Finish();
        zlib.Close();
        Bytes packed = Contents(target);
        EXPECT_EQ(ReferenceUncompress(packed, size), input) << size;
        for (int32_t piece : target.writes)
            EXPECT_LE(piece, 4096);
    }
}

TEST(ZLibStream, ReadsWhatPythonCompressed) {
    std::filesystem::path folder = streamtest::TestFolder();
    Bytes input = streamtest::SampleText(50000, 7);
    streamtest::WriteFile(folder / "plain", input);
    std::string command = "/usr/bin/python3 -c \"import sys,zlib; d=open(sys.argv[1],'rb').read(); "
                          "open(sys.argv[2],'wb').write(zlib.compress(d, 9))\" '" +
                          (folder / "plain").string() + "' '" + (folder / "packed").string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    Bytes packed = streamtest::ReadFile(folder / "packed");
    ASSERT_GT(packed.size(), 2u);

    RecordingStream source;
    source.Write(packed.data(), int32_t(packed.size()));
    // Rewinds the source, so that the decoder starts at the first packed byte.
    source.Seek(0, ZStream::FromStart);
    ZZLibStream zlib(&source, false);
    Bytes back(input.size() + 10);
    // Asking for n + 10 bytes gives the n there are.
    EXPECT_EQ(zlib.Read(back.data(), int32_t(back.size())), int32_t(input.size()));
    back.resize(input.size());
    EXPECT_EQ(back, input);
    EXPECT_EQ(zlib.GetPosition(), int64_t(input.size()));
    for (int32_t piece : source.reads)
        EXPECT_LE(piece, 4096);
    zlib.Close();
}

TEST(ZLibStream, QualityChoosesTheLevel) {
    // Random text of two letters: long match chains, where levels 8 and 9 differ.
    Bytes input(20000);
    uint32_t state = 5;
    for (uint8_t& byte : input) {
        // The product wraps at 32 bits, and the fixed start value gives the same text on each run.
        // The top bit picks the letter, because the low bits of such a generator repeat after
        // short periods.
        state = state * 1664525u + 1013904223u;
        byte = (state >> 31) ? 'a' : 'b';
    }
    ASSERT_NE(ReferenceCompress(input, 8), ReferenceCompress(input, 9)); // the sample tells them apart
    // The expected levels fit (quality - 1) / 10 in whole numbers, held to 0..9: 91 gives 9, 90
    // gives 8, 50 gives 4 and 10 gives 0, while -40 and 250 land on the two ends.
    struct Case {
        int32_t quality;
        int level;
    } cases[] = {{100, 9}, {95, 9}, {91, 9}, {90, 8},  {50, 4}, {11, 1},
                 {10, 0},  {1, 0},  {0, 0},  {-40, 0}, {250, 9}};
    for (const Case& c : cases) {
        Bytes ours = Compress(input, c.quality);
        if (c.level > 0) {
            // Comparing bytes checks more than the level: another window size, for example, would
            // already show in the first header byte.
            EXPECT_EQ(ours, ReferenceCompress(input, c.level)) << c.quality;
        } else {
            // Stored blocks: their cut depends on the output room, so check the form.
            EXPECT_EQ(ours[1], 0x01) << c.quality;
            EXPECT_GT(ours.size(), input.size()) << c.quality;
            EXPECT_EQ(ReferenceUncompress(ours, input.size()), input) << c.quality;
        }
    }
    Bytes best = Compress(input, 100);
    // 0x78 stands for deflate with a 32 KB window. 0xDA carries the mark of the highest
    // compression and check bits that make 0x78DA, 30938, a multiple of 31.
    EXPECT_EQ(best[0], 0x78);
    EXPECT_EQ(best[1], 0xDA);
}

TEST(ZLibStream, EmptyInputIsACompleteStream) {
    // The header is followed by an empty final block, 03 00, and by the Adler-32 of no data, which
    // is 1 with its high byte first. Compress still calls Write with a count of 0 here.
    EXPECT_EQ(Compress(Bytes(), 100), (Bytes{0x78, 0xDA, 0x03, 0x00, 0x00, 0x00, 0x00, 0x01}));
}

TEST(ZLibStream, InvalidInputThrows) {
    Bytes packed = Compress(streamtest::SampleText(5000), 100);
    // The XML text fails at the header: its first two bytes, 0x3C3F or 15423, are not a multiple
    // of 31.
    struct Case {
        Bytes data;
        int32_t code;
    } cases[] = {
        {streamtest::ToBytes("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<settings/>\n"),
         256},                                            // decoder error
        {Bytes(packed.begin(), packed.begin() + 100), 0}, // cut off: the target runs dry
        {Bytes(), 0},
    };
    for (const Case& c : cases) {
        ZMemoryStream source;
        source.Write(c.data.data(), int32_t(c.data.size()));
        source.Seek(0, ZStream::FromStart);
        ZZLibStream zlib(&source, false);
        Bytes out(5000);
        EXPECT_ZTHROW(zlib.Read(out.data(), int32_t(out.size())),
                      "Source compressed stream has invalid content.", c.code);
    }
}

TEST(ZLibStream, ReadsPastTheEndGiveNothingAndADocumentEndingInItsLastTagLoads) {
    // A compressed document without a final line break: the reader asks again after the end.
    const Bytes text = streamtest::ToBytes("<p a=\"1\"/>");
    const Bytes packed = ReferenceCompress(text, 9);
    {
        ZMemoryStream source;
        source.Write(packed.data(), int32_t(packed.size()));
        source.Seek(0, ZStream::FromStart);
        ZZLibStream zlib(&source, false);
        Bytes out(64);
        EXPECT_FALSE(zlib.IsEndOfStream());
        EXPECT_EQ(zlib.Read(out.data(), int32_t(out.size())), int32_t(text.size()));
        EXPECT_TRUE(zlib.IsEndOfStream());
        // The stream's own end was reached, so a further read gives 0. A source that is cut off
        // before that end throws instead.
        EXPECT_EQ(zlib.Read(out.data(), int32_t(out.size())), 0);
        EXPECT_EQ(zlib.GetPosition(), int64_t(text.size()));
    }
    ZMemoryStream source;
    source.Write(packed.data(), int32_t(packed.size()));
    source.Seek(0, ZStream::FromStart);
    ZXmlItem item;
    item.LoadFromCompressedStream(source);
    EXPECT_EQ(streamtest::Utf8(item.GetName()), "p");
    EXPECT_EQ(streamtest::Utf8(item.GetAttribute("a", "")), "1");
}

TEST(ZLibStream, CloseBeforeFinishThrowsButTheDestructorDoesNot) {
    ZMemoryStream target;
    {
        ZZLibStream zlib(&target, true, 100);
        zlib.Write("abc", 3);
        // The failing Close still closes the stream, which is why the second call has nothing to
        // report.
        EXPECT_ZTHROW(zlib.Close(), "ZLIB stream has not been terminated.", 256);
        zlib.Close(); // closed now: nothing more to report
    }
    {
        // Destroyed unfinished (as when a write error unwinds): the state is freed silently.
        ZZLibStream zlib(&target, true, 100);
        zlib.Write("abc", 3);
    }
    ZZLibStream reopened;
    reopened.Open(&target, true, 100);
    reopened.Finish();
    reopened.Open(nullptr, false, 0); // closes the finished stream without complaint
    EXPECT_EQ(reopened.GetSubStream(), nullptr);
}

TEST(ZLibStream, ThroughHexText) {
    // Binary blobs in documents: compressed, then hexadecimal.
    Bytes input = streamtest::SampleText(3000, 11);
    ZMemoryStream text;
    {
        ZHexaStream hex(&text);
        // Declared after hex and so destroyed before it, while the stream it writes to still
        // exists. The block ends before the text is read.
        ZZLibStream zlib(&hex, true, 100);
        zlib.Write(input.data(), int32_t(input.size()));
        zlib.Finish();
    }
    std::string digits(reinterpret_cast<const char*>(text.GetData()), size_t(text.GetSize()));
    EXPECT_EQ(digits.substr(0, 4), "78DA");
    EXPECT_EQ(digits.find_first_not_of("0123456789ABCDEF"), std::string::npos);

    text.Seek(0, ZStream::FromStart);
    ZHexaStream hex(&text);
    ZZLibStream zlib(&hex, false);
    Bytes back(input.size());
    EXPECT_EQ(zlib.Read(back.data(), int32_t(back.size())), int32_t(back.size()));
    EXPECT_EQ(back, input);
}
