// Host synchronisation: rate and phase from the host's time information, the descriptions and
// the stored form.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "io/ZStoreArchive.h"
#include "io/ZXmlItem.h"
#include "plugin/ZAudioPlugin.h"
#include "plugin/ZAudioPluginHostSync.h"
#include "tests/io/xml_test_util.h"

namespace {

using xmltest::Dump;

// A negative tempo or position stands for a value the host does not give, as the cases with -1
// rely on.
ZTimeInfo Time(double tempo, double position) {
    ZTimeInfo t;
    t.tempo = tempo;
    t.songPosition = position;
    return t;
}

// Writes the choices directly, which raises no change event, so the rate factor has to be
// recomputed by hand before Apply uses it.
void Select(ZAudioPluginHostSync& s, int32_t length, int32_t type) {
    s.lengthInfo_->v.choice.value = length;
    s.typeInfo_->v.choice.value = type;
    s.UpdateRate();
}

TEST(HostSync, RateAndPhase) {
    struct Case {
        const char* name;
        int32_t length, type;
        double tempo, position, offset;
        double rate, phase; // expected; the free values are 0.5 and 0.125
    };
    // The rate is tempo / (48000 * 240) * factor, in cycles per sample. The factor is 2^(length -
    // 7) times the multiplier of the type: length 9 gives 4, so 120 bpm gives 480 / 11520000 = 1 /
    // 24000. Length 10 with type 1 gives 8 * 1.5 = 12. The phase is the fraction of position / 4 *
    // factor + offset: position 3.5 with factor 4 gives 3.5 + 0.1, of which 0.6 remains.
    const Case cases[] = {
        {"1/4 straight, 120 bpm", 9, 0, 120, -1, 0.25, 1.0 / 24000, 0.125},
        {"1/8 triplets", 10, 1, 120, -1, 0.25, 120.0 / (48000 * 240) * 12, 0.125},
        {"dotted and tuplets", 7, 2, 60, -1, 0.25, 60.0 / (48000 * 240) * 4.0 / 3, 0.125},
        {"tuplets", 7, 3, 60, -1, 0.25, 60.0 / (48000 * 240) * 1.25, 0.125},
        {"position 3, factor 4", 9, 0, 120, 3.0, 0.25, 1.0 / 24000, 0.25},
        {"position 3.5, offset 0.1", 9, 0, 120, 3.5, 0.1, 1.0 / 24000, 0.6},
        {"position 1, factor 1/128", 0, 0, 120, 1.0, 0.0, 120.0 / (48000 * 240) / 128, 1.0 / 512},
        {"no tempo keeps both", 9, 0, -1, 3.0, 0.25, 0.5, 0.125},
        {"no position keeps the phase", 9, 0, 90, -1, 0.25, 90.0 / (48000 * 240) * 4, 0.125},
    };
    for (const Case& c : cases) {
        ZAudioPluginHostSync s;
        s.enabled = 1;
        Select(s, c.length, c.type);
        s.phaseInfo_->v.real.value = c.offset;
        // The start values differ from the computed ones, which tells a value that was kept from
        // one that was written.
        double phase = 0.125, rate = 0.5;
        s.Apply(Time(c.tempo, c.position), phase, rate, 48000);
        EXPECT_NEAR(rate, c.rate, 1e-15) << c.name;
        EXPECT_NEAR(phase, c.phase, 1e-12) << c.name;
    }
    // Off: nothing changes.
    ZAudioPluginHostSync off;
    double phase = 0.125, rate = 0.5;
    off.Apply(Time(120, 3), phase, rate, 48000);
    EXPECT_EQ(rate, 0.5);
    EXPECT_EQ(phase, 0.125);
}

TEST(HostSync, DescriptionsOfTheOwner) {
    ZPluginParameterInfo records[4];
    ZAudioPluginHostSync s;
    // The settings now live in the caller's records instead of the object's own. The suffix "3"
    // goes to the end of each key, and the length key also gets two underscores before it.
    s.Initialize(&records[0], &records[1], &records[2], &records[3], "3", false);
    EXPECT_EQ(records[0].kind, ZPluginParameterInfo::KindGroup);
    // The group points at the enabled member itself, so a switch through the description takes
    // effect without copying.
    EXPECT_EQ(records[0].v.group.state, &s.enabled);
    EXPECT_EQ(xmltest::Utf8(records[0].key), "sync3");
    EXPECT_EQ(xmltest::Utf8(records[1].key), "synclength__3");
    EXPECT_EQ(xmltest::Utf8(records[2].key), "synctype3");
    EXPECT_EQ(xmltest::Utf8(records[3].key), "syncphase3");
    EXPECT_EQ(xmltest::Utf8(records[1].name), "Length");
    EXPECT_EQ(records[1].v.choice.count, 15);
    EXPECT_EQ(records[1].v.choice.value, 9);
    EXPECT_EQ(xmltest::Utf8(records[1].GetChoiceName(9)), "1 / 4");
    EXPECT_EQ(xmltest::Utf8(records[2].GetChoiceName(1)), "Triplets");
    EXPECT_EQ(records[3].v.real.defaultValue, 0.25);
    EXPECT_EQ(records[3].v.real.maximum, 1.0);

    // Initializing again with the same records replaces their keys and texts. The last argument
    // selects the short texts.
    s.Initialize(&records[0], &records[1], &records[2], &records[3], "", true);
    EXPECT_EQ(xmltest::Utf8(records[1].GetChoiceName(0)), "64");
    EXPECT_EQ(xmltest::Utf8(records[1].GetChoiceName(14)), "1 / 256");
    s.UpdateRate(); // the short texts keep the factors
    // The default index 9 still means 2^(9 - 7) = 4, as the factor comes from the index and not
    // from the text.
    EXPECT_EQ(s.rateFactor, 4.0);

    // Without a phase description: offset 0, and no "Phase" in the stored form.
    s.Initialize(&records[0], &records[1], &records[2], nullptr, "", false);
    EXPECT_EQ(s.GetPhaseOffset(), 0.0);
    ZXmlItem item;
    item.SetName("Sync");
    s.Store(ZStoreArchive(ZStoreArchive::Save, &item));
    // The length is stored as its distance from index 7, so the default 9 becomes 2.
    EXPECT_EQ(Dump(item), "Sync[] Length=2\n");
}

TEST(HostSync, StoredForm) {
    ZAudioPluginHostSync defaults;
    ZXmlItem saved;
    saved.SetName("Sync");
    defaults.Store(ZStoreArchive(ZStoreArchive::Save, &saved));
    // Length is written even at its default, while a switched-off state, type 0 and phase 0.25 are
    // left out.
    EXPECT_EQ(Dump(saved), "Sync[] Length=2\n");

    ZAudioPluginHostSync changed;
    changed.enabled = 1;
    // Index 11 is stored as 11 - 7 = 4, and its factor is 2^4 = 16, times 4 / 3 for type 2.
    Select(changed, 11, 2);
    changed.phaseInfo_->v.real.value = 0.1;
    ZXmlItem item;
    item.SetName("Sync");
    changed.Store(ZStoreArchive(ZStoreArchive::Save, &item));
    EXPECT_EQ(Dump(item), "Sync[] Enabled=1 Length=4 Phase=0.1 Type=2\n");
    ZAudioPluginHostSync back;
    back.Store(ZStoreArchive(ZStoreArchive::Load, &item));
    EXPECT_EQ(back.enabled, 1);
    EXPECT_EQ(back.GetLengthIndex(), 11);
    EXPECT_EQ(back.GetTypeIndex(), 2);
    EXPECT_EQ(back.GetPhaseOffset(), 0.1);
    // Loading has to recompute the factor as well; nothing here calls UpdateRate on the loaded
    // object.
    EXPECT_DOUBLE_EQ(back.rateFactor, 16 * 4.0 / 3);

    // Saving switched-off values removes what an earlier save wrote.
    defaults.Store(ZStoreArchive(ZStoreArchive::Save, &item));
    EXPECT_EQ(Dump(item), "Sync[] Length=2\n");
}

TEST(HostSync, LoadedValues) {
    struct Case {
        const char* xml;
        uint8_t enabled;
        int32_t length, type;
        double phase;
    };
    // A missing attribute gives a fixed value, not the one held before. For the length that is a
    // stored 0, thus index 7, and not the 9 of a new object. Stored lengths are moved up by 7 and
    // then limited to 0 to 14: 20 becomes 27 and ends at 14, -20 becomes -13 and ends at 0. Types
    // are limited to 0 to 3. A phase too large for a double falls back to 0.25.
    const Case cases[] = {
        {"<Sync/>", 0, 7, 0, 0.25},
        {"<Sync Enabled=\"1\" Length=\"-7\"/>", 1, 0, 0, 0.25},
        {"<Sync Enabled=\"257\" Length=\"7\"/>", 1, 14, 0, 0.25}, // the lowest byte
        {"<Sync Length=\"20\"/>", 0, 14, 0, 0.25},                // beyond the list: its last entry
        {"<Sync Length=\"-20\"/>", 0, 0, 0, 0.25},                // and its first
        {"<Sync Type=\"9\" Phase=\"0.75\"/>", 0, 7, 3, 0.75},
        {"<Sync Type=\"-2\" Phase=\"1e999\"/>", 0, 7, 0, 0.25},
        {"<Sync Phase=\"1.5\"/>", 0, 7, 0, 1.5}, // kept as stored
    };
    for (const Case& c : cases) {
        ZXmlItem item;
        xmltest::LoadText(item, c.xml);
        ZAudioPluginHostSync s;
        // Starting from settings that differ from the defaults shows that loading replaces each of
        // them, even where the item has no attribute.
        s.enabled = 1;
        Select(s, 3, 1);
        s.Store(ZStoreArchive(ZStoreArchive::Load, &item));
        EXPECT_EQ(s.enabled, c.enabled) << c.xml;
        EXPECT_EQ(s.GetLengthIndex(), c.length) << c.xml;
        // The description must show the limited index too, so that a control reading it agrees
        // with GetLengthIndex.
        EXPECT_EQ(s.lengthInfo_->v.choice.value, c.length) << c.xml;
        EXPECT_EQ(s.GetTypeIndex(), c.type) << c.xml;
        EXPECT_EQ(s.GetPhaseOffset(), c.phase) << c.xml;
        EXPECT_DOUBLE_EQ(s.rateFactor,
                         std::ldexp(1.0, c.length - 7) * ZAudioPluginHostSync::TypeMultipliers[c.type])
            << c.xml;
    }
}

} // namespace

namespace {

// Notes the sender and the rate factor at the moment of the event. Reading the factor after the
// calls would not show whether it was recomputed before or after the event.
class SyncListener : public ZEventTarget {
public:
    void OnChange(ZOnNotifyParams* p) {
        senders.push_back(p->sender);
        rates.push_back(sync->rateFactor);
    }
    ZAudioPluginHostSync* sync = nullptr;
    std::vector<ZObject*> senders;
    std::vector<double> rates;
};

} // namespace

// A changed setting recomputes the rate before the change event runs, which sees the control
// that changed; a caption button's click record serves as well.
TEST(HostSync, ASettingChangeRecomputesTheRateThenTellsWhoChangedIt) {
    ZAudioPluginHostSync s;
    SyncListener listener;
    listener.sync = &s;
    s.changeEvent.AddHandler(&listener, &SyncListener::OnChange);
    ZEvent<ZOnNotifyParams> lengthChanged;
    lengthChanged.AddHandler(&s, &ZAudioPluginHostSync::OnSettingChanged);
    ZEvent<ZOnItemParams<int32_t>> enabledClicked;
    // The click record is of another type than the one OnSettingChanged takes, so the template
    // form is bound; the listener still receives a ZOnNotifyParams with the button as its sender.
    enabledClicked.AddHandler(&s, &ZAudioPluginHostSync::OnSettingChangedBy<ZOnItemParams<int32_t>>);

    // Only the addresses of these two matter, as the identity of the sender.
    ZEventTarget lengthControl, enabledButton;
    s.lengthInfo_->v.choice.value = 10; // 1 / 8
    ZOnNotifyParams length;
    length.sender = &lengthControl;
    lengthChanged.Call(length);
    // The length stays at index 10, so the factor goes from 2^3 = 8 to 8 * 1.5 = 12.
    s.typeInfo_->v.choice.value = 1;
    ZOnItemParams<int32_t> click;
    click.sender = &enabledButton;
    click.item = 3;
    enabledClicked.Call(click);

    EXPECT_EQ(listener.senders, (std::vector<ZObject*>{&lengthControl, &enabledButton}));
    EXPECT_EQ(listener.rates, (std::vector<double>{8.0, 12.0}));
}
