// The signal generator editor on a real generator: its two pages and their layouts for each kind
// of value control, the page strip, converting a shape into harmonics, the harmonics axis and
// count, the rows and the picture writing into the generator, the shape menu, the step sequencer
// and the custom shape windows, the advanced window's harmonic rows, its markup and state.

#include <gtest/gtest.h>

#include <malloc.h>

#include <atomic>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "controls/ZButton.h"
#include "controls/ZTracker.h"
#include "controls/menu/ZMenu.h"
#include "controls/value/ZValueButton.h"
#include "core/ZBuffer.h"
#include "core/ZException.h"
#include "editors/envelope/ZEnvelopeEditor.h"
#include "editors/generator/ZSignalGeneratorEditor.h"
#include "editors/grapheditor/ZGraphEditor.h"
#include "editors/stepsequencer/ZStepSequencerEditor.h"
#include "editors/widgets/ZSignalGeneratorViewer.h"
#include "gui/control/ZPanel.h"
#include "gui/layout/ZLayoutGrid.h"
#include "gui/win32/ZLiveControls.h"
#include "io/ZXmlItem.h"
#include "platform/win32/WindowEmulation.h"
#include "shell/ZSignalGenerator.h"
#include "tests/controls/ControlWindowKit.h"
#include "tests/editors/MarkupLoad.h"
#include "tests/editors/generator/GeneratorEditorTestKit.h"
#include "values/ZFormatUnits.h"

namespace {

using namespace generatoreditortest;

ZPanel* Trackers(ZSignalGeneratorEditor& editor) {
    for (ZControl* child : editor.shapePage->GetChildren())
        if (Utf8Of(child->name) == "Trackers") return static_cast<ZPanel*>(child);
    return nullptr;
}

ZLayoutGrid* GridOf(ZControl* control) {
    for (ZLayout* layout : control->GetLayouts())
        if (auto* grid = dynamic_cast<ZLayoutGrid*>(layout)) return grid;
    return nullptr;
}

// What a grid cell holds: "-" empty, "L" a label, "T" a tracker, "V" a value button, "E" an edit
// button; each row as one text.
std::vector<std::string> GridRows(ZLayoutGrid& grid) {
    std::vector<std::string> rows;
    for (int32_t r = 0; r < grid.GetRowCount(); ++r) {
        std::string row;
        for (int32_t c = 0; c < grid.GetColumnCount(); ++c) {
            ZControl* cell = grid.GetCell(c, r);
            if (!cell)
                row += '-';
            else if (dynamic_cast<ZTracker*>(cell))
                row += 'T';
            else if (dynamic_cast<ZValueButton*>(cell))
                row += 'V';
            else if (Utf8Of(cell->name) == "edit")
                row += 'E';
            else
                row += 'L';
        }
        rows.push_back(row);
    }
    return rows;
}

class SignalGeneratorEditorTest : public ControlWindowTest {
protected:
    ZSignalGeneratorEditor* Make(int32_t kind = 0, int32_t compact = 0) {
        auto* editor = new ZSignalGeneratorEditor(window, ZString("editor"),
                                                  ZBoundValue<ZSignalGenerator>(&generator), kind, compact);
        editor->onChange.AddHandler(&changes, &Counter::On);
        return editor;
    }
    static void Click(ZButton* button) {
        ZOnClickParams click;
        click.sender = button;
        button->onClick.Call(click);
    }
    // The generator plays what a generator of the custom shape with its envelope plays.
    void ExpectPlaysItsCustomShape() {
        ZSignalGenerator reference;
        reference.customMorph = 1;
        reference.envelope = generator.envelope;
        reference.UpdateWaveTable();
        for (double phase : {0.1, 0.25, 0.4})
            EXPECT_FLOAT_EQ(float(generator.GetValue(phase)), float(reference.GetValue(phase))) << phase;
    }
    ZSignalGenerator generator;
    Counter changes;
};

} // namespace

TEST_F(SignalGeneratorEditorTest, TheKindAndTheCompactFlagChooseTheRowsLayout) {
    const struct {
        int32_t kind, compact;
        int32_t columns, normalised;
        char control;
        std::vector<std::string> rows;
    } cases[] = {
        {2, 0, 5, 1, 'V', {"LVLVE", "LVLVE"}},
        {2, -1, 3, 0, 'V', {"LV-", "LVE", "LVE", "LV-"}},
        {0, 7, 5, 7, 'T', {"LTLTE", "LTLTE"}},
        {0, 0, 3, 0, 'T', {"LT-", "LTE", "LTE", "LT-"}},
        {1, -3, 3, 0, 'T', {"LT-", "LTE", "LTE", "LT-"}},
    };
    for (const auto& c : cases) {
        ZSignalGeneratorEditor* editor = Make(c.kind, c.compact);
        EXPECT_EQ(editor->GetCompact(), c.normalised) << c.kind << " " << c.compact;
        ZLayoutGrid* grid = GridOf(Trackers(*editor));
        ASSERT_NE(grid, nullptr);
        EXPECT_EQ(grid->GetColumnCount(), c.columns);
        EXPECT_EQ(GridRows(*grid), c.rows) << c.kind << " " << c.compact;
        // In three columns the shape and smoothness controls span the empty cell beside them.
        if (c.columns == 3) {
            EXPECT_EQ(ZLayoutGrid::GetColumnSpan(editor->valueControls[0]), 2);
            EXPECT_EQ(ZLayoutGrid::GetColumnSpan(editor->valueControls[3]), 2);
        } else {
            EXPECT_EQ(ZLayoutGrid::GetColumnSpan(editor->valueControls[0]), 1);
        }
        const char* const names[4] = {"Shape", "EnvelopeDepth", "StepDepth", "Smoothness"};
        for (int32_t i = 0; i < 4; ++i)
            EXPECT_EQ(Utf8Of(editor->valueControls[i]->name), names[i]);
        delete editor;
    }
}

TEST_F(SignalGeneratorEditorTest, ThePageButtonsSwitchTheModeAndConvertKeepsIt) {
    ZSignalGeneratorEditor* editor = Make();
    ASSERT_EQ(generator.mode, ZSignalGenerator::Normal);
    EXPECT_TRUE(editor->shapePage->IsVisible());
    EXPECT_FALSE(editor->harmonicsPage->IsVisible());
    EXPECT_TRUE(editor->modeButtons[0]->GetSwitched());
    EXPECT_TRUE(editor->convertButton->enabled);

    // Converting the sine fills the harmonics from it and stays on the shape page.
    generator.shape = 5;
    generator.UpdateWaveTable();
    std::fill(generator.harmonics.Magnitudes, generator.harmonics.Magnitudes + 256, 0.0f);
    Click(editor->convertButton);
    EXPECT_EQ(generator.mode, ZSignalGenerator::Normal);
    EXPECT_FLOAT_EQ(generator.harmonics.Magnitudes[0], 1.0f) << "the sine is its first harmonic";
    EXPECT_LT(generator.harmonics.Magnitudes[2], 0.01f);
    EXPECT_TRUE(editor->shapePage->IsVisible());
    ZGlobalEventProcessor.ExecuteEvents();
    EXPECT_EQ(changes.calls, 1);

    Click(editor->modeButtons[1]);
    EXPECT_EQ(generator.mode, ZSignalGenerator::Harmonics);
    EXPECT_FALSE(editor->shapePage->IsVisible());
    EXPECT_TRUE(editor->harmonicsPage->IsVisible());
    EXPECT_TRUE(editor->modeButtons[1]->GetSwitched());
    EXPECT_FALSE(editor->modeButtons[0]->GetSwitched());
    EXPECT_FALSE(editor->convertButton->enabled);
    ZGlobalEventProcessor.ExecuteEvents();
    EXPECT_EQ(changes.calls, 2) << "one change per click";
    // The table now plays the harmonics (a sine from the first one).
    for (double phase : {0.0, 0.125, 0.25, 0.6})
        EXPECT_NEAR(generator.GetValue(phase), std::sin(2 * M_PI * phase), 0.02) << phase;

    Click(editor->modeButtons[0]);
    EXPECT_EQ(generator.mode, ZSignalGenerator::Normal);
    EXPECT_TRUE(editor->convertButton->enabled);
}

TEST_F(SignalGeneratorEditorTest, TheHarmonicsAxisFollowsTheCountWithinItsRange) {
    const struct { int32_t count, kept; } cases[] = {{1, 1}, {256, 256}, {0, 1}, {300, 256}, {32, 32}};
    for (const auto& c : cases) {
        generator.harmonics.Count = c.count;
        ZSignalGeneratorEditor* editor = Make();
        EXPECT_EQ(generator.harmonics.Count, c.kept) << c.count;
        ASSERT_EQ(editor->harmonicsAxis.GetCount(), c.kept + 1) << c.count;
        for (int32_t i = 0; i <= c.kept; ++i) {
            EXPECT_EQ(editor->harmonicsAxis.GetLabel(i)->position, double(i) / c.kept);
            EXPECT_EQ(Utf8Of(editor->harmonicsAxis.GetLabel(i)->text.GetText()), std::to_string(i));
        }
        EXPECT_EQ(editor->magnitudesEditor->bottomAxis, &editor->harmonicsAxis);
        EXPECT_EQ(editor->phasesEditor->bottomAxis, &editor->harmonicsAxis);
        EXPECT_EQ(editor->magnitudesEditor->editorFlags &
                      (ZGraphEditor::FlagZoomX | ZGraphEditor::FlagZoomY | ZGraphEditor::FlagLabelsX),
                  0u);
        EXPECT_EQ(editor->harmonicsGraphs.magnitudes.GetBarCount(), c.kept);
        delete editor;
    }
    // The count tracker changes the count and the axis; it cannot leave 1..256.
    ZSignalGeneratorEditor* editor = Make();
    auto* count = static_cast<ZTracker*>(editor->countTracker);
    count->Set01(0);
    EXPECT_EQ(generator.harmonics.Count, 1);
    ZGlobalEventProcessor.ExecuteEvents();
    EXPECT_EQ(editor->harmonicsAxis.GetCount(), 2);
    count->Set01(1);
    ZGlobalEventProcessor.ExecuteEvents();
    EXPECT_EQ(generator.harmonics.Count, 256);
    EXPECT_EQ(editor->harmonicsAxis.GetCount(), 257);
    delete editor;
}

TEST_F(SignalGeneratorEditorTest, TheHarmonicsAxisFollowsACountLoadedIntoAnOpenEditor) {
    generator.mode = ZSignalGenerator::Harmonics;
    generator.harmonics.Count = 64;
    ZSignalGeneratorEditor* editor = Make();
    // A stored state (a preset, a project) with another count, then the refresh that follows it;
    // a stored count of 0 is kept by the generator and labels the axis as a count of 1.
    const struct { int32_t stored, labels; } cases[] = {{16, 17}, {256, 257}, {0, 2}};
    for (const auto& c : cases) {
        ZSignalGenerator stored;
        stored.mode = ZSignalGenerator::Harmonics;
        stored.harmonics.Count = c.stored;
        ZXmlItem item;
        stored.SaveSettings(*item.GetOrAddSubItem(ZString("value")));
        editor->LoadState(item);
        editor->Actualise();
        ASSERT_EQ(generator.harmonics.Count, c.stored);
        EXPECT_EQ(editor->harmonicsGraphs.magnitudes.GetBarCount(), c.stored);
        ASSERT_EQ(editor->harmonicsAxis.GetCount(), c.labels) << c.stored;
        for (int32_t i = 0; i < c.labels; ++i)
            EXPECT_EQ(editor->harmonicsAxis.GetLabel(i)->position, double(i) / (c.labels - 1)) << c.stored;
    }
    delete editor;
}

TEST_F(SignalGeneratorEditorTest, RowsAndBarsWriteIntoTheGeneratorAndRenderIt) {
    ZSignalGeneratorEditor* editor = Make();
    Counter shapeEvents;
    editor->ShapeChanged.AddHandler(&shapeEvents, &Counter::On);
    editor->shapeValue.SetValue(11.5);
    editor->customShapeValue.SetValue(0.25);
    editor->stepsValue.SetValue(0.5);
    editor->smoothnessValue.SetValue(0.75);
    const int32_t renders = generator.updateWaveTableCalls;
    editor->valueControls[0]->PostChange();
    ZGlobalEventProcessor.ExecuteEvents();
    EXPECT_EQ(generator.shape, 11.5);
    EXPECT_EQ(generator.customMorph, 0.25);
    EXPECT_EQ(generator.stepAmount, 0.5);
    EXPECT_EQ(generator.smoothness, 0.75);
    EXPECT_EQ(generator.updateWaveTableCalls, renders + 1);
    EXPECT_EQ(changes.calls, 1);
    EXPECT_EQ(shapeEvents.calls, 1) << "the row's change reaches the host parameters";
    // The table is the one of a generator given the same settings directly.
    ZSignalGenerator reference;
    reference.shape = 11.5;
    reference.customMorph = 0.25;
    reference.stepAmount = 0.5;
    reference.smoothness = 0.75;
    reference.UpdateWaveTable();
    for (double phase : {0.0, 0.1, 0.3, 0.5, 0.77})
        EXPECT_FLOAT_EQ(float(generator.GetValue(phase)), float(reference.GetValue(phase))) << phase;
    EXPECT_EQ(Utf8Of(editor->shapeValue.GetDisplayText()), Utf8Of(ZFormatSignalGeneratorShape(11.5)));

    // A bar edit renders and reaches the host parameters with its harmonic.
    ItemRecorder bars;
    editor->HarmonicMagnitudeChanged.AddHandler(&bars, &ItemRecorder::OnLevel);
    editor->HarmonicPhaseChanged.AddHandler(&bars, &ItemRecorder::OnPhase);
    ZOnItemParams<int32_t> bar;
    bar.item = 3;
    editor->harmonicsGraphs.magnitudes.itemEvent.Post(&ZGlobalEventProcessor, bar);
    bar.item = 4;
    editor->harmonicsGraphs.phases.itemEvent.Post(&ZGlobalEventProcessor, bar);
    ZGlobalEventProcessor.ExecuteEvents();
    EXPECT_EQ(generator.updateWaveTableCalls, renders + 3);
    EXPECT_EQ(bars.heard, (std::vector<std::pair<char, int32_t>>{{'L', 3}, {'P', 4}}));
    EXPECT_EQ(changes.calls, 3);

    // Host writes change the generator; Actualise brings the rows up to date.
    generator.shape = 2.25;
    generator.smoothness = 0.5;
    editor->Actualise();
    EXPECT_EQ(editor->shapeValue.GetValue(), 2.25);
    EXPECT_EQ(editor->smoothnessValue.GetValue(), 0.5);
    delete editor;
}

TEST_F(SignalGeneratorEditorTest, ThePictureShiftsThePhaseOfTheEditedGenerator) {
    ZSignalGeneratorEditor* editor = Make();
    EXPECT_EQ(editor->viewer->generator, &generator);
    EXPECT_EQ(editor->viewer->offset, &generator.phase);
    EXPECT_EQ(editor->shapePage->GetOverlayControl(), editor->viewer);
    Counter phaseEvents;
    editor->PhaseChanged.AddHandler(&phaseEvents, &Counter::On);
    ZSystemEvent wheel;
    wheel.type = ZSystemEvent::MouseWheel;
    wheel.wheelDelta = 120;
    const int32_t renders = generator.updateWaveTableCalls;
    EXPECT_EQ(editor->viewer->OnEvent(wheel), 1);
    ZGlobalEventProcessor.ExecuteEvents();
    EXPECT_DOUBLE_EQ(generator.phase, 0.01);
    EXPECT_EQ(phaseEvents.calls, 1);
    EXPECT_EQ(changes.calls, 1);
    EXPECT_EQ(generator.updateWaveTableCalls, renders + 1) << "the shift is rendered";
    delete editor;
}

TEST_F(SignalGeneratorEditorTest, TheShapeMenuChoosesAShapeOrNothing) {
    generator.shape = 7.4;
    ZSignalGeneratorEditor* editor = Make();
    editor->ShowSignalTypeMenu();
    ZMenu* menu = editor->shapeMenu.window;
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(Utf8Of(menu->name), "SignalTypeMenu");
    ASSERT_EQ(menu->GetItemCount(), 20);
    for (int32_t i = 0; i < 16; ++i)
        EXPECT_EQ(menu->GetItem(i)->commandId, i);
    EXPECT_EQ(menu->GetItem(18)->commandId, ZSignalGeneratorEditor::MenuPresets);
    EXPECT_EQ(menu->GetItem(19)->commandId, ZSignalGeneratorEditor::MenuRandomize);
    // The thumbnails are made once and kept.
    ZBitmap* sine = editor->GetShapeThumbnail(5);
    ASSERT_NE(sine, nullptr);
    EXPECT_EQ(sine->GetWidth(), 54);
    EXPECT_EQ(sine->GetHeight(), 25);
    editor->ShowSignalTypeMenu();
    EXPECT_NE(editor->shapeMenu.window, nullptr);
    EXPECT_EQ(editor->GetShapeThumbnail(5), sine);

    // Closing without a choice changes nothing.
    editor->shapeMenu.window->Close(ZControl::ModalCancel);
    ZGlobalEventProcessor.ExecuteEvents();
    EXPECT_DOUBLE_EQ(generator.shape, 7.4);
    EXPECT_EQ(changes.calls, 0);
    for (int32_t id : {-1, 102}) {
        editor->OnSignalTypeMenuItem(id);
        ZGlobalEventProcessor.ExecuteEvents();
        EXPECT_EQ(changes.calls, 0) << id;
    }
    // Choosing "Saw" sets exactly its index: the fraction is lost.
    ZOnMenuParams chosen;
    chosen.value2 = 12;
    editor->shapeMenu.window->GetItem(12)->onChosen.Call(chosen);
    ZGlobalEventProcessor.ExecuteEvents();
    EXPECT_DOUBLE_EQ(generator.shape, 12);
    EXPECT_DOUBLE_EQ(editor->shapeValue.GetValue(), 12);
    EXPECT_EQ(changes.calls, 1);
    delete editor;
}

TEST_F(SignalGeneratorEditorTest, TheStepSequencerOpenedTwiceLeavesOneWindow) {
    ZSignalGeneratorEditor* editor = Make();
    Click(editor->editStepsButton);
    ZControl* first = editor->stepSequencerWindow.window;
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(Utf8Of(first->name), "StepSequencerEditor");
    Click(editor->editStepsButton);
    ZControl* second = editor->stepSequencerWindow.window;
    EXPECT_NE(second, first);
    EXPECT_FALSE(ZLiveControls::Find(reinterpret_cast<intptr_t>(first))) << "the first one is deleted";
    // A step the window sets reaches the host parameters with its index.
    ItemRecorder steps;
    editor->StepValueChanged.AddHandler(&steps, &ItemRecorder::OnLevel);
    auto* window = static_cast<ZStepSequencerEditor*>(second);
    window->graphEditor->graphArea = ZRect{10, 10, 89, 109};
    ZSystemEvent press;
    press.type = ZSystemEvent::LeftButtonDown;
    press.x = 15;
    press.y = 20;
    window->graph.OnMouse(*window->graphEditor, press);
    ZGlobalEventProcessor.ExecuteEvents();
    ASSERT_FALSE(steps.heard.empty());
    EXPECT_EQ(steps.heard[0].second, 0);
    delete editor;
    EXPECT_FALSE(ZLiveControls::Find(reinterpret_cast<intptr_t>(second))) << "it goes with the editor";
}

TEST_F(SignalGeneratorEditorTest, CancellingTheCustomShapeRendersTheShapeItKept) {
    generator.customMorph = 1;
    generator.UpdateWaveTable();
    std::vector<float> before(generator.table, generator.table + ZSignalGenerator::TableSize);
    const std::vector<ZEnvelope::Point> points = generator.envelope.points;
    ZSignalGeneratorEditor* editor = Make();
    editor->customShapeValue.SetValue(1);
    const struct {
        int32_t result;
        bool keeps;
    } cases[] = {{ZControl::ModalCancel, false}, {ZControl::ModalOk, true}};
    for (const auto& c : cases) {
        // The user drags the envelope's second point while the window runs, then closes it.
        Win32AddIdleStep([&] {
            ZControl* shown = nullptr;
            for (ZControl* owned : window->GetOwnedWindows())
                if (Utf8Of(owned->name) == "signalenvelopeeditor") shown = owned;
            ASSERT_NE(shown, nullptr);
            auto* envelopeWindow = static_cast<ZEnvelopeEditor*>(shown);
            generator.envelope.points[1].y = -0.5;
            envelopeWindow->graph.changed.Call(ZOnNotifyParams());
            ZGlobalEventProcessor.ExecuteEvents();
            if (c.result == ZControl::ModalCancel)
                envelopeWindow->buttons.cancel->onClick.Call(ZOnClickParams());
            envelopeWindow->EndModal(c.result);
        });
        Click(editor->editCustomShapeButton);
        ZGlobalEventProcessor.ExecuteEvents();
        if (c.keeps) {
            EXPECT_EQ(generator.envelope.points[1].y, -0.5);
        } else {
            EXPECT_EQ(generator.envelope.points.size(), points.size());
            EXPECT_EQ(generator.envelope.points[1].y, points[1].y) << "Cancel restores the envelope";
            // ... and the table plays it again, not the cancelled drag.
            for (int32_t i = 0; i < ZSignalGenerator::TableSize; i += 97)
                ASSERT_FLOAT_EQ(generator.table[i], before[size_t(i)]) << i;
        }
    }
    // OK keeps the dragged point, and the table plays it.
    ExpectPlaysItsCustomShape();
    delete editor;
}

TEST_F(SignalGeneratorEditorTest, TheHostClosingItsWindowUnderTheCustomShapeWindowEndsItQuietly) {
    // Freed memory is overwritten, so a use of the editor after the host deleted it cannot pass
    // unseen in a build without the address sanitizer.
    mallopt(M_PERTURB, 0xA5);
    struct Restore {
        ~Restore() { mallopt(M_PERTURB, 0); }
    } restore;
    generator.customMorph = 1;
    ZSignalGeneratorEditor* editor = Make();
    ZControl* shown = nullptr;
    Win32AddIdleStep([&] {
        for (ZControl* owned : window->GetOwnedWindows())
            if (Utf8Of(owned->name) == "signalenvelopeeditor") shown = owned;
        // The user drags a point, then the host closes its editor window, editor and all.
        generator.envelope.points[1].y = -0.5;
        static_cast<ZEnvelopeEditor*>(shown)->graph.changed.Call(ZOnNotifyParams());
        ZGlobalEventProcessor.ExecuteEvents();
        delete window;
        window = nullptr;
    });
    editor->OnEditCustomShape();
    ZGlobalEventProcessor.ExecuteEvents();
    ASSERT_NE(shown, nullptr);
    EXPECT_FALSE(ZLiveControls::Find(reinterpret_cast<intptr_t>(shown))) << "the window went too";
    EXPECT_EQ(changes.calls, 1) << "the drag, and nothing from the closed editor";
    // The generator goes on with the drag it rendered.
    ExpectPlaysItsCustomShape();
}

TEST_F(SignalGeneratorEditorTest, AnEditorDeletedUnderItsCustomShapeWindowEndsTheWindow) {
    // An editor of a generator of its own is deleted while the window runs (its page is rebuilt):
    // the window edits that generator's envelope, so it must not stay open after it.
    auto* editor = new ZSignalGeneratorEditor(window, ZString("editor"), ZBoundValue<ZSignalGenerator>());
    ZControl* shown = nullptr;
    int32_t resultAfterDelete = -1;
    Win32AddIdleStep([&] {
        for (ZControl* owned : window->GetOwnedWindows())
            if (Utf8Of(owned->name) == "signalenvelopeeditor") shown = owned;
        ASSERT_NE(shown, nullptr);
        delete editor;
        resultAfterDelete = shown->GetModalResult();
    });
    editor->OnEditCustomShape();
    EXPECT_EQ(resultAfterDelete, ZControl::ModalCancel);
    EXPECT_FALSE(ZLiveControls::Find(reinterpret_cast<intptr_t>(shown)));
}

TEST_F(SignalGeneratorEditorTest, AParentDeletingItsChildrenTakesTheEditorOnBothPages) {
    // A parent deletes a child's children before the child: the editor's destructor must not
    // reach its graph editors then (the address sanitizer sees it).
    for (int32_t mode : {0, 1}) {
        generator.mode = mode;
        auto* panel = new ZPanel(window, ZString("holder"), false);
        auto* editor =
            new ZSignalGeneratorEditor(panel, ZString("editor"), ZBoundValue<ZSignalGenerator>(&generator));
        editor->Actualise();
        window->DeleteChildren(0);
        EXPECT_TRUE(window->GetChildren().empty()) << mode;
    }
}

TEST_F(SignalGeneratorEditorTest, TheAdvancedHarmonicRowsReportTheirHarmonicByTag) {
    ZSignalGeneratorEditor* editor = Make();
    ItemRecorder rows;
    editor->ShapeHarmonicLevelChanged.AddHandler(&rows, &ItemRecorder::OnLevel);
    editor->ShapeHarmonicPhaseChanged.AddHandler(&rows, &ItemRecorder::OnPhase);
    const struct {
        intptr_t tag;
        char event;
        int32_t item;
    } cases[] = {{0, 'L', 0}, {1, 'P', 0}, {6, 'L', 3}, {7, 'P', 3}, {12, 'L', 6}, {13, 'P', 6}};
    for (const auto& c : cases) {
        ZControl tracker(nullptr, ZString("tracker"));
        tracker.GetSystemData().Set(0, 1, c.tag);
        rows.heard.clear();
        ZOnNotifyParams changed;
        changed.sender = &tracker;
        editor->OnShapeHarmonicChanged(&changed);
        ASSERT_EQ(rows.heard.size(), 1u) << c.tag;
        EXPECT_EQ(rows.heard[0], std::make_pair(c.event, c.item)) << c.tag;
    }
    // A sender that is not a control calls nothing.
    rows.heard.clear();
    ZOnNotifyParams other;
    other.sender = &rows;
    editor->OnShapeHarmonicChanged(&other);
    EXPECT_TRUE(rows.heard.empty());
    delete editor;
}

TEST_F(SignalGeneratorEditorTest, TheStateHoldsTheGeneratorsSettings) {
    ZSignalGeneratorEditor* editor = Make();
    generator.shape = 9.5;
    generator.smoothness = 0.3;
    ZXmlItem item;
    EXPECT_TRUE(editor->SaveState(item));
    ASSERT_NE(item.FindSubItem(ZString("value")), nullptr);
    // A second save into the same item replaces the first.
    EXPECT_TRUE(editor->SaveState(item));
    generator.shape = 1;
    generator.smoothness = 0;
    editor->LoadState(item);
    EXPECT_DOUBLE_EQ(generator.shape, 9.5);
    EXPECT_DOUBLE_EQ(generator.smoothness, 0.3);
    EXPECT_DOUBLE_EQ(editor->shapeValue.GetValue(), 5) << "the rows wait for the next actualisation";
    editor->Actualise();
    EXPECT_DOUBLE_EQ(editor->shapeValue.GetValue(), 9.5);
    delete editor;
}

TEST_F(SignalGeneratorEditorTest, AnEditorOfItsOwnGeneratorLeavesTheGivenOneAlone) {
    generator.shape = 3;
    ZSignalGeneratorEditor copied(window, ZString("copied"), ZBoundValue<ZSignalGenerator>(generator));
    EXPECT_NE(&copied.GetGenerator(), &generator);
    EXPECT_DOUBLE_EQ(copied.GetGenerator().shape, 3);
    EXPECT_EQ(copied.viewer->generator, &copied.GetGenerator());
    copied.shapeValue.SetValue(8);
    copied.OnValuesChanged(nullptr);
    EXPECT_DOUBLE_EQ(copied.GetGenerator().shape, 8);
    EXPECT_DOUBLE_EQ(generator.shape, 3);
    ZSignalGeneratorEditor fresh(window, ZString("fresh"), ZBoundValue<ZSignalGenerator>());
    EXPECT_DOUBLE_EQ(fresh.GetGenerator().shape, 5) << "a default generator";
}

TEST_F(SignalGeneratorEditorTest, MarkupLoadsWriteTheShapeUnderTheLockWhileAThreadRenders) {
    // A thread renders the generator and reads blocks from it under its lock, as the shell's
    // threads do, while the editor's markup names shape after shape: every write of the shape
    // meets the render's copy of the settings under the lock (the thread sanitizer sees the
    // order), and every sample played stays finite.
    ZSignalGeneratorEditor* editor = Make();
    std::atomic<bool> stop{false};
    std::atomic<int32_t> blocks{0};
    bool finite = true;
    std::thread renderer([&] {
        while (!stop.load() || blocks.load() < 4) {
            generator.UpdateWaveTableOutsideLock();
            ZSynchronizerGuard guard(generator.lock);
            for (int32_t i = 0; i < 256; ++i)
                finite = finite && std::isfinite(generator.GetValue(i / 256.0));
            blocks.fetch_add(1);
        }
    });
    for (int32_t k = 0; k < 64; ++k) {
        ZXmlItem item;
        item.SetAttribute("type", ZSignalGenerator::GetShapeName(k % ZSignalGenerator::ShapeCount));
        editor->LoadFromXml(item);
    }
    stop = true;
    renderer.join();
    EXPECT_TRUE(finite);
    EXPECT_DOUBLE_EQ(generator.shape, 63 % ZSignalGenerator::ShapeCount);
    delete editor;
}

TEST(SignalGeneratorEditorMarkup, TheTypeAttributeNamesAShape) {
    const struct {
        const char* type;
        double shape;
    } cases[] = {{"sINe", 5}, {"Full saw", 13}, {"exponencial", 0}, {"MESS", 15}};
    for (const auto& c : cases) {
        auto root = LoadMarkup(std::string("<panel><signalgeneratoreditor name=\"gen\" type=\"") + c.type +
                               "\"/></panel>");
        ASSERT_EQ(root->GetChildren().size(), 1u);
        auto* editor = dynamic_cast<ZSignalGeneratorEditor*>(root->GetChildren()[0]);
        ASSERT_NE(editor, nullptr) << "the tag makes the real editor";
        EXPECT_DOUBLE_EQ(editor->GetGenerator().shape, c.shape) << c.type;
    }
    for (const char* bad : {"Sine2", "", "Full  saw"}) {
        try {
            ZSignalGeneratorEditor::ParseShapeType(ZString(bad));
            ADD_FAILURE() << bad;
        } catch (const ZException& e) {
            EXPECT_EQ(Utf8Of(e.GetMessage()),
                      std::string("Invalid caption type identifier to parse (") + bad + ").");
        }
    }
    try {
        LoadMarkup("<panel><signalgeneratoreditor type=\"Sine2\"/></panel>");
        ADD_FAILURE() << "a misspelt shape loads";
    } catch (const ZException& e) {
        EXPECT_EQ(Utf8Of(e.GetMessage()), "Invalid caption type identifier to parse (Sine2).");
    }
}
