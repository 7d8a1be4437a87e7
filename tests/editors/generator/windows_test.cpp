// The signal generator editor's advanced and harmonics generator windows over a real generator:
// what their rows write and whom they tell, the custom sample and the analysed sample loaded from
// real audio files (and from damaged ones), the "Enabled" switches, the random seed, and opening
// each window a second time.

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "controls/ZButton.h"
#include "controls/ZTracker.h"
#include "controls/edit/ZEdit.h"
#include "core/ZBuffer.h"
#include "dialogs/ZDialogScript.h"
#include "editors/envelope/ZEnvelopeEditor.h"
#include "editors/generator/ZSignalGeneratorEditor.h"
#include "editors/generator/ZSignalGeneratorEditorAdvanced.h"
#include "editors/generator/ZSignalGeneratorEditorHarmonicsGenerator.h"
#include "editors/grapheditor/ZGraphEditor.h"
#include "gui/control/ZCaptionButton.h"
#include "gui/win32/ZLiveControls.h"
#include "shell/ZSignalGenerator.h"
#include "shell/ZSignalGeneratorObject.h"
#include "shell/ZSignalGeneratorSampleFile.h"
#include "tests/controls/ControlWindowKit.h"
#include "tests/editors/generator/GeneratorEditorTestKit.h"
#include "tests/plugin/ParamTestSupport.h"
#include "values/parameters/ZObjectParameters.h"

namespace {

using namespace generatoreditortest;

// The path starts at the source directory, so the tests find their audio files whatever the
// working directory is.
ZString Fixture(const char* name) {
    return ZString::Copy8Bit(
        (std::string(VANDREL_SOURCE_DIR) + "/tests/shell/generator/fixtures/" + name).c_str());
}

// A file of bytes that no audio reader takes.
struct DamagedFile {
    // The name depends only on the extension, so keep at most one object alive for each extension:
    // a second would share the file, and the first destructor would remove it for both.
    explicit DamagedFile(const char* extension)
        : path(std::string(::testing::TempDir()) + "damaged_generator_sample." + extension) {
        std::ofstream(path, std::ios::binary) << "RIFF\x10\0\0\0WAVEfmt garbage";
    }
    ~DamagedFile() { std::remove(path.c_str()); }
    ZString Path() const { return ZString::Copy8Bit(path.c_str()); }
    std::string path;
};

class GeneratorWindowsTest : public ControlWindowTest {
protected:
    void SetUp() override {
        ControlWindowTest::SetUp();
        // The scripted answers are static and outlive a fixture. Clearing them on both sides keeps
        // an unused answer from being given to a dialog of another test.
        ZDialogScript::Reset();
        editor =
            new ZSignalGeneratorEditor(window, ZString("editor"), ZBoundValue<ZSignalGenerator>(&generator));
        editor->onChange.AddHandler(&changes, &Counter::On);
    }
    // The generator and the counter are members, so they still exist while the base class takes
    // down the window and the editor that refers to them.
    void TearDown() override {
        ZDialogScript::Reset();
        ControlWindowTest::TearDown();
    }
    // Opens the window on the first call and afterwards returns the one the editor holds. A
    // reference from here must not be used once ShowAdvanced has run again, because that call
    // replaces the window.
    ZSignalGeneratorEditorAdvanced& Advanced() {
        if (!editor->advancedWindow.window) editor->ShowAdvanced();
        return *static_cast<ZSignalGeneratorEditorAdvanced*>(editor->advancedWindow.window);
    }
    // Works like Advanced: after another ShowHarmonicsGenerator, call this again to get the new
    // window instead of keeping the old reference.
    ZSignalGeneratorEditorHarmonicsGenerator& Harmonics() {
        if (!editor->harmonicsGeneratorWindow.window) editor->ShowHarmonicsGenerator();
        return *static_cast<ZSignalGeneratorEditorHarmonicsGenerator*>(
            editor->harmonicsGeneratorWindow.window);
    }
    // Runs only the click handlers and does not toggle the button. A caller that wants a switch on
    // or off writes its checked target first, and the handler then reads that state.
    static void Press(ZCaptionButton* button) {
        ZOnItemParams<ZCaptionButton*> click;
        click.item = button;
        button->onClick.Call(click);
    }
    ZSignalGenerator generator;
    ZSignalGeneratorEditor* editor = nullptr; // the window's child
    Counter changes;
};

} // namespace

TEST_F(GeneratorWindowsTest, TheAdvancedRowsWriteTheGeneratorAndTellTheEditor) {
    ZSignalGeneratorEditorAdvanced& w = Advanced();
    EXPECT_EQ(Utf8Of(w.name), "AdvancedShapeEditor");
    EXPECT_EQ(w.buttons.cancel, nullptr) << "OK only";
    EXPECT_EQ(w.minClientSizeX, 300);
    Counter transformations;
    editor->TransformationsChanged.AddHandler(&transformations, &Counter::On);

    // The shape rows: phase in degrees over -1..1, the others in percent.
    const struct {
        int32_t row;
        double* setting;
    } rows[] = {{0, &generator.phase}, {1, &generator.skew}, {2, &generator.fullSkew}, {3, &generator.halve}};
    int32_t renders = generator.updateWaveTableCalls;
    for (const auto& r : rows) {
        // Position 1 is the top of each row and gives 1.0 in all four settings, also for the
        // phase, whose range starts at -1 and not at 0.
        w.shapeRows[r.row]->Set01(1);
        ZGlobalEventProcessor.ExecuteEvents();
        EXPECT_DOUBLE_EQ(*r.setting, 1.0) << r.row;
        EXPECT_GT(generator.updateWaveTableCalls, renders) << "rendered after row " << r.row;
        // The count is taken again for each row, so a render caused by one row can't satisfy the
        // check of the next.
        renders = generator.updateWaveTableCalls;
        w.shapeRows[r.row]->ResetToDefault();
        ZGlobalEventProcessor.ExecuteEvents();
        EXPECT_DOUBLE_EQ(*r.setting, 0.0) << "reset value " << r.row;
    }
    // Four rows, each set once and reset once, give 4 * 2 = 8 notifications; a reset counts as a
    // change like any other.
    EXPECT_EQ(transformations.calls, 8);
    EXPECT_EQ(changes.calls, 8);

    // The harmonic rows: harmonic 2's level and phase report tags 0 and 1, harmonic 8's 12 and 13.
    EXPECT_EQ(w.levelRows[0]->GetSystemData().Lookup(0), 0);
    EXPECT_EQ(w.phaseRows[0]->GetSystemData().Lookup(0), 1);
    EXPECT_EQ(w.levelRows[6]->GetSystemData().Lookup(0), 12);
    EXPECT_EQ(w.phaseRows[6]->GetSystemData().Lookup(0), 13);
    EXPECT_EQ(Utf8Of(w.phaseRows[6]->name), "8phase");
    ItemRecorder harmonics;
    editor->ShapeHarmonicLevelChanged.AddHandler(&harmonics, &ItemRecorder::OnLevel);
    editor->ShapeHarmonicPhaseChanged.AddHandler(&harmonics, &ItemRecorder::OnPhase);
    // The two kinds of row have different scales: a level at position 0 stores -1, while a phase
    // at position 0.5 stores 0.5.
    w.levelRows[0]->Set01(0);
    w.phaseRows[6]->Set01(0.5);
    ZGlobalEventProcessor.ExecuteEvents();
    // The events carry the row index, not the harmonic number, so harmonic 8 is heard as 6. They
    // arrive in the order in which the rows were moved.
    EXPECT_EQ(harmonics.heard, (std::vector<std::pair<char, int32_t>>{{'L', 0}, {'P', 6}}));
    EXPECT_FLOAT_EQ(generator.shapeHarmonicLevels[0], -1.0f);
    EXPECT_FLOAT_EQ(generator.shapeHarmonicPhases[6], 0.5f);

    // Opening it again replaces the window.
    ZSignalGeneratorEditorAdvanced* first = &w;
    editor->ShowAdvanced();
    EXPECT_NE(editor->advancedWindow.window, first);
    // The old window is gone by now, so its address serves only as a key for the lookup and must
    // not be dereferenced; the same holds for w.
    EXPECT_FALSE(ZLiveControls::Find(reinterpret_cast<intptr_t>(first)));
}

TEST_F(GeneratorWindowsTest, TheCustomSampleLoadsFromAFileAndEnablesItsRows) {
    ZSignalGeneratorEditorAdvanced& w = Advanced();
    EXPECT_FALSE(w.depth->IsEffectivelyEnabled()) << "no custom sample yet";
    EXPECT_TRUE(w.customSample->IsEffectivelyEnabled()) << "its caption bar stays usable";

    // A damaged file: an error box, the table as it was.
    DamagedFile damaged("wav");
    // Answers are queued before the call that opens the dialog: first the file to choose, then the
    // button for the error box that the damaged file brings up.
    ZDialogScript::AnswerFileDialog(damaged.Path());
    ZDialogScript::AnswerBox(1);
    w.OnLoadCustomSample();
    const std::vector<ZDialogScript::Shown> boxes = ZDialogScript::TakeShown();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].kind, ZDialogScript::ErrorBox);
    EXPECT_EQ(Utf8Of(boxes[0].caption), "Error");
    EXPECT_EQ(generator.hasCustomSample, 0);
    EXPECT_FALSE(w.depth->IsEffectivelyEnabled());

    // A real tone: the table, the rows usable, the editor told.
    ZDialogScript::AnswerFileDialog(Fixture("tone220.wav"));
    w.OnLoadCustomSample();
    ZGlobalEventProcessor.ExecuteEvents();
    // The error box was already taken from the record above, so an empty list here means that the
    // second load showed none.
    EXPECT_TRUE(ZDialogScript::TakeShown().empty());
    EXPECT_EQ(generator.hasCustomSample, 1);
    float peak = 0;
    // The peak is taken over absolute values, so a table whose largest swing is negative also
    // counts as normalised.
    for (float v : generator.customSample)
        peak = std::max(peak, std::fabs(v));
    EXPECT_FLOAT_EQ(peak, 1.0f) << "normalised";
    EXPECT_TRUE(w.depth->IsEffectivelyEnabled());
    // The events of both loads have run by now, so a count of 1 also shows that the damaged file
    // told the editor nothing.
    EXPECT_EQ(changes.calls, 1);
    const std::vector<ZDialogScript::FileDialogShown> dialogs = ZDialogScript::TakeFileDialogs();
    // The file dialogs were not taken after the first load, so both are still recorded and index 1
    // is the one that loaded the tone.
    ASSERT_EQ(dialogs.size(), 2u);
    EXPECT_EQ(Utf8Of(dialogs[1].name), "AudioFileAnalysis");
    EXPECT_EQ(Utf8Of(dialogs[1].caption), "Load custom sample");
    ASSERT_EQ(dialogs[1].filters.size(), 1u);
    EXPECT_EQ(Utf8Of(dialogs[1].filters[0].second), "flac;mp3;wav");

    // Cancelling the dialog changes nothing.
    const float kept = generator.customSample[100];
    ZDialogScript::CancelFileDialog();
    w.OnLoadCustomSample();
    EXPECT_EQ(generator.customSample[100], kept);
}

TEST_F(GeneratorWindowsTest, AnEnabledSwitchOffLocksItsEnvelopeButNotItself) {
    ZSignalGeneratorEditorAdvanced& w = Advanced();
    // The order matches enableButtons: index 0 switches the transform, index 1 the amplitude
    // transform.
    ZEnvelopeEditorControl* envelopes[2] = {w.transform, w.amplitudeTransform};
    for (int32_t i = 0; i < 2; ++i) {
        // The inner editor is what gets locked. The surrounding control stays enabled, since its
        // caption bar holds the switch that must be able to unlock it again.
        EXPECT_FALSE(envelopes[i]->editor->IsEffectivelyEnabled()) << "switched off at first " << i;
        *w.enableButtons[i]->GetCheckedTarget() = true;
        Press(w.enableButtons[i]);
        ZGlobalEventProcessor.ExecuteEvents();
        EXPECT_TRUE(envelopes[i]->editor->IsEffectivelyEnabled()) << i;
        *w.enableButtons[i]->GetCheckedTarget() = false;
        Press(w.enableButtons[i]);
        ZGlobalEventProcessor.ExecuteEvents();
        EXPECT_FALSE(envelopes[i]->editor->IsEffectivelyEnabled()) << i;
        EXPECT_TRUE(envelopes[i]->IsEffectivelyEnabled())
            << "the switch in its caption bar stays usable " << i;
        EXPECT_TRUE(w.enableButtons[i]->HasFlag(ZCaptionButton::Enabled)) << i;
    }
    EXPECT_EQ(generator.transformations.TransformEnable, 0);
    *w.enableButtons[0]->GetCheckedTarget() = true;
    Press(w.enableButtons[0]);
    // Read without running the event queue: the click handler writes the flag itself, while the
    // envelope checks above wait for the queued events.
    EXPECT_EQ(generator.transformations.TransformEnable, 1);
    EXPECT_EQ(generator.transformations.AmplitudeTransformEnable, 0);
}

TEST_F(GeneratorWindowsTest, AnEnabledSwitchWritesOnlyItsOwnTransformation) {
    ZSignalGeneratorEditorAdvanced& w = Advanced();
    // While the window is open a preset switches both transformations on; each switch the user
    // then turns off changes its own transformation and leaves the other as the preset set it.
    generator.transformations.TransformEnable = 1;
    generator.transformations.AmplitudeTransformEnable = 1;
    for (int32_t i = 0; i < 2; ++i) {
        *w.enableButtons[i]->GetCheckedTarget() = false;
        Press(w.enableButtons[i]);
        const int32_t flags[2] = {generator.transformations.TransformEnable,
                                  generator.transformations.AmplitudeTransformEnable};
        EXPECT_EQ(flags[i], 0) << i;
        // In the first pass the other flag must still be the preset's 1. In the second pass the
        // other flag is the one that the first pass turned off, so 0 is expected.
        EXPECT_EQ(flags[1 - i], i == 0 ? 1 : 0) << "the other switch's transformation " << i;
    }
}

TEST_F(GeneratorWindowsTest, EveryHarmonicsRowAndTheMarkRegenerateAndReachTheHost) {
    ZSignalGeneratorEditorHarmonicsGenerator& w = Harmonics();
    EXPECT_EQ(Utf8Of(w.name), "ZSignalGeneratorHarmonicsGenerator");
    EXPECT_EQ(w.GetOwnerWindow(), window);
    Counter host;
    editor->HarmonicsGeneratorChanged.AddHandler(&host, &Counter::On);
    const char* const names[ZSignalGeneratorEditorHarmonicsGenerator::RowCount] = {
        "Harmonicity", "Slope", "Fullness", "FundamentalMinimum", "Sharpen",
        "Noise",       "Clean", "Compress", "Harmonize",          "SampleRatio"};
    const double resets[ZSignalGeneratorEditorHarmonicsGenerator::RowCount] = {0.5, -0.5, 0.5, 0.75, 0,
                                                                               0,   0,    0,   0,    1};
    // Maps a window row to its setting's index. SampleRatio is the last row but setting 4, so the
    // rows from Sharpen on are shifted by one: row 4 is setting 5, row 8 is setting 9, and row 9
    // is setting 4.
    const int32_t settings[ZSignalGeneratorEditorHarmonicsGenerator::RowCount] = {0, 1, 2, 3, 5,
                                                                                  6, 7, 8, 9, 4};
    generator.harmonics.SampleRatio = 0; // the generator alone
    for (int32_t row = 0; row < ZSignalGeneratorEditorHarmonicsGenerator::RowCount; ++row) {
        auto* control = static_cast<ZTracker*>(w.rows[row]);
        ASSERT_NE(control, nullptr) << row;
        EXPECT_EQ(Utf8Of(control->name), names[row]);
        const int32_t renders = generator.updateWaveTableCalls;
        const int32_t calls = host.calls;
        // Starts each row from its reset value, whatever the generator held before, and then moves
        // it to 0.9. The second reset below leaves the value that the resets table expects.
        control->ResetToDefault();
        control->Set01(0.9);
        ZGlobalEventProcessor.ExecuteEvents();
        EXPECT_GT(generator.updateWaveTableCalls, renders) << names[row];
        EXPECT_GT(host.calls, calls) << names[row];
        control->ResetToDefault();
        ZGlobalEventProcessor.ExecuteEvents();
        EXPECT_DOUBLE_EQ(generator.HarmonicsSetting(settings[row]), resets[row]) << names[row];
    }
    // The regenerated series is the one a fresh generator makes of the same settings.
    ZSignalGenerator fresh;
    // Copying the whole struct takes the seed along, so the fresh generator draws the same random
    // numbers. The ratio is 1 by now, from the last row's reset, but neither generator has a
    // sample loaded, as the log confirms.
    fresh.harmonics = generator.harmonics;
    fresh.GenerateHarmonics();
    for (int32_t i = 0; i < 256; ++i)
        ASSERT_EQ(fresh.harmonics.Magnitudes[i], generator.harmonics.Magnitudes[i]) << i;
    EXPECT_EQ(Utf8Of(w.log->GetText()), "Sample not loaded or too short.");

    // The position mark regenerates too.
    const int32_t calls = host.calls;
    // The mark's change is posted by hand, as no pointer moves it here. One post must reach the
    // host exactly once, whereas a row's reset and move above may give more than one call.
    w.positionMark.onChange.Post(&ZGlobalEventProcessor, ZOnNotifyParams());
    ZGlobalEventProcessor.ExecuteEvents();
    EXPECT_EQ(host.calls, calls + 1);
}

TEST_F(GeneratorWindowsTest, TheRandomSeedRegeneratesWithoutTellingTheHost) {
    ZSignalGeneratorEditorHarmonicsGenerator& w = Harmonics();
    Counter host;
    editor->HarmonicsGeneratorChanged.AddHandler(&host, &Counter::On);
    generator.harmonics.SampleRatio = 0;
    ZSignalGenerator::SetSeed(77);
    float before[256];
    std::copy(generator.harmonics.Magnitudes, generator.harmonics.Magnitudes + 256, before);
    // A new seed changes the generated series but is no host parameter, so the host's counter must
    // stay at 0 while the editor's own change event still fires.
    w.OnNewSeed();
    ZGlobalEventProcessor.ExecuteEvents();
    EXPECT_EQ(generator.harmonics.Seed, 77ull * 214013ull + 2531011ull);
    EXPECT_FALSE(std::equal(before, before + 256, generator.harmonics.Magnitudes));
    EXPECT_EQ(host.calls, 0);
    EXPECT_EQ(changes.calls, 1) << "the editor still learns of it";
    w.OnNewSeed();
    // Each seed follows from the one before, not from 77 again: 77 gives 19010012, and that gives
    // 4068392229167. The second value no longer fits in 32 bits, so the seed must be kept in 64.
    EXPECT_EQ(generator.harmonics.Seed, (77ull * 214013ull + 2531011ull) * 214013ull + 2531011ull);
}

TEST_F(GeneratorWindowsTest, TheAnalyzerLoadsAToneAndKeepsThePathOfADamagedOne) {
    ZSignalGeneratorEditorHarmonicsGenerator& w = Harmonics();
    ZDialogScript::AnswerFileDialog(Fixture("tone220.flac"));
    w.OnAnalyseAudioFile();
    ZGlobalEventProcessor.ExecuteEvents();
    EXPECT_TRUE(ZDialogScript::TakeShown().empty());
    EXPECT_EQ(Utf8Of(generator.harmonics.SampleFilePath), Utf8Of(Fixture("tone220.flac")));
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test. The text must agree with the log letter for letter; the pitch after it is left open.
    EXPECT_EQ(Utf8Of(w.log->GetText()).rfind("Sample analyzed successfuly.\nDetected pitch ", 0), 0u)
        << Utf8Of(w.log->GetText());
    // Compares pointers: the graph shows the very sample that the generator holds, not a copy of
    // it.
    EXPECT_EQ(w.sampleGraph.GetSample(), generator.GetAnalysedSample().get());
    ASSERT_NE(w.periodGraph.GetSample(), nullptr);
    EXPECT_EQ(w.periodGraph.GetSample()->GetFrameCount(), 8192);
    const std::vector<ZDialogScript::FileDialogShown> dialogs = ZDialogScript::TakeFileDialogs();
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(Utf8Of(dialogs[0].caption), "Analyse audio file");
    EXPECT_EQ(Utf8Of(dialogs[0].filters[0].second), "flac;mp3;wav");

    DamagedFile damaged("mp3");
    ZDialogScript::AnswerFileDialog(damaged.Path());
    ZDialogScript::AnswerBox(1);
    w.OnAnalyseAudioFile();
    const std::vector<ZDialogScript::Shown> boxes = ZDialogScript::TakeShown();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].kind, ZDialogScript::ErrorBox);
    // The failed load must leave the stored path alone, because a window opened later reads its
    // sample from there.
    EXPECT_EQ(Utf8Of(generator.harmonics.SampleFilePath), Utf8Of(Fixture("tone220.flac")));

    // A second window for this generator reads the stored path again; a missing path opens silently.
    editor->ShowHarmonicsGenerator();
    // The slot already holds the window just opened, so this fetches the new one without opening a
    // third.
    auto& again = Harmonics();
    EXPECT_NE(&again, &w);
    ASSERT_NE(again.sampleGraph.GetSample(), nullptr);
    generator.harmonics.SampleFilePath =
        ZString::Copy8Bit((std::string(::testing::TempDir()) + "gone.wav").c_str());
    editor->ShowHarmonicsGenerator();
    // No box answer is queued for this opening. A stored path may point to a file that has since
    // been removed, and merely opening the window must not raise an error for it.
    EXPECT_TRUE(ZDialogScript::TakeShown().empty());
    EXPECT_NE(Harmonics().sampleGraph.GetSample(), nullptr)
        << "the graphs show what the generator still holds";
}

TEST_F(GeneratorWindowsTest, AnAnalysisThatSwitchesToHarmonicsShowsTheHarmonicsPage) {
    generator.mode = ZSignalGenerator::Harmonics;
    // The mode was written straight into the generator, so the editor has to be brought up to date
    // before its pages match.
    editor->Actualise();
    ZSignalGeneratorEditorHarmonicsGenerator& w = Harmonics();
    // The user goes back to the shape page with the window still open, then has a tone analysed:
    // the analysis plays the harmonics again, and the editor shows so.
    ZOnClickParams click;
    click.sender = editor->modeButtons[0];
    editor->modeButtons[0]->onClick.Call(click);
    // A precondition: if the click had not left harmonics mode, the checks at the end would hold
    // without the analysis having switched anything.
    ASSERT_EQ(generator.mode, ZSignalGenerator::Normal);
    ZDialogScript::AnswerFileDialog(Fixture("tone220.wav"));
    w.OnAnalyseAudioFile();
    ZGlobalEventProcessor.ExecuteEvents();
    ASSERT_EQ(generator.mode, ZSignalGenerator::Harmonics);
    // The switch must show in every place that depends on the mode: both pages, the mode button
    // and the convert button.
    EXPECT_TRUE(editor->harmonicsPage->IsVisible());
    EXPECT_FALSE(editor->shapePage->IsVisible());
    EXPECT_TRUE(editor->modeButtons[1]->GetSwitched());
    EXPECT_FALSE(editor->convertButton->enabled);
}

TEST_F(GeneratorWindowsTest, TheWindowRegeneratesWhileBlocksWriteHostParameters) {
    // As in a shell: the generator renders under the lock its host parameters write under, and
    // those parameters hear the open editor.
    using Harmonics = ParameterSignalGeneratorHarmonicsT<
        ParameterSpecialBase<ZSignalGeneratorObject, ZSignalGeneratorEditor>>;
    ZAudioPlugin plugin;
    RecordingEffect effect;
    ZSignalGeneratorObject shared;
    // Shares the effect's lock, so that rendering here and parameter writes from the other thread
    // exclude each other. With separate locks the two threads could change the harmonics at the
    // same time.
    shared.lock = effect.GetLockInUse();
    shared.mode = ZSignalGenerator::Harmonics;
    shared.harmonics.SampleRatio = 0.5;
    ZLoadAnalysedSampleFile(shared, Fixture("tone220.wav"));
    auto* own = new ZSignalGeneratorEditor(window, ZString("shared"), ZBoundValue<ZSignalGenerator>(&shared));
    // The parameters are bound to the address of this pointer, not to the editor itself, so
    // clearing it later is enough to detach them.
    ZSignalGeneratorEditor* place = own;
    Harmonics h;
    h.plugin = &plugin;
    h.Bind(&effect, &shared, &place);
    h.AttachEditor();
    own->ShowHarmonicsGenerator();
    auto* w = static_cast<ZSignalGeneratorEditorHarmonicsGenerator*>(own->harmonicsGeneratorWindow.window);
    ASSERT_NE(w, nullptr);

    std::atomic<bool> stop{false};
    std::thread audio([&] {
        for (int32_t block = 0; block < 200 && !stop; ++block) {
            // The index runs over all ten settings and the value from 0 to 6/7. As 10 and 7 share
            // no factor, the pairs repeat only after 70 blocks. The call stands outside the guard,
            // which covers only the pending changes.
            h.SetValue(block % 10, (block % 7) / 7.0, true);
            ZSynchronizerGuard guard(shared.lock); // a block runs under the processing lock
            shared.ApplyPendingChanges();
        }
    });
    // The window's side of the contest: of 40 rounds, 10 draw a new seed and 30 only regenerate.
    // The queued events run on this thread, as they would in a user interface.
    for (int32_t k = 0; k < 40; ++k) {
        if (k % 4 == 0)
            w->OnNewSeed();
        else
            w->Regenerate();
        ZGlobalEventProcessor.ExecuteEvents();
    }
    // The join must come before the checks below, because they read the generator without taking
    // the lock.
    stop = true;
    audio.join();
    for (float m : shared.harmonics.Magnitudes) {
        ASSERT_GE(m, 0.0f);
        ASSERT_LE(m, 1.0f);
    }
    for (float v : shared.table)
        ASSERT_TRUE(std::isfinite(v));
    EXPECT_FALSE(w->log->GetText().IsEmpty());
    // Cleared before the delete, so that the parameters, which live until the end of the test, no
    // longer find an editor through their bound pointer.
    place = nullptr;
    delete own;
}
