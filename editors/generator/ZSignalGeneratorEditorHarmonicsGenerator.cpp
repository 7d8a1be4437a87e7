/*
 * Builds the window that edits a generator's harmonics settings and turns each change into a
 * regeneration. The value rows and the position mark are bound straight to the generator's own
 * variables, so their change events carry nothing to copy and just run Regenerate. That call
 * generates the harmonics, refreshes the log and the period graph, updates the wave table and
 * tells the editor if there is one. Loading a file goes through ShowSamples first, because
 * Regenerate does not touch the sample graph. The graphs and axis labels are members that child
 * controls point to, so the destructor removes the children first.
 */
#include "editors/generator/ZSignalGeneratorEditorHarmonicsGenerator.h"

#include <vector>

#include "controls/ZButton.h"
#include "controls/ZTracker.h"
#include "controls/edit/ZEdit.h"
#include "core/ZException.h"
#include "core/ZTranslate.h"
#include "dialogs/ZFileDialog.h"
#include "dialogs/ZMessageBoxes.h"
#include "editors/generator/ZGeneratorWindowValues.h"
#include "editors/generator/ZSignalGeneratorEditor.h"
#include "editors/grapheditor/ZGraphEditor.h"
#include "gui/control/ZPanel.h"
#include "gui/layout/ZLayout.h"
#include "shell/ZSignalGenerator.h"
#include "shell/ZSignalGeneratorSampleFile.h"
#include "values/ZEnumNames.h"

namespace {

constexpr uint8_t CaptionFont = 24;

ZString Tr(const char* text) {
    return ZTranslate(ZString(text));
}

// One value row: the control's name, its caption and help before translation, and its range, which
// runs from minimum to 1 in every row. Values are fractions, so a reset of -0.5 reads as -50%.
struct RowText {
    const char* name;
    const char* caption;
    double minimum;
    double reset;
    const char* help;
};

// The rows by panel: Generator (4), PostProcessor (5), SampleAnalyzer (1).
const RowText Rows[ZSignalGeneratorEditorHarmonicsGenerator::RowCount] = {
    {"Harmonicity", "Harmonicity", -1, 0.5,
     "<name>Harmonicity</name> controls the ratio between natural harmonics and those, which sound "
     "disharmonically (despite the title \"harmonics\"). Assuming 1st harmonic is the fundamental, 2nd "
     "harmonic is 1 octave above, 4th is 2 octaves above, both can be considered very natural. 3rd harmonic "
     "is a 1 octave and 5th above the fundamental, and is still pretty harmonic, but less than octaves. 5th "
     "harmonic is 2 octaves and major 3rd above the fundamental. Such a tone may sound very disharmonic in "
     "minor scales for example. Higher harmonics are often very disharmonic and create a typical ringing "
     "timbres. <p>When harmonicity parameter is set to 100%, only octaves are allowed. By lowering the value "
     "more and more disharmonic harmonics are created and with 0% all frequencies are allowed. For values "
     "below 0% disharmonics are preferred, hence you can expect more ringing timbres."},
    {"Slope", "Slope", -1, -0.5,
     "<name>Slope</name> defines the amount of higher harmonics compared to lower ones. When 0%, the higher "
     "harmonics have the same levels as lower ones. Typically you use values below 0%, which attenuates the "
     "higher harmonics making the resulting sound darker. Similarly values above 0% make the sound "
     "brighter."},
    {"Fullness", "Fullness", 0, 0.5,
     "<name>Fullness</name> controls the number of generated harmonics. With values around 0% the resulting "
     "timbers will contain only a few harmonics making the sound clear. Higher values increase number of "
     "harmonics making the timbre rich."},
    {"FundamentalMinimum", "Fundamental minimum", 0, 0.75,
     "<name>Fundamental minimum</name> controls the minimum level of the fundamental (1st harmonic). Most "
     "sounds have the fundamental very strong as it carries the pitch."},
    {"Sharpen", "Sharpen", -1, 0,
     "<name>Sharpen</name> is a sort of soft compression/expanding unit. Values below 0% increase the level "
     "of "
     "silent harmonics, while values above 0% increase their level."},
    {"Noise", "Noise", 0, 0,
     "<name>Noise</name> defines amount of noise added to the timbre. Noise can make the results dirty "
     "providing much richer timbres."},
    {"Clean", "Clean", 0, 0,
     "<name>Clean</name> controls the threshold of a gate. It basically attenuates or removes harmonics "
     "below "
     "this level making the output cleaner."},
    {"Compress", "Compress", 0, 0,
     "<name>Compress</name> smallers dynamic range of the harmonics by increasing levels of the silent ones, "
     "but keeping levels of the loud ones."},
    {"Harmonize", "Harmonize", 0, 0,
     "<name>Harmonize</name> creates additional higher harmonics from existing ones. This is especially "
     "useful to transform rich dirty disharmonic timbres into similarly rich but more harmonic timbres."},
    {"SampleRatio", "Sample ratio", 0, 1,
     "<name>Sample ratio</name> controls the ratio between the harmonics generator and the sample analyzer. "
     "When this is 0% the sample analyzer is disabled. When this is 100% the harmonics generator is "
     "disabled."},
};

// The generator's setting of a row, in the order of HarmonicsSetting.
int32_t SettingOfRow(int32_t row) {
    // SampleRatio comes last in the window but is setting 4 in the generator, so rows 4 to 8 map
    // to settings 5 to 9: row 4, Sharpen, gives 5 and row 9 gives 4. The row must lie in 0..9, as
    // it indexes the array directly.
    static const int32_t settings[ZSignalGeneratorEditorHarmonicsGenerator::RowCount] = {0, 1, 2, 3, 5,
                                                                                         6, 7, 8, 9, 4};
    return settings[row];
}

ZPanel* FramedPanel(ZControl* parent, const char* name, const char* caption, const char* help) {
    auto* panel = new ZPanel(parent, ZString(name), true);
    panel->SetCaption(Tr(caption), ZCaptionNormal);
    panel->SetHelp(Tr(help));
    return panel;
}

// A graph editor of the analyzer: minimal size, percent labels at the left, y from -1 to 1, no x
// labels.
ZGraphEditor* SampleEditor(ZControl* parent, const char* name, const char* caption, const char* help,
                           ZAxisRenderer* labels) {
    auto* editor = new ZGraphEditor(parent, ZString(name));
    editor->SetCaption(Tr(caption), ZCaptionSmall);
    editor->minClientSizeX = 250;
    editor->minClientSizeY = 150;
    editor->leftAxis = labels;
    // Without x labels the graph editor's GetMargins keeps 5 pixels below the plot instead of 17.
    editor->editorFlags &= ~uint32_t(ZGraphEditor::FlagLabelsX);
    editor->SetHelp(Tr(help));
    return editor;
}

} // namespace

// The controls are made in the order of the panels, and a panel's rows exist before their value
// widths are shared. The rows' handlers reach log and periodEditor through Regenerate, so no row
// event may be raised until both have been made.
ZSignalGeneratorEditorHarmonicsGenerator::ZSignalGeneratorEditorHarmonicsGenerator(
    ZSignalGenerator& aGenerator, ZSignalGeneratorEditor* anEditor, int32_t kind)
    : ZWindow(anEditor, ZString("ZSignalGeneratorHarmonicsGenerator"), ZString(), 1), generator(aGenerator),
      editor(anEditor) {
    SetCaption(Tr("Harmonics generator"), ZCaptionNormal);
    SetHelp(
        Tr("<name>Harmonics generator</name> is a powerful tool, that can generate various harmonics-based "
           "timbres and even analyze a sample file and extract harmonics from it."));
    saveSubControlState = false;
    closeBar = ZCloseBar::Create(this);

    auto* top = new ZLayoutTop(this);
    ZPanel* panels[3] = {
        FramedPanel(
            this, "Generator", "Generator",
            "<name>Generator panel</name> contains parameters of the harmonics generator. By touching "
            "any of the parameters, the harmonics are changed, however only <reference>Random "
            "seed</reference> button changes the structure completely. Other parameters can be used to "
            "tweak the results."),
        FramedPanel(
            this, "PostProcessor", "Post-processor",
            "<name>Post-processor panel</name> contains parameters of the harmonics post-processor. The "
            "generator and sample analyzer first create a series of harmonics, the timbre. These "
            "harmonics are mixed depending on the <reference>Sample ratio</reference> parameter. After "
            "that the post-processor is engaged, which can further transform the harmonics in several "
            "ways."),
        FramedPanel(
            this, "SampleAnalyzer", "Sample analyzer",
            "<name>Sample analyzer panel</name> contains paramters of the sample analyzer. If there is "
            "no sample loaded, the sample analyzer is turned off. Note that the samples are not stored "
            "with the plugin settings, only path to the target sample file is stored, so it can be used "
            "only on the same computer. However generated harmonics are not destroyed until you modify "
            "the settings somehow."),
    };
    top->AddControl(panels[0]);

    // Makes one row and binds its value to the generator's setting. For row 1, Slope, the bound
    // variable is setting 1, with a range of -1 to 1 and a reset value of -0.5.
    auto addRow = [&](ZPanel* panel, int32_t row) {
        const RowText& r = Rows[row];
        auto* value = new ZWithResetT<ZValuePercents>(
            r.reset, ZBoundValue<double>(&generator.HarmonicsSetting(SettingOfRow(row))), r.minimum, 1.0);
        ZControl* control = panel->AddValueControl(kind, ZContentRef(Tr(r.caption), CaptionFont),
                                                   ZString(r.name), value, true);
        // Without a control nothing has taken the value over, so it is deleted here. rows[row]
        // then stays null, and code that walks the rows has to allow for that.
        if (!control) {
            delete value;
            return;
        }
        control->onChange.AddHandler(this, &ZSignalGeneratorEditorHarmonicsGenerator::OnValueChanged);
        control->SetHelp(Tr(r.help));
        // The rows' changes also pass through the editor's HarmonicsGeneratorChanged event; the
        // seed and file buttons are not connected to it.
        if (editor)
            control->onChange.AddHandler(&editor->HarmonicsGeneratorChanged, &ZEvent<ZOnNotifyParams>::Relay);
        rows[row] = control;
    };
    for (int32_t row = 0; row < 4; ++row)
        addRow(panels[0], row);
    seedButton = new ZButton(panels[0], ZString("NewSeed"), ZContentRef(Tr("Random seed"), CaptionFont));
    seedButton->onClick.AddHandler(this, &ZSignalGeneratorEditorHarmonicsGenerator::OnSeedClick);
    (new ZLayoutTop(panels[0]))->AddControl(seedButton);
    seedButton->SetHelp(
        Tr("<name>Random seed button</name> generates a new series of harmonics. Pressing this "
           "button will create a whole new timbre."));

    top->AddControl(panels[1]);
    for (int32_t row = 4; row < 9; ++row)
        addRow(panels[1], row);
    // The rows of a panel show value areas as wide as their widest (Slope's "-50.0%" reads wider
    // than "50.0%"), so that their tracks end together.
    auto shareValueWidth = [&](int32_t first, int32_t end) {
        // kind decides what class of control a row gets, so rows that are not trackers, or that
        // are null, drop out here.
        std::vector<ZTracker*> trackers;
        for (int32_t row = first; row < end; ++row)
            if (auto* tracker = dynamic_cast<ZTracker*>(rows[row])) trackers.push_back(tracker);
        ZTracker::ShareValueWidth(trackers);
    };
    // The ranges are half open: rows 0 to 3 share one width and rows 4 to 8 another. Row 9 is
    // alone in its panel and has nothing to share with.
    shareValueWidth(0, 4);
    shareValueWidth(4, 9);

    ZPanel* analyzer = panels[2];
    SetOverlayControl(analyzer);
    addRow(analyzer, 9);
    fileButton = new ZButton(analyzer, ZString("File"), ZContentRef(Tr("Load file"), CaptionFont));
    (new ZLayoutTop(analyzer))->AddControl(fileButton);
    fileButton->onClick.AddHandler(this, &ZSignalGeneratorEditorHarmonicsGenerator::OnFileClick);
    fileButton->SetHelp(Tr("<name>Load file button</name> lets you select a sample file to analyzer."));

    log = new ZMultiLineEdit(analyzer, ZString("Log"), ZString(), false);
    log->options |= ZEdit::ReadOnly;
    log->controlType = TypePanel;
    log->layoutRatioY = 0;
    log->SetText(generator.GetStatusMessage());
    (new ZLayoutBottom(analyzer))->AddControl(log);

    auto* graphs = new ZLayoutHorizontal(analyzer);
    sampleEditor =
        SampleEditor(analyzer, "Sample", "Sample",
                     "<name>Sample graph</name> shows the analyzed sample and contains a position mark "
                     "which shows the position in the sample which is analyzed and the harmonics are "
                     "extracted from. You can drag this vertical line to specify this position.",
                     &yLabels);
    positionMark.value = &generator.harmonics.SamplePosition;
    positionMark.colorIndex = 5;
    positionMark.onChange.AddHandler(this, &ZSignalGeneratorEditorHarmonicsGenerator::OnValueChanged);
    if (editor)
        positionMark.onChange.AddHandler(&editor->HarmonicsGeneratorChanged, &ZEvent<ZOnNotifyParams>::Relay);
    // The order matters: among graphs with the same flags the graph editor paints from last to
    // first and offers the mouse from first to last. Added first, the mark is drawn over the
    // sample and gets the mouse before it.
    sampleEditor->AddGraph(&positionMark, true);
    sampleEditor->AddGraph(&sampleGraph, true);
    // AddGraph took the full ranges from the mark, the first graph in the list. A sample swings
    // between -1 and 1, so the y range is set over what the mark gave.
    sampleEditor->fullY[0] = -1;
    sampleEditor->fullY[1] = 1;
    graphs->AddControl(sampleEditor);

    // The stored file has to be read before ShowSamples below, which fetches whatever sample the
    // generator holds by then.
    if (!generator.harmonics.SampleFilePath.IsEmpty()) ZReloadStoredSampleFile(generator);

    periodEditor = SampleEditor(
        analyzer, "SamplePeriod", "Period",
        "<name>Period graph</name> shows the image of one period of the analyzed signal.", &yLabels);
    periodEditor->AddGraph(&periodGraph, true);
    periodEditor->fullY[0] = -1;
    periodEditor->fullY[1] = 1;
    graphs->AddControl(periodEditor);
    ShowSamples();
}

ZSignalGeneratorEditorHarmonicsGenerator::~ZSignalGeneratorEditorHarmonicsGenerator() {
    // yLabels is a member of this window, so the editors are unhooked from it before they are
    // destroyed.
    if (sampleEditor) sampleEditor->leftAxis = nullptr;
    if (periodEditor) periodEditor->leftAxis = nullptr;
    // The graph editors hold the graphs, which are members: the controls go first.
    DeleteChildren(0);
    ClearLayouts();
}

// Hands the generator's current samples to the two graphs. A sample without channels or frames
// counts as none, and its graph gets a null image. Repainting is left to the caller.
void ZSignalGeneratorEditorHarmonicsGenerator::ShowSamples() {
    // Holding the shared pointer keeps the analysed sample alive while sampleGraph points at it,
    // even if the generator switches to another one.
    analysed_ = generator.GetAnalysedSample();
    // The image graphs only read the samples they show.
    auto* analysed = const_cast<ZAudioSample*>(analysed_.get());
    const bool hasSample = analysed && analysed->GetChannelCount() > 0 && analysed->GetFrameCount() > 0;
    sampleGraph.SetImage(hasSample ? analysed : nullptr);
    // period_ is a member because periodGraph is given a pointer to it; each fetch refills the
    // same object.
    generator.GetPeriodSample(period_);
    const bool hasPeriod = period_.GetChannelCount() > 0 && period_.GetFrameCount() > 0;
    periodGraph.SetImage(hasPeriod ? &period_ : nullptr);
}

// The generator's mode as the audio side, which may regenerate meanwhile, last left it.
static int32_t ModeOf(const ZSignalGenerator& generator) {
    // The lock covers only this read, so the result is a snapshot that may be out of date once the
    // function has returned.
    ZSynchronizerGuard guard(generator.lock);
    return generator.mode;
}

void ZSignalGeneratorEditorHarmonicsGenerator::Regenerate() {
    // The mode has to be read first, since GenerateHarmonics may switch it; the comparison further
    // down finds out whether it did.
    const int32_t mode = ModeOf(generator);
    generator.GenerateHarmonics();
    log->SetText(generator.GetStatusMessage());
    generator.GetPeriodSample(period_);
    const bool hasPeriod = period_.GetChannelCount() > 0 && period_.GetFrameCount() > 0;
    periodGraph.SetImage(hasPeriod ? &period_ : nullptr);
    periodEditor->Invalidate();
    generator.UpdateWaveTable();
    if (editor) {
        // An analysis switches the generator to its harmonics: the editor shows that page.
        if (ModeOf(generator) != mode) {
            editor->UpdateMode();
            editor->Refresh();
        }
        editor->Invalidate();
        editor->PostChange();
    }
}

// The control or the mark has written its value through its pointer already, so the parameter is
// not needed.
void ZSignalGeneratorEditorHarmonicsGenerator::OnValueChanged(ZOnNotifyParams*) {
    Regenerate();
}

void ZSignalGeneratorEditorHarmonicsGenerator::OnNewSeed() {
    {
        // The inner block releases the lock before Regenerate, which takes it again in ModeOf and
        // runs the generation outside this scope.
        ZSynchronizerGuard guard(generator.lock);
        generator.harmonics.Seed = ZSignalGenerator::NextSeed();
    }
    Regenerate();
}

void ZSignalGeneratorEditorHarmonicsGenerator::OnSeedClick(ZOnClickParams*) {
    OnNewSeed();
}

void ZSignalGeneratorEditorHarmonicsGenerator::OnFileClick(ZOnClickParams*) {
    OnAnalyseAudioFile();
}

void ZSignalGeneratorEditorHarmonicsGenerator::OnAnalyseAudioFile() {
    ZFileDialog dialog(this, ZString("AudioFileAnalysis"), ZFileDialog::Open, Tr("Analyse audio file"),
                       {{Tr("Audio files"), ZString("wav;mp3;flac")}});
    if (dialog.ShowModal(this) != 1) return;
    try {
        ZLoadAnalysedSampleFile(generator, dialog.GetSelectedPath());
    } catch (const ZException& e) {
        // The return keeps the graphs and harmonics as they are after a failed load; only the
        // message box tells of it.
        ZErrorBox(ZContentRef(e.GetMessage(), CaptionFont), this, ZString());
        return;
    }
    // Regenerate refreshes the period graph but does not fetch the analysed sample, so the new one
    // is shown here first. ShowSamples does not repaint, hence the Invalidate that follows.
    ShowSamples();
    sampleEditor->Invalidate();
    Regenerate();
}

void ZSignalGeneratorEditorHarmonicsGenerator::Measure() {
    DetectMinimalSizes();
    ZComputeLayoutSizes(this);
}
