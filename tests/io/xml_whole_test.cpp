// Loading a document that must be whole: a root that never closes is reported, everything the
// lenient load takes stays the same.

#include <gtest/gtest.h>

#include <string>

#include "io/ZMemoryStream.h"
#include "io/ZXmlItem.h"
#include "xml_test_util.h"

using xmltest::Dump;
using xmltest::ThrownMessage;

TEST(XmlWhole, OnlyADocumentWhoseRootClosesIsWhole) {
    struct Case {
        const char* xml;
        bool whole;
        const char* tree; // what both loads read
    };
    const Case cases[] = {
        {"<a/>", true, "a[]\n"},
        {"<?xml version=\"1.0\"?>\n<a x=\"1\">\n  <b/>\n</a>\n", true, "a[] x=1\n  b[]\n"},
        {"<a><b/></a>garbage < <", true, "a[]\n  b[]\n"},
        {"<a><!-- </a> --></a>", true, "a[]\n"},
        {"<a><![CDATA[</a>]]></a>", true, "a[</a>]\n"},
        {"\xEF\xBB\xBF<a/><b>", true, "a[]\n"},
        {"<a><!-- </a> -->", false, "a[]\n"},
        {"<a><![CDATA[</a>]]>", false, "a[</a>]\n"},
        {"\xEF\xBB\xBF<a><b/>", false, "a[]\n  b[]\n"},
        {"<a x=\"1\"><b/>", false, "a[] x=1\n  b[]\n"},
        {"<a><b></b>text", false, "a[text]\n  b[]\n"},
        {"<a>\n  <b>\n  </b>\n", false, "a[]\n  b[]\n"},
    };
    for (const Case& c : cases) {
        for (bool whole : {false, true}) {
            ZMemoryStream stream;
            stream.Write(c.xml, int32_t(std::string(c.xml).size()));
            stream.Seek(0, ZStream::FromStart);
            ZXmlItem item;
            bool loaded = false;
            const std::string thrown = ThrownMessage(
                [&] { loaded = whole ? item.LoadWholeFromStream(stream) : item.LoadFromStream(stream); });
            if (!thrown.empty()) {
                ADD_FAILURE() << c.xml << ": " << thrown;
                continue;
            }
            EXPECT_EQ(loaded, whole ? c.whole : true) << c.xml;
            EXPECT_EQ(Dump(item), c.tree) << c.xml;
        }
    }
    // No markup at all, and markup without an element, as the lenient load has them.
    ZMemoryStream empty;
    ZXmlItem item;
    EXPECT_FALSE(item.LoadWholeFromStream(empty));
    ZMemoryStream comment;
    comment.Write("<!-- x -->", 10);
    comment.Seek(0, ZStream::FromStart);
    EXPECT_EQ(ThrownMessage([&] { item.LoadWholeFromStream(comment); }),
              "The XML does not contain any elements.");
}
