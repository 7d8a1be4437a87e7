// The advanced analyzer's settings document and its comparison spectrum: the keys a new analyzer
// writes, defaults and limits on loading, the older documents of the equalizer, the spectrum's
// hexadecimal form and the clipboard between two analyzers.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <thread>

#include "core/ZLock.h"
#include "io/ZClipboard.h"
#include "io/ZMemoryStream.h"
#include "io/ZXmlItem.h"
#include "tests/analyzer/advanced/AdvancedKit.h"

namespace {

// The string is built from the stream's pointer and its size, so the text compared is byte for
// byte what was written and no terminating zero is relied on.
std::string Written(const ZXmlItem& item) {
    ZMemoryStream stream;
    item.WriteToStream(stream, false);
    return std::string(reinterpret_cast<const char*>(stream.GetData()), size_t(stream.GetSize()));
}

// Binary mode keeps line ends as they are on disk, since the result is compared byte for byte. A
// file that cannot be opened gives an empty string, so a missing reference shows up as a failed
// comparison rather than an error here.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Names the caller's item, saves the analyzer into it and returns the same item, so a call can be
// chained into Written or GetAttribute. The reference is valid only as long as the caller's item.
ZXmlItem& Saved(Advanced& a, ZXmlItem& item) {
    item.SetName("Analyzer");
    a.Store(ZStoreArchive(ZStoreArchive::Save, &item));
    return item;
}

// Unlike Saved, this does not name the item: callers set the name "Analyzer" themselves or pass an
// item that already has it.
void Load(Advanced& a, ZXmlItem& item) {
    a.Store(ZStoreArchive(ZStoreArchive::Load, &item));
}

TEST(AdvancedStorage, ANewAnalyzerWritesExactlyItsKeyList) {
    Advanced a;
    ZXmlItem item;
    const std::string text = Written(Saved(a, item));
    const std::string path =
        std::string(VANDREL_SOURCE_DIR) + "/tests/analyzer/advanced/data/new_analyzer.xml";
    // With the variable set, the reference is rewritten before it is read, so the comparison below
    // then compares the text with itself. The temporary stream is closed at the end of this
    // statement, which is why ReadFile already sees the whole text.
    if (std::getenv("VANDREL_UPDATE_GOLDEN")) std::ofstream(path, std::ios::binary) << text;
    EXPECT_EQ(text, ReadFile(path));
}

TEST(AdvancedStorage, AnEmptyItemLoadsTheDefaultsAndKeepsTheAlwaysWrittenKeys) {
    Advanced a;
    // Each field is moved to a value the checks below can tell from its default. After loading an
    // item with no keys, a field that still holds this value was left alone, and one that differs
    // was reset by the load.
    a.enabled = false;
    a.useSideChain = true;
    a.pre = true;
    a.enableWhenHidden = false;
    a.slope = 5;
    a.normalize = false;
    a.channelMode = Advanced::Left;
    a.fftSizeIndex = 4;
    a.windowType = 5;
    a.resolutiondB = -90;
    a.depth = 0.5;
    a.comparison.enabled = true;
    a.slots[1].enabled = true;
    a.slots[1].color = ZColor(1, 2, 3, 4);
    ZXmlItem empty;
    empty.SetName("Analyzer");
    Load(a, empty);
    // These six checks cover settings that a missing key leaves as they were: the analyzer's
    // switches and a slot's enabled flag and colour. From slope onwards, a missing key means the
    // default, so slope goes from 5 back to 3.
    EXPECT_FALSE(a.enabled);
    EXPECT_TRUE(a.useSideChain);
    EXPECT_TRUE(a.pre);
    EXPECT_FALSE(a.enableWhenHidden);
    EXPECT_TRUE(a.slots[1].enabled);
    EXPECT_EQ(a.slots[1].color, ZColor(1, 2, 3, 4));
    EXPECT_EQ(a.slope, 3.0);
    EXPECT_TRUE(a.normalize);
    EXPECT_EQ(a.channelMode, Advanced::Mix);
    EXPECT_EQ(a.fftSizeIndex, 2);
    EXPECT_EQ(a.windowType, 2);
    EXPECT_EQ(a.resolutiondB, -60);
    EXPECT_EQ(a.overlap, 2);
    EXPECT_EQ(a.depth, 1.0);
    EXPECT_EQ(a.sonogramAlpha, 0.5);
    EXPECT_FALSE(a.comparison.enabled);
    EXPECT_EQ(a.GetSmoother().GetHalfWidth(), 10);
}

TEST(AdvancedStorage, ValueFormsOfSingleKeys) {
    Advanced a;
    a.normalize = false;
    ZXmlItem off;
    // The "-" is what GetAttribute returns for an absent key. Normalize is written as "0" when off
    // and left out when on, so a document without the key loads as on, as the test above expects.
    EXPECT_EQ(Utf8(Saved(a, off).GetAttribute("Normalize", "-")), "0");
    a.normalize = true;
    ZXmlItem on;
    EXPECT_EQ(Utf8(Saved(a, on).GetAttribute("Normalize", "-")), "-");

    ZXmlItem names;
    names.SetName("Analyzer");
    names.SetAttribute("AnalyzerChannelMode", "Centre");
    // A text that is present takes another path than a missing key: "Triangle" loads as window
    // type 0, while the empty item in the defaults test gives 2.
    names.SetAttribute("WindowType", "Triangle");
    names.SetAttribute("FFTSize", "32768");
    names.SetAttribute("ShowComparison", "1");
    Load(a, names);
    EXPECT_EQ(a.channelMode, Advanced::Mix);
    EXPECT_EQ(a.windowType, 0);
    EXPECT_EQ(a.fftSizeIndex, 2);
    EXPECT_TRUE(a.comparison.enabled); // and an all-zero spectrum without a "Comparison" item
    for (float v : a.comparisonSpectrum)
        ASSERT_EQ(v, 0.0f);
}

TEST(AdvancedStorage, LoadedValuesAreLimitedToTheirRanges) {
    // One row sets one key and names the member it should reach. Exactly one of the two member
    // pointers is set, because the settings are partly double and partly int32_t. The Alpha rows
    // fix the order of the checks: "-1" is limited to 0, but "-1e999" gives the default 1.0, so
    // the test for a finite value has to come before the limiting.
    struct Case {
        const char* key;
        const char* text;
        double expected;
        double Advanced::*real;
        int32_t Advanced::*whole;
    } cases[] = {
        {"Overlap", "0", 1, nullptr, &Advanced::overlap},
        {"Overlap", "-3", 1, nullptr, &Advanced::overlap},
        {"Overlap", "99", 16, nullptr, &Advanced::overlap},
        {"ResolutiondB", "0", -30, nullptr, &Advanced::resolutiondB},
        {"ResolutiondB", "-1000", -180, nullptr, &Advanced::resolutiondB},
        {"AverageLength", "1e9", 1, &Advanced::averageLength, nullptr},
        {"AverageLength", "-5", 0, &Advanced::averageLength, nullptr},
        {"Slope", "20", 9, &Advanced::slope, nullptr},
        {"Gain", "-100", -48, &Advanced::gain, nullptr},
        {"Deharmonize", "3", 1, &Advanced::deharmonize, nullptr},
        {"Decay", "2", 1, &Advanced::decay, nullptr},
        {"Alpha", "1e999", 1.0, &Advanced::alpha, nullptr}, // not finite: the default
        {"Alpha", "-1e999", 1.0, &Advanced::alpha, nullptr},
        {"Alpha", "x", 0.0, &Advanced::alpha, nullptr}, // no digits: 0
        {"Alpha", "-1", 0, &Advanced::alpha, nullptr},
    };
    for (const Case& c : cases) {
        // A fresh analyzer for every row keeps a value loaded by one row from satisfying the next.
        Advanced a;
        ZXmlItem item;
        item.SetName("Analyzer");
        item.SetAttribute(c.key, c.text);
        Load(a, item);
        if (c.real)
            EXPECT_EQ(a.*c.real, c.expected) << c.key << "=" << c.text;
        else
            EXPECT_EQ(a.*c.whole, c.expected) << c.key << "=" << c.text;
    }
    Advanced a;
    ZXmlItem item;
    item.SetName("Analyzer");
    item.SetAttribute("ViewType", "7");
    item.GetOrAddSubItem("Prefiltering")->SetAttribute("Depth", "5");
    // The sonogram's alpha can be as high as 1.0, as the older equalizer document shows, so an
    // infinity cut to the upper limit could not give 0.5. The expected 0.5 is therefore the
    // default.
    item.GetOrAddSubItem("Sonogram")->SetAttribute("Alpha", "1e999");
    Load(a, item);
    EXPECT_EQ(a.viewType, 2);
    EXPECT_EQ(a.depth, 1);
    EXPECT_EQ(a.sonogramAlpha, 0.5);
}

TEST(AdvancedStorage, TheEqualizersOlderDocumentsLoadToTheSameValues) {
    ZXmlItem doc;
    doc.LoadFromFile(ZString::Copy8Bit(
        (std::string(VANDREL_SOURCE_DIR) + "/tests/equalizer/data/effect_fresh_state.xml").c_str()));
    ZXmlItem* item = doc.FindSubItem("Analyzer");
    // Stops the test here if the document did not load or has no such item, because the pointer is
    // dereferenced below.
    ASSERT_NE(item, nullptr);
    Advanced a;
    Load(a, *item);
    EXPECT_FALSE(a.enabled);
    EXPECT_EQ(a.alpha, 0.5);
    EXPECT_EQ(a.overlap, 4);
    EXPECT_EQ(a.fftSizeIndex, 2);
    EXPECT_EQ(a.channelMode, Advanced::Mix);
    EXPECT_TRUE(a.enableWhenHidden);
    EXPECT_TRUE(a.slots[0].enabled && a.slots[0].fill && a.slots[0].peaks && a.slots[0].overrideColor);
    EXPECT_FALSE(a.slots[1].enabled);
    EXPECT_EQ(a.sonogramAlpha, 1.0);
    // Saved again, every attribute of the older item comes back with the same text.
    ZXmlItem again;
    Saved(a, again);
    // The comparison runs one way only: keys that the new document has in addition are accepted.
    // It covers the attributes of the item itself, not those of its sub-items, and a key that was
    // lost shows as "-".
    for (int32_t i = 0; i < item->GetAttributeCount(); ++i) {
        const ZAttribute& at = *item->GetAttributes()[i];
        EXPECT_EQ(Utf8(again.GetAttribute(at.name, "-")), Utf8(at.value)) << Utf8(at.name);
    }
}

// ---- comparison -------------------------------------------------------------------------------

TEST(AdvancedComparison, TheHexadecimalFormOfTheSpectrum) {
    float ones[1024];
    std::fill(ones, ones + 1024, 1.0f);
    ZXmlItem item;
    item.SetName("BrisennSpectrum");
    Advanced::StoreSpectrum(ones, ZStoreArchive(ZStoreArchive::Save, &item));
    // Every float is written as its four bytes in memory order, two digits a byte. 1.0f is
    // 0x3F800000, which little-endian gives 00 00 80 3F, and 1024 values of 8 digits make 8192.
    std::string expected;
    for (int i = 0; i < 1024; ++i)
        expected += "0000803F";
    EXPECT_EQ(Utf8(item.Text()), expected);

    // Starting from zeros makes sure that the ones checked below come from the load.
    float back[1024] = {};
    Advanced::StoreSpectrum(back, ZStoreArchive(ZStoreArchive::Load, &item));
    EXPECT_EQ(back[0], 1.0f);
    EXPECT_EQ(back[1023], 1.0f);

    // Not finite or below zero: 0. Anything but 8192 hexadecimal digits: all zeros.
    std::string text = expected;
    // Value i occupies the eight digits from 8 * i, so these three edits hit values 0, 1 and 2.
    // Value 3 stays 1.0, which shows that a bad value is replaced alone and does not spoil the
    // rest.
    text.replace(0, 8, "0000C07F");  // NaN
    text.replace(8, 8, "0000807F");  // infinity
    text.replace(16, 8, "000080BF"); // -1
    item.SetText(ZString::Copy8Bit(text.c_str()));
    Advanced::StoreSpectrum(back, ZStoreArchive(ZStoreArchive::Load, &item));
    EXPECT_EQ(back[0], 0.0f);
    EXPECT_EQ(back[1], 0.0f);
    EXPECT_EQ(back[2], 0.0f);
    EXPECT_EQ(back[3], 1.0f);
    // The bad texts are one byte short, half a byte short, one byte too long, and of the right
    // length but without hexadecimal digits.
    for (const std::string& bad :
         {expected.substr(0, 8190), expected.substr(0, 8191), expected + "00", std::string(8192, 'G')}) {
        // Filled with 5 so that a loader that merely returned early on a bad text would be caught:
        // it has to write the zeros itself.
        std::fill(back, back + 1024, 5.0f);
        item.SetText(ZString::Copy8Bit(bad.c_str()));
        Advanced::StoreSpectrum(back, ZStoreArchive(ZStoreArchive::Load, &item));
        for (float v : back)
            ASSERT_EQ(v, 0.0f) << bad.size();
    }
}

TEST(AdvancedComparison, CopyInOneAnalyzerAndPasteInAnotherShowsTheSameCurve) {
    ShownAnalyzer one, two;
    one.Feed(LoadSignal("sine_1k.wav"));
    // A known text on the clipboard makes it visible below whether the copy wrote anything.
    ZClipboard::SetText("before");
    // No enabled slot: nothing is copied.
    one.analyzer.slots[0].enabled = false;
    one.analyzer.OnCompareCopy();
    EXPECT_EQ(Utf8(ZClipboard::GetText()), "before");
    one.analyzer.slots[0].enabled = true;
    one.analyzer.OnCompareCopy();

    EXPECT_FALSE(two.analyzer.comparison.enabled);
    two.analyzer.OnComparePaste();
    EXPECT_TRUE(two.analyzer.comparison.enabled);
    EXPECT_TRUE(two.analyzer.GetComparisonCurve().IsVisible());
    // Both curves are computed after the paste, so the loop compares what each analyzer would
    // draw, the live slot in one and the pasted comparison in the other.
    one.analyzer.UpdateGraphs();
    two.analyzer.UpdateGraphs();
    const auto& live = one.analyzer.GetCurve(0, 0).spectrum;
    const auto& pasted = two.analyzer.GetComparisonCurve().spectrum;
    for (int i = 0; i < 1024; ++i)
        ASSERT_FLOAT_EQ(pasted[i], live[i]) << i;

    // The comparison travels with the settings.
    ZXmlItem item;
    Saved(two.analyzer, item);
    Advanced three;
    Load(three, item);
    EXPECT_TRUE(three.comparison.enabled);
    // Exact equality is right here, because the hexadecimal form keeps all bits of a finite,
    // non-negative float.
    EXPECT_EQ(three.comparisonSpectrum[600], two.analyzer.comparisonSpectrum[600]);

    // A clipboard without the format changes nothing.
    ZClipboard::SetText("plain");
    Advanced four;
    four.OnComparePaste();
    EXPECT_FALSE(four.comparison.enabled);
}

// A processing lock that looks at the clipboard each time it is let go.
class WatchingLock : public ZSynchronizer {
public:
    int32_t Lock(int32_t timeout) override {
        // Counts nested holds, so that Unlock can tell the outermost release from the inner ones.
        ++depth;
        return lock.Lock(timeout);
    }
    void Unlock() override {
        // Only the outermost release is examined, and before the inner lock is let go. Anything
        // found on the clipboard at this point was therefore put there while the lock was held.
        if (--depth == 0) {
            ZBuffer data;
            try {
                // Asking for a format the clipboard lacks may throw. That is the wanted outcome
                // here, so the exception is swallowed and data stays empty.
                ZClipboard::GetData(ZClipboard::RegisterFormat("BrisennResults"), data);
            } catch (const ZException&) {
            }
            // Once true, the flag stays true, so a later clean release cannot hide an earlier copy
            // under the lock.
            copiedWhileHeld = copiedWhileHeld || data.GetSize() > 0;
            ++releases;
        }
        lock.Unlock();
    }
    ZLock lock;
    int depth = 0, releases = 0;
    bool copiedWhileHeld = false;
};

TEST(AdvancedComparison, CopyingReleasesTheProcessingLockBeforeTheClipboard) {
    // Declared before the analyzer, so it is destroyed after it.
    WatchingLock lock;
    ShownAnalyzer s;
    s.Feed(LoadSignal("sine_1k.wav"));
    s.analyzer.SetLock(&lock);
    // Replaces results that an earlier copy may have left on the clipboard. WatchingLock would
    // take those for a copy made under the lock.
    ZClipboard::SetText("empty");
    s.analyzer.OnCompareCopy(0);
    EXPECT_GT(lock.releases, 0);
    EXPECT_FALSE(lock.copiedWhileHeld); // the audio thread never waits for the clipboard
    // A successful paste proves that the copy did happen. Without it, a copy that did nothing
    // would also leave copiedWhileHeld false.
    Advanced other;
    other.OnComparePaste();
    EXPECT_TRUE(other.comparison.enabled);
    s.analyzer.SetLock(nullptr);
}

// A loaded document takes effect at the next application, whichever handler makes it: a paste
// after loading a new FFT size must size the inputs with the core, or the live curves go blank.
TEST(AdvancedComparison, APasteAfterLoadingAnotherFFTSizeKeepsTheLiveCurve) {
    ShownAnalyzer s;
    const std::vector<float> sine = LoadSignal("sine_1k.wav");
    s.Feed(sine);
    s.analyzer.OnCompareCopy(0);
    ZXmlItem item;
    Saved(s.analyzer, item);
    // Only the FFT size differs from the analyzer's own saved state, so whatever changes after the
    // paste comes from the size.
    item.SetAttribute("FFTSize", ZString("16384"));
    Load(s.analyzer, item);
    s.analyzer.OnComparePaste();
    ASSERT_EQ(s.analyzer.GetFFTSize(), 16384);
    s.Feed(sine);
    s.Feed(sine);
    s.analyzer.UpdateGraphs();
    // An input that was not configured again after a size change delivers zeros only, so a single
    // point above zero shows that the inputs follow the new size.
    EXPECT_GT(
        *std::max_element(s.analyzer.GetCurve(0, 0).spectrum, s.analyzer.GetCurve(0, 0).spectrum + 1024),
        0.0f);
    EXPECT_TRUE(s.analyzer.GetComparisonCurve().IsVisible());
}

} // namespace
