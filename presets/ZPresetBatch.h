#pragma once
// The batch over the whole plug-in's presets: every preset is loaded in turn, the automatic gain
// compensation measures it while the host keeps processing audio, and the preset is written back
// with the corrected output gain.

#include <cstdint>

class ZControl;
class ZPresetManagerBase;

// What the batch needs of the plug-in: its automatic gain compensation.
class ZPresetGainCorrection {
public:
    // The duration value of the gain-correction settings.
    virtual void SetGainCorrectionDuration(double seconds) = 0;
    // The switch of the automatic gain compensation (the editor header's toggle).
    virtual void SetAutomaticGainCompensation(bool on) = 0;
    virtual void InitProcessing() = 0;
    // Sets the output gain from what the processing measured.
    virtual void ApplyGainCorrection() = 0;

protected:
    ~ZPresetGainCorrection() = default;
};

class ZPresetBatchProcessor {
public:
    using SleepFunction = void (*)(int32_t milliseconds);
    static constexpr int32_t WaitMS = 5000;
    static constexpr double Duration = 3.0;

    ZPresetBatchProcessor(ZPresetManagerBase& manager, ZPresetGainCorrection& plugin)
        : manager_(manager), plugin_(plugin) {}

    // Runs the batch with a progress window over the editor (the context of every load and
    // replace); a failure or Cancel ends it with its message in an error box. The presets written.
    int32_t Run(ZControl* editor);

    // The wait while the host processes a loaded preset; ZThread::Sleep unless replaced.
    SleepFunction sleep = nullptr;

private:
    ZPresetManagerBase& manager_;
    ZPresetGainCorrection& plugin_;
};
