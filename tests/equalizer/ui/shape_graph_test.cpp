// The equalizer's response curve and auto-listen graph over a real engine, and the editor side of
// the band adapter: the band controls' refresh and states by the band types.

#include <algorithm>
#include <cmath>
#include <vector>

#include "controls/ZButton.h"
#include "equalizer/engine/TorvaneBandImages.h"
#include "equalizer/filters/ZAudioFilters.h"
#include "equalizer/filters/ZFilterTypeHasPercentQ.h"
#include "tests/equalizer/ui/EqualizerGraphKit.h"
#include "values/ZFormatUnits.h"

namespace {

using Section = TorvaneBase::EqShapeGraph::Section;

// GoogleTest builds a new fixture object for each test, so every test starts with its own engine
// and editor, and flags, bands or hand-made sections set by one test never reach the next.
class ShapeGraph : public ::testing::Test, public EqualizerGraphFixture {
protected:
};

TEST_F(ShapeGraph, ResponseModesLimitsAndMissingRate) {
    auto& g = engine.shapeGraphs[0];
    // Nothing to run: the 0 dB row; no rate yet (processing not started): the 0 dB row too.
    g.Snapshot();
    EXPECT_EQ(g.Response(3), 0);
    EXPECT_DOUBLE_EQ(g.Sample(0.5), 0.5);
    g.sectionCount = 1;
    // With only its first coefficient set, the section is a flat gain of 2 at every frequency: 20
    // log10(2) is about 6.02 dB, whatever position is passed to Response.
    g.sections[0] = Section{2, 0, 0, 0, 0};
    // The section is in place by now, so a 0 dB result can only come from the missing rate and not
    // from an empty list.
    g.sampleRate = 0;
    EXPECT_EQ(g.Response(3), 0) << "without a rate w would be infinite";
    g.sampleRate = 48000;
    EXPECT_NEAR(g.Response(3), 20 * std::log10(2.0), 1e-12);
    // Three unity sections: serial 0 dB, parallel mode 1 sums and divides, mode 2 sums.
    g.sectionCount = 3;
    for (int32_t i = 0; i < 3; ++i)
        g.sections[i] = Section{1, 0, 0, 0, 0};
    const struct {
        int32_t mode;
        double db;
    } modes[] = {{0, 0}, {1, 0}, {2, 20 * std::log10(3.0)}};
    // Serial multiplies, 1 x 1 x 1 = 1 or 0 dB; mode 1 gives (1 + 1 + 1) / 3 = 1, again 0 dB; mode
    // 2 leaves the sum of 3, about 9.54 dB.
    for (const auto& m : modes) {
        g.mode = m.mode;
        EXPECT_NEAR(g.Response(2.5), m.db, 1e-12) << m.mode;
    }
    // Beyond +-24 dB the curve stays at the limit; a silent response is the bottom.
    g.mode = 0;
    g.sectionCount = 1;
    // A gain of 100 is 40 dB, well past the upper limit, so the sample is the top of the range.
    g.sections[0] = Section{100, 0, 0, 0, 0};
    EXPECT_DOUBLE_EQ(g.Sample(0.3), 1.0);
    // The logarithm of a zero gain is minus infinity, which has to end at the lower limit.
    g.sections[0] = Section{0, 0, 0, 0, 0};
    EXPECT_DOUBLE_EQ(g.Sample(0.3), 0.0);
    // NaN compares false with both limits, so limiting alone cannot place it; the expected result
    // is the middle of the range, the same as for a flat response.
    g.sections[0] = Section{NAN, 0, 0, 0, 0};
    EXPECT_DOUBLE_EQ(g.Sample(0.3), 0.5) << "a response that is no number counts as 0 dB";
}

TEST_F(ShapeGraph, SnapshotFollowsTheEngineAndTheModulatorsEqualizerStaysSerial) {
    // The order matters: the settings supply the rate, Update carries the band change into the
    // sections, and Snapshot takes a copy, so a snapshot taken earlier would miss the change.
    engine.ApplySettings(TorvaneBase::Settings{48000, 1, 1});
    engine.GetBand(3).y = 12;
    engine.Update();
    auto& g = engine.shapeGraphs[0];
    g.Snapshot();
    EXPECT_EQ(g.mode, 1);
    EXPECT_GT(g.sectionCount, 0);
    // Response takes the same coordinate as a band's x, so the band's position can be passed
    // without conversion.
    EXPECT_NEAR(g.Response(engine.GetBand(3).x), 12, 0.5) << "one band at its centre, parallel of one";

    TorvaneProcessor modulators(false);
    // The stage is given a mode other than 0 on purpose: the 0 in the snapshot then shows that
    // this kind of processor ignores the stage's mode for its curve.
    modulators.stage.parallelMode = 2;
    modulators.shapeGraphs[0].Snapshot();
    EXPECT_EQ(modulators.shapeGraphs[0].mode, 0);
}

TEST_F(ShapeGraph, PaintsAlongTheZeroRowWithoutSectionsAndShowsTwoColoursOnRequest) {
    // With the band off there are no sections left, and with the band graph hidden no point covers
    // the curve. The two pictures then differ only by the curve's own visibility, so each
    // differing pixel belongs to it.
    engine.GetBand(3).enabled = 0;
    engine.bandGraph.ClearFlag(ZGraph::FlagVisible);
    engine.shapeGraphs[0].ClearFlag(ZGraph::FlagVisible);
    const ZBitmap grid = Paint();
    engine.shapeGraphs[0].SetFlag(ZGraph::FlagVisible);
    const ZBitmap flat = Paint();
    const int32_t zero = Row(0);
    int32_t changedRows = 0;
    for (int32_t y = 5; y <= 245; ++y) {
        bool changed = false;
        for (int32_t x = 5; x <= 605; ++x)
            changed |= !(flat.GetRow(y)[x] == grid.GetRow(y)[x]);
        if (changed) {
            ++changedRows;
            EXPECT_EQ(y, zero);
        }
    }
    // The check inside the loop reports rows other than the 0 dB row; the count is needed too,
    // because a curve that painted nothing would pass the loop.
    EXPECT_EQ(changedRows, 1) << "fill and line both on the 0 dB row";

    EXPECT_FALSE(engine.shapeGraphs[1].IsVisible());
    engine.displayModeFlags[1] = 1;
    engine.ApplyDisplayMode();
    EXPECT_TRUE(engine.shapeGraphs[1].IsVisible());
    EXPECT_EQ(engine.shapeGraphs[0].ownColor, ZColor(0, 60, 120, 255));
    EXPECT_EQ(engine.shapeGraphs[1].ownColor, ZColor(0, 160, 0, 255));
}

// A press on an empty spot starts listening if Shift is held or autoListen is set, a move changes
// the frequency, and the release puts the bands' sections back in the stage.
TEST_F(ShapeGraph, AutoListen) {
    engine.ApplySettings(TorvaneBase::Settings{48000, 1, 0});
    const ZRect area = editor.graphArea;
    // The band graph takes clicks on points; an empty spot reaches the auto-listen graph.
    const int32_t y = area.top + 20;
    EXPECT_EQ(Mouse(ZSystemEvent::LeftButtonDown, area.left, y), 0)
        << "without Shift and the setting: nothing";
    EXPECT_EQ(engine.pointListening, 0);
    Mouse(ZSystemEvent::LeftButtonUp, area.left, y);

    EXPECT_EQ(Mouse(ZSystemEvent::LeftButtonDown, area.left, y, Shift), 1);
    EXPECT_EQ(engine.pointListening, 1);
    // The area's left edge is 20 Hz and its right edge 20000 Hz, so pressing and dragging exactly
    // at the edges gives known frequencies and allows tight tolerances.
    EXPECT_NEAR(engine.listenFrequency, 20, 1e-9);
    EXPECT_EQ(engine.stage.activeSections, 1) << "one band-pass section is heard";
    EXPECT_EQ(engine.stage.sections[0].type, ZAudioFilters::BandPass);
    Paint();
    EXPECT_EQ(Utf8(editor.GetValueHint()), Utf8(ZFormatFrequency(20) + "\n" + ZFormatNoteOfFrequency(20)));
    // Shift matters only for the press: the move and the release come without it and still belong
    // to the listening.
    Mouse(ZSystemEvent::MouseMove, area.right, y);
    EXPECT_NEAR(engine.listenFrequency, 20000, 1e-6);
    EXPECT_EQ(Mouse(ZSystemEvent::LeftButtonUp, area.right, y), 1);
    EXPECT_EQ(engine.pointListening, 0);
    EXPECT_GT(engine.stage.activeSections, 0);
    EXPECT_NE(engine.stage.sections[0].type, ZAudioFilters::BandPass);
    Paint();
    EXPECT_EQ(Utf8(editor.GetValueHint()), "") << "not listening: no hint";

    engine.autoListen = 1; // every click listens
    EXPECT_EQ(Mouse(ZSystemEvent::LeftButtonDown, area.left + 300, y), 1);
    EXPECT_EQ(engine.pointListening, 1);
    Mouse(ZSystemEvent::LeftButtonUp, area.left + 300, y);
    Deliver();
}

// A control that counts how often its values were read again.
class CountingControl : public ZControl {
public:
    using ZControl::ZControl;
    // The base method still runs after the count, so the control refreshes as any other would.
    void Actualise() override {
        ++actualised;
        ZControl::Actualise();
    }
    int32_t actualised = 0;
};

TEST_F(ShapeGraph, BandControlsFollowTheBands) {
    // Without an editor control the refresh does nothing.
    CountingControl loose(nullptr, ZString("loose"));
    engine.bandControls[0].controls.push_back(&loose);
    engine.editorControl = nullptr;
    engine.GetAutomationAdapter().UpdateEditor();
    EXPECT_EQ(loose.actualised, 0);
    // Assigning an empty BandControls drops the pointer to the loose control, so the next refresh
    // meets only the controls bound below.
    engine.bandControls[0] = TorvaneBase::BandControls();

    engine.editorControl = &editor;
    CountingControl enable(nullptr, ZString("enable1")), gain(nullptr, ZString("gain1")),
        q(nullptr, ZString("q1")), window(nullptr, ZString("freq")),
        frame(nullptr, ZString("EqBandSettings"));
    ZButton type(nullptr, ZString("type1"));
    TorvaneBase::BandControls& c = engine.bandControls[1];
    c.enable = &enable;
    c.typeIcon = &type;
    c.q = &q;
    c.controls = {&type, &gain, &q};
    // The gain control stands in both the general list and the gain list, so one refresh may read
    // it more than once; its count is therefore checked as at least 1, the others as exactly 1.
    c.gainControls = {&gain};
    std::vector<ZControl*> bound{&window};
    engine.bandWindow = &frame;
    engine.bandWindowControls = &bound;

    engine.GetAutomationAdapter().UpdateEditor();
    EXPECT_EQ(enable.actualised, 1);
    EXPECT_GE(gain.actualised, 1);
    EXPECT_EQ(window.actualised, 1) << "the open band window's controls are read again";
    EXPECT_EQ(frame.actualised, 1) << "and the window itself";
    EXPECT_FALSE(gain.enabled) << "band 2 is off after construction";

    TorvaneBase::BandPoint& b = engine.GetBand(1);
    // The rows first take away the gain, then the Q as well; HighShelf comes last to show that
    // both are enabled again after LowPass6 had disabled them.
    const struct {
        int32_t type;
        bool gain, q;
    } types[] = {{ZAudioFilters::Peak, true, true},
                 {ZAudioFilters::LowPass, false, true},
                 {ZAudioFilters::LowPass6, false, false},
                 {ZAudioFilters::HighShelf, true, true}};
    // The band has to be on first, since a band that is off disables these controls whatever its
    // type.
    b.enabled = 1;
    for (const auto& t : types) {
        b.type = t.type;
        engine.UpdateBandControls(1);
        EXPECT_EQ(gain.enabled, t.gain) << t.type;
        EXPECT_EQ(q.enabled, t.q) << t.type;
        EXPECT_TRUE(type.enabled);
        // The content holds the picture's address as an integer, so this compares which picture is
        // used and not its pixels.
        EXPECT_EQ(type.GetContent().Get()->image, intptr_t(&TorvaneBandImage(t.type))) << "the type icon";
    }
    // The type is still HighShelf, which allows a Q, so the disabled Q control can only come from
    // the band being off.
    b.enabled = 0;
    engine.UpdateBandControls(1);
    EXPECT_FALSE(type.enabled);
    EXPECT_FALSE(q.enabled);
    EXPECT_TRUE(enable.enabled) << "the enable control stays usable";
    // The controls and the list are locals of this test while the engine belongs to the fixture
    // and outlives them, so its pointers to them are cleared before they go.
    engine.bandWindow = nullptr;
    engine.bandWindowControls = nullptr;
    engine.ClearEditorControls();
}

} // namespace

namespace {

// The Q text of a band through its value: the power-curve Q, or a percentage for the types that
// show their Q as one.
TEST(BandTexts, QTextsByType) {
    TorvaneBase::BandPoint band;
    // The value works on the band through a pointer: changing the band changes the text, and
    // ParseText writes into band.q.
    TorvaneBase::ZValueQ value(&band);
    const struct {
        int32_t type;
        double x;
        const char* text;
    } cases[] = {{ZAudioFilters::Peak, 0, "20.00"},
                 {ZAudioFilters::Peak, 1, "0.05"},
                 {ZAudioFilters::Peak, 0.5, "3.22"}};
    // The scale runs backwards, with 0 as the largest Q and 1 as the smallest. It is not linear
    // either: halfway gives 3.22, where the mean of 20 and 0.05 would be about 10.03.
    for (const auto& c : cases) {
        band.type = c.type;
        band.q = c.x;
        EXPECT_EQ(Utf8(value.FormatValue()), c.text) << c.x;
    }
    // The types whose Q is a percentage show and take it as one; the others (the engine's band
    // types among them) as a number.
    const std::vector<int32_t> percent = {12, 13, 15, 17, 19, 21};
    for (int32_t type = 0; type < 22; ++type) {
        SCOPED_TRACE(type);
        const bool isPercent = std::find(percent.begin(), percent.end(), type) != percent.end();
        EXPECT_EQ(ZFilterTypeHasPercentQ(type), isPercent);
        if (!isPercent) continue;
        band.type = type;
        band.q = 0.005;
        EXPECT_EQ(Utf8(value.FormatValue()), Utf8(ZFormatPercent(0.005)));
        // For these types 50 is stored as 50 / 100 = 0.5, without the power curve.
        EXPECT_TRUE(value.ParseText(ZString("50")));
        EXPECT_DOUBLE_EQ(band.q, 0.5) << "typed as a percentage";
    }
    band.type = ZAudioFilters::Peak;
    EXPECT_TRUE(value.ParseText(ZString("20")));
    // For a peak the text goes back through the curve, so 20 becomes 0, the reverse of the table's
    // first row; read as a percentage it would be 0.2.
    EXPECT_DOUBLE_EQ(band.q, 0);
}

} // namespace
