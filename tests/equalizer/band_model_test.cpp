// The band model: defaults, randomisation, the band keys and the engine's state in the document,
// with the limits a load applies to values from outside.

#include <gtest/gtest.h>

#include "tests/equalizer/EngineTestText.h"

#include <cmath>
#include <memory>

#include "core/ZRandomState.h"
#include "equalizer/engine/TorvaneBandImages.h"
#include "equalizer/engine/TorvaneProcessor.h"
#include "graphics/ZBitmap.h"
#include "io/ZXmlItem.h"

using Band = TorvaneBase::BandPoint;

static const double Lo = std::log10(20.0), Hi = std::log10(20000.0);

// Each call builds an independent engine, so a test can create a second one as its reference for
// the default bands.
static std::unique_ptr<TorvaneProcessor> Engine() {
    return std::make_unique<TorvaneProcessor>(true);
}

// HasAttribute has to come first: GetAttribute takes no name and returns the attribute that call
// found. The marker text keeps a missing attribute apart from one that is present but empty.
static ZString Attr(ZXmlItem& item, const char* name) {
    return item.HasAttribute(name) ? item.GetAttribute() : ZString("<absent>");
}

// A state document whose "Graph" holds the given band items (each a list of attribute pairs).
struct Doc {
    ZXmlItem root;
    // Appends to the existing "Graph" and returns the last new point. A count of 0 still creates
    // an empty "Graph" and returns null.
    ZXmlItem* Point(int count = 1) {
        ZXmlItem* graph = root.GetOrAddSubItem("Graph");
        ZXmlItem* last = nullptr;
        for (int i = 0; i < count; ++i)
            last = graph->AddSubItem("point");
        return last;
    }
    ZXmlItem* PointAt(int i) { return root.GetOrAddSubItem("Graph")->GetSubItemAt(i); }
};

TEST(BandModel, FreshEngineHasSixBandsWithOnlyBandThreeEnabled) {
    auto e = Engine();
    ASSERT_EQ(e->GetBandCount(), 6);
    // The shelves sit at the two ends and the four bands between them are type 0, which is saved
    // as "Peak".
    const int types[6] = {ZAudioFilters::LowShelf, 0, 0, 0, 0, ZAudioFilters::HighShelf};
    for (int i = 0; i < 6; ++i) {
        const Band& b = e->GetBand(i);
        // Six bands split the three decades into seven equal steps, leaving a gap at both ends.
        // For index 3 this is 1.30103 + 12 / 7 = 3.0153, or 1035.9 Hz.
        EXPECT_DOUBLE_EQ(b.x, Lo + 3.0 * (i + 1) / 7) << i;
        EXPECT_EQ(b.enabled, i == 3 ? 1 : 0) << i;
        EXPECT_EQ(b.type, types[i]) << i;
        EXPECT_EQ(b.y, 0);
        EXPECT_EQ(b.q, ZDefaultNormalizedQ);
        EXPECT_EQ(b.harmonicsMaximum, 16);
        EXPECT_EQ(b.harmonicsSemitones, 12);
    }
    EXPECT_NEAR(std::pow(10.0, e->GetBand(3).x), 1035.9, 0.05);
    EXPECT_NEAR(std::pow(10.0, e->GetBand(0).x), 53.7, 0.05);
    EXPECT_NEAR(std::pow(10.0, e->GetBand(5).x), 7455.2, 0.05);
    // Without module resources the band images stay empty and construction goes on.
    for (int t = 0; t < 9; ++t)
        EXPECT_TRUE(TorvaneBandImage(t).IsEmpty());
}

// The expected values come from the generator itself, stepped here in the same order.
TEST(BandModel, RandomizeDrawsFromTheSharedStateAndChangesTypesOnlyFromHalf) {
    // 0.49 and 0.5 lie on either side of the amount from which types and enabled states are drawn
    // as well.
    for (double amount : {0.3, 0.49, 0.5, 1.0}) {
        auto e = Engine();
        const uint32_t seed = 12345;
        // Only the local copy s is stepped while the expected bands are worked out, so
        // RandomizeBands still starts from the seed.
        ZRandomState::Set(seed);
        uint32_t s = seed;
        // The 32-bit unsigned overflow is part of the generator: the state wraps modulo 2^32.
        auto step = [&s] { return s = s * 214013u + 2531011u; };
        // Takes bits 16 to 30 of the state, so the result runs from 0 to 1 with both ends
        // possible.
        auto unit = [&] { return double((step() >> 16) & 0x7fff) / 32767.0; };
        auto limit = [](double v, double lo, double hi) { return v < lo ? lo : (v > hi ? hi : v); };
        Band expected[6];
        for (int i = 0; i < 6; ++i) {
            expected[i] = e->GetBand(i);
            Band& b = expected[i];
            // The draw order is fixed: x, y, q, then type and enabled. Each offset lies between
            // plus and minus its scale times the amount, so 0.3 moves x by up to 0.9 decades and y
            // by up to 7.2 dB before limiting.
            b.x = limit(b.x + 3 * amount * (2 * unit() - 1), Lo, Hi);
            b.y = limit(b.y + 24 * amount * (2 * unit() - 1), -24, 24);
            b.q = limit(b.q + amount * (2 * unit() - 1), 0, 1);
            if (amount >= 0.5) {
                // All 16 upper bits count here, without the 15-bit mask used elsewhere. The mask
                // would change the result: 32768 % 9 is 8, but masked it becomes 0.
                b.type = int((step() >> 16) % 9);
                b.enabled = ((step() >> 16) & 0x7fff) % 2;
            }
        }
        e->RandomizeBands(amount);
        bool typeOrEnabledChanged = false;
        for (int i = 0; i < 6; ++i) {
            const Band& b = e->GetBand(i);
            EXPECT_DOUBLE_EQ(b.x, expected[i].x) << amount << " band " << i;
            EXPECT_DOUBLE_EQ(b.y, expected[i].y);
            EXPECT_DOUBLE_EQ(b.q, expected[i].q);
            EXPECT_EQ(b.type, expected[i].type);
            EXPECT_EQ(b.enabled, expected[i].enabled);
            Band fresh = Engine()->GetBand(i);
            typeOrEnabledChanged |= b.type != fresh.type || b.enabled != fresh.enabled;
        }
        EXPECT_EQ(typeOrEnabledChanged, amount >= 0.5) << amount;
        // Equal final states show that the engine made the same number of draws: 18 for six bands
        // below one half, 30 from there on. Building the reference engines in the loop must not
        // draw either.
        EXPECT_EQ(ZRandomState::Get(), s);
    }
}

TEST(BandModel, DefaultBandSavesOnlyPositionQAndType) {
    Band b;
    b.x = 3;
    b.y = -2.5;
    ZXmlItem item;
    b.Store(ZStoreArchive(ZStoreArchive::Save, &item));
    ASSERT_EQ(item.GetAttributeCount(), 4);
    EXPECT_EQ(Utf8(Attr(item, "x")), "3");
    EXPECT_EQ(Utf8(Attr(item, "y")), "-2.5");
    // The document holds the Q that is shown, with six decimals, not the normalized value kept in
    // the band.
    EXPECT_EQ(Utf8(Attr(item, "q")), "0.707107");
    EXPECT_EQ(Utf8(Attr(item, "type")), "Peak");
    // The "Harmonics" item is written even when all its flags have their default and it carries no
    // attributes.
    ASSERT_EQ(item.GetSubItemCount(), 1);
    EXPECT_EQ(Utf8(item.GetSubItemAt(0)->GetName()), "Harmonics");
    EXPECT_EQ(item.GetSubItemAt(0)->GetAttributeCount(), 0);
}

TEST(BandModel, NonDefaultBandRoundTrips) {
    Band b;
    b.x = 2.5;
    b.y = 7.25;
    b.enabled = 0;
    b.q = 0.3;
    b.type = ZAudioFilters::HighPass6;
    b.order = 4;
    b.harmonicsDepth = -0.5;
    b.harmonicsMaximum = 7;
    b.harmonicsSemitones = 19;
    b.harmonicsLinear = 1;
    b.left = 0;
    b.right = 0;
    // The first and last flags are cleared to cover both ends of the array.
    b.harmonicFlags[0] = 0;
    b.harmonicFlags[15] = 0;
    ZXmlItem item;
    b.Store(ZStoreArchive(ZStoreArchive::Save, &item));
    EXPECT_EQ(Utf8(Attr(*item.FindSubItem("Harmonics"), "Item0")), "0");
    // Flags that are still 1 are left out, so only the two cleared ones appear. The depth, count
    // and semitones are attributes of the band item itself, under keys such as "Harmonics.Depth".
    EXPECT_EQ(item.FindSubItem("Harmonics")->GetAttributeCount(), 2);

    // Loading into a new band exposes a field that was not saved or not read: harmonicsMaximum,
    // for one, would stay at 16 instead of 7.
    Band r;
    r.Store(ZStoreArchive(ZStoreArchive::Load, &item));
    EXPECT_EQ(r.x, b.x);
    EXPECT_EQ(r.y, b.y);
    EXPECT_EQ(r.enabled, 0);
    // A normalized 0.3 is written as a Q of about 5.235, and rounding that text moves the value
    // slightly on the way back.
    EXPECT_NEAR(r.q, 0.3, 1e-5); // through the six-decimal Q text
    EXPECT_EQ(r.type, b.type);
    EXPECT_EQ(r.order, 4);
    EXPECT_EQ(r.harmonicsDepth, -0.5);
    EXPECT_EQ(r.harmonicsMaximum, 7);
    EXPECT_EQ(r.harmonicsSemitones, 19);
    EXPECT_EQ(r.harmonicsLinear, 1);
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.right, 0);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(r.harmonicFlags[i], (i == 0 || i == 15) ? 0 : 1) << i;
}

TEST(BandModel, LoadReadsNamesAndMissingKeysAsSpecified) {
    struct Case {
        const char* type; // nullptr: no "type"
        int expectedType;
    };
    // Type names match without regard to case, and a name that is not accepted gives type 0. A
    // missing type is different: it leaves the band's type alone.
    const Case cases[] = {{"lowshelf", ZAudioFilters::LowShelf},
                          {"HighPass6", ZAudioFilters::HighPass6},
                          {"AllPass", 0},
                          {"Bogus", 0},
                          {nullptr, ZAudioFilters::Notch}};
    for (const Case& c : cases) {
        ZXmlItem item;
        if (c.type) item.SetAttribute("type", c.type);
        Band b;
        // Starting from a type other than 0 tells a load that wrote 0 from one that wrote nothing.
        b.type = ZAudioFilters::Notch;
        b.x = 2;
        b.y = 3;
        b.Store(ZStoreArchive(ZStoreArchive::Load, &item));
        EXPECT_EQ(b.type, c.expectedType) << (c.type ? c.type : "(none)");
        EXPECT_EQ(b.x, 2); // absent: unchanged
        EXPECT_EQ(b.y, 3);
        EXPECT_EQ(b.q, 1); // absent Q reads as 0, limited to q = 1
        EXPECT_EQ(b.enabled, 1);
        EXPECT_EQ(b.harmonicsMaximum, 16);
    }
}

// Values from outside are limited to their ranges; numbers that are not finite take the field's
// default (or leave the position as it was).
TEST(BandModel, LoadLimitsOutsideValues) {
    // Each row sets exactly one of the two member pointers, real or integer, to name the field
    // that its key loads into.
    struct Case {
        const char* key;
        const char* text;
        double Band::*real;
        int32_t Band::*integer;
        double expected;
    };
    const Case cases[] = {
        {"Order", "40", nullptr, &Band::order, 9},
        {"Order", "-3", nullptr, &Band::order, 0},
        {"Harmonics.Depth", "2", &Band::harmonicsDepth, nullptr, 1},
        {"Harmonics.Depth", "-7", &Band::harmonicsDepth, nullptr, -1},
        {"Harmonics.Depth", "1e999", &Band::harmonicsDepth, nullptr, 0},
        {"Harmonics.MaxCount", "1000", nullptr, &Band::harmonicsMaximum, 16},
        {"Harmonics.MaxCount", "0", nullptr, &Band::harmonicsMaximum, 1},
        {"Harmonics.Semitones", "0.25", &Band::harmonicsSemitones, nullptr, 1},
        {"Harmonics.Semitones", "100", &Band::harmonicsSemitones, nullptr, 48},
        {"Harmonics.Semitones", "1e999", &Band::harmonicsSemitones, nullptr, 12},
        {"x", "12", &Band::x, nullptr, Hi},
        {"x", "-5", &Band::x, nullptr, Lo},
        {"x", "1e999", &Band::x, nullptr, 2.0},
        {"y", "1e300", &Band::y, nullptr, 24},
        {"y", "-1e999", &Band::y, nullptr, -1.5},
        {"q", "1e999", &Band::q, nullptr, ZDefaultNormalizedQ},
        {"q", "nan", &Band::q, nullptr, 1},
        {"q", "-1e9", &Band::q, nullptr, 1},
        {"q", "20", &Band::q, nullptr, 0},
        {"q", "100", &Band::q, nullptr, 1}, // folds back past Q 20: (80 / 19.95)^4, limited
    };
    for (const Case& c : cases) {
        ZXmlItem item;
        // Gives every row a valid Q first; the rows that test "q" then overwrite it, since both
        // calls set the same attribute.
        item.SetAttribute("q", "1");
        item.SetAttribute(c.key, c.text);
        Band b;
        // These two values are what the rows with a position that is not finite expect to find
        // unchanged.
        b.x = 2;
        b.y = -1.5;
        b.Store(ZStoreArchive(ZStoreArchive::Load, &item));
        const double got = c.real ? b.*(c.real) : double(b.*(c.integer));
        EXPECT_DOUBLE_EQ(got, c.expected) << c.key << " = " << c.text;
    }
}

TEST(BandModel, EngineLoadTakesSixPointsAndResetsOtherCounts) {
    // Only a count of exactly six is taken. With 5 points nothing is loaded in part: band 0 must
    // return to its default 1.7296, not take the 2.0 of the first point.
    for (int count : {0, 5, 6, 7}) {
        Doc doc;
        doc.Point(count);
        for (int i = 0; i < count; ++i) {
            doc.PointAt(i)->SetAttribute("x", 2.0 + 0.1 * i);
            doc.PointAt(i)->SetAttribute("y", 5.0);
            doc.PointAt(i)->SetAttribute("type", "Notch");
        }
        auto e = Engine();
        e->GetBand(2).y = 9; // any earlier state is replaced
        // The addresses are noted before the load to show that bands are refilled in place rather
        // than replaced.
        const Band* before[6];
        for (int i = 0; i < 6; ++i)
            before[i] = &e->GetBand(i);
        e->Store(ZStoreArchive(ZStoreArchive::Load, &doc.root));
        ASSERT_EQ(e->GetBandCount(), 6);
        // The same band objects: values bound to a band's fields stay valid across a load.
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(&e->GetBand(i), before[i]) << count << " band " << i;
        auto fresh = Engine();
        for (int i = 0; i < 6; ++i) {
            const Band& b = e->GetBand(i);
            if (count == 6) {
                EXPECT_DOUBLE_EQ(b.x, 2.0 + 0.1 * i);
                EXPECT_EQ(b.y, 5);
                EXPECT_EQ(b.type, ZAudioFilters::Notch);
                EXPECT_EQ(b.enabled, 1);
            } else {
                EXPECT_EQ(b.x, fresh->GetBand(i).x) << count;
                EXPECT_EQ(b.y, 0) << count;
                EXPECT_EQ(b.type, fresh->GetBand(i).type) << count;
                EXPECT_EQ(b.enabled, i == 3 ? 1 : 0) << count;
            }
        }
    }
}

TEST(BandModel, EngineStateRoundTripsAndOmitsDefaults) {
    auto e = Engine();
    ZXmlItem saved;
    e->Store(ZStoreArchive(ZStoreArchive::Save, &saved));
    EXPECT_FALSE(saved.HasAttribute("AutoListenEnabled"));
    EXPECT_FALSE(saved.HasAttribute("HighPassF"));
    EXPECT_FALSE(saved.HasAttribute("LowPassF"));
    // Unlike the line positions, the slope names are written even at their defaults. An order n
    // reads as 12 * n dB, so 1 is "HP 12" and 4 is "HP 48", while order 0 stands for 6 dB.
    EXPECT_EQ(Utf8(Attr(saved, "HighPassType")), "HP 12");
    EXPECT_EQ(Utf8(Attr(saved, "LowPassType")), "LP 12");
    EXPECT_EQ(saved.FindSubItem("Graph")->GetSubItemCount(), 6);

    e->autoListen = 1;
    e->highPassLine.position = 2;
    e->lowPassLine.position = 4;
    e->highPassOrder = 4;
    e->lowPassOrder = 0;
    e->GetBand(1).y = 12;
    ZXmlItem again;
    e->Store(ZStoreArchive(ZStoreArchive::Save, &again));
    // If the second save appended its points, the list would hold twelve, and a load would reset
    // the bands because the count is not six.
    e->Store(ZStoreArchive(ZStoreArchive::Save, &again)); // saving twice keeps one list
    EXPECT_EQ(again.FindSubItem("Graph")->GetSubItemCount(), 6);
    EXPECT_EQ(Utf8(Attr(again, "HighPassType")), "HP 48");
    EXPECT_EQ(Utf8(Attr(again, "LowPassType")), "LP 6");

    auto r = Engine();
    r->Store(ZStoreArchive(ZStoreArchive::Load, &again));
    EXPECT_EQ(r->autoListen, 1);
    EXPECT_EQ(r->highPassLine.position, 2);
    EXPECT_EQ(r->lowPassLine.position, 4);
    EXPECT_EQ(r->highPassOrder, 4);
    EXPECT_EQ(r->lowPassOrder, 0);
    EXPECT_EQ(r->GetBand(1).y, 12);
}

TEST(BandModel, EngineLoadOfLinesAndSlopes) {
    struct Case {
        const char* highF;
        const char* highType;
        double position;
        int order;
    };
    // A null entry leaves that attribute out of the document.
    const Case cases[] = {
        {nullptr, nullptr, Lo, 1},  // absent: off position, order kept
        {"2.5", "HP 108", 2.5, 9},  // read
        {"2.5", "Steep", 2.5, 0},   // unknown slope name: order 0
        {"9", "hp 24", Hi, 2},      // limited to the graph's range; names fold case
        {"-1e999", nullptr, Lo, 1}, // not finite: the off position
    };
    for (const Case& c : cases) {
        Doc doc;
        if (c.highF) doc.root.SetAttribute("HighPassF", c.highF);
        if (c.highType) doc.root.SetAttribute("HighPassType", c.highType);
        auto e = Engine();
        e->Store(ZStoreArchive(ZStoreArchive::Load, &doc.root));
        EXPECT_DOUBLE_EQ(e->highPassLine.position, c.position) << (c.highF ? c.highF : "(none)");
        EXPECT_EQ(e->highPassOrder, c.order);
        EXPECT_DOUBLE_EQ(e->lowPassLine.position, Hi);
        e->sampleRate = 48000;
        // The stage flags are checked only after Update, which sets them from the loaded line
        // positions.
        e->Update();
        // A line counts as on once it is more than 0.01 above the lower end, about 20.5 Hz. The
        // low-pass line has no attribute in these documents, so it rests at the upper end and
        // stays off.
        EXPECT_EQ(e->stage.highPassOn, c.position > Lo + 0.01);
        EXPECT_FALSE(e->stage.lowPassOn);
    }
}

TEST(BandModel, AreasElementIsKeptAsRead) {
    Doc doc;
    ZXmlItem* areas = doc.root.GetOrAddSubItem("Areas");
    areas->SetAttribute("RowHeight", 31);
    ZXmlItem* area = areas->AddSubItem("Item");
    area->SetAttribute("Name", "Vocals");
    area->AddSubItem("Min")->SetAttribute("value", 2.5);
    auto e = Engine();
    e->Store(ZStoreArchive(ZStoreArchive::Load, &doc.root));

    // Saving into a new, empty item means that "Areas" can only come from what the engine kept at
    // the load, nested items and attributes included.
    ZXmlItem saved;
    e->Store(ZStoreArchive(ZStoreArchive::Save, &saved));
    ZXmlItem* out = saved.FindSubItem("Areas");
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(Utf8(Attr(*out, "RowHeight")), "31");
    ASSERT_EQ(out->GetSubItemCount(), 1);
    EXPECT_EQ(Utf8(Attr(*out->GetSubItemAt(0), "Name")), "Vocals");
    ZXmlItem* minimum = out->GetSubItemAt(0)->FindSubItem("Min");
    ASSERT_NE(minimum, nullptr);
    EXPECT_EQ(Utf8(Attr(*minimum, "value")), "2.5");
}

TEST(BandModel, ValueQShowsAndReadsTheShownQ) {
    double q = ZDefaultNormalizedQ;
    // The value is bound to q by address: it shows and reads Q but writes the normalized number,
    // which runs the other way, from 0 at Q 20 to 1 at Q 0.05.
    TorvaneBase::ZValueQ value(&q);
    EXPECT_EQ(Utf8(value.FormatValue()), "0.71");
    struct Case {
        const char* text;
        double q;
    };
    // Typed entries are limited to the Q range before they are converted, so 25 and 100 both give
    // 0. A "q" of 100 in a document is converted first and ends at 1.
    const Case cases[] = {{"20", 0}, {"0.05", 1}, {"0", 1}, {"100", 0}, {"25", 0}, {"-4", 1}, {"abc", 1}};
    for (const Case& c : cases) {
        // ParseText returns true only when the value changes, so each case starts from 0.5, which
        // none of the texts produces.
        q = 0.5;
        EXPECT_TRUE(value.ParseText(c.text)) << c.text;
        EXPECT_NEAR(q, c.q, 1e-12) << c.text;
    }
    q = 0.5;
    EXPECT_TRUE(value.ParseText("0.70710678"));
    EXPECT_NEAR(q, ZDefaultNormalizedQ, 1e-8);
    EXPECT_FALSE(value.ParseText("0.70710678")); // unchanged
}
