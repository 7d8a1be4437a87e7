// The ADSR: stage boundaries and points, playing positions, the custom shape and its storage.

#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "core/ZLock.h"
#include "io/ZStoreArchive.h"
#include "shell/objects/ZADSR.h"
#include "tests/io/xml_test_util.h"

namespace {

using xmltest::Dump;

// An ADSR with its curve built. Settings are changed through the callback because it runs before
// UpdateEnvelope; a value changed later would not show in the curve until the next rebuild.
struct Built {
    ZADSR adsr;
    explicit Built(void (*setup)(ZADSR&) = nullptr) {
        if (setup) setup(adsr);
        adsr.UpdateEnvelope();
    }
    // Seeks before reading, so the tests can jump between stages in any order.
    double ValueAt(double x) {
        adsr.computer.Seek(x);
        return adsr.computer.GetValue(x);
    }
};

TEST(ADSRBuild, DefaultStages) {
    Built b;
    const ZADSR& a = b.adsr;
    // Boundaries are in samples: an attack of 0.01 gives 441, hence 44100 per second. Decay adds
    // 441, the sustain takes 2205 in the curve and the release of 0.05 another 2205.
    EXPECT_DOUBLE_EQ(a.AttackEnd, 441);
    EXPECT_DOUBLE_EQ(a.DecayEnd, 882);
    EXPECT_DOUBLE_EQ(a.ReleaseStart, 3087);
    EXPECT_DOUBLE_EQ(a.ReleaseEnd, 5292);
    ASSERT_EQ(a.envelope.GetPointCount(), 5); // no delay-end, no hold-end point
    EXPECT_DOUBLE_EQ(a.envelope.xMax, 5292);
    EXPECT_DOUBLE_EQ(b.ValueAt(220.5), 0.5);
    EXPECT_DOUBLE_EQ(b.ValueAt(441), 1);
    EXPECT_DOUBLE_EQ(b.ValueAt(2000), 0.5);
    // Past the release end at 5292 the last level, 0, stays.
    EXPECT_DOUBLE_EQ(b.ValueAt(6000), 0);
}

// Counted from the default five points: a full sustain saves one, a delay or a hold adds one each.
// All three together give 5 - 1 + 1 + 1 = 6.
TEST(ADSRBuild, OptionalPoints) {
    struct Case {
        void (*setup)(ZADSR&);
        int points;
    };
    const Case cases[] = {
        {[](ZADSR& a) { a.values[ZADSR::Sustain] = 1; }, 4},
        {[](ZADSR& a) { a.values[ZADSR::Delay] = 0.01; }, 6},
        {[](ZADSR& a) { a.values[ZADSR::Hold] = 0.01; }, 6},
        {[](ZADSR& a) {
             a.values[ZADSR::Delay] = 0.01;
             a.values[ZADSR::Hold] = 0.01;
             a.values[ZADSR::Sustain] = 1;
         },
         6},
    };
    for (const Case& c : cases) {
        Built b(c.setup);
        EXPECT_EQ(b.adsr.envelope.GetPointCount(), c.points);
    }
    Built sustained(cases[0].setup);
    EXPECT_DOUBLE_EQ(sustained.ValueAt(1500), 1); // held at 1 until the release
    Built delayed(cases[1].setup);
    EXPECT_DOUBLE_EQ(delayed.adsr.DelayEnd, 441);
    EXPECT_DOUBLE_EQ(delayed.ValueAt(300), 0);
    // The delay moves the attack to 441..882, so its middle is at 661.5.
    EXPECT_DOUBLE_EQ(delayed.ValueAt(441 + 220.5), 0.5);
}

TEST(ADSRPlay, AdvanceHoldsTheSustain) {
    Built b;
    // The hold counts calls, not samples: 3 lasts for three calls although each asks for a step of
    // 10.
    ZADSR::Position p{b.adsr.DecayEnd, 3};
    for (int i = 0; i < 3; ++i) {
        EXPECT_DOUBLE_EQ(b.adsr.Advance(p, 10), 0.5);
        EXPECT_DOUBLE_EQ(p.x, 882) << i;
    }
    // With the hold used up, this call jumps to the release start without adding its step; the
    // next one moves by 10.
    b.adsr.Advance(p, 10);
    EXPECT_DOUBLE_EQ(p.x, 3087);
    b.adsr.Advance(p, 10);
    EXPECT_DOUBLE_EQ(p.x, 3097);
    ZADSR::Position attack{100, 0};
    // The returned level belongs to the position before the step, here 100, and not to 101.
    EXPECT_NEAR(b.adsr.Advance(attack, 1), 100.0 / 441, 1e-12);
    EXPECT_DOUBLE_EQ(attack.x, 101);
}

TEST(ADSRPlay, RetriggerFindsTheLevelOnTheAttack) {
    Built linear;
    ZADSR::Position p{3087 + 1102.5, 0}; // half-way down the release: level 0.25
    linear.adsr.Retrigger(p, 0);
    // The release falls from 0.5 to 0 over 2205 samples, so 1102.5 samples in the level is 0.25.
    // The linear attack has that level at 110.25, and restarting there avoids a jump.
    EXPECT_DOUBLE_EQ(p.x, 0.25 * 441);
    EXPECT_EQ(p.hold, 1e50);

    Built shaped([](ZADSR& a) { a.values[ZADSR::AttackShape] = 0.6; });
    const double level = shaped.ValueAt(4000);
    ZADSR::Position q{4000, 0};
    shaped.adsr.Retrigger(q, 0);
    EXPECT_GT(q.x, 0);
    EXPECT_LT(q.x, 441);
    // Twenty halvings of 441 samples leave about 0.0004 of a sample, so the level is compared with
    // a tolerance.
    EXPECT_NEAR(shaped.ValueAt(q.x), level, 1e-5); // bisection on 441 samples, 20 steps

    // After the end there is no level to match, so the note starts at the given offset, 12. A note
    // still in its attack stays where it is.
    ZADSR::Position ended{6000, 0};
    linear.adsr.Retrigger(ended, 12);
    EXPECT_DOUBLE_EQ(ended.x, 12);
    ZADSR::Position early{200, 0};
    linear.adsr.Retrigger(early, 12);
    EXPECT_DOUBLE_EQ(early.x, 200);
    EXPECT_EQ(early.hold, 1e50);
}

TEST(ADSRPlay, ReleaseOffsets) {
    Built b;
    ZADSR::Position p{100, 1e50};
    b.adsr.ReleaseNote(p, 10);
    // From 100 to the decay's end at 882 are 782 samples, which gives -772: the offset runs out
    // before the sustain begins.
    EXPECT_DOUBLE_EQ(p.hold, 10 - 782.0); // the rest of the decay counts against the offset
    p = {1000, 1e50};
    b.adsr.ReleaseNote(p, 10);
    EXPECT_DOUBLE_EQ(p.hold, 10);
    p = {6000, 7};
    b.adsr.ReleaseNote(p, 10);
    // Past the end of the curve a release leaves the hold untouched.
    EXPECT_DOUBLE_EQ(p.hold, 7);
}

TEST(ADSRCustom, BuildsFromTheDrawnShapes) {
    Built b([](ZADSR& a) { a.CustomShape = 1; });
    const ZADSR& a = b.adsr;
    EXPECT_DOUBLE_EQ(a.DelayEnd, 0);
    // One drawn shape covers attack and decay together, so the decay ends after the attack time
    // alone, at 441 instead of 882.
    EXPECT_DOUBLE_EQ(a.DecayEnd, 441);
    EXPECT_DOUBLE_EQ(a.ReleaseStart, 441 + 2205);
    EXPECT_DOUBLE_EQ(a.ReleaseEnd, 441 + 2205 + 2205);
    ASSERT_EQ(a.envelope.GetPointCount(), 5);
    // Drawn x values run from 0 to 1 and are stretched by the stage's length: 0.5 * 441 = 220.5,
    // and the release ends at 2646 + 2205 = 4851. Its first level, 1, is scaled by 0.5 to meet the
    // attack shape's last.
    const double xs[] = {0, 220.5, 441, 2646, 4851};
    const double ys[] = {0, 1, 0.5, 0.5, 0}; // the release is scaled to start at the decay's end
    for (int i = 0; i < 5; ++i) {
        EXPECT_DOUBLE_EQ(a.envelope.points[size_t(i)].x, xs[i]) << i;
        EXPECT_DOUBLE_EQ(a.envelope.points[size_t(i)].y, ys[i]) << i;
    }
    EXPECT_DOUBLE_EQ(a.envelope.xMax, 4851);

    Built zeroStart([](ZADSR& a) {
        a.CustomShape = 1;
        // No factor can bring a first level of 0 up to 0.5, so these points keep their drawn
        // heights and the curve steps down at the release start.
        a.EnvelopeRelease.points = {ZEnvelope::Point(0, 0), ZEnvelope::Point(1, 1)};
    });
    const auto& pts = zeroStart.adsr.envelope.points;
    ASSERT_EQ(pts.size(), 5u);
    EXPECT_DOUBLE_EQ(pts[3].y, 0); // appended unmatched
    EXPECT_DOUBLE_EQ(pts[4].y, 1);
}

TEST(ADSRCustom, RebuildsUnderTheOwnersLock) {
    ZLock lock;
    ZADSR a;
    a.lock = &lock;
    a.UpdateEnvelope(); // a re-entrant lock the caller may already hold
    // The same thread holds the lock during this rebuild, so a lock that is not re-entrant would
    // hang the test here.
    ZSynchronizerGuard held(lock);
    a.UpdateEnvelope();
    EXPECT_DOUBLE_EQ(a.ReleaseEnd, 5292);
}

TEST(ADSRStore, StageSettingsAndCustomShape) {
    ZADSR a;
    ZXmlItem item;
    item.SetName("MIDIEnvelope");
    a.Store(ZStoreArchive(ZStoreArchive::Save, &item));
    // Stage settings are written even when 0, while a CustomShape of 0 is left out.
    EXPECT_EQ(Dump(item), "MIDIEnvelope[] Attack=0.01 AttackShape=0 Decay=0.01 DecayShape=0 Delay=0 Hold=0 "
                          "Release=0.05 ReleaseShape=0 Smoothing=0 Sustain=0.5\n");
    ZADSR custom;
    custom.CustomShape = 1;
    ZXmlItem c;
    c.SetName("MIDIEnvelope");
    custom.Store(ZStoreArchive(ZStoreArchive::Save, &c));
    // Only the two times that stretch the drawn shapes are written, not the other stage settings.
    // A point omits a coordinate of 0, so the first attack point has just its flags.
    EXPECT_EQ(Dump(c), "MIDIEnvelope[] Attack=0.01 CustomShape=1 Release=0.05\n"
                       "  EnvelopeAttack[]\n"
                       "    Point[] Flags=13\n"
                       "    Point[] Flags=12 x=0.5 y=1\n"
                       "    Point[] Flags=13 x=1 y=0.5\n"
                       "  EnvelopeRelease[]\n"
                       "    Point[] Flags=13 y=1\n"
                       "    Point[] Flags=13 x=1\n");

    // Loading: absent stage settings are kept, the curve is rebuilt.
    ZXmlItem in;
    xmltest::LoadText(in, "<MIDIEnvelope Attack=\"0.02\" Sustain=\"0.25\"/>");
    ZADSR b;
    // Differs from the default 0.01, so the check below can tell a kept value from a reset one.
    b.values[ZADSR::Decay] = 0.03;
    b.Store(ZStoreArchive(ZStoreArchive::Load, &in));
    EXPECT_DOUBLE_EQ(b.values[ZADSR::Attack], 0.02);
    EXPECT_DOUBLE_EQ(b.values[ZADSR::Decay], 0.03);
    EXPECT_DOUBLE_EQ(b.values[ZADSR::Release], 0.05);
    EXPECT_DOUBLE_EQ(b.values[ZADSR::Sustain], 0.25);
    // Shows that loading rebuilt the curve: 0.02 * 44100 = 882.
    EXPECT_DOUBLE_EQ(b.AttackEnd, 882);

    // A custom shape loads its envelopes and not the stage settings.
    ZXmlItem d;
    xmltest::LoadText(d, "<MIDIEnvelope CustomShape=\"1\" Sustain=\"0.9\"><EnvelopeRelease>"
                         "<Point Flags=\"13\" y=\"1\"/><Point Flags=\"12\" x=\"0.5\" y=\"0.2\"/>"
                         "<Point Flags=\"13\" x=\"1\"/></EnvelopeRelease></MIDIEnvelope>");
    ZADSR e;
    e.Store(ZStoreArchive(ZStoreArchive::Load, &d));
    EXPECT_EQ(e.CustomShape, 1);
    // The 0.9 in the text is ignored and the default stays.
    EXPECT_DOUBLE_EQ(e.values[ZADSR::Sustain], 0.5);
    EXPECT_EQ(e.EnvelopeRelease.GetPointCount(), 3);
    EXPECT_EQ(e.EnvelopeAttack.GetPointCount(), 3); // absent child: kept
    // Three kept attack points and three loaded release points, joined without merging any.
    EXPECT_EQ(e.envelope.GetPointCount(), 6);
}

} // namespace
