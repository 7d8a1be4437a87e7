// The effect's share of the plug-in state document: the fresh document against its golden copy,
// round trips, and the older documents (three bands, gain doubling) loaded through LoadSettings.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "io/ZMemoryStream.h"
#include "io/ZXmlItem.h"
#include "tests/equalizer/EngineTestText.h"
#include "tests/equalizer/effect/EffectFixture.h"

namespace {

using Effect = TorvaneAudioEffectPlugin;
// Band positions are log10 of the frequency in Hz, so 3 stands for 1 kHz. These limits are where
// the outer bands of the out-of-range document have to land.
constexpr double Lo = TorvaneBase::MinPosition;
constexpr double Hi = TorvaneBase::MaxPosition;

std::string DataPath(const char* name) {
    return std::string(VANDREL_SOURCE_DIR) + "/tests/equalizer/data/" + name;
}

// The text is taken by pointer and size, so the stream's data needs no terminating zero.
std::string Written(const ZXmlItem& item) {
    ZMemoryStream stream;
    item.WriteToStream(stream, false);
    return std::string(reinterpret_cast<const char*>(stream.GetData()), size_t(stream.GetSize()));
}

// Comparing two effects through this text covers whatever SaveSettings writes without naming the
// fields. A field it leaves out goes unnoticed, so the round-trip test also reads some values
// directly.
std::string Saved(Effect& effect) {
    ZXmlItem item;
    item.SetName("settings");
    effect.SaveSettings(item);
    return Written(item);
}

// Every attribute and sub-item of the golden item is in the actual one with the same text; with
// exact, nothing else is. The analyzer's item is compared as a subset: its settings grow with it.
::testing::AssertionResult Matches(const ZXmlItem& golden, const ZXmlItem& actual, bool exact,
                                   const std::string& path) {
    // Element names are compared without regard to case, while attribute values below must match
    // exactly.
    if (ZString::CompareNoCase(golden.Name(), actual.Name()) != 0)
        return ::testing::AssertionFailure() << path << ": element " << Utf8(actual.Name());
    for (int32_t i = 0; i < golden.GetAttributeCount(); ++i) {
        const ZAttribute& a = *golden.GetAttributes()[i];
        // An absent attribute reads as this marker, whose control character XML 1.0 does not allow
        // in a value. So an absent attribute differs from one that is present but empty.
        const ZString none("\x01missing");
        const ZString value = actual.GetAttribute(a.name, none);
        if (Utf8(value) != Utf8(a.value))
            return ::testing::AssertionFailure()
                   << path << "@" << Utf8(a.name) << ": " << Utf8(value) << " instead of " << Utf8(a.value);
    }
    // The loop above has found the golden attributes in the actual item, so a differing count
    // means extra ones: 3 golden against 4 actual fails here, though the 3 agreed.
    if (exact && golden.GetAttributeCount() != actual.GetAttributeCount())
        return ::testing::AssertionFailure() << path << ": " << actual.GetAttributeCount() << " attributes";
    if (exact && golden.GetSubItemCount() != actual.GetSubItemCount())
        return ::testing::AssertionFailure() << path << ": " << actual.GetSubItemCount() << " sub-items";
    // The index j moves forward and is not reset, so sub-items pair up in document order and
    // repeated names pair first with first. Golden A, B matches actual A, X, B when exact is off,
    // but fails against B, A: finding A uses up both items and B is then missing.
    int32_t j = 0;
    for (int32_t i = 0; i < golden.GetSubItemCount(); ++i) {
        const ZXmlItem& g = *golden.GetSubItemAt(i);
        while (j < actual.GetSubItemCount() &&
               ZString::CompareNoCase(actual.GetSubItemAt(j)->Name(), g.Name()) != 0)
            ++j;
        if (j == actual.GetSubItemCount())
            return ::testing::AssertionFailure() << path << ": no " << Utf8(g.Name());
        // Once the flag is dropped it stays off for everything below the analyzer, because the
        // recursion passes on the already reduced value.
        const bool analyzer = ZString::CompareNoCase(g.Name(), ZString("Analyzer")) == 0;
        auto r = Matches(g, *actual.GetSubItemAt(j), exact && !analyzer, path + "/" + Utf8(g.Name()));
        if (!r) return r;
        ++j;
    }
    return ::testing::AssertionSuccess();
}

TEST(EffectState, FreshDocumentMatchesItsGoldenAndLoadsBackToTheSameState) {
    Effect fresh;
    ZXmlItem saved;
    saved.SetName("settings");
    // False does not mean failure here: the item this call filled is compared with the golden
    // document next. LoadSettings below is held to the same result.
    EXPECT_FALSE(fresh.SaveSettings(saved));
    ZXmlItem golden;
    golden.LoadFromFile(ZString::Copy8Bit(DataPath("effect_fresh_state.xml").c_str()));
    EXPECT_TRUE(Matches(golden, saved, true, "settings")) << Written(saved);

    // Another effect, changed everywhere the document reaches, takes the fresh state back.
    Effect other;
    // This effect has a format and the fresh one has none, yet their saved texts must be equal at
    // the end, so the format may not show in the document.
    other.SetFormat(2, 44100);
    other.description.parameters[Effect::Gain].v.real.value = 5;
    other.description.parameters[Effect::DryWet].v.real.value = 0.25;
    other.description.parameters[Effect::ParallelMode].v.choice.value = 2;
    other.engine.RandomizeBands(1.0);
    other.engine.highPassLine.position = 2;
    other.analyzer.pre = true;
    other.analyzer.enabled = 1;
    EXPECT_FALSE(other.LoadSettings(golden));
    // This is stricter than Matches: plain text equality includes the analyzer's item, which the
    // golden comparison treats as a subset.
    EXPECT_EQ(Saved(other), Saved(fresh));
    EXPECT_EQ(other.engine.stage.activeSections, 1); // the section list follows the load
}

TEST(EffectState, ChangedStateRoundTrips) {
    Effect a;
    a.SetFormat(2, 48000);
    a.description.parameters[Effect::Gain].v.real.value = -3.5;
    a.description.parameters[Effect::SoftSaturation].v.real.value = 0.25;
    a.description.parameters[Effect::ParallelMode].v.choice.value = 1;
    a.engine.GetBand(1).enabled = 1;
    a.engine.GetBand(1).y = -7;
    a.engine.GetBand(1).type = ZAudioFilters::Notch;
    a.engine.lowPassLine.position = 3.9;
    a.analyzer.pre = true;
    a.analyzer.enableWhenHidden = false;
    ZXmlItem item;
    item.SetName("settings");
    a.SaveSettings(item);
    // The saver marks its documents with "halfgain" 0. Without the mark a load doubles the band
    // gains, and the -7 set above would come back as -14.
    EXPECT_EQ(Utf8(item.GetAttribute("halfgain", "none")), "0");
    Effect b;
    b.LoadSettings(item);
    EXPECT_EQ(Saved(b), Saved(a));
    EXPECT_EQ(b.engine.GetBand(1).y, -7); // "halfgain" 0: not doubled
    EXPECT_TRUE(b.analyzer.pre.load());
    EXPECT_FALSE(b.analyzer.enableWhenHidden.load());
}

TEST(EffectState, OlderDocumentsThroughLoadSettings) {
    struct Band {
        int enabled;
        int type;
        double x, y, q;
    };
    // Maps a shown Q to the stored 0 to 1 scale: 20 gives 0, 0.05 gives 1, and 10 gives (-10 /
    // 19.95)^4, about 0.063. The even power removes the sign of the negative difference.
    const auto Q = [](double shown) { return std::pow((shown - 20) / 19.95, 4.0); };
    const int Peak = ZAudioFilters::Peak, LowShelf = ZAudioFilters::LowShelf,
              HighShelf = ZAudioFilters::HighShelf;
    Effect reference;
    // The expected state of a band that a three-band document does not fill: switched off, with
    // its other fields as a fresh engine has them. Those documents fill bands 0, 3 and 5 and leave
    // 1, 2 and 4 in this state.
    const auto off = [&](int i) {
        const TorvaneBase::BandPoint& b = reference.engine.GetBand(i);
        return Band{0, b.type, b.x, b.y, b.q};
    };
    struct Case {
        const char* file;
        Band bands[6];
        double gain, dryWet; // the parameters read from the same document
    };
    // The first two rows expect the same bands apart from the gains: 3.5, 6 and -4 are kept with
    // "halfgain" 0 and become 7, 12 and -8 without the attribute.
    const Case cases[] = {
        // Three bands with shelf flags on and off; no "halfgain": gains doubled.
        {"legacy_three_band.xml",
         {{1, LowShelf, 2, 7, Q(10)},
          off(1),
          off(2),
          {1, Peak, 3, 12, 0},
          off(4),
          {1, Peak, 3.8, -8, Q(0.7071)}},
         0,
         1},
        // "halfgain" 0 keeps the gains.
        {"legacy_three_band_halfgain0.xml",
         {{1, LowShelf, 2, 3.5, Q(10)},
          off(1),
          off(2),
          {1, Peak, 3, 6, 0},
          off(4),
          {1, Peak, 3.8, -4, Q(0.7071)}},
         0,
         1},
        // Neither attribute: the document's bands with doubled gains.
        {"legacy_no_halfgain.xml",
         {{1, LowShelf, 1.5, 2, Q(0.7071)},
          {1, Peak, 2, -5, Q(0.7071)},
          {1, Peak, 2.5, 0, Q(0.7071)},
          {0, Peak, 3, 8, Q(0.7071)},
          {1, Peak, 3.5, 24, Q(0.7071)},
          {1, HighShelf, 4, -24, Q(0.7071)}},
         0,
         1},
        // Unparsable values read 0, everything is limited to the band ranges, and the missing
        // middle frequency gives 1 kHz.
        {"legacy_out_of_range.xml",
         {{1, Peak, Lo, -24, 1}, off(1), off(2), {1, Peak, 3, 0, 1}, off(4), {1, HighShelf, Hi, 24, 1}},
         0,
         1},
    };
    for (const Case& c : cases) {
        ZXmlItem doc;
        doc.LoadFromFile(ZString::Copy8Bit(DataPath(c.file).c_str()));
        // A new effect for each document keeps bands loaded from one file out of the checks for
        // the next.
        Effect effect;
        effect.SetFormat(2, 44100);
        EXPECT_FALSE(effect.LoadSettings(doc)) << c.file;
        for (int i = 0; i < 6; ++i) {
            const TorvaneBase::BandPoint& b = effect.engine.GetBand(i);
            const Band& x = c.bands[i];
            EXPECT_EQ(b.enabled, x.enabled) << c.file << " band " << i;
            EXPECT_EQ(b.type, x.type) << c.file << " band " << i;
            EXPECT_NEAR(b.x, x.x, 1e-12) << c.file << " band " << i;
            EXPECT_NEAR(b.y, x.y, 1e-12) << c.file << " band " << i;
            EXPECT_NEAR(b.q, x.q, 1e-12) << c.file << " band " << i;
        }
        EXPECT_EQ(effect.description.parameters[Effect::Gain].v.real.value, c.gain) << c.file;
        EXPECT_EQ(effect.description.parameters[Effect::DryWet].v.real.value, c.dryWet) << c.file;
        // The sections were rebuilt from the loaded bands.
        int enabled = 0;
        // The flags are 0 or 1, so their sum counts the enabled bands. The section count is held
        // to a range rather than a fixed number: for the third document, with five bands on, 1 to
        // 5 sections pass.
        for (int i = 0; i < 6; ++i)
            enabled += effect.engine.GetBand(i).enabled;
        EXPECT_GE(effect.engine.stage.activeSections, 1) << c.file;
        EXPECT_LE(effect.engine.stage.activeSections, enabled) << c.file;
    }
    // Pins the helper itself, so that a slip in its formula is not carried silently into the
    // expected values above.
    EXPECT_NEAR(Q(0.7071), 0.874618, 1e-6);
}

} // namespace
