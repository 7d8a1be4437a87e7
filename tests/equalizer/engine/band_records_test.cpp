// The band records as documents from outside give them: the folded Q, types beyond the readable
// nine, the harmonic switches in both forms, and the band list through the point list's fixed
// and resizable stores with the list's own limits.

#include <gtest/gtest.h>

#include "tests/equalizer/EngineTestText.h"

#include <cmath>
#include <functional>

#include "equalizer/engine/TorvaneProcessor.h"
#include "equalizer/filters/ZBandMapping.h"
#include "io/ZMemoryStream.h"
#include "io/ZXmlItem.h"

using Band = TorvaneBase::BandPoint;

namespace {

// GetAttribute without a name returns what the HasAttribute call before it found, so the two have
// to stay in this order. The marker tells an absent attribute from an empty one.
ZString Attr(ZXmlItem& item, const char* name) {
    return item.HasAttribute(name) ? item.GetAttribute() : ZString("<absent>");
}

// A band whose fields all differ from a fresh one's, so a load shows what it changed.
Band Prepared() {
    Band b;
    b.x = 2.5;
    b.y = 3;
    b.type = ZAudioFilters::Notch;
    // Index 7 is harmonic 8. A document with a Harmonics item must switch it on again, since a
    // switch the item does not mention reads as 1. A document without that item must leave it off.
    b.harmonicFlags[7] = 0;
    return b;
}

} // namespace

TEST(BandRecords, LoadOfOutsideDocuments) {
    struct Case {
        const char* what;
        std::function<void(ZXmlItem&)> document;
        std::function<void(Band&)> before; // on top of Prepared()
        std::function<void(const Band&)> check;
    };
    // Item numbers count from 0 and harmonics from 1, so Item3 is harmonic 4. The three rows using
    // this check write the same switch as an attribute, as a sub-item and as both.
    auto harmonicsOnlyFourOff = [](const Band& b) {
        for (int i = 0; i < 16; ++i)
            EXPECT_EQ(b.harmonicFlags[i], i == 3 ? 0 : 1) << "harmonic " << i + 1;
    };
    const Case cases[] = {
        {"q 30 folds back", [](ZXmlItem& d) { d.SetAttribute("q", "30"); }, nullptr,
         [](const Band& b) {
             // The load applies the fourth power to 30 - 20 just as it would to 10 - 20, so 30
             // gives the same 0.063 as 10. ZNormalizedFromQ differs: it limits its input first and
             // returns 0 for 30. Farther out the result is cut to 1, even for 1e80, whose fourth
             // power overflows a double.
             EXPECT_NEAR(b.q, std::pow(10 / 19.95, 4.0), 1e-12);
             EXPECT_NEAR(b.q, 0.0625, 0.001);
             EXPECT_NEAR(ZQFromNormalized(b.q), 10, 1e-9) << "shown as the Q mirrored at 20";
         }},
        {"q far above 20: the narrowest", [](ZXmlItem& d) { d.SetAttribute("q", "1e80"); }, nullptr,
         [](const Band& b) { EXPECT_EQ(b.q, 1); }},
        {"q far below 0: the narrowest", [](ZXmlItem& d) { d.SetAttribute("q", "-1e300"); }, nullptr,
         [](const Band& b) { EXPECT_EQ(b.q, 1); }},
        {"no q: the narrowest", [](ZXmlItem&) {}, [](Band& b) { b.q = 0.2; },
         [](const Band& b) { EXPECT_EQ(b.q, 1); }},
        {"type 9 without a stored type", [](ZXmlItem&) {}, [](Band& b) { b.type = ZAudioFilters::AllPass; },
         [](const Band& b) { EXPECT_EQ(b.type, 8); }},
        {"type 10 with an empty name", [](ZXmlItem& d) { d.SetAttribute("type", ""); },
         [](Band& b) { b.type = ZAudioFilters::AllPass6; }, [](const Band& b) { EXPECT_EQ(b.type, 0); }},
        {"Item3 attribute", [](ZXmlItem& d) { d.AddSubItem("Harmonics")->SetAttribute("Item3", "0"); },
         nullptr, harmonicsOnlyFourOff},
        {"Item3 sub-item",
         [](ZXmlItem& d) { d.AddSubItem("Harmonics")->AddSubItem("Item3")->SetAttribute("value", "0"); },
         nullptr, harmonicsOnlyFourOff},
        {"the sub-item before the attribute",
         [](ZXmlItem& d) {
             // With both forms present the sub-item wins: Item5 is 0 as an attribute and 1 as a
             // sub-item, and ends up on. An Item3 sub-item without a value decides nothing, so the
             // attribute's 0 remains.
             ZXmlItem* h = d.AddSubItem("Harmonics");
             h->SetAttribute("Item3", "0");
             h->SetAttribute("Item5", "0");
             h->AddSubItem("Item5")->SetAttribute("value", "1");
             h->AddSubItem("Item3"); // without a value: the attribute holds
         },
         nullptr, harmonicsOnlyFourOff},
        {"no Harmonics", [](ZXmlItem&) {}, [](Band& b) { b.harmonicFlags[3] = 0; },
         [](const Band& b) {
             // Index 3 was cleared by this row and index 7 by Prepared; with no Harmonics item the
             // load has to leave both as they were.
             for (int i = 0; i < 16; ++i)
                 EXPECT_EQ(b.harmonicFlags[i], i == 3 || i == 7 ? 0 : 1) << "harmonic " << i + 1;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ZXmlItem document;
        document.SetName("EqBand");
        c.document(document);
        // Counted before the load, because a lookup that created a missing item such as Harmonics
        // would change the document while reading it.
        const int32_t subItems = document.GetSubItemCount();
        Band b = Prepared();
        // Rows that pass nullptr have an empty function here, and calling one would throw.
        if (c.before) c.before(b);
        b.Store(ZStoreArchive(ZStoreArchive::Load, &document));
        c.check(b);
        // No row writes an x attribute, so the position from Prepared must survive each load.
        EXPECT_EQ(b.x, 2.5) << "absent: unchanged";
        EXPECT_EQ(document.GetSubItemCount(), subItems) << "the document is only read";
    }
}

// A band saved into the item it was read from, one of the older form, reads back as saved.
TEST(BandRecords, ASaveIntoAnOlderItemReadsBackAsSaved) {
    ZXmlItem item;
    ZXmlItem* harmonics = item.AddSubItem("Harmonics");
    harmonics->AddSubItem("Item3")->SetAttribute("value", "0");
    harmonics->AddSubItem("Item4")->SetAttribute("value", "1");
    Band b;
    b.Store(ZStoreArchive(ZStoreArchive::Load, &item));
    ASSERT_EQ(b.harmonicFlags[3], 0);
    // Both switches are turned against what the older item holds, 0 to 1 and 1 to 0, so a leftover
    // of either sub-item would show after the next load.
    b.harmonicFlags[3] = 1;
    b.harmonicFlags[4] = 0;
    b.Store(ZStoreArchive(ZStoreArchive::Save, &item));
    // The save has to remove the old sub-items, since a sub-item beats the attribute on reading:
    // the remaining Item3 with 0 would undo the 1 just saved.
    EXPECT_EQ(item.FindSubItem("Harmonics")->GetSubItemCount(), 0);
    Band r;
    r.Store(ZStoreArchive(ZStoreArchive::Load, &item));
    EXPECT_EQ(r.harmonicFlags[3], 1);
    EXPECT_EQ(r.harmonicFlags[4], 0);
}

// Types 9 and 10 have one name, which no load reads back.
TEST(BandRecords, TheAllPassTypesSaveTheirNameAndReadAsPeak) {
    for (int32_t type : {9, 10}) {
        Band b;
        b.type = type;
        ZXmlItem item;
        b.Store(ZStoreArchive(ZStoreArchive::Save, &item));
        EXPECT_EQ(Utf8(Attr(item, "type")), "AllPass");
        Band r;
        // A new band is already a Peak, so the type is moved away first; Peak afterwards then
        // comes from the load.
        r.type = ZAudioFilters::Notch;
        r.Store(ZStoreArchive(ZStoreArchive::Load, &item));
        EXPECT_EQ(r.type, ZAudioFilters::Peak);
    }
}

namespace {

// A list with narrower ranges than the band's own, x from 100 Hz to 1 kHz and y within 6 either
// way. Each point gets its index as y, which tells the points apart and stays inside the range for
// the sizes used here.
struct PointList : ZPullPointList<Band> {
    PointList(int n) {
        minimumX = 2;
        maximumX = 3;
        minimumY = -6;
        maximumY = 6;
        for (int i = 0; i < n; ++i) {
            Add(new Band);
            (*this)[i]->x = 2.5;
            (*this)[i]->y = i;
        }
    }
};

// Two "point" items, the first outside the list's ranges (within the band's own).
ZXmlItem& TwoPoints(ZXmlItem& root) {
    // The items are appended to the root, so a second call on the same root would leave four.
    // Returning the root lets a caller build and load it in one expression.
    ZXmlItem* p = root.AddSubItem("point");
    p->SetAttribute("x", "4");
    p->SetAttribute("y", "-20");
    p->SetAttribute("type", "HighPass");
    p = root.AddSubItem("point");
    p->SetAttribute("x", "2.25");
    p->SetAttribute("y", "1");
    // Q 20 is stored as 0, the far end from the 1 that a missing q gives, so the checks can tell a
    // read value from an absent one.
    p->SetAttribute("q", "20");
    return root;
}

} // namespace

TEST(BandRecords, FixedPointListLoadsIntoItsPointsAndLimitsThem) {
    ZXmlItem root;
    PointList list(3);
    // Kept to show that the fixed store writes into the existing Band objects instead of replacing
    // them, so pointers to its points stay valid across a load.
    const Band* first = list[0];
    list.StoreFixed(ZStoreArchive(ZStoreArchive::Load, &TwoPoints(root)));
    ASSERT_EQ(list.GetCount(), 3);
    EXPECT_EQ(list[0], first);
    // The document's 4 and -20 are cut to the list's 3 and -6.
    EXPECT_EQ(list[0]->x, 3);
    EXPECT_EQ(list[0]->y, -6);
    EXPECT_EQ(list[0]->type, ZAudioFilters::HighPass);
    EXPECT_EQ(list[1]->x, 2.25);
    EXPECT_EQ(list[1]->q, 0);
    EXPECT_EQ(list[2]->y, 2) << "no item: unchanged";

    // Saved back, a second time into the same item: one item per point.
    list.StoreFixed(ZStoreArchive(ZStoreArchive::Save, &root));
    // The root still holds the two items it was loaded from. Saving must reuse them and add one
    // for the third point; appending on each save would leave more than three.
    list.StoreFixed(ZStoreArchive(ZStoreArchive::Save, &root));
    ASSERT_EQ(root.GetSubItemCount(), 3);
    // The limited value is written, not the 4 the document came with.
    EXPECT_EQ(Utf8(Attr(*root.GetSubItemAt(0), "x")), "3");
    EXPECT_EQ(Utf8(Attr(*root.GetSubItemAt(2), "y")), "2");
}

TEST(BandRecords, ResizablePointListTakesOneNewBandPerItem) {
    ZXmlItem root;
    PointList list(5);
    list.StoreResizable(ZStoreArchive(ZStoreArchive::Load, &TwoPoints(root)));
    // Five points before the load and two items in the document leave two points, so the old ones
    // are dropped rather than kept behind the new.
    ASSERT_EQ(list.GetCount(), 2);
    EXPECT_EQ(list[0]->x, 3);
    EXPECT_EQ(list[0]->y, -6);
    EXPECT_EQ(list[0]->enabled, 1);
    EXPECT_EQ(list[0]->q, 1) << "no q";
    EXPECT_EQ(list[1]->harmonicsMaximum, 16);
    EXPECT_EQ(list[1]->type, ZAudioFilters::Peak) << "a new band's type";
    EXPECT_EQ(list[1]->q, 0);
}

namespace {

// Every band away from its defaults, each differently, with the graph settings changed too.
void Unusual(TorvaneBase& e, int seed) {
    for (int i = 0; i < e.GetBandCount(); ++i) {
        Band& b = e.GetBand(i);
        b.x = 1.5 + 0.4 * i + 0.01 * seed;
        b.y = -10.25 + 3 * i + seed;
        b.enabled = (i + seed) % 2;
        b.q = 0.05 + 0.15 * i + 0.01 * seed;
        // The remainder keeps the types within 0 to 8, because 9 and 10 do not read back as saved.
        b.type = (i * 3 + seed) % 9;
        b.order = (i + seed) % 4;
        // The two remainders never switch both channels off: 0 gives right alone, 1 gives left
        // alone and 2 gives both.
        b.left = (i + seed) % 3 != 0;
        b.right = (i + seed) % 3 != 1;
        // Steps of 0.125 are exact in binary; the values run from -0.25 for band 0 with seed 2 to
        // 0.5 for band 5 with seed 1.
        b.harmonicsDepth = 0.125 * (i - seed);
        b.harmonicsMaximum = 3 + i + seed;
        b.harmonicsSemitones = 5 + i + seed;
        b.harmonicsLinear = (i + seed) % 2;
        for (int h = 0; h < TorvaneBase::HarmonicCount; ++h)
            b.harmonicFlags[h] = (h + i + seed) % 5 != 0;
    }
    e.autoListen = uint8_t(seed % 2);
    e.highPassLine.position = 1.75 + 0.1 * seed;
    e.lowPassLine.position = 3.5 + 0.1 * seed;
    e.highPassOrder = 2 + seed;
    e.lowPassOrder = 5 - seed;
}

std::string Text(const ZXmlItem& item) {
    ZMemoryStream stream;
    item.WriteToStream(stream, false, ZString("utf-8"));
    return std::string(reinterpret_cast<const char*>(stream.GetData()), size_t(stream.GetSize()));
}

} // namespace

// A whole state saved by either engine instance loads into the other over different settings
// and saves again to the same text, also into the item it was read from.
TEST(BandRecords, WholeStateRoundTripsOverOtherSettingsInBothInstances) {
    for (bool fromEffect : {true, false}) {
        SCOPED_TRACE(fromEffect ? "effect to side chain" : "side chain to effect");
        TorvaneProcessor from(fromEffect), into(!fromEffect);
        Unusual(from, 1);
        // The receiver starts from different values, so a field the load skipped would keep its
        // own value and show up in the text saved again.
        Unusual(into, 2);
        ZXmlItem saved;
        saved.SetName("Settings");
        from.Store(ZStoreArchive(ZStoreArchive::Save, &saved));
        // Taken before the load, because the same item is read next and later saved into again.
        const std::string text = Text(saved);
        into.Store(ZStoreArchive(ZStoreArchive::Load, &saved));
        EXPECT_EQ(Text(saved), text) << "loading only reads";
        for (int i = 0; i < 6; ++i) {
            const Band &a = from.GetBand(i), &b = into.GetBand(i);
            // The q is saved as a shown Q and mapped back through the fourth power, which can cost
            // its last digits, so it gets a tolerance. Types and switches must be equal.
            EXPECT_NEAR(b.q, a.q, 1e-6) << i;
            EXPECT_EQ(b.type, a.type) << i;
            for (int h = 0; h < TorvaneBase::HarmonicCount; ++h)
                EXPECT_EQ(b.harmonicFlags[h], a.harmonicFlags[h]) << i << " " << h;
        }
        ZXmlItem again;
        again.SetName("Settings");
        into.Store(ZStoreArchive(ZStoreArchive::Save, &again));
        // Equal text also means that the rounding settles after one pass: saving the loaded values
        // must not move a digit further.
        EXPECT_EQ(Text(again), text);
        into.Store(ZStoreArchive(ZStoreArchive::Save, &saved));
        EXPECT_EQ(Text(saved), text) << "a second save into the item read";
    }
}
