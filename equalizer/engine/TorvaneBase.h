#pragma once
// The six-band equalizer engine: the bands, the engine settings the effect hands it, the band
// section table with the graph's high-pass and low-pass cascades, and the engine's share of the
// state document. TorvaneProcessor adds the section-list update, TorvaneProcessorPlugin the
// binding to its effect and the channel states.
//
// The band automation adapter (TorvaneBandAdapter.h) is a member, made with the engine.
//
// The display members are the band graph (which owns the six bands), the two shape graphs, the
// auto-listen graph and the per-band control registry the editor fills; the band settings window
// comes from the equalizer's user interface (equalizer/ui), which installs its opener.

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "analyzer/graphs/ZAreasGraph.h"
#include "analyzer/graphs/ZFunctionGraphT.h"
#include "analyzer/graphs/ZLineGraph.h"
#include "core/ZEventTarget.h"
#include "core/ZLock.h"
#include "core/ZRelaxedAtomic.h"
#include "equalizer/engine/TorvaneSectionStage.h"
#include "equalizer/engine/ZPullPointGraph.h"
#include "equalizer/filters/ZAudioFilters.h"
#include "equalizer/filters/ZBandMapping.h"
#include "io/ZStoreArchive.h"
#include "values/ZValueNumber.h"

class ZControl;
class ZGraphEditor;
class ZXmlItem;

class TorvaneBase : public ZEventTarget {
public:
    static constexpr int BandCount = 6;
    static constexpr int HarmonicCount = 16;
    static constexpr int AutomationParameterCount = BandCount * 7;
    // Frequency positions are log10 Hz over 20 Hz .. 20 kHz; gains -24 .. 24 dB.
    static constexpr double MinPosition = 1.3010299956639813; // log10 20
    static constexpr double MaxPosition = 4.301029995663981;  // log10 20000
    static constexpr double MinGain = -24;
    static constexpr double MaxGain = 24;

    // One band.
    class BandPoint {
    public:
        double x = 0; // log10 of the centre or corner frequency
        double y = 0; // gain, dB
        uint8_t enabled = 1;
        double q = ZDefaultNormalizedQ; // normalised; shown Q = 20 - 19.95 q^(1/4)
        int32_t type = 0;               // band type 0 .. 8
        int32_t order = 0;              // types 3 .. 8: further identical sections
        uint8_t left = 1;
        uint8_t right = 1;
        double harmonicsDepth = 0; // gain factor from one harmonic to the next
        int32_t harmonicsMaximum = 16;
        double harmonicsSemitones = 12;
        uint8_t harmonicFlags[HarmonicCount] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
        uint8_t harmonicsLinear = 0;
        // Read and written by the band editing display.
        double displayReal[4] = {0, 1, 0, 1};
        int32_t displayInt[3] = {0, 0, 0};
        uint8_t displayByte[3] = {0, 0, 0};

        // "x", "y" and "enabled".
        void StorePoint(const ZStoreArchive& archive);
        // The point, then "q", "type", "Order", the harmonics keys, "L", "R" and the "Harmonics"
        // sub-item. Loading limits every value to its range; a number that is not finite leaves
        // the field as it was ("x", "y") or takes the field's default.
        void Store(const ZStoreArchive& archive);
        // Limits every field to its range (what a load does after reading).
        void Limit();
        // The band's type shows width handles in the band graph.
        bool HasWidthHandle() const { return ZFilterTypeHasQHandle(ZRelaxedLoad(type)); }
        // Everything but the position, gain and enabled flag back to the defaults: a peak with
        // the default Q, order 0, no harmonics depth, 16 harmonics 12 semitones apart (all on,
        // logarithmic), both channels.
        void ResetSettings();
    };

    // The band points in the equalizer's graph editor; it owns the six bands.
    class BandGraphType : public ZPullPointGraph<ZPullPointList<BandPoint>> {
    public:
        void AddHelpItems(std::vector<ZString>& items) override;
    };

    // The overall response of the equalizer's sections, sampled from a copy taken at each paint.
    class EqShapeGraph : public ZGraph {
    public:
        static constexpr int32_t CascadeCapacity = 10;
        struct Section {
            double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
        };
        // Copies the sections, the parallel mode (the effect's equalizer only) and the graph
        // cascades that are on, under the equalizer's lock; draws nothing.
        void Paint(ZGraphEditor& editor, ZDrawer& drawer) override;
        void Snapshot();
        // The response in dB at x = log10 Hz of the copy. Without a finite positive rate, or with
        // nothing to run, 0 dB; a response that is not a number counts as 0 dB.
        double Response(double x) const;
        // The editor's x 0..1 (log10 20 Hz .. 20 kHz) to the response on the -R..R scale as 0..1.
        double Sample(double t) const;
        double GetLimit() const;

        TorvaneBase* owner = nullptr;
        double sampleRate = 0;
        Section sections[TorvaneSectionCapacity];
        int32_t sectionCount = 0;
        int32_t mode = 0;
        Section highPass[CascadeCapacity];
        Section lowPass[CascadeCapacity];
        int32_t highPassCount = CascadeCapacity;
        int32_t lowPassCount = CascadeCapacity;
        uint8_t hasHighPass = 0, hasLowPass = 0, hasCascade = 0;
        int32_t marker = 0;
    };

    // The invisible graph that turns a click (always, or with Shift) into a listen point.
    class ZAutoListenGraph : public ZGraph {
    public:
        // While listening the hint is the frequency and its note.
        void Paint(ZGraphEditor& editor, ZDrawer& drawer) override;
        int32_t OnMouse(ZGraphEditor& editor, ZSystemEvent& event) override;
        void SetListenPoint(ZGraphEditor& editor, int32_t x, int32_t y);
        TorvaneBase* owner = nullptr;
    };

    // The settings window of one band (equalizer/ui).
    class ZBandWindow;

    // The controls of one band that the editor builds (not owned; null when absent).
    struct BandControls {
        ZControl* enable = nullptr;
        ZControl* typeIcon = nullptr;
        ZControl* q = nullptr;
        std::vector<ZControl*> controls;
        std::vector<ZControl*> gainControls;
    };

    // The normalised Q of a band as a value: shown and typed as Q, held as q in [0, 1].
    // With its band, a type whose Q is a plain percentage shows and reads it as one.
    class ZValueQ : public ZValueNumber<double, double, 0, 0> {
    public:
        explicit ZValueQ(double* q);
        explicit ZValueQ(BandPoint* band);
        ZString FormatValue() const override;
        // The Q in the text (0 without a number) as q, or the percentage as q for percentage
        // types, limited to [0, 1]; true when it changed.
        bool ParseText(const ZString& text) override;

    private:
        const BandPoint* band_ = nullptr;
    };

    // What the effect hands the engine on every update.
    struct Settings {
        double sampleRate = 0;
        double wet = 1;
        int32_t parallelMode = 0;
    };

    // parallelSupport: the effect's engine (parallel modes fold the harmonics) or the modulators'
    // input filter (no parallel branch in the band design).
    explicit TorvaneBase(bool parallelSupport);
    ~TorvaneBase() override;
    TorvaneBase(const TorvaneBase&) = delete;
    TorvaneBase& operator=(const TorvaneBase&) = delete;

    virtual void OnBandChanged(int32_t band) {}
    // Designs the graph's high-pass and low-pass cascades.
    virtual void Update();
    virtual void FreeFilterStates(TorvaneChannelState& state) {
        TorvaneSectionStage::FreeFilterStates(state);
    }

    // The 42 band parameters of the host.
    class AutomationAdapterType;
    AutomationAdapterType& GetAutomationAdapter() { return *automationAdapter_; }

    // Refreshes the adapter's cache of band parameter values (value i = the adapter's value i):
    // only the values marked as changed since the last refresh are read again.
    virtual void RefreshAutomationCache();
    // Marks band parameters as changed (bit i for parameter i), for the cache refresh and for the
    // plug-in's parameter ramps. Whoever writes band fields other than through the adapter marks
    // the band, or all of them; safe from any thread.
    void MarkBandParametersChanged(uint64_t bits);
    void MarkBandChanged(int32_t band);
    void MarkAllBandsChanged();

    // A band control changed (kind 0 .. 6, or -1 for all seven): the changed values go to the
    // host, the engine updates and the band controls are refreshed.
    void OnBandEdited(int32_t band, int32_t kind = -1);
    // A band point moved in the band graph: every changed value of the band goes to the host, the
    // engine updates and the band's controls are refreshed.
    void OnBandPointChanged(int32_t band);
    // Sets the band's type icon and enables its controls by its type; nothing without an editor.
    void UpdateBandControls(int32_t band);
    void UpdateAllBandControls();

    // Puts the band graph, the auto-listen graph, both shape graphs and the areas overlay into
    // the editor, with the frequency and gain ranges, their texts and the editor's help.
    void AttachGraphs(ZGraphEditor& editor);
    // Opens the settings window of a band (with the owner flag over the editor control, else
    // on its own); nothing until the user interface installed its opener.
    void OpenBandWindow(int32_t band, bool withOwner);
    static void (*bandWindowOpener)(TorvaneBase& equalizer, int32_t band, bool withOwner);
    // The areas editor over the areas graph, modally; the graph control repaints afterwards.
    // Installed by the user interface like the band window.
    void ShowAreasEditor();
    static void (*areasEditorOpener)(TorvaneBase& equalizer);
    // The editor is gone: the registry and the editor pointers are emptied, and a drag or listen
    // press it cut short ends (the engine updates when a band was held or a point listened).
    void ClearEditorControls();

    // Refreshes the adapter cache, takes the settings and runs Update.
    void ApplySettings(const Settings& settings);

    // Returns the bands to their defaults; without force only when the list does not hold six.
    void ResetBands(bool force);
    // Moves every band's position, gain and Q by up to amount; from 0.5 on also type and enabled.
    void RandomizeBands(double amount);
    // The engine's part of the state document.
    void Store(const ZStoreArchive& archive);
    // What a state load does after Store: a document of the older three-band format (it has
    // "parameterhighfreq") sets bands 0, 3 and 5 from its attributes and enables them; then, unless
    // the document carries "halfgain" 0, every band's gain is doubled. Values are limited to the
    // band ranges (an unreadable number reads 0, a missing low or middle frequency gives 1 kHz).
    void ImportLegacySettings(ZXmlItem& item);

    BandPoint& GetBand(int32_t i) { return *bandGraph.points[i]; }
    const BandPoint& GetBand(int32_t i) const { return *bandGraph.points[i]; }
    int32_t GetBandCount() const { return bandGraph.points.GetCount(); }

    const bool parallelSupported;

    // Display members, constructed empty.
    std::vector<float> bandCurves[BandCount][2];
    std::vector<float> sharedCurve;
    uint8_t curveChanged = 0;
    ZObject* displayObjects[2] = {nullptr, nullptr};
    uint8_t displayObjectOwned[2] = {0, 0};
    // The open band settings window and the controls it re-reads on a refresh (its own list).
    ZControl* bandWindow = nullptr;
    uint8_t bandWindowOwned = 0;
    std::vector<ZControl*>* bandWindowControls = nullptr;
    uint8_t displayModeFlags[2] = {1, 0};
    double automationCache[AutomationParameterCount];
    // Deletes the owned display objects and frees the curve arrays (the editor closed).
    void FreeDisplayBuffers();

    // Listening.
    uint8_t autoListen = 0;
    int32_t selectedBand = -1;
    uint8_t pointListening = 0;
    double listenFrequency = 1000;
    double listenQ = ZDefaultNormalizedQ;

    ZAreasGraphT<ZValueFrequencyLog> areasGraph;
    BandGraphType bandGraph;
    ZFunctionGraphT<EqShapeGraph> shapeGraphs[2];
    ZAutoListenGraph autoListenGraph;
    BandControls bandControls[BandCount];
    // The graph editor the graphs are in and the control repainted after band changes (the
    // same control in the product's editor); null without an editor.
    ZGraphEditor* graphEditor = nullptr;
    ZControl* editorControl = nullptr;
    // The dB range the curve is limited to (a global parameter of the effect), 24 without one.
    const double* displayRange = nullptr;
    // Shows the shape graphs by the display mode flags.
    void ApplyDisplayMode();
    ZLineGraphVerticalLogFrequency highPassLine{MinPosition};
    ZLineGraphVerticalLogFrequency lowPassLine{MaxPosition};

    uint8_t engineEnabled = 1;
    ZSynchronizer* updateLock = nullptr;    // the effect lock, set before each update
    ZSynchronizer* bandGraphLock = nullptr; // given to the band graph on every update
    int32_t highPassOrder = 1;
    int32_t lowPassOrder = 1;
    double sampleRate = 0;
    float wetFactor = 1;
    // The section table, the active count, the parallel mode, the graph cascades and their
    // switches, with the channel cascade that runs them.
    TorvaneSectionStage stage;

protected:
    // Bit i: parameter i changed since the cache last read it. All set at first.
    std::atomic<uint64_t> changedBandParameters_{~uint64_t(0)};
    void InitDisplay();
    // Re-reads the bound controls of the open band window, then the window (its type list).
    void RefreshBoundWindowControls();
    void OnBandGraphChanged(ZOnItemParams<int32_t>* params);
    void OnBandWindowRequest(ZOnItemParams<int32_t>* params);
    std::unique_ptr<AutomationAdapterType> automationAdapter_;
};
