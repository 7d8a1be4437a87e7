#pragma once
// The effect's spectrum analyzer: the analyzer core with the settings the effect reads and stores,
// the audio-thread feed and the application of the settings to the core.
//
// Unfinished: the advanced analyzer's full settings model (post-processing, prefilter weighting,
// comparison, colours), its graphs, sonogram, graph editor and settings window come with the
// advanced analyzer's display (analyzer/), which moves this into ZSpectralAnalyzerAdvancedT. Until then the
// graph editor is the small view interface below, which the editor registers while it shows the analyzer.

#include <cstdint>
#include <vector>

#include "analyzer/ZSpectralAnalyzerAdvancedT.h"
#include "core/ZLock.h"
#include "core/ZObject.h"
#include "io/ZStoreArchive.h"

// What the effect and the feed need of the analyzer's graph editor.
class TorvaneAnalyzerView : public ZObject {
public:
    // Asks for a repaint (the control's invalidate).
    virtual void Invalidate() = 0;
};

class TorvaneAnalyzer : public ZSpectralAnalyzerAdvancedT<float, 1024> {
public:
    static constexpr int32_t SlotCount = 4;
    enum ChannelMode : int32_t { Left = 0, Right = 1, Mix = 2, LeftAndRight = 3 };

    // One processor slot's switch and look.
    struct Slot {
        uint8_t enabled = 0;
        uint8_t fill = 0;
        uint8_t peaks = 0;
        uint8_t showColorValues = 0;
        uint8_t showColorValuesFill = 0;
        uint8_t overrideColor = 1;
    };

    TorvaneAnalyzer();
    ~TorvaneAnalyzer() override = default;

    // Audio thread, under the effect lock: one block of n samples of channelCount channels into the
    // inputs by the applied channel mode. Nothing while neither the applied enabled flag nor the
    // applied sonogram switch is on, without a graph editor, or while frozen.
    void Feed(float* const* channels, int32_t n, int32_t channelCount);
    // The same guard; count zero samples into the inputs (advances the graphs by count).
    void FeedSilence(int32_t count);

    // Under the settings lock: the core for the rate and the FFT size; with reconfigure the inputs
    // for the current settings. The feed reads only the applied copies made here.
    void ApplySettings(double rate, bool reconfigure);

    // The stored settings: "Enabled", "UseSideChain", "Pre", "AnalyzerChannelMode", "Freeze",
    // "SuperResolution", "Alpha", "AverageLength", "EnableWhenHidden", "FFTSize", "Overlap", the
    // "Processor0" .. "Processor3" items and the "Sonogram" item ("Enabled", "Alpha").
    void Store(const ZStoreArchive& archive);

    void SetLock(ZSynchronizer* lock) { settingsLock = lock; }
    // The FFT size the settings give (2048 with super resolution).
    int32_t GetAnalysisSize() const;

    // Settings.
    uint8_t enabled = 1;
    uint8_t useSideChain = 0;
    uint8_t pre = 0;
    int32_t channelMode = Mix;
    uint8_t freeze = 0;
    uint8_t superResolution = 0;
    double alpha = 1.0;
    double averageLength = 0.1;
    uint8_t enableWhenHidden = 1;
    int32_t fftSizeIndex = 2; // 1024 << index
    int32_t overlap = 4;      // overlap fraction 1 - 1 / overlap
    Slot slots[SlotCount];
    uint8_t sonogramEnabled = 0;
    double sonogramAlpha = 1.0;
    // Which vertical scale of the graph editor shows the level range.
    uint8_t displayFlags[2] = {1, 0};

    ZSynchronizer* settingsLock = nullptr; // the effect lock, handed over with the format
    TorvaneAnalyzerView* graphEditor = nullptr;

    // Applied copies, read by the feed.
    uint8_t appliedEnabled = 0;
    uint8_t appliedSonogram = 0;
    int32_t appliedChannelMode = Mix;

private:
    static constexpr int32_t MixChunk = 1024;
    std::vector<float> mix_;
};
