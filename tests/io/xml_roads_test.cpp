// The tree loader and the UTF-8 writer against the general roads they stand in for: the event
// parser over the tokenizer, and the text writer with the escaper. Same trees, same errors,
// same bytes, on tables of documents and on seeded random ones.

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "core/ZArena.h"
#include "core/ZTextReader.h"
#include "core/ZTextTokenizer.h"
#include "core/ZTextWriter.h"
#include "io/ZMemoryStream.h"
#include "io/ZXmlEntities.h"
#include "io/ZXmlItem.h"
#include "io/ZXmlParser.h"
#include "io/ZXmlTreeReader.h"
#include "io/ZZLibStream.h"
#include "xml_test_util.h"

using xmltest::Dump;
using xmltest::StreamBytes;
using xmltest::ThrownMessage;

namespace {

// Returns a stream that holds the bytes and stands at its start. The caller owns it, and the
// callers here wrap it in a unique_ptr. Writing leaves the position behind the data, so without
// the Seek a reader would find nothing to read. Empty input skips the Write and gives an empty
// stream.
ZMemoryStream* NewStream(const std::string& bytes) {
    auto* stream = new ZMemoryStream;
    if (!bytes.empty()) stream->Write(bytes.data(), int32_t(bytes.size()));
    stream->Seek(0, ZStream::FromStart);
    return stream;
}

// What loading gave: the tree (also after an error), the message and code of the error.
struct Outcome {
    std::string tree;
    std::string error;
    // Starts at a fixed value, so two loads that leave it untouched compare equal.
    int32_t code = -1;
    // Stays false when the load throws, because the assignment in the lambda is then not reached.
    bool result = false;
};

// The event parser over the tokenizer, as documents were loaded before.
bool LoadThroughEvents(ZXmlItem& item, ZStream& stream) {
    item.ClearContent();
    ZTextReader reader(stream, "utf-8", 1024);
    ZTextTokenizer tokenizer(&reader);
    // The tokenizer needs the markup character classes before the parser asks it for the first
    // token.
    ZSetMarkupClasses(tokenizer);
    ZLibraryInternals::ZXMLParser parser(&item);
    const bool parsed = parser.Parse(tokenizer);
    // Closed before the result is looked at, so the failed parse that returns false and the empty
    // document that throws both leave with the reader closed.
    reader.Close();
    if (!parsed) return false;
    // A document without any element can parse without complaint and leaves the item unnamed. This
    // check turns that case into an error. ExpectSameLoad compares text and code with what
    // LoadFromStream throws, so both must stay equal to it.
    if (item.Name().IsEmpty()) ZThrow(ZString("The XML does not contain any elements."), ZException::General);
    return true;
}

// Runs one of the two roads on a fresh item and a fresh stream. The item lives outside the lambda,
// so what was built before an exception can still be dumped and compared.
Outcome Load(const std::string& xml, bool events) {
    Outcome outcome;
    ZXmlItem item;
    std::unique_ptr<ZMemoryStream> stream(NewStream(xml));
    outcome.error = ThrownMessage(
        [&] { outcome.result = events ? LoadThroughEvents(item, *stream) : item.LoadFromStream(*stream); },
        &outcome.code);
    outcome.tree = Dump(item);
    return outcome;
}

// The event road is the reference and LoadFromStream is the road under test. EXPECT instead of
// ASSERT lets one document report differences in error, code, result and tree together. The
// document is added to each message, since the table entries have no names.
void ExpectSameLoad(const std::string& xml) {
    const Outcome old = Load(xml, true);
    const Outcome now = Load(xml, false);
    EXPECT_EQ(now.error, old.error) << xml;
    EXPECT_EQ(now.code, old.code) << xml;
    EXPECT_EQ(now.result, old.result) << xml;
    EXPECT_EQ(now.tree, old.tree) << xml;
}

// A count of zero or less gives an empty string.
std::string Repeat(const std::string& piece, int count) {
    std::string out;
    for (int i = 0; i < count; ++i)
        out += piece;
    return out;
}

} // namespace

TEST(XmlRoads, LoadingTableGivesTheSameTreesAndErrors) {
    // Far longer than the 1024 that LoadThroughEvents gives its reader as window, so a single
    // attribute value has to be put together from several windows.
    const std::string long_value(40000, 'v');
    // Where a hex escape is followed by a letter that is itself a hex digit, the literal is split
    // in two, as in "\xC3" "A", or the letter would join the escape. Entries that must keep NUL
    // bytes pass a length, because a plain literal ends at its first NUL. The utf-16 entry has 26
    // bytes of declaration line and 30 bytes of two-byte units, which makes 56.
    const std::vector<std::string> documents = {
        "",
        "   \n\t",
        "<a/>",
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<settings version=\"66051\">\n\t<P Name=\"x\" "
        "Value=\"0.5\"/>\n"
        "</settings>\n",
        // Whitespace, line ends, CR and texts split by children and comments.
        "<a>  one \r\n two\n\n<b/> three <!-- c --> four\t</a>",
        "<a>\n\n</a>trailing text",
        "\n\n<a>x</a>",
        // Entities: every one, any case, accented letters that fold, cut off at the end,
        // unknown ones and numeric references other than the line feed.
        "<a t=\"&amp;&lt;&gt;&apos;&quot;&#10;\">&amp;&lt;&gt;&apos;&quot;&#10;</a>",
        "<a t=\"&AMP;&Lt;&gT;\">&QUOT; &aPos;</a>",
        "<a t=\"&\xC3\xA0mp;\">&\xC3\xA0mp; &\xC3\x81MP;</a>",
        "<a t=\"x&amp\">y &amp</a>",
        "<a t=\"&amp;amp;\">&amp;amp; &&& &; &#13; &#x26; &nbsp;</a>",
        "<a t=\"&ampx\">&ltx &#10x</a>",
        // Attributes: order, repeated names, bare and apostrophe values, values over lines,
        // empty values, specials where a value should be.
        "<a z=\"1\" b=\"2\" M=\"3\" m=\"4\" b=\"5\" A=\"6\"/>",
        "<a x=\"1\" X=\"2\" x=\"3\"/>",
        "<a b=\"1\" a=\"2\" a=\"3\" \xC3\xA0=\"4\"/>",
        "<a v='q' w=bare x=a&amp;b/>",
        "<a v=\"line one\nline two\r\nthree\"/>",
        "<a v=\"\" w=\"\"/>",
        "<a v=/x>",
        "<a v=>",
        "<a v= \"x\">",
        "<a\nv\n=\n\"x\"\n/>",
        "<a v=\"x\"w=\"y\"/>",
        "<a v=\"" + long_value + "\"/>",
        // Declarations and processing instructions anywhere.
        "<?xml version=\"1.0\"?><?other a=\"1\"?><a/>",
        "<a><?inside x=\"1\"?><b/></a>",
        "<?x/><a/>",
        "<a ?>",
        "<a><b ?></a>",
        // Case and accents in closing names, closing syntax.
        "<Abc></aBC>",
        "<\xC3\x89t\xC3\xA9></ete>",
        "<a></ a>",
        "<a></a >",
        "<a></>",
        "<a></",
        // CDATA, comments, other constructs.
        "<a><![CDATA[ 1 < 2 &amp; ]]>t</a>",
        "<a><![CDATA[\nmulti\n  line\n]]></a>",
        "<a><![ CDATA [ x ]]></a>",
        "<a><![cdata[y]]></a>",
        "<a><!--x--><!---->z<!-- a -- b --></a>",
        "<a><!DOCTYPE x [ <!ENTITY y \"z\"> ]>w</a>",
        "<a><!\n-- spaced --></a>",
        "<a><!",
        "<a><!-",
        "<a><![",
        "<a><![CDATA[ x ]]",
        "<a><!DOCTYPE",
        // Specials after "<" and stray ones.
        "<a><>x<=<\"y</a>",
        "<a/>garbage < <",
        "<a>x > y = z / w ! v</a>",
        // Errors.
        "<root>< ",
        "<",
        "<a/x>",
        "<a =1>",
        "<a !>",
        "<?xml ? x>",
        "<a b>",
        "<a b",
        "<a></a b>",
        "<a></b>",
        "</a>",
        "<a b=\"never closed/>",
        "hello <a/>",
        "<?xml version=\"1.0\"?><!-- c -->",
        "<?xml encoding=\"klingon\"?><a/>",
        "<r a=\"1\"><b/><c></d>",
        // Encodings: the declaration's line stays UTF-8, later lines use the new codec.
        "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\n<a v=\"\x80\">\xE9</a>\n",
        "<?xml version=\"1.0\" encoding=\"windows-1252\"?><a v=\"\xC3\xA9\">\n\xE9</a>\n",
        "<?xml encoding=\"iso-8859-1\"?>\n<a>\n<?x encoding=\"utf-8\"?>\n\xC3\xA9</a>",
        std::string("<?xml encoding=\"utf-16\"?>\n<\0a\0 \0v\0=\0\"\0\xE9\0\"\0>\0\n\0\xAC\x20<\0/\0a\0>\0",
                    56),
        // Broken and unusual UTF-8: stray continuations, cut sequences, overlong forms, NUL
        // bytes (line ends), byte-order marks anywhere, four-byte characters.
        "<a v=\"\x80\xBF\">\xC3"
        "A\xE2\x82</a>",
        "<a>\xC0\x8A<\xC0\x80"
        "b/></a>",
        "<a>x\x00y</a>",
        std::string("<a>x\0y</a>", 10),
        std::string("<a\0b=\"1\"/>", 11),
        "\xEF\xBB\xBF<a>\xEF\xBB\xBFx</a>",
        "<a v=\"\xF0\x9F\x8E\xB5\">\xF0\x9F\x8E\xB5 \xF4\x8F\xBF\xBF</a>",
        "<a>\xF8\xFF\xFE</a>",
        "<a>\xE2\n\x82\xAC</a>",
        // Nesting at and past the limit, wide trees.
        Repeat("<a>", 1000) + Repeat("</a>", 1000),
        Repeat("<a>", 1001) + Repeat("</a>", 1001),
        "<a>" + Repeat("<b x=\"1\"/>", 3000) + "</a>",
        // Lines far longer than the reader's window, with multi-byte characters across it.
        "<a>" + Repeat("\xC3\xA9t\xC3\xA9 \xE2\x82\xAC ", 5000) + "</a>",
    };
    // Runs on after a mismatch, so one run shows every document of the table that differs.
    for (const std::string& xml : documents)
        ExpectSameLoad(xml);
}

TEST(XmlRoads, RandomDocumentsLoadTheSame) {
    // Markup pieces, blanks, entities and bytes of every kind in random order, some of them
    // long enough to cross the reader's windows.
    const std::vector<std::string> pieces = {"<",
                                             ">",
                                             "/",
                                             "!",
                                             "=",
                                             "\"",
                                             "'",
                                             "?",
                                             " ",
                                             "\n",
                                             "\r\n",
                                             "\t",
                                             "a",
                                             "b",
                                             "B",
                                             "settings",
                                             "x",
                                             "&amp;",
                                             "&lt;",
                                             "&#10;",
                                             "&",
                                             ";",
                                             "<a>",
                                             "</a>",
                                             "<b/>",
                                             "</b>",
                                             "<!--",
                                             "-->",
                                             "<![CDATA[",
                                             "]]>",
                                             "<?xml version=\"1.0\"?>",
                                             "v=\"1\"",
                                             "w=2",
                                             "\xC3\xA9",
                                             "\xE2\x82\xAC",
                                             "\xF0\x9F\x8E\xB5",
                                             "\x80",
                                             "\xC3",
                                             "\xEF\xBB\xBF",
                                             std::string(1, '\0'),
                                             "\xC0\x80"};
    // The seed is fixed and the engine's sequence is set by the standard, so a failing round comes
    // back on the next run. Changing the pieces or the order of the draws changes all later
    // documents.
    std::mt19937 random(23);
    for (int round = 0; round < 3000; ++round) {
        // Odd rounds begin inside an open element, so their pieces land in content. Even rounds
        // begin with nothing and exercise what may stand before the root.
        std::string xml = round % 2 ? "<settings a=\"1\">" : "";
        // Every fiftieth round draws up to 2999 pieces, the others up to 59. Multiples of 50 are
        // even, so the long documents start without the opening element.
        const int count = int(random() % (round % 50 == 0 ? 3000 : 60));
        for (int i = 0; i < count; ++i)
            xml += pieces[random() % pieces.size()];
        ExpectSameLoad(xml);
        // Stops after the first document that differs. ExpectSameLoad only records failures, so
        // without this the loop would go on printing large documents.
        if (HasFailure()) break;
    }
}

// Decodes each text twice, once inside a ZString and once directly in a buffer of units, and wants
// the same units from both. The table has entities cut off at the end, doubled ampersands, mixed
// case and accented letters.
TEST(XmlRoads, EntityDecodingMatchesTheStringRoad) {
    const std::vector<std::u16string> texts = {
        u"",       u"&",           u"&&",          u"&amp",       u"&amp;",      u"&amp;amp;",
        u"&AmP;x", u"a&lt;b&gt;c", u"&#10;&#10",   u"&\u00E0mp;", u"&\u00C5MP;", u"&quot&apos;",
        u"&#x26;", u"x&",          u"&\u0000amp;", u"&&amp;;",
    };
    for (const std::u16string& text : texts) {
        ZString viaString(text.c_str());
        if (text.find(u'\0') != std::u16string::npos) {
            viaString = ZString();
            viaString.AppendWide(text.data(), int32_t(text.size()));
        }
        ZXmlDecodeEntities(viaString);
        // A copy, because the decoder works in place and the table is const.
        std::u16string units = text;
        const int32_t length = ZLibraryInternals::ZXmlDecodeEntityUnits(units.data(), int32_t(units.size()));
        // The decoder returns how many units are left. What stands behind them in the buffer is
        // stale and has to go before the comparison.
        units.resize(size_t(length));
        // GetUnits may give null for an empty text, and a std::u16string must not be built from a
        // null pointer, so an empty literal takes its place.
        const std::u16string decoded(viaString.GetUnits() ? viaString.GetUnits() : u"",
                                     size_t(viaString.GetLength()));
        EXPECT_TRUE(decoded == units) << xmltest::Utf8(ZString(text.c_str()));
    }
}

namespace {

// The text writer with the escaper, as documents were written before.
std::string WriteThroughTextWriter(const ZXmlItem& item, bool compact, const ZString& encoding,
                                   std::string* error) {
    // The stream stands outside the lambda, so the bytes written before an exception are returned
    // as well and both roads are also compared on where they stopped. The writer lives inside it
    // and is gone by the time the bytes are read.
    ZMemoryStream stream;
    *error = ThrownMessage([&] {
        ZTextWriter writer(stream, encoding);
        // The encoding name goes into the declaration as the caller spelled it. With "UTF8" the
        // declaration says UTF8, and WriteToStream has to keep that spelling to give the same
        // bytes.
        writer.WriteLine(ZString("<?xml version=\"1.0\" encoding=\"") + encoding + "\"?>");
        ZXmlEscaper escaper;
        if (compact)
            item.WriteCompact(writer, escaper, 0);
        else
            item.WriteIndented(writer, escaper, 0);
        // Must come before the bytes are taken from the stream, since the writer may still hold
        // some back. When an item throws, this line is skipped.
        writer.Close();
    });
    return StreamBytes(stream);
}

// Writes the tree in four encodings, each indented and compact, so eight times by each road. Two
// spellings of UTF-8 are in the list, and two other encodings check that WriteToStream also agrees
// where the output is not UTF-8.
void ExpectSameWrite(const ZXmlItem& item, const char* what) {
    for (const char* encoding : {"utf-8", "UTF8", "utf-16", "windows-1252"}) {
        for (bool compact : {false, true}) {
            std::string oldError;
            const std::string old = WriteThroughTextWriter(item, compact, encoding, &oldError);
            ZMemoryStream stream;
            // Errors are compared before bytes, and the bytes are compared even when both roads
            // threw, so a partial document has to match too.
            const std::string error = ThrownMessage([&] { item.WriteToStream(stream, compact, encoding); });
            EXPECT_EQ(error, oldError) << what << " " << encoding << " " << compact;
            EXPECT_EQ(StreamBytes(stream), old) << what << " " << encoding << " " << compact;
        }
    }
}

// Builds a text from single units with an explicit count. Halves of a surrogate pair can stand
// alone or in any order this way.
ZString Units(std::initializer_list<char16_t> units) {
    ZString text;
    text.AppendWide(units.begin(), int32_t(units.size()));
    return text;
}

} // namespace

TEST(XmlRoads, WritingTableGivesTheSameBytes) {
    struct Case {
        const char* what;
        // A plain function pointer, so the lambdas of the table can capture nothing. They can
        // still use h and l because these are static constants.
        void (*build)(ZXmlItem&);
    };
    // Texts are built in the lambdas: literal and owned texts, escapes, surrogates alone and
    // in pairs at every boundary of a written piece, long texts that wrap, deep nesting.
    static constexpr char16_t h = 0xD83C, l = 0xDFB5; // one four-byte character
    const Case cases[] = {
        {"plain",
         [](ZXmlItem& r) {
             r.SetName("settings");
             r.SetAttribute("version", int32_t(66051));
             r.AddSubItem("P")->SetAttribute("Name", "Band 1 Gain");
             r.AddSubItem("Q");
         }},
        {"escapes",
         [](ZXmlItem& r) {
             r.SetName("a");
             // Every character of the markup set and a line feed in one value. The text below has
             // them too, so escaping is compared in attribute values and in texts.
             r.SetAttribute("v", "<&>\"'\nx");
             r.SetText("a & b < c > d \" e ' f\ng");
             r.AddSubItem("b")->SetText("&&&&");
         }},
        {"literal high bytes",
         [](ZXmlItem& r) {
             r.SetName("\xE9t\xE9");
             r.SetAttribute("\xC3\xA9", "\x80\xFF");
             r.SetText("caf\xE9");
         }},
        {"pairs",
         [](ZXmlItem& r) {
             r.SetName(Units({u'n', h, l}));
             // Pairs at the start and at the end of the value, with one unit between them, so a
             // pair touches both quotes. The text does the same around a blank, where a line could
             // be broken.
             r.SetAttribute(Units({h, l}), Units({h, l, u'x', h, l}));
             r.SetText(Units({h, l, u' ', h, l}));
         }},
        {"lone surrogates",
         [](ZXmlItem& r) {
             r.SetName(Units({u'n', h}));                  // before " " or "/>" or ">"
             r.SetAttribute(Units({u'k', h}), Units({h})); // before "=" and the closing quote
             // The halves of a pair are parted by characters that need an escape. Each surrogate
             // therefore stands directly before or after an escape, where a writer that copies in
             // pieces has to decide about it without its neighbour.
             r.SetAttribute("e", Units({h, u'<', l, u'&', h, u'\n'}));
             r.SetText(Units({l, u'x', h})); // at a line end
             r.AddSubItem(Units({h}))->SetText(Units({h, u'"'}));
             // Of two high halves in a row, the first stays alone and only the second pairs with
             // the low one.
             r.AddSubItem("z")->SetAttribute("q", Units({u'a', h, h, l}));
         }},
        {"raw byte code points",
         [](ZXmlItem& r) {
             r.SetName("a");
             // The four pairs are U+10FE01, U+10FEFF, U+10FE00 and U+10FF00: both ends of a run of
             // 255 code points, then the neighbour just outside each end. For the first, 0x10000 +
             // (0x3FF << 10) + 0x201 gives 0x10FE01.
             r.SetText(Units({0xDBFF, 0xDE01, 0xDBFF, 0xDEFF, 0xDBFF, 0xDE00, 0xDBFF, 0xDF00}));
         }},
        {"other units",
         [](ZXmlItem& r) {
             r.SetName("a");
             // The first five units are edges of the UTF-8 lengths: 0x7F takes one byte, 0x80 and
             // 0x7FF take two, 0x800 and 0xFFFF take three. After them come the byte-order mark
             // and control units.
             r.SetText(Units({0x7F, 0x80, 0x7FF, 0x800, 0xFFFF, 0xFEFF, 0x01, 0x1F, u'\r', u'\t'}));
         }},
        {"wrapping",
         [](ZXmlItem& r) {
             r.SetName("a");
             ZString words;
             // The multiplication gives words of one to six digits in a fixed but uneven order: i
             // = 1 gives 7919, and i = 127 gives 1005713 % 1000003 = 5710. When i is a multiple of
             // 7 two blanks follow instead of one, so line breaks meet single and double blanks.
             for (int i = 0; i < 200; ++i)
                 words += ZString::FromInt64(int64_t(i) * 7919 % 1000003) + (i % 7 ? " " : "  ");
             r.SetText(words);
             r.AddSubItem("b")->SetText(ZString("&<>") + words + "&");
             // One run of 59 blanks puts the y at the 61st character, so a break has to be found
             // in or around a long gap.
             r.AddSubItem("c")->SetText(ZString("x") + ZString(std::string(59, ' ').c_str()) + "y z");
             // A text of nothing but blanks has no word at which a line could start or end.
             ZString spaces;
             spaces.AppendFill(u' ', 130);
             r.AddSubItem("d")->SetText(spaces);
             ZString pairs;
             // A blank follows only when i is a multiple of 9, otherwise an x. After the first
             // blank the next one comes 27 units later, so the words are made largely of pairs and
             // a line end falls close to them.
             for (int i = 0; i < 90; ++i)
                 pairs += Units({h, l, i % 9 ? u'x' : u' '});
             r.AddSubItem("e")->SetText(pairs);
         }},
        {"deep",
         [](ZXmlItem& r) {
             r.SetName("a");
             // Moves down one level per turn. Each level gets a text and a leaf, and the next
             // level is added behind the leaf, so the 40 levels mix text, a closed child and an
             // open child at growing indentation.
             ZXmlItem* item = &r;
             for (int i = 0; i < 40; ++i) {
                 item = item->AddSubItem("d");
                 item->SetText("t");
                 item->AddSubItem("leaf");
             }
         }},
        {"long values",
         [](ZXmlItem& r) {
             r.SetName("a");
             std::string value(20000, 'v');
             // The step 997 leaves 3 when divided by 7, so the index runs 0, 3, 6, 2, 5, 1, 4 and
             // starts over. The 21 places from 0 to 19940 take each of the seven characters three
             // times, with long plain stretches between them.
             for (size_t i = 0; i < value.size(); i += 997)
                 value[i] = "&<>\"'\n\x80"[i % 7];
             // The buffer dies at the end of this lambda, before the tree is written, so nothing
             // in the tree may point into it.
             r.SetAttribute("v", ZString::Copy8Bit(value.c_str()));
             r.SetTextFromData(value.data(), int32_t(value.size()), false);
         }},
        {"empty name below",
         [](ZXmlItem& r) {
             r.SetName("a");
             // A sibling with a proper name comes first, so there is output before the writers
             // reach the unnamed item, and that output is compared as well.
             r.AddSubItem("b")->SetText("before");
             r.AddSubItem("");
         }},
        {"empty root name", [](ZXmlItem&) {}},
    };
    for (const Case& c : cases) {
        ZXmlItem root;
        c.build(root);
        ExpectSameWrite(root, c.what);
    }
}

TEST(XmlRoads, RandomTreesWriteTheSameBytes) {
    // The halves of a surrogate pair are pieces of their own. Joined at random they give lone
    // halves, proper pairs and halves in the wrong order.
    const std::vector<std::u16string> texts = {
        u"",   u" ",      u"a",      u"Band 1",     u"&",      u"<x>",    u"\"'",
        u"\n", u"\u00E9", u"\u20AC", u"\U0001F3B5", u"\xD83C", u"\xDFB5", u"  two  spaces "};
    std::mt19937 random(5);
    // Joins the given number of random pieces. Zero parts give an empty text, and one part can be
    // empty as well, since the empty text is among the pieces.
    auto text = [&](int parts) {
        ZString out;
        for (int i = 0; i < parts; ++i)
            out += ZString(texts[random() % texts.size()].c_str());
        return out;
    };
    for (int round = 0; round < 200; ++round) {
        ZXmlItem root;
        root.SetName("r");
        // Every item made so far, the root included. Each new item picks its parent from here, so
        // early items tend to gather more children and the depth varies. The pointers from
        // AddSubItem have to stay valid while the tree grows.
        std::vector<ZXmlItem*> items{&root};
        const int count = int(random() % 60);
        for (int i = 0; i < count; ++i) {
            ZXmlItem* parent = items[random() % items.size()];
            ZString name = text(1 + int(random() % 2));
            // An empty name always gets the "n" in front, so no item below the root goes unnamed.
            // Of the other names about one in four is used bare and can begin with a blank, a
            // markup character or half a pair.
            ZXmlItem* item = parent->AddSubItem(name.IsEmpty() || random() % 4 ? ZString("n") + name : name);
            // Up to three attributes. The names come from a small set, so the same name can be set
            // twice on one item.
            for (int a = int(random() % 4); a > 0; --a)
                item->SetAttribute(ZString("k") + text(1), text(int(random() % 5)));
            if (random() % 2) item->SetText(text(int(random() % 40)));
            items.push_back(item);
        }
        ExpectSameWrite(root, "random");
        if (HasFailure()) break;
    }
}

TEST(XmlRoads, CompressedWritingGivesTheSameBytes) {
    // The compressor sees the document in larger pieces now; its output must not change.
    ZXmlItem root;
    root.SetName("settings");
    for (int i = 0; i < 3000; ++i) {
        ZXmlItem* p = root.AddSubItem("Parameter");
        p->SetAttribute("Name", ZString("P") + ZString::FromInt64(i));
        p->SetAttribute("Value", 0.001 * i);
    }
    ZMemoryStream old;
    {
        // The compressed bytes depend on the compressor's settings as well as on the data, so
        // these arguments have to agree with what WriteCompressedToStream uses.
        ZZLibStream zlib(&old, true, 100);
        std::string error;
        ZTextWriter writer(zlib, "utf-8");
        writer.WriteLine(ZString("<?xml version=\"1.0\" encoding=\"utf-8\"?>"));
        ZXmlEscaper escaper;
        root.WriteCompact(writer, escaper, 0);
        // The order matters: the writer hands over its last characters first, then the compressor
        // ends its stream, then it is closed. The inner scope ends both objects before the bytes
        // in old are read.
        writer.Close();
        zlib.Finish();
        zlib.Close();
    }
    ZMemoryStream now;
    root.WriteCompressedToStream(now);
    EXPECT_EQ(StreamBytes(now), StreamBytes(old));
}

namespace {

// UTF-8 lines as the reader gave them before it decoded in bulk, over the whole data at once:
// CR skipped, LF or NUL ends a line, broken sequences one U+0001 each (the breaking byte with
// it), byte-order marks dropped, a last line only when it holds a character.
std::vector<std::u16string> ReferenceLines(const std::string& bytes) {
    std::vector<std::u16string> lines;
    size_t pos = 0;
    // Each turn collects one line. The only way out is the end of the data, below.
    for (;;) {
        std::u16string line;
        // k counts the continuation bytes still due and v gathers the bits. Zero means that the
        // next byte begins a character.
        int k = 0;
        uint32_t v = 0;
        bool ended = false;
        while (pos < bytes.size()) {
            const uint8_t b = uint8_t(bytes[pos++]);
            if (k == 0) {
                // Line ends and CR count only between characters. Inside an unfinished sequence
                // the same bytes go to the broken-sequence case further down.
                if (b == 10 || b == 0) {
                    ended = true;
                    break;
                }
                if (b == 13) continue;
                if (b < 0x80)
                    line += char16_t(b);
                else if ((b & 0xE0) == 0xC0)
                    k = 1, v = b & 0x1F;
                else if ((b & 0xF0) == 0xE0)
                    k = 2, v = b & 0x0F;
                else if ((b & 0xF8) == 0xF0)
                    k = 3, v = b & 0x07;
                // A stray continuation byte, or a byte from 0xF8 up, matches none of the branches
                // above and is dropped without a mark.
                continue;
            }
            if ((b & 0xC0) == 0x80) {
                // For E2 82 AC, v starts as 2, becomes 0x82 and then 0x20AC, while k goes from 2
                // to 0.
                v = (v << 6) | (b & 0x3F);
                // Overlong forms are taken as they come: C0 8A adds the unit 0x0A to the line and
                // does not end it, unlike a plain LF byte.
                if (--k == 0) {
                    if (v > 0xFFFF) {
                        // For v = 0x1F3B5 the rest is 0xF3B5. Its upper bits give 0xD800 + 0x3C =
                        // 0xD83C, and its lower ten bits give 0xDC00 + 0x3B5 = 0xDFB5.
                        line += char16_t(0xD800 + ((v - 0x10000) >> 10));
                        line += char16_t(0xDC00 + ((v - 0x10000) & 0x3FF));
                    } else if (v != 0xFEFF) {
                        line += char16_t(v);
                    }
                }
                continue;
            }
            // In E2 0A 82 AC the LF breaks the sequence and is used up by the mark, so the line
            // goes on. The 82 and AC behind it are then stray and vanish.
            line += char16_t(1);
            k = 0;
        }
        if (!ended) {
            // A sequence cut off by the end of the data adds nothing, so "a" followed by C3 gives
            // just "a". Data that ends with a line feed gives no extra empty line.
            if (!line.empty()) lines.push_back(line);
            return lines;
        }
        // A line closed by LF or NUL counts even when it is empty.
        lines.push_back(line);
    }
}

} // namespace

TEST(XmlRoads, Utf8LinesDecodeAsBefore) {
    const std::vector<std::string> pieces = {"a",
                                             "bc",
                                             "0123456789abcdef",
                                             "\n",
                                             "\r",
                                             "\r\n",
                                             std::string(1, '\0'),
                                             "\x7F",
                                             "\x0D",
                                             "\x0E",
                                             "\x80",
                                             "\xBF",
                                             "\xC3\xA9",
                                             "\xC3",
                                             "\xE2\x82\xAC",
                                             "\xE2\x82",
                                             "\xF0\x9F\x8E\xB5",
                                             "\xF0\x9F",
                                             "\xEF\xBB\xBF",
                                             "\xF8",
                                             "\xFF",
                                             "\xC0\x80",
                                             "\xC0\x8A"};
    std::mt19937 random(11);
    for (int round = 0; round < 2000; ++round) {
        std::string bytes;
        const int count = int(random() % (round % 20 == 0 ? 2000 : 80));
        for (int i = 0; i < count; ++i)
            bytes += pieces[random() % pieces.size()];
        const std::vector<std::u16string> expected = ReferenceLines(bytes);
        // Windows of the smallest size, an odd one and the usual ones: sequences cross them.
        for (int32_t window : {16, 17, 1024, 16384}) {
            // The reader consumes the stream, so each window gets its own. All windows are held
            // against the one expected list.
            std::unique_ptr<ZMemoryStream> stream(NewStream(bytes));
            ZTextReader reader(*stream, "utf-8", window);
            std::vector<std::u16string> lines;
            ZString line;
            while (reader.ReadLine(line))
                lines.emplace_back(line.GetUnits() ? line.GetUnits() : u"", size_t(line.GetLength()));
            // Stops the test at the first mismatch. Round and window are enough to find the case
            // again, since the seed is fixed.
            ASSERT_EQ(lines, expected) << "round " << round << " window " << window;
        }
    }
}

namespace {

// Like Dump, with every unit that is not printable ASCII as its number, so lone surrogates and
// control units show as they are.
std::string ExactText(const ZString& text) {
    // The backslash is written as a number too, and a semicolon ends each number, so two different
    // texts cannot give the same output. A lone 0xD83C becomes \55356; and a backslash becomes
    // \92;.
    std::string out;
    for (int32_t i = 0; i < text.GetLength(); ++i) {
        const char16_t u = text.GetChar(i);
        if (u >= 32 && u < 127 && u != '\\')
            out += char(u);
        else
            out += "\\" + std::to_string(unsigned(u)) + ";";
    }
    return out;
}

void ExactDumpInto(const ZXmlItem& item, std::string& out) {
    // One line per item: depth, name, text, then the attributes in the order the item holds them.
    // Children follow their parent, and the depth in front tells apart trees that have the same
    // items nested differently.
    out +=
        std::to_string(item.GetDepth()) + " " + ExactText(item.Name()) + "[" + ExactText(item.Text()) + "]";
    for (const ZAttribute* attribute : item.GetAttributes())
        out += " " + ExactText(attribute->name) + "=" + ExactText(attribute->value);
    out += "\n";
    for (const ZXmlItem* sub : item.GetSubItems())
        ExactDumpInto(*sub, out);
}

// The tree loader over a reader with a window of the given size (0: LoadFromStream's own).
Outcome LoadThroughTreeReader(const std::string& xml, int32_t window) {
    Outcome outcome;
    ZArena arena; // outlives the tree, whose texts it holds
    ZXmlItem item;
    std::unique_ptr<ZMemoryStream> stream(NewStream(xml));
    outcome.error = ThrownMessage(
        [&] {
            // In this case LoadFromStream sets up its own reader, and the arena above stays
            // unused.
            if (window == 0) {
                outcome.result = item.LoadFromStream(*stream);
                return;
            }
            ZTextReader reader(*stream, "utf-8", window);
            ZLibraryInternals::ZXmlTreeReader parser(reader, &item, arena);
            const bool parsed = parser.Parse();
            reader.Close();
            // The same check and message as in LoadThroughEvents, also after Close, so both roads
            // report a document without elements alike.
            if (parsed && item.Name().IsEmpty())
                ZThrow(ZString("The XML does not contain any elements."), ZException::General);
            outcome.result = parsed;
        },
        &outcome.code);
    // The dump copies everything into a std::string while the arena still lives, so the returned
    // outcome holds nothing that points into it.
    ExactDumpInto(item, outcome.tree);
    return outcome;
}

} // namespace

TEST(XmlRoads, UnusualBytesAndLineEndsLoadTheSameThroughEveryWindow) {
    // Characters of every length, encoded surrogates alone and in pairs, overlong forms of
    // markup characters, code points past U+10FFFF, byte-order marks, every kind of line end
    // (also inside a character), and declarations that switch the codec.
    const std::vector<std::string> pieces = {
        "<a>", "</a>", "<b v=\"", "\"/>", "<c w=x", ">", "<", "/>", "\"", "=", " ", "t", "&amp;",
        "&\xC3\xA0mp;", "<!--", "-->", "<![CDATA[", "]]>", "\n", "\r", "\r\n", "\n\r", std::string(1, '\0'),
        "\xC3\xA9", "\xC3\x89", "\xE2\x82\xAC", "\xF0\x9F\x8E\xB5", "\xF4\x8F\xBF\xBF",
        "\xED\xA0\xBC",             // a high surrogate alone
        "\xED\xBE\xB5",             // a low surrogate alone
        "\xED\xA0\xBC\xED\xBE\xB5", // a pair, each encoded
        "\xEF\xBB\xBF",
        "\xC0\xBC",     // "<" overlong
        "\xE0\x80\xA2", // '"' overlong
        "\xC1\x81", "\xF4\x90\x80\x80", "\xF7\xBF\xBF\xBF", "\xE2\n\x82\xAC", "\xC3\r\xA9", "\xC3", "\x80",
        "\xFE", "\xC2\xBF", "<?xml encoding=\"windows-1252\"?>\n", "<?x encoding=\"utf-8\"?>\n",
        // Names around the 8 and 16 bytes compared whole, alike up to there, different after.
        "<abcdefgh ", "<abcdefghi ", "<abcdefghijklmnop>", "<abcdefghijklmnopq ", "<abcdefghijklmnopr>",
        "</abcdefghijklmnopq>", "abcdefghijklmnop=\"1\" ", "abcdefghijklmnopqrs=\"2\" ",
        "abcdefghijklmnopqrt=3 ",
        "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9=\"4\" "};
    // Many names alike in their first 8 or 16 bytes, so that some share a slot of the
    // loader's name table.
    std::string alike = "<r>";
    // The tail has the last digit of k first, so 123 gives "321" and the 300 tails are all
    // different. They follow a stem of 8 or 16 letters. The third attribute keeps only one digit
    // of the tail for even k and two for odd k, which gives shorter names that come back again and
    // again.
    for (int k = 0; k < 300; ++k) {
        const std::string tail =
            std::to_string(k % 10) + std::to_string(k / 10 % 10) + std::to_string(k / 100);
        alike += "<abcdefgh" + tail + " abcdefgh" + tail + "=\"" + tail + "\" abcdefghijklmnop" + tail +
                 "=\"x\" abcdefgh" + tail.substr(0, 1 + k % 2) + "=\"y\"/>\n";
    }
    alike += "</r>";
    std::mt19937 random(29);
    for (int round = 0; round < 1500; ++round) {
        // Round 0 takes the table of similar names and adds random pieces behind it. Of the
        // others, those not divisible by 3 begin inside an open element.
        std::string xml = round == 0 ? alike : round % 3 ? "<r>" : "";
        const int count = int(random() % (round % 40 == 0 ? 1500 : 50));
        for (int i = 0; i < count; ++i)
            xml += pieces[random() % pieces.size()];
        // The event road runs once per document and serves as the reference for all four windows.
        // The exact dump is used on both sides, so lone surrogates and control units count in the
        // comparison.
        Outcome old;
        {
            ZXmlItem item;
            std::unique_ptr<ZMemoryStream> stream(NewStream(xml));
            old.error = ThrownMessage([&] { old.result = LoadThroughEvents(item, *stream); }, &old.code);
            ExactDumpInto(item, old.tree);
        }
        // The last entry, 0, stands for LoadFromStream with its own settings.
        for (int32_t window : {16, 17, 1024, 0}) {
            const Outcome now = LoadThroughTreeReader(xml, window);
            ASSERT_EQ(now.error, old.error) << "round " << round << " window " << window;
            ASSERT_EQ(now.code, old.code) << "round " << round << " window " << window;
            ASSERT_EQ(now.result, old.result) << "round " << round << " window " << window;
            ASSERT_EQ(now.tree, old.tree) << "round " << round << " window " << window;
        }
    }
}

TEST(XmlRoads, MarkupBehindADeclarationOnItsLineLoadsTheSame) {
    // The declared codec takes over from the next line: what stands behind the declaration on
    // its own line is still read as before, also when the codec changes back there.
    const std::string e = "\xC3\xA9";
    // The third document switches the codec and back again, with markup behind each declaration on
    // its own line. In the last one 3000 letters push the accented character and the line end past
    // the windows of 16, 17 and 1024, so the rest of the declaration's line arrives in later
    // windows.
    const std::vector<std::string> documents = {
        "<?xml encoding=\"windows-1252\"?><r a=\"\xE9" + e + "\">\xE9" + e + "</r>",
        "<?xml encoding=\"windows-1252\"?><r a=\"" + e + "\">\n<s b=\"\xE9\">" + e + "</s></r>",
        "<r><?x encoding=\"windows-1252\"?><a>" + e +
            "</a>\n<b>\xE9</b><?x encoding=\"utf-8\"?><c>\xE9</c>\n<d>" + e + "</d></r>",
        "<r><?x encoding=\"windows-1252\"?><a v=\"" + std::string(3000, 'x') + e + "\r\n\">\xE9</a></r>",
    };
    for (const std::string& xml : documents) {
        Outcome old;
        {
            ZXmlItem item;
            std::unique_ptr<ZMemoryStream> stream(NewStream(xml));
            old.error = ThrownMessage([&] { old.result = LoadThroughEvents(item, *stream); }, &old.code);
            ExactDumpInto(item, old.tree);
        }
        for (int32_t window : {16, 17, 1024, 0}) {
            const Outcome now = LoadThroughTreeReader(xml, window);
            EXPECT_EQ(now.error, old.error) << xml << " window " << window;
            EXPECT_EQ(now.result, old.result) << xml << " window " << window;
            EXPECT_EQ(now.tree, old.tree) << xml << " window " << window;
        }
    }
}
