// The bzip2 stream against the bzip2 command.

#include <gtest/gtest.h>

#include "core/ZException.h"
#include "installer/ZBZIPStream.h"
#include "io/ZMemoryStream.h"
#include "tests/installer/engine/TestTree.h"

using namespace testtree;

namespace {

// A memory stream that counts the reads it receives.
class CountingStream : public ZMemoryStream {
public:
    int32_t Read(void* buffer, int32_t count) override {
        ++reads;
        return ZMemoryStream::Read(buffer, count);
    }
    int reads = 0;
};

void Load(ZMemoryStream& stream, const std::string& bytes) {
    stream.Write(bytes.data(), int32_t(bytes.size()));
    stream.Seek(0, ZStream::FromStart);
}

std::string ReadAll(ZStream& stream, int32_t chunk) {
    std::string out;
    std::vector<char> buffer = std::vector<char>(size_t(chunk));
    for (;;) {
        int32_t got = stream.Read(buffer.data(), chunk);
        if (got <= 0) break;
        out.append(buffer.data(), size_t(got));
    }
    return out;
}

std::string BzipCommand(const std::string& data, bool decompress) {
    TempDir t;
    Write(t / "in", data);
    EXPECT_EQ(RunProgram({"bzip2", decompress ? "-dc" : "-9c"}, (t / "out").string(), (t / "in").string()),
              0);
    return Read(t / "out");
}

std::string Compress(const std::string& data, int32_t writeSize) {
    ZMemoryStream out;
    ZBZIPStream packer(&out, true, 100);
    for (size_t i = 0; i < data.size(); i += size_t(writeSize))
        packer.Write(data.data() + i, int32_t(std::min(data.size() - i, size_t(writeSize))));
    packer.Finish();
    packer.Close();
    return std::string(reinterpret_cast<const char*>(out.GetData()), size_t(out.GetSize()));
}

} // namespace

TEST(BzipStream, RoundTripsWithTheBzip2Command) {
    struct Case {
        const char* what;
        std::string data;
        int32_t readSize;
        int32_t writeSize;
    };
    const Case cases[] = {
        {"empty", std::string(), 4096, 4096},
        {"one byte", "x", 1, 1},
        {"text, 1 MiB reads", Mixed(1500000, 1), 1 << 20, 65536},
        {"odd reads", Mixed(70000, 2), 777, 3000},
        {"one-byte writes", Mixed(20000, 3), 4096, 1},
        {"runs", std::string(1000000, 'a') + Mixed(5000, 4), 4096, 100000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Output of bzip2 -9 reads back byte-exact.
        ZMemoryStream packed;
        Load(packed, BzipCommand(c.data, false));
        ZBZIPStream reader(&packed, false, 100);
        EXPECT_EQ(ReadAll(reader, c.readSize), c.data);
        EXPECT_TRUE(reader.IsEndOfStream());
        EXPECT_EQ(reader.GetPosition(), int64_t(c.data.size()));
        reader.Close();
        // Our output (block size 9) decompresses with bzip2 -d byte-exact.
        std::string ours = Compress(c.data, c.writeSize);
        ASSERT_GE(ours.size(), 4u);
        EXPECT_EQ(ours.substr(0, 4), "BZh9");
        EXPECT_EQ(BzipCommand(ours, true), c.data);
    }
}

TEST(BzipStream, Errors) {
    ZMemoryStream target;
    Message m = Catch([&] { ZBZIPStream packer(&target, true, 10); });
    EXPECT_EQ(m.text, "Could not initialize deflating.");
    EXPECT_EQ(m.code, 257);
    // Quality 11 is block size 1 and works.
    EXPECT_EQ(Catch([&] {
                  ZBZIPStream packer(&target, true, 11);
                  packer.Finish();
              }).text,
              "no exception");

    // A truncated stream fails at once instead of waiting for more input.
    std::string packed = Compress(Mixed(200000, 5), 65536);
    ZMemoryStream cut;
    Load(cut, packed.substr(0, packed.size() / 2));
    ZBZIPStream reader(&cut, false, 100);
    m = Catch([&] { ReadAll(reader, 1 << 20); });
    EXPECT_EQ(m.text, "Source compressed stream has invalid content.");
    EXPECT_EQ(m.code, 256);
    // Garbage fails the same way.
    ZMemoryStream garbage;
    Load(garbage, "BZh9 this is not bzip2 data at all");
    ZBZIPStream bad(&garbage, false, 100);
    EXPECT_EQ(Catch([&] { ReadAll(bad, 4096); }).text, "Source compressed stream has invalid content.");

    // Closing an unfinished compressor fails and leaves it attached, so it can still finish.
    ZMemoryStream out;
    ZBZIPStream packer(&out, true, 100);
    packer.Write("abc", 3);
    m = Catch([&] { packer.Close(); });
    EXPECT_EQ(m.text, "BZIP2 stream has not been terminated.");
    EXPECT_EQ(m.code, 256);
    EXPECT_EQ(packer.GetSubStream(), &out);
    packer.Finish();
    packer.Close();
    EXPECT_EQ(packer.GetSubStream(), nullptr);
    EXPECT_EQ(
        BzipCommand(std::string(reinterpret_cast<const char*>(out.GetData()), size_t(out.GetSize())), true),
        "abc");
}

TEST(BzipStream, EndOfStream) {
    // An empty compressed stream: 0 and the end flag at the first read.
    CountingStream empty;
    Load(empty, Compress(std::string(), 1));
    ZBZIPStream reader(&empty, false, 100);
    char buffer[64];
    EXPECT_FALSE(reader.IsEndOfStream());
    EXPECT_EQ(reader.Read(buffer, sizeof buffer), 0);
    EXPECT_TRUE(reader.IsEndOfStream());
    // A read after the end leaves the inner stream alone.
    int reads = empty.reads;
    EXPECT_EQ(reader.Read(buffer, sizeof buffer), 0);
    EXPECT_EQ(empty.reads, reads);

    // A read asking for more than remains returns what remains and sets the flag; the bytes
    // after the compressed stream stay unread by the reader's user.
    CountingStream inner;
    Load(inner, Compress("hello world", 1) + "TRAILING");
    ZBZIPStream second(&inner, false, 100);
    EXPECT_EQ(second.Read(buffer, 5), 5);
    EXPECT_EQ(second.GetPosition(), 5);
    EXPECT_EQ(second.Read(buffer, sizeof buffer), 6);
    EXPECT_EQ(std::string(buffer, 6), " world");
    EXPECT_TRUE(second.IsEndOfStream());
    EXPECT_EQ(second.GetPosition(), 11); // decompressed bytes, not inner ones
}
