// The effect's band table in a shown window, its push buttons, the Invert and Reset commands, and
// the areas editor opened from the equalizer.

#include <gtest/gtest.h>

#include "analyzer/graphs/ZAreasListBox.h"
#include "controls/ZButton.h"
#include "controls/ZStatic.h"
#include "controls/ZTracker.h"
#include "equalizer/engine/TorvaneBandAdapter.h"
#include "equalizer/engine/TorvaneBandImages.h"
#include "equalizer/filters/ZAudioFilters.h"
#include "equalizer/torvane/TorvaneAudioEffectPlugin.h"
#include "equalizer/ui/ZBandWindow.h"
#include "gui/layout/ZLayout.h"
#include "gui/layout/ZLayoutGrid.h"
#include "io/ZXmlItem.h"
#include "tests/controls/ControlWindowKit.h"

namespace {

// Searches depth first, testing the control itself before its children, and returns the first
// match, or null when no control in the tree has the name.
ZControl* Named(ZControl* control, const std::string& name) {
    if (Ascii(control->GetName()) == name) return control;
    for (ZControl* child : control->GetChildren())
        if (ZControl* found = Named(child, name)) return found;
    return nullptr;
}

// The table is built straight into the base fixture's window, which plays the editor. The effect
// is a member, so it is destroyed only after TearDown has finished with that window.
class BandTable : public ControlWindowTest {
protected:
    void SetUp() override {
        ControlWindowTest::SetUp();
        effect.engine.editorControl = window;
        effect.CreateBandTable(window);
    }
    void TearDown() override {
        // The order matters. A closed band window is deleted later by the event queue, so the
        // queue has to run while the engine and the owner window are still alive. Only then are
        // the engine's pointers to the controls cleared and the window taken down.
        if (effect.engine.bandWindow) effect.engine.bandWindow->Close();
        ZGlobalEventProcessor.ExecuteEvents();
        effect.engine.ClearEditorControls();
        ControlWindowTest::TearDown();
    }
    TorvaneAudioEffectPlugin effect;
};

TEST_F(BandTable, HeaderRowNamesAndTags) {
    // The table's grid is the layout added to the window last. GetCell takes the column first and
    // the row second.
    auto* grid = static_cast<ZLayoutGrid*>(window->GetLayouts().back());
    ASSERT_EQ(grid->GetColumnCount(), 6);
    // The enable and type columns have no header, so the header texts start at column 2.
    EXPECT_EQ(grid->GetCell(0, 0), nullptr);
    EXPECT_EQ(grid->GetCell(1, 0), nullptr);
    const char* headers[] = {"Frequency", "Q", "Gain", "Harmonics"};
    for (int32_t c = 0; c < 4; ++c) {
        ZControl* header = grid->GetCell(2 + c, 0);
        ASSERT_NE(header, nullptr);
        EXPECT_EQ(Ascii(static_cast<ZStatic*>(header)->GetContent().GetText()), headers[c]);
    }
    // A name is the column's word plus the band number counted from 1, while tag 0 holds the band
    // index counted from 0: "freq3" has tag 0 equal to 2. Tag 2 tells which parameter the control
    // edits, and its numbers don't follow the column order: q is 3 and gain is 2.
    const char* columns[] = {"enable", "type", "freq", "q", "gain", "harmonics"};
    const int32_t kinds[] = {0, 4, 1, 3, 2, 5};
    for (int32_t b = 0; b < 6; ++b)
        for (int32_t c = 0; c < 6; ++c) {
            ZControl* control = grid->GetCell(c, 1 + b);
            ASSERT_NE(control, nullptr);
            EXPECT_EQ(Ascii(control->GetName()), columns[c] + std::to_string(b + 1));
            EXPECT_EQ(control->GetSystemData().Lookup(0), b);
            EXPECT_EQ(control->GetSystemData().Lookup(2), kinds[c]);
        }
}

TEST_F(BandTable, ImagesStatesDefaultsAndWindows) {
    // Called in the tests here that open a band window or the areas editor; the tests that open
    // neither leave it out.
    ZInstallEqualizerWindows();
    // In a fresh effect band 1 is off and band 4 is on, so these two rows show both states without
    // any setup.
    auto* enable1 = static_cast<ZButton*>(Named(window, "enable1"));
    auto* enable4 = static_cast<ZButton*>(Named(window, "enable4"));
    EXPECT_EQ(enable1->GetContent().Get()->imageAlpha, 60) << "a disabled band's image is dimmed";
    EXPECT_EQ(enable4->GetContent().Get()->imageAlpha, 255) << "an enabled band's at full strength";
    EXPECT_FALSE(Named(window, "freq1")->enabled);
    EXPECT_TRUE(Named(window, "freq4")->enabled);
    // The image is compared by address: the button has to refer to the shared low shelf picture
    // itself, not to an equal copy.
    EXPECT_EQ(static_cast<ZButton*>(Named(window, "type1"))->GetContent().Get()->image,
              intptr_t(&TorvaneBandImage(ZAudioFilters::LowShelf)));

    auto* freq3 = static_cast<ZTracker*>(Named(window, "freq3"));
    freq3->ResetToDefault();
    ZGlobalEventProcessor.ExecuteEvents();
    // The six default positions cut the range into seven equal parts. Band 3 has index 2, so it
    // sits at 3/7 of the way from MinPosition.
    EXPECT_NEAR(effect.engine.GetBand(2).x,
                TorvaneBase::MinPosition + (TorvaneBase::MaxPosition - TorvaneBase::MinPosition) * 3 / 7,
                1e-12);

    // Right click on an enable button, click on a type button: that band's window.
    ZOnClickParams click;
    click.sender = Named(window, "enable2");
    // The event is called directly, without mouse input. "enable2" counts from 1, so the window
    // must show band index 1.
    Named(window, "enable2")->onRightClick.Call(click);
    ASSERT_NE(effect.engine.bandWindow, nullptr);
    EXPECT_EQ(static_cast<TorvaneBase::ZBandWindow*>(effect.engine.bandWindow)->bandIndex, 1);
    // Band 2's window is still open here. The engine keeps one band window, so the pointer must
    // now lead to the window of band index 5.
    click.sender = Named(window, "type6");
    static_cast<ZButton*>(Named(window, "type6"))->onClick.Call(click);
    EXPECT_EQ(static_cast<TorvaneBase::ZBandWindow*>(effect.engine.bandWindow)->bandIndex, 5);

    // Enabling a band through its button shows it at full strength and enables its controls.
    enable1->Click(0, 0);
    ZGlobalEventProcessor.ExecuteEvents();
    EXPECT_EQ(effect.engine.GetBand(0).enabled, 1);
    EXPECT_EQ(enable1->GetContent().Get()->imageAlpha, 255);
    EXPECT_TRUE(Named(window, "freq1")->enabled);
}

TEST_F(BandTable, TheEditorsDestructionEmptiesTheRegistry) {
    effect.DestroyEditor(0);
    EXPECT_EQ(effect.engine.editorControl, nullptr);
    EXPECT_EQ(effect.engine.bandControls[0].enable, nullptr);
    EXPECT_TRUE(effect.engine.bandControls[2].controls.empty());
    // An update may still be asked for after the editor has gone, so it has to cope with an empty
    // registry.
    EXPECT_NO_THROW(effect.engine.GetAutomationAdapter().UpdateEditor());
}

TEST_F(BandTable, InvertResetAndButtons) {
    TorvaneBase& e = effect.engine;
    // The gains mix signs, a zero and a fraction. Negating a double is exact, so two inversions
    // must give back the same values and no tolerance is needed.
    const double gains[6] = {6, -3, 0, 1.5, -24, 12};
    for (int32_t b = 0; b < 6; ++b)
        e.GetBand(b).y = gains[b];
    effect.InvertBands();
    EXPECT_EQ(e.GetBand(0).y, -6);
    EXPECT_EQ(e.GetBand(1).y, 3);
    effect.InvertBands();
    for (int32_t b = 0; b < 6; ++b)
        EXPECT_EQ(e.GetBand(b).y, gains[b]);

    // Moves two bands away from their defaults first, so that the reset has a type and an enabled
    // state to put back.
    e.GetBand(2).type = ZAudioFilters::Notch;
    e.GetBand(0).enabled = 1;
    effect.ResetBands();
    for (int32_t b = 0; b < 6; ++b) {
        const TorvaneBase::BandPoint& p = e.GetBand(b);
        // The outer bands become shelves and the four between them peaks. Only index 3 is left
        // enabled.
        EXPECT_EQ(p.type, b == 0   ? ZAudioFilters::LowShelf
                          : b == 5 ? ZAudioFilters::HighShelf
                                   : ZAudioFilters::Peak);
        EXPECT_EQ(p.enabled, b == 3 ? 1 : 0);
        // The 3.0 is the width of the whole position range. Index 0 lands 3/7, about 0.43, above
        // MinPosition, and index 5 lands 18/7, about 2.57, above it.
        EXPECT_NEAR(p.x, TorvaneBase::MinPosition + 3.0 * (b + 1) / 7, 1e-12);
    }
    EXPECT_FALSE(Named(window, "freq1")->enabled) << "the controls follow the reset";

    auto* panel = new ZControl(window, ZString("panel"));
    new ZLayoutTop(panel);
    // CreateButton is static, so it needs a parent but no effect.
    ZButton* invert = TorvaneAudioEffectPlugin::CreateButton(
        panel, ZString("Invert"), ZContentRef("Invert", 24),
        ZString("<name>Invert button</name> inverts gains of all bands."));
    EXPECT_EQ(invert->controlType, 1);
    EXPECT_EQ(invert->fontIndex, 1);
    EXPECT_EQ(Ascii(invert->help), "<name>Invert button</name> inverts gains of all bands.");
    EXPECT_EQ(invert->GetParent(), panel);
}

TEST_F(BandTable, AreasEditorOpensModallyAndRepaintsTheGraph) {
    ZInstallEqualizerWindows();
    std::string name;
    int32_t areas = -1;
    // ShowAreasEditor does not return until the modal window ends, so the step that inspects and
    // closes the editor must be registered before the call.
    Win32AddIdleStep([&] {
        ZControl* top = nullptr;
        // Keeps the last owned window in the list, which is the editor just opened.
        for (ZControl* w : window->GetOwnedWindows())
            top = w;
        ASSERT_NE(top, nullptr);
        // The name is copied out here because the window can't be relied on once its modal run has
        // ended.
        name = Ascii(top->GetName());
        auto* editor = static_cast<ZFrequencyAreasGraph::Editor*>(top);
        editor->OnAdd(nullptr);
        areas = effect.engine.areasGraph.items.items.GetCount();
        top->EndModal(1);
    });
    const int32_t before = window->GetInvalidateCount();
    effect.engine.ShowAreasEditor();
    // The step captures this test's locals by reference, so it must not stay registered after they
    // are gone.
    Win32ClearIdleSteps();
    EXPECT_EQ(name, "TorvaneAreasEditor");
    EXPECT_EQ(areas, 1);
    // The added area belongs to the engine, so it is still there after the editor closed.
    EXPECT_EQ(effect.engine.areasGraph.items.items.GetCount(), 1);
    EXPECT_GT(window->GetInvalidateCount(), before) << "the graph control repaints afterwards";
}

// A state load while the editor is open (the host's preset change): the table and the open band
// window show the loaded bands once the posted refresh ran.
TEST_F(BandTable, AStateLoadWithTheEditorOpenRefreshesTheTableAndTheBandWindow) {
    ZInstallEqualizerWindows();
    // Makes the effect see its editor as open during the load. The window belongs to the fixture,
    // so the pointer is taken back at the end of the test.
    effect.editor = window;
    effect.engine.OpenBandWindow(3, false);
    auto* bandWindow = static_cast<TorvaneBase::ZBandWindow*>(effect.engine.bandWindow);
    ASSERT_NE(bandWindow, nullptr);
    // The first bound control of a band window is its frequency tracker. The pointer is kept
    // across the load, so the open window has to be refreshed in place, not rebuilt.
    auto* windowFreq = static_cast<ZTracker*>(bandWindow->boundControls[0]);
    TorvaneAudioEffectPlugin other;
    // The state comes from a second effect, so the values can reach this one only through the
    // saved XML.
    other.engine.GetBand(3).x = 3.5;
    other.engine.GetBand(0).enabled = 1;
    ZXmlItem state;
    other.SaveSettings(state);
    effect.LoadSettings(state);
    ZGlobalEventProcessor.ExecuteEvents();
    // Trackers hold a value from 0 to 1, so the position is scaled by the range. With MinPosition
    // near 1.3 and a range of 3, 3.5 becomes about 0.73.
    const double position =
        (3.5 - TorvaneBase::MinPosition) / (TorvaneBase::MaxPosition - TorvaneBase::MinPosition);
    EXPECT_NEAR(static_cast<ZTracker*>(Named(window, "freq4"))->value, position, 1e-9);
    EXPECT_NEAR(windowFreq->value, position, 1e-9);
    EXPECT_TRUE(static_cast<ZButton*>(Named(window, "enable1"))->GetSwitched());
    EXPECT_TRUE(Named(window, "freq1")->enabled);
    effect.editor = nullptr;
}

} // namespace
