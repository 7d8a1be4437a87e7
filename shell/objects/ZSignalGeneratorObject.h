#pragma once
// The settings of one signal generator as the host parameters reach them.
//
// Unfinished: stand-in until the modulation engine's owner lands the generator itself (wave table,
// rendering, harmonics analysis, storage); the owner merges these fields into ZSignalGenerator
// (shell/ZSignalGenerator.h). The three computing calls only count how often they ran.

#include <cstdint>

class ZSignalGeneratorObject {
public:
    static constexpr int32_t StepCount = 32;
    static constexpr int32_t ShapeHarmonicCount = 7;
    static constexpr int32_t HarmonicsSettingCount = 10;
    static constexpr int32_t HarmonicCount = 64;

    double shape = 0;                   // shape position 0..15
    double customMorph = 0;             // 0..1
    double stepAmount = 0;              // step-sequencer amount 0..1
    double smoothness = 0;              // 0..1
    float steps[StepCount] = {};        // -1..1
    uint8_t stepShapes[StepCount] = {}; // step-shape positions
    double phase = 0;                   // the four transformations, -1..1
    double skew = 0;
    double fullSkew = 0;
    double halve = 0;
    float shapeHarmonicLevels[ShapeHarmonicCount] = {}; // -1..1
    float shapeHarmonicPhases[ShapeHarmonicCount] = {}; // 0..1
    double harmonicsSettings[HarmonicsSettingCount] = {};
    float harmonicLevels[HarmonicCount] = {}; // 0..1
    float harmonicPhases[HarmonicCount] = {}; // 0..1
    bool waveTableToRebuild = false;
    bool harmonicsToRegenerate = false;

    // Re-renders the wave table.
    void UpdateWaveTable();
    // Moves the harmonics-generator settings randomly by up to amount within their ranges.
    void RandomizeHarmonics(double amount);
    // Regenerates the 64 harmonics from the harmonics-generator settings.
    void RegenerateHarmonics();

    int32_t updateWaveTableCalls = 0;
    int32_t randomizeHarmonicsCalls = 0;
    int32_t regenerateHarmonicsCalls = 0;
};
