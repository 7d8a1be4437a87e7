/*
 * Checks the MD5 and RIPEMD-160 streams, mostly through their common base, against published
 * digests, the md5sum tool and their own results for differently split input. A stream is driven
 * in a fixed order: Reset, any number of writes, Finish, and then the digest as upper-case hex. A
 * new stream can skip Reset, while a finished one needs it before the next input. The last test
 * covers misuse, where an exception is expected instead of a digest.
 */
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

#include "io/ZMD5Stream.h"
#include "io/ZMemoryStream.h"
#include "io/ZRIPEMDStream.h"
#include "io/ZStdFileStream.h"
#include "tests/io/StreamTestSupport.h"

using streamtest::Bytes;

namespace {

// One full cycle. The leading Reset lets the same object serve one input after another, whatever
// state the previous one left.
std::string Digest(ZHashStream& hash, const std::string& input) {
    hash.Reset();
    hash.Write(input.data(), int32_t(input.size()));
    hash.Finish();
    return streamtest::Utf8(hash.GetDigestAsHex());
}

// Bytes (i * 31 + 7) & 255, the boundary inputs below.
std::string Pattern(size_t n) {
    // 31 is odd, so the values repeat only after 256 bytes: 7, 38, 69 and so on. A byte put in the
    // wrong place within a 64-byte block therefore changes the digest.
    std::string out(n, '\0');
    for (size_t i = 0; i < n; ++i)
        out[i] = char((i * 31 + 7) & 255);
    return out;
}

// The digests are upper-case hex, two digits for each byte: 32 for MD5 and 40 for RIPEMD-160.
struct Vector {
    std::string input;
    const char* md5;
    const char* ripemd;
};

// RFC 1321 suite and the published RIPEMD-160 vectors, then the padding boundaries
// (55, 56, 63, 64, 65, 119 and 120 bytes; digests made with Python's hashlib).
const Vector kVectors[] = {
    {"", "D41D8CD98F00B204E9800998ECF8427E", "9C1185A5C5E9FC54612808977EE8F548B2258D31"},
    {"a", "0CC175B9C0F1B6A831C399E269772661", "0BDC9D2D256B3EE9DAAE347BE6F4DC835A467FFE"},
    {"abc", "900150983CD24FB0D6963F7D28E17F72", "8EB208F7E05D987A9B044A8E98C6B087F15A0BFC"},
    {"message digest", "F96B697D7CB7938D525A2F31AAF161D0", "5D0689EF49D2FAE572B881B123A85FFA21595F36"},
    {"abcdefghijklmnopqrstuvwxyz", "C3FCD3D76192E4007DFB496CCA67E13B",
     "F71C27109C692C1B56BBDCEB5B9D2865B3708DBC"},
    {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq", "8215EF0796A20BCAAAE116D3876C664A",
     "12A053384A9C0C88E405A06C27DCF49ADA62EB2B"},
    {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "D174AB98D277D9F5A5611C2C9F419D9F",
     "B0E20B6E3116640286ED3A87A5713079B21F5189"},
    {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
     "57EDF4A22BE3C955AC49DA2E2107B67A", "9B752E45573D4B39F4DBD3323CAB82BF63326BFB"},
    {Pattern(55), "C9E512626618C9980EF21A96597AF94C", "B0B8230474939917ECB5359DD78D492965729965"},
    {Pattern(56), "ECDE7CAA08E9F5657C863DF107CAC60A", "D627D48D28FD05A3954F02580221823E667C5C37"},
    {Pattern(63), "2F0301069E1C40AF7F6C8F843B1B13F2", "1306221F1F3D8955B0D87AF45EBC21798AE1BA51"},
    {Pattern(64), "B6BF87C24B1BC334E2541387A92B981B", "13AAED2EEFCA44031DFCB63ECA3F3BAD8EEBAD46"},
    {Pattern(65), "F168246F08B6134D66BD2A10343FA9F1", "E9C68CE03D065DC40EBD34F45B0442F925A3FFD9"},
    {Pattern(119), "D5DC3D8264DE3AA24DEE105910EE27FE", "01079CDE6F10B4033DD236021B66485D407CA9AE"},
    {Pattern(120), "BCC139B3848923904860D1EEFD6E5923", "A5D7CDD22B25330474DD13DACC9F50D3C4AD2FA0"},
};

} // namespace

TEST(HashStream, PublishedDigests) {
    ZMD5Stream md5;
    ZRIPEMDStream ripemd;
    EXPECT_EQ(md5.GetDigestSize(), 16);
    EXPECT_EQ(ripemd.GetDigestSize(), 20);
    // Both algorithms append one marker byte and an 8-byte length and fill up to 64. With 55 bytes
    // that just fits (55 + 1 + 8 = 64); 56 need a second block. 119 and 120 repeat this one block
    // later.
    for (const Vector& v : kVectors) {
        EXPECT_EQ(Digest(md5, v.input), v.md5) << v.input.size() << " bytes";
        EXPECT_EQ(Digest(ripemd, v.input), v.ripemd) << v.input.size() << " bytes";
    }
}

TEST(HashStream, AMillionTimesA) {
    std::string block(1000, 'a');
    ZMD5Stream md5;
    ZRIPEMDStream ripemd;
    // 1000 writes of 1000 bytes. Since 1000 is 15 * 64 + 40, writes keep ending inside a block and
    // the remainder has to be carried into the next one.
    for (int i = 0; i < 1000; ++i) {
        md5.Write(block.data(), 1000);
        ripemd.Write(block.data(), 1000);
    }
    md5.Finish();
    ripemd.Finish();
    EXPECT_EQ(streamtest::Utf8(md5.GetDigestAsHex()), "7707D6AE4E027C70EEA2A935C2296F21");
    EXPECT_EQ(streamtest::Utf8(ripemd.GetDigestAsHex()), "52783243C1697BDBE16D37F97F68F08325DC1528");
}

TEST(HashStream, SplitWritesAndResetGiveTheSameDigest) {
    std::string input = Pattern(1000);
    std::unique_ptr<ZHashStream> streams[] = {std::make_unique<ZMD5Stream>(),
                                              std::make_unique<ZRIPEMDStream>()};
    for (auto& hash : streams) {
        std::string whole = Digest(*hash, input);
        hash->Reset();
        hash->Write("a", 1);
        hash->Write("b", 1);
        hash->Write("c", 1);
        hash->Finish();
        std::string split = streamtest::Utf8(hash->GetDigestAsHex());
        EXPECT_EQ(split, Digest(*hash, "abc"));
        // Uneven pieces across block edges, then the same input again after a reset.
        hash->Reset();
        // The pieces run 1, 4, 13, 40, 24, 73 and so on, staying between 1 and 97, so the loop
        // always advances. The position moves by the old piece before the next one is computed,
        // and min trims the last piece to what is left.
        for (size_t at = 0, piece = 1; at < input.size(); at += piece, piece = piece * 3 % 97 + 1)
            hash->Write(input.data() + at, int32_t(std::min(piece, input.size() - at)));
        hash->Finish();
        EXPECT_EQ(streamtest::Utf8(hash->GetDigestAsHex()), whole);
        EXPECT_EQ(Digest(*hash, input), whole);
    }
}

TEST(HashStream, FilesAgreeWithMd5sum) {
    std::filesystem::path folder = streamtest::TestFolder();
    std::vector<std::filesystem::path> files;
    // Every length from 0 to 200 passes each position in a 64-byte block several times.
    for (size_t n = 0; n <= 200; ++n)
        files.push_back(folder / ("f" + std::to_string(n)));
    files.push_back(folder / "mega");
    for (size_t i = 0; i < files.size(); ++i) {
        // For the first 201 files the index is also the size; the last one, "mega", gets 1 MiB.
        size_t n = i <= 200 ? i : 1 << 20;
        streamtest::WriteFile(files[i], streamtest::SampleText(n, uint32_t(i)));
    }
    // A single run covers all files. The names are quoted for the shell.
    std::string command = "md5sum";
    for (const auto& file : files)
        command += " '" + file.string() + "'";
    std::istringstream listing(streamtest::Run(command));
    // md5sum prints its lines in the order of its arguments, so listing and files stay in step.
    // The name is read only to get past it, and the path must hold no spaces for that to work.
    for (const auto& file : files) {
        std::string expected, name;
        ASSERT_TRUE(listing >> expected >> name);
        // md5sum prints lower-case digits. The cast keeps toupper from getting a negative value,
        // which would be undefined.
        for (char& c : expected)
            c = char(std::toupper(uint8_t(c)));
        ZStdFileStream in(streamtest::Text(file.string()), ZStdFileStream::OpenRead);
        ZMD5Stream md5;
        char chunk[4096];
        int32_t got;
        // An empty file never enters the loop, so Finish then works on a stream that received no
        // data.
        while ((got = in.Read(chunk, sizeof chunk)) > 0)
            md5.Write(chunk, got);
        md5.Finish();
        EXPECT_EQ(streamtest::Utf8(md5.GetDigestAsHex()), expected) << file;
    }
}

TEST(HashStream, MisuseThrows) {
    // A subclass that never set up its blocks.
    struct Unset : ZHashStream {
        // Both overrides exist only so that the class can be instantiated.
        void WriteDigest(ZStream&) override {}
        int32_t GetDigestSize() override { return 0; }
    } unset;
    EXPECT_ZTHROW(unset.Write("x", 1), "Cryptographic hash stream has not been initialized.", 0);
    ZMD5Stream md5;
    char byte;
    // A hash stream only takes data in; reading from it throws instead of returning 0 bytes.
    EXPECT_ZTHROW(md5.Read(&byte, 1), "Service \"read from stream\" is not implemented.", 1);
}
