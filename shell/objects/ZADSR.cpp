/*
 * Builds an envelope curve measured in samples and moves playing positions along it.
 * UpdateEnvelope turns the settings into points and stage ends; Advance, Retrigger and ReleaseNote
 * then work on a Position owned by the caller, comparing it with those ends. All positions share
 * one curve and one computer. The constructor builds no curve, so UpdateEnvelope or a loading
 * Store has to run before playing.
 */
#include "shell/objects/ZADSR.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "core/ZLock.h"
#include "io/ZStoreArchive.h"
#include "io/ZXmlItem.h"
#include "shell/objects/ZObjectStore.h"

namespace {

// A stage point: flags 0, Type Mode2.
ZEnvelope::Point StagePoint(double x, double y, double c, double s1, double s2) {
    ZEnvelope::Point p(x, y, c);
    p.flags = 0;
    p.smoothness1 = s1;
    p.smoothness2 = s2;
    return p;
}

// A drawn envelope's child item; a missing one on loading keeps the envelope.
void StoreChild(const ZStoreArchive& archive, const char* name, ZEnvelope& envelope) {
    if (archive.IsSaving()) {
        envelope.Store(archive.SubArchive(name));
    } else if (ZXmlItem* child = archive.item->FindSubItem(name)) {
        envelope.Store(ZStoreArchive(ZStoreArchive::Load, child));
    }
}

} // namespace

ZADSR::ZADSR() {
    values[Attack] = 0.01;
    values[Decay] = 0.01;
    values[Release] = 0.05;
    values[Sustain] = 0.5;
    // Drawn shapes span x from 0 to 1, which UpdateEnvelope scales to the stage's length in
    // samples; the end points therefore sit at exactly 0 and 1.
    EnvelopeAttack.points = {ZEnvelope::Point(0, 0), ZEnvelope::Point(0.5, 1), ZEnvelope::Point(1, 0.5)};
    EnvelopeAttack.points[0].flags |= ZEnvelope::Point::FixedX;
    EnvelopeAttack.points[2].flags |= ZEnvelope::Point::FixedX;
    EnvelopeRelease.points = {ZEnvelope::Point(0, 1), ZEnvelope::Point(1, 0)};
    EnvelopeRelease.points[0].flags |= ZEnvelope::Point::FixedX;
    EnvelopeRelease.points[1].flags |= ZEnvelope::Point::FixedX;
}

void ZADSR::UpdateEnvelope() {
    UpdateEnvelope(lock);
}

void ZADSR::UpdateEnvelope(ZSynchronizer* guardLock) {
    // The settings are read under the lock, the curve is built outside it and swapped in: a thread
    // that reads the curve under the lock waits only for the copy and the swap.
    double v[ValueCount];
    double R;
    uint8_t custom;
    ZEnvelope attack, drawnRelease;
    {
        ZSynchronizerGuard guard(guardLock);
        std::copy(values, values + ValueCount, v);
        R = SampleRate;
        custom = CustomShape;
        if (custom) {
            attack = EnvelopeAttack;
            drawnRelease = EnvelopeRelease;
        }
    }
    double delayEnd, attackEnd, holdEnd, decayEnd, releaseStart, releaseEnd;
    ZEnvelope curve;
    if (!custom) {
        delayEnd = R * v[Delay];
        attackEnd = delayEnd + R * v[Attack];
        holdEnd = attackEnd + R * v[Hold];
        decayEnd = holdEnd + R * v[Decay];
        // The sustain always lasts 0.05 s of curve.
        releaseStart = decayEnd + R * 0.05;
        // With the constructor's settings at 44100 Hz the attack ends at 441, the decay at 882,
        // and the release runs from 3087 to 5292.
        releaseEnd = releaseStart + R * v[Release];
        const double s = v[Smoothing];
        const double sustain = v[Sustain];
        auto& pts = curve.points;
        pts.reserve(7);
        pts.push_back(StagePoint(0, 0, -v[AttackShape], 0, 0));
        // A delay or hold of zero length gets no point, as it would sit on top of its neighbour.
        if (delayEnd > 0) pts.push_back(StagePoint(delayEnd, 0, -v[AttackShape], s, s));
        pts.push_back(StagePoint(attackEnd, 1, v[DecayShape], s, s));
        if (holdEnd - 1e-20 > attackEnd) pts.push_back(StagePoint(holdEnd, 1, v[DecayShape], s, s));
        // At full sustain the level stays at 1 up to the release, so the decay needs no point.
        if (std::fabs(sustain - 1) >= 1e-50) pts.push_back(StagePoint(decayEnd, sustain, 0, s, 0));
        pts.push_back(StagePoint(releaseStart, sustain, v[ReleaseShape], 0, 0));
        pts.push_back(StagePoint(releaseEnd, 0, 0, 0, 0));
        curve.xMin = 0;
        curve.xMax = releaseEnd;
    } else {
        const double A = R * v[Attack];
        delayEnd = 0;
        // The drawn attack covers everything before the sustain, so these ends coincide and the
        // Delay, Hold and Decay settings play no part.
        attackEnd = holdEnd = decayEnd = A;
        releaseStart = A + R * 0.05;
        releaseEnd = releaseStart + R * v[Release];
        curve = std::move(attack);
        for (auto& p : curve.points)
            p.x *= A;
        curve.xMin = 0;
        curve.xMax = releaseEnd;
        ZEnvelope& release = drawnRelease;
        for (auto& p : release.points)
            p.x = p.x * (R * v[Release]) + releaseStart;
        // A release that starts at level 0 cannot be scaled to another level and is used as drawn.
        // Otherwise an attack ending at 0.5 and a release starting at 1 give k = 0.5.
        if (!curve.points.empty() && !release.points.empty() && std::fabs(release.points[0].y) > 1e-50) {
            // The release starts at the level where the drawn attack and decay end.
            const double k = curve.points.back().y / release.points[0].y;
            release.yMin *= k;
            release.yMax *= k;
            for (auto& p : release.points)
                p.y *= k;
            release.StretchValues();
        }
        curve.points.insert(curve.points.end(), release.points.begin(), release.points.end());
        curve.ValidatePoints();
    }
    ZEnvelopeComputer built;
    built.SetEnvelope(curve);
    {
        ZSynchronizerGuard guard(guardLock);
        ++updateEnvelopeCalls;
        // The stage ends change in the same locked section as the curve, so a reader holding the
        // lock never combines new ends with an old curve.
        DelayEnd = delayEnd;
        AttackEnd = attackEnd;
        HoldEnd = holdEnd;
        DecayEnd = decayEnd;
        ReleaseStart = releaseStart;
        ReleaseEnd = releaseEnd;
        // The swaps leave the old data in the locals, which are destroyed after the guard has
        // ended.
        std::swap(envelope, curve);
        computer.Swap(built);
    }
}

double ZADSR::ValueAt(double x) {
    // Voices at different positions share this computer, so it is moved to x before every read.
    computer.Seek(x);
    return computer.GetValue(x);
}

double ZADSR::Advance(Position& position, double step) {
    const double value = ValueAt(position.x);
    // In the sustain x stands still and hold drops by 1 per call, whatever the step. With hold at
    // 2.5, two calls leave 0.5 and the third jumps to ReleaseStart, skipping the rest of the
    // curve's sustain part.
    if (position.x < DecayEnd || position.x >= ReleaseStart) {
        position.x += step;
    } else if (position.hold >= 1) {
        position.hold -= 1;
    } else {
        position.x = ReleaseStart;
    }
    return value;
}

void ZADSR::Retrigger(Position& position, double start) {
    // A position still before HoldEnd stays where it is; a finished one begins at start, and one
    // in between looks for its current level on the attack.
    if (position.x >= HoldEnd) {
        if (position.x >= ReleaseEnd) {
            position.x = start;
        } else {
            const double v = ValueAt(position.x);
            if (!CustomShape && std::fabs(values[AttackShape]) < 1e-50) {
                // An unshaped attack is inverted directly: level 0.5 on an attack from 0 to 441
                // gives x = 220.5.
                position.x = DelayEnd + v * (AttackEnd - DelayEnd);
            } else {
                double lo = DelayEnd, hi = AttackEnd, mid = (lo + hi) / 2;
                // Each pass halves the range; on a 441-sample attack twenty passes leave about
                // 0.0004 of a sample.
                for (int i = 0; i < 20; ++i) {
                    mid = (lo + hi) / 2;
                    if (ValueAt(mid) < v)
                        lo = mid;
                    else
                        hi = mid;
                }
                position.x = mid;
            }
        }
    }
    // Subtracting 1 from 1e50 changes nothing in double precision, so Advance cannot count this
    // hold down.
    position.hold = 1e50;
}

void ZADSR::ReleaseNote(Position& position, double offset) const {
    if (position.x >= ReleaseEnd) return;
    const double d = DecayEnd - position.x;
    // The count runs only in the sustain, so the samples still to go before it are taken off. At x
    // = 300 with DecayEnd 882, an offset of 10 gives 10 - 582 = -572: attack and decay play to
    // their end, then the first sustain call starts the release.
    position.hold = d > 0 ? offset - d : offset;
}

void ZADSR::Store(const ZStoreArchive& archive) {
    ZObjectStore::StoreKeptReal(archive, "Attack", values[Attack]);
    ZObjectStore::StoreKeptReal(archive, "Release", values[Release]);
    // Has to come before the branch, which on loading depends on the value just read. Only the
    // chosen form is stored; loading leaves the settings of the other as they are.
    ZObjectStore::StoreNonZeroByte(archive, "CustomShape", CustomShape);
    if (CustomShape) {
        StoreChild(archive, "EnvelopeAttack", EnvelopeAttack);
        StoreChild(archive, "EnvelopeRelease", EnvelopeRelease);
    } else {
        static const struct {
            const char* name;
            Value index;
        } stages[] = {{"Delay", Delay},           {"Hold", Hold},
                      {"Decay", Decay},           {"AttackShape", AttackShape},
                      {"DecayShape", DecayShape}, {"ReleaseShape", ReleaseShape},
                      {"Sustain", Sustain},       {"Smoothing", Smoothing}};
        for (const auto& s : stages)
            ZObjectStore::StoreKeptReal(archive, s.name, values[s.index]);
    }
    // Stage ends and curve are derived data and not stored, so they are rebuilt here at the
    // current SampleRate.
    if (archive.IsLoading()) UpdateEnvelope();
}
