// Reading fields back through a pattern: matching, the readers and the pair helpers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/ZException.h"
#include "core/ZFormatScanner.h"

namespace {

// Narrows unit by unit, dropping any high byte, which is enough for the ASCII texts compared here.
std::string A(const ZString& s) {
    std::string out;
    for (int32_t i = 0; i < s.GetLength(); ++i)
        out += char(s.GetChar(i));
    return out;
}

TEST(Scanner, MatchTable) {
    // One row gives a pattern, a text, the expected count of matched placeholders and the expected
    // text of the fields from 0 up. Fields that captured nothing are expected to be empty.
    const struct {
        const char* pattern;
        const char* text;
        int matched;
        std::vector<std::string> fields; // field 0, 1, ...
    } cases[] = {
        {"{0;.2} dB", "12.5 dB", 1, {"12.5"}},
        {"{0;.2} dB", "12.5dB", 1, {"12.5dB"}},
        {"{0;.2} dB", "12.5", 1, {"12.5"}},
        {"{0;.2} dB", " 12.5 dB", 1, {""}},
        {"{0},{1}", "600,580", 2, {"600", "580"}},
        {"{0};{1}", "600;580", 2, {"600", "580"}},
        {"{0},{1}", "600;580", 1, {"600;580"}},
        {"{1}/{0}", "x/y", 2, {"y", "x"}},
        {"{0} - {1}", "a  -   b", 2, {"a", "b"}},
        {"{0} {1}", "a", 1, {"a"}},
        {"{0}x{1}", "a-b", 1, {"a-b"}},
        {"v{0}", "w5", 0, {""}},
        {"{{{0}", "{7", 1, {"7"}},
        {"{{{0}", "x7", 0, {""}},
        {"a}}{0}", "a}5", 1, {"5"}},
        {"{40}:{0}", "ab:c", 1, {"c"}},
        {"{0}", "", 0, {""}},
    };
    // A field runs up to the literal that follows its placeholder. When that literal is not in the
    // text, the field takes the whole rest and matching ends: "{0},{1}" on "600;580" yields one
    // field, "600;580". A blank in the pattern accepts a run of blanks, so "{0} - {1}" splits "a
    // -   b" cleanly. In " 12.5 dB" the first blank already ends field 0, which is therefore empty
    // yet counted. "{40}" consumes "ab" without storing or counting it.
    for (const auto& c : cases) {
        ZFormatScanner scanner(c.pattern, c.text);
        EXPECT_EQ(scanner.GetMatched(), c.matched) << c.pattern << " / " << c.text;
        for (size_t n = 0; n < c.fields.size(); ++n)
            EXPECT_EQ(A(scanner.GetField(int32_t(n)).text), c.fields[n])
                << c.pattern << " / " << c.text << " #" << n;
    }
    // The letters after the index set flags for that field alone; a precision such as ";.3" sets
    // none.
    ZFormatScanner flags("{0x}:{1+}:{2;.3}", "1F:+2:3");
    EXPECT_EQ(flags.GetField(0).flags, ZFormat::FlagHex);
    EXPECT_EQ(flags.GetField(1).flags, ZFormat::FlagPlus);
    EXPECT_EQ(flags.GetField(2).flags, 0);
    EXPECT_EQ(flags.GetFieldCount(), 3);
}

TEST(Scanner, RescanStartsFromEmptyFields) {
    ZFormatScanner scanner("{0} {1}", "a b");
    double first = 0;
    // The text "a" is no number, but ReadDouble still moves the cursor on, which gives Scan a
    // non-zero cursor to reset.
    scanner.ReadDouble(first);
    EXPECT_EQ(scanner.GetCursor(), 1);
    scanner.Scan("{1}");
    EXPECT_EQ(scanner.GetMatched(), 1);
    EXPECT_EQ(scanner.GetCursor(), 0);
    // The field count is the highest captured index plus one, so it is 2 here although a single
    // placeholder matched.
    EXPECT_EQ(scanner.GetFieldCount(), 2);
    EXPECT_EQ(A(scanner.GetField(1).text), "a");
    // Field 0 held "a" after the first scan; without clearing, that old text would still be there.
    EXPECT_TRUE(scanner.GetField(0).text.IsEmpty());
}

TEST(Scanner, UnterminatedPlaceholderThrows) {
    try {
        ZFormatScanner scanner("{0} {1", "a b");
        // Reached only if the constructor accepts the pattern although its last placeholder has no
        // closing brace.
        FAIL() << "no throw";
    } catch (const ZException& e) {
        EXPECT_EQ(A(e.GetMessage()), "Formatting string ends in an argument specification.");
        EXPECT_EQ(e.GetCode(), 0);
    }
}

TEST(Scanner, ManyPlaceholdersStayWithinTheFields) {
    // Forty placeholders, all of index 0: the count of matched stops at the 32 fields.
    std::string pattern, text, numbered;
    // The pattern repeats index 0, the numbered one counts 0 to 39, and the text supplies one
    // number for each placeholder of either.
    for (int i = 0; i < 40; ++i) {
        pattern += "{0} ";
        numbered += "{" + std::to_string(i) + "} ";
        text += std::to_string(i) + " ";
    }
    ZFormatScanner scanner(ZString(pattern.c_str()), ZString(text.c_str()));
    EXPECT_EQ(scanner.GetMatched(), 32);
    // Each placeholder overwrites field 0, so it keeps the capture of the 32nd, which is "31"
    // counting from 0.
    EXPECT_EQ(A(scanner.GetField(0).text), "31");
    double value = -1;
    // Forty reads against 32 matched: the last eight do nothing, and the cursor rests at 32.
    for (int i = 0; i < 40; ++i)
        scanner.ReadDouble(value);
    EXPECT_EQ(scanner.GetCursor(), 32);
    // Numbers above 31 capture nothing and are not counted.
    ZFormatScanner numberedScanner(ZString(numbered.c_str()), ZString(text.c_str()));
    // Here the limit comes from the indices: 0 to 31 are stored and counted, 32 to 39 are not.
    EXPECT_EQ(numberedScanner.GetMatched(), 32);
    EXPECT_EQ(numberedScanner.GetFieldCount(), 32);
    EXPECT_EQ(A(numberedScanner.GetField(31).text), "31");
}

TEST(Scanner, Readers) {
    {
        ZFormatScanner s("{0},{1}", "600,580");
        int32_t a = 0, b = 0;
        // Each reader takes the field at the cursor, advances it and returns the scanner, so calls
        // chain in field order.
        s.ReadInt(a).ReadInt(b);
        EXPECT_EQ(a, 600);
        EXPECT_EQ(b, 580);
        EXPECT_EQ(s.GetMatched(), 2);
        int32_t past = 77;
        s.ReadInt(past); // reading past matched leaves the destination as it was
        EXPECT_EQ(past, 77);
    }
    {
        ZFormatScanner s("{0},{1}", "ab,5");
        int32_t a = 9, b = 9;
        // A failed ReadInt stores 0, leaves the cursor in place and sets matched to 0. Every later
        // read then counts as past the end, which is why b keeps its 9 although field 1 holds a
        // valid "5".
        s.ReadInt(a);
        EXPECT_EQ(a, 0);
        EXPECT_EQ(s.GetCursor(), 0);
        EXPECT_EQ(s.GetMatched(), 0);
        s.ReadInt(b);
        EXPECT_EQ(b, 9);
    }
    {
        ZFormatScanner s("{0},{1}", "ab,5");
        double d = 9;
        int64_t i = 9;
        // ReadDouble differs from ReadInt: on "ab" it stores 0 and moves on, so the next reader
        // still gets the 5.
        s.ReadDouble(d).ReadInt64(i);
        EXPECT_EQ(d, 0);
        EXPECT_EQ(i, 5);
        EXPECT_EQ(s.GetCursor(), 2);
    }
    {
        ZFormatScanner s("{0x} {1} {2} {3}", "1F 70000 300 zz");
        int32_t hex = 0;
        int16_t shortValue = 0;
        uint8_t byteValue = 0;
        int64_t wide = 9;
        // The x flag makes field 0 hexadecimal, so "1F" reads as 31. The narrow readers keep the
        // low bits instead of clamping: 70000 becomes 4464 in 16 bits, and 300 becomes 44 in 8
        // bits.
        s.ReadInt(hex).ReadShort(shortValue).ReadByte(byteValue).ReadInt64(wide);
        EXPECT_EQ(hex, 31);
        EXPECT_EQ(shortValue, int16_t(70000 & 0xFFFF));
        EXPECT_EQ(byteValue, 300 & 0xFF);
        EXPECT_EQ(wide, 0); // ReadInt64 never fails
        EXPECT_EQ(s.GetMatched(), 4);
    }
    {
        ZFormatScanner s("{0;.2} dB", "3.5dB");
        double d = 0;
        s.ReadDouble(d);
        // The pattern's blank is missing from the text, so field 0 holds "3.5dB"; the number is
        // read from its start and the unit ignored.
        EXPECT_DOUBLE_EQ(d, 3.5);
        ZFormatScanner copy = s; // handles share the record
        EXPECT_EQ(copy.GetCursor(), 1);
    }
}

TEST(Scanner, PairsFromText) {
    const struct {
        const char* text;
        int32_t a, b;
    } ints[] = {{"600,580", 600, 580}, {"600;580", 600, 580}, {"7", 7, 0}, {"x,5", 0, 0}, {"-3,4", -3, 4}};
    // Either a comma or a semicolon separates the pair, and a missing second number is 0. In "x,5"
    // the failed first read also stops the second, so both are 0.
    for (const auto& c : ints) {
        const ZIntPair pair = ZIntPairFromText(c.text);
        EXPECT_EQ(pair.first, c.a) << c.text;
        EXPECT_EQ(pair.second, c.b) << c.text;
    }
    const struct {
        const char* text;
        double a, b;
    } reals[] = {{"1.5,2.5", 1.5, 2.5}, {"1.5;-2.5", 1.5, -2.5}, {"3", 3, 0}, {"a,b", 0, 0}};
    // The same separators and defaults hold for reals; text that is no number gives 0.
    for (const auto& c : reals) {
        const ZRealPair pair = ZRealPairFromText(c.text);
        EXPECT_DOUBLE_EQ(pair.first, c.a) << c.text;
        EXPECT_DOUBLE_EQ(pair.second, c.b) << c.text;
    }
}

} // namespace
