// The effect's editor panels as the shell's parameter panel opens them: what is built in which
// order, the help texts, the band panel's collapsed state, and the Reset and Invert commands.

#include <cmath>
#include <string>
#include <vector>

#include "controls/ZButton.h"
#include "equalizer/filters/ZAudioFilters.h"
#include "io/ZXmlItem.h"
#include "platform/win32/WindowEmulation.h"
#include "tests/equalizer/torvane/EditorKit.h"

using namespace torvanetest;

namespace {

// Joins the names of the direct children with single spaces, in child order and without descending
// further, so one string comparison checks names, order and absence of extras together. No
// children gives an empty string.
std::string Children(ZControl* control) {
    std::string out;
    for (ZControl* child : control->GetChildren())
        out += (out.empty() ? "" : " ") + Ascii(child->GetName());
    return out;
}

// Caption buttons sit in a list of their own, so they are joined separately from the children, in
// the same format.
std::string CaptionButtons(ZControl* control) {
    std::string out;
    for (ZCaptionButton* b : control->GetCaptionButtonList())
        out += (out.empty() ? "" : " ") + Ascii(b->name);
    return out;
}

} // namespace

TEST_F(EqualizerEditorTest, TheShellsPanelBuildsTheEditorInItsUserContainerInOrder) {
    Open();
    ZControl* user = User();
    ASSERT_NE(user, nullptr);
    // After the effect's parameter controls: the graph editor, then the band panel; the graph
    // fills what the parameter rows and the panel leave.
    EXPECT_EQ(Children(user),
              "depth depthLabel gain gainLabel SoftSaturation SoftSaturationLabel mode modeLabel "
              "Graph editors");
    ZGraphEditor* graph = Graph();
    ASSERT_NE(graph, nullptr);
    EXPECT_EQ(user->GetOverlayControl(), graph);
    // Zoom bars, the equalizer's two buttons, then the analyzer's tool bar: never Side-chain.
    EXPECT_EQ(Children(graph), "ZoomerX ZoomerY Areas AutoListen Analyzer Fill Sonogram Settings Pre Pause "
                               "Normalize Reset Copy Paste");
    // The buttons share one row along the graph's top edge.
    ZLayout* row = graph->GetLayouts().back();
    // Four names stand for the row: both equalizer buttons, then the first and the last button of
    // the analyzer's tool bar. Sharing a row means having the same owning layout object.
    for (const char* name : {"Areas", "AutoListen", "Analyzer", "Paste"})
        EXPECT_EQ(Named(graph, name)->owningLayout, row) << name;
    // The analyzer's ten graphs come before the equalizer's, and the equalizer's ranges stand.
    ASSERT_GE(graph->GetGraphs().size(), 15u);
    // Ten analyzer graphs take indexes 0 to 9, so the equalizer's band graph must be at 10. The
    // size assertion above keeps both lookups in range.
    EXPECT_EQ(graph->GetGraphs()[0], &effect->analyzer.GetComparisonCurve());
    EXPECT_EQ(graph->GetGraphs()[10], &effect->engine.bandGraph);
    // The horizontal axis is in log10 of the frequency, so 20 Hz to 20 kHz runs from about 1.301
    // to 4.301, three decades.
    EXPECT_DOUBLE_EQ(graph->fullX[0], std::log10(20.0));
    EXPECT_DOUBLE_EQ(graph->fullX[1], std::log10(20000.0));
    EXPECT_EQ(graph->fullY[0], -24);
    EXPECT_EQ(graph->fullY[1], 24);
    // Searching backwards from position 0 can match only at the very start, so a result of 0 means
    // the help begins with this sentence; the rest of the text is left unchecked.
    EXPECT_EQ(
        Ascii(graph->help).rfind("<name>Equalizer shape graph</name> defines the frequency response.", 0),
        0u);

    ZControl* bands = Bands();
    ASSERT_NE(bands, nullptr);
    EXPECT_EQ(Ascii(bands->caption), "Bands");
    EXPECT_EQ(bands->controlType, ZControl::TypePanel) << "framed";
    EXPECT_TRUE(bands->collapsable);
    EXPECT_TRUE(bands->collapsed) << "collapsed at first";
    EXPECT_EQ(CaptionButtons(bands), "Reset Invert");
    EXPECT_NE(Named(bands, "enable1"), nullptr) << "the band table fills the panel";
    EXPECT_NE(Named(bands, "harmonics6"), nullptr);

    // Recorded by the effect, the engine and the analyzer; the band controls refreshed.
    EXPECT_EQ(effect->editor, graph);
    EXPECT_EQ(effect->editorWindowLock, window->GetLock());
    EXPECT_EQ(effect->engine.graphEditor, graph);
    EXPECT_EQ(effect->engine.editorControl, graph);
    EXPECT_EQ(effect->analyzer.GetGraphEditor(), graph);
    // Control names count bands from 1 while GetBand counts from 0, so freq4 belongs to
    // GetBand(3), the one band that is on by default.
    EXPECT_FALSE(Named(bands, "freq1")->enabled) << "band 1 is off by default";
    EXPECT_TRUE(Named(bands, "freq4")->enabled);

    // Closing forgets it all; a second opening builds a new editor and records that one.
    panel->SetPlugin(nullptr);
    // Checked before any posted event runs, so closing has to clear these pointers within
    // SetPlugin itself.
    EXPECT_EQ(effect->editor, nullptr);
    EXPECT_EQ(effect->engine.graphEditor, nullptr);
    EXPECT_EQ(effect->analyzer.GetGraphEditor(), nullptr);
    Open();
    ASSERT_NE(Graph(), nullptr);
    // The graph is looked up afresh, because the local pointer above still refers to the first
    // editor.
    EXPECT_EQ(effect->editor, Graph());
    EXPECT_EQ(effect->analyzer.GetGraphEditor(), Graph());
    // "Graph editors" is 13 characters long, so only the tail of the list is compared. A list
    // shorter than that would wrap the start index and make substr throw.
    EXPECT_EQ(Children(User()).substr(Children(User()).size() - 13), "Graph editors");
    EXPECT_TRUE(Bands()->collapsed);
}

// The host is called directly, bypassing the panel, with the two empty forms of the record: one
// pointing at a null container and a null record. Open is not called first, so the pointers must
// simply stay null.
TEST_F(EqualizerEditorTest, AnEditorRecordWithoutAContainerBuildsNothing) {
    ZControl* none = nullptr;
    host->OpenEditor(&none);
    host->OpenEditor(nullptr);
    EXPECT_EQ(effect->editor, nullptr);
    EXPECT_EQ(effect->analyzer.GetGraphEditor(), nullptr);
}

TEST_F(EqualizerEditorTest, HelpTextsOfTheEqualizersOwnControls) {
    Open();
    const struct {
        const char* name;
        const char* help;
    } cases[] = {
        {"Areas", "<name>Areas button</name> displays settings of visual areas, which are useful for better "
                  "orientation in the frequency spectrum."},
        {"AutoListen",
         "<name>Auto-listen button</name> enables auto-listen feature, which temporarily changes the "
         "equalizer "
         "shape when dragging a band to let you show what the particular band is actually doing. For "
         "example, "
         "when dragging a peak filter, the equalizer disables other bands and changes this one to a band "
         "pass "
         "filter, so that you would listen to the frequencies the peak filter is modifying. <p>Also when "
         "this "
         "is enabled, you can click anywhere in the field and the equalizer will let you listen to "
         "frequencies "
         "at that position. Vertical position controls the band-width. You can also hold shift to get this "
         "feature."},
    };
    // Here the whole help text must match. A missing control ends the test at the assertion, which
    // also covers the unchecked casts of the same two names further down.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ZControl* control = Named(Graph(), c.name);
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(Ascii(control->help), c.help);
    }
    // Named walks only child controls and would not find these two, hence the separate lookup in
    // the caption list.
    EXPECT_EQ(Ascii(CaptionButton(Bands(), "Reset")->GetHelp()),
              "<name>Reset button</name> restores the original equalizer settings.");
    EXPECT_EQ(Ascii(CaptionButton(Bands(), "Invert")->GetHelp()),
              "<name>Invert button</name> inverts gains of all bands.");
    auto* areas = static_cast<ZButton*>(Named(Graph(), "Areas"));
    EXPECT_EQ(Ascii(areas->GetContent().GetText()), "Areas");
    EXPECT_EQ(areas->fontIndex, 1);
    auto* listen = static_cast<ZButton*>(Named(Graph(), "AutoListen"));
    EXPECT_EQ(Ascii(listen->GetContent().GetText()), "Auto-listen");
}

TEST_F(EqualizerEditorTest, AutoListenSwitchesTheEnginesSwitch) {
    Open();
    auto* listen = static_cast<ZButton*>(Named(Graph(), "AutoListen"));
    listen->Click(0, 0);
    EXPECT_EQ(effect->engine.autoListen, 1);
    EXPECT_TRUE(listen->GetSwitched());
    listen->Click(0, 0);
    EXPECT_EQ(effect->engine.autoListen, 0);
    // A change from elsewhere (a state load) shows after a refresh.
    effect->engine.autoListen = 1;
    // Writing the engine's field does not go through the button, which was last switched off by
    // the second click, so the state seen next comes from this refresh.
    listen->Actualise();
    EXPECT_TRUE(listen->GetSwitched());
}

TEST_F(EqualizerEditorTest, InvertTwiceRestoresEveryGainAndResetRestoresTheDefaults) {
    Open();
    TorvaneBase& e = effect->engine;
    // The gains cover both signs, a fraction, zero and the lower end of the range: 6 becomes -6,
    // -24 becomes 24 and 0 stays 0.
    const double gains[6] = {6, -3, 0, 1.5, -24, 12};
    for (int32_t b = 0; b < 6; ++b) {
        e.GetBand(b).y = gains[b];
        e.GetBand(b).enabled = 1;
        // Notch is no band's default type, so the type check after Reset cannot pass on a value
        // left untouched.
        e.GetBand(b).type = ZAudioFilters::Notch;
    }
    Press(CaptionButton(Bands(), "Invert"));
    for (int32_t b = 0; b < 6; ++b)
        EXPECT_EQ(e.GetBand(b).y, gains[b] == 0 ? 0 : -gains[b]) << b;
    Press(CaptionButton(Bands(), "Invert"));
    for (int32_t b = 0; b < 6; ++b)
        EXPECT_EQ(e.GetBand(b).y, gains[b]) << b;

    Press(CaptionButton(Bands(), "Reset"));
    for (int32_t b = 0; b < 6; ++b) {
        SCOPED_TRACE(b);
        const TorvaneBase::BandPoint& p = e.GetBand(b);
        EXPECT_EQ(p.enabled, b == 3 ? 1 : 0) << "only the fourth band is on";
        EXPECT_EQ(p.type, b == 0   ? ZAudioFilters::LowShelf
                          : b == 5 ? ZAudioFilters::HighShelf
                                   : ZAudioFilters::Peak);
        EXPECT_EQ(p.y, 0);
        // The six bands divide the position range into seven equal steps: the first lies 1/7 of
        // the way along, the fourth 4/7 and the last 6/7, leaving both ends free. The tolerance
        // only absorbs rounding.
        EXPECT_NEAR(p.x,
                    TorvaneBase::MinPosition +
                        (TorvaneBase::MaxPosition - TorvaneBase::MinPosition) * (b + 1) / 7,
                    1e-12);
    }
    // No event is run after the press, so Reset must update the band controls before it returns.
    EXPECT_FALSE(Named(Bands(), "freq1")->enabled) << "the band controls follow the reset";
    EXPECT_TRUE(Named(Bands(), "freq4")->enabled);
}

TEST_F(EqualizerEditorTest, TheBandPanelFollowsTheWindowsSavedState) {
    Open();
    ZXmlItem first;
    first.SetName(ZString("ControlState"));
    window->SaveState(first);
    // The panel's key lies on the path of its containers below the window.
    std::vector<ZControl*> path;
    // Walking up from the panel and inserting at the front gives the containers from outermost to
    // innermost, without the window itself. The saved items are nested in that order, so the next
    // loop can descend by name.
    for (ZControl* c = Bands(); c != window; c = c->GetParent())
        path.insert(path.begin(), c);
    ZXmlItem* item = &first;
    for (ZControl* c : path) {
        item = item->FindSubItem(c->GetName());
        ASSERT_NE(item, nullptr) << Ascii(c->GetName());
    }
    EXPECT_EQ(Ascii(item->GetAttribute(ZString("collapsed"), ZString())), "1");

    // Opened by the user and saved; a new editor (closed and opened again) reads it back open.
    Bands()->SetCollapsed(false);
    // A second item is used so that the first keeps the collapsed state for the last step.
    ZXmlItem saved;
    saved.SetName(ZString("ControlState"));
    window->SaveState(saved);
    panel->SetPlugin(nullptr);
    Open();
    // The new editor starts collapsed whatever the old one showed, so the opening checked below
    // can come only from LoadState.
    EXPECT_TRUE(Bands()->collapsed);
    window->LoadState(saved);
    EXPECT_FALSE(Bands()->collapsed);
    // And a state that keeps it closed closes it again.
    window->LoadState(first);
    EXPECT_TRUE(Bands()->collapsed);
}

TEST_F(EqualizerEditorTest, TheAnalyzerWindowsTakeTheEditorModeOfTheDescription) {
    // The analyzer picks up the editor mode during SetFormat, so the call is repeated after each
    // change of the description.
    effect->SetFormat(2, 48000);
    EXPECT_EQ(effect->analyzer.GetValueControlKind(), 0) << "no editor mode: sliders";
    const int32_t knobs = 1;
    effect->description.editorMode = &knobs;
    effect->SetFormat(2, 48000);
    EXPECT_EQ(effect->analyzer.GetValueControlKind(), 1);
    // The description holds the address of a local variable, so it is cleared before the test
    // ends; the effect lives on into TearDown.
    effect->description.editorMode = nullptr;
    effect->SetFormat(2, 48000);
}

TEST_F(EqualizerEditorTest, TheAreasButtonOpensTheAreasEditorAndRepaintsTheGraph) {
    Open();
    std::string name;
    // Registered before the click, because this step is what ends the modal window that the click
    // opens. The name is copied out before EndModal, while the window is certain to exist.
    Win32AddIdleStep([&] {
        ZControl* top = nullptr;
        for (ZControl* w : window->GetOwnedWindows())
            top = w;
        ASSERT_NE(top, nullptr);
        name = Ascii(top->GetName());
        top->EndModal(1);
    });
    const int32_t before = Graph()->GetInvalidateCount();
    static_cast<ZButton*>(Named(Graph(), "Areas"))->Click(0, 0);
    ZGlobalEventProcessor.ExecuteEvents();
    // The step captures locals by reference, so it must not outlive this function.
    Win32ClearIdleSteps();
    EXPECT_EQ(name, "TorvaneAreasEditor");
    EXPECT_GT(Graph()->GetInvalidateCount(), before) << "the graph editor repaints afterwards";
}
