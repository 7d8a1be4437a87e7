// Writing, loading, compressed storage, files and binary data of XML items.

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include <gtest/gtest.h>

#include "io/ZClipboard.h"
#include "io/ZMemoryStream.h"
#include "io/ZXmlClipboard.h"
#include "io/ZXmlItem.h"
#include "io/ZZLibStream.h"
#include "xml_test_util.h"

using xmltest::Dump;
using xmltest::LoadText;
using xmltest::ReadFile;
using xmltest::StreamBytes;
using xmltest::TempDir;
using xmltest::ThrownMessage;
using xmltest::Utf8;
using xmltest::WriteFile;
using xmltest::WriteText;

namespace {

const std::string Declaration = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n";

// A final newline adds no empty line, but empty lines in between are kept: "a\n\nb\n" gives "a",
// "" and "b". An unterminated rest counts as a line.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    if (start < text.size()) lines.push_back(text.substr(start));
    return lines;
}

// The index of the first other character equals the number of tabs before it. An empty line or one
// of tabs alone gives npos, the largest size_t, and so fails any upper limit checked on it.
size_t LeadingTabs(const std::string& line) {
    return line.find_first_not_of('\t');
}

// A tree with attributes, texts, nesting and every character the writer escapes.
void BuildSample(ZXmlItem& root) {
    root.SetName("settings");
    root.SetAttribute("version", int32_t(3));
    // Holds all six characters that are written as entities, the newline among them.
    root.SetAttribute("label", "a<b>&'\"\nc");
    ZXmlItem* band = root.AddSubItem("Band");
    band->SetAttribute("gain", 0.25);
    band->SetText("low shelf & more");
    band->AddSubItem("Curve")->SetText("line one\nline two");
    root.AddSubItem("Empty");
    // A second item with the same name, with Empty between the two, so a reload that merged or
    // reordered items by name would show in the dump.
    root.AddSubItem("Band")->SetAttribute("gain", -1.5);
}

} // namespace

TEST(XmlWrite, IndentedAndCompactLayouts) {
    ZXmlItem root;
    root.SetName("root");
    root.SetAttribute("b", int32_t(1));
    root.SetAttribute("a", "x\"y");
    root.AddSubItem("c");
    // Attributes come out in sorted order, not in the order they were set.
    EXPECT_EQ(WriteText(root, false), Declaration + "<root a=\"x&quot;y\" b=\"1\">\n\t<c/>\n</root>\n");
    EXPECT_EQ(WriteText(root, true), Declaration + "<root a=\"x&quot;y\" b=\"1\"><c/>\n</root>\n");

    ZXmlItem lone;
    lone.SetName("lone");
    EXPECT_EQ(WriteText(lone, false), Declaration + "<lone/>\n");
    EXPECT_EQ(WriteText(lone, true), Declaration + "<lone/>\n");

    // The six characters of the entity table; other characters pass as they are.
    ZXmlItem text;
    text.SetName("t");
    text.SetText(xmltest::FromUtf8("&<>'\"\n\t\xC3\xA9"));
    // The newline of the text is written as a character reference, which keeps it apart from the
    // line breaks that the layout adds. The tab has no such form, so reading cannot tell it from
    // layout.
    EXPECT_EQ(WriteText(text, false),
              Declaration + "<t>\n\t&amp;&lt;&gt;&apos;&quot;&#10;\t\xC3\xA9\n</t>\n");
    ZXmlItem back;
    LoadText(back, WriteText(text, false));
    EXPECT_EQ(Utf8(back.Text()), "&<>'\"\n \xC3\xA9"); // the tab is a blank run read as one space

    // A compact document breaks lines after the root's direct sub-items and the root only.
    ZXmlItem sample;
    BuildSample(sample);
    std::vector<std::string> lines = Lines(WriteText(sample, true));
    // The declaration, the root's start tag together with the first Band and its Curve, Empty, the
    // second Band, and the root's end tag.
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[1].rfind("<settings ", 0), 0u);
    EXPECT_EQ(lines[2], "<Empty/>");
    EXPECT_EQ(lines[4], "</settings>");
    ZXmlItem fromCompact, fromIndented;
    LoadText(fromCompact, WriteText(sample, true));
    LoadText(fromIndented, WriteText(sample, false));
    // The two layouts differ only in white space, so both must give the same tree as the original.
    EXPECT_EQ(Dump(fromCompact), Dump(sample));
    EXPECT_EQ(Dump(fromIndented), Dump(sample));
}

TEST(XmlWrite, UTF16DocumentStartsWithByteOrderMark) {
    ZXmlItem root;
    root.SetName("r");
    ZMemoryStream stream;
    root.WriteToStream(stream, false, "utf-16");
    std::string bytes = StreamBytes(stream);
    ASSERT_GE(bytes.size(), 4u);
    // The length is passed because the literal contains a zero byte, which would otherwise end the
    // string after three bytes. The mark is followed by the low byte of "<" first, so the document
    // is little-endian.
    EXPECT_EQ(bytes.substr(0, 4), std::string("\xFF\xFE<\0", 4));
}

TEST(XmlWrite, TextWrapsAtSixtyAndRoundTrips) {
    ZXmlItem item;
    item.SetName("t");
    // 58 letters, a space at 58, "bb", the first space at or after 60 is at 61.
    item.SetText(ZString::Copy8Bit(std::string(58, 'a').append(" bb cc").c_str()));
    // The break takes the place of the space at 61, so the first line holds 61 characters after
    // its tab and the second starts with cc.
    EXPECT_EQ(WriteText(item, false), Declaration + "<t>\n\t" + std::string(58, 'a') + " bb\n\tcc\n</t>\n");

    std::string unbroken(130, 'x');
    item.SetText(ZString::Copy8Bit(unbroken.c_str()));
    // Without a space there is nowhere to break, and the line runs on past the limit; splitting it
    // would add a blank on reading.
    EXPECT_EQ(WriteText(item, false), Declaration + "<t>\n\t" + unbroken + "\n</t>\n");

    std::string words;
    // Gives w0, w919, w838 and so on; the differing lengths make the breaks fall at different
    // columns.
    for (int i = 0; i < 200; ++i)
        words += (i ? " w" : "w") + std::to_string(i * 7919 % 1000);
    item.SetText(ZString::Copy8Bit(words.c_str()));
    std::string written = WriteText(item, false);
    std::vector<std::string> lines = Lines(written);
    ASSERT_GT(lines.size(), 5u);
    // Skips the declaration and start tag at the front, and the end tag with the last text line
    // before it, which may be short.
    for (size_t i = 2; i + 2 < lines.size(); ++i)
        EXPECT_GE(lines[i].size(), 61u) << i; // tab + 60
    ZXmlItem back;
    LoadText(back, written);
    // Each break with its tab reads back as one space, which restores the original text exactly.
    EXPECT_EQ(Utf8(back.Text()), words);
}

TEST(XmlWrite, IndentationStopsAtThirtyTwoTabs) {
    ZXmlItem root;
    root.SetName("n0");
    ZXmlItem* item = &root;
    for (int depth = 1; depth < 40; ++depth) {
        // Each item becomes the parent of the next, which makes a single chain from n0 down to
        // n39.
        item = item->AddSubItem(ZString::Copy8Bit(("n" + std::to_string(depth)).c_str()));
        if (depth == 35) item->SetText("deep");
    }
    std::vector<std::string> lines = Lines(WriteText(root, false));
    bool checked = false;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].find("<n35>") == std::string::npos) continue;
        // Depth 35 would need 35 tabs, but tags stop at 32; the text below stands one tab deeper
        // than its tag, hence 33.
        EXPECT_EQ(LeadingTabs(lines[i]), 32u);
        EXPECT_EQ(lines[i + 1], std::string(33, '\t') + "deep");
        // Without this flag the test would pass even if no line held the tag.
        checked = true;
    }
    EXPECT_TRUE(checked);
    for (const std::string& line : lines)
        EXPECT_LE(LeadingTabs(line), 33u);

    // Compact: one line for the root's only sub-item with all its depth, then the end tag.
    lines = Lines(WriteText(root, true));
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[2], "</n0>");
    ZXmlItem back;
    LoadText(back, WriteText(root, true));
    EXPECT_EQ(Dump(back), Dump(root));
}

TEST(XmlWrite, EmptyNameStopsTheWrite) {
    ZXmlItem root;
    root.SetName("root");
    root.AddSubItem("ok");
    // An empty name is accepted in the tree; the error appears only when the item is written.
    root.AddSubItem("");
    ZMemoryStream stream;
    int32_t code = -1;
    EXPECT_EQ(ThrownMessage([&] { root.WriteToStream(stream, false); }, &code),
              "XML entity cannot have empty name.");
    EXPECT_EQ(code, 0);
    // What was written before the error stays in the stream: the tree is not checked beforehand
    // and nothing is rolled back. A caller that needs all or nothing has to take care of that
    // itself.
    EXPECT_EQ(StreamBytes(stream), Declaration + "<root>\n\t<ok/>\n");
}

TEST(XmlWrite, CompressedAndPlainLoadAlike) {
    ZXmlItem sample;
    BuildSample(sample);

    ZMemoryStream packed;
    sample.WriteCompressedToStream(packed);
    std::string bytes = StreamBytes(packed);
    ASSERT_GE(bytes.size(), 2u);
    // The first two bytes of the zlib stream; the loader accepts compressed and plain data through
    // the same call.
    EXPECT_EQ(bytes.substr(0, 2), "\x78\xDA");

    ZMemoryStream plain;
    sample.WriteToStream(plain, false);

    // Both read the same, also from a position behind other bytes.
    for (ZMemoryStream* source : {&packed, &plain}) {
        ZMemoryStream shifted;
        shifted.Write("junk", 4);
        std::string payload = StreamBytes(*source);
        shifted.Write(payload.data(), int32_t(payload.size()));
        // Loading has to start at the current position, behind the four bytes of junk; telling the
        // two forms apart by the first bytes of the whole stream would go wrong here.
        shifted.Seek(4, ZStream::FromStart);
        ZXmlItem loaded;
        loaded.LoadFromCompressedStream(shifted);
        EXPECT_EQ(Dump(loaded), Dump(sample));
    }

    ZMemoryStream empty;
    ZXmlItem loaded;
    // Must be gone afterwards: even an empty stream replaces the old content of the item.
    loaded.SetAttribute("stale", "1");
    EXPECT_EQ(ThrownMessage([&] { loaded.LoadFromCompressedStream(empty); }), "");
    EXPECT_EQ(Dump(loaded), "[]\n");

    // Garbage gets the plain parser's error.
    ZMemoryStream garbage;
    garbage.Write("<a></b>", 7);
    garbage.Seek(0, ZStream::FromStart);
    EXPECT_EQ(ThrownMessage([&] { loaded.LoadFromCompressedStream(garbage); }),
              "Invalid file contents. Invalid closing element name.");
}

TEST(XmlWrite, BinaryText) {
    const uint8_t three[] = {0x00, 0x1F, 0xFF};
    ZXmlItem item;
    item.SetTextFromData(three, 3, false);
    // Each byte becomes two upper-case hex digits, with leading zeros kept, so three bytes give
    // six characters.
    EXPECT_EQ(Utf8(item.Text()), "001FFF");

    uint8_t two[3] = {0xAA, 0xAA, 0xAA};
    // Asks for two of the three encoded bytes; the third array element is a guard that must keep
    // its 0xAA.
    item.GetTextAsData(two, 2, false);
    EXPECT_EQ(two[0], 0x00);
    EXPECT_EQ(two[1], 0x1F);
    EXPECT_EQ(two[2], 0xAA);
    // A shorter text fills what it encodes and leaves the rest; lower case reads too.
    uint8_t four[4] = {0xAA, 0xAA, 0xAA, 0xAA};
    item.SetText("0a1b");
    // Four characters encode two bytes, so only the first two are set. The shortfall raises no
    // error, and a caller cannot tell from the call how much was filled.
    item.GetTextAsData(four, 4, false);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(four), 4), "\x0A\x1B\xAA\xAA");
    item.SetText("0G");
    EXPECT_EQ(ThrownMessage([&] { item.GetTextAsData(four, 1, false); }),
              "Invalid character to be converted to a number.");

    // The target keeps its position, the bytes lie behind it.
    item.SetTextFromData(three, 3, false);
    ZMemoryStream target;
    target.WriteZeros(10);
    item.GetTextToStream(target, false);
    // The ten zeros stay, three bytes are added after them, and the position returns to 10, so the
    // Read below gets the new bytes without a seek.
    EXPECT_EQ(target.GetPosition(), 10);
    EXPECT_EQ(target.GetSize(), 13);
    uint8_t back[3] = {};
    EXPECT_EQ(target.Read(back, 3), 3);
    EXPECT_EQ(std::memcmp(back, three, 3), 0);
}

TEST(XmlWrite, CompressedBinaryText) {
    // Sizes around the 4096-byte pieces the inflater hands out.
    for (int32_t size : {0, 1, 4095, 4096, 8192, 10000}) {
        std::vector<uint8_t> data(static_cast<size_t>(size));
        // Spreads changing byte values over the data, so a lost, doubled or swapped piece shows in
        // the comparison: index 10 gives 310 + 1 = 311, stored as 55.
        for (int32_t i = 0; i < size; ++i)
            data[size_t(i)] = uint8_t(i * 31 + i / 7);
        ZXmlItem item;
        item.SetTextFromData(data.data(), size, true);
        // Even no data at all gives a non-empty text, because the compressed form has a header of
        // its own.
        ASSERT_GE(item.Text().GetLength(), 4) << size;
        EXPECT_EQ(Utf8(item.Text().Mid(0, 4)), "78DA") << size;

        ZMemoryStream target;
        target.Write("ab", 2);
        item.GetTextToStream(target, true);
        // The two bytes already there are kept, and the position stays behind them, where the
        // decoded data begins.
        EXPECT_EQ(target.GetPosition(), 2) << size;
        ASSERT_EQ(target.GetSize(), size + 2) << size;
        if (size > 0) {
            EXPECT_EQ(std::memcmp(target.GetData() + 2, data.data(), size_t(size)), 0) << size;
        }

        // One byte more than the data: room for the oversized request below, and a valid pointer
        // when size is 0.
        std::vector<uint8_t> exact(static_cast<size_t>(size) + 1);
        if (size > 0) {
            item.GetTextAsData(exact.data(), size, true);
            EXPECT_EQ(std::memcmp(exact.data(), data.data(), size_t(size)), 0) << size;
        }
        // Compressed text is strict where plain hex is not: asking for one byte more than it holds
        // throws instead of leaving the rest untouched.
        EXPECT_EQ(ThrownMessage([&] { item.GetTextAsData(exact.data(), size + 1, true); }),
                  "Value doesn't have correct format.")
            << size;
    }
    // A cut-off blob is damaged data, not a shorter value.
    ZXmlItem cut;
    std::vector<uint8_t> data(5000, 7);
    cut.SetTextFromData(data.data(), 5000, true);
    // Twenty hex digits are ten bytes, so the header is intact but the data breaks off early.
    cut.SetText(cut.Text().Mid(0, 20));
    EXPECT_EQ(ThrownMessage([&] { cut.GetTextAsData(data.data(), 5000, true); }),
              "Value doesn't have correct format.");
    ZMemoryStream target;
    EXPECT_NE(ThrownMessage([&] { cut.GetTextToStream(target, true); }), "");
}

TEST(XmlWrite, ItemInsideItemText) {
    ZXmlItem sample;
    BuildSample(sample);
    for (bool compressed : {false, true}) {
        ZXmlItem carrier;
        carrier.SetName("carrier");
        // The text now holds a complete document of its own, encoded as hex digits. These contain
        // no markup characters and no spaces, so nothing is escaped or wrapped when the carrier is
        // written.
        carrier.SetTextFromItem(sample, compressed);
        ZXmlItem travelled;
        LoadText(travelled, WriteText(carrier, false));
        ZMemoryStream document;
        travelled.GetTextToStream(document, compressed);
        ZXmlItem back;
        // No seek is needed, because GetTextToStream leaves the position where the decoded
        // document begins.
        back.LoadFromStream(document);
        EXPECT_EQ(Dump(back), Dump(sample)) << compressed;
    }
}

TEST(XmlWrite, FilesSaveAndLoad) {
    TempDir dir;
    ZXmlItem sample;
    BuildSample(sample);
    std::string plainPath = dir / "plain.xml";
    std::string packedPath = dir / "packed.xml";
    sample.SaveToFile(ZString::Copy8Bit(plainPath.c_str()), false);
    sample.SaveCompressedToFile(ZString::Copy8Bit(packedPath.c_str()));
    EXPECT_EQ(ReadFile(plainPath), WriteText(sample, false));
    EXPECT_EQ(ReadFile(packedPath).substr(0, 2), "\x78\xDA");

    ZXmlItem loaded;
    loaded.LoadFromFile(ZString::Copy8Bit(plainPath.c_str()));
    EXPECT_EQ(Dump(loaded), Dump(sample));

    // Saving again replaces the file whole.
    ZXmlItem small;
    small.SetName("small");
    // Much shorter than the old content, so any rest left from the first save would show up behind
    // it.
    small.SaveToFile(ZString::Copy8Bit(plainPath.c_str()), true);
    EXPECT_EQ(ReadFile(plainPath), Declaration + "<small/>\n");

    // An empty or blank file gives an empty item and no error.
    for (const char* content : {"", "  \n\n\t"}) {
        std::string path = dir / "blank.xml";
        WriteFile(path, content);
        ZXmlItem blank;
        EXPECT_EQ(ThrownMessage([&] { blank.LoadFromFile(ZString::Copy8Bit(path.c_str())); }), "");
        EXPECT_EQ(Dump(blank), "[]\n");
    }
    ZXmlItem missing;
    // A missing file is an error, in contrast to the empty and blank ones above, which load as an
    // empty item.
    int32_t code = -1;
    EXPECT_NE(
        ThrownMessage([&] { missing.LoadFromFile(ZString::Copy8Bit((dir / "none.xml").c_str())); }, &code),
        "");
    EXPECT_EQ(code, 257);
}

TEST(XmlWrite, FailedSaveKeepsTheOldFile) {
    TempDir dir;
    std::string path = dir / "state.xml";
    ZXmlItem sample;
    BuildSample(sample);
    sample.SaveToFile(ZString::Copy8Bit(path.c_str()), false);
    const std::string before = ReadFile(path);

    // Also proves that no temporary file is left behind, since state.xml must be the single entry
    // in the folder.
    auto onlyTheFile = [&] {
        int entries = 0;
        for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) {
            ++entries;
            EXPECT_EQ(entry.path().filename(), "state.xml");
        }
        EXPECT_EQ(entries, 1);
    };

    // An exception while writing: the half-written replacement goes.
    ZXmlItem broken;
    broken.SetName("broken");
    // The long text comes before the nameless item, so plenty of output has been produced by the
    // time the error is thrown.
    broken.AddSubItem("fine")->SetText(ZString::Copy8Bit(std::string(5000, 'x').c_str()));
    broken.AddSubItem("");
    for (bool compressed : {false, true}) {
        std::string message = ThrownMessage([&] {
            if (compressed)
                broken.SaveCompressedToFile(ZString::Copy8Bit(path.c_str()));
            else
                broken.SaveToFile(ZString::Copy8Bit(path.c_str()), false);
        });
        EXPECT_EQ(message, "XML entity cannot have empty name.");
        EXPECT_EQ(ReadFile(path), before);
        onlyTheFile();
    }

    // A write error (the file size limit of a child process) fails the save the same way.
    ZXmlItem big;
    big.SetName("big");
    // Each entry takes at least 20 bytes with its tab and newline, so the document passes 40,000
    // bytes and is far above the limit of 4096 set below.
    for (int i = 0; i < 2000; ++i)
        big.AddSubItem("entry")->SetAttribute("value", int32_t(i));
    // The limit applies to the whole process and may not be raised again, so it is set in a child
    // and the test process stays unaffected.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Passing the limit raises this signal, which would kill the child by default. Ignored, it
        // lets the write fail with an error that the save can report.
        signal(SIGXFSZ, SIG_IGN);
        rlimit limit{4096, 4096};
        setrlimit(RLIMIT_FSIZE, &limit);
        bool failed = false;
        try {
            big.SaveToFile(ZString::Copy8Bit(path.c_str()), false);
        } catch (const ZException&) {
            failed = true;
        }
        // Leaves at once without running destructors: returning normally would let the child's
        // copy of dir delete the folder that the parent still checks, and would run the remaining
        // tests twice.
        _exit(failed ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // Separates a child that ended by itself from one killed by a signal, for which WEXITSTATUS
    // has no meaning.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the save should have failed";
    EXPECT_EQ(ReadFile(path), before);
    onlyTheFile();
}

TEST(XmlWrite, ClipboardCopyAndPaste) {
    int32_t format = ZClipboard::RegisterFormat("ZAudioPluginSettings");
    // The same number serves copy and paste, so nothing below makes sense without a valid one.
    ASSERT_NE(format, 0);
    ZXmlItem sample;
    BuildSample(sample);
    ZCopyXMLToClipboard(format, sample);
    ZXmlItem pasted;
    ZPasteXMLFromClipboard(format, pasted);
    EXPECT_EQ(Dump(pasted), Dump(sample));
}
