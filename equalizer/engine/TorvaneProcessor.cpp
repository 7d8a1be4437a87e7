/*
 * Rebuilds the stage's section table from the bands. Update holds the engine lock through the base
 * update and the rebuild, then fills the table either with one band-pass for point listening or
 * with what AddBandSections appends band by band on one running count. That count ends up in
 * activeSections, which tells the stage how much of the table is valid.
 */
#include "equalizer/engine/TorvaneProcessor.h"

#include <cmath>

void TorvaneProcessor::Update() {
    ZSynchronizerGuard guard(updateLock);
    TorvaneBase::Update();
    // The band graph moves and reads the bands under the same lock as processing and state loads.
    // Written only when it changes: the GUI thread reads it for every paint.
    if (bandGraphLock != updateLock) bandGraphLock = updateLock;
    if (bandGraph.dataLock != bandGraphLock) bandGraph.dataLock = bandGraphLock;
    // Zeroed first, so without a sample rate, or with wetFactor at zero, no band section runs.
    stage.activeSections = 0;
    if (sampleRate > 0) {
        int32_t first = 0, last = BandCount - 1;
        const bool listeningToBand = autoListen && selectedBand >= 0;
        if (listeningToBand) {
            first = last = selectedBand < BandCount ? selectedBand : BandCount - 1;
        }
        if (pointListening) {
            stage.sections[0].Design(ZAudioFilters::BandPass, 0, listenFrequency, sampleRate,
                                     ZQFromNormalized(listenQ));
            stage.activeSections = 1;
        } else if (wetFactor - 1e-20 > 0) {
            int32_t n = 0;
            for (int32_t b = first; b <= last && b < GetBandCount(); ++b)
                if (GetBand(b).enabled) AddBandSections(GetBand(b), stage.sections, n, wetFactor);
            stage.activeSections = n;
        }
    }
    curveChanged = 1;
}

void TorvaneProcessor::AddBandSections(const BandPoint& band, ZAudioFilters::Filter<double>* table,
                                       int32_t& n, double wet) {
    constexpr int32_t capacity = TorvaneSectionCapacity;
    const double fs = sampleRate;
    const int32_t type = band.type;
    if (type < 0 || type > 9) return;
    double q = ZQFromNormalized(band.q);
    // The band's x is the base-10 logarithm of its frequency: 3 gives 1000 Hz.
    const double f0 = std::pow(10.0, band.x);
    double g = wet * band.y;
    double f = f0;
    const bool harmonic = type <= ZAudioFilters::HighShelf;
    int32_t count;
    if (harmonic) {
        const int32_t m = band.harmonicsMaximum < 0 ? 0 : band.harmonicsMaximum;
        count = (m < 16 ? m : 16) + 1;
    } else {
        const int32_t order = band.order < 0 ? 0 : (band.order > 16 ? 16 : band.order);
        count = order + 1;
    }

    if (autoListen && selectedBand >= 0) {
        if (type >= ZAudioFilters::LowPass && type <= ZAudioFilters::BandPass) {
            for (int32_t i = 0; i < count && n < capacity; ++i)
                table[n++].Design(type, std::fabs(g), f0, fs, q);
        } else if (n < capacity) {
            // The section becomes H - 1: what the band adds to the signal, heard at the band's
            // own linear gain at its centre.
            ZAudioFilters::Filter<double>& s = table[n++];
            // With g = 0 the design gain is 20 * log10(2), a factor of 2, and taking 1 away leaves
            // 1.
            s.Design(type, std::fabs(20 * std::log10(std::pow(10.0, g / 20) + 1)), f0, fs, q);
            s.b0 -= 1;
            // Over the common denominator H - 1 needs b - a; c1 and c2 hold the negated a taps,
            // hence the plus.
            s.b1 += s.c1;
            s.b2 += s.c2;
            // A flag left set would let ProcessChannels skip the section as an identity.
            s.passThrough = false;
        }
        return;
    }

    const bool folding = parallelSupported && stage.parallelMode != 0;
    for (int32_t i = 0; i < count; ++i) {
        // A harmonic switched off adds no section, yet the steps below still run, so later ones
        // keep their gain and frequency.
        if (i == 0 || band.harmonicFlags[i - 1]) {
            if (n >= capacity) return;
            table[n++].Design(type, g, f, fs, q);
        }
        if (!harmonic) continue;
        g *= band.harmonicsDepth;
        if (std::fabs(g) < 0.001) return;
        const bool octave = std::fabs(band.harmonicsSemitones - 12) < 1e-50;
        if (band.harmonicsLinear) {
            // At 12 semitones this gives whole multiples: 2 * f0, then 3 * f0.
            f = octave ? f0 * (i + 2)
                       : f0 * std::pow(double(i + 2), std::pow(2.0, band.harmonicsSemitones / 12) - 1);
            q = q + 0.1 * (20 - q);
        } else {
            f = octave ? 2 * f : f * std::pow(2.0, band.harmonicsSemitones / 12);
        }
        if (folding) {
            if (f >= 22050) {
                const double l = std::log2(f);
                // Keeps the place within the octave and moves it to 32 to 64 Hz: 32768 Hz becomes
                // 32 Hz.
                f = std::pow(2.0, 5 + (l - std::trunc(l)));
            }
            if (std::fabs(f - f0) < 10) return;
        } else if (f >= fs / 2) {
            return;
        }
    }
}
