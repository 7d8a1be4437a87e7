#pragma once
// The ADSR: a curve built from its Delay, Attack, Hold, Decay, Sustain and Release settings, or
// from two drawn envelopes, with the playing position kept by its user (one per voice).

#include <cstdint>

#include "shell/objects/ZEnvelope.h"
#include "shell/objects/ZEnvelopeComputer.h"

class ZSynchronizer;
struct ZStoreArchive;

class ZADSR {
public:
    // The settings, indexes of values (the host parameters address them in this order).
    enum Value : int32_t {
        Delay = 0,
        Attack,
        Hold,
        Decay,
        Release, // seconds
        Sustain,
        Smoothing, // 0..1
        AttackShape,
        DecayShape,
        ReleaseShape, // -1..1
        ValueCount
    };

    // A voice's playing position: x in samples, hold the remaining sustain count (1e50 holds the
    // sustain until a release).
    struct Position {
        double x = 0;
        double hold = 0;
    };

    ZADSR();

    double values[ValueCount] = {};
    double SampleRate = 44100;
    double DelayEnd = 0, AttackEnd = 0, HoldEnd = 0, DecayEnd = 0, ReleaseStart = 0, ReleaseEnd = 0;
    ZEnvelope envelope;
    ZEnvelopeComputer computer;
    uint8_t CustomShape = 0;
    ZEnvelope EnvelopeAttack;
    ZEnvelope EnvelopeRelease;
    ZSynchronizer* lock = nullptr; // the owner's lock, taken while the curve is rebuilt

    // Rebuilds envelope and computer under the lock; the owner calls it after setting
    // SampleRate and after every settings change.
    void UpdateEnvelope();
    // The same under the given lock instead of the owner's.
    void UpdateEnvelope(ZSynchronizer* guardLock);
    void Store(const ZStoreArchive& archive);

    // The curve's value at the position, then the position moves on by step (the sustain holds).
    double Advance(Position& position, double step);
    // Note-on: back onto the attack at the current level.
    void Retrigger(Position& position, double start);
    // Note-off.
    // (Named apart from the settings index Release, which the host parameters use.)
    void ReleaseNote(Position& position, double offset) const;

    int32_t updateEnvelopeCalls = 0;

private:
    double ValueAt(double x);
};
