// Enumeration name tables: the chosen hash length, the slot layout, lookups and their fallbacks,
// the name functions and the one-time build.

#include <atomic>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "core/ZException.h"
#include "core/ZMemory.h"
#include "tests/values/format_text.h"
#include "values/ZEnumNames.h"

namespace {

// Every name of the table finds its own value (in the stored spelling, in upper case and in
// lower case), and every slot's chain leads back to where its name hashes.
template <class E>
void ExpectTableConsistent(const char* label) {
    // Find below works on this same table, so the slots read later are the ones that the lookups
    // used.
    ZEnumNameTableBase& table = ZEnumNameTable<E>::GetTable();
    const int32_t n = ZEnumNameTable<E>::Count;
    for (int32_t v = 0; v < n; ++v) {
        const ZString name = ZEnumNameTable<E>::GetName(v);
        // An ASSERT leaves only this function, so after a failure the calling test still goes on
        // to its next table.
        ASSERT_FALSE(name.IsEmpty()) << label << " " << v;
        // Find answers a miss with the fallback value, so for the name of that value a miss would
        // look like a hit. The walk along the chains below covers this case.
        EXPECT_EQ(int32_t(ZEnumNameTable<E>::Find(name)), v) << label << " " << Utf8(name);
        EXPECT_EQ(int32_t(ZEnumNameTable<E>::Find(ZString::ToUpper(name))), v) << label << " " << Utf8(name);
        EXPECT_EQ(int32_t(ZEnumNameTable<E>::Find(ZString::ToLower(name))), v) << label << " " << Utf8(name);
    }
    // The first Find built the table; the slot, chain and hash checks below need it built.
    ASSERT_TRUE(table.IsBuilt());
    // There are as many slots as names, so the slots must hold each value exactly once. This
    // counts how often each one turns up.
    std::vector<int> seen(n, 0);
    for (int32_t s = 0; s < n; ++s) {
        const int32_t v = table.GetSlot(s);
        // The range is checked first because v is an index into seen on the next line.
        ASSERT_TRUE(v >= 0 && v < n) << label;
        ++seen[v];
        // The remainder is taken unsigned, since a hash with its top bit set would give a negative
        // slot in signed arithmetic.
        const int32_t home = int32_t(uint32_t(table.Hash(ZEnumNameTable<E>::GetName(v))) % uint32_t(n));
        int32_t walk = home;
        int32_t steps = 0;
        // The number n is no slot and marks the end of a chain. The step count stops the walk
        // after n + 1 moves, so a chain that runs in a circle fails the test instead of hanging
        // it.
        while (walk != s && walk != n && steps++ <= n)
            walk = table.GetNext(walk);
        EXPECT_EQ(walk, s) << label << ": slot " << s << " is not in the chain of its home " << home;
    }
    for (int32_t v = 0; v < n; ++v)
        EXPECT_EQ(seen[v], 1) << label << " value " << v;
    // An unknown name and an empty one must both end at the enumeration's own fallback, which need
    // not be 0.
    EXPECT_EQ(int32_t(ZEnumNameTable<E>::Find(ZString("no such name at all"))), ZEnumNames<E>::Fallback)
        << label;
    EXPECT_EQ(int32_t(ZEnumNameTable<E>::Find(ZString())), ZEnumNames<E>::Fallback) << label;
}

// The # operator turns the type into its spelling, which labels the failure messages.
#define ZCHECK_TABLE(E) ExpectTableConsistent<E>(#E)

TEST(NamesTable, EveryNameOfEveryTableFindsItsValue) {
    ZCHECK_TABLE(ZRangeMode);
    ZCHECK_TABLE(ZLFOFollowerMode);
    ZCHECK_TABLE(ZLFOEnvelopeMode);
    ZCHECK_TABLE(ZMultiParameterMode);
    ZCHECK_TABLE(ZMultiParameterValueMode);
    ZCHECK_TABLE(ZLFOMode);
    ZCHECK_TABLE(ZNoteControllerMode);
    ZCHECK_TABLE(ZSpectralAnalyzerChannelMode);
    ZCHECK_TABLE(ZSpectralAnalyzerFFTSize);
    ZCHECK_TABLE(ZAudioFilters::FilterType);
    ZCHECK_TABLE(ZLowPassSlope);
    ZCHECK_TABLE(ZHighPassSlope);
    ZCHECK_TABLE(ZLocaleLanguage);
    ZCHECK_TABLE(ZLocaleCountry);
    ZCHECK_TABLE(ZThread::Priority);
    ZCHECK_TABLE(ZEditorMode);
    ZCHECK_TABLE(ZEnvelopePointType);
    ZCHECK_TABLE(ZEnvelopeSmoothingType);
    ZCHECK_TABLE(ZHorizontalObjectLayout);
    ZCHECK_TABLE(ZVerticalObjectLayout);
    ZCHECK_TABLE(ZSignalWindowType);
    ZCHECK_TABLE(ZAttackReleaseProcessorMode);
    ZCHECK_TABLE(ZReleaseTimeMode);
    ZCHECK_TABLE(ZSignalGeneratorMode);
    ZCHECK_TABLE(ZControlType);
    ZCHECK_TABLE(ZCaptionType);
    ZCHECK_TABLE(ZModalValue);
    ZCHECK_TABLE(ZCheckBoxState);
    ZCHECK_TABLE(ZStyleMetric);
    ZCHECK_TABLE(ZStdCursor);
    ZCHECK_TABLE(ZStdFont);
    ZCHECK_TABLE(ZStdIcon);
    ZCHECK_TABLE(ZStdBitmap);
    ZCHECK_TABLE(ZStdColor);
    ZCHECK_TABLE(ZChannelMode);
}

TEST(NamesTable, ChosenHashLengths) {
    // The table is held by reference, so a row acts on the shared table of its enumeration and not
    // on a copy.
    struct Case {
        ZEnumNameTableBase& table;
        int32_t length;
        const char* label;
    };
    // The length is picked for each table from its names while it is built, so editing a list of
    // names can change the number expected here.
    for (const Case& c : {Case{ZEnumNameTable<ZLowPassSlope>::GetTable(), 4, "low-pass slopes"},
                          Case{ZEnumNameTable<ZHighPassSlope>::GetTable(), 6, "high-pass slopes"},
                          Case{ZEnumNameTable<ZAudioFilters::FilterType>::GetTable(), 5, "filter types"},
                          Case{ZEnumNameTable<ZSpectralAnalyzerChannelMode>::GetTable(), 1, "channel modes"},
                          Case{ZEnumNameTable<ZStdIcon>::GetTable(), 11, "icons"},
                          Case{ZEnumNameTable<ZLocaleLanguage>::GetTable(), 9, "languages"},
                          Case{ZEnumNameTable<ZLocaleCountry>::GetTable(), 10, "countries"}}) {
        // No lookup has to come first, so the table is built explicitly. An earlier test may have
        // built it already; calling Build again has to be harmless.
        c.table.Build();
        EXPECT_EQ(c.table.GetHashLength(), c.length) << c.label;
    }
}

TEST(NamesTable, LookupsAndFallbacks) {
    EXPECT_EQ(ZEnumNameTable<ZLowPassSlope>::Find(ZString("lp 24")), ZLowPassSlopeLP24);
    // "LP 25" is close to a stored name, but lookups don't take the nearest one: the answer is the
    // fallback, LP 6.
    EXPECT_EQ(ZEnumNameTable<ZLowPassSlope>::Find(ZString("LP 25")), ZLowPassSlopeLP6);
    EXPECT_EQ(ZEnumNameTable<ZHighPassSlope>::Find(ZString("hp 120")), ZHighPassSlopeHP120);
    EXPECT_EQ(ZEnumNameTable<ZSpectralAnalyzerChannelMode>::Find(ZString("")), ZAnalyzerChannelMix);
    EXPECT_EQ(ZEnumNameTable<ZSpectralAnalyzerChannelMode>::Find(ZString("Up")), ZAnalyzerChannelMix);
    EXPECT_EQ(ZEnumNameTable<ZSpectralAnalyzerChannelMode>::Find(ZString("left AND right")),
              ZAnalyzerChannelLeftAndRight);
    // A number that is no entry of the list is treated like any unknown text and gives the
    // fallback size.
    EXPECT_EQ(ZEnumNameTable<ZSpectralAnalyzerFFTSize>::Find(ZString("512")), ZAnalyzerFFTSize4096);
    EXPECT_EQ(ZEnumNameTable<ZAttackReleaseProcessorMode>::Find(ZString("Glacial")), ZAttackReleaseFast);
    EXPECT_EQ(ZEnumNameTable<ZAttackReleaseProcessorMode>::Find(ZString("")), ZAttackReleaseFast);
    EXPECT_EQ(ZEnumNameTable<ZStdFont>::Find(ZString("BOLD")), ZStdFontBold);
    // A prefix of a name, or a name with more behind it, is not the name.
    EXPECT_EQ(ZEnumNameTable<ZAudioFilters::FilterType>::Find(ZString("LowPass6x")), ZAudioFilters::Peak);
    // Filter types hash five characters, so "LowPas" hashes like the low-pass names and reaches
    // their chain. Only the comparison of the whole name turns it away.
    EXPECT_EQ(ZEnumNameTable<ZAudioFilters::FilterType>::Find(ZString("LowPas")), ZAudioFilters::Peak);
}

// In the first name below, the accented i is the second character and takes part in the hash,
// while the accented a is the sixth and is met only by the comparison. Both steps must fold alike,
// or the lookup would search the wrong chain.
TEST(NamesTable, AccentsFoldAlsoWithinTheHashedCharacters) {
    // Filter types hash five characters: the accent sits inside them here...
    EXPECT_EQ(ZEnumNameTable<ZAudioFilters::FilterType>::Find(ZString(u"H\u00EEghP\u00E4ss")),
              ZAudioFilters::HighPass);
    // This letter differs from the stored "o" in case and in accent, so both foldings have to work
    // on one character.
    EXPECT_EQ(ZEnumNameTable<ZAudioFilters::FilterType>::Find(ZString(u"N\u00D3TCH")), ZAudioFilters::Notch);
    // ...and behind the one hashed character of the channel modes.
    EXPECT_EQ(ZEnumNameTable<ZSpectralAnalyzerChannelMode>::Find(ZString(u"R\u00EFght")),
              ZAnalyzerChannelRight);
}

TEST(NamesTable, NameFunctionsGiveEmptyOutsideTheRange) {
    EXPECT_EQ(Utf8(ZLowPassSlopeName(2)), "LP 24");
    EXPECT_EQ(Utf8(ZHighPassSlopeName(10)), "HP 120");
    EXPECT_EQ(Utf8(ZLowPassSlopeName(11)), "");
    EXPECT_EQ(Utf8(ZLowPassSlopeName(-1)), "");
    // High numbers in long lists are good probes: an entry added or lost anywhere before them
    // would shift the name.
    EXPECT_EQ(Utf8(ZLocaleCountryName(240)), "Zimbabwe");
    EXPECT_EQ(Utf8(ZLocaleLanguageName(141)), "Nynorsk");
    EXPECT_EQ(Utf8(ZThreadPriorityName(6)), "Critical");
    EXPECT_EQ(Utf8(ZStdIconName(52)), "phone");
    EXPECT_EQ(Utf8(ZEnumNameTable<ZChannelMode>::GetName(8)), "");
    // Stored filter type names: the all-pass types have a name but no lookup.
    EXPECT_EQ(Utf8(ZFilterTypeName(1)), "LowShelf");
    EXPECT_EQ(Utf8(ZFilterTypeName(9)), "AllPass");
    EXPECT_EQ(Utf8(ZFilterTypeName(10)), "AllPass");
    EXPECT_EQ(Utf8(ZFilterTypeName(11)), "");
    // A name read from type 9 or 10 therefore doesn't lead back to that type; the lookup ends at
    // the fallback, Peak.
    EXPECT_EQ(ZEnumNameTable<ZAudioFilters::FilterType>::Find(ZString("AllPass")), ZAudioFilters::Peak);
}

// Tables live until the program ends (nothing frees them), so the fixtures are static too.

// Three equal names share one home slot at every hash length: the later ones go to the lowest
// free slots, each linked in right behind the home slot.
const char* const CollidingNames[] = {"x", "x", "x", "yy"};

TEST(NamesTable, CollidingNamesChainBehindTheirHomeSlot) {
    // The arguments are the names, their count and the fallback value, here 3.
    static ZEnumNameTableBase table(CollidingNames, 4, 3);
    // All three equal names match, and the answer is 0 because the home slot is looked at before
    // the rest of its chain.
    EXPECT_EQ(table.Find(ZString("X")), 0);
    EXPECT_EQ(table.Find(ZString("yy")), 3);
    // Here 3 is the fallback, not a hit as it was for "yy".
    EXPECT_EQ(table.Find(ZString("z")), 3);
    const int32_t home = int32_t(uint32_t(table.Hash(ZString("x"))) % 4u);
    const int32_t yHome = int32_t(uint32_t(table.Hash(ZString("yy"))) % 4u);
    // The rest relies on two different homes. With a single one, three slots would remain and the
    // loop below would write past the end of free.
    ASSERT_NE(home, yHome);
    EXPECT_EQ(table.GetSlot(home), 0);
    // Name 3 sits in its own home although names 1 and 2 come before it in the list: colliding
    // names must leave open a home that a later name needs.
    EXPECT_EQ(table.GetSlot(yHome), 3);
    // The two free slots in increasing order took names 1 and 2; 2 went in front of 1.
    int32_t free[2];
    int32_t k = 0;
    for (int32_t s = 0; s < 4; ++s)
        if (s != home && s != yHome) free[k++] = s;
    EXPECT_EQ(table.GetSlot(free[0]), 1);
    EXPECT_EQ(table.GetSlot(free[1]), 2);
    // Each colliding name is linked in directly behind the home. Name 1 makes home, free[0], end;
    // name 2 then makes home, free[1], free[0], end. The end mark is the slot count, 4.
    EXPECT_EQ(table.GetNext(home), free[1]);
    EXPECT_EQ(table.GetNext(free[1]), free[0]);
    EXPECT_EQ(table.GetNext(free[0]), 4);
    EXPECT_EQ(table.GetNext(yHome), 4);
}

const char* const RetryNames[] = {"Alpha", "Beta", "Gamma"};
std::atomic<int> FailingAllocCalls{0};
// Returning null stands for exhausted memory. The counter shows later that this function was
// really reached.
void* FailingAlloc(uint32_t) {
    ++FailingAllocCalls;
    return nullptr;
}

TEST(NamesTable, ABuildThatThrewIsRetried) {
    // A table of its own, still unbuilt at this point. Its fallback is 0, so the correct answer
    // for "Gamma", 2, can't come from a miss.
    static ZEnumNameTableBase table(RetryNames, 3, 0);
    // Only Alloc is replaced; the other entries stay the default ones, so memory handed out
    // earlier is still released by its matching function.
    ZMemoryFunctionTable failing = ZDefaultMemoryFunctions();
    failing.Alloc = FailingAlloc;
    ZSetMemoryFunctions(failing);
    bool threw = false;
    // The exception must be caught here, because the failing allocator is set for the whole
    // program and would otherwise stay in place for the tests that follow.
    try {
        table.Find(ZString("Gamma"));
    } catch (const ZException& e) {
        threw = true;
        EXPECT_EQ(Utf8(e.GetMessage()), "Out of memory.");
    }
    ZSetMemoryFunctions(ZDefaultMemoryFunctions());
    EXPECT_TRUE(threw);
    EXPECT_GT(FailingAllocCalls.load(), 0);
    // The failed attempt must not leave the table marked as built, or the next lookup would skip
    // the build and read slots that were never filled.
    EXPECT_FALSE(table.IsBuilt());
    EXPECT_EQ(table.Find(ZString("Gamma")), 2);
    EXPECT_TRUE(table.IsBuilt());
}

const char* const RaceNames[] = {"North", "East", "South", "West", "Up", "Down", "In", "Out"};

TEST(NamesTable, FirstLookupsFromManyThreadsBuildOnce) {
    // A fresh table, so the first lookups of the threads are what triggers its build.
    static ZEnumNameTableBase table(RaceNames, 8, 0);
    std::atomic<bool> go{false};
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    // Each thread takes its own copy of t, since the loop goes on changing it. The rest is
    // captured by reference and outlives the threads, which are joined below.
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&, t] {
            // The threads wait here until all of them exist, which makes their first lookups
            // overlap as much as possible.
            while (!go.load())
                std::this_thread::yield();
            // Seven of the eight names have an index other than the fallback, so a lookup that
            // missed in an unfinished table would be counted.
            if (table.Find(ZString(RaceNames[t])) != t) ++wrong;
        });
    go = true;
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(wrong.load(), 0);
}

} // namespace
