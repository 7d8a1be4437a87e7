#pragma once
// The harmonics generator window of the signal generator editor: four generator settings with a
// "Random seed" button, five post-processor settings, and a sample analyzer that loads an audio
// file, shows it with a draggable position mark, shows the analysed period and reports the
// outcome in its "Log". Every change regenerates the generator's harmonics at once, re-renders
// the table and tells the editor; the value rows and the mark also reach the host parameters.

#include <memory>

#include "analyzer/graph/ZAxisRenderer.h"
#include "analyzer/graph/ZGraphWithRanges.h"
#include "analyzer/graphs/ZAudioImageGraph.h"
#include "analyzer/graphs/ZLineGraph.h"
#include "controls/ZButtonBars.h"
#include "gui/ZWindow.h"
#include "io/ZAudioSample.h"

class ZButton;
class ZGraphEditor;
class ZMultiLineEdit;
class ZSignalGenerator;
class ZSignalGeneratorEditor;

class ZSignalGeneratorEditorHarmonicsGenerator : public ZWindow {
public:
    static constexpr int32_t RowCount = 10;

    // A window shown over the editor (which may be null) for its generator (not owned); kind
    // chooses the value controls as the editor's rows do. When the generator names a stored
    // sample file it is read again, silently and only when it is safe to (see
    // ZReloadStoredSampleFile); the graphs show what the generator's samples hold.
    ZSignalGeneratorEditorHarmonicsGenerator(ZSignalGenerator& generator, ZSignalGeneratorEditor* editor,
                                             int32_t kind);
    ~ZSignalGeneratorEditorHarmonicsGenerator() override;

    // The least sizes, then the sizes the panels' rows need, innermost first; the window takes
    // what they add up to.
    void Measure();

    // Generates the harmonics, shows the status in the "Log" and the period in its graph, renders
    // the generator, repaints the editor (on its harmonics page when an analysis switched the
    // generator to them) and posts its change.
    void Regenerate();
    // "Random seed": the next seed of the shared 64-bit state becomes the generator's, then
    // Regenerate (the host parameters are not told: the seed is none of theirs).
    void OnNewSeed();
    // "Load file": an audio file chosen in the "AudioFileAnalysis" dialog becomes the analysed
    // sample and the SampleFilePath; an error is shown in a box and keeps both as they were.
    void OnAnalyseAudioFile();

    ZSignalGenerator& generator;
    ZSignalGeneratorEditor* editor;
    ZCloseBar closeBar;
    ZAudioImageGraph sampleGraph;
    ZAudioImageGraph periodGraph;
    ZGraphEditor* sampleEditor = nullptr; // "Sample"
    ZGraphEditor* periodEditor = nullptr; // "SamplePeriod"
    ZMultiLineEdit* log = nullptr;
    ZButton* seedButton = nullptr;
    ZButton* fileButton = nullptr;
    // Harmonicity, Slope, Fullness, FundamentalMinimum, Sharpen, Noise, Clean, Compress,
    // Harmonize, SampleRatio, in the window's order.
    ZControl* rows[RowCount] = {};
    ZLineGraphVertical<ZGraphWithRangesBase<0, 1, 0, 1>> positionMark;
    ZAxisRendererPercents yLabels{-100, 100, 50};

private:
    void OnValueChanged(ZOnNotifyParams* params);
    void OnSeedClick(ZOnClickParams* params);
    void OnFileClick(ZOnClickParams* params);
    // Shows the generator's analysed and period samples in their graphs.
    void ShowSamples();

    // What the graphs show: the analysed sample held while shown, the period as last generated.
    std::shared_ptr<const ZAudioSample> analysed_;
    ZAudioSample period_;
};
