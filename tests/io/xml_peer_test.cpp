// Our XML and blobs against a real peer: Python's xml.etree, bytes.fromhex and zlib.

#include <gtest/gtest.h>

#include "io/ZXmlItem.h"
#include "xml_test_util.h"

using xmltest::FromUtf8;
using xmltest::ReadFile;
using xmltest::RunPython;
using xmltest::TempDir;
using xmltest::Utf8;
using xmltest::WriteFile;

namespace {

// The peer: "read IN OUT" dumps the tree of an XML file; "write XML OUT INDENT" writes a
// tree of its own and its dump; "blob HEX RAW" checks that the hex text inflates to RAW.
// A dump line: depth, name, the element's whitespace-normalised text (its text and the
// tails of its children), then the attributes by name.
const char* PeerScript = R"PY(
import sys, zlib
import xml.etree.ElementTree as ET

def esc(s):
    return s.replace("\\", "\\\\").replace("\n", "\\n").replace("\t", "\\t").replace("\r", "\\r")

def dump(e, depth, out):
    text = " ".join(" ".join([e.text or ""] + [c.tail or "" for c in e]).split())
    attrs = "".join(" %s=%s" % (k, esc(v)) for k, v in sorted(e.attrib.items(), key=lambda kv: kv[0].lower()))
    out.append("  " * depth + e.tag + "[" + esc(text) + "]" + attrs)
    for c in e:
        dump(c, depth + 1, out)

def save(root, path):
    out = []
    dump(root, 0, out)
    with open(path, "w", encoding="utf-8") as f:
        f.write("\n".join(out) + "\n")

mode = sys.argv[1]
if mode == "read":
    save(ET.parse(sys.argv[2]).getroot(), sys.argv[3])
elif mode == "write":
    root = ET.Element("preset", {"name": "R\u00e9glage \u20ac", "q": "x\"y<z>&'", "n": "1"})
    root.text = "  lead  text\n  with   spaces "
    band = ET.SubElement(root, "band", {"gain": "-3.5", "note": "line\nbreak"})
    band.text = "\u65e5\u672c \U0001F600"
    band.tail = " tail  words "
    ET.SubElement(root, "empty")
    nested = ET.SubElement(root, "nested")
    deep = ET.SubElement(nested, "deep", {"k": "a & b"})
    deep.text = "x & y < z > w"
    if sys.argv[4] == "1":
        ET.indent(root)
    ET.ElementTree(root).write(sys.argv[2], encoding="utf-8")
    save(root, sys.argv[3])
elif mode == "blob":
    data = zlib.decompress(bytes.fromhex(open(sys.argv[2]).read()))
    sys.exit(0 if data == open(sys.argv[3], "rb").read() else 1)
)PY";

// Must escape exactly as the script's esc() does, or equal trees give different dumps. Turning
// line breaks into backslash codes keeps each item on one dump line. Going byte by byte is enough
// for UTF-8, as bytes of longer characters never equal these ASCII ones.
std::string Escape(const std::string& s) {
    std::string out;
    for (char c : s) {
        if (c == '\\')
            out += "\\\\";
        else if (c == '\n')
            out += "\\n";
        else if (c == '\t')
            out += "\\t";
        else if (c == '\r')
            out += "\\r";
        else
            out += c;
    }
    return out;
}

// Matches Python's " ".join(s.split()) for ASCII blanks: "  lead  text\n" becomes "lead text".
// Python also splits at Unicode blanks such as the no-break space, so test texts must not hold
// any.
std::string Normalised(const std::string& s) {
    std::string out;
    bool blank = false;
    for (char c : s) {
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v') {
            blank = true;
            continue;
        }
        // A blank run is written only once another character follows it, which drops blanks at
        // both ends.
        if (blank && !out.empty()) out += ' ';
        blank = false;
        out += c;
    }
    return out;
}

// Our tree in the peer's dump form (attribute names here sort alike in both).
void PeerDump(const ZXmlItem& item, std::string& out) {
    out += std::string(size_t(item.GetDepth()) * 2, ' ') + Utf8(item.Name()) + "[" +
           Escape(Normalised(Utf8(item.Text()))) + "]";
    // Values are escaped but not normalised, so a blank lost or changed inside an attribute shows
    // up in the comparison.
    for (const ZAttribute* attribute : item.GetAttributes())
        out += " " + Utf8(attribute->name) + "=" + Escape(Utf8(attribute->value));
    out += "\n";
    for (const ZXmlItem* sub : item.GetSubItems())
        PeerDump(*sub, out);
}

std::string PeerDump(const ZXmlItem& item) {
    std::string out;
    PeerDump(item, out);
    return out;
}

class XmlPeer : public ::testing::Test {
protected:
    void SetUp() override {
        script_ = dir_ / "peer.py";
        WriteFile(script_, PeerScript);
    }
    // The script path goes first, so the arguments start at sys.argv[1]. A Python exception or a
    // blob mismatch ends in a non-zero result.
    int Peer(const std::vector<std::string>& arguments) {
        std::vector<std::string> all = {script_};
        all.insert(all.end(), arguments.begin(), arguments.end());
        return RunPython(all);
    }
    TempDir dir_;
    std::string script_;
};

} // namespace

TEST_F(XmlPeer, PeerReadsOurOutput) {
    ZXmlItem root;
    root.SetName("settings");
    // An XML reader turns a raw line break in an attribute into a space, so this value survives
    // only if the break is written as a character reference.
    root.SetAttribute("escaped", "a<b>&'\"\nc");
    root.SetAttribute("name", FromUtf8("R\xC3\xA9glage \xE2\x82\xAC \xF0\x9F\x98\x80"));
    root.SetText(FromUtf8("caf\xC3\xA9 & cr\xC3\xA8me"));
    ZXmlItem* band = root.AddSubItem("Band");
    band->SetAttribute("gain", 0.25);
    band->SetText(FromUtf8("\xE6\x97\xA5\xE6\x9C\xAC <low> \"shelf\" 'x'\nnext line"));
    std::string words;
    // The text ends in a blank, which both dumps drop along with any line breaks put between the
    // words.
    for (int i = 0; i < 40; ++i)
        words += "word" + std::to_string(i) + " ";
    band->AddSubItem("Long")->SetText(ZString::Copy8Bit(words.c_str()));
    root.AddSubItem("Empty");
    ZXmlItem* deep = root.AddSubItem("Nested")->AddSubItem("Deep");
    deep->SetAttribute("k", "v");

    for (bool compact : {false, true}) {
        std::string xml = dir_ / "ours.xml";
        std::string out = dir_ / "dump.txt";
        root.SaveToFile(ZString::Copy8Bit(xml.c_str()), compact);
        // Both rounds use the same file names, so going on after a failure could compare the dump
        // left by the round before.
        ASSERT_EQ(Peer({"read", xml, out}), 0) << compact;
        EXPECT_EQ(ReadFile(out), PeerDump(root)) << compact;
    }
}

TEST_F(XmlPeer, WeReadPeerOutput) {
    // Passed as text because the script compares sys.argv[4] with "1". The blanks that indenting
    // adds vanish in normalising, so both layouts must load alike.
    for (const char* indent : {"0", "1"}) {
        std::string xml = dir_ / "theirs.xml";
        std::string out = dir_ / "dump.txt";
        ASSERT_EQ(Peer({"write", xml, out, indent}), 0);
        ZXmlItem loaded;
        loaded.LoadFromFile(ZString::Copy8Bit(xml.c_str()));
        EXPECT_EQ(PeerDump(loaded), ReadFile(out)) << indent;
    }
}

// An empty blob must still be a complete zlib stream, since Python's zlib.decompress raises an
// error on no input at all.
TEST_F(XmlPeer, CompressedBlobsInflateWithPeerZlib) {
    for (int32_t size : {0, 3, 5000, 70000}) {
        std::string raw;
        // Keeps the low byte: i = 1 gives 131, i = 32 gives 4192 ^ 1 = 4193, stored as 0x61. The
        // shift stretches the pattern's repeat from 256 to 8192 bytes. Zero bytes occur, so the
        // length is passed on, never found by a terminator.
        for (int32_t i = 0; i < size; ++i)
            raw += char((i * 131) ^ (i >> 5));
        ZXmlItem item;
        item.SetTextFromData(raw.data(), size, true);
        std::string hex = dir_ / "blob.hex";
        std::string bytes = dir_ / "blob.raw";
        WriteFile(hex, Utf8(item.Text()));
        WriteFile(bytes, raw);
        EXPECT_EQ(Peer({"blob", hex, bytes}), 0) << size;
    }
}
