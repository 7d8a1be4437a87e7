// What a document may cost: attributes read out of order are sorted once per element instead of
// being inserted one by one (50,000 of one name once took 21 s), and a document of more elements
// and attributes than the tree keeps is refused as it is read, also when a few kilobytes of zlib
// data inflate to it. The time bound guards against runaway cost only and is generous.

#include <chrono>
#include <string>

#include <gtest/gtest.h>

#include "io/ZMemoryStream.h"
#include "io/ZXmlItem.h"
#include "io/ZXmlParser.h"
#include "io/ZZLibStream.h"
#include "xml_test_util.h"

using xmltest::Dump;
using xmltest::LoadText;
using xmltest::ThrownMessage;

namespace {

double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

const char* const TooMany = "Invalid file contents. The XML document has too many elements.";

TEST(XmlLimits, AttributesOutOfOrderAreSortedWithRepeatedNamesLatestFirst) {
    ZXmlItem item;
    LoadText(item, "<a z=\"1\" b=\"2\" M=\"3\" m=\"4\" b=\"5\" A=\"6\" x=\"1\" X=\"2\" x=\"3\" a=\"7\"/>");
    EXPECT_EQ(Dump(item), "a[] a=7 A=6 b=5 b=2 m=4 M=3 x=3 X=2 x=1 z=1\n");
    LoadText(
        item,
        "<?xml version=\"1.0\"?><r><a b=\"1\" a=\"2\" a=\"3\" c=\"4\" a=\"5\"/><b y=\"1\" x=\"2\"></b></r>");
    EXPECT_EQ(Dump(item), "r[]\n  a[] a=5 a=3 a=2 b=1 c=4\n  b[] x=2 y=1\n");

    // Many attributes of one name, and many in falling order: sorted once, in the same order.
    for (bool sameName : {true, false}) {
        SCOPED_TRACE(sameName ? "one name" : "falling names");
        const int count = 100000;
        std::string xml = "<a";
        for (int i = 0; i < count; ++i)
            xml += (sameName ? std::string(" v") : " v" + std::to_string(count - 1 - i)) + "=\"" +
                   std::to_string(i) + "\"";
        xml += "/>";
        const auto start = std::chrono::steady_clock::now();
        LoadText(item, xml);
        EXPECT_LT(Seconds(start), 5.0);
        ASSERT_EQ(item.GetAttributeCount(), count);
        // One name: the latest first; falling names: sorted by name as text.
        const ZAttributeList& read = item.GetAttributes();
        EXPECT_EQ(xmltest::Utf8(read[0]->value), std::to_string(count - 1));
        EXPECT_EQ(xmltest::Utf8(read[0]->name), sameName ? "v" : "v0");
        EXPECT_EQ(xmltest::Utf8(read[count - 1]->name), sameName ? "v" : "v99999");
        EXPECT_EQ(xmltest::Utf8(read[count - 1]->value), "0");
    }
}

TEST(XmlLimits, ADocumentOfTooManyElementsAndAttributesIsRefused) {
    const int64_t limit = ZLibraryInternals::ZXmlMaxNodes;
    auto elements = [](int64_t count) {
        std::string xml = "<r>";
        for (int64_t i = 1; i < count; ++i)
            xml += "<a/>";
        return xml + "</r>";
    };
    ZXmlItem item;
    EXPECT_EQ(ThrownMessage([&] { LoadText(item, elements(limit)); }), "");
    EXPECT_EQ(item.GetSubItemCount(), limit - 1);
    EXPECT_EQ(ThrownMessage([&] { LoadText(item, elements(limit + 1)); }), TooMany);

    // Attributes count as elements do, those of one element as they are read.
    std::string attributes = "<r";
    for (int64_t i = 0; i < limit; ++i)
        attributes += " a=\"\"";
    EXPECT_EQ(ThrownMessage([&] { LoadText(item, attributes + "/>"); }), TooMany);

    // A few kilobytes of zlib data inflating to millions of elements.
    ZMemoryStream packed;
    {
        ZZLibStream zlib(&packed, true, 100);
        zlib.Write("<r>", 3);
        std::string many;
        for (int i = 0; i < 262144; ++i)
            many += "<a/>";
        for (int i = 0; i < 16; ++i)
            zlib.Write(many.data(), int32_t(many.size()));
        zlib.Write("</r>", 4);
        zlib.Finish();
        zlib.Close();
    }
    EXPECT_LT(packed.GetSize(), 100000);
    packed.Seek(0, ZStream::FromStart);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(ThrownMessage([&] {
                  ZZLibStream zlib(&packed, false, 100);
                  item.LoadFromStream(zlib);
              }),
              TooMany);
    // The time bound is the runaway guard, generous enough for the thread sanitizer on a loaded
    // machine (which took up to 11 s).
    EXPECT_LT(Seconds(start), 60.0);
}

} // namespace
