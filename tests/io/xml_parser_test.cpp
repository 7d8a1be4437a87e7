// The markup reader: events, errors, normalisation, quoting, entities, codecs, comments.

#include <gtest/gtest.h>

#include "core/ZTextReader.h"
#include "core/ZTextTokenizer.h"
#include "io/ZMemoryStream.h"
#include "io/ZXmlItem.h"
#include "io/ZXmlParser.h"
#include "xml_test_util.h"

using xmltest::Dump;
using xmltest::LoadText;
using xmltest::ThrownMessage;
using xmltest::Utf8;

namespace {

// Records the events as text; stops when the element named stopAt opens.
class Recorder : public ZMLParser<> {
public:
    bool OnElement(const ZString& name, AttributeList& attributes, bool closing) override {
        events += (closing ? "/" : "") + Utf8(name);
        for (const ZAttribute* attribute : attributes)
            events += " " + Utf8(attribute->name) + "=" + Utf8(attribute->value);
        events += ";";
        return !closing && Utf8(name) == stopAt;
    }
    bool OnText(const ZString& text) override {
        events += "'" + Utf8(text) + "';";
        return false;
    }
    std::string events;
    std::string stopAt;
};

bool ParseEvents(const std::string& xml, Recorder& recorder) {
    ZMemoryStream stream;
    if (!xml.empty()) stream.Write(xml.data(), int32_t(xml.size()));
    stream.Seek(0, ZStream::FromStart);
    ZTextReader reader(stream, "utf-8", 1024);
    ZTextTokenizer tokenizer(&reader);
    ZSetMarkupClasses(tokenizer);
    return recorder.Parse(tokenizer);
}

} // namespace

TEST(XmlParser, EventsInOrder) {
    struct Case {
        const char* xml;
        bool result;
        const char* events;
    } cases[] = {
        {"<?xml version=\"1.0\"?>\n<a x=\"1\"><b/>t</a>", true, "' ';a x=1;b;/b;'t';/a;"},
        // The raw run before "<" comes with its blanks as one space each side.
        {"<a>  x \n\n y  </a>", true, "a;' x y ';/a;"},
        {"", false, ""},
        {"  \n\t ", false, ""},
        {"<!-- only a comment -->", true, ""},
        {"<?xml version=\"1.0\"?><!-- c -->", true, ""},
        // A second attribute of one name goes in front of the first; both stay. The closing
        // call of a self-closed tag gets the same list (the tree builder has taken it).
        {"<a k=\"1\" K=\"2\" b=3/>", true, "a b=3 K=2 k=1;/a b=3 K=2 k=1;"},
    };
    for (const Case& c : cases) {
        Recorder recorder;
        bool result = false;
        std::string error = ThrownMessage([&] { result = ParseEvents(c.xml, recorder); });
        EXPECT_EQ(error, "") << c.xml;
        EXPECT_EQ(result, c.result) << c.xml;
        EXPECT_EQ(recorder.events, c.events) << c.xml;
    }

    // A callback answering true ends the parse there.
    Recorder recorder;
    recorder.stopAt = "b";
    EXPECT_TRUE(ParseEvents("<a><b>never</b><c/></a>", recorder));
    EXPECT_EQ(recorder.events, "a;b;");
}

TEST(XmlParser, ErrorTable) {
    const std::string invalid = "Invalid file contents. ";
    struct Case {
        const char* xml;
        std::string message;
        int32_t code;
    } cases[] = {
        {"<root>< ", invalid + "No element name found.", 256},
        {"<", invalid + "No element name found.", 256},
        {"<a/x>", invalid + "Invalid element finishing sequence.", 256},
        {"<a =1>", invalid + "Special character found where attribute expected.", 256},
        {"<a !>", invalid + "Special character found where attribute expected.", 256},
        {"<?xml ? x>", invalid + "Invalid special element sequence.", 256},
        {"<a b>", invalid + "Invalid character found where attribute expected.", 256},
        {"<a b", invalid + "Invalid character found where attribute expected.", 256},
        {"<a></a b>", invalid + "Invalid closing element syntax.", 256},
        {"<a></b>", invalid + "Invalid closing element name.", 256},
        {"</a>", invalid + "Invalid closing element name.", 256},
        // "?" inside an ordinary element is a closing call of its own.
        {"<a><b ?></a>", invalid + "Invalid closing element name.", 256},
        {"<a b=\"never closed/>", invalid + "No ending delimiter found.", 256},
        {"<a><!-- runs off", invalid + "No ending delimiter found.", 256},
        {"<a><![CDATA[ runs off", invalid + "No ending delimiter found.", 256},
        {"hello <a/>", "Text outside of any element.", 0},
        {"<?xml version=\"1.0\"?><!-- c -->", "The XML does not contain any elements.", 0},
        {"<?xml encoding=\"klingon\"?><a/>", "No codec found for encoding klingon.", 0},
    };
    for (const Case& c : cases) {
        ZXmlItem item;
        int32_t code = -1;
        EXPECT_EQ(ThrownMessage([&] { LoadText(item, c.xml); }, &code), c.message) << c.xml;
        EXPECT_EQ(code, c.code) << c.xml;
    }
}

TEST(XmlParser, TreesFromText) {
    struct Case {
        const char* xml;
        const char* tree;
    } cases[] = {
        {"<a>x  \n y\n   </a>", "a[x y]\n"},
        {"<a>x<b/>y</a>", "a[x y]\n  b[]\n"},
        // Apostrophes are kept; a bare value ends at a blank or special character.
        {"<a v='q' w=bare/>", "a[] v='q' w=bare\n"},
        {"<a x=\"  t\tab  \"/>", "a[] x=  t\tab  \n"},
        {"<a v=\"x\ny\"/>", "a[] v=xy\n"},
        {"<a>&amp;lt; &#10; &#13; &AMP; &quot;&apos;&gt;</a>", "a[&lt; \n &#13; & \"'>]\n"},
        {"<a v=\"&lt;&amp;&#10;\"/>", "a[] v=<&\n\n"},
        {"<a><!-- x <b/> --><c/><!----></a>", "a[]\n  c[]\n"},
        {"<a><![CDATA[ 1 < 2 &amp; ]]>t</a>", "a[1 < 2 &amp; t]\n"},
        {"<a><![IGNORE[ x ]]>y<!DOCTYPE z>w</a>", "a[y w]\n"},
        {"<root><child a=\"1\"/><other>", "root[]\n  child[] a=1\n  other[]\n"},
        {"<a><>x<=</a>", "a[x]\n"},
        {"<a/>garbage < <", "a[]\n"},
        {"<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<a>\xC3\xA9</a>", "a[\xC3\xA9]\n"},
    };
    for (const Case& c : cases) {
        ZXmlItem item;
        EXPECT_EQ(ThrownMessage([&] { LoadText(item, c.xml); }), "") << c.xml;
        EXPECT_EQ(Dump(item), c.tree) << c.xml;
    }
}

TEST(XmlParser, DeclarationSwitchesCodecForLaterLines) {
    // 0x80 is the euro sign in windows-1252; the declaration's own line was already read.
    ZXmlItem item;
    LoadText(item, "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\n<a v=\"\x80\">\xE9</a>\n");
    EXPECT_EQ(Dump(item), "a[\xC3\xA9] v=\xE2\x82\xAC\n");
}

TEST(XmlParser, LoadingKeepsOrClearsState) {
    ZXmlItem item;
    item.SetName("kept");
    item.SetText("old");
    item.SetAttribute("old", "1");
    item.AddSubItem("old");
    ZMemoryStream empty;
    EXPECT_FALSE(item.LoadFromStream(empty));
    EXPECT_EQ(Dump(item), "kept[]\n");

    // An error leaves what was read before it.
    EXPECT_NE(ThrownMessage([&] { LoadText(item, "<r a=\"1\"><b/><c></d>"); }), "");
    EXPECT_EQ(Dump(item), "r[] a=1\n  b[]\n  c[]\n");
}

TEST(XmlParser, LoadingIntoASubItemStopsAtItsEnd) {
    // The loaded element's closing tag ends the parse even when the item has a parent.
    ZXmlItem root;
    root.SetName("root");
    ZXmlItem* slot = root.AddSubItem("slot");
    root.AddSubItem("after");
    LoadText(*slot, "<x><y/></x><z/>");
    EXPECT_EQ(Dump(root), "root[]\n  x[]\n    y[]\n  after[]\n");
}

// A crafted document nested far deeper than any real one must fail cleanly: the tree is
// destroyed recursively, so loading it whole would overflow the stack.
TEST(XmlParser, NestingDepthIsLimited) {
    auto nested = [](int depth) {
        std::string xml;
        for (int i = 0; i < depth; ++i)
            xml += "<a>";
        for (int i = 0; i < depth; ++i)
            xml += "</a>";
        return xml;
    };
    ZXmlItem ok;
    EXPECT_EQ(ThrownMessage([&] { LoadText(ok, nested(ZLibraryInternals::ZXmlMaxDepth)); }), "");
    ZXmlItem deep;
    EXPECT_EQ(ThrownMessage([&] { LoadText(deep, nested(300000)); }),
              "Invalid file contents. XML elements are nested too deeply.");
    // Self-closed siblings do not add depth.
    std::string flat = "<a>";
    for (int i = 0; i < 5000; ++i)
        flat += "<b/>";
    flat += "</a>";
    ZXmlItem wide;
    EXPECT_EQ(ThrownMessage([&] { LoadText(wide, flat); }), "");
}
