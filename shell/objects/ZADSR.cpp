#include "shell/objects/ZADSR.h"

#include <cmath>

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
    EnvelopeAttack.points = {ZEnvelope::Point(0, 0), ZEnvelope::Point(0.5, 1), ZEnvelope::Point(1, 0.5)};
    EnvelopeAttack.points[0].flags |= ZEnvelope::Point::FixedX;
    EnvelopeAttack.points[2].flags |= ZEnvelope::Point::FixedX;
    EnvelopeRelease.points = {ZEnvelope::Point(0, 1), ZEnvelope::Point(1, 0)};
    EnvelopeRelease.points[0].flags |= ZEnvelope::Point::FixedX;
    EnvelopeRelease.points[1].flags |= ZEnvelope::Point::FixedX;
}

void ZADSR::UpdateEnvelope() {
    ZSynchronizerGuard guard(lock);
    ++updateEnvelopeCalls;
    const double R = SampleRate;
    if (!CustomShape) {
        DelayEnd = R * values[Delay];
        AttackEnd = DelayEnd + R * values[Attack];
        HoldEnd = AttackEnd + R * values[Hold];
        DecayEnd = HoldEnd + R * values[Decay];
        // The sustain always lasts 0.05 s of curve.
        ReleaseStart = DecayEnd + R * 0.05;
        ReleaseEnd = ReleaseStart + R * values[Release];
        const double s = values[Smoothing];
        const double sustain = values[Sustain];
        auto& pts = envelope.points;
        pts.clear();
        pts.push_back(StagePoint(0, 0, -values[AttackShape], 0, 0));
        if (DelayEnd > 0) pts.push_back(StagePoint(DelayEnd, 0, -values[AttackShape], s, s));
        pts.push_back(StagePoint(AttackEnd, 1, values[DecayShape], s, s));
        if (HoldEnd - 1e-20 > AttackEnd) pts.push_back(StagePoint(HoldEnd, 1, values[DecayShape], s, s));
        if (std::fabs(sustain - 1) >= 1e-50) pts.push_back(StagePoint(DecayEnd, sustain, 0, s, 0));
        pts.push_back(StagePoint(ReleaseStart, sustain, values[ReleaseShape], 0, 0));
        pts.push_back(StagePoint(ReleaseEnd, 0, 0, 0, 0));
        envelope.xMin = 0;
        envelope.xMax = ReleaseEnd;
    } else {
        const double A = R * values[Attack];
        DelayEnd = 0;
        AttackEnd = HoldEnd = DecayEnd = A;
        ReleaseStart = A + R * 0.05;
        ReleaseEnd = ReleaseStart + R * values[Release];
        envelope = EnvelopeAttack;
        for (auto& p : envelope.points)
            p.x *= A;
        envelope.xMin = 0;
        envelope.xMax = ReleaseEnd;
        ZEnvelope release = EnvelopeRelease;
        for (auto& p : release.points)
            p.x = p.x * (R * values[Release]) + ReleaseStart;
        if (!envelope.points.empty() && !release.points.empty() && std::fabs(release.points[0].y) > 1e-50) {
            // The release starts at the level where the drawn attack and decay end.
            const double k = envelope.points.back().y / release.points[0].y;
            release.yMin *= k;
            release.yMax *= k;
            for (auto& p : release.points)
                p.y *= k;
            release.StretchValues();
        }
        envelope.points.insert(envelope.points.end(), release.points.begin(), release.points.end());
        envelope.ValidatePoints();
    }
    computer.SetEnvelope(envelope);
}

double ZADSR::ValueAt(double x) {
    computer.Seek(x);
    return computer.GetValue(x);
}

double ZADSR::Advance(Position& position, double step) {
    const double value = ValueAt(position.x);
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
    if (position.x >= HoldEnd) {
        if (position.x >= ReleaseEnd) {
            position.x = start;
        } else {
            const double v = ValueAt(position.x);
            if (!CustomShape && std::fabs(values[AttackShape]) < 1e-50) {
                position.x = DelayEnd + v * (AttackEnd - DelayEnd);
            } else {
                double lo = DelayEnd, hi = AttackEnd, mid = (lo + hi) / 2;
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
    position.hold = 1e50;
}

void ZADSR::ReleaseNote(Position& position, double offset) const {
    if (position.x >= ReleaseEnd) return;
    const double d = DecayEnd - position.x;
    position.hold = d > 0 ? offset - d : offset;
}

void ZADSR::Store(const ZStoreArchive& archive) {
    ZObjectStore::StoreKeptReal(archive, "Attack", values[Attack]);
    ZObjectStore::StoreKeptReal(archive, "Release", values[Release]);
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
    if (archive.IsLoading()) UpdateEnvelope();
}
