// The resource container: reading (with and without copying), writing, building the resource
// list from the index, and the checks on what a container announces.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/ZException.h"
#include "core/module/ZStyleResources.h"
#include "io/ZMemoryStream.h"
#include "io/ZStdFileStream.h"
#include "io/ZZLibStream.h"
#include "tests/support/TempPattern.h"
#include "tests/support/ThreadCpuTime.h"

namespace {

// Writes the number with its lowest byte first, whatever the byte order of the machine: 7 becomes
// 07 00 00 00.
std::string Word(uint32_t v) {
    return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
}

// A container with a plain index; the header words default to the true lengths.
std::string Container(const std::string& index, const std::string& data, int64_t L = -1, int64_t D = -1) {
    // The layout is a zero word, the index length, the data length, the index and the data, so the
    // index starts at byte 12. A negative L or D stands for the true length. The parameters are 64
    // bits wide so that 0xFFFFFFF0 arrives as a positive number and is written as it is.
    return Word(0) + Word(uint32_t(L < 0 ? index.size() : L)) + Word(uint32_t(D < 0 ? data.size() : D)) +
           index + data;
}

std::string Index(const std::string& children) {
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?><solution><resources>" + children +
           "</resources></solution>";
}

// Reads in pieces until Read returns 0 or less, so the stream must be one that may be read up to
// its end.
std::string ReadAll(ZStream& stream) {
    std::string out;
    char buffer[256];
    int32_t n;
    while ((n = stream.Read(buffer, sizeof buffer)) > 0)
        out.append(buffer, size_t(n));
    return out;
}

// Exactly count bytes (a zlib stream must not be read past its end).
std::string ReadCount(ZStream& stream, int32_t count) {
    std::string out(size_t(count), '\0');
    int32_t done = 0;
    // Read may return fewer bytes than asked for, so the pieces are added up. If the stream ends
    // early the result is cut to what arrived, and the caller's comparison fails.
    while (done < count) {
        int32_t n = stream.Read(out.data() + done, count - done);
        if (n <= 0) break;
        done += n;
    }
    out.resize(size_t(done));
    return out;
}

// Gives the ids in the order of the list and in their original spelling, so a comparison checks
// the order too.
std::vector<std::string> Ids(const ZStyleResources& resources) {
    std::vector<std::string> ids;
    for (int32_t i = 0; i < resources.GetResourceCount(); ++i) {
        ZBuffer text = resources.GetResourceAt(i)->GetId().ToUTF8(true);
        ids.push_back(reinterpret_cast<const char*>(text.GetData()));
    }
    return ids;
}

std::string Message(const ZException& e) {
    ZBuffer text = e.GetMessage().ToUTF8(true);
    return reinterpret_cast<const char*>(text.GetData());
}

// The two ways into a container: over memory without copying, and copying from any stream.
enum class Loader { Memory, Copy };
// The stream is gone when this returns, but with Loader::Memory the container still points into
// bytes. The string must then stay alive and unchanged for as long as the resources are read.
void Load(ZStyleResources& resources, std::string& bytes, Loader loader) {
    ZMemoryStream stream;
    stream.Attach(bytes.data(), int32_t(bytes.size()));
    if (loader == Loader::Memory)
        resources.LoadFromMemoryStream(stream);
    else
        resources.ReadResourceBlock(stream);
}

// A stream that only reads: it cannot tell its size.
class ReadOnlyStream : public ZStream {
public:
    explicit ReadOnlyStream(std::string bytes) : bytes_(std::move(bytes)) {}
    int32_t Read(void* buffer, int32_t count) override {
        // Hands out at most what is left. At the end that is 0, which the next line turns into the
        // end of the stream.
        int32_t n = std::min<int32_t>(count, int32_t(bytes_.size() - position_));
        if (n <= 0) return 0;
        std::memcpy(buffer, bytes_.data() + position_, size_t(n));
        position_ += size_t(n);
        return n;
    }

private:
    std::string bytes_;
    size_t position_ = 0;
};

TEST(StyleResources, WrittenContainerReadsBackThroughBothLoaders) {
    ZStyleResources source;
    ZXmlItem& index = source.GetIndex();
    index.SetName("solution");
    ZXmlItem* list = index.AddSubItem("resources");
    ZXmlItem* a = list->AddSubItem("resource");
    a->SetAttribute("id", "first");
    a->SetAttribute("offset", int32_t(0));
    a->SetAttribute("size", int32_t(3));
    // The element name only has to begin with "resource", so this one is listed like the first.
    ZXmlItem* b = list->AddSubItem("resourceEq");
    b->SetAttribute("id", "Second");
    b->SetAttribute("offset", int32_t(3));
    b->SetAttribute("size", int32_t(4));
    // The placements above cut this block in two: bytes 0 to 2 are "abc" and bytes 3 to 6 are
    // "defg".
    source.SetData("abcdefg", 7);

    ZMemoryStream written;
    source.WriteToStream(written);
    std::string bytes(reinterpret_cast<const char*>(written.GetData()), size_t(written.GetSize()));
    // Stops the test here, because the lines below index into the 12 header bytes and the index
    // after them.
    ASSERT_GT(bytes.size(), 12u);
    EXPECT_EQ(bytes.substr(0, 4), Word(0));
    // Puts the index length together from bytes 4 to 7, lowest first. The casts to uint8_t matter
    // where char is signed: a byte of 0x80 or more would otherwise set the higher bits as well.
    uint32_t L =
        uint8_t(bytes[4]) | uint8_t(bytes[5]) << 8 | uint8_t(bytes[6]) << 16 | uint8_t(bytes[7]) << 24;
    EXPECT_EQ(bytes.substr(8, 4), Word(7));
    EXPECT_EQ(bytes.size(), 12 + L + 7);
    EXPECT_EQ(uint8_t(bytes[12]), 0x78); // the index is a zlib stream
    EXPECT_EQ(bytes.substr(12 + L), "abcdefg");

    for (Loader loader : {Loader::Memory, Loader::Copy}) {
        ZStyleResources read;
        Load(read, bytes, loader);
        EXPECT_EQ(Ids(read), (std::vector<std::string>{"first", "Second"}));
        // The lookup ignores case, although the list keeps "first" and "Second" as they were
        // written.
        EXPECT_EQ(ReadAll(read.GetResource("FIRST").GetMemoryStream()), "abc");
        EXPECT_EQ(ReadAll(read.GetResource("second").GetMemoryStream()), "defg");
        // Without copying, the data block is the caller's memory.
        if (loader == Loader::Memory) {
            EXPECT_EQ(read.GetData(), reinterpret_cast<const uint8_t*>(bytes.data()) + 12 + L);
        }
        // The copying loader owns its block; the other one leaves it to the caller.
        EXPECT_EQ(read.IsDataOwned(), loader == Loader::Copy);
    }

    // And from a file.
    std::string folderPattern = TempPattern("vandrel-resources-XXXXXX");
    char* folder = folderPattern.data();
    ASSERT_NE(mkdtemp(folder), nullptr);
    std::string path = std::string(folder) + "/style.zrf";
    {
        ZStdFileStream file(ZString(path.c_str()), ZStdFileStream::OpenWrite | ZStdFileStream::OpenCreate);
        source.WriteToStream(file);
        // Closed before the file is opened for reading, so that everything written is in it.
        file.Close();
    }
    ZStyleResources fromFile;
    fromFile.LoadFromFile(ZString(path.c_str()));
    EXPECT_EQ(ReadAll(fromFile.GetResource("second").GetMemoryStream()), "defg");
    // The file goes first, because rmdir removes only an empty folder.
    std::remove(path.c_str());
    rmdir(folder);
}

TEST(StyleResources, IndexChildrenThatDefineResources) {
    // An element counts when its name begins with "resource" in any case. So "RESOURCE" and
    // "resourceMultiBand" are listed, while "xresource", "resourc" and "other" are passed over
    // without an error.
    struct Case {
        const char* children;
        std::vector<std::string> ids;
    } cases[] = {
        {R"(<resource id="a" offset="0" size="1"/><resourceEq id="b" offset="1" size="1"/>)"
         R"(<xresource id="zstyle" filename="zstyle.zrf"/>)",
         {"a", "b"}},
        {R"(<RESOURCE id="caps" offset="0" size="1"/><resourc id="short" offset="0" size="1"/>)", {"caps"}},
        {R"(<resourceMultiBand id="m" offset="0" size="2"/><other id="o" offset="0" size="1"/>)", {"m"}},
        {"", {}},
    };
    for (const Case& c : cases) {
        // Two data bytes are enough: no placement in the cases ends after byte 2.
        std::string bytes = Container(Index(c.children), "xy");
        ZStyleResources resources;
        Load(resources, bytes, Loader::Memory);
        EXPECT_EQ(Ids(resources), c.ids) << c.children;
    }

    // No "resources" element at all: no resources.
    std::string bare = Container("<solution/>", "xy");
    ZStyleResources resources;
    Load(resources, bare, Loader::Copy);
    EXPECT_EQ(resources.GetResourceCount(), 0);
}

TEST(StyleResources, CompressedResourcesAndLookups) {
    std::string packed;
    {
        ZMemoryStream out;
        ZZLibStream zlib(&out, true, 100);
        zlib.Write("hello, resource", 15);
        // Finish completes the zlib stream; bytes taken before it could lack the end of the data.
        zlib.Finish();
        packed.assign(reinterpret_cast<const char*>(out.GetData()), size_t(out.GetSize()));
    }
    // The data block is "ok" followed by the packed bytes. The first two resources share bytes 0
    // and 1, and the packed one starts at 2. Both a missing "compressed" attribute and the value 0
    // mean plain data.
    std::string children = R"(<resource id="plain" offset="0" size="2"/>)"
                           R"(<resource id="Eqpeak" offset="0" size="2" compressed="0"/>)"
                           R"(<resource id="packed" offset="2" size=")" +
                           std::to_string(packed.size()) + R"(" compressed="1"/>)";
    std::string bytes = Container(Index(children), "ok" + packed);
    ZStyleResources resources;
    Load(resources, bytes, Loader::Memory);

    EXPECT_FALSE(resources.GetResource("plain").IsCompressed());
    EXPECT_TRUE(resources.Contains("eqpeak"));
    EXPECT_EQ(ReadAll(resources.GetResource("eqpeak").GetMemoryStream()), "ok");
    // The id must match in full; a prefix of it is not found.
    EXPECT_FALSE(resources.Contains("Eqpea"));

    ZResource& compressed = resources.GetResource("packed");
    try {
        // The block holds the packed bytes, not the text, so there is no memory to hand out as the
        // content. OpenReadStream below is the way to the unpacked data.
        compressed.GetMemoryStream();
        ADD_FAILURE() << "a compressed resource gave a memory stream";
    } catch (const ZException& e) {
        EXPECT_EQ(Message(e), "Attempt to attach compressed resource using memory-stream.");
    }
    EXPECT_EQ(ReadCount(compressed.OpenReadStream(), 15), "hello, resource");
    EXPECT_EQ(ReadCount(compressed.OpenReadStream(), 15), "hello, resource"); // a reader may read it again

    try {
        // GetResource throws for an unknown id and names it in the message; Contains answers the
        // same question without an exception.
        resources.GetResource("missing");
        ADD_FAILURE() << "an unknown id was found";
    } catch (const ZException& e) {
        EXPECT_EQ(Message(e), "Cannot find requested resource (missing).");
        EXPECT_EQ(e.GetCode(), 0);
    }

    // Reading the same block again replaces the set.
    Load(resources, bytes, Loader::Memory);
    // The same three as before, not six.
    EXPECT_EQ(resources.GetResourceCount(), 3);
}

TEST(StyleResources, MemoryReadWithoutCopyingStaysTheCallers) {
    // Heap memory of another allocator: a container that freed it would be caught.
    std::vector<char>* memory = new std::vector<char>();
    std::string bytes = Container(Index(R"(<resource id="a" offset="0" size="4"/>)"), "data");
    memory->assign(bytes.begin(), bytes.end());
    {
        ZStyleResources resources;
        ZMemoryStream stream;
        stream.Attach(memory->data(), int32_t(memory->size()));
        resources.LoadFromMemoryStream(stream);
        // Clear drops the list, the index and the view of the data, but must not free or change
        // the caller's memory.
        resources.Clear();
        EXPECT_EQ(resources.GetResourceCount(), 0);
        EXPECT_EQ(resources.GetDataLength(), 0);
        EXPECT_TRUE(resources.IsIndexEmpty());
        // The first load moved the stream forward, so it has to go back to the start before the
        // container can be read again.
        stream.Seek(0, ZStream::FromStart);
        resources.LoadFromMemoryStream(stream);
    }
    // Checked after the container is destroyed with a block loaded, so both Clear and the
    // destructor have left the bytes as they were.
    EXPECT_EQ(std::string(memory->begin(), memory->end()), bytes);
    delete memory;
}

TEST(StyleResources, AnnouncedLengthsBeyondTheStreamAreShortReads) {
    const std::string index = Index(R"(<resource id="a" offset="0" size="1"/>)");
    // The large lengths put the arithmetic to the test as well as the limit. As a signed 32-bit
    // number 0xFFFFFFF0 is -16, and 0x7FFFFFFF plus the 12 header bytes no longer fits one, so a
    // careless sum could pass as a small length.
    struct Case {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"header of 8 bytes", Word(0) + Word(5)},
        {"empty stream", ""},
        {"index longer than the stream", Container(index, "abc", int64_t(index.size()) + 100)},
        {"data longer than the stream", Container(index, "abc", -1, 4)},
        {"index length near 4 GiB", Container(index, "abc", 0xFFFFFFF0u)},
        {"data length near 4 GiB", Container(index, "abc", -1, 0xFFFFFFF0u)},
        {"data length of 2 GiB", Container(index, "abc", -1, 0x7FFFFFFFu)},
    };
    for (const Case& c : cases) {
        for (Loader loader : {Loader::Memory, Loader::Copy}) {
            std::string bytes = c.bytes;
            ZStyleResources resources;
            try {
                Load(resources, bytes, loader);
                ADD_FAILURE() << c.what << " was read";
            } catch (const ZException& e) {
                EXPECT_EQ(Message(e), "Could not read required data from stream.") << c.what;
                // Every kind of short input gives the same text and the same code, for the header,
                // the index and the data alike.
                EXPECT_EQ(e.GetCode(), 256) << c.what;
            }
            // A failed load leaves an empty container, even when the index was complete and only
            // the data was short.
            EXPECT_EQ(resources.GetResourceCount(), 0) << c.what;
            EXPECT_TRUE(resources.IsIndexEmpty()) << c.what;
            EXPECT_EQ(resources.GetDataLength(), 0) << c.what;
        }
        // A stream that cannot tell its size is read in pieces: it runs dry before any large
        // block is made.
        ZStyleResources resources;
        ReadOnlyStream stream(c.bytes);
        EXPECT_THROW(resources.ReadResourceBlock(stream), ZException) << c.what;
    }
}

TEST(StyleResources, ReadsAStreamOfUnknownSizeInPieces) {
    std::string data(200000, '\0');
    // The pattern repeats every 256 bytes, and 100000 is not a multiple of 256: byte 100000 is 96
    // while byte 0 is 0. Data taken from the start of the block would therefore not match.
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = char(i * 7);
    std::string bytes = Container(Index(R"(<resource id="big" offset="100000" size="100000"/>)"), data);
    ReadOnlyStream stream(bytes);
    ZStyleResources resources;
    resources.ReadResourceBlock(stream);
    EXPECT_EQ(ReadAll(resources.GetResource("big").GetMemoryStream()), data.substr(100000));
}

TEST(StyleResources, ResourcesOutsideTheDataBlockStopTheBuild) {
    // The data block is four bytes long. Offset 3 with size 2 ends at 5, and offset 5 lies outside
    // even with size 0. The size 99999999999 does not fit 32 bits and must not slip through as a
    // shortened number.
    struct Case {
        const char* second;
        const char* message;
    } cases[] = {
        {R"(<resource id="b" offset="-1" size="1"/>)",
         "Invalid file contents. Invalid resource offset or size (b)."},
        {R"(<resource id="b" offset="0" size="-2"/>)",
         "Invalid file contents. Invalid resource offset or size (b)."},
        {R"(<resource id="b" offset="3" size="2"/>)",
         "Invalid file contents. Invalid resource offset or size (b)."},
        {R"(<resource id="b" offset="5" size="0"/>)",
         "Invalid file contents. Invalid resource offset or size (b)."},
        {R"(<resource id="b" offset="1" size="99999999999"/>)",
         "Invalid file contents. Invalid resource offset or size (b)."},
        {R"(<resource id="b" offset="0"/>)", "Could not find required attribute (size)."},
        {R"(<resource offset="0" size="1"/>)", "Could not find required attribute (id)."},
    };
    for (const Case& c : cases) {
        for (Loader loader : {Loader::Memory, Loader::Copy}) {
            // The bad entry stands between two good ones, so the list of ids shows where the build
            // stopped.
            std::string bytes = Container(Index(std::string(R"(<resource id="a" offset="0" size="4"/>)") +
                                                c.second + R"(<resource id="c" offset="0" size="1"/>)"),
                                          "abcd");
            ZStyleResources resources;
            try {
                Load(resources, bytes, loader);
                ADD_FAILURE() << c.second << " was accepted";
            } catch (const ZException& e) {
                EXPECT_EQ(Message(e), c.message) << c.second;
                // A bad placement is invalid file contents, like every reader's bad data.
                if (Message(e).rfind("Invalid file contents. ", 0) == 0) {
                    // The code is checked for bad placements alone; a missing attribute has its
                    // own text and its code is left open.
                    EXPECT_EQ(e.GetCode(), 256) << c.second;
                }
            }
            // The resources built before the bad one stay; nothing after it is built.
            EXPECT_EQ(Ids(resources), std::vector<std::string>{"a"}) << c.second;
        }
    }
    // A resource ending exactly at the end of the block is inside it.
    std::string bytes = Container(Index(R"(<resource id="end" offset="1" size="3"/>)"), "abcd");
    ZStyleResources resources;
    Load(resources, bytes, Loader::Copy);
    // 1 + 3 is 4, the length of the block, so the end itself is still allowed.
    EXPECT_EQ(ReadAll(resources.GetResource("end").GetMemoryStream()), "bcd");
}

TEST(StyleResources, IndexThatIsNoXmlLeavesNoResources) {
    // The text breaks off inside the start tag of the resource.
    std::string bytes = Container("<solution><resources><resource id=\"a\"", "abcd");
    ZStyleResources resources;
    // The load may throw or return. Either way the container must be empty afterwards, which is
    // what the test checks.
    try {
        Load(resources, bytes, Loader::Copy);
    } catch (const ZException&) {
    }
    EXPECT_EQ(resources.GetResourceCount(), 0);
    EXPECT_TRUE(resources.IsIndexEmpty());
}

// zlib data of the text, as the writer compresses an index.
std::string Deflated(const std::string& text) {
    ZMemoryStream packed;
    {
        ZZLibStream zlib(&packed, true, 100);
        zlib.Write(text.data(), int32_t(text.size()));
        // The stream is finished and closed before the packed bytes are copied out, so the result
        // is a complete zlib stream.
        zlib.Finish();
        zlib.Close();
    }
    return std::string(reinterpret_cast<const char*>(packed.GetData()), size_t(packed.GetSize()));
}

// A compressed index inflates to at most 1 MiB: a file of a few kilobytes whose index would
// inflate to millions of elements is refused quickly with the reader's own text and leaves the
// container empty, while an index just under the limit still loads. The time bound guards
// against runaway cost only (1 s, where refusing once took 1.5 s and 870 MB from 19.5 KB); it
// counts the processor time of the loading thread, which a loaded machine does not stretch.
TEST(StyleResources, CompressedIndexInflatesToAtMostTheLimit) {
    const std::string head = "<?xml version=\"1.0\" encoding=\"utf-8\"?><solution><resources>";
    const std::string tail = "<resource id=\"a\" offset=\"0\" size=\"2\"/></resources></solution>";
    std::string filler;
    // The 4 is the length of one more "<b/>". The loop stops when another would pass 1048576
    // bytes, so the text ends at most three bytes below the limit.
    for (size_t n = 0; head.size() + filler.size() + tail.size() + 4 <= (1u << 20); n++)
        filler += "<b/>";
    const std::string fits = head + filler + tail;
    ASSERT_LE(fits.size(), 1u << 20);
    std::string bomb = head;
    // Five million elements of four bytes make 20,000,000 bytes, about 19 times the limit.
    for (int i = 0; i < 5000000; ++i)
        bomb += "<b/>";
    bomb += tail;
    for (Loader loader : {Loader::Memory, Loader::Copy}) {
        std::string good = Container(Deflated(fits), "ab");
        ZStyleResources resources;
        Load(resources, good, loader);
        // The one resource stands at the very end of the index, so finding it shows that the whole
        // text was unpacked and read.
        EXPECT_EQ(Ids(resources), std::vector<std::string>{"a"});

        std::string bytes = Container(Deflated(bomb), "ab");
        // The repeated element packs so well that the container itself stays small; its size gives
        // no sign of what the index inflates to.
        ASSERT_LT(bytes.size(), 100000u);
        // Taken after the container is built, so that packing the 20 MB does not count.
        const double start = ThreadCpuSeconds();
        try {
            Load(resources, bytes, loader);
            ADD_FAILURE() << "an index inflating past the limit was read";
        } catch (const ZException& e) {
            EXPECT_EQ(Message(e), "Invalid file contents. The resource index is larger than 1048576 bytes.");
            EXPECT_EQ(e.GetCode(), ZException::InvalidData);
        }
        EXPECT_LT(ThreadCpuSeconds() - start, 1.0);
        // The same object held the resource "a" from the good container, so this also shows that a
        // refused load drops the earlier set.
        EXPECT_EQ(resources.GetResourceCount(), 0);
        EXPECT_TRUE(resources.IsIndexEmpty());
    }
}

} // namespace
