#pragma once
// The spectrum analyzer core: audio in, magnitude spectra on a logarithmic frequency axis out.
//
// T is the sample type, Points the number of points of the logarithmic axis (the plug-in uses
// ZSpectralAnalyzerT<float, 1024>). Audio is optionally decimated to a working rate of at most about
// 100 kHz, collected into overlapping frames, windowed, transformed and reduced to magnitudes; block
// processors keep averages or maxima of the magnitude spectra, and ComputeSpectrum maps a processor's
// result onto the logarithmic points. With super resolution every input is analysed at five rates, each
// half the previous one, and the levels are blended so that low frequencies come from the long, finely
// resolved analyses.
//
// The audio side (WriteInput, WriteSilence, ProcessHop) lives on ZSpectralAnalyzerAdvancedT.
//
// Threads and locks: each input has its own recursive lock, taken for every frame, for
// ComputeSpectrum, ConfigureInput and ResetInput. The work, magnitude, scratch and deharmonization
// buffers belong to the analyzer and are shared by all inputs: every caller of ComputeSpectrum,
// ConfigureInput, ResetInput, Setup and of the audio side either runs inside the feed or holds the
// processing lock that surrounds the feed; a ComputeSpectrum caller with buffers of its own
// (SpectrumScratch) needs only the input's lock. Any other caller outside that lock needs an
// analyzer of its own.

#include <cstdint>
#include <memory>
#include <vector>

#include "analyzer/ZButterworthCascade.h"
#include "analyzer/dsp/ZFFTSetup.h"
#include "analyzer/dsp/ZSignalWindow.h"
#include "core/ZEventTarget.h"
#include "core/ZLock.h"

template <typename T, int Points>
class ZSpectralAnalyzerAdvancedT;

// The buffers a thread set for the spectra of one analyzer (ZSpectralAnalyzerT::SetThreadScratch).
struct ZAnalyzerThreadScratch {
    const void* analyzer = nullptr;
    void* scratch = nullptr;
};
inline ZAnalyzerThreadScratch& ZAnalyzerScratchOfThread() {
    static thread_local ZAnalyzerThreadScratch own;
    return own;
}

template <typename T, int Points>
class ZSpectralAnalyzerT : public ZEventTarget {
public:
    class BlockProcessor;
    class BlockProcessorAverage;
    class BlockProcessorAverageInfinite;
    class BlockProcessorMaximum;
    class BlockProcessorMaximumInfinite;
    class FrequencyMap;
    class PostProcessor;
    class Interpolator;
    class Input;
    class Listener;
    struct Level;
    struct InputSettings;

    // The empty level of the averages (ln 1e-10) and of the maxima.
    static constexpr float kEmptyLevel = -23.02585f;
    static constexpr float kEmptyPeak = -400.0f;

    static constexpr int kLevels = 5; // analysis levels of super resolution
    static constexpr int kSlots = 4;  // processor slots; slot i runs processor kind i
    // Input rates above this are decimated.
    static constexpr double kDecimationThreshold = 100000.0;
    // Longest average time and largest overlap fraction an input accepts (Overlap 16).
    static constexpr double kMaxAverageTime = 1.0;
    static constexpr double kMaxOverlapFraction = 0.9375;

    ZSpectralAnalyzerT();
    ~ZSpectralAnalyzerT() override;
    ZSpectralAnalyzerT(const ZSpectralAnalyzerT&) = delete;
    ZSpectralAnalyzerT& operator=(const ZSpectralAnalyzerT&) = delete;

    // Fills output with Points linear magnitudes of the slot's processor (0..3), deharmonized by the
    // amount. Points zeros for a disabled slot, a slot outside 0..3, or an input that is not configured
    // for the current set-up.
    virtual void ComputeSpectrum(Input& input, T* output, int slot, double deharmonize);
    // Buffers of a spectrum computation of its own. A thread that computes spectra beside the feed
    // (the GUI bringing its graphs up to date before a paint) sets its own for the time it does,
    // and ComputeSpectrum then needs no lock but the input's; without one set, ComputeSpectrum
    // uses the analyzer's shared buffers (the feed and holders of the processing lock).
    struct SpectrumScratch {
        std::vector<T> magnitude;
        std::vector<T> deharmonize;
        T line[Points] = {};
    };
    // Sets the calling thread's buffers for this analyzer's spectra (null: the shared ones again).
    void SetThreadScratch(SpectrumScratch* scratch) {
        ZAnalyzerThreadScratch& own = ZAnalyzerScratchOfThread();
        own.analyzer = scratch ? this : nullptr;
        own.scratch = scratch;
    }
    // Weights a fetched spectrum of Points values; nothing here.
    virtual void ApplyWeighting(T* spectrum) {}

    // Prepares everything that depends on the rate and FFT size: decimation, the FFT and window, the
    // buffers, the whole-range map up to min(highest, rate / 2) and the five level maps. A rate that is
    // not finite and positive is ignored (the old set-up stays). An FFT size that is not a power of two
    // throws from ZFFTSpec::Init before anything changes. Inputs must be configured again afterwards.
    void Setup(double inputRate, int fftSize, int highestFrequency);

    // Under the input lock: sizes the input for the current FFT size and creates or deletes its block
    // processors. The average time is limited to 0..1 s and the overlap fraction to 0..0.9375 (NaN
    // counts as 0 for both), so a frame always has new samples and the averages stay bounded.
    void ConfigureInput(Input& input, const InputSettings& settings);

    // Under the input lock: every existing processor of the input starts anew.
    void ResetInput(Input& input);

    // Weakens, in place, the parts of a magnitude spectrum of count values that harmonics do
    // not support; amount 0..1 (outside values are limited to it, NaN counts as 0). The peak
    // level stays as it was. Uses the analyzer's shared scratch buffer; count must not exceed
    // the half FFT size of the set-up (a longer spectrum is left unchanged).
    void Deharmonize(T* magnitudes, int count, double amount) {
        Deharmonize(magnitudes, count, amount, deharmonizeScratch_);
    }
    // The same with a scratch buffer of the caller's (its size stands for the half FFT size).
    void Deharmonize(T* magnitudes, int count, double amount, std::vector<T>& scratch);

    double GetInputRate() const { return inputRate_; }
    double GetEffectiveRate() const { return effectiveRate_; }
    int GetDecimation() const { return decimation_; }
    int GetFFTSize() const { return fftSize_; }
    const ZSignalWindow& GetWindow() const { return window_; }
    float GetWindowNormalization() const { return windowNormalization_; }
    double GetMinimumLevel() const { return minimumLevel_; }
    void SetMinimumLevel(double decibels) { minimumLevel_ = decibels; }
    const FrequencyMap& GetFrequencyMap() const { return map_; }
    const FrequencyMap& GetLevelMap(int level) const { return levelMaps_[level]; }
    // The first and the last point level k covers, and the crossfade boundaries B0..B5.
    static int GetLevelStart(int level) { return kLevelStart[level]; }
    static int GetLevelEnd(int level) { return kLevelEnd[level]; }
    static int GetBoundary(int i) { return kBoundary[i]; }

protected:
    static_assert(Points == 1024, "the super-resolution levels are laid out for 1024 points");
    static constexpr int kLevelStart[kLevels] = {613, 408, 203, 0, 0};
    static constexpr int kLevelEnd[kLevels] = {1023, 818, 613, 408, 203};
    static constexpr int kBoundary[kLevels + 1] = {1023, 818, 613, 408, 203, 0};
    // Input blocks are decimated in pieces of at most this many samples.
    static constexpr int kDecimationChunk = 4096;

    // The weights of level k's crossfade, multiplied into the Points values of a line.
    static void ApplyCrossfade(T* line, int level);

    double effectiveRate_ = 44100.0;
    ZFFTSpec fft_;
    ZSignalWindow window_;
    float windowNormalization_ = 0.0f;
    std::vector<T> work_;      // N: the windowed frame, then its transform
    std::vector<T> magnitude_; // N/2: the current magnitude spectrum
    double minimumLevel_ = -120.0;
    FrequencyMap map_;                // the whole range
    FrequencyMap levelMaps_[kLevels]; // one per level
    double inputRate_ = 44100.0;
    int decimation_ = 1;
    int fftSize_ = 0;                   // 0 until the first Setup
    std::vector<T> decimationScratch_;  // the decimated piece of an input block
    std::vector<T> levelScratch_;       // the filtered samples fed to the next level
    ZButterworthCascade inputCascade_;  // anti-alias low pass in front of decimation
    ZButterworthCascade levelCascade_;  // low pass between two levels
    std::vector<T> deharmonizeScratch_; // N/2, sized by Setup
    T line_[Points] = {};               // one level's mapped line
};

// One analysis level of an input: its frame and the running states of the low pass that produces the
// next level from it.
template <typename T, int Points>
struct ZSpectralAnalyzerT<T, Points>::Level {
    std::vector<T> frame; // N samples once configured
    int fill = 0;         // samples in the frame
    ZButterworthStates states;
};

template <typename T, int Points>
struct ZSpectralAnalyzerT<T, Points>::InputSettings {
    double averageTime = 0.0;     // seconds
    double overlapFraction = 0.0; // 0 .. 1 (limited to 0.9375)
    bool superResolution = false;
    bool logarithmic = false;
    bool processorEnabled[kSlots] = {};
};

// One analysed signal. Destroying it detaches it from every listener.
template <typename T, int Points>
class ZSpectralAnalyzerT<T, Points>::Input {
public:
    Input() = default;
    ~Input();
    Input(const Input&) = delete;
    Input& operator=(const Input&) = delete;

    ZLock& GetLock() { return lock_; }
    double GetAverageTime() const { return averageTime_; }
    int GetOverlap() const { return overlap_; }
    bool GetSuperResolution() const { return superResolution_; }
    bool GetLogarithmic() const { return logarithmic_; }
    const Level& GetLevel(int k) const { return levels_[k]; }
    BlockProcessor* GetProcessor(int level, int slot) const { return processors_[level][slot].get(); }
    int GetListenerCount() const { return static_cast<int>(listeners_.size()); }

private:
    friend class ZSpectralAnalyzerT;
    template <typename, int>
    friend class ZSpectralAnalyzerAdvancedT;
    friend class Listener;

    ZLock lock_;
    double averageTime_ = 0.0;
    int overlap_ = 0;
    bool superResolution_ = false;
    bool logarithmic_ = false;
    int fftSize_ = 0;         // the FFT size the levels were configured for
    int decimationPhase_ = 0; // index in the next input block of the next sample decimation keeps
    Level levels_[kLevels];
    std::unique_ptr<BlockProcessor> processors_[kLevels][kSlots];
    std::vector<Listener*> listeners_; // not owned
    ZButterworthStates antiAlias_;
};

// Receives a call after every level-0 frame of each input it is attached to (on the audio thread, under
// that input's lock). Destroying a listener detaches it from every input.
template <typename T, int Points>
class ZSpectralAnalyzerT<T, Points>::Listener {
public:
    Listener() = default;
    virtual ~Listener();
    Listener(const Listener&) = delete;
    Listener& operator=(const Listener&) = delete;

    virtual void OnSpectrumLine(Input& input) = 0;

    // Under the input's lock: adds the listener to the input and the input to the listener (once).
    void Attach(Input& input);

    int GetInputCount() const { return static_cast<int>(inputs_.size()); }

private:
    friend class Input;
    std::vector<Input*> inputs_; // not owned
};

#include "analyzer/ZAnalyzerBlockProcessors.h"
#include "analyzer/ZAnalyzerCore.h"
#include "analyzer/ZAnalyzerDeharmonize.h"
#include "analyzer/ZAnalyzerFrequencyMap.h"
#include "analyzer/ZAnalyzerPostProcessor.h"

extern template class ZSpectralAnalyzerT<float, 1024>;
