#pragma once
// The six-band equalizer engine: the bands, the engine settings the effect hands it, the band
// section table with the graph's high-pass and low-pass cascades, and the engine's share of the
// state document. TorvaneProcessor adds the section-list update, TorvaneProcessorPlugin the
// binding to its effect and the channel states.
//
// The band automation adapter (TorvaneBandAdapter.h) is a member, made with the engine.
//
// Unfinished: the display members (shape graphs, axes, repaint invalidator, band graph control,
// band settings window, band point images) and the per-band control registry belong to the band
// editor; they are held here empty, and the control refreshes do nothing until it lands.

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "analyzer/graphs/ZAreasGraph.h"
#include "analyzer/graphs/ZLineGraph.h"
#include "core/ZEventTarget.h"
#include "core/ZLock.h"
#include "equalizer/engine/TorvaneSectionStage.h"
#include "equalizer/filters/ZBandMapping.h"
#include "io/ZStoreArchive.h"
#include "values/ZValueNumber.h"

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
    };

    // The normalised Q of a band as a value: shown and typed as Q, held as q in [0, 1].
    class ZValueQ : public ZValueNumber<double, double, 0, 0> {
    public:
        explicit ZValueQ(double* q);
        ZString FormatValue() const override;
        // The Q in the text (0 without a number) as q, limited to [0, 1]; true when it changed.
        bool ParseText(const ZString& text) override;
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
    // Unfinished: the control work comes with the band editor.
    void UpdateBandControls(int32_t band) {}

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

    BandPoint& GetBand(int32_t i) { return *bands_[size_t(i)]; }
    const BandPoint& GetBand(int32_t i) const { return *bands_[size_t(i)]; }
    int32_t GetBandCount() const { return int32_t(bands_.size()); }

    const bool parallelSupported;

    // Display members, constructed empty.
    std::vector<float> bandCurves[BandCount][2];
    std::vector<float> sharedCurve;
    uint8_t curveChanged = 0;
    ZObject* displayObjects[2] = {nullptr, nullptr};
    uint8_t displayObjectOwned[2] = {0, 0};
    ZObject* bandWindow = nullptr;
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
    std::vector<std::unique_ptr<BandPoint>> bands_;
    std::unique_ptr<AutomationAdapterType> automationAdapter_;
};
