// The panels the modulator editor embeds, each over a real modulator of the plug-in: the ADSR
// panel, the synchronization panel, the MIDI reset panel and the level detector's settings
// window.

#include "tests/editors/modulator/ModulatorEditorFixture.h"

#include <cmath>

#include "controls/ZControlContent.h"
#include "controls/ZSelector.h"
#include "controls/ZTracker.h"
#include "controls/value/ZControlValue.h"
#include "controls/value/ZValueButton.h"
#include "editors/ZObjectEditors.h"
#include "editors/grapheditor/ZGraphEditor.h"
#include "editors/modulator/ZDynamicsProcessorAdvancedSettings.h"
#include "editors/modulator/ZMIDIResetProcessorEditor.h"
#include "editors/modulator/ZSynchronizationPanel.h"
#include "gui/control/ZPanel.h"

using namespace modeditor;

namespace {

// Yields null both for a null control and for one that is not a ZControlValue. The tests use the
// result at once without a check, so pass only controls that hold a value.
ZValue* ValueOf(ZControl* c) {
    auto* v = dynamic_cast<ZControlValue*>(c);
    return v ? v->GetValue() : nullptr;
}

// Deriving from ZEventTarget lets OnChange be registered with AddHandler. A test attaches the
// counter once the panel is built, so it counts only what happens from then on.
struct ChangeCounter : ZEventTarget {
    int32_t calls = 0;
    void OnChange(ZOnNotifyParams*) { ++calls; }
};

} // namespace

// ADSR panel.

TEST_F(ModulatorEditorTest, ADSRPanelControlsGridAndTimeScale) {
    // All three cases edit this one ADSR of the real modulator, so whatever a case writes is still
    // there when the next panel is built.
    ZADSR& adsr = Lfo().envelope.adsr;
    struct Case {
        int32_t kind;
        bool narrow;
    } cases[] = {{1, false}, {0, false}, {2, true}};
    for (const Case& c : cases) {
        // Gives each case its own number in a failure message: 10, 0 and 21.
        SCOPED_TRACE(c.kind * 10 + c.narrow);
        ZPanel parent(nullptr, ZString("parent"), false);
        // ZBoundValue is given a pointer here, which binds the panel to the modulator's ADSR
        // itself; that is why a value set through a control can be read back from adsr below.
        auto* panel = new ZADSREditor(&parent, ZString("Envelope.ADSR"), ZBoundValue<ZADSR>(&adsr), c.kind,
                                      false, c.narrow, 0);
        EXPECT_EQ(panel->Edited().values, adsr.values) << "an outside ADSR is edited in place";
        ZControl* attack = Find(panel->normalPage, "Attack");
        ASSERT_NE(attack, nullptr);
        // A knob request gives value buttons.
        if (c.kind == 1) EXPECT_NE(dynamic_cast<ZValueButton*>(attack), nullptr);
        if (c.kind == 0) EXPECT_NE(dynamic_cast<ZTracker*>(attack), nullptr);
        // A control at half travel is 10 x 0.5^4 = 0.625 s.
        ValueOf(attack)->Set01(0.5);
        EXPECT_NEAR(adsr.values[ZADSR::Attack], 0.625, 1e-12);
        // Only the digits are searched for, so the text may give the time in seconds or in
        // milliseconds.
        EXPECT_NE(Text(ValueOf(attack)->GetDisplayText()).find("625"), std::string::npos)
            << Text(ValueOf(attack)->GetDisplayText());
        // Without this reset the next case would find 0.625 already stored, and its check would
        // pass even if its own control wrote nothing.
        adsr.values[ZADSR::Attack] = 0.01;

        // Rows are compared with the row of Delay rather than with fixed numbers, so rows placed
        // above Delay do not matter.
        const Cell delay = CellOf(Find(panel->normalPage, "Delay"));
        const Cell attackShape = CellOf(Find(panel->normalPage, "AttackShape"));
        const Cell hold = CellOf(Find(panel->normalPage, "Hold"));
        const Cell release = CellOf(Find(panel->normalPage, "Release"));
        ASSERT_NE(delay.grid, nullptr);
        // The wide grid holds label, control, shape label and shape control in columns 0 to 3.
        // Counted from Delay, the attack is in row 1, Hold in row 2 and Release in row 5, which
        // leaves rows 3 and 4 for Decay and Sustain. GetCell takes the column first, so column 2
        // being empty means that the stage has no shape beside it.
        if (!c.narrow) {
            // Delay, Hold and Sustain alone; each stage beside its shape.
            EXPECT_EQ(delay.grid->GetColumnCount(), 4);
            EXPECT_EQ(delay.grid->GetCell(2, delay.row), nullptr);
            EXPECT_EQ(attackShape.row, delay.row + 1);
            EXPECT_EQ(attackShape.column, 3);
            EXPECT_EQ(hold.row, delay.row + 2);
            EXPECT_EQ(hold.grid->GetCell(2, hold.row), nullptr);
            EXPECT_EQ(release.row, delay.row + 5);
            EXPECT_EQ(panel->minClientSizeX, 250);
        } else {
            // With two columns a shape moves under its stage: Delay in row 0, Attack in row 1 and
            // its shape in row 2.
            EXPECT_EQ(delay.grid->GetColumnCount(), 2);
            EXPECT_EQ(attackShape.row, delay.row + 2) << "no skipped cells";
        }
        // The shape labels: the label is the cell before the control.
        auto* label = dynamic_cast<ZControlContent*>(
            attackShape.grid->GetCell(attackShape.column - 1, attackShape.row));
        ASSERT_NE(label, nullptr);
        // In the narrow layout the shape has a row of its own, so its label must name the stage;
        // beside the stage, "Shape" is enough.
        EXPECT_EQ(Text(label->GetContent().GetText()), c.narrow ? "Attack shape" : "Shape");
    }
}

// Walks one panel from normal mode to the custom preview, on to the two drawn stages and back to
// normal mode. At each step it checks which envelope the graph holds and whether it can be edited.
TEST_F(ModulatorEditorTest, ADSRPanelCustomModePagesAndPreview) {
    ZADSR& adsr = Lfo().envelope.adsr;
    ZPanel parent(nullptr, ZString("parent"), false);
    auto* panel =
        new ZADSREditor(&parent, ZString("Envelope.ADSR"), ZBoundValue<ZADSR>(&adsr), 0, false, false, 0);
    ChangeCounter changes;
    panel->onChange.AddHandler(&changes, &ChangeCounter::OnChange);
    panel->Place();

    // Normal mode: a read-only copy of the curve over 0..1.
    EXPECT_FALSE(panel->display.IsActive());
    // The graph needs an envelope of its own here, because scaling x to 0..1 in place would change
    // the modulator's curve.
    ASSERT_NE(panel->display.envelope, &adsr.envelope);
    EXPECT_DOUBLE_EQ(panel->display.envelope->xMax, 1.0);
    EXPECT_DOUBLE_EQ(panel->display.envelope->points.back().x, 1.0);

    // The CustomShape button turns the custom page on.
    ZClickCaptionButton(panel->customShapeButton);
    EXPECT_EQ(adsr.CustomShape, 1);
    // Exactly one call also shows that Place, which ran with the handler already attached,
    // reported no change.
    EXPECT_EQ(changes.calls, 1);
    EXPECT_TRUE(panel->customPage->IsVisible());
    EXPECT_FALSE(panel->normalPage->IsVisible());
    // "Preview": the joined envelope, read-only and scaled; the drawn stages untouched.
    const ZEnvelope attackBefore = adsr.EnvelopeAttack;
    EXPECT_FALSE(panel->display.IsActive());
    EXPECT_DOUBLE_EQ(panel->display.envelope->xMax, 1.0);
    // Scaling moves the points but neither adds nor drops any.
    EXPECT_EQ(panel->display.envelope->points.size(), adsr.envelope.points.size());
    // "Attack" and "Release": the drawn stage itself, editable under the ADSR's lock.
    for (int32_t part : {int32_t(ZADSREditor::AttackPage), int32_t(ZADSREditor::ReleasePage)}) {
        // The test calls OnCustomShape itself after selecting the page; the checks that follow
        // depend on that call having pointed the graph at the chosen stage.
        static_cast<ZSelector*>(panel->selector)->SetSelected(part, false);
        panel->OnCustomShape();
        EXPECT_EQ(panel->display.envelope,
                  part == ZADSREditor::AttackPage ? &adsr.EnvelopeAttack : &adsr.EnvelopeRelease);
        EXPECT_TRUE(panel->display.IsActive());
        // The graph now changes the ADSR's own points, so it has to use the ADSR's lock and not
        // one of its own.
        EXPECT_EQ(panel->display.lock, adsr.lock);
    }
    EXPECT_EQ(adsr.EnvelopeAttack.points.size(), attackBefore.points.size());
    // Back in normal mode the graph gives the stage up again.
    ZClickCaptionButton(panel->customShapeButton);
    EXPECT_EQ(adsr.CustomShape, 0);
    // Release was the last page shown, so this is the envelope the graph would still hold if
    // leaving custom mode did not replace it.
    EXPECT_NE(panel->display.envelope, &adsr.EnvelopeRelease);
    EXPECT_FALSE(panel->display.IsActive());
}

TEST_F(ModulatorEditorTest, ADSRPreviewOfACurveWithoutLengthStaysFinite) {
    // Every stage time 0 at no sample rate: a curve whose x range is 0.
    ZADSR own;
    // Scaling to 0..1 divides by the x range, so a range of 0 could turn the points into
    // infinities or NaN.
    for (double& v : own.values)
        v = 0;
    own.SampleRate = 0;
    own.UpdateEnvelope();
    // A precondition: if the curve had a length after all, the finite checks below would prove
    // nothing.
    ASSERT_LE(own.envelope.xMax, 0.0);
    ZPanel parent(nullptr, ZString("parent"), false);
    auto* panel = new ZADSREditor(&parent, ZString("ADSR"), ZBoundValue<ZADSR>(own), 2, false, false, 0);
    panel->Place();
    for (const ZEnvelope::Point& p : panel->display.envelope->points) {
        EXPECT_TRUE(std::isfinite(p.x));
        EXPECT_TRUE(std::isfinite(p.y));
    }
}

// Synchronization panel.

TEST_F(ModulatorEditorTest, SyncPanelEnablesItsControlsAndComputesTheRate) {
    ZAudioPluginHostSync& sync = Lfo().hostSync;
    // Set before the panel is filled, so that its controls start disabled.
    sync.enabled = 0;
    ZPanel window(nullptr, ZString("w"), false);
    auto* panel = new ZPanel(&window, ZString("Sync"), true);
    ZFillSynchronizationPanel(sync, panel);
    ZControl* length = Find(panel, "synclength");
    ZControl* type = Find(panel, "synctype");
    ZControl* phase = Find(panel, "syncphase");
    ASSERT_TRUE(length && type && phase);
    EXPECT_EQ(sync.lengthInfo_->boundControl, length);
    for (ZControl* c : {length, type, phase})
        EXPECT_FALSE(c->IsEffectivelyEnabled());

    ChangeCounter changes;
    sync.changeEvent.AddHandler(&changes, &ChangeCounter::OnChange);
    ZCaptionButton* enabled = CaptionButton(panel, "enabled");
    ASSERT_NE(enabled, nullptr);
    ZClickCaptionButton(enabled);
    EXPECT_EQ(sync.enabled, 1);
    // A handler on changeEvent must therefore cope with being called twice for one click.
    EXPECT_EQ(changes.calls, 2) << "once from the rate update, once from the panel";
    for (ZControl* c : {length, type, phase})
        EXPECT_TRUE(c->IsEffectivelyEnabled());

    // The rate is the reciprocal of the length, adjusted by the type: "1 / 4" gives 4, and
    // Triplets multiplies it by 3/2 to 6. "128" with Straight is simply 1/128.
    struct Case {
        const char* length;
        const char* type;
        double rate;
    } cases[] = {
        {"1 / 4", "Triplets", 6.0}, {"128", "Straight", 1.0 / 128}, {"1 / 16", "Dotted", 16.0 * 4 / 3}};
    for (const Case& c : cases) {
        ValueOf(length)->SetFromDisplayText(ZString(c.length));
        ValueOf(type)->SetFromDisplayText(ZString(c.type));
        // Only the length control sends a change, although the type was set too; the rate expected
        // next depends on both.
        length->CallChange();
        EXPECT_NEAR(sync.rateFactor, c.rate, 1e-12) << c.length << " " << c.type;
    }
    ValueOf(phase)->Set01(0.25);
    EXPECT_DOUBLE_EQ(sync.GetPhaseOffset(), 0.25);
    // The offset is stored as a fraction of a cycle but shown in degrees: 0.25 x 360 = 90.
    EXPECT_NE(Text(ValueOf(phase)->GetDisplayText()).find("90"), std::string::npos)
        << Text(ValueOf(phase)->GetDisplayText());
}

TEST_F(ModulatorEditorTest, SyncPanelShowsAStoredLengthOutsideItsListAsTheNearest) {
    ZAudioPluginHostSync& sync = Lfo().hostSync;
    // Index 40 lies past the end of the list, so the last entry, "1 / 128", is the nearest. It is
    // stored before the panel is filled, as a loaded setting would be.
    sync.lengthInfo_->v.choice.value = 40;
    ZPanel window(nullptr, ZString("w"), false);
    auto* panel = new ZPanel(&window, ZString("Sync"), true);
    ZFillSynchronizationPanel(sync, panel);
    EXPECT_EQ(Text(ValueOf(Find(panel, "synclength"))->GetDisplayText()), "1 / 128");
}

// MIDI reset panel.

TEST_F(ModulatorEditorTest, MIDIResetPanelEnablingRangesAndLayouts) {
    ZMIDIResetProcessor& p = Lfo().trigger;
    for (int32_t mode : {0, 1}) {
        SCOPED_TRACE(mode);
        // The first pass leaves the processor enabled by its click, so without this the disabled
        // checks of the second pass would fail.
        p.Enabled = 0;
        ZPanel parent(nullptr, ZString("parent"), false);
        ZMIDIResetProcessorEditor* panel = ZCreateMIDIResetEditor(p, &parent, mode);
        for (const char* name : {"NoteOn", "NoteOnOnlyFirst", "NoteOff", "NoteOffOnlyLast", "MinVelocity",
                                 "MaxVelocity", "MinNote", "MaxNote", "Phase", "Channel"})
            EXPECT_FALSE(Find(panel, name)->IsEffectivelyEnabled()) << name;
        ZCaptionButton* enabled = CaptionButton(panel, "enabled");
        ASSERT_NE(enabled, nullptr);
        // If the button were disabled along with the contents, the panel could not be switched on
        // again.
        EXPECT_TRUE(enabled->HasFlag(ZCaptionButton::Enabled)) << "the caption button stays usable";
        ZClickCaptionButton(enabled);
        EXPECT_EQ(p.Enabled, 1);
        EXPECT_TRUE(Find(panel, "MaxNote")->IsEffectivelyEnabled());
        EXPECT_TRUE(Find(panel, "NoteOn")->IsEffectivelyEnabled());

        ZValue* maxNote = ValueOf(Find(panel, "MaxNote"));
        maxNote->Set01(1);
        EXPECT_EQ(p.MaxNote, 127);
        // The default equals the top of the range, so the value stays at 127.
        maxNote->SetToDefault();
        EXPECT_EQ(p.MaxNote, 127);

        const Cell minVelocity = CellOf(Find(panel, "MinVelocity"));
        const Cell channel = CellOf(Find(panel, "Channel"));
        ASSERT_NE(minVelocity.grid, nullptr);
        ASSERT_NE(channel.grid, nullptr);
        // Mode 1 puts two label and control pairs side by side, while mode 0 has one pair to a
        // row.
        if (mode == 1) {
            EXPECT_EQ(minVelocity.grid->GetColumnCount(), 4);
            EXPECT_NE(channel.grid, minVelocity.grid) << "Channel in a grid of its own";
            EXPECT_EQ(channel.grid->GetColumnCount(), 2);
        } else {
            EXPECT_EQ(minVelocity.grid->GetColumnCount(), 2);
            EXPECT_NE(dynamic_cast<ZTracker*>(Find(panel, "MinVelocity")), nullptr);
        }
    }
    // A stored channel outside the list shows the nearest one.
    p.Channel = 30;
    ZPanel parent(nullptr, ZString("parent"), false);
    ZMIDIResetProcessorEditor* panel = ZCreateMIDIResetEditor(p, &parent, 0);
    EXPECT_EQ(Text(ValueOf(Find(panel, "Channel"))->GetDisplayText()), "16");
}

TEST_F(ModulatorEditorTest, MIDIResetPanelWithoutParentIsAWindow) {
    // No parent is given, so the test owns the window and deletes it through the unique_ptr.
    std::unique_ptr<ZMIDIResetProcessorEditor> window(ZCreateMIDIResetEditor(Lfo().trigger, nullptr, 0));
    EXPECT_TRUE(window->isWindow);
    EXPECT_EQ(Text(window->GetCaption()), "MIDI reset settings");
    EXPECT_EQ(window->controlType, ZControl::TypeWindow);
}

// Level detector settings window.

TEST_F(ModulatorEditorTest, DetectorWindowShapesSideChainAndChanges) {
    ZLFO::Follower& f = Lfo().follower;
    // Mode 3 leaves the attack shape editor disabled, while 6 enables the release one from the
    // start. Choosing "Custom (logarithmic)" below stores 7 and enables the attack editor too.
    f.settings.AttackMode = 3; // "Fast"
    f.settings.ReleaseMode = 6;
    // The window receives pointers into the follower, so its edits show up in f directly and f has
    // to outlive it.
    ZDynamicsProcessorAdvancedSettings window(&f.processor, &f.settings, &f.sideChain,
                                              ZString("Advanced settings"),
                                              ZString("AdvancedDetectorSettings"));
    ChangeCounter changes;
    window.onChange.AddHandler(&changes, &ChangeCounter::OnChange);
    EXPECT_FALSE(window.saveSubControlState);
    EXPECT_FALSE(window.attackShapeEditor->IsEffectivelyEnabled());
    EXPECT_TRUE(window.releaseShapeEditor->IsEffectivelyEnabled());
    ZControl* attackMode = Find(&window, "AttackMode");
    ValueOf(attackMode)->SetFromDisplayText(ZString("Custom (logarithmic)"));
    attackMode->CallChange();
    EXPECT_EQ(f.settings.AttackMode, 7);
    EXPECT_TRUE(window.attackShapeEditor->IsEffectivelyEnabled());
    // Setting the text and then calling CallChange counts as one change, not two.
    EXPECT_EQ(changes.calls, 1);

    // A new modulator's side-chain equalizer is off: its panel's contents start disabled.
    ASSERT_EQ(f.sideChain.SideChainEqEnabled, 0);
    EXPECT_FALSE(window.eqEditor->IsEffectivelyEnabled());
    ZCaptionButton* enabled = CaptionButton(window.sideChainPanel, "Enabled");
    ASSERT_NE(enabled, nullptr);
    ZClickCaptionButton(enabled);
    EXPECT_EQ(f.sideChain.SideChainEqEnabled, 1);
    EXPECT_TRUE(window.eqEditor->IsEffectivelyEnabled());
    EXPECT_EQ(changes.calls, 2);

    // The attack graph edits the follower's own envelope.
    EXPECT_EQ(window.attackGraph.envelope, &f.processor.attackShape);
    EXPECT_EQ(window.attackGraph.lock, f.processor.lock);
    const size_t before = f.processor.attackShape.points.size();
    // Inserted after the first point, which stays the start of the curve; this needs the envelope
    // to have at least one point already.
    window.attackGraph.envelope->points.insert(window.attackGraph.envelope->points.begin() + 1,
                                               ZEnvelope::Point(0.5, 2));
    // The points were changed behind the graph's back, so it has to be told. ExecuteEvents then
    // runs the pending events before the results are read.
    window.attackGraph.NotifyChanged();
    ZGlobalEventProcessor.ExecuteEvents();
    EXPECT_EQ(f.processor.attackShape.points.size(), before + 1);
    // Two changes were counted before, so at least one more must have arrived; the exact number is
    // left open.
    EXPECT_GE(changes.calls, 3);
}
