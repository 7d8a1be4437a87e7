#pragma once
// The plug-in's spectrum analyzer: the analyzer core with its settings, two inputs fed from the
// audio thread, four processor slots that each show a pair of curves, a comparison curve, a
// sonogram, the prefilter weighting and the graph editor that shows them all.
//
// Threads and locks: the settings lock is the effect's processing lock (handed over with
// SetLock); ApplySettings, RefreshGraphLook, ResetAll and the comparison copy take it; UpdateGraphs
// takes only the inputs' locks. Feed and FeedSilence run on the audio thread under that same lock
// and read only the applied copies, "Freeze" and the graph-editor pointer. Lock order: settings, input,
// sonogram. The controls that edit settings write their fields directly; the handler that follows each change
// applies it.
//
// The settings window (ZAdvancedSettings, ShowSettings, ShowSettingsFull) is defined in
// analyzer/advanced/ZAdvancedSettings.h, which their callers include.

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "analyzer/ZAnalyzerEnums.h"
#include "analyzer/ZAnalyzerT.h"
#include "analyzer/graph/ZAxisRenderer.h"
#include "analyzer/graph/ZValueToColor.h"
#include "analyzer/graphs/ZAnalyzerGraphs.h"
#include "analyzer/graphs/ZAnalyzerSonogram.h"
#include "analyzer/graphs/ZFunctionGraphT.h"
#include "core/ZEvent.h"
#include "core/ZException.h"
#include "core/ZLock.h"
#include "core/ZVector.h"
#include "editors/grapheditor/ZGraphEditor.h"
#include "io/ZClipboard.h"
#include "io/ZStoreArchive.h"
#include "io/ZXmlClipboard.h"
#include "io/ZXmlItem.h"
#include "shell/objects/ZEnvelope.h"

template <typename T, int Points>
class ZSpectralAnalyzerAdvancedT : public ZSpectralAnalyzerT<T, Points> {
    using Base = ZSpectralAnalyzerT<T, Points>;

public:
    using Input = typename Base::Input;
    using Level = typename Base::Level;
    using InputSettings = typename Base::InputSettings;
    // The analyzer's graphs by their own names.
    using GraphBase = ZAnalyzerGraphBaseT<T, Points>;
    using GraphBaseWithRelease = ZAnalyzerGraphBaseWithReleaseT<T, Points>;
    using GraphFunctionBase = ZAnalyzerGraphFunctionBaseT<T, Points>;
    using GraphSonogramBase = ZAnalyzerGraphSonogramBaseT<T, Points>;
    template <class B>
    using GraphStateT = ZAnalyzerGraphStateT<T, Points, B>;
    using GraphStateConstantT = ZAnalyzerGraphStateConstantT<T, Points>;
    using Curve = ZFunctionGraphT<GraphStateT<GraphFunctionBase>>;
    using ComparisonCurve = ZFunctionGraphT<GraphStateConstantT>;
    using Sonogram = GraphStateT<GraphSonogramBase>;
    class CustomGraphEditor;

    static constexpr int32_t SlotCount = 4;
    enum ChannelMode : int32_t { Left = 0, Right = 1, Mix = 2, LeftAndRight = 3 };

    // One processor slot's switch and look (also the comparison's, with "ComparisonEnable").
    struct Slot {
        bool enabled = false;
        bool fill = false;
        bool peaks = false;
        bool showColorValues = false;
        bool showColorValuesFill = false;
        bool overrideColor = true;
        ZColor color;
    };

    ZSpectralAnalyzerAdvancedT();
    ~ZSpectralAnalyzerAdvancedT() override;

    Input& GetInput1() { return input1_; }
    Input& GetInput2() { return input2_; }
    Curve& GetCurve(int32_t slot, int32_t input) { return curves_[slot][input]; }
    ComparisonCurve& GetComparisonCurve() { return comparisonCurve_; }
    Sonogram& GetSonogram() { return sonogram_; }
    const std::vector<ZGraph*>& GetExtraGraphs() const { return extraGraphs_; }
    const ZGaussianSmoother& GetSmoother() const { return smoother_; }
    const T* GetWeighting() const { return weighting_; }
    bool IsWeightingOn() const { return weightingOn_; }
    float GetNormalizationReference() const { return normalizationReference_; }
    ZAxisRendererFrequencyLog& GetFrequencyAxis() { return frequencyAxis_; }
    ZAxisRendererVolumedBValues& GetDecibelAxis() { return decibelAxis_; }

    // The effect's processing lock and its value-control kind (an int of the shell's).
    void SetLock(ZSynchronizer* lock) { settingsLock = lock; }
    void SetValueControlKind(const int* kind) { valueControlKind = kind; }
    // 0 without a kind.
    int GetValueControlKind() const { return valueControlKind ? *valueControlKind : 0; }
    // Under the settings lock: the graph editor the feed and the refreshes work with (null: none).
    void SetGraphEditor(CustomGraphEditor* editor);
    CustomGraphEditor* GetGraphEditor() const { return graphEditor_.load(std::memory_order_relaxed); }
    // Under the settings lock: no graph editor when editor is the current one.
    void ForgetGraphEditor(CustomGraphEditor* editor);

    // Audio thread, under the effect lock: one block of n samples of channelCount channels into the
    // inputs by the applied channel mode. Nothing while neither the applied enabled flag nor the
    // applied sonogram switch is on, without a graph editor, or while frozen.
    void Feed(float* const* channels, int32_t n, int32_t channelCount);
    // The same guard; count zero samples into input 1 (and input 2 showing left and right).
    void FeedSilence(int32_t count);

    // The settings window reaches the analyzer through ApplySettings, RefreshGraphLook,
    // SetTimeScale, OnCompareCopy and OnComparePaste, which a derived analyzer may watch.
    //
    // Under the settings lock: the core for the rate and the FFT size, the prefilter weighting,
    // with reconfigure the inputs and the curves' visibility, then the applied copies and the look.
    // The graph editor's part of the look (and, while it is shown, clearing a sonogram switched
    // off) is posted to the GUI thread and runs there after the lock is released, so a host
    // thread never touches an editor or rows the GUI may be destroying or painting.
    virtual void ApplySettings(double rate, bool reconfigure);
    // Under the settings lock, on the GUI thread: the look settings into the graphs, and the graph
    // editor's level range, axis and repaint.
    virtual void RefreshGraphLook();
    // On the GUI thread before the editor paints, under the inputs' locks: every shown graph
    // fetches and post-processes its spectrum, and the common normalisation reference becomes the
    // largest of their peaks.
    void UpdateGraphs();
    // Under the settings lock: every processor of both inputs starts anew.
    void ResetAll();
    // Multiplies a fetched spectrum by the prefilter weighting while it is on.
    void ApplyWeighting(T* spectrum) override;

    // Under the settings lock: "Smoothness" and the smoother's width (round(s * 1024); 1 up to 2,
    // at most 1024; while an editor is shown, set on the GUI thread by the posted refresh).
    virtual void SetTimeScale(double smoothness);
    static int32_t SmootherWidth(double smoothness);

    // Every setting, saved or loaded (values from outside are limited to their ranges).
    void Store(const ZStoreArchive& archive);
    // 1024 values as the upper-case hexadecimal text of their 4096 little-endian bytes. Loading
    // anything but exactly 8192 hexadecimal digits gives zeros; values that are not finite or
    // below 0 load as 0.
    static void StoreSpectrum(T* values, const ZStoreArchive& archive);
    // The clipboard's "BrisennResults" format with one element "BrisennSpectrum".
    static void CopySpectrumToClipboard(const T* values);
    static void PasteSpectrumFromClipboard(T* values);
    // Pastes into the comparison, switches it on and applies the settings without reconfiguring.
    void PasteComparison();

    // Creates the graph editor as a child of parent with every analyzer graph in it.
    CustomGraphEditor* CreateGraphEditor(ZControl* parent);

    // The FFT size the settings give (2048 with super resolution).
    int32_t GetAnalysisSize() const;

    // Tool-bar handlers (each catches every exception).
    void OnEnable();
    void OnEnableMicroSonogram();
    void OnSonogramEnable();
    void OnReset();
    // slot < 0: the lowest enabled slot. Computes the spectrum under the settings lock and copies
    // it after releasing the lock.
    virtual void OnCompareCopy(int32_t slot = -1);
    virtual void OnComparePaste();

    // The modal settings window: reduced or full, over parent or, without one, over the graph
    // editor; destroyed when its loop returns. While one runs, another request brings it forward.
    // The handlers catch every exception.
    class ZAdvancedSettings;
    void ShowSettings(ZControl* parent);
    void ShowSettingsFull(ZControl* parent);
    void OnShowSettings();
    void OnShowSettingsFull();
    // The settings window while it runs (null: none).
    ZControl* GetSettingsWindow() const { return settingsWindow_; }

    // The tool bar in the container's last layout (a new row along its top when it has none):
    // Analyzer, Fill, Sonogram, Settings (the full or the reduced window), Side-chain and Pre
    // when asked for, Pause, Normalize, Reset, and Copy and Paste while the analyzer offers
    // comparison. The switches write their setting at once; only Analyzer, Fill and Sonogram
    // apply the settings afterwards. Defined in analyzer/advanced/ZAnalyzerToolbar.h, which its
    // callers include.
    void CreateToolbar(ZControl* container, bool fullSettings, bool sideChainButton, bool preButton);
    // Whether the tool bar shows Copy and Paste.
    bool comparisonOffered = true;

    // Settings (storage keys in the comments).
    bool enabled = true;                      // "Enabled"
    bool useSideChain = false;                // "UseSideChain"
    std::atomic<bool> pre{false};             // "Pre"
    double slope = 3.0;                       // "Slope"
    double gain = 0.0;                        // "Gain"
    double deharmonize = 0.0;                 // "Deharmonize"
    double decay = 0.0;                       // "Decay"
    int32_t channelMode = Mix;                // "AnalyzerChannelMode"
    bool normalize = true;                    // "Normalize"
    std::atomic<bool> freeze{false};          // "Freeze"
    bool superResolution = false;             // "SuperResolution"
    int viewType = 0;                         // "ViewType"
    double alpha = 1.0;                       // "Alpha"
    double averageLength = 0.1;               // "AverageLength"
    double smoothness = 0.01;                 // "Smoothness"
    bool maximizedSmoothing = false;          // "MaximizedSmoothing"
    std::atomic<bool> enableWhenHidden{true}; // "EnableWhenHidden"
    int32_t resolutiondB = -60;               // "ResolutiondB"
    int32_t fftSizeIndex = 2;                 // "FFTSize": 1024 << index
    int32_t overlap = 4;                      // "Overlap": overlap fraction 1 - 1 / overlap
    int32_t windowType = 2;                   // "WindowType"
    ZEnvelope prefiltering;                   // "Prefiltering": x log10 Hz, y dB
    double depth = 1.0;                       // "Depth"
    Slot slots[SlotCount];                    // "Processor0" .. "Processor3"
    Slot comparison;                          // "ComparisonEnable" and the "Comparison" look
    T comparisonSpectrum[Points] = {};        //
    bool sonogramEnabled = false;             // "Sonogram" "Enabled"
    double sonogramAlpha = 1.0;               // "Sonogram" "Alpha"
    ZValueToColor<5> colors;                  // "Colors"
    // Which vertical scales of the graph editor show the level range (the first, the right one).
    uint8_t displayFlags[2] = {1, 0};

    ZSynchronizer* settingsLock = nullptr; // the effect lock, handed over with the format
    const int* valueControlKind = nullptr;

    // Applied copies, read by the feed.
    std::atomic<bool> appliedEnabled{false};
    std::atomic<bool> appliedSonogram{false};
    std::atomic<int32_t> appliedChannelMode{Mix};
    std::atomic<bool> appliedProcessors[SlotCount] = {};

    // Audio thread, without the input lock (the processing lock around the feed keeps ConfigureInput
    // away): one block of one input. Above 100 kHz the block runs through the anti-alias low pass and
    // every D-th sample of the stream is kept; the samples fill the level-0 frame, and every full frame
    // is analysed at once. Nothing happens for an input that is not configured for the current set-up.
    void WriteInput(Input& input, const T* samples, int count);

    // The same with count zero samples at the input rate; they skip the anti-alias low pass.
    void WriteSilence(Input& input, int count);

    // Under the input lock: analyses the full frame of level k. With super resolution it first feeds
    // the frame's new samples, low-passed and halved in rate, to level k + 1 (analysing that level
    // whenever its frame fills); then windows and transforms the frame, hands the magnitudes (natural
    // logarithms with logarithmic levels) to the level's processors, keeps the last overlap samples and,
    // for level 0, calls the input's listeners.
    void ProcessHop(Input& input, int level);

private:
    void WireGraph(GraphBase& graph);
    void RefreshEditorLook();
    void OnRefreshEditor(ZOnNotifyParams* params);
    // Appends count samples (zeros when samples is null) to the level-0 frame.
    void Append(Input& input, const T* samples, int count);
    bool IsReady(const Input& input) const {
        return this->fftSize_ > 0 && input.fftSize_ == this->fftSize_ &&
               static_cast<int>(input.levels_[0].frame.size()) == this->fftSize_;
    }

    Input input1_;
    Input input2_;
    Curve curves_[SlotCount][2];
    ComparisonCurve comparisonCurve_;
    Sonogram sonogram_;
    std::vector<ZGraph*> extraGraphs_; // not owned through the list
    ZGaussianSmoother smoother_;
    float normalizationReference_ = 0.0f;
    typename Base::SpectrumScratch guiScratch_; // UpdateGraphs' buffers
    ZAxisRendererFrequencyLog frequencyAxis_;
    ZAxisRendererVolumedBValues decibelAxis_;
    bool axisBuilt_ = false;
    bool sonogramClearDue_ = false; // under the settings lock
    int32_t smootherWidthDue_ = 0;  // under the settings lock; 0: none
    int32_t axisResolution_ = 0;
    T weighting_[Points] = {};
    bool weightingOn_ = false;
    static constexpr int32_t MixChunk = 1024;
    std::vector<float> mix_;
    std::atomic<CustomGraphEditor*> graphEditor_{nullptr};
    ZEvent<ZOnNotifyParams> refreshEditor_;
    void ShowSettingsWindow(ZControl* parent, bool full);
    ZControl* settingsWindow_ = nullptr; // GUI thread
    // The tool bar's clicks.
    void OnEnableButton(ZOnClickParams*) { OnEnable(); }
    void OnFillButton(ZOnClickParams*) { OnEnableMicroSonogram(); }
    void OnSonogramButton(ZOnClickParams*) { OnSonogramEnable(); }
    void OnSettingsButton(ZOnClickParams*);
    void OnSettingsFullButton(ZOnClickParams*);
    void OnResetButton(ZOnClickParams*) { OnReset(); }
    void OnCopyButton(ZOnClickParams*) { OnCompareCopy(); }
    void OnPasteButton(ZOnClickParams*) { OnComparePaste(); }
};

// The analyzer's graph editor: before every paint the analyzer brings all its graphs up to date
// (the curves normalise their spectra in place while painting, so each paint needs fresh ones).
template <typename T, int Points>
class ZSpectralAnalyzerAdvancedT<T, Points>::CustomGraphEditor : public ZGraphEditor {
public:
    CustomGraphEditor(ZControl* parent, ZSpectralAnalyzerAdvancedT* owner)
        : ZGraphEditor(parent, "Graph"), analyzer(owner) {}
    // The editor goes with its window: the analyzer and its posted refreshes forget it.
    ~CustomGraphEditor() override {
        if (analyzer) analyzer->ForgetGraphEditor(this);
    }
    void PaintContent(ZDrawerToZBitmap& drawer) override {
        if (analyzer) analyzer->UpdateGraphs();
        ZGraphEditor::PaintContent(drawer);
    }

    ZSpectralAnalyzerAdvancedT* analyzer; // not owned; it outlives the editor
};

template <typename T, int Points>
void ZSpectralAnalyzerAdvancedT<T, Points>::WriteInput(Input& input, const T* samples, int count) {
    if (count <= 0 || !IsReady(input)) return;
    const int d = this->decimation_;
    if (d <= 1) {
        Append(input, samples, count);
        return;
    }
    // The decimated piece stays in its own buffer while the frames it completes are analysed; the
    // level feed works in the other scratch buffer. The phase carries over to the next block, so the
    // stream is decimated the same whatever its block sizes.
    T* scratch = this->decimationScratch_.data();
    for (int done = 0; done < count;) {
        const int c = std::min(count - done, Base::kDecimationChunk);
        this->inputCascade_.Process(input.antiAlias_, samples + done, scratch, c);
        int p = input.decimationPhase_, kept = 0;
        for (; p < c; p += d)
            scratch[kept++] = scratch[p];
        input.decimationPhase_ = p - c;
        Append(input, scratch, kept);
        done += c;
    }
}

template <typename T, int Points>
void ZSpectralAnalyzerAdvancedT<T, Points>::WriteSilence(Input& input, int count) {
    if (count <= 0 || !IsReady(input)) return;
    const int64_t d = this->decimation_;
    int kept = count;
    if (d > 1) {
        // As many zeros as decimation would keep of count input samples.
        const int64_t p = input.decimationPhase_;
        const int64_t k = count > p ? (count - p + d - 1) / d : 0;
        input.decimationPhase_ = static_cast<int>(p + k * d - count);
        kept = static_cast<int>(k);
    }
    Append(input, nullptr, kept);
}

template <typename T, int Points>
void ZSpectralAnalyzerAdvancedT<T, Points>::Append(Input& input, const T* samples, int count) {
    Level& level = input.levels_[0];
    const int n = this->fftSize_;
    while (count > 0) {
        const int piece = std::min(count, n - level.fill);
        T* target = level.frame.data() + level.fill;
        if (samples) {
            std::copy(samples, samples + piece, target);
            samples += piece;
        } else {
            std::fill(target, target + piece, T(0));
        }
        level.fill += piece;
        count -= piece;
        // The overlap is below the frame size, so every hop makes room.
        if (level.fill >= n) ProcessHop(input, 0);
    }
}

template <typename T, int Points>
void ZSpectralAnalyzerAdvancedT<T, Points>::ProcessHop(Input& input, int k) {
    ZSynchronizerGuard guard(input.lock_);
    const int n = this->fftSize_;
    const int o = input.overlap_;
    if (k < 0 || k >= Base::kLevels) return;
    Level& level = input.levels_[k];
    if (n <= 0 || static_cast<int>(level.frame.size()) != n || level.fill < n) return;

    // 1. The next level gets every second sample of the low-passed new samples O..N-1.
    if (input.superResolution_ && k + 1 < Base::kLevels &&
        static_cast<int>(input.levels_[k + 1].frame.size()) == n) {
        Level& next = input.levels_[k + 1];
        const T* source = level.frame.data() + o;
        T* filtered = this->levelScratch_.data();
        for (int remaining = (n - o) / 2; remaining > 0;) {
            const int t = std::min(remaining, n - next.fill);
            this->levelCascade_.Process(level.states, source, filtered, 2 * t);
            T* target = next.frame.data() + next.fill;
            for (int i = 0; i < t; ++i)
                target[i] = filtered[2 * i];
            next.fill += t;
            source += 2 * t;
            remaining -= t;
            if (next.fill >= n) ProcessHop(input, k + 1);
        }
    }

    // 2. Windowed transform and magnitudes. With the Nyquist term cleared, bin 0 holds the DC alone.
    T* w = this->work_.data();
    ZVector::Mul(w, level.frame.data(), this->window_.GetPoints(), n);
    this->fft_.Forward(w);
    for (int i = 0; i < n; ++i)
        w[i] += T(1e-15);
    w[1] = T(0);
    T* m = this->magnitude_.data();
    const int bins = n / 2;
    const T scale = this->windowNormalization_;
    for (int j = 0; j < bins; ++j)
        m[j] = std::sqrt(w[2 * j] * w[2 * j] + w[2 * j + 1] * w[2 * j + 1]) * scale;

    // 3. Levels in nepers, never the logarithm of zero.
    if (input.logarithmic_)
        for (int j = 0; j < bins; ++j)
            m[j] = std::log(std::max(m[j], T(1e-10)));

    // 4.
    for (auto& processor : input.processors_[k])
        if (processor) processor->Process(m, bins);

    // 5. The last O samples start the next frame.
    std::copy(level.frame.begin() + (n - o), level.frame.end(), level.frame.begin());
    level.fill = o;

    // 6. Listeners may fetch spectra of this input from here (its lock is recursive).
    if (k == 0)
        for (size_t i = 0; i < input.listeners_.size(); ++i)
            input.listeners_[i]->OnSpectrumLine(input);
}

// ---- settings model -------------------------------------------------------------------------

template <typename T, int Points>
ZSpectralAnalyzerAdvancedT<T, Points>::ZSpectralAnalyzerAdvancedT()
    : frequencyAxis_(std::log10(20.0), std::log10(20000.0)), decibelAxis_(-30, 0, 10, true), mix_(MixChunk) {
    // Slot 0 shows a filled average with peaks and a colour strip in the style's colour; the
    // others are off and keep colours of their own.
    slots[0] = Slot{true, true, true, true, false, false, ZColor(0, 0, 172, 255)};
    slots[1].color = ZColor(0, 172, 0, 255);
    slots[2].color = ZColor(172, 0, 0, 255);
    slots[3].color = ZColor(172, 0, 172, 255);
    comparison.color = ZColor(172, 0, 0, 255);
    smoother_.SetWidth(1);
    SetTimeScale(smoothness);
    prefiltering.yMin = -90;
    prefiltering.yMax = 20;
    prefiltering.xMin = std::log10(20.0);
    prefiltering.xMax = std::log10(20000.0);
    prefiltering.AddEndPoints(0, 0);
    for (int32_t i = 0; i < SlotCount; ++i)
        for (int32_t k = 0; k < 2; ++k) {
            Curve& c = curves_[i][k];
            WireGraph(c);
            c.input = k == 0 ? &input1_ : &input2_;
            c.slot = i;
        }
    WireGraph(comparisonCurve_);
    comparisonCurve_.stored = comparisonSpectrum;
    comparisonCurve_.ClearFlag(ZGraph::FlagVisible);
    WireGraph(sonogram_);
    sonogram_.input = &input1_;
    sonogram_.slot = 0;
    sonogram_.Attach(input1_);
    sonogram_.ClearFlag(ZGraph::FlagVisible);
    extraGraphs_.push_back(&sonogram_);
    colors.colors[0] = ZColor(0, 0, 0, 0);
    colors.colors[1] = ZColor(0, 0, 0, 128);
    colors.colors[2] = ZColor(0, 0, 255, 255);
    colors.colors[3] = ZColor(0, 255, 0, 255);
    colors.colors[4] = ZColor(255, 0, 0, 255);
    // Nothing is shown before the first ApplySettings.
    for (auto& pair : curves_)
        for (auto& c : pair)
            c.ClearFlag(ZGraph::FlagVisible);
    refreshEditor_.AddHandler(this, &ZSpectralAnalyzerAdvancedT::OnRefreshEditor);
}

template <typename T, int Points>
ZSpectralAnalyzerAdvancedT<T, Points>::~ZSpectralAnalyzerAdvancedT() {
    extraGraphs_.clear();
}

template <typename T, int Points>
void ZSpectralAnalyzerAdvancedT<T, Points>::WireGraph(GraphBase& graph) {
    graph.owner = this;
    graph.smoother = &smoother_;
    graph.slope = &slope;
    graph.gain = &gain;
    graph.deharmonize = &deharmonize;
    graph.normalize = &normalize;
    graph.viewType = &viewType;
    graph.maximizedSmoothing = &maximizedSmoothing;
    graph.normalizationReference = &normalizationReference_;
    graph.gradient = &colors;
    if (auto* r = dynamic_cast<GraphBaseWithRelease*>(&graph)) r->release = &decay;
}

template <typename T, int Points>
int32_t ZSpectralAnalyzerAdvancedT<T, Points>::SmootherWidth(double s) {
    if (!std::isfinite(s)) return 1;
    const double v = std::clamp(s, 0.0, 2.0) * 1024.0;
    double n = std::floor(v);
    if (v - n >= 0.5) n += 1;
    return n <= 2 ? 1 : int32_t(std::min(n, 1024.0));
}

template <typename T, int Points>
void ZSpectralAnalyzerAdvancedT<T, Points>::SetTimeScale(double s) {
    ZSynchronizerGuard guard(settingsLock);
    smoothness = s;
    // While an editor is shown the GUI thread smooths sonogram rows as it paints them, outside
    // this lock: the new width waits for the refresh posted to that thread.
    if (GetGraphEditor()) {
        smootherWidthDue_ = SmootherWidth(s);
        refreshEditor_.Post(&ZGlobalEventProcessor, ZOnNotifyParams());
    } else {
        smoother_.SetWidth(SmootherWidth(s));
    }
}

template <typename T, int Points>
int32_t ZSpectralAnalyzerAdvancedT<T, Points>::GetAnalysisSize() const {
    if (superResolution) return 2048;
    return 1024 << std::clamp(fftSizeIndex, 0, 4);
}

template <typename T, int Points>
void ZSpectralAnalyzerAdvancedT<T, Points>::SetGraphEditor(CustomGraphEditor* editor) {
    ZSynchronizerGuard guard(settingsLock);
    graphEditor_.store(editor, std::memory_order_relaxed);
}

template <typename T, int Points>
void ZSpectralAnalyzerAdvancedT<T, Points>::ForgetGraphEditor(CustomGraphEditor* editor) {
    {
        ZSynchronizerGuard guard(settingsLock);
        graphEditor_.compare_exchange_strong(editor, nullptr, std::memory_order_relaxed);
    }
    // The host may close the editor while the settings window runs over it: its loop ends first.
    // It keeps no pointer into the editor's window afterwards.
    if (settingsWindow_ && editor) {
        settingsWindow_->EndModal(0);
        settingsWindow_->SetOwner(nullptr);
    }
}

// ---- feed -----------------------------------------------------------------------------------

template <typename T, int Points>
void ZSpectralAnalyzerAdvancedT<T, Points>::Feed(float* const* channels, int32_t n, int32_t channelCount) {
    constexpr auto r = std::memory_order_relaxed;
    if (!(appliedEnabled.load(r) || appliedSonogram.load(r)) || !graphEditor_.load(r) || freeze.load(r))
        return;
    if (!channels || n <= 0 || channelCount <= 0) return;
    if (channelCount < 2) {
        WriteInput(input1_, channels[0], n);
        return;
    }
    switch (appliedChannelMode.load(r)) {
    case Left:
        WriteInput(input1_, channels[0], n);
        break;
    case Right:
        WriteInput(input1_, channels[1], n);
        break;
    case Mix: {
        const float k = channelCount == 2 ? 0.5f : 1.0f / float(channelCount);
        for (int32_t done = 0; done < n; done += MixChunk) {
            const int32_t m = std::min(MixChunk, n - done);
            float* mix = mix_.data();
            if (channelCount == 2) {
                for (int32_t i = 0; i < m; ++i)
                    mix[i] = k * channels[0][done + i] + k * channels[1][done + i];
            } else {
                std::fill(mix, mix + m, 0.0f);
                for (int32_t c = 0; c < channelCount; ++c)
                    for (int32_t i = 0; i < m; ++i)
                        mix[i] += channels[c][done + i];
                for (int32_t i = 0; i < m; ++i)
                    mix[i] *= k;
            }
            WriteInput(input1_, mix, m);
        }
        break;
    }
    case LeftAndRight:
        WriteInput(input1_, channels[0], n);
        WriteInput(input2_, channels[1], n);
        break;
    default:
        break;
    }
}

template <typename T, int Points>
void ZSpectralAnalyzerAdvancedT<T, Points>::FeedSilence(int32_t count) {
    constexpr auto r = std::memory_order_relaxed;
    if (!(appliedEnabled.load(r) || appliedSonogram.load(r)) || !graphEditor_.load(r) || freeze.load(r) ||
        count <= 0)
        return;
    WriteSilence(input1_, count);
    if (appliedChannelMode.load(r) == LeftAndRight) WriteSilence(input2_, count);
}

// ---- application ----------------------------------------------------------------------------

template <typename T, int Points>
void ZSpectralAnalyzerAdvancedT<T, Points>::ApplySettings(double rate, bool reconfigure) {
    constexpr auto r = std::memory_order_relaxed;
    {
        ZSynchronizerGuard guard(settingsLock);
        // Inputs sized for another FFT size would take no samples and show nothing: a new size
        // (say, loaded with a preset before a display change) reconfigures them as well.
        const int32_t before = this->GetFFTSize();
        this->Setup(rate, GetAnalysisSize(), 20000);
        if (this->GetFFTSize() != before) reconfigure = true;
        if (enabled || sonogramEnabled) {
            bool flat = depth > 1e-20;
            for (const auto& p : prefiltering.points)
                if (!(std::fabs(p.y) <= 1e-50)) flat = false;
            weightingOn_ = !flat;
            if (weightingOn_) {
                const double x0 = prefiltering.xMin, x1 = prefiltering.xMax;
                for (int k = 0; k < Points; ++k) {
                    const double e = prefiltering.Evaluate(x0 + k * (x1 - x0) / Points);
                    const double g = std::exp(-depth * e * 0.115129255);
                    weighting_[k] = std::isfinite(g) ? T(g) : T(1);
                }
            }
        }
        if (reconfigure) {
            ZSynchronizerGuard again(settingsLock);
            InputSettings s;
            s.averageTime = averageLength;
            s.overlapFraction = 1.0 - 1.0 / double(std::clamp(overlap, 1, 16));
            s.superResolution = superResolution;
            s.logarithmic = true;
            for (int32_t i = 0; i < SlotCount; ++i) {
                s.processorEnabled[i] = enabled && slots[i].enabled;
                appliedProcessors[i].store(s.processorEnabled[i], r);
            }
            if (sonogramEnabled) s.processorEnabled[0] = true;
            appliedChannelMode.store(channelMode, r);
            const bool both = channelMode == LeftAndRight;
            if ((enabled || sonogramEnabled) && this->GetFFTSize() > 0) {
                this->ConfigureInput(input1_, s);
                if (both) this->ConfigureInput(input2_, s);
            }
            for (int32_t i = 0; i < SlotCount; ++i) {
                curves_[i][0].SetFlag(ZGraph::FlagVisible, enabled && slots[i].enabled);
                curves_[i][1].SetFlag(ZGraph::FlagVisible, enabled && slots[i].enabled && both);
            }
            sonogram_.SetFlag(ZGraph::FlagVisible, sonogramEnabled);
            // The ring and its bitmaps belong to the GUI thread, which may be painting them: while
            // an editor shows them they go in the refresh posted to that thread.
            if (!sonogramEnabled) {
                if (GetGraphEditor())
                    sonogramClearDue_ = true;
                else
                    sonogram_.Clear();
            }
        }
        appliedEnabled.store(enabled, r);
        appliedSonogram.store(sonogramEnabled, r);
        comparisonCurve_.SetFlag(ZGraph::FlagVisible, comparison.enabled);
        RefreshGraphLook();
    }
}

template <typename T, int Points>
void ZSpectralAnalyzerAdvancedT<T, Points>::RefreshGraphLook() {
    ZSynchronizerGuard guard(settingsLock);
    int32_t strip = 0;
    auto look = [&](auto& g, const Slot& slot, bool second) {
        g.fill = slot.fill;
        g.opacity = float(alpha);
        g.showPeaks = slot.peaks;
        g.showColorValues = slot.showColorValues;
        g.colorValuesFill = slot.showColorValuesFill;
        if (g.IsVisible() && slot.showColorValues && !slot.showColorValuesFill) g.stripIndex = strip++;
        if (slot.overrideColor) {
            ZColor c = slot.color;
            if (second) {
                uint8_t h, sat, v;
                c.GetHSV(h, sat, v);
                const uint8_t a = c.a;
                c.SetHSV(h, sat, v >= 128 ? uint8_t(v - 64) : uint8_t(std::min(v + 64, 255)));
                c.a = a;
            }
            g.ownColor = c;
        } else {
            g.ownColor = ZColor();
            g.colorIndex = 1;
        }
    };
    for (int32_t i = 0; i < SlotCount; ++i)
        for (int32_t k = 0; k < 2; ++k)
            look(curves_[i][k], slots[i], k == 1);
    look(comparisonCurve_, comparison, false);
    sonogram_.opacity = float(sonogramAlpha * alpha);
    if (GetGraphEditor()) refreshEditor_.Post(&ZGlobalEventProcessor, ZOnNotifyParams());
}

template <typename T, int Points>
void ZSpectralAnalyzerAdvancedT<T, Points>::OnRefreshEditor(ZOnNotifyParams*) {
    ZGuarded("ZSpectralAnalyzerAdvancedT::RefreshGraphLook", [&] { RefreshEditorLook(); });
}

template <typename T, int Points>
void ZSpectralAnalyzerAdvancedT<T, Points>::RefreshEditorLook() {
    ZSynchronizerGuard guard(settingsLock);
    if (smootherWidthDue_ > 0) {
        smoother_.SetWidth(smootherWidthDue_);
        smootherWidthDue_ = 0;
    }
    if (sonogramClearDue_) {
        sonogramClearDue_ = false;
        sonogram_.Clear();
    }
    CustomGraphEditor* editor = GetGraphEditor();
    if (!editor) return;
    const int32_t level = std::clamp(resolutiondB, -180, -30);
    this->SetMinimumLevel(level);
    if (displayFlags[0]) {
        editor->fullY[0] = level;
        editor->fullY[1] = 0;
    }
    if (displayFlags[1]) {
        editor->rightY[0] = level;
        editor->rightY[1] = 0;
    }
    // The first refresh always builds the labels: the constructor's -30 .. 0 dB need not match.
    if (!axisBuilt_ || axisResolution_ != level) {
        decibelAxis_.SetRange(level, 0, 10, true);
        axisBuilt_ = true;
        axisResolution_ = level;
    }
    if (displayFlags[0]) editor->leftAxis = &decibelAxis_;
    if (displayFlags[1]) editor->rightAxis = &decibelAxis_;
    editor->Invalidate();
}

template <typename T, int Points>
void ZSpectralAnalyzerAdvancedT<T, Points>::UpdateGraphs() {
    constexpr auto r = std::memory_order_relaxed;
    // The spectra are computed in buffers of the GUI's own under each input's lock alone, which
    // the feed takes frame by frame: the audio thread waits for one spectrum at most, never for
    // the whole update. The settings change on the GUI thread, or on a host's thread that holds
    // the GUI's lock, so none changes meanwhile.
    struct OwnScratch {
        ZSpectralAnalyzerAdvancedT& analyzer;
        ~OwnScratch() { analyzer.SetThreadScratch(nullptr); }
    } own{*this};
    this->SetThreadScratch(&guiScratch_);
    T ref = T(0);
    const bool both = appliedChannelMode.load(r) == LeftAndRight;
    for (int32_t i = 0; i < SlotCount; ++i) {
        if (!appliedProcessors[i].load(r)) continue;
        ref = std::max(ref, curves_[i][0].Update());
        if (both) ref = std::max(ref, curves_[i][1].Update());
    }
    for (ZGraph* g : extraGraphs_) {
        auto* b = dynamic_cast<GraphBase*>(g);
        if (b && g->IsVisible() && b->normalizationReference == &normalizationReference_)
            ref = std::max(ref, b->Update());
    }
    if (comparison.enabled) ref = std::max(ref, comparisonCurve_.Update());
    normalizationReference_ = std::isfinite(float(ref)) ? float(ref) : 0.0f;
}

template <typename T, int Points>
void ZSpectralAnalyzerAdvancedT<T, Points>::ResetAll() {
    ZSynchronizerGuard guard(settingsLock);
    this->ResetInput(input1_);
    this->ResetInput(input2_);
}

template <typename T, int Points>
void ZSpectralAnalyzerAdvancedT<T, Points>::ApplyWeighting(T* spectrum) {
    constexpr auto r = std::memory_order_relaxed;
    if (!(appliedEnabled.load(r) || appliedSonogram.load(r)) || !weightingOn_) return;
    for (int i = 0; i < Points; ++i)
        spectrum[i] *= weighting_[i];
}

// ---- handlers -------------------------------------------------------------------------------

template <typename T, int Points>
void ZSpectralAnalyzerAdvancedT<T, Points>::OnEnable() {
    ZGuarded("OnEnable", [&] { ApplySettings(this->GetInputRate(), true); });
}

template <typename T, int Points>
void ZSpectralAnalyzerAdvancedT<T, Points>::OnEnableMicroSonogram() {
    ZGuarded("OnEnableMicroSonogram", [&] {
        enabled = true;
        ApplySettings(this->GetInputRate(), true);
    });
}

template <typename T, int Points>
void ZSpectralAnalyzerAdvancedT<T, Points>::OnSonogramEnable() {
    ZGuarded("OnSonogramEnable", [&] { ApplySettings(this->GetInputRate(), true); });
}

template <typename T, int Points>
void ZSpectralAnalyzerAdvancedT<T, Points>::OnReset() {
    ZGuarded("OnReset", [&] { ResetAll(); });
}

// ---- graph editor ---------------------------------------------------------------------------

template <typename T, int Points>
typename ZSpectralAnalyzerAdvancedT<T, Points>::CustomGraphEditor*
ZSpectralAnalyzerAdvancedT<T, Points>::CreateGraphEditor(ZControl* parent) {
    auto* editor = new CustomGraphEditor(parent, this);
    editor->minClientSizeY = 300;
    editor->AddGraph(&comparisonCurve_, true);
    for (int32_t i = 0; i < SlotCount; ++i) {
        editor->AddGraph(&curves_[i][0], true);
        editor->AddGraph(&curves_[i][1], true);
    }
    for (ZGraph* g : extraGraphs_)
        editor->AddGraph(g, true);
    editor->editorFlags |= ZGraphEditor::FlagCoordinates;
    // The right axis's labels take the right margin, as the left ones take the left.
    if (displayFlags[1]) editor->editorFlags |= ZGraphEditor::FlagLabelsRight;
    // The curves span the editor's whole x range: 20 Hz .. 20 kHz as base-10 logarithms.
    editor->fullX[0] = std::log10(20.0);
    editor->fullX[1] = std::log10(20000.0);
    editor->visibleX[0] = 0;
    editor->visibleX[1] = 1;
    editor->SetXFormatter(ZGraphEditor::LogFrequencyText);
    editor->bottomAxis = &frequencyAxis_;
    editor->SetYFormatter(ZGraphEditor::DecibelText);
    editor->SetFormatPoint(ZAnalyzerPointText);
    SetGraphEditor(editor);
    RefreshGraphLook();
    RefreshEditorLook();
    return editor;
}

// ---- storage --------------------------------------------------------------------------------

namespace ZAnalyzerStore {

// A: always written; an absent attribute leaves the setting.
inline void Always(const ZStoreArchive& a, const char* name, bool& flag) {
    if (a.IsSaving())
        a.item->SetAttribute(ZString(name), int32_t(flag ? 1 : 0));
    else if (a.item->HasAttribute(ZString(name)))
        flag = ZString::ToInt64(a.GetAttribute(), 10) != 0;
}
inline void Always(const ZStoreArchive& a, const char* name, std::atomic<bool>& flag) {
    bool v = flag.load(std::memory_order_relaxed);
    Always(a, name, v);
    flag.store(v, std::memory_order_relaxed);
}
inline void Always(const ZStoreArchive& a, const char* name, ZColor& color) {
    if (a.IsSaving())
        a.item->SetAttribute(ZString(name), color.ToHexText());
    else if (a.item->HasAttribute(ZString(name)))
        color = ZColor::ParseHex(a.GetAttribute());
}

// D: omitted at the default; an absent attribute gives the default.
inline void Default(const ZStoreArchive& a, const char* name, bool& flag, bool defaultValue) {
    if (a.IsSaving()) {
        if (flag == defaultValue)
            a.item->RemoveAttribute(ZString(name));
        else
            a.item->SetAttribute(ZString(name), int32_t(flag ? 1 : 0));
    } else {
        flag =
            a.item->HasAttribute(ZString(name)) ? ZString::ToInt64(a.GetAttribute(), 10) != 0 : defaultValue;
    }
}
inline void Default(const ZStoreArchive& a, const char* name, std::atomic<bool>& flag, bool defaultValue) {
    bool v = flag.load(std::memory_order_relaxed);
    Default(a, name, v, defaultValue);
    flag.store(v, std::memory_order_relaxed);
}
// Loaded values outside lo .. hi are limited to it; a number that is not finite counts as absent.
inline void Default(const ZStoreArchive& a, const char* name, double& value, double defaultValue, double lo,
                    double hi) {
    if (a.IsSaving()) {
        if (std::fabs(value - defaultValue) < 1e-50)
            a.item->RemoveAttribute(ZString(name));
        else
            a.item->SetAttribute(ZString(name), value);
    } else {
        value = defaultValue;
        if (a.item->HasAttribute(ZString(name))) {
            const double v = ZString::ToDouble(a.GetAttribute());
            if (std::isfinite(v)) value = std::clamp(v, lo, hi);
        }
    }
}
inline void Default(const ZStoreArchive& a, const char* name, int32_t& value, int32_t defaultValue,
                    int32_t lo, int32_t hi) {
    if (a.IsSaving()) {
        if (value == defaultValue)
            a.item->RemoveAttribute(ZString(name));
        else
            a.item->SetAttribute(ZString(name), value);
    } else {
        value = defaultValue;
        if (a.item->HasAttribute(ZString(name)))
            value = int32_t(std::clamp<int64_t>(ZString::ToInt64(a.GetAttribute(), 10), lo, hi));
    }
}
// E: the name always written; absent gives the default, a name of no value the fallback.
template <class E>
void Enum(const ZStoreArchive& a, const char* name, int32_t& value, int32_t defaultValue, int32_t fallback,
          int32_t count) {
    if (a.IsSaving()) {
        a.item->SetAttribute(ZString(name), ZEnumNameTable<E>::GetName(std::clamp(value, 0, count - 1)));
    } else if (!a.item->HasAttribute(ZString(name))) {
        value = defaultValue;
    } else {
        const int32_t i = int32_t(ZEnumNameTable<E>::Find(a.GetAttribute()));
        value = i >= 0 && i < count ? i : fallback;
    }
}

} // namespace ZAnalyzerStore

template <typename T, int Points>
void ZSpectralAnalyzerAdvancedT<T, Points>::Store(const ZStoreArchive& archive) {
    using namespace ZAnalyzerStore;
    const ZStoreArchive& a = archive;
    Always(a, "Enabled", enabled);
    Always(a, "UseSideChain", useSideChain);
    Always(a, "Pre", pre);
    Default(a, "Slope", slope, 3.0, -9.0, 9.0);
    Default(a, "Gain", gain, 0.0, -48.0, 48.0);
    Default(a, "Deharmonize", deharmonize, 0.0, 0.0, 1.0);
    Default(a, "Decay", decay, 0.0, 0.0, 1.0);
    Enum<ZSpectralAnalyzerChannelMode>(a, "AnalyzerChannelMode", channelMode, Mix, Mix, 4);
    Default(a, "Normalize", normalize, true);
    Default(a, "Freeze", freeze, false);
    Default(a, "SuperResolution", superResolution, false);
    Default(a, "ViewType", viewType, 0, 0, 2);
    Default(a, "Alpha", alpha, 1.0, 0.0, 1.0);
    Default(a, "AverageLength", averageLength, 0.1, 0.0, 1.0);
    Default(a, "Smoothness", smoothness, 0.01, 0.0, 0.2);
    Default(a, "MaximizedSmoothing", maximizedSmoothing, false);
    Always(a, "EnableWhenHidden", enableWhenHidden);
    if (a.IsLoading()) SetTimeScale(smoothness);
    Default(a, "ResolutiondB", resolutiondB, -60, -180, -30);
    Enum<ZSpectralAnalyzerFFTSize>(a, "FFTSize", fftSizeIndex, 2, 2, 5);
    Default(a, "Overlap", overlap, 2, 1, 16);
    Enum<ZSignalWindowType>(a, "WindowType", windowType, 2, 0, 9);
    {
        // Documents written before the prefilter existed keep the envelope as it is.
        const bool had = a.IsSaving() || a.item->FindSubItem("Prefiltering");
        const ZStoreArchive p = a.SubArchive("Prefiltering");
        if (had) prefiltering.Store(p);
        Default(p, "Depth", depth, 1.0, 0.0, 1.0);
    }
    for (int32_t i = 0; i < SlotCount; ++i) {
        const ZStoreArchive p = a.SubArchive(ZString("Processor") + ZString::FromInt64(i));
        Slot& s = slots[i];
        Always(p, "Enabled", s.enabled);
        Always(p, "Fill", s.fill);
        Always(p, "Peaks", s.peaks);
        Always(p, "ShowColorValues", s.showColorValues);
        Always(p, "ShowColorValuesFill", s.showColorValuesFill);
        Always(p, "OverrideColor", s.overrideColor);
        Always(p, "Color", s.color);
    }
    Default(a, "ComparisonEnable", comparison.enabled, false);
    if (a.IsLoading() && a.item->HasAttribute(ZString("ShowComparison")))
        comparison.enabled = ZString::ToInt64(a.GetAttribute(), 10) != 0;
    if (comparison.enabled) {
        const ZStoreArchive p = a.SubArchive("Comparison");
        StoreSpectrum(comparisonSpectrum, p);
        Always(p, "Fill", comparison.fill);
        Always(p, "Peaks", comparison.peaks);
        Always(p, "ShowColorValues", comparison.showColorValues);
        Always(p, "ShowColorValuesFill", comparison.showColorValuesFill);
        Always(p, "OverrideColor", comparison.overrideColor);
        Always(p, "Color", comparison.color);
    }
    {
        const ZStoreArchive p = a.SubArchive("Sonogram");
        Always(p, "Enabled", sonogramEnabled);
        Default(p, "Alpha", sonogramAlpha, 0.5, 0.0, 1.0);
    }
    colors.Store(a.SubArchive("Colors"));
}

// ---- comparison -----------------------------------------------------------------------------

template <typename T, int Points>
void ZSpectralAnalyzerAdvancedT<T, Points>::StoreSpectrum(T* values, const ZStoreArchive& archive) {
    static_assert(sizeof(T) == 4, "the spectrum is stored as single-precision values");
    constexpr int32_t bytes = Points * 4;
    if (archive.IsSaving()) {
        uint8_t data[bytes];
        for (int i = 0; i < Points; ++i) {
            uint32_t u;
            std::memcpy(&u, &values[i], 4);
            for (int b = 0; b < 4; ++b)
                data[4 * i + b] = uint8_t(u >> (8 * b));
        }
        archive.item->SetTextFromData(data, bytes, false);
        return;
    }
    std::fill(values, values + Points, T(0));
    const ZString& text = archive.item->Text();
    if (text.GetLength() != 2 * bytes) return;
    auto digit = [](int c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        return -1;
    };
    T decoded[Points];
    for (int i = 0; i < Points; ++i) {
        uint32_t u = 0;
        for (int b = 0; b < 4; ++b) {
            const int hi = digit(text[8 * i + 2 * b]), lo = digit(text[8 * i + 2 * b + 1]);
            if (hi < 0 || lo < 0) return;
            u |= uint32_t(hi * 16 + lo) << (8 * b);
        }
        float v;
        std::memcpy(&v, &u, 4);
        // Spectra from outside: only finite magnitudes of at least 0.
        decoded[i] = std::isfinite(v) && v >= 0 ? T(v) : T(0);
    }
    std::copy(decoded, decoded + Points, values);
}

template <typename T, int Points>
void ZSpectralAnalyzerAdvancedT<T, Points>::CopySpectrumToClipboard(const T* values) {
    ZXmlItem element;
    element.SetName("BrisennSpectrum");
    T copy[Points];
    std::copy(values, values + Points, copy);
    StoreSpectrum(copy, ZStoreArchive(ZStoreArchive::Save, &element));
    ZCopyXMLToClipboard(ZClipboard::RegisterFormat("BrisennResults"), element);
}

template <typename T, int Points>
void ZSpectralAnalyzerAdvancedT<T, Points>::PasteSpectrumFromClipboard(T* values) {
    ZXmlItem element;
    element.SetName("BrisennSpectrum");
    ZPasteXMLFromClipboard(ZClipboard::RegisterFormat("BrisennResults"), element);
    StoreSpectrum(values, ZStoreArchive(ZStoreArchive::Load, &element));
}

template <typename T, int Points>
void ZSpectralAnalyzerAdvancedT<T, Points>::PasteComparison() {
    T pasted[Points];
    PasteSpectrumFromClipboard(pasted);
    {
        ZSynchronizerGuard guard(settingsLock);
        std::copy(pasted, pasted + Points, comparisonSpectrum);
        comparison.enabled = true;
    }
    ApplySettings(this->GetInputRate(), false);
}

template <typename T, int Points>
void ZSpectralAnalyzerAdvancedT<T, Points>::OnCompareCopy(int32_t slot) {
    ZGuarded("OnCompareCopy", [&] {
        T values[Points];
        {
            ZSynchronizerGuard guard(settingsLock);
            if (slot < 0)
                for (int32_t i = 0; i < SlotCount && slot < 0; ++i)
                    if (slots[i].enabled) slot = i;
            if (slot < 0 || slot >= SlotCount || !slots[slot].enabled) return;
            this->ComputeSpectrum(input1_, values, slot, deharmonize);
        }
        // The clipboard may keep this thread waiting: the audio thread must not wait with it.
        CopySpectrumToClipboard(values);
    });
}

template <typename T, int Points>
void ZSpectralAnalyzerAdvancedT<T, Points>::OnComparePaste() {
    ZGuarded("OnComparePaste", [&] { PasteComparison(); });
}
