// The tokenizer over a text reader.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/ZException.h"
#include "core/ZTextReader.h"
#include "core/ZTextTokenizer.h"
#include "tests/core/ByteVectorStream.h"

namespace {

// The parser's classes: no separators beyond the blanks, six specials.
constexpr const char* kSpecials = "<>\"/!=";

// Each case builds its own fixture, so no reader position or class table carries over from one
// text to the next.
struct Fixture {
    explicit Fixture(const std::string& text, const char* separators = nullptr,
                     const char* specials = kSpecials)
        : stream(text), reader(stream, ZString("utf-8")), tokenizer(&reader) {
        // Classes are set before the first read, since they decide where a token ends.
        tokenizer.SetClasses(separators, specials);
    }
    // The order of these three members matters: they are constructed as declared, whatever the
    // initializer list says, and the reader takes the stream and the tokenizer the reader's
    // address.
    ByteVectorStream stream;
    ZTextReader reader;
    ZTextTokenizer tokenizer;
};

std::u16string U(const ZString& s) {
    return UnitsOf(s);
}

TEST(Tokenizer, TokensAndSpecials) {
    Fixture f("a=b");
    ZTextTokenizer& t = f.tokenizer;
    EXPECT_EQ(U(t.NextToken()), u"a");
    EXPECT_EQ(U(t.NextToken()), u"="); // not consumed
    EXPECT_EQ(U(t.NextToken()), u"=");
    EXPECT_EQ(t.NextSpecial(), u'=');
    // The next unit is b, a token character, so the call returns 0 and leaves it for NextToken.
    EXPECT_EQ(t.NextSpecial(), 0); // a token comes first
    EXPECT_EQ(U(t.NextToken()), u"b");
    // Taking the last token does not yet raise the end; it takes the empty read that follows.
    EXPECT_FALSE(t.IsAtEnd());
    EXPECT_EQ(U(t.NextToken()), u"");
    EXPECT_TRUE(t.IsAtEnd());
    EXPECT_EQ(t.NextSpecial(), 0);
    EXPECT_EQ(t.NextNonBlank(), 0);
}

TEST(Tokenizer, SeparatorsAcrossLinesAndClasses) {
    Fixture f("  <item  name\n\n= \"x\";y", ";", kSpecials);
    ZTextTokenizer& t = f.tokenizer;
    EXPECT_EQ(t.NextSpecial(), u'<');
    EXPECT_EQ(U(t.NextToken()), u"item"); // the blank behind it is consumed
    EXPECT_EQ(U(t.NextToken()), u"name");
    // Reaching the mark means crossing the line end and an empty line, which count as blanks here.
    EXPECT_EQ(t.NextSpecial(), u'=');
    EXPECT_EQ(t.NextNonBlank(), u'"');
    EXPECT_EQ(U(t.NextToken()), u"x");
    EXPECT_EQ(t.NextNonBlank(), u'"');
    EXPECT_EQ(U(t.NextToken()), u"y"); // ';' is a separator here
    // A later mark replaces an earlier one; units above 255 are token characters.
    t.SetClasses("=", "=");
    // The mark stands in both lists and ends up Special, so the specials win over the separators.
    EXPECT_EQ(t.GetClass(u'='), ZTextTokenizer::Special);
    // The blank stays a separator although the new list does not name it.
    EXPECT_EQ(t.GetClass(u' '), ZTextTokenizer::Separator);
    EXPECT_EQ(t.GetClass(char16_t(0x3C3C)), ZTextTokenizer::TokenChar);
    EXPECT_EQ(t.GetClass(u'a'), ZTextTokenizer::TokenChar);
}

TEST(Tokenizer, ReadWordsUntilCollapsesBlanks) {
    struct Case {
        std::string text;
        std::u16string result;
        std::u16string rest;
    };
    // Each run of blanks, tabs and line ends gives one blank, also at the start and just before
    // the delimiter: "c <d" keeps the blank after c. The delimiter is consumed but not returned.
    const Case cases[] = {
        {"  a  b<c", u" a b", u"c"}, {"a\tb\n  c <d", u"a b c ", u"d"},
        {"word<", u"word", u""},     {"<x", u"", u"x"},
        {"  <x", u" ", u"x"},        {"a\nb<", u"a b", u""},
        {"no end", u"no end", u""},
    };
    for (const auto& c : cases) {
        Fixture f(c.text);
        EXPECT_EQ(U(f.tokenizer.ReadWordsUntil(u'<')), c.result) << c.text;
        // The unit 0x01 occurs in none of the texts, so this reads to the end and returns what is
        // left without throwing, unlike ReadUntil.
        EXPECT_EQ(U(f.tokenizer.ReadWordsUntil(u'\x01')), c.rest) << c.text;
    }
}

TEST(Tokenizer, ReadUntil) {
    Fixture plain("ab  c\nd e<f");
    EXPECT_EQ(U(plain.tokenizer.ReadUntil(u'<', false)), u"ab  cd e"); // lines joined as they are
    EXPECT_EQ(U(plain.tokenizer.NextToken()), u"f");

    // With collapsing, a line end counts as a blank, so c and d come out separated; without it
    // they are joined.
    Fixture collapsed(" ab  c\nd e<f");
    EXPECT_EQ(U(collapsed.tokenizer.ReadUntil(u'<', true)), u" ab c d e");

    Fixture empty("");
    // Text that is empty from the start gives an empty result, not the exception for a delimiter
    // not found.
    EXPECT_EQ(U(empty.tokenizer.ReadUntil(u'<', false)), u"");
    EXPECT_TRUE(empty.tokenizer.IsAtEnd());

    for (bool collapse : {false, true}) {
        Fixture f("abc\ndef");
        try {
            f.tokenizer.ReadUntil(u'<', collapse);
            // ADD_FAILURE lets the loop go on to the other mode, where FAIL would leave the test.
            ADD_FAILURE() << "no exception";
        } catch (const ZException& e) {
            EXPECT_EQ(U(e.GetMessage()), u"Invalid file contents. No ending delimiter found.");
            EXPECT_EQ(e.GetCode(), 256);
        }
        EXPECT_TRUE(f.tokenizer.IsAtEnd());
    }
}

TEST(Tokenizer, ReadUntilText) {
    // The leading blank is dropped, unlike in ReadWordsUntil, and the line end with its indent
    // becomes one blank.
    Fixture f(" a comment\n  spread out-->rest --><x");
    EXPECT_EQ(U(f.tokenizer.ReadUntilText(ZString("-->"))), u"a comment spread out");
    EXPECT_EQ(U(f.tokenizer.NextToken()), u"rest");
    EXPECT_EQ(U(f.tokenizer.ReadUntilText(ZString("-->"))), u""); // found at 0: nothing added
    EXPECT_EQ(f.tokenizer.NextSpecial(), u'<');

    Fixture cdata("data]]>tail");
    EXPECT_EQ(U(cdata.tokenizer.ReadUntilText(ZString("]]>"))), u"data");
    EXPECT_EQ(U(cdata.tokenizer.NextToken()), u"tail");

    // The end text matches regardless of case: "end" finds END.
    Fixture caseless("xEND y");
    EXPECT_EQ(U(caseless.tokenizer.ReadUntilText(ZString("end"))), u"x");

    Fixture missing("never closed");
    // The search consumes everything before it throws, so the tokenizer is at its end afterwards.
    EXPECT_THROW(missing.tokenizer.ReadUntilText(ZString("-->")), ZException);
    EXPECT_TRUE(missing.tokenizer.IsAtEnd());
}

TEST(Tokenizer, LastLineWithoutEndAndNoReader) {
    Fixture f("a\nx");
    EXPECT_EQ(U(f.tokenizer.NextToken()), u"a");
    EXPECT_EQ(U(f.tokenizer.NextToken()), u"x");
    EXPECT_FALSE(f.tokenizer.HasData());
    EXPECT_TRUE(f.tokenizer.IsAtEnd());

    // Without a reader the tokenizer behaves like one whose text is used up.
    ZTextTokenizer alone;
    EXPECT_FALSE(alone.HasData());
    EXPECT_TRUE(alone.IsAtEnd());
    EXPECT_EQ(U(alone.NextToken()), u"");
}

} // namespace
