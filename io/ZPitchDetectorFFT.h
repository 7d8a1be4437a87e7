#pragma once
// The FFT reader whose spectrum handler estimates the fundamental frequency of the signal: a
// phase-vocoder frequency per bin, a peak search with a harmonic product and an octave-down check,
// a confirmation over consecutive frames and an optional glide limit. A pitch of 0 means none yet.

#include <cstdint>

#include "io/ZAudioFFTReader.h"

// The per-bin state of the phase-vocoder pitch analysis for frames of N points.
template <int N>
struct ZPitchFFTBase {
    static constexpr int Bins = N / 2;
    double phaseStep = 0.0;   // expected phase advance per bin and hop
    double phaseFactor = 0.0; // 1 / (1 - overlap fraction)
    double binWidth = 0.0;    // Hz
    int32_t lowestBin = 0;
    int32_t highestBin = 0;
    double previousPhase[Bins] = {};
    double frequency[Bins] = {};
    double magnitude[Bins] = {};
    double work[Bins] = {};
};

class ZPitchDetectorFFT : public ZAudioFFTReader, public ZPitchFFTBase<4096> {
public:
    // The reader's defaults, then FFT size 4096 and overlap 0.5, level gate -1 (off),
    // confirmation time 0, smoothing weight 1, accepted pitches 50 to 2000 Hz. The sample
    // rate is 44100 until the owner's Initialize.
    ZPitchDetectorFFT();

    // The reader's Configure, then Initialize with the stored rate.
    void Configure() override;
    // The pitch step of one frame (m points, packed spectrum).
    void OnSpectrum(int32_t size, float* spectrum) override;

    // Sets the rate, forgets the pitch and the countdown, derives the confirmation frame
    // count, the glide limit and the analysis values of the frame size, clears the phases.
    void Initialize(int32_t sampleRate);

    int32_t GetSampleRate() const { return sampleRate_; }
    double GetPitch() const { return pitch_; }
    double GetLevelGate() const { return levelGate_; }
    void SetLevelGate(double gate) { levelGate_ = gate; }
    double GetLowestPitch() const { return lowestPitch_; }
    double GetHighestPitch() const { return highestPitch_; }
    void SetPitchRange(double lowest, double highest) {
        lowestPitch_ = lowest;
        highestPitch_ = highest;
    }
    double GetConfirmationTime() const { return confirmationTime_; }
    void SetConfirmationTime(double seconds) { confirmationTime_ = seconds; }
    double GetSmoothing() const { return smoothing_; }
    void SetSmoothing(double weight) { smoothing_ = weight; }
    int32_t GetConfirmationCount() const { return confirmationCount_; }
    bool IsSmoothingOn() const { return smoothingOn_; }
    double GetMaximumStep() const { return maximumStep_; }
    double GetCandidate() const { return candidate_; }

    // The peak search over the magnitudes of the last frame: the bin of the fundamental, or -1
    // when the frame is too weak (largest magnitude not above 1).
    int32_t FindPeakBin(int32_t bins);

private:
    // Phases, instantaneous frequencies of the search bins and magnitudes of h bins.
    void AnalyseSpectrum(const float* spectrum, int32_t h);
    void SetPitch(double f);

    int32_t sampleRate_ = 44100;
    double pitch_ = 0.0;
    double levelGate_ = -1.0;
    double lowestPitch_ = 50.0;
    double highestPitch_ = 2000.0;
    double candidate_ = 0.0;
    double confirmationTime_ = 0.0;
    double smoothing_ = 1.0;
    double maximumStep_ = 0.0; // decades per frame
    bool smoothingOn_ = false;
    int32_t confirmationCount_ = 0;
    int32_t countdown_ = 0;
};
