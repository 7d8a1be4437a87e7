// The character filters and ZString::Filter.
#include <gtest/gtest.h>

#include <string>

#include "core/ZCharFilter.h"
#include "core/ZString.h"
#include "tests/core/ByteVectorStream.h"

namespace {

// What each filter keeps of one probe text, and its kind code.
TEST(CharFilter, Table) {
    const std::u16string probe = u"aZ09 -.+e,fG_\u00E9\u0130\uFF10";
    struct Case {
        const char* name;
        const ZCharFilter::Interface& filter;
        uint8_t kind;
        std::u16string kept;
    };
    const Case cases[] = {
        {"All", ZCharFilter::AllFilter::Instance, 23, probe},
        {"Letters", ZCharFilter::LettersFilter::Instance, 1, u"aZefG"},
        {"Alpha", ZCharFilter::AlphaFilter::Instance, 7, u"aZ09 -.efG"},
        {"AlphaStrict", ZCharFilter::AlphaStrictFilter::Instance, 3, u"aZ09efG"},
        {"IntegerHexa", ZCharFilter::IntegerHexaFilter::Instance, 10, u"a09ef"},
        {"Integer", ZCharFilter::IntegerFilter::Instance, 2, u"09-"},
        {"Float", ZCharFilter::FloatFilter::Instance, 6, u"09-."},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.filter.GetKind(), c.kind) << c.name;
        ZString text;
        text.AppendWide(probe.data(), int32_t(probe.size()));
        text.Filter(c.filter);
        EXPECT_EQ(UnitsOf(text), c.kept) << c.name;
    }
    // Whole units are compared: a high byte never passes as its low byte.
    EXPECT_FALSE(ZCharFilter::IntegerFilter::Instance.Accept(char16_t(0x0130)));
    EXPECT_FALSE(ZCharFilter::LettersFilter::Instance.Accept(char16_t(0x0141)));
}

TEST(CharFilter, FilterOnLiteralsAndSharedTexts) {
    ZString literal("12.5 dB");
    literal.Filter(ZCharFilter::FloatFilter::Instance);
    EXPECT_EQ(UnitsOf(literal), u"12.5");

    ZString unchanged("123");
    const void* before = unchanged.GetTextPointer();
    unchanged.Filter(ZCharFilter::IntegerFilter::Instance);
    EXPECT_EQ(unchanged.GetTextPointer(), before); // nothing to drop: still the literal

    ZString original = ZString::Copy8Bit("a1b2");
    ZString copy = original;
    copy.Filter(ZCharFilter::LettersFilter::Instance);
    EXPECT_EQ(UnitsOf(copy), u"ab");
    EXPECT_EQ(UnitsOf(original), u"a1b2"); // copy on write

    ZString none("xyz");
    none.Filter(ZCharFilter::IntegerFilter::Instance);
    EXPECT_TRUE(none.IsEmpty());
    // A literal byte of 0x80 or more reads as 0xFF00 + byte and passes no ASCII filter.
    ZString high("\xB2");
    high.Filter(ZCharFilter::IntegerHexaFilter::Instance);
    EXPECT_TRUE(high.IsEmpty());
}

} // namespace
