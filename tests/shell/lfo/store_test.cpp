// The modulator's stored form, its presets, the clipboard commands and the random settings.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "core/ZException.h"
#include "core/ZRandomState.h"
#include "io/ZClipboard.h"
#include "io/ZXmlClipboard.h"
#include "tests/shell/lfo/LFOFixture.h"
#include "tests/support/TempPattern.h"

using namespace lfotest;

namespace {

// A freshly constructed modulator with its targets, as the whole state writes it.
const char* const FreshItem = R"XML(<LFO0 CurrentPresetIndex="0" Mode="Normal">
	<Parameter FullRange="0" MaxValue="0.5" ParameterEnabled="0" ParameterName="">
		<Shape>
			<Point Flags="13"/>
			<Point Flags="13" x="1" y="1"/>
		</Shape>
	</Parameter>
	<MIDIReset/>
	<Envelope FollowerMode="Logarithmic" Project="0" RMSLength="0">
		<Advanced Attack="0.001" AttackMode="Fast" AutoReleaseSpeed="0.1" DynamicsPsychoAcousticPrefiltering="0" EnabledSideChain="0" PeakHold="0" Release="0.01" ReleaseMode="Fast" ReleaseTimeMode="Manual" RMSLength="0" SideChainEqEnabled="0" SideChainMaxF="20000" SideChainMaxQ="0.5" SideChainMinF="20" SideChainResonance="0.707" ThreePhaseFiltering="0" Threshold="0.3" TrueRMS="1">
			<CustomAttackShape>
				<Point Flags="13" y="1"/>
				<Point Flags="13" x="1" y="1"/>
			</CustomAttackShape>
			<CustomReleaseShape>
				<Point Flags="13" y="1"/>
				<Point Flags="13" x="1" y="1"/>
			</CustomReleaseShape>
			<SideChainEq HighPassType="HP 12" LowPassType="LP 12">
				<Graph>
					<point enabled="0" q="0.707107" type="LowShelf" x="1.72960142424" y="0">
						<Harmonics/>
					</point>
					<point enabled="0" q="0.707107" type="Peak" x="2.15817285281" y="0">
						<Harmonics/>
					</point>
					<point enabled="0" q="0.707107" type="Peak" x="2.58674428138" y="0">
						<Harmonics/>
					</point>
					<point q="0.707107" type="Peak" x="3.01531570995" y="0">
						<Harmonics/>
					</point>
					<point enabled="0" q="0.707107" type="Peak" x="3.44388713852" y="0">
						<Harmonics/>
					</point>
					<point enabled="0" q="0.707107" type="HighShelf" x="3.87245856709" y="0">
						<Harmonics/>
					</point>
				</Graph>
				<Areas MaximizeRows="1"/>
			</SideChainEq>
		</Advanced>
	</Envelope>
	<MIDIEnvelope Attack="0.01" AttackShape="0" Decay="0.01" DecayShape="0" Delay="0" Hold="0" Release="0.05" ReleaseShape="0" Smoothing="0" Sustain="0.5"/>
	<AudioEnvelope Project="0" Threshold="Audio"/>
	<Random Project="0"/>
	<Pitch MaxFrequencyRec="3.30102999566" Speed="0.75" Stabilization="0.01" Threshold="0.1"/>
	<Signal CurrentPresetIndex="0" EnvelopeDepth="0" Mode="Normal" Smoothness="0" value="5">
		<Envelope>
			<Point Flags="15"/>
			<Point Flags="12" x="0.25" y="1"/>
			<Point Flags="12" x="0.75" y="-1"/>
			<Point Flags="15" x="1"/>
		</Envelope>
		<Step Item0="1.000000" Item1="-1.000000" Item2="1.000000" Item3="-1.000000" Item4="1.000000" Item5="-1.000000" Item6="1.000000" Item7="-1.000000" StepDepth="0" StepItemCount="8"/>
		<Operations>
			<Transform>
				<Point Flags="13"/>
				<Point Flags="13" x="1" y="1"/>
			</Transform>
			<AmplitudeTransform>
				<Point Flags="13" x="-1" y="-1"/>
				<Point Flags="13" x="1" y="1"/>
			</AmplitudeTransform>
		</Operations>
	</Signal>
	<Sync Length="2"/>
</LFO0>
)XML";

// The item is new on each call, so nothing from an earlier save can show up in the text. It is
// named LFO0 because a comparison with FreshItem takes in the root's name as well.
std::string Save(ZLFO& m, bool withTargets = true) {
    ZXmlItem item;
    item.SetName(ZString("LFO0"));
    m.Store(ZStoreArchive(ZStoreArchive::Save, &item), withTargets);
    return Written(item);
}

// The modulator is not reset here before the load. Whatever it held stays in place until Store
// runs, and several tests count on that to show that old values and surplus rows really go away.
void Load(ZLFO& m, const std::string& xml, bool withTargets = true) {
    ZXmlItem item;
    Parse(item, xml);
    m.Store(ZStoreArchive(ZStoreArchive::Load, &item), withTargets);
}

} // namespace

TEST(LFOStore, FreshModulatorByteExactAndRoundTrip) {
    Rig rig(44100, false);
    EXPECT_EQ(Save(rig.lfo), FreshItem);
    Rig other(44100, false);
    // The root of FreshItem carries only CurrentPresetIndex and Mode. The 0.9 can therefore go
    // away only if the load puts a default in for an absent attribute, while the Random mode is
    // replaced by the stored Normal.
    other.lfo.frequency.v.real.value = 0.9;
    other.lfo.mode = ZLFOModeRandom;
    Load(other.lfo, FreshItem);
    EXPECT_EQ(Save(other.lfo), FreshItem);
}

TEST(LFOStore, ChangedSettingsRoundTrip) {
    Rig rig;
    // Two rows with different parameters and flags, plus values spread over the child items, so
    // that a child skipped on either the save or the load shows up.
    rig.Target(0, 2).rangeMode = ZRangeModeInterval;
    rig.Target(1, 4).invert = true;
    ZLFO& m = rig.lfo;
    m.enabled = true;
    m.frequency.v.real.value = 5; // beyond the setting's range, kept as stored
    m.hiSpeed = 1;
    m.mode = ZLFOModePitch;
    m.phaseSyncGroup = 3;
    m.follower.mode = ZLFOFollowerSquared;
    m.follower.levelMin.v.real.value = -70;
    m.envelope.source = ZLFOEnvelopeMIDI;
    m.random.speed.v.real.value = 2.5;
    m.random.project = 1;
    m.pitch.shiftSemitones.v.integer.value = -7;
    m.pitch.autoTuneEnable = 1;
    m.hostSync.enabled = 1;
    const std::string saved = Save(m);

    // Equal texts alone would miss a setting that the save leaves out, since it would be absent
    // from both. The direct checks below read some of the values from the loaded modulator for
    // that reason.
    Rig back;
    Load(back.lfo, saved);
    EXPECT_EQ(Save(back.lfo), saved);
    EXPECT_EQ(back.lfo.frequency.v.real.value, 5.0);
    EXPECT_TRUE(back.lfo.enabled);
    // The source set only enabled, never its switch, so the load has to bring the switch into line
    // with the stored state.
    EXPECT_EQ(back.lfo.enableSwitch, 1);
    ASSERT_EQ(back.lfo.rows.GetCount(), 2);
    EXPECT_EQ(back.lfo.rows[1]->parameterIndex, 4);
    EXPECT_TRUE(back.lfo.rows[1]->invert);
    EXPECT_EQ(back.lfo.pitch.shiftSemitones.v.integer.value, -7);
    EXPECT_FALSE(back.lfo.learning);
    // A load may make values jump, so the plugin must also be told to start its next block without
    // ramping from the old ones.
    EXPECT_TRUE(back.plugin.interpolationReset);
}

TEST(LFOStore, MissingChildrenLoadTheirStoredDefaults) {
    Rig rig;
    // The mode is in lower case here, while the saved form writes names such as Normal with a
    // capital. The load has to match it regardless of case.
    Load(rig.lfo, R"(<LFO0 Mode="envelope"/>)");
    EXPECT_EQ(rig.lfo.mode, ZLFOModeEnvelope);
    // The value for an absent attribute is not the value of a new modulator. FreshItem writes
    // Project 0, RMSLength 0, Logarithmic and Speed 0.75, whereas a missing child gives 1, 0.01,
    // Linear and 1.0. Making the two sets equal would change what a document without these
    // children loads as.
    EXPECT_EQ(rig.lfo.follower.project, 1);
    EXPECT_EQ(rig.lfo.envelope.project, 1);
    EXPECT_EQ(rig.lfo.random.project, 1);
    EXPECT_DOUBLE_EQ(rig.lfo.follower.rmsLength.v.real.value, 0.01);
    EXPECT_EQ(rig.lfo.follower.mode, ZLFOFollowerLinear);
    EXPECT_EQ(rig.lfo.envelope.source, ZLFOEnvelopeAudio);
    EXPECT_DOUBLE_EQ(rig.lfo.pitch.speed.v.real.value, 1.0);
    EXPECT_DOUBLE_EQ(rig.lfo.follower.settings.Attack, 0.01); // the modulator's own again
}

// An Enabled attribute on the Envelope child outranks Mode: 1 gives the envelope mode and 0 the
// normal one, although the item says Random in both cases. Only when the attribute is absent does
// Mode decide.
TEST(LFOStore, LegacyEnvelopeEnabledChoosesTheMode) {
    struct Case {
        const char* xml;
        int32_t mode;
    } cases[] = {
        {R"(<LFO0 Mode="Random"><Envelope Enabled="1"/></LFO0>)", ZLFOModeEnvelope},
        {R"(<LFO0 Mode="Random"><Envelope Enabled="0"/></LFO0>)", ZLFOModeNormal},
        {R"(<LFO0 Mode="Random"><Envelope/></LFO0>)", ZLFOModeRandom},
    };
    for (const Case& c : cases) {
        // A new rig for each case, so a mode left by the previous one cannot make the next one
        // pass.
        Rig rig;
        Load(rig.lfo, c.xml);
        EXPECT_EQ(rig.lfo.mode, c.mode) << c.xml;
    }
}

// The stored group is limited to 0..4: 7 becomes 4, -3 becomes 0 and 2 stays. Text that is no
// number counts as 0.
TEST(LFOStore, PhaseSyncGroupIsClampedOnLoad) {
    struct Case {
        const char* value;
        int32_t group;
    } cases[] = {{"7", 4}, {"-3", 0}, {"2", 2}, {"x", 0}};
    for (const Case& c : cases) {
        Rig rig;
        Load(rig.lfo, std::string("<LFO0 PhaseSyncGroup=\"") + c.value + "\"/>");
        EXPECT_EQ(rig.lfo.phaseSyncGroup, c.group) << c.value;
    }
}

TEST(LFOStore, ParameterChildrenBecomeTheRowsKeepingTheFirstObject) {
    Rig rig;
    // The pointer is taken before any load. Later comparisons with it show that a load fills the
    // existing first row instead of replacing it, so a pointer to that row remains usable.
    ZLFO::Row* first = rig.lfo.rows[0];
    Load(
        rig.lfo,
        R"(<LFO0><Parameter ParameterName="B" ValueBackup="0.25"/><Parameter ParameterName="C"/><Parameter ParameterName="E" Invert="1"/></LFO0>)");
    ASSERT_EQ(rig.lfo.rows.GetCount(), 3);
    EXPECT_EQ(rig.lfo.rows[0], first);
    // Rows are stored by parameter name and the index is looked up on load. The rig's parameters
    // are lettered from A at index 0, so B, C and E give 1, 2 and 4.
    EXPECT_EQ(rig.lfo.rows[0]->parameterIndex, 1);
    EXPECT_EQ(rig.lfo.rows[0]->valueBackup, 0.25);
    EXPECT_EQ(rig.lfo.rows[1]->parameterIndex, 2);
    EXPECT_EQ(rig.lfo.rows[2]->parameterIndex, 4);
    EXPECT_TRUE(rig.lfo.rows[2]->invert);

    // The older form: the first row's attributes on the modulator item.
    Load(rig.lfo, R"(<LFO0 ParameterName="D" Value="0.3"/>)");
    // The load above left three rows. This item has no Parameter child at all, yet the two surplus
    // rows must go and the first must take the attributes of the modulator item.
    ASSERT_EQ(rig.lfo.rows.GetCount(), 1);
    EXPECT_EQ(rig.lfo.rows[0], first);
    EXPECT_EQ(rig.lfo.rows[0]->parameterIndex, 3);
    EXPECT_DOUBLE_EQ(rig.lfo.rows[0]->value.v.real.value, 0.3);
}

// A load over a modulator with four rows leaves exactly the stored rows, and a second save into
// one item writes its rows once (the earlier save's rows would otherwise load as rows again).
TEST(LFOStore, LoadOverMoreRowsAndASecondSaveIntoOneItemKeepTheStoredRows) {
    const char* ids[] = {"B", "C", "E"};
    for (int32_t n = 1; n <= 3; ++n) {
        Rig rig;
        ZLFO::Row* first = rig.lfo.rows[0];
        // The four rows start on parameters 5, 4, 3 and 2. None of the first three matches what is
        // stored for its position (1, 2 and 4), so a row the load did not touch is noticed.
        for (int32_t r = 0; r < 4; ++r)
            rig.Target(r, 5 - r);
        std::string xml = "<LFO0>";
        for (int32_t r = 0; r < n; ++r)
            xml += std::string("<Parameter ParameterName=\"") + ids[r] + "\"/>";
        Load(rig.lfo, xml + "</LFO0>");
        ASSERT_EQ(rig.lfo.rows.GetCount(), n) << n;
        EXPECT_EQ(rig.lfo.rows[0], first) << n;
        for (int32_t r = 0; r < n; ++r)
            EXPECT_EQ(targettest::Utf8(rig.lfo.rows[r]->parameterName), ids[r]) << n << " " << r;

        ZXmlItem item;
        item.SetName(ZString("LFO0"));
        rig.Target(n, 0); // one row more than the first save
        rig.lfo.Store(ZStoreArchive(ZStoreArchive::Save, &item), true);
        // The item still holds the n + 1 rows of the first save when the second one writes n. With
        // n = 2 it held B, C and A, and must end with B and C: neither the old A nor a second B
        // and C may remain.
        rig.lfo.rows.Truncate(n);
        rig.lfo.Store(ZStoreArchive(ZStoreArchive::Save, &item), true);
        std::vector<std::string> written;
        ZXmlItemIterator it(&item, ZString("Parameter"));
        while (ZXmlItem* sub = it.Next())
            written.push_back(targettest::Utf8(sub->GetAttribute("ParameterName", ZString())));
        EXPECT_EQ(written, std::vector<std::string>(ids, ids + n)) << n;
        // The extra row is put back so that this load again has one to drop.
        rig.Target(n, 0);
        rig.lfo.Store(ZStoreArchive(ZStoreArchive::Load, &item), true);
        EXPECT_EQ(rig.lfo.rows.GetCount(), n) << n;
    }
}

TEST(LFOStore, StoredTargetListLoadsInDocumentOrderAndSavesByAppending) {
    Rig rig;
    ZXmlItem item;
    // The child named Other lies between the parameters to show that only items with the requested
    // name are read. F must therefore appear in no row.
    Parse(item,
          R"(<LFO0><Parameter ParameterName="E"/><Other ParameterName="F"/><Parameter ParameterName="B" )"
          R"(ValueBackup="0.25"/><Parameter ParameterName="C"/></LFO0>)");
    ZList<ZLFO::Row> rows;
    // The list starts with one row, as a modulator's does. The first stored item goes into that
    // row, so three items give three rows and not four.
    rows.Add(new ZLFO::Row);
    ZStoreLFOParameters(ZStoreArchive(ZStoreArchive::Load, &item), rows, ZString("Parameter"), true,
                        rig.plugin);
    ASSERT_EQ(rows.GetCount(), 3);
    EXPECT_EQ(rows[0]->parameterIndex, 4);
    EXPECT_EQ(rows[1]->parameterIndex, 1);
    EXPECT_EQ(rows[2]->parameterIndex, 2);
    // A row without a stored ValueBackup holds -1, which cannot be mistaken for a stored backup of
    // 0.
    EXPECT_EQ(rows[0]->valueBackup, -1.0);
    EXPECT_EQ(rows[1]->valueBackup, 0.25);

    // Saving adds one item per row after the ones already there.
    ZXmlItem saved;
    saved.AddSubItem(ZString("Parameter"))->SetAttribute("ParameterName", "Kept");
    // This function does not clear what the item already holds, so Kept survives. A modulator's
    // own Store behaves differently: saved twice into one item, it leaves its rows there once.
    ZStoreLFOParameters(ZStoreArchive(ZStoreArchive::Save, &saved), rows, ZString("Parameter"), false,
                        rig.plugin);
    std::vector<std::string> written;
    ZXmlItemIterator it(&saved, ZString("Parameter"));
    while (ZXmlItem* sub = it.Next())
        written.push_back(targettest::Utf8(sub->GetAttribute("ParameterName", ZString())));
    EXPECT_EQ(written, (std::vector<std::string>{"Kept", "E", "B", "C"}));
}

TEST(LFOStore, ModulatorPresetLeavesEnabledAndRows) {
    Rig rig;
    rig.Target(0, 1);
    rig.Target(1, 2);
    rig.lfo.enabled = true;
    ZXmlItem preset;
    preset.SetName(ZString("preset"));
    ASSERT_TRUE(rig.lfo.SavePreset(preset, 0, nullptr, true));
    // If the preset carried the enabled state or the rows, choosing a preset would switch a
    // modulator on or off and replace its targets.
    EXPECT_FALSE(preset.HasAttribute(ZString("Enabled")));
    EXPECT_EQ(preset.FindSubItem(ZString("Parameter")), nullptr);

    Rig other;
    other.Target(0, 5);
    // The preset was saved with the frequency at its default of 0.1, so this 0.5 has to be
    // replaced while the row on parameter 5 stays.
    other.lfo.frequency.v.real.value = 0.5;
    ASSERT_TRUE(other.lfo.LoadPreset(preset, nullptr));
    EXPECT_FALSE(other.lfo.enabled);
    ASSERT_EQ(other.lfo.rows.GetCount(), 1);
    EXPECT_EQ(other.lfo.rows[0]->parameterIndex, 5);
    EXPECT_DOUBLE_EQ(other.lfo.frequency.v.real.value, 0.1);

    // A cancelled name prompt stores nothing.
    TestHooks hooks;
    HookScope scope(hooks);
    // With false as its last argument the save depends on the name prompt, which the hook now
    // declines.
    hooks.acceptName = false;
    ZXmlItem cancelled;
    EXPECT_FALSE(rig.lfo.SavePreset(cancelled, 3, nullptr, false));
    // The return value alone would not show a half-written item, so the item itself is checked for
    // attributes.
    EXPECT_EQ(cancelled.GetAttributeCount(), 0);
}

TEST(LFOStore, ClipboardCopyThenPasteRestoresEverything) {
    TestHooks hooks;
    HookScope scope(hooks);
    Rig rig;
    // Unlike a preset, the clipboard carries the rows too. Two of them, one with a changed flag,
    // make the comparison of the saved texts cover the targets.
    rig.Target(0, 3).useFirstRange = true;
    rig.Target(1, 1);
    rig.lfo.mode = ZLFOModeMIDIEnvelope;
    rig.lfo.envelope.thresholdOn.v.real.value = 0.4;
    const std::string before = Save(rig.lfo);
    rig.lfo.CopyToClipboard();

    Rig other;
    other.lfo.PasteFromClipboard();
    EXPECT_EQ(Save(other.lfo), before);
    // The count covers the copy and the paste together, so the two may cause exactly one refresh
    // between them.
    EXPECT_EQ(hooks.refreshes, 1);

    // Another format's data is no modulator: the paste fails and changes nothing.
    ZBuffer bytes;
    // The text takes the place of the modulator copied above. If that were still there, the paste
    // would succeed and the test would reach FAIL.
    ZClipboard::SetText(ZString("plain"));
    Rig third;
    third.lfo.frequency.v.real.value = 0.6;
    const std::string unchanged = Save(third.lfo);
    try {
        third.lfo.PasteFromClipboard();
        FAIL() << "paste without data succeeded";
    } catch (const ZException& e) {
        // Searching backwards from position 0 can match only at the start, so this tests the
        // beginning of the message and leaves the rest of its wording open.
        EXPECT_EQ(targettest::Utf8(e.GetMessage()).rfind("No data present in clipboard. ", 0), 0u)
            << targettest::Utf8(e.GetMessage());
    }
    EXPECT_EQ(Save(third.lfo), unchanged);

    // Pasted text is loaded like a stored state, with its limits.
    ZXmlItem crafted;
    crafted.SetName(ZString("Modulator"));
    crafted.SetAttribute(ZString("PhaseSyncGroup"), int32_t(7));
    // The item goes onto the clipboard directly, under the format the paste reads, so a group of 7
    // reaches the load without passing through a modulator first. It ends as 4, like a stored one.
    ZCopyXMLToClipboard(ZClipboard::RegisterFormat(ZString("OrvanelModulator")), crafted);
    third.lfo.PasteFromClipboard();
    EXPECT_EQ(third.lfo.phaseSyncGroup, 4);
}

TEST(LFOStore, PresetOfAllFourResetsTheModulatorsItLacks) {
    TestPlugin plugin;
    plugin.AddParameter("A");
    plugin.AddParameter("B");
    // The declaration order matters: the set holds pointers to these modulators and they point to
    // the plugin, so destruction in reverse order removes each user before what it points to.
    ZLFO m[4];
    ZLFOsPresetBase set;
    set.plugin = &plugin;
    for (int i = 0; i < 4; ++i) {
        m[i].owner = &plugin;
        set.modulators[i] = &m[i];
        // This gives 0.2, 0.3, 0.4 and 0.5, all different and none equal to the default of 0.1. A
        // swapped item or an unwanted reset therefore cannot pass unnoticed.
        m[i].frequency.v.real.value = 0.2 + 0.1 * i;
    }
    m[2].rows[0]->Bind(1, plugin);
    ZXmlItem preset;
    preset.SetName(ZString("preset"));
    ASSERT_TRUE(set.SavePreset(preset, 0, nullptr, true));
    // The last modulator has no target and is written all the same.
    ASSERT_NE(preset.FindSubItem(ZString("LFO3")), nullptr);
    // With its item gone, modulator 1 must end at the default 0.1, neither at the 0.3 it was saved
    // with nor at the 0.9 it held just before the load.
    preset.RemoveSubItems(ZString("LFO1"));
    for (ZLFO& x : m)
        x.frequency.v.real.value = 0.9;
    ASSERT_TRUE(set.LoadPreset(preset, nullptr));
    EXPECT_DOUBLE_EQ(m[0].frequency.v.real.value, 0.2);
    EXPECT_DOUBLE_EQ(m[1].frequency.v.real.value, 0.1); // reset
    EXPECT_DOUBLE_EQ(m[2].frequency.v.real.value, 0.4);
    // The preset of all four brings rows back, whereas the preset of a single modulator leaves
    // them alone.
    EXPECT_EQ(m[2].rows[0]->parameterIndex, 1);
    EXPECT_DOUBLE_EQ(m[3].frequency.v.real.value, 0.5);
}

TEST(LFOStore, ShiftRandomUndoesTheLastRandomOnce) {
    TestHooks hooks;
    HookScope scope(hooks);
    Rig rig;
    // The window keeps the undo copy.
    ZXmlItem backup;
    // The flag says whether the copy may be used. A plain press sets it, and one undo uses it up.
    bool held = false;
    rig.Target(0, 2);
    const std::string stored = Save(rig.lfo);
    rig.lfo.RandomButton(hooks.shift, backup, held);
    EXPECT_TRUE(held);
    rig.lfo.frequency.v.real.value = 0.77; // what the blend of presets would change
    rig.lfo.mode = ZLFOModePitch;
    hooks.shift = true;
    rig.lfo.RandomButton(hooks.shift, backup, held);
    EXPECT_EQ(Save(rig.lfo), stored);
    rig.lfo.frequency.v.real.value = 0.33;
    // A second undo from the same copy would bring the stored frequency back over the 0.33.
    rig.lfo.RandomButton(hooks.shift, backup, held); // nothing held any more
    EXPECT_DOUBLE_EQ(rig.lfo.frequency.v.real.value, 0.33);
}

TEST(LFOStore, RandomButtonBlendsPresetsAndShiftUndoes) {
    // mkdtemp writes the final name over the pattern, so it needs a writable buffer that lives as
    // long as the folder pointer is used.
    std::string folderPattern = TempPattern("vandrel-lfo-XXXXXX");
    char* folder = folderPattern.data();
    ASSERT_NE(mkdtemp(folder), nullptr);
    // Set before the rig is made, so its presets belong to the new, empty folder. The exact count
    // of 2 below depends on that.
    setenv("XDG_DATA_HOME", folder, 1);
    TestHooks hooks;
    HookScope scope(hooks);
    Rig rig;
    // The window keeps the undo copy.
    ZXmlItem backup;
    bool held = false;
    rig.Target(0, 1);
    for (double f : {0.2, 0.8}) {
        rig.lfo.frequency.v.real.value = f;
        ASSERT_TRUE(rig.lfo.presets.AddNewPreset());
    }
    ASSERT_EQ(rig.lfo.presets.CountPresets(), 2);
    rig.lfo.frequency.v.real.value = 0.5;
    const std::string before = Save(rig.lfo);
    // The start value 0.5 lies between the two presets, so the range checks alone would pass if
    // nothing happened. The check against 0.5 shows that the blend took place, and the fixed seed
    // keeps that result repeatable.
    ZRandomState::Set(4321);
    rig.lfo.RandomButton(hooks.shift, backup, held);
    const double blended = rig.lfo.frequency.v.real.value;
    // The margin of 1e-12 allows for rounding when the blend lands on one of its end values.
    EXPECT_GE(blended, 0.2 - 1e-12);
    EXPECT_LE(blended, 0.8 + 1e-12);
    EXPECT_NE(blended, 0.5);
    ASSERT_EQ(rig.lfo.rows.GetCount(), 1); // a preset leaves the rows
    EXPECT_EQ(rig.lfo.rows[0]->parameterIndex, 1);
    hooks.shift = true;
    rig.lfo.RandomButton(hooks.shift, backup, held);
    EXPECT_EQ(Save(rig.lfo), before);
    std::filesystem::remove_all(folder);
}

TEST(LFOStore, RandomTargetsFromAFixedSeed) {
    // After the first row's draw, x = bits 16..23 of the next state: 0..15 give one row, 16..80
    // up to two and 81..255 up to three; a row that draws an earlier row's parameter is dropped.
    int32_t seen[4] = {};
    for (uint32_t seed = 0; seed < 400; ++seed) {
        Rig rig;
        ZRandomState::Set(seed);
        // These two lines repeat the generator's step, wrapping at 32 bits. With seed 0 the first
        // state is 2531011, the bits of the next give x = 39, and so at most two rows are
        // expected.
        const uint32_t afterFirst = seed * 214013u + 2531011u;
        const uint32_t x = ((afterFirst * 214013u + 2531011u) >> 16) & 0xFF;
        rig.lfo.RandomizeTargets(rig.plugin);
        // Of the 256 possible values, 16 lead to one row, 65 to at most two and 175 to at most
        // three. Dropped duplicates can lower the count, so k is an upper bound and is exact only
        // when it is 1.
        const int32_t k = x < 16 ? 1 : (x < 81 ? 2 : 3);
        const int32_t count = rig.lfo.rows.GetCount();
        ASSERT_GE(count, 1) << seed;
        ASSERT_LE(count, k) << seed;
        if (k == 1) EXPECT_EQ(count, 1) << seed;
        // The assertions above return from the test when the count is outside 1..3, which keeps
        // this index inside the array of four.
        ++seen[count];
        for (int32_t i = 0; i < count; ++i) {
            EXPECT_TRUE(rig.lfo.rows[i]->parameterEnabled);
            for (int32_t j = 0; j < i; ++j)
                EXPECT_NE(rig.lfo.rows[i]->parameterIndex, rig.lfo.rows[j]->parameterIndex) << seed;
        }
    }
    // Without these checks the test could pass although the 400 seeds never produced one of the
    // row counts.
    EXPECT_GT(seen[1], 0);
    EXPECT_GT(seen[2], 0);
    EXPECT_GT(seen[3], 0);
}

TEST(LFOStore, RandomTargetsAtTheRowCountLimits) {
    // Seeds found by drawing as the modulator does: the first row's target, x, the second row's.
    Rig search;
    // The search must exclude the same texts as the modulator, or its draws would pick other
    // targets from the same seed.
    ZStringList excluded;
    for (const char* text : ZLFO::Row::ExcludedRandomTargetTexts)
        excluded.Add(ZString(text));
    struct Case {
        const char* name;
        bool (*wanted)(uint32_t x, bool sameSecond);
        int32_t rows;
        // -1 marks a case whose seed is not found yet. The type is wider than the seed so that the
        // mark cannot collide with a real one.
        int64_t seed = -1;
    } cases[] = {
        {"x 0", [](uint32_t x, bool) { return x == 0; }, 1},
        {"x 1..15", [](uint32_t x, bool) { return x >= 1 && x <= 15; }, 1},
        {"x 15", [](uint32_t x, bool) { return x == 15; }, 1},
        {"x 16, second row repeats the first", [](uint32_t x, bool same) { return x == 16 && same; }, 1},
        {"x 16, second row differs", [](uint32_t x, bool same) { return x == 16 && !same; }, 2},
    };
    // The search stops once every case has a seed. The limit only bounds the time, and a case
    // still at -1 afterwards fails its assertion below.
    for (uint32_t seed = 0; seed < 2000000; ++seed) {
        bool open = false;
        for (const Case& c : cases)
            open = open || c.seed < 0;
        if (!open) break;
        ZRandomState::Set(seed);
        const int32_t first = search.plugin.GetRandomModulationTarget(excluded);
        // The draw for the first target has already advanced the generator, so this step yields x.
        // The order of target, x, second target has to stay the same as in RandomizeTargets.
        const uint32_t x = (ZRandomState::Step() >> 16) & 0xFF;
        bool same = false;
        // Only the two cases with x 16 look at the second target, so the draw is skipped
        // otherwise. The state it leaves does not matter, because each seed is set afresh.
        if (x == 16) same = search.plugin.GetRandomModulationTarget(excluded) == first;
        for (Case& c : cases)
            if (c.seed < 0 && c.wanted(x, same)) c.seed = seed;
    }
    for (const Case& c : cases) {
        ASSERT_GE(c.seed, 0) << c.name;
        Rig rig;
        // Three rows exist beforehand, more than any case expects, so the count also shows that
        // the old rows are removed.
        rig.Target(0, 4);
        rig.Target(1, 5);
        rig.Target(2, 3);
        ZRandomState::Set(uint32_t(c.seed));
        rig.lfo.RandomizeTargets(rig.plugin);
        ASSERT_EQ(rig.lfo.rows.GetCount(), c.rows) << c.name;
        for (ZLFO::Row* row : rig.lfo.rows)
            EXPECT_TRUE(row->parameterEnabled) << c.name;
        if (c.rows == 2) {
            EXPECT_NE(rig.lfo.rows[0]->parameterIndex, rig.lfo.rows[1]->parameterIndex);
            // The added row's binding takes its parameter's value as the backup.
            EXPECT_DOUBLE_EQ(rig.lfo.rows[1]->valueBackup,
                             rig.plugin.GetParameter(rig.lfo.rows[1]->parameterIndex))
                << c.name;
        }
    }
}

TEST(LFOStore, RemoveInvalidParametersKeepsTheFirstRowObject) {
    Rig rig;
    ZLFO::Row* first = rig.lfo.rows[0];
    Load(
        rig.lfo,
        R"(<LFO0><Parameter ParameterName="gone"/><Parameter ParameterName="C"/><Parameter ParameterName="lost"/></LFO0>)");
    // Only C names a parameter of the rig, and it sits in the second row. The first row object
    // must survive, so it has to end up with C's target although its own was invalid.
    rig.lfo.RemoveInvalidParameters();
    ASSERT_EQ(rig.lfo.rows.GetCount(), 1);
    EXPECT_EQ(rig.lfo.rows[0], first);
    EXPECT_EQ(rig.lfo.rows[0]->parameterIndex, 2);

    Load(rig.lfo, R"(<LFO0><Parameter ParameterName="gone"/></LFO0>)");
    // With no valid row left the list still does not become empty. The first row stays, switched
    // off and set to parameter 0, so code that reads rows[0] continues to find one.
    rig.lfo.RemoveInvalidParameters();
    ASSERT_EQ(rig.lfo.rows.GetCount(), 1);
    EXPECT_FALSE(rig.lfo.rows[0]->parameterEnabled);
    EXPECT_EQ(rig.lfo.rows[0]->parameterIndex, 0);
    EXPECT_EQ(targettest::Utf8(rig.lfo.rows[0]->parameterName), "A");
}

TEST(LFOStore, GenerateRandomSettingsRestoresOldBackupsAndTakesNew) {
    Rig rig;
    rig.Target(0, 1); // "B" 0.2
    rig.lfo.enableSwitch = 1;
    // Switching on takes the parameter's current 0.2 as the row's backup, which is the value
    // expected back further down.
    rig.lfo.ApplyEnableSwitch();
    rig.plugin.parameters[1]->value = 0.9; // moved by the modulation
    ZRandomState::Set(12345);
    // The old backup has to be written before new ones are taken. Otherwise, if B were drawn
    // again, its modulated 0.9 would be kept as the value to return to.
    rig.lfo.GenerateRandomSettings(nullptr);
    EXPECT_DOUBLE_EQ(rig.plugin.parameters[1]->value, 0.2);
    for (ZLFO::Row* row : rig.lfo.rows)
        EXPECT_DOUBLE_EQ(row->valueBackup, rig.plugin.parameters[size_t(row->parameterIndex)]->value);
}

TEST(LFOStore, ChooseAndAddTargetsThroughTheSelector) {
    TestHooks hooks;
    HookScope scope(hooks);
    Rig rig;
    // The backup of 0.15 differs from the parameter's own 0.2, so writing it back leaves a visible
    // trace.
    rig.Target(0, 1).valueBackup = 0.15;
    rig.lfo.enabled = true;
    hooks.selection = -1;
    rig.lfo.ChooseTargetParameter(0);
    EXPECT_EQ(rig.lfo.rows[0]->parameterIndex, 1); // cancelled
    hooks.selection = 4;
    rig.lfo.ChooseTargetParameter(0);
    // The selector opens at the row's present target, here parameter 1.
    EXPECT_EQ(hooks.starts.back(), 1);
    EXPECT_DOUBLE_EQ(rig.plugin.parameters[1]->value, 0.15); // the old target got its backup
    EXPECT_EQ(rig.lfo.rows[0]->parameterIndex, 4);
    // The new target's value at the time of the choice becomes the backup, replacing the 0.15 that
    // belonged to the old one.
    EXPECT_DOUBLE_EQ(rig.lfo.rows[0]->valueBackup, 0.5);
    EXPECT_TRUE(rig.lfo.enabled);

    rig.Target(1, 2);
    int32_t current = 0;
    hooks.selection = 3;
    // The new row goes in directly after the current one, and current moves on to it. Rows on
    // parameters 4 and 2 with current 0 become 4, 3 and 2 with current 1. As there is no target
    // yet, the selector starts at 0.
    rig.lfo.AddTarget(current);
    EXPECT_EQ(hooks.starts.back(), 0);
    EXPECT_EQ(current, 1);
    ASSERT_EQ(rig.lfo.rows.GetCount(), 3);
    EXPECT_EQ(rig.lfo.rows[1]->parameterIndex, 3);
    EXPECT_EQ(rig.lfo.rows[2]->parameterIndex, 2);
}
