// The installer payload, the large resource library and its windows, on fixtures packed by the
// packer from trees the tests make.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "core/ZException.h"
#include "installer/ZBZIPStream.h"
#include "installer/ZLargeResourceLibrary.h"
#include "installer/ZLittleEndian.h"
#include "installer/ZSfx.h"
#include "io/ZMemoryStream.h"
#include "io/ZZLibStream.h"
#include "tests/installer/engine/TestTree.h"

using namespace testtree;

namespace {

// A memory stream over given bytes that counts reads and seeks.
class CountingStream : public ZMemoryStream {
public:
    // Filling and rewinding the stream already goes through the counting Seek, so the counters are
    // set back to 0 at the end. The tests then see only the calls made by the code they check.
    explicit CountingStream(const std::string& bytes) {
        Write(bytes.data(), int32_t(bytes.size()));
        Seek(0, FromStart);
        reads = seeks = 0;
    }
    int32_t Read(void* buffer, int32_t count) override {
        ++reads;
        return ZMemoryStream::Read(buffer, count);
    }
    void Seek(int64_t offset, int32_t origin) override {
        ++seeks;
        ZMemoryStream::Seek(offset, origin);
    }
    int reads = 0;
    int seeks = 0;
};

// A source tree with text, binary, empty, executable and nested files.
void MakeTree(const fs::path& root) {
    // The tree has a short text whose bytes the tests know, an executable, an empty file in a
    // nested folder and a file larger than the read buffers. The licence lies outside the tree
    // because it is an entry of its own.
    Write(root / "tree/readme.txt", "Read me.\n");
    Write(root / "tree/bin/tool", Mixed(300000, 7));
    fs::permissions(root / "tree/bin/tool", fs::perms(0755));
    Write(root / "tree/sub/deep/empty.dat", "");
    Write(root / "tree/sub/big.dat", Mixed(2621440, 8));
    Write(root / "licence.txt", "Licence text");
    Write(root / "template.xml", "<install name=\"Test\"><licence source=\"licence.txt\"/>"
                                 "<files name=\"main\" source=\"tree\" currentpath=\"x\"/></install>");
}

std::string Pack(const TempDir& t, int flags) {
    // The flags are part of the file name, so libraries packed in different ways can lie side by
    // side in one temporary folder.
    std::string out = (t / ("lib" + std::to_string(flags) + ".dat")).string();
    // The namespace must be given because the local Pack hides the helper of the same name here.
    // EXPECT is used since ASSERT cannot return from a function that has a result.
    EXPECT_EQ(testtree::Pack(
                  {"library", std::to_string(flags), (t / "template.xml").string(), t.Path().string(), out}),
              0);
    return out;
}

// Writes every file item of the group below folder, as the processor would.
void Extract(ZLargeResourceLibrary& library, const ZXmlItem& item, const fs::path& folder) {
    // The folder is created before its items are looked at, so an empty one appears in the output
    // too and the recursive diff can match it.
    fs::create_directories(folder);
    for (int32_t i = 0; i < item.GetSubItemCount(); ++i) {
        const ZXmlItem& child = *item.GetSubItemAt(i);
        std::string name = Text(child.GetAttribute("name", ""));
        if (ZString::CompareNoCase(child.Name(), "dir") == 0) Extract(library, child, folder / name);
        if (ZString::CompareNoCase(child.Name(), "file") != 0) continue;
        // The caller owns the returned stream. With false the entry reads through the library's
        // own stream, so one entry must be finished before the next is opened, as this loop does.
        std::unique_ptr<ZStream> entry(library.OpenFile(child, false));
        std::string bytes;
        char buffer[65536];
        // Reads until a call delivers nothing. A short read is not taken for the end, because a
        // stream may return less than the buffer holds.
        for (int32_t got; (got = entry->Read(buffer, sizeof buffer)) > 0;)
            bytes.append(buffer, size_t(got));
        Write(folder / name, bytes);
    }
}

// Builds the 28 bytes that end a library: 16 for the digest, 8 for the stored index size and 4 for
// the flags, the numbers in little-endian order. The digest is only filler, so a library with this
// footer can get past the size checks but not past the digest check.
std::string Footer(int64_t stored, uint32_t flags) {
    uint8_t tail[12];
    ZWriteInt64LE(tail, stored);
    ZWriteUInt32LE(tail + 8, flags);
    return std::string(16, 'd') + std::string(reinterpret_cast<char*>(tail), 12);
}

} // namespace

TEST(Library, EveryEntryEqualsItsSource) {
    TempDir t;
    MakeTree(t.Path());
    // The three values cover raw contents, zlib and bzip2. 3 is compressed but not bzip2, and 7 is
    // both, as the two checks below confirm.
    for (int flags : {0, 3, 7}) {
        SCOPED_TRACE(flags);
        std::string path = Pack(t, flags);
        ZLargeResourceLibrary library;
        library.GetFileStream().Open(Z(path), ZStdFileStream::OpenRead);
        library.Open(&library.GetFileStream());
        EXPECT_EQ(Text(library.GetAttribute("name", "")), "Test");
        EXPECT_EQ(library.AreContentsCompressed(), flags != 0);
        EXPECT_EQ(library.IsBzip2(), flags == 7);
        ZXmlItem* group = library.FindSubItem("files");
        ASSERT_NE(group, nullptr);
        // Packing replaces the "source" attribute with the items found in the folder, so the
        // finished index no longer refers to the packer's tree.
        EXPECT_FALSE(group->HasAttribute("source"));
        fs::path out = t / ("out" + std::to_string(flags));
        Extract(library, *group, out);
        EXPECT_EQ(RunProgram({"diff", "-r", (t / "tree").string(), out.string()}), 0);
        // The execute bit travels as an attribute.
        ZXmlItem* bin = group->FindSubItemByAttribute("dir", "name", "bin");
        ASSERT_NE(bin, nullptr);
        EXPECT_EQ(Text(bin->FindSubItem("file")->GetAttribute("executable", "0")), "1");
        // The licence item is stored too; a duplicated entry reads on its own handle, so two
        // entries can be read interleaved.
        std::unique_ptr<ZStream> licence(library.OpenFile(*library.FindSubItem("licence"), true));
        std::unique_ptr<ZStream> readme(
            library.OpenFile(*group->FindSubItemByAttribute("file", "name", "readme.txt"), true));
        char a[4], b[4];
        ASSERT_EQ(licence->Read(a, 4), 4);
        ASSERT_EQ(readme->Read(b, 4), 4);
        // The reads alternate between two entries. On a shared file position the second open would
        // have moved the first one away from its start.
        EXPECT_EQ(std::string(a, 4) + std::string(b, 4), "LiceRead");
        // The size is that of the unpacked text, 12 bytes for "Licence text", also when the entry
        // is stored compressed.
        EXPECT_EQ(licence->GetSize(), 12);
    }
}

// Damages one part of the library at a time and checks which guard answers. The size of the index
// is judged before it is read, and the digest only after that, so the messages show how far the
// opening got.
TEST(Library, DamagedIndexAndFooter) {
    TempDir t;
    MakeTree(t.Path());
    const std::string plain = Read(Pack(t, 0));
    const std::string packed = Read(Pack(t, 7));
    auto open = [](const std::string& bytes) {
        return Catch([&] {
            CountingStream source(bytes);
            ZLargeResourceLibrary library;
            library.Open(&source);
        });
    };
    // The undamaged library must open first; otherwise the failures below would prove nothing.
    EXPECT_EQ(open(plain).text, "no exception");
    const int64_t stored = ZReadInt64LE(reinterpret_cast<const uint8_t*>(plain.data()) + plain.size() - 12);
    // One flipped index byte, or one flipped digest byte.
    std::string flipped = plain;
    // The index starts at the file's size minus the 28 footer bytes minus the stored length, so
    // this flips one bit in its 21st byte.
    flipped[plain.size() - 28 - size_t(stored) + 20] ^= 1;
    EXPECT_EQ(open(flipped).text, "Resource library file is corrupt.");
    std::string digest = packed;
    // The digest fills the bytes from 28 to 13 before the end, so 20 before the end is in its
    // middle. The index itself stays intact.
    digest[packed.size() - 20] ^= 0x40;
    EXPECT_EQ(open(digest).text, "Resource library file is corrupt.");

    const std::string body = plain.substr(0, plain.size() - 28);
    struct Case {
        const char* what;
        std::string bytes;
        const char* message;
        int32_t code;
    };
    // The first two cases stand on either side of the limit: 2097153 is refused by its size,
    // 2097152 is read and fails only at the digest. The high word case is 4294967306, which cut to
    // 32 bits would look like a harmless 10. The last two pass no valid data at all and fail while
    // reading.
    const Case cases[] = {
        {"index above 2 MiB", body + Footer(2097153, 0), "Invalid large resource library format.", 0},
        {"index of exactly 2 MiB is read and checked", std::string(2097152, 'x') + Footer(2097152, 0),
         "Resource library file is corrupt.", 0},
        {"non-zero high word", body + Footer(int64_t(1) << 32 | 10, 0),
         "Invalid large resource library format.", 0},
        {"negative size", body + Footer(-5, 0), "Invalid large resource library format.", 0},
        {"index larger than the file", std::string(100, 'x') + Footer(2000, 0),
         "Could not read required data from stream.", 256},
        {"cut footer", std::string(20, 'x'), "Could not read required data from stream.", 256},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Message m = open(c.bytes);
        EXPECT_EQ(m.text, c.message);
        // The code tells the kinds of failure apart: 0 for a library that is wrong in itself, 256
        // for a stream that cannot deliver the bytes asked for.
        EXPECT_EQ(m.code, c.code);
    }
}

// A tiny compressed index that inflates far beyond any definition is refused while it inflates;
// one of exactly the limit is read whole and then fails its digest.
TEST(Library, CompressedIndexInflatesOnlyToItsLimit) {
    // Makes an index of the wanted unpacked size from blanks, which shrink to very little. The
    // stored size therefore stays under the 2 MiB limit, and only the check on the unpacked size
    // can stop it.
    auto compressed = [](int64_t size, bool bzip2) {
        ZMemoryStream out;
        const std::string block(1 << 20, ' ');
        auto feed = [&](ZStream& packer) {
            // Feeds blocks of 1 MiB, the last one shorter if needed. "left" may drop below zero
            // after that block, which ends the loop just as well.
            for (int64_t left = size; left > 0; left -= int64_t(block.size()))
                packer.Write(block.data(), int32_t(std::min<int64_t>(left, int64_t(block.size()))));
        };
        if (bzip2) {
            ZBZIPStream packer(&out, true, 100);
            feed(packer);
            // The packer has to be finished before the output is copied, since compressed bytes it
            // still holds would be missing from the index.
            packer.Finish();
            packer.Close();
        } else {
            ZZLibStream packer(&out, true, 100);
            feed(packer);
            packer.Finish();
            packer.Close();
        }
        return std::string(reinterpret_cast<const char*>(out.GetData()), size_t(out.GetSize()));
    };
    const int64_t limit = ZLargeResourceLibrary::MaxIndexTextSize;
    for (bool bzip2 : {false, true}) {
        SCOPED_TRACE(bzip2 ? "bzip2" : "zlib");
        const uint32_t flags =
            ZLargeResourceLibrary::IndexCompressed | (bzip2 ? ZLargeResourceLibrary::Bzip2 : 0);
        // One byte over the limit must be refused, and exactly the limit must not be. Four times
        // the limit shows that a much larger index ends with the same error.
        for (auto [size, message] :
             {std::pair<int64_t, const char*>{limit + 1, "The index of the resource library is too large."},
              {limit, "Resource library file is corrupt."},
              {limit * 4, "The index of the resource library is too large."}}) {
            SCOPED_TRACE(size);
            const std::string index = compressed(size, bzip2);
            // Lays the parts out as in a real library: contents, index, digest, size and flags.
            // Footer brings its own 16 filler bytes, which substr cuts off because a digest field
            // has already been placed before it.
            CountingStream source(std::string(16, '\0') + index + std::string(16, '\0') +
                                  Footer(int64_t(index.size()), flags).substr(16));
            Message m = Catch([&] {
                ZLargeResourceLibrary library;
                library.Open(&source);
            });
            EXPECT_EQ(m.text, message);
        }
    }
}

// Calls OpenFile with items made by hand, as a damaged definition could hold them, and checks that
// an entry stays between byte 0 and the start of the index.
TEST(Library, EntriesAreCheckedAgainstTheLibrary) {
    TempDir t;
    MakeTree(t.Path());
    for (int flags : {0, 7}) {
        SCOPED_TRACE(flags);
        CountingStream source(Read(Pack(t, flags)));
        ZLargeResourceLibrary library;
        library.Open(&source);
        // The contents end where the index begins, so this is the first offset that no longer
        // belongs to an entry.
        const int64_t indexStart =
            source.GetSize() - 28 - ZReadInt64LE(source.GetData() + source.GetSize() - 12);
        ZXmlItem item;
        // Opens the entry and reads it to its end inside one Catch, because some errors appear on
        // opening and others only while reading. The item is reused, so it keeps the last values
        // that were set.
        auto openWith = [&](const std::string& start, const std::string& size) {
            item.SetAttribute("filestart", Z(start));
            item.SetAttribute("filesize", Z(size));
            return Catch([&] {
                std::unique_ptr<ZStream> entry(library.OpenFile(item, false));
                char buffer[4096];
                while (entry->Read(buffer, sizeof buffer) > 0) {
                }
            });
        };
        EXPECT_EQ(openWith("-1", "1").text, "Resource library file is corrupt.");
        EXPECT_EQ(openWith("0", "-1").text, "Resource library file is corrupt.");
        // An entry starting at the index is refused even for one byte, and a start that is not a
        // number is refused too instead of being read as 0.
        EXPECT_EQ(openWith(std::to_string(indexStart), "1").text, "Resource library file is corrupt.");
        EXPECT_EQ(openWith("x", "1").text, "Resource library file is corrupt.");
        if (flags == 0) {
            // A raw entry reaching into the index.
            EXPECT_EQ(openWith("0", std::to_string(indexStart + 1)).text,
                      "Resource library file is corrupt.");
            // The exact fit is allowed: an entry may cover all of the contents up to the last byte
            // before the index, while one byte more is an error.
            EXPECT_EQ(openWith("0", std::to_string(indexStart)).text, "no exception");
        } else {
            // A compressed entry that claims more than its stream holds ends with an error.
            ZXmlItem* readme =
                library.FindSubItem("files")->FindSubItemByAttribute("file", "name", "readme.txt");
            // readme.txt has 9 bytes, so a claim of 100 runs out of data. That must be an error
            // and not a file that ends early without notice.
            EXPECT_EQ(openWith(Text(readme->GetAttribute("filestart", "")), "100").text,
                      "Source compressed stream has invalid content.");
            // One that claims less delivers no more than it claims, however large the buffer.
            item.SetAttribute("filestart", readme->GetAttribute("filestart", ""));
            item.SetAttribute("filesize", "4");
            std::unique_ptr<ZStream> cut(library.OpenFile(item, false));
            char buffer[64];
            // The buffer has room for all 9 bytes, but the claimed size of 4 limits the read, and
            // the next read reports the end.
            EXPECT_EQ(cut->Read(buffer, sizeof buffer), 4);
            EXPECT_EQ(std::string(buffer, 4), "Read");
            EXPECT_EQ(cut->Read(buffer, sizeof buffer), 0);
        }
        // A missing attribute names itself.
        ZXmlItem bare;
        bare.SetAttribute("filestart", "0");
        EXPECT_EQ(Catch([&] { delete library.OpenFile(bare, false); }).text,
                  "Could not find required attribute (filesize).");
        // "filesize" 0: an empty stream, the source untouched.
        item.SetAttribute("filestart", "0");
        item.SetAttribute("filesize", "0");
        // The calls above have used the source, so the counters start again here. From now on any
        // read or seek can only come from the empty entry.
        source.reads = source.seeks = 0;
        std::unique_ptr<ZStream> empty(library.OpenFile(item, false));
        char c;
        EXPECT_EQ(empty->Read(&c, 1), 0);
        EXPECT_EQ(source.reads + source.seeks, 0);
        // Only the library's own file stream can be duplicated.
        Message m = Catch([&] { delete library.OpenFile(item, true); });
        EXPECT_EQ(m.text, "Cannot duplicate nonfile stream.");
        EXPECT_EQ(m.code, 0);
    }
}

// Looks at 5 bytes of a 10 byte stream, starting at offset 2, so the window covers "23456".
// Positions given to the window count from its own start.
TEST(Library, SizeStreamWindow) {
    ZMemoryStream inner;
    inner.Write("0123456789", 10);
    ZSizeStream window(&inner, false, true, 2, 5);
    // Seeks clamp to 0 .. size and land on start + position in the inner stream.
    struct Seek {
        int64_t offset;
        int32_t origin;
        int64_t position;
    };
    // Origin 0 counts from the start, 1 from the current position and 2 from the end. The steps
    // build on one another: from 3, moving by -10 would give -7 and stops at 0; -1 from the end
    // gives 4; 100 stops at 5.
    for (Seek s : {Seek{3, 0, 3}, Seek{-10, 1, 0}, Seek{-1, 2, 4}, Seek{100, 0, 5}, Seek{-100, 2, 0}}) {
        window.Seek(s.offset, s.origin);
        EXPECT_EQ(window.GetPosition(), s.position);
        EXPECT_EQ(inner.GetPosition(), 2 + s.position);
    }
    char buffer[16];
    EXPECT_EQ(window.Read(buffer, 16), 5);
    EXPECT_EQ(std::string(buffer, 5), "23456");
    EXPECT_TRUE(window.IsEndOfStream());
    EXPECT_EQ(window.Read(buffer, 16), 0);

    // An unknown origin is an error with a code of its own, unlike an offset out of range, which
    // is only clamped.
    Message m = Catch([&] { window.Seek(0, 3); });
    EXPECT_EQ(m.text, "Invalid seek origin.");
    EXPECT_EQ(m.code, 2);

    // Writing past the end writes what fits, then fails.
    window.Seek(3, 0);
    // From position 3 only two bytes fit. "ab" goes to offsets 5 and 6 of the inner stream, the
    // "7" behind the window stays, and the error follows after the part was written.
    m = Catch([&] { window.Write("abcd", 4); });
    EXPECT_EQ(m.text, "The stream cannot be written, because its size is out of range.");
    EXPECT_EQ(m.code, 256);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(inner.GetData()), 10), "01234ab789");
    EXPECT_EQ(window.GetPosition(), 5);

    // With the third argument false even a seek to the current position is refused, so such a
    // stream can only be read from front to back.
    ZSizeStream fixed(&inner, false, false, 0, 10);
    m = Catch([&] { fixed.Seek(0, 0); });
    EXPECT_EQ(m.text, "Seeking operation is forbidden for the size-stream.");
    EXPECT_EQ(m.code, 256);
}

TEST(Payload, AppendedToACopyOfTheProgram) {
    TempDir t;
    MakeTree(t.Path());
    std::string library = Pack(t, 7);
    // The test program itself serves as the executable, so the payload is added to a real binary
    // of realistic size.
    const std::string program = fs::read_symlink("/proc/self/exe").string();
    std::string setup = (t / "setup").string();
    ASSERT_EQ(testtree::Pack({"payload", program, library, setup}), 0);

    ZSfx sfx(Z(setup));
    ASSERT_TRUE(sfx.IsOpen());
    // The payload stream shows only the library's bytes. The library finds its footer from the end
    // of the stream, so the size has to match exactly.
    EXPECT_EQ(sfx.GetSize(), int64_t(fs::file_size(library)));
    ZLargeResourceLibrary opened;
    opened.Open(&sfx);
    fs::path out = t / "out";
    Extract(opened, *opened.FindSubItem("files"), out);
    EXPECT_EQ(RunProgram({"diff", "-r", (t / "tree").string(), out.string()}), 0);

    // The executable part is exactly the original program.
    std::unique_ptr<ZStream> part(sfx.OpenExecutablePart());
    EXPECT_EQ(part->GetSize(), int64_t(fs::file_size(program)));
    std::string bytes;
    char buffer[65536];
    // Read in one pass from front to back, since this stream does not allow seeking, as the check
    // below shows.
    for (int32_t got; (got = part->Read(buffer, sizeof buffer)) > 0;)
        bytes.append(buffer, size_t(got));
    Write(t / "part", bytes);
    EXPECT_EQ(RunProgram({"cmp", program, (t / "part").string()}), 0);
    EXPECT_EQ(Catch([&] { part->Seek(0, 0); }).text, "Seeking operation is forbidden for the size-stream.");

    // The running program carries no payload.
    ZSfx own;
    EXPECT_FALSE(own.IsOpen());
}

// A file without the marker is simply a program without a payload. Once the marker is there, a
// wrong or incomplete size is an error and must not be taken for a plain program.
TEST(Payload, DamagedTrailers) {
    TempDir t;
    Write(t / "plain", "just a program without a payload");
    ZSfx plain(t.Z("plain"));
    EXPECT_FALSE(plain.IsOpen());
    std::unique_ptr<ZStream> whole(plain.OpenExecutablePart());
    // Without a payload the executable part is the whole file, here the 32 characters of the text.
    EXPECT_EQ(whole->GetSize(), 32);

    uint8_t size[8];
    // The size field claims 1000 bytes in a file of 23, so the start of the payload would lie
    // before the start of the file and the seek fails.
    ZWriteInt64LE(size, 1000);
    Write(t / "beyond", "program" + std::string("ZSFXZSFX") + std::string(reinterpret_cast<char*>(size), 8));
    Message m = Catch([&] { ZSfx sfx(t.Z("beyond")); });
    EXPECT_EQ(m.text, "Could not perform file seek.");
    EXPECT_EQ(m.code, 256);

    // The marker is complete, but fewer than the 8 bytes of the size follow it.
    Write(t / "cut", "ZSFXZSFX\x03\x00");
    m = Catch([&] { ZSfx sfx(t.Z("cut")); });
    EXPECT_EQ(m.text, "Could not read required data from stream.");
    EXPECT_EQ(m.code, 256);
}

// Checks the file layout with an outside tool, md5sum, so that an error shared by the packer and
// the reader would still be noticed.
TEST(Packer, SetupDatWithItsChecksumAndTheFooterLayout) {
    TempDir t;
    MakeTree(t.Path());
    ASSERT_EQ(testtree::Pack(
                  {"setupdat", "0", (t / "template.xml").string(), t.Path().string(), (t / "out").string()}),
              0);
    const std::string dat = Read(t / "out/setup.dat");
    // The checksum file: 32 upper-case hexadecimal digits and a line feed, as md5sum computes.
    ASSERT_EQ(RunProgram({"md5sum", (t / "out/setup.dat").string()}, (t / "sum").string()), 0);
    // md5sum prints the digest, then the file name; the first 32 characters are the digest. It
    // uses lower-case letters, so they are raised to match the checksum file.
    std::string sum = Read(t / "sum").substr(0, 32);
    for (char& c : sum)
        c = char(toupper(c));
    EXPECT_EQ(Read(t / "out/setup.dat.md5"), sum + "\n");
    // Footer: MD5 of the index text, its stored size, the flags; the plain index lies before it.
    const uint8_t* end = reinterpret_cast<const uint8_t*>(dat.data()) + dat.size();
    const int64_t stored = ZReadInt64LE(end - 12);
    EXPECT_EQ(ZReadUInt32LE(end - 4), 0u);
    const std::string index = dat.substr(dat.size() - 28 - size_t(stored), size_t(stored));
    // Searching backwards from position 0 can match only at the very start, so this tests that the
    // index begins with the XML declaration.
    EXPECT_EQ(index.rfind("<?xml", 0), 0u);
    Write(t / "index", index);
    ASSERT_EQ(RunProgram({"md5sum", (t / "index").string()}, (t / "isum").string()), 0);
    std::string digest;
    // The footer holds the digest as 16 raw bytes, which are written out as 32 lower-case digits
    // to compare with md5sum. The cast to an unsigned byte keeps values above 127 from being
    // extended to more than two digits.
    for (int i = 0; i < 16; ++i) {
        char hex[3];
        snprintf(hex, sizeof hex, "%02x", unsigned(uint8_t(dat[dat.size() - 28 + size_t(i)])));
        digest += hex;
    }
    EXPECT_EQ(Read(t / "isum").substr(0, 32), digest);
    // Raw contents start at 0, one after another, in document order.
    EXPECT_EQ(dat.substr(0, 12), "Licence text");
}
