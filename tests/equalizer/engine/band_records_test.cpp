// The band records as documents from outside give them: the folded Q, types beyond the readable
// nine, the harmonic switches in both forms, and the band list through the point list's fixed
// and resizable stores with the list's own limits.

#include <gtest/gtest.h>

#include "tests/equalizer/EngineTestText.h"

#include <cmath>
#include <functional>

#include "equalizer/engine/TorvaneBase.h"
#include "equalizer/filters/ZBandMapping.h"
#include "io/ZXmlItem.h"

using Band = TorvaneBase::BandPoint;

namespace {

ZString Attr(ZXmlItem& item, const char* name) {
    return item.HasAttribute(name) ? item.GetAttribute() : ZString("<absent>");
}

// A band whose fields all differ from a fresh one's, so a load shows what it changed.
Band Prepared() {
    Band b;
    b.x = 2.5;
    b.y = 3;
    b.type = ZAudioFilters::Notch;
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
    auto harmonicsOnlyFourOff = [](const Band& b) {
        for (int i = 0; i < 16; ++i)
            EXPECT_EQ(b.harmonicFlags[i], i == 3 ? 0 : 1) << "harmonic " << i + 1;
    };
    const Case cases[] = {
        {"q 30 folds back", [](ZXmlItem& d) { d.SetAttribute("q", "30"); }, nullptr,
         [](const Band& b) {
             EXPECT_NEAR(b.q, std::pow(10 / 19.95, 4.0), 1e-12);
             EXPECT_NEAR(b.q, 0.0625, 0.001);
             EXPECT_NEAR(ZQFromNormalized(b.q), 10, 1e-9) << "shown as the Q mirrored at 20";
         }},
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
             ZXmlItem* h = d.AddSubItem("Harmonics");
             h->SetAttribute("Item3", "0");
             h->SetAttribute("Item5", "0");
             h->AddSubItem("Item5")->SetAttribute("value", "1");
             h->AddSubItem("Item3"); // without a value: the attribute holds
         },
         nullptr, harmonicsOnlyFourOff},
        {"no Harmonics", [](ZXmlItem&) {}, [](Band& b) { b.harmonicFlags[3] = 0; },
         [](const Band& b) {
             for (int i = 0; i < 16; ++i)
                 EXPECT_EQ(b.harmonicFlags[i], i == 3 || i == 7 ? 0 : 1) << "harmonic " << i + 1;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ZXmlItem document;
        document.SetName("EqBand");
        c.document(document);
        const int32_t subItems = document.GetSubItemCount();
        Band b = Prepared();
        if (c.before) c.before(b);
        b.Store(ZStoreArchive(ZStoreArchive::Load, &document));
        c.check(b);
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
    b.harmonicFlags[3] = 1;
    b.harmonicFlags[4] = 0;
    b.Store(ZStoreArchive(ZStoreArchive::Save, &item));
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
        r.type = ZAudioFilters::Notch;
        r.Store(ZStoreArchive(ZStoreArchive::Load, &item));
        EXPECT_EQ(r.type, ZAudioFilters::Peak);
    }
}

namespace {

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
    ZXmlItem* p = root.AddSubItem("point");
    p->SetAttribute("x", "4");
    p->SetAttribute("y", "-20");
    p->SetAttribute("type", "HighPass");
    p = root.AddSubItem("point");
    p->SetAttribute("x", "2.25");
    p->SetAttribute("y", "1");
    p->SetAttribute("q", "20");
    return root;
}

} // namespace

TEST(BandRecords, FixedPointListLoadsIntoItsPointsAndLimitsThem) {
    ZXmlItem root;
    PointList list(3);
    const Band* first = list[0];
    list.StoreFixed(ZStoreArchive(ZStoreArchive::Load, &TwoPoints(root)));
    ASSERT_EQ(list.GetCount(), 3);
    EXPECT_EQ(list[0], first);
    EXPECT_EQ(list[0]->x, 3);
    EXPECT_EQ(list[0]->y, -6);
    EXPECT_EQ(list[0]->type, ZAudioFilters::HighPass);
    EXPECT_EQ(list[1]->x, 2.25);
    EXPECT_EQ(list[1]->q, 0);
    EXPECT_EQ(list[2]->y, 2) << "no item: unchanged";

    // Saved back, a second time into the same item: one item per point.
    list.StoreFixed(ZStoreArchive(ZStoreArchive::Save, &root));
    list.StoreFixed(ZStoreArchive(ZStoreArchive::Save, &root));
    ASSERT_EQ(root.GetSubItemCount(), 3);
    EXPECT_EQ(Utf8(Attr(*root.GetSubItemAt(0), "x")), "3");
    EXPECT_EQ(Utf8(Attr(*root.GetSubItemAt(2), "y")), "2");
}

TEST(BandRecords, ResizablePointListTakesOneNewBandPerItem) {
    ZXmlItem root;
    PointList list(5);
    list.StoreResizable(ZStoreArchive(ZStoreArchive::Load, &TwoPoints(root)));
    ASSERT_EQ(list.GetCount(), 2);
    EXPECT_EQ(list[0]->x, 3);
    EXPECT_EQ(list[0]->y, -6);
    EXPECT_EQ(list[0]->enabled, 1);
    EXPECT_EQ(list[0]->q, 1) << "no q";
    EXPECT_EQ(list[1]->harmonicsMaximum, 16);
    EXPECT_EQ(list[1]->type, ZAudioFilters::Peak) << "a new band's type";
    EXPECT_EQ(list[1]->q, 0);
}
