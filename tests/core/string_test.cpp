// Strings: storage modes and sharing, the fold table, comparison, hashing and editing.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "core/ZFoldTable.h"
#include "core/ZString.h"

namespace {

// Reads through GetChar rather than the raw text pointer, so one helper serves both storage modes:
// a literal's bytes come back widened to 16 bits, an owned text's units as they are.
std::u16string U(const ZString& s) {
    std::u16string out;
    for (int32_t i = 0; i < s.GetLength(); ++i)
        out += s.GetChar(i);
    return out;
}

// The 32-bit capacity field that lies 8 bytes before an owned text.
uint32_t BlockCapacity(const ZString& s) {
    // Pass only an owned text: a wrapped literal points at plain char data with no header in front
    // of it. The memcpy copies the four bytes out without reading the block through a uint32_t
    // pointer.
    uint32_t capacity;
    std::memcpy(&capacity, static_cast<const char*>(s.GetTextPointer()) - 8, 4);
    return capacity;
}

TEST(FoldTable, SelectionAndExamples) {
    EXPECT_EQ(ZFoldTableCount, 988);
    EXPECT_EQ(ZFoldTable[0].code, 0x00C0);
    EXPECT_EQ(ZFoldTable[ZFoldTableCount - 1].code, 0xFB4E);
    for (int i = 0; i < ZFoldTableCount; ++i) {
        // The Hangul syllables, 0xAC00 to 0xD7A3, must stay out of the table, as must 0x0344; the
        // cases below expect FoldChar to return 0xAC00 and 0x0344 unchanged.
        EXPECT_FALSE(ZFoldTable[i].code >= 0xAC00 && ZFoldTable[i].code <= 0xD7A3) << i;
        EXPECT_NE(ZFoldTable[i].code, 0x0344);
        // Entry 0 has no predecessor. The strict less-than rules out duplicate codes as well as
        // wrong order.
        if (i) {
            EXPECT_LT(ZFoldTable[i - 1].code, ZFoldTable[i].code) << "sorted at " << i;
        }
    }
    // A code in the table folds to its base character in one step, so 0x01FA, an A with two marks,
    // gives plain A. Other codes come back as they are: 0x00BF lies just below the first entry,
    // 0xFFE9 above the last, 0x0344 and 0xAC00 in gaps between. Folding removes marks but not
    // case, so 'A' stays 'A'.
    const struct {
        char16_t in, out;
    } cases[] = {{0x00C0, 'A'},    {0x00C5, 'A'},    {0x00E7, 'c'},    {0x01FA, 'A'},    {0x0419, 0x0418},
                 {0x2260, '='},    {0x304C, 0x304B}, {0xFB4E, 0x05E4}, {0x00BF, 0x00BF}, {0x0344, 0x0344},
                 {0xAC00, 0xAC00}, {'A', 'A'},       {0xFFE9, 0xFFE9}};
    for (const auto& c : cases)
        EXPECT_EQ(ZString::FoldChar(c.in), c.out) << std::hex << int(c.in);
}

TEST(StringStorage, LiteralWrapsWithoutCopy) {
    static const char text[] = "Hello";
    ZString s(text);
    EXPECT_TRUE(s.IsLiteral());
    // Comparing the pointers, not the characters, proves that nothing was copied. A wrapped array
    // has to outlive the strings that point at it, which a static one does.
    EXPECT_EQ(s.GetTextPointer(), text);
    // Capacity 0 goes with a literal: there is no owned block to grow.
    EXPECT_EQ(s.GetCapacity(), 0);
    EXPECT_EQ(s.GetLength(), 5);
    ZString copy(s);
    EXPECT_EQ(copy.GetTextPointer(), text);
    // The casts pick a constructor, because a bare nullptr would fit both pointer types. Null
    // gives an empty text, not a failure.
    EXPECT_TRUE(ZString(static_cast<const char*>(nullptr)).IsEmpty());
    EXPECT_TRUE(ZString(static_cast<const char16_t*>(nullptr)).IsEmpty());
    // The bytes of a literal are widened by sign extension.
    ZString high("\xE9");
    // 0xE9 as a signed byte is -23, which is 0xFFE9 in 16 bits and not U+00E9. Copy8Bit widens the
    // same way although it makes an owned copy.
    EXPECT_EQ(high.GetChar(0), char16_t(0xFFE9));
    EXPECT_EQ(U(ZString::Copy8Bit("\xE9")), u"\xFFE9");
}

TEST(StringStorage, MidSharesOnlyTheWholeText) {
    ZString owned(u"abcdef");
    // The count 100 is cut to the 6 characters present, so the range is the whole text and Mid can
    // share the block; the reference count of 2 shows it.
    ZString whole = owned.Mid(0, 100);
    EXPECT_EQ(whole.GetTextPointer(), owned.GetTextPointer());
    EXPECT_EQ(owned.GetRefCount(), 2);
    static const char text[] = "literal";
    ZString lit(text);
    EXPECT_EQ(lit.Mid(0, 7).GetTextPointer(), text);
    // A pointer into the literal would run on to the literal's end, past the three characters
    // asked for, so a partial range becomes an owned copy.
    ZString part = lit.Mid(1, 3);
    EXPECT_FALSE(part.IsLiteral());
    EXPECT_EQ(U(part), u"ite");
    // Start 6 equals the length and leaves nothing to take. A negative start is not moved up to 0
    // either: the result is empty.
    EXPECT_TRUE(owned.Mid(6, 1).IsEmpty());
    EXPECT_TRUE(owned.Mid(-1, 2).IsEmpty());
    EXPECT_TRUE(owned.Mid(2, 0).IsEmpty());
    EXPECT_EQ(U(owned.Mid(4, 10)), u"ef");
}

TEST(StringStorage, CopyOnWrite) {
    ZString a(u"shared");
    ZString b = a;
    EXPECT_EQ(a.GetTextPointer(), b.GetTextPointer());
    EXPECT_EQ(a.GetRefCount(), 2);
    // Both strings share one block here, so Append has to give b its own block before writing.
    // That also drops a's reference count back to 1.
    b.Append("!");
    EXPECT_NE(a.GetTextPointer(), b.GetTextPointer());
    EXPECT_EQ(U(a), u"shared");
    EXPECT_EQ(U(b), u"shared!");
    EXPECT_EQ(a.GetRefCount(), 1);
    EXPECT_EQ(b.GetRefCount(), 1);
    // A literal is copied into owned storage before it changes.
    static const char text[] = "lit";
    ZString lit(text);
    lit.InsertChar(0, 'x');
    EXPECT_FALSE(lit.IsLiteral());
    EXPECT_STREQ(text, "lit");
    EXPECT_EQ(U(lit), u"xlit");
}

TEST(StringStorage, AppendsGrowInPowersOfTwo) {
    ZString s;
    std::vector<uint32_t> capacities;
    for (int i = 0; i < 40; ++i) {
        s.Append("a");
        const uint32_t capacity = BlockCapacity(s);
        EXPECT_EQ(capacity, uint32_t(s.GetCapacity()));
        EXPECT_GE(capacity, uint32_t(2 * s.GetLength() + 10));
        // Records a capacity only when it changes, so the vector holds the growth steps and not 40
        // entries.
        if (capacities.empty() || capacities.back() != capacity) capacities.push_back(capacity);
    }
    // With 2n+10 bytes rounded up to a power of two, 3 characters need 16 and fit in 16, 4 need 18
    // and take 32, 12 need 34 and take 64, and 28 need 66 and take 128. The last length, 40, needs
    // 90 and stays in 128.
    EXPECT_EQ(capacities, (std::vector<uint32_t>{16, 32, 64, 128}));
    // A copy of n characters takes 2n+10 bytes rounded up; a power of two stays.
    EXPECT_EQ(ZString(u"abc").GetCapacity(), 16);
    EXPECT_EQ(ZString(u"abcdefghijk").GetCapacity(), 32); // 2*11+10 = 32
    EXPECT_EQ(ZString::FromChar('z').GetCapacity(), 16);
}

TEST(StringStorage, CopiesDroppedOnManyThreadsFreeOnce) {
    ZString original(u"a text shared by many threads");
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&original] {
            for (int i = 0; i < 2000; ++i) {
                // Each pass adds two references to the shared block and drops both at the end of
                // the scope, on eight threads at once. If the count were not updated atomically,
                // lost updates could free the block early or leave the final count wrong.
                ZString copy(original);
                ZString other = copy;
                EXPECT_EQ(other.GetLength(), original.GetLength());
            }
        });
    for (auto& thread : threads)
        thread.join();
    // The check comes after every join, so the copies are gone and only the original's own
    // reference may remain.
    EXPECT_EQ(original.GetRefCount(), 1);
}

TEST(StringCompare, FoldingAndStorageModes) {
    const ZString literalE9("\xE9");
    const ZString ownedE9(u"\u00E9");
    EXPECT_NE(ZString::Compare(literalE9, ownedE9), 0);
    // 0xFFE9 has no entry in the fold table and stays 65513, while U+00E9 folds to 'e', 101. The
    // difference is positive, so the literal sorts after the owned text.
    EXPECT_GT(ZString::Compare(literalE9, ownedE9), 0); // 0xFFE9 against the folded "e"
    EXPECT_EQ(ZString::Compare(literalE9, ZString::Copy8Bit("\xE9")), 0);

    // The three capitalised spellings differ in storage or accent only, and Compare treats them as
    // equal because it folds the accent. It still tells 'e' from 'E'; only CompareNoCase ignores
    // that.
    const ZString ecoleLit("Ecole"), ecoleLow("ecole"), ecoleOwned(u"Ecole"), ecoleAccent(u"\u00C9cole");
    const ZString* upper[] = {&ecoleLit, &ecoleOwned, &ecoleAccent};
    for (const ZString* a : upper)
        for (const ZString* b : upper) {
            EXPECT_EQ(ZString::Compare(*a, *b), 0);
            EXPECT_EQ(ZString::CompareNoCase(*a, *b), 0);
        }
    EXPECT_NE(ZString::Compare(ecoleLow, ecoleLit), 0);
    EXPECT_EQ(ZString::CompareNoCase(ecoleLow, ecoleLit), 0);
    EXPECT_EQ(ZString::CompareNoCase(ecoleLow, ecoleAccent), 0);
    EXPECT_EQ(ZString::CompareNoCase(ZString(u"\u00E9COLE"), ecoleLit), 0);

    // Sign and magnitude: first minus second of the folded units.
    EXPECT_EQ(ZString::Compare("a", "b"), 'a' - 'b');
    // The shorter text counts as 0 beyond its end, so the result is 'b' minus 0, or 98.
    EXPECT_EQ(ZString::Compare("ab", "a"), 'b');
    EXPECT_EQ(ZString::CompareNoCase("", ""), 0);
    // Start indexes and counts.
    EXPECT_EQ(ZString::Compare("xxabc", 2, "abd", 0, 2), 0);
    EXPECT_NE(ZString::Compare("xxabc", 2, "abd", 0, 3), 0);
    // A start beyond the end reads as an empty text, so it equals "" whatever the count.
    EXPECT_EQ(ZString::CompareNoCase("abc", 5, "", 0, 10), 0);
}

TEST(StringHash, Rules) {
    // Mirrors what the hash takes from one character: the low byte, sign-extended to 32 bits. For
    // 0xE9 that is 0xFFFFFFE9, so the upper bits take part in the XOR too.
    auto f = [](char16_t c) { return uint32_t(int32_t(int8_t(uint8_t(c & 0xFF)))); };
    // Each character is lower-cased, shifted left by its index and XORed in: 0x61 ^ 0xC4 ^ 0x18C =
    // 0x129.
    EXPECT_EQ(ZString("ABC").HashNoCase(), 0x61u ^ (0x62u << 1) ^ (0x63u << 2));
    EXPECT_EQ(ZString("abc").HashNoCase(), ZString(u"ABC").HashNoCase());
    EXPECT_EQ(ZString("").HashNoCase(), 0u);
    // The owned unit 0x00E9 and the literal's 0xFFE9 share their low byte, so they hash alike even
    // though Compare tells them apart.
    EXPECT_EQ(ZString(u"\u00E9").HashNoCase(), ZString("\xE9").HashNoCase());
    EXPECT_EQ(ZString(u"\u00E9").HashNoCase(), f(0xE9));
    // 16 to 19 characters: character 0 alone; 20 and more: characters 0 and 4.
    EXPECT_EQ(ZString("Abcdefghijklmnop").HashNoCase(), f('a'));
    EXPECT_EQ(ZString("aXXXXXXXXXXXXXXXXXX").HashNoCase(), f('a'));
    EXPECT_EQ(ZString("abcdefghijklmnopqrst").HashNoCase(), f('a') ^ (f('e') << 4));
    // Both texts are long enough to be sampled at characters 0 and 4 only. Those are 'a' and 'e'
    // in each, ignoring case, so the hashes agree although the rest differs.
    EXPECT_EQ(ZString("aBCDeFGHIJKLMNOPQRSTUVWXYZ0123456789").HashNoCase(),
              ZString("Axyzexyzxyzxyzxyzxyzxyzxyzxyz").HashNoCase());
    // Texts of 15 characters use every character.
    EXPECT_NE(ZString("aaaaaaaaaaaaaab").HashNoCase(), ZString("aaaaaaaaaaaaaac").HashNoCase());
    EXPECT_EQ(ZString("Gain").HashNoCase() & 31, ZString("GAIN").HashNoCase() & 31);
}

TEST(StringEdit, Table) {
    struct Case {
        const char* name;
        // A plain function pointer is enough because the lambdas capture nothing; each one edits
        // the string it is given.
        void (*edit)(ZString&);
        const char16_t* start;
        const char16_t* expected;
    };
    // Several rows pass the string's own text as the source. Insert(1, s) on "ab" must give "a",
    // "ab", "b", so the old characters have to survive until they are copied. Replacing 'a' by
    // "aa" in "a-a" counts 2, because inserted text is not searched again. RemoveControlChars
    // keeps tab, line feed and 0x7F.
    const Case cases[] = {
        {"Insert beyond end appends", [](ZString& s) { s.Insert(99, "xy"); }, u"ab", u"abxy"},
        {"Insert in the middle", [](ZString& s) { s.Insert(1, "xy"); }, u"ab", u"axyb"},
        {"Insert itself", [](ZString& s) { s.Insert(1, s); }, u"ab", u"aabb"},
        {"InsertChar at 0", [](ZString& s) { s.InsertChar(0, '#'); }, u"ab", u"#ab"},
        {"Remove(-1, 3) nothing", [](ZString& s) { s.Remove(-1, 3); }, u"abcdef", u"abcdef"},
        {"Remove count cut", [](ZString& s) { s.Remove(4, 10); }, u"abcdef", u"abcd"},
        {"Remove count 0", [](ZString& s) { s.Remove(1, 0); }, u"abcdef", u"abcdef"},
        {"Remove beyond end", [](ZString& s) { s.Remove(6, 1); }, u"abcdef", u"abcdef"},
        {"Replace by text holding it", [](ZString& s) { EXPECT_EQ(s.Replace('a', "aa"), 2); }, u"a-a",
         u"aa-aa"},
        {"Replace by empty", [](ZString& s) { EXPECT_EQ(s.Replace('-', ""), 2); }, u"a-b-c", u"abc"},
        {"ReplaceNoCase", [](ZString& s) { EXPECT_EQ(s.ReplaceNoCase("ab", "xAbx"), 2); }, u"AB-ab",
         u"xAbx-xAbx"},
        {"ReplaceNoCase empty text", [](ZString& s) { EXPECT_EQ(s.ReplaceNoCase("", "x"), 0); }, u"ab",
         u"ab"},
        {"Trim", [](ZString& s) { s.Trim(); }, u" \t a b \n", u"a b"},
        {"TrimLeft", [](ZString& s) { s.TrimLeft(); }, u"  a ", u"a "},
        {"TrimRight", [](ZString& s) { s.TrimRight(); }, u" a \x01", u" a"},
        {"Trim all blank", [](ZString& s) { s.Trim(); }, u"   ", u""},
        {"TrimBlanksAndDigitsLeft", [](ZString& s) { s.TrimBlanksAndDigitsLeft(); }, u" 12 Gain 3",
         u"Gain 3"},
        {"TrimBlanksAndDigitsRight", [](ZString& s) { s.TrimBlanksAndDigitsRight(); }, u"Band 12 ", u"Band"},
        {"RemoveBlanks", [](ZString& s) { s.RemoveBlanks(); }, u" a\tb c\n", u"abc"},
        {"RemoveControlChars", [](ZString& s) { s.RemoveControlChars(); }, u"a\x01\tb\n\x1F\x0B c\x7F",
         u"a\tb\n c\x7F"},
        {"ControlsToSpaces", [](ZString& s) { s.ControlsToSpaces(); }, u"a\tb\nc", u"a b c"},
        {"AppendFill", [](ZString& s) { s.AppendFill('-', 3); }, u"x", u"x---"},
        {"AppendNewLine", [](ZString& s) { s.AppendNewLine(); }, u"x", u"x\n"},
        {"AppendWide own text", [](ZString& s) { s.AppendWide(s.GetUnits(), 2); }, u"abc", u"abcab"},
        {"Append itself", [](ZString& s) { s.Append(s); }, u"ab", u"abab"},
    };
    for (const Case& c : cases) {
        ZString s(c.start);
        c.edit(s);
        EXPECT_EQ(U(s), std::u16string(c.expected)) << c.name;
        // U stops at GetLength and would not notice a missing terminator, so the zero unit behind
        // the text is checked separately after each edit.
        EXPECT_EQ(s.GetUnits()[s.GetLength()], 0) << c.name << ": terminated";
    }
    // Edits of a literal leave the literal's bytes alone.
    static const char text[] = " x ";
    ZString lit(text);
    lit.Trim();
    EXPECT_EQ(U(lit), u"x");
    EXPECT_STREQ(text, " x ");
}

TEST(StringRead, SearchesAndHelpers) {
    const ZString s("abcabc");
    EXPECT_EQ(s.Find('c'), 2);
    EXPECT_EQ(s.Find('c', 3), 5);
    EXPECT_EQ(s.Find('c', 6), -1);
    EXPECT_EQ(s.ReverseFind('a'), 3);
    // The search runs downwards from index 2, so the 'a' at 3 is out of reach and the one at 0 is
    // found.
    EXPECT_EQ(s.ReverseFind('a', 2), 0);
    EXPECT_EQ(s.ReverseFind('a', -1), -1);
    EXPECT_EQ(s.Find(ZString("ca")), 2);
    EXPECT_EQ(s.Find(ZString("bc"), 2), 4);
    // An empty search text never matches, not even at index 0.
    EXPECT_EQ(s.Find(ZString("")), -1);
    EXPECT_EQ(s.Find(ZString("a"), 7), -1);
    EXPECT_EQ(s.Find(ZString("abcabcd")), -1);
    EXPECT_EQ(s.FindNoCase(ZString(u"CA")), 2);
    EXPECT_EQ(ZString("\xE9").Find(char16_t(0xFFE9)), 0);
    // An empty text holds no character that fails the test, so it counts as digits; a caller that
    // needs a number must check for empty itself.
    EXPECT_TRUE(ZString("").IsDigits());
    EXPECT_TRUE(ZString("0129").IsDigits());
    EXPECT_FALSE(ZString("12a").IsDigits());
    // Only the ASCII letters change here; the accented one stays lower case.
    EXPECT_EQ(U(ZString::ToUpper(u"a\u00E9z")), u"A\u00E9Z");
    EXPECT_EQ(U(ZString::ToLower("AbZ")), u"abz");
    // The first character goes into the lowest byte: 'R' is 0x52 and ends up last in the
    // hexadecimal number. A text shorter than four leaves the upper bytes 0.
    EXPECT_EQ(ZString("RIFF").ToFourCC(), 0x46464952u);
    EXPECT_EQ(ZString("ab").ToFourCC(), 0x6261u);
    EXPECT_EQ(U(ZString::JoinDash("", "x")), u"x");
    EXPECT_EQ(U(ZString::JoinDash("a", "")), u"a");
    EXPECT_EQ(U(ZString::JoinDash("a", "b")), u"a - b");
    EXPECT_EQ(U(ZString::JoinWithDot("a", "b")), u"a.b");
    EXPECT_EQ(U("x" + ZString(u"y")), u"xy");
}

TEST(StringConvert, ByteBlocks) {
    static const char text[] = "abc";
    ZString lit(text);
    // The block points into the literal, so it is valid only as long as those bytes are. Its size
    // of 4 is three characters plus the terminator; the calls with false further down return sizes
    // without one.
    ZBuffer ascii = lit.ToAscii(true);
    EXPECT_EQ(static_cast<const void*>(ascii.GetData()), text); // borrowed
    EXPECT_EQ(ascii.GetSize(), 4);
    EXPECT_FALSE(ascii.IsOwned());

    ZString owned(u"\u00C9t\u00E9\u4E2D");
    ZBuffer folded = owned.ToAscii(false);
    ASSERT_EQ(folded.GetSize(), 4);
    // The accented letters fold to 'E' and 'e'. U+4E2D has no plain form and keeps only its low
    // byte, 0x2D.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(folded.GetData()), 4), std::string("Ete\x2D"));

    ZBuffer units = owned.ToUTF16(true);
    EXPECT_EQ(static_cast<const void*>(units.GetData()), owned.GetTextPointer());
    // Four units and the terminator make 5 units, or 10 bytes; sizes are in bytes, not characters.
    EXPECT_EQ(units.GetSize(), 10);
    ZBuffer widened = lit.ToUTF16(false);
    ASSERT_EQ(widened.GetSize(), 6);
    EXPECT_EQ(reinterpret_cast<char16_t*>(widened.GetData())[2], u'c');

    const uint8_t bytes[] = {'h', 0xE9, 0, 'x'};
    ZString fromBytes;
    // Reading stops at the zero byte, so the 'x' behind it is lost, and 0xE9 is sign-extended just
    // as in a literal.
    fromBytes.AssignBytes(ZBuffer::Borrowed(bytes, 4));
    EXPECT_EQ(U(fromBytes), u"h\xFFE9");
    const char16_t wide[] = {'a', 'b', 0, 'c'};
    ZString fromUnits;
    fromUnits.AssignUTF16(ZBuffer::Borrowed(wide, 7)); // an odd size reads size / 2 units
    EXPECT_EQ(U(fromUnits), u"ab");
    // Four bytes hold two units and no terminator, so here the size alone ends the text.
    fromUnits.AssignUTF16(ZBuffer::Borrowed(wide, 4));
    EXPECT_EQ(U(fromUnits), u"ab");
}

} // namespace
