#pragma once
// The signal generator: one waveform period rendered into a table of 8192 floats, read by phase.
// In Normal mode the period is a morph of two built-in shapes, blended with a drawn period, a step
// sequence and a custom sample, then reshaped by transformations; in Harmonics mode it is a sum
// of up to 256 harmonics. Every render holds the generator's lock.

#include <cstdint>
#include <memory>

#include "analyzer/dsp/ZFFTSetup.h"
#include "analyzer/dsp/ZGaussianSmoother.h"
#include "core/ZLock.h"
#include "core/ZString.h"
#include "io/ZAudioSample.h"
#include "presets/ZPresetManagerT.h"
#include "shell/names/ZSignalGeneratorShapes.h"
#include "shell/objects/ZEnvelope.h"

class ZStoreArchive;
class ZXmlItem;

// The harmonics mode data and the harmonics generator's settings.
struct ZSignalGeneratorSample {
    static constexpr int32_t MaxCount = 256;

    int32_t Count = 32; // 0..256
    float Magnitudes[MaxCount] = {1};
    float Phases[MaxCount] = {}; // in periods
    double Harmonicity = 0.5;
    double Slope = -0.5;
    double Fullness = 0.5;
    double FundamentalMinimum = 0.75;
    uint64_t Seed = 0;
    double SampleRatio = 1;
    double SamplePosition = 0.2;
    ZString SampleFilePath;
    double Sharpen = 0, Noise = 0, Clean = 0, Compress = 0, Harmonize = 0;
};

class ZSignalGenerator;

// The generator as a managed preset kind: a preset holds its settings attributes (SaveSettings),
// adding one asks for a name, and every load counts as a change.
template <>
struct ZPresetKindT<ZSignalGenerator> {
    static constexpr bool LoadAlwaysChanges = true;
    static bool Save(ZPresetManagerT<ZSignalGenerator>& manager, ZSignalGenerator& generator, ZXmlItem& item,
                     int32_t count, ZControl* parent, bool noPrompt);
    // LoadSettings, which renders the table again.
    static bool Load(ZPresetManagerT<ZSignalGenerator>& manager, ZSignalGenerator& generator, ZXmlItem& item,
                     ZControl* context);
};

// The x-warp and amplitude curves with their switches.
struct ZSignalGeneratorTransformations {
    ZSignalGeneratorTransformations();
    uint8_t TransformEnable = 0;
    uint8_t AmplitudeTransformEnable = 0;
    ZEnvelope Transform;          // x 0..1, y 0..1
    ZEnvelope AmplitudeTransform; // x -1..1, y -1..1
};

class ZSignalGenerator : public ZSignalGeneratorShapes {
public:
    static constexpr int32_t TableSize = 8192;
    static constexpr int32_t StepShapeCount = 37;
    static constexpr int32_t StepShapeSize = 1024;
    static constexpr int32_t MaxSteps = 32;
    static constexpr int32_t StepCount = MaxSteps;
    static constexpr int32_t ShapeHarmonicCount = 7;
    static constexpr int32_t HarmonicsSettingCount = 10;
    static constexpr int32_t HarmonicCount = 64;

    enum Mode : int32_t { Normal = 0, Harmonics = 1 };

    ZSignalGenerator();
    // A copy renders under the lock of the generator it was copied from.
    ZSignalGenerator(const ZSignalGenerator& other);
    ZSignalGenerator& operator=(const ZSignalGenerator& other);

    // "Normal", "Harmonics", or the empty text.
    static ZString GetModeName(int32_t mode);

    // GetShapeName, SplitIndexFraction and ShapeCount come from the shape catalogue.

    // Builds the 16 shapes of 8192 floats and the 37 step shapes of 1024 floats once per process.
    static void InitShapeTables();
    // Shape i (0..15) and step shape i (0..36); the tables are built on first use.
    static const float* GetShapeTable(int32_t i);
    static const float* GetStepShapeTable(int32_t i);

    // The step sequence over 8192 points: step k covers floor(8192 k / n) up to
    // floor(8192 (k + 1) / n) - 1 at level values[k] * depth, shaped by its step shape; bipolar
    // shapes rise from -1 instead of 0. n is used within 1..32 and a step-shape index beyond the
    // table is flat.
    static void RenderSteps(float* destination, const float* values, const uint8_t* types, int32_t n,
                            double depth, bool bipolar);

    // Moves the harmonics generator's settings randomly (amount below 1) or draws new ones.
    static void RandomizeHarmonics(ZSignalGeneratorSample& settings, double amount);

    // The process-wide 64-bit generator behind the harmonics seeds: seed * 214013 + 2531011.
    static uint64_t NextSeed();
    static void SetSeed(uint64_t seed);
    static uint64_t GetSeed();

    // The step data of a step-sequencer preset: "Count" when present (limited to 1..32), the 32
    // step values under "Item", then the first count step shapes under "Types" (skipped when
    // stepTypes is null). The step-sequencer editor loads its presets through it and then
    // announces the change. Throws when an older "Item" sub-item lacks its "value".
    static void LoadStepPreset(ZXmlItem& item, float* stepValues, int32_t& stepItemCount, uint8_t* stepTypes);

    // The depths and switches back to their defaults (shape, drawn period, steps and curves
    // keep theirs), a new seed, then a render.
    void SetDefaults();
    // Renders the table from the settings under the lock.
    void UpdateWaveTable();
    // ApplyPendingChanges for a thread that must not hold the lock long (the audio thread takes it
    // for every block): the settings are copied under the lock and the mark cleared, the copy
    // is rendered without the lock, and the new table goes in under the lock unless another
    // change came in meanwhile (that one is rendered by the next call). True when a new table
    // went in. writeLock: the lock the writers of the settings take, when it is not (yet) the
    // generator's own.
    bool UpdateIfChangedOutsideLock(ZSynchronizer* writeLock = nullptr);
    // UpdateWaveTable for the editor's thread: the same render whether or not a change is marked,
    // made outside the lock as above, so that a block waits only for the copy of the settings and
    // the swap of the table. A change that came in meanwhile is left marked for the next render.
    void UpdateWaveTableOutsideLock();
    // Analyses one period of 8192 floats into the 256 magnitudes and phases and switches to
    // Harmonics.
    void SetHarmonicsFromWave(const float* wave);
    // The stored form: only the current mode's settings are written; loading reads only the
    // loaded mode's settings and renders.
    void SaveSettings(ZXmlItem& item);
    void LoadSettings(ZXmlItem& item);
    // Sets all 32 step values.
    void FillStepValues(float value);
    // The host parameters' randomisation of the harmonics settings.
    void RandomizeHarmonics(double amount);
    // The host parameters' request to regenerate the harmonics from their settings.
    void RegenerateHarmonics();
    // Builds the 256 magnitudes and phases: analyses the analysed sample (when there is one),
    // generates a series from the harmonics settings and the seed, mixes both by SampleRatio and
    // post-processes the result. The table is not rendered (callers call UpdateWaveTable). The
    // settings and the sample are read under the lock, the work runs outside it and its results
    // go in under it, so the GUI and the audio thread may both call it.
    void GenerateHarmonics();
    // The custom sample from the first channel of an audio sample: point i of the table takes
    // frame floor(i * frames / 8192), the table is scaled to a peak of 1 (unless it is silent)
    // and the custom sample counts as present. The table goes in under the lock; the waveform
    // changes with the next UpdateWaveTable. Throws "Specified sample is empty" (nothing
    // changed) for a sample without frames.
    void SetCustomSample(const ZAudioSample& sample);
    // The post-processor on 256 magnitudes: sharpen, noise (drawing from the 64-bit sequence
    // state, advanced in place), clean, compress, harmonize, then all within 0..1 when any ran.
    static void PostProcessHarmonics(float* magnitudes, double sharpen, double noise, double clean,
                                     double compress, double harmonize, uint64_t& sequence);
    // The mark-driven update: false when no host parameter marked a change; otherwise the
    // harmonics are regenerated when they asked for it, the table is rendered, and true.
    bool ApplyPendingChanges();

    // The sample the harmonics generator analyses (only its first channel); null for none. It is
    // shared, so replacing it never frees what a generation in progress reads.
    void SetAnalysedSample(std::shared_ptr<const ZAudioSample> sample);
    std::shared_ptr<const ZAudioSample> GetAnalysedSample() const;
    // The last analysed period (one channel of 8192 frames, empty before the first successful
    // analysis) and the outcome text of the last analysis, copied under the lock.
    void GetPeriodSample(ZAudioSample& destination) const;
    ZString GetStatusMessage() const;

    // Harmonics setting i in the host parameters' order: Harmonicity, Slope, Fullness,
    // FundamentalMinimum, SampleRatio, Sharpen, Noise, Clean, Compress, Harmonize.
    double& HarmonicsSetting(int32_t i);
    double HarmonicsSetting(int32_t i) const;

    // The table read at a phase in periods with linear interpolation (the guard element serves
    // index 8192).
    double GetValue(double phase) const;

    // Settings, with the names the host parameters use.
    double ratio = 1;
    double span = TableSize;
    double morph = 0;
    float table[TableSize + 1] = {};
    int32_t mode = Normal;
    double shape = 5; // shape position 0..15 (clamped when rendering)
    double length = 1;
    int32_t cycles = 1;
    ZEnvelope envelope;     // the drawn period, x 0..1, y -1..1
    double customMorph = 0; // weight of the drawn period
    uint8_t hasCustomSample = 0;
    float customSample[TableSize] = {};
    double customSampleDepth = 0;
    double smoothness = 0;              // 0..1, smoothing width / 256
    float steps[StepCount] = {};        // step levels -1..1
    int32_t stepItemCount = 8;          // used within 1..32
    uint8_t stepShapes[StepCount] = {}; // step shape per step, 0 flat
    uint8_t stepBaseLowest = 1;
    double stepAmount = 0; // weight of the step sequence
    double phase = 0;      // the period's rotation, in periods
    double skew = 0;
    double fullSkew = 0;
    double halve = 0;
    float shapeHarmonicLevels[ShapeHarmonicCount] = {}; // added harmonics 2..8
    float shapeHarmonicPhases[ShapeHarmonicCount] = {}; // their phases, in periods
    ZSignalGeneratorTransformations transformations;
    // The harmonics and the harmonics generator's settings; the host parameters show the ten
    // settings (HarmonicsSetting) and the first 64 magnitudes and phases.
    ZSignalGeneratorSample harmonics;
    bool waveTableToRebuild = false;    // set by the host parameters
    bool harmonicsToRegenerate = false; // set with it when the harmonics are to be regenerated

    ZSynchronizer* lock = &ownLock;
    ZPresetManagerT<ZSignalGenerator> presets; // named "ZSignalGenerator", bound to the generator; not copied

    // How often the host parameters had the table rendered and the harmonics moved.
    int32_t updateWaveTableCalls = 0;
    int32_t randomizeHarmonicsCalls = 0;
    int32_t regenerateHarmonicsCalls = 0;

private:
    struct BareTag {};
    // The objects a copy needs, without the default settings or their render.
    explicit ZSignalGenerator(BareTag);
    // Everything a render reads (not the table, not the work buffers), and the lock pointer.
    void CopySettings(const ZSignalGenerator& other);
    // The render in a copy outside the lock: only a marked change unless always.
    bool RenderOutsideLock(ZSynchronizer* writeLock, bool always);
    void StoreOperations(const ZStoreArchive& o);
    void RenderNormal();
    void RenderHarmonics();

    struct Generation;
    struct GenerationDeleter {
        void operator()(Generation* g) const;
    };
    static Generation* NewGeneration();

    mutable ZLock ownLock;
    ZGaussianSmoother smoother;
    // Made once per generator: the pitch detector, the period buffers and the work series of
    // GenerateHarmonics, so that the audio thread neither allocates nor plans a transform.
    std::unique_ptr<Generation, GenerationDeleter> generation;
    std::shared_ptr<const ZAudioSample> analysedSample;
    // The outcome of the last analysis as numbers (its text is made when the window asks for it)
    // and the last analysed period: the audio side writes them without allocating.
    struct AnalysisStatus {
        enum Kind : uint8_t { None, NotLoaded, NoPitch, Analysed };
        Kind kind = None;
        double pitch = 0;
        int32_t points = 0;
    };
    AnalysisStatus analysisStatus;
    bool hasPeriod = false;
    int32_t periodRate = 0;
    float period[TableSize] = {};
    // The render's three work buffers and its transform, one set per rendering thread (made on
    // its first render),
    // not one per generator: renders run under the generator's lock and never on the audio thread
    // of a shell.
    struct Work {
        float a[TableSize];
        float b[TableSize];
        float c[TableSize];
        ZFFTSpec fft; // TableSize points
    };
    static Work& GetWork();
};

// Resamples p source points onto count destination points, keeping the first and the last.
void ZResampleLinear(float* destination, int32_t count, const float* source, int32_t p);
// Maps the buffer linearly so that its minimum becomes 0 and its maximum 1; a constant buffer is
// copied unchanged. Source and destination may be the same.
void ZNormalize01(float* destination, const float* source, int32_t n);
