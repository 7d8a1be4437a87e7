// The format engine: compiling patterns, filling slots in order, and the translation hook.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "core/ZException.h"
#include "core/ZFormat.h"
#include "core/ZTranslate.h"

namespace {

// Checks ZFormat from the outside, by pattern, arguments and resulting text, and then through its
// compiled slots. A pattern is compiled when the ZFormat is constructed, each Arg call supplies
// the next index, and ToString gives the text so far. The last test covers ZTranslate with and
// without a dictionary. Results pass through this helper, which turns characters beyond ASCII into
// "?" so that they compare as plain strings.
std::string A(const ZString& s) {
    std::string out;
    for (int32_t i = 0; i < s.GetLength(); ++i) {
        const char16_t c = s.GetChar(i);
        out += c < 128 ? char(c) : '?';
    }
    return out;
}

TEST(Format, Table) {
    // The arguments are given by a function, because the rows differ in their number and types.
    struct Case {
        const char* pattern;
        std::function<void(ZFormat&)> fill;
        const char* expected;
    };
    // A number picks the argument, whatever its place in the pattern. Padding needs a pad
    // character before the width: "{0; 10}" fills with spaces to ten places, while "{0;10}" gives
    // a bare 5. A plus sign is not added to zero, and floating-point values get four decimals
    // unless told otherwise. Placeholders without an argument, or with an index such as 32 or -1,
    // leave nothing behind.
    const Case cases[] = {
        {"{{0}}", [](ZFormat&) {}, "{0}"},
        {"{{0}}", [](ZFormat& f) { f.Arg("ignored"); }, "{0}"},
        {"{1} of {0}", [](ZFormat& f) { f.Arg("a").Arg("b"); }, "b of a"},
        {"{0}{1}", [](ZFormat& f) { f.Arg("a").Arg("b"); }, "ab"},
        {"{1}{0}", [](ZFormat& f) { f.Arg("a").Arg("b"); }, "ba"},
        {"{2}{0}{1}", [](ZFormat& f) { f.Arg("a").Arg("b").Arg("c"); }, "cab"},
        {"{0+}", [](ZFormat& f) { f.Arg(-3); }, "-3"},
        {"{0+}", [](ZFormat& f) { f.Arg(0); }, "0"},
        {"{0+}", [](ZFormat& f) { f.Arg(3); }, "+3"},
        {"{0+}", [](ZFormat& f) { f.Arg(uint64_t(0)); }, "0"},
        {"{0+}", [](ZFormat& f) { f.Arg(uint64_t(5)); }, "+5"},
        {"{0x;02}", [](ZFormat& f) { f.Arg(10); }, "0A"},
        {"{0x}", [](ZFormat& f) { f.Arg(255); }, "FF"},
        {"{0x}", [](ZFormat& f) { f.Arg(-255); }, "-FF"},
        {"{0:04}", [](ZFormat& f) { f.Arg(7); }, "0007"},
        {"{0; 10}", [](ZFormat& f) { f.Arg(5); }, "         5"},
        {"{0;10}", [](ZFormat& f) { f.Arg(5); }, "5"},
        {"{0:02}:{1:02}", [](ZFormat& f) { f.Arg(5).Arg(7); }, "05:07"},
        {"{0}", [](ZFormat& f) { f.Arg(1.5); }, "1.5000"},
        {"{0;.1}", [](ZFormat& f) { f.Arg(1.5); }, "1.5"},
        {"{0;+.02}", [](ZFormat& f) { f.Arg(0.25); }, "+0.25"},
        {"{0;+.02}", [](ZFormat& f) { f.Arg(0.0); }, "0.00"},
        {"{0;.2} dB", [](ZFormat& f) { f.Arg(-3.5); }, "-3.50 dB"},
        {"{0.6},{1.6}", [](ZFormat& f) { f.Arg(600).Arg(580); }, "600,580"},
        {"{0} dB", [](ZFormat&) {}, " dB"},
        {"a}}b", [](ZFormat&) {}, "a}b"},
        {"a}xb", [](ZFormat&) {}, "axb"},
        {"ab}", [](ZFormat&) {}, "ab"}, // a final lone "}" is dropped
        {"{32}x{0}", [](ZFormat& f) { f.Arg("a").Arg("b"); }, "xa"},
        {"{-1}y{0}", [](ZFormat& f) { f.Arg("a"); }, "ya"},
        {"{0}",
         [](ZFormat& f) {
             // Forty arguments for one placeholder: the first fills it and the others are ignored.
             for (int i = 0; i < 40; ++i)
                 f.Arg(i);
         },
         "0"},
        {"{0}{1}", [](ZFormat& f) { f.Arg(ZString(u"\u00E9")).Arg(float(0.5f)); }, "?0.5000"},
    };
    for (const Case& c : cases) {
        // Arguments stay in the object, so each row starts with a new one.
        ZFormat format(c.pattern);
        c.fill(format);
        EXPECT_EQ(A(format.ToString()), c.expected) << c.pattern;
    }
}

TEST(Format, CompiledRecord) {
    // Positions count characters of the literal text "ab " with the placeholders taken out: slot 2
    // sits at 0, slot 0 at 2 and slot 1 at 3.
    ZFormat f("{2+}ab{0x;02} {1; 7.3}");
    EXPECT_EQ(f.GetSlotCount(), 3);
    EXPECT_EQ(A(f.ToString()), "ab ");
    EXPECT_EQ(f.GetSlot(2).position, 0);
    EXPECT_EQ(f.GetSlot(2).flags, ZFormat::FlagPlus);
    EXPECT_EQ(f.GetSlot(0).position, 2);
    EXPECT_EQ(f.GetSlot(0).flags, ZFormat::FlagHex);
    EXPECT_EQ(f.GetSlot(0).pad, '0');
    EXPECT_EQ(f.GetSlot(0).width, 2);
    EXPECT_EQ(f.GetSlot(1).pad, ' ');
    EXPECT_EQ(f.GetSlot(1).width, 7);
    EXPECT_EQ(f.GetSlot(1).precision, 3);
    // An index that the pattern does not use is marked by position -1.
    EXPECT_EQ(f.GetSlot(3).position, -1);
    // Copies share the record: an argument given through one shows in the other.
    ZFormat copy = f;
    copy.Arg(255);
    // 255 fills slot 0, which is hexadecimal, so FF lands between "ab" and the space. The next
    // argument would be number 1.
    EXPECT_EQ(A(f.ToString()), "abFF ");
    EXPECT_EQ(f.GetCurrent(), 1);
}

TEST(Format, LongLiteralTextAndSharedPositions) {
    std::string longText(700, 'x');
    // Different letters at 254 and 255 make a character lost or swapped around that length visible
    // among the x's.
    longText[254] = 'y';
    longText[255] = 'z';
    const std::string pattern = longText + "{0}" + longText;
    EXPECT_EQ(A(ZFormat(ZString(pattern.c_str())).Arg("-").ToString()), longText + "-" + longText);
    // Three placeholders at one position fill in pattern order whatever their indexes.
    EXPECT_EQ(A(ZFormat("<{1}{2}{0}>").Arg("a").Arg("b").Arg("c").ToString()), "<bca>");
}

TEST(Format, UnterminatedPlaceholderThrows) {
    // Each pattern ends inside a placeholder; in the last one a complete placeholder before it
    // does not help.
    for (const char* pattern : {"{0;.2", "{", "abc{0", "{1} {0+"}) {
        try {
            ZFormat f(pattern);
            // Reached only if the constructor accepts the pattern, since the error must come
            // before any argument is given.
            ADD_FAILURE() << pattern << ": no throw";
        } catch (const ZException& e) {
            EXPECT_EQ(A(e.GetMessage()), "Formatting string ends in an argument specification.") << pattern;
            EXPECT_EQ(e.GetCode(), 0);
        }
    }
}

TEST(Format, IntPairText) {
    EXPECT_EQ(A(ZIntPairToText({600, 580})), "600,580");
    EXPECT_EQ(A(ZIntPairToText({-1, 0})), "-1,0");
}

TEST(Translate, HookAndDictionary) {
    // Without a dictionary the text comes back as it is.
    EXPECT_EQ(A(ZTranslate("Out of memory.")), "Out of memory.");
    ZTranslationDictionary dictionary;
    // The same text may have one translation for each context, so the second call does not disturb
    // the first.
    dictionary.Add("Gain", "Band", "Pegel");
    dictionary.Add("Gain", "Output", "Ausgang");
    dictionary.Add("Gain", "Band", "Verstaerkung"); // replaces
    ZSetTranslationDictionary(&dictionary);
    EXPECT_EQ(A(ZTranslate("Gain", "Band")), "Verstaerkung");
    EXPECT_EQ(A(ZTranslate(ZString(u"GAIN"), "band")), "Verstaerkung"); // names compare without case
    EXPECT_EQ(A(ZTranslate("Gain", "Output")), "Ausgang");
    // Asking without a context does not fall back to one of the stored contexts.
    EXPECT_EQ(A(ZTranslate("Gain")), "Gain"); // a miss: other context
    EXPECT_EQ(A(ZTranslate("Frequency", "Band")), "Frequency");
    // The dictionary is a local object and must be unhooked before it goes out of scope.
    ZSetTranslationDictionary(nullptr);
    EXPECT_EQ(A(ZTranslate("Gain", "Band")), "Gain");
}

} // namespace
