// Filter states and cascade runners: loading by version, memory across redesigns, frees, the
// 1e-15 offset, counts and the band split.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "equalizer/filters/ZBiquadCascade.h"

using Section = ZAudioFilters::Filter<double>;

static std::vector<float> Noise(int n, uint32_t seed) {
    std::vector<float> v(n);
    for (float& x : v) {
        seed = seed * 214013 + 2531011;
        x = float(int((seed >> 16) & 0x7fff) - 16384) / 16384.0f;
    }
    return v;
}

// Compares the stored bits, which is stricter than ==: 0 and -0 differ, and a last-digit rounding
// difference fails. The size test comes first so that memcmp never reads past the shorter vector.
static bool SameBits(const std::vector<float>& a, const std::vector<float>& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0;
}

static Section Peak(double gain, double f, double q = 1) {
    Section s;
    s.Design(ZAudioFilters::Peak, gain, f, 48000, q);
    return s;
}

// Checks RunSection against the recursion written out by hand, starting from zero memory as a new
// state does.
TEST(FilterState, RunsDirectFormOneAndAddsTheOffset) {
    Section s = Peak(6, 2000, 0.9);
    const std::vector<float> x = Noise(64, 7);
    std::vector<float> y(64);
    ZFilterState state;
    state.RunSection(s, x.data(), y.data(), 64);
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    for (int i = 0; i < 64; ++i) {
        // The feedback terms are added, so c1 and c2 already carry the sign that the textbook form
        // would subtract.
        const double v = s.b0 * x[i] + s.b1 * x1 + s.b2 * x2 + s.c1 * y1 + s.c2 * y2;
        // The older sample of each pair is moved before the newer one is overwritten; the other
        // order would leave both equal. y1 keeps v without the offset.
        x2 = x1, x1 = x[i], y2 = y1, y1 = v;
        EXPECT_NEAR(y[i], float(v) + 1e-15f, 1e-6) << i;
    }
    // The newest input sits first in the delay line, widened to double, and the state remembers
    // which design it has loaded.
    EXPECT_EQ(state.delayLine[0], double(x[63]));
    EXPECT_EQ(state.doubled.version, s.version);
}

// Both runs are cut at sample 256, so the only difference between them is the Design call at the
// cut. That call raises the version even though its values are equal, which makes the state load
// again while its memory has to survive.
TEST(FilterState, NewVersionKeepsTheMemoryAndSameValuesContinueUninterrupted) {
    const std::vector<float> x = Noise(512, 3);
    // Uninterrupted run.
    Section a = Peak(9, 800);
    ZFilterState plain;
    std::vector<float> want(512);
    plain.RunSection(a, x.data(), want.data(), 256);
    plain.RunSection(a, x.data() + 256, want.data() + 256, 256);
    // The same, with a redesign to the same values between the blocks.
    Section b = Peak(9, 800);
    ZFilterState redesigned;
    std::vector<float> got(512);
    redesigned.RunSection(b, x.data(), got.data(), 256);
    b.Design(ZAudioFilters::Peak, 9, 800, 48000, 1);
    redesigned.RunSection(b, x.data() + 256, got.data() + 256, 256);
    // One Design inside Peak and one between the blocks make version 2; the state has followed the
    // section.
    EXPECT_EQ(redesigned.doubled.version, 2);
    EXPECT_TRUE(SameBits(got, want));

    // New taps: the memory carries over, so the output differs from a fresh start with them.
    b.Design(ZAudioFilters::Peak, -9, 1200, 48000, 2);
    // Both runs get the same input and taps. One state still remembers the end of the previous
    // block and the other starts from zeros, so the first sample already tells them apart.
    std::vector<float> carried(256), fresh(256);
    redesigned.RunSection(b, x.data(), carried.data(), 256);
    ZFilterState restart;
    restart.RunSection(b, x.data(), fresh.data(), 256);
    EXPECT_NE(carried[0], fresh[0]);
    EXPECT_NEAR(carried[255], fresh[255], 1e-3); // the two converge once the old memory fades
}

// Runs one block three times: from zero memory, with the memory of the first pass, and after Free.
// The third must equal the first bit for bit, which shows that nothing of the earlier signal is
// left.
TEST(FilterState, FreeRestartsFromZeroMemory) {
    Section s = Peak(12, 300, 4);
    const std::vector<float> x = Noise(256, 11);
    std::vector<float> first(256), again(256);
    ZFilterState state;
    state.RunSection(s, x.data(), first.data(), 256);
    state.RunSection(s, x.data(), again.data(), 256);
    EXPECT_FALSE(SameBits(first, again)); // the memory of the first block
    state.Free();
    EXPECT_EQ(state.doubled.filter, nullptr);
    // The version still equals the section's after Free, so comparing versions alone would not
    // show that the filter has to be loaded again.
    EXPECT_EQ(state.doubled.version, s.version); // versions stay
    for (double d : state.delayLine)
        EXPECT_EQ(d, 0);
    state.RunSection(s, x.data(), again.data(), 256);
    EXPECT_TRUE(SameBits(first, again));

    // Destroy on a set must have the effect of Free on each of its states, so all four are given
    // memory first and then looked at.
    ZFilterStatesT<4> set;
    for (int i = 0; i < 4; ++i)
        set[i].RunSection(s, x.data(), again.data(), 256);
    set.Destroy();
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(set[i].doubled.filter, nullptr);
        EXPECT_EQ(set[i].delayLine[2], 0);
    }
}

// The section's precision and the buffers' precision together choose the slot: a double section on
// float buffers uses doubled, a float section uses single, and double buffers use wide. One state
// per combination keeps their memories apart.
TEST(FilterState, OtherPrecisionSlotsFilterTheSameSection) {
    Section d = Peak(6, 1000, 2);
    ZAudioFilters::Filter<float> f;
    f.Design(ZAudioFilters::Peak, 6, 1000, 48000, 2);
    const std::vector<float> x = Noise(256, 5);
    std::vector<float> viaDouble(256), viaSingle(256);
    std::vector<double> wideIn(x.begin(), x.end()), wideOut(256);
    ZFilterState a, b, c;
    a.RunSection(d, x.data(), viaDouble.data(), 256);
    b.RunSection(f, x.data(), viaSingle.data(), 256);
    c.RunSection(d, wideIn.data(), wideOut.data(), 256);
    EXPECT_NE(b.single.filter, nullptr);
    EXPECT_NE(c.wide.filter, nullptr);
    for (int i = 0; i < 256; ++i) {
        // The single-precision path gets the looser bound because its coefficients are rounded to
        // float as well; the wide path differs far less.
        EXPECT_NEAR(viaSingle[i], viaDouble[i], 1e-4) << i;
        EXPECT_NEAR(wideOut[i], viaDouble[i], 1e-6) << i;
    }
    c.Free();
    EXPECT_EQ(c.wide.filter, nullptr);
}

// Each run needs its own states, since a second run through s1 would start from the memory of the
// first and differ for that reason alone.
TEST(BiquadCascade, SerialRunInPlaceEqualsSeparateBuffers) {
    ZAudioFilters::BiquadCascade c;
    c.DesignHighPass(150, 48000, 6);
    const std::vector<float> x = Noise(300, 9);
    std::vector<float> out(300), inPlace = x;
    ZFilterStates s1, s2;
    c.Run(s1, x.data(), out.data(), 300);
    c.Run(s2, inPlace.data(), inPlace.data(), 300);
    EXPECT_TRUE(SameBits(out, inPlace));
    // Section by section through separate states gives the same.
    std::vector<float> chain = x;
    ZFilterStates s3;
    // Each pass reads what the one before it wrote, so this is the serial order that Run has to
    // reproduce, with state i belonging to section i.
    for (int i = 0; i < c.count; ++i)
        s3[i].RunSection(c.sections[i], chain.data(), chain.data(), 300);
    EXPECT_TRUE(SameBits(out, chain));
}

// With no sections the input is not copied to the output either, so a caller that wants the signal
// passed through has to copy it. The 42 marks samples that were never written.
TEST(BiquadCascade, CountZeroWritesNothing) {
    ZAudioFilters::BiquadCascade c;
    c.count = 0;
    std::vector<float> x = Noise(32, 1), y(32, 42.0f);
    ZFilterStates s;
    c.Run(s, x.data(), y.data(), 32);
    for (float v : y)
        EXPECT_EQ(v, 42.0f);
}

// Zeros go in, but each section adds its offset and hands it to the next, so the recursion settles
// on small positive values instead of decaying into subnormal floats, which begin below about
// 1.2e-38.
TEST(BiquadCascade, SilenceStaysAtOrAboveTheOffset) {
    ZAudioFilters::BiquadCascade c;
    const double gains[] = {6, -12, 3, -24, 12};
    for (int i = 0; i < 5; ++i)
        c.sections[i].Design(i == 0 ? 1 : 0, gains[i], 200.0 * (i + 1), 48000, 2);
    c.count = 5;
    std::vector<float> y(4096, 0.0f);
    ZFilterStates s;
    for (int b = 0; b < 8; ++b) {
        // Run works in place, so the last block's output has to be cleared to make the input
        // silent again; the states carry on through all 32768 samples.
        std::fill(y.begin(), y.end(), 0.0f);
        c.Run(s, y.data(), y.data(), 4096);
        for (float v : y)
            ASSERT_GE(v, 1e-15f);
    }
    for (float v : y)
        EXPECT_TRUE(std::isnormal(v));
}

// The capacity of a cascade and of its states must not influence the result: the same low pass is
// designed into three sizes and compared bit for bit.
TEST(BiquadCascade, SmallCascadesRunLikeTheLargeOne) {
    ZAudioFilters::BiquadCascade big;
    ZAudioFilters::BiquadCascade2 two;
    ZAudioFilters::BiquadCascade4 four;
    big.DesignLowPass(3000, 48000, 2);
    two.DesignLowPass(3000, 48000, 2);
    four.DesignLowPass(3000, 48000, 2);
    const std::vector<float> x = Noise(128, 2);
    std::vector<float> a(128), b(128), c(128);
    ZFilterStates sa;
    ZFilterStatesT<2> sb;
    ZFilterStatesT<4> sc;
    big.Run(sa, x.data(), a.data(), 128);
    two.Run(sb, x.data(), b.data(), 128);
    four.Run(sc, x.data(), c.data(), 128);
    EXPECT_TRUE(SameBits(a, b));
    EXPECT_TRUE(SameBits(a, c));
}

TEST(BiquadCascade, SplitSendsEvenSectionsToTheFirstAndOddToTheSecond) {
    ZAudioFilters::BiquadSplit split;
    // Each section gets its own frequency and q, and the two parities get different types, so a
    // section sent to the wrong branch or run out of order changes the output.
    for (int i = 0; i < 8; ++i)
        split.sections[i].Design(i % 2 ? 4 : 3, 0, 500.0 + 300 * i, 48000, 0.5 + 0.2 * i);
    const std::vector<float> x = Noise(200, 4);
    // Builds the expected branch one section at a time: first = 0 takes sections 0, 2, 4 and 6,
    // first = 1 takes 1, 3, 5 and 7, both starting from the unfiltered input.
    auto chain = [&](int first) {
        std::vector<float> v = x;
        ZFilterState st[4];
        for (int j = 0; j < 4; ++j)
            st[j].RunSection(split.sections[first + 2 * j], v.data(), v.data(), 200);
        return v;
    };
    const std::vector<float> wantFirst = chain(0), wantSecond = chain(1);

    ZFilterStatesT<8> states;
    std::vector<float> first(200), second(200);
    split.RunSplit(states.Get(), x.data(), first.data(), second.data(), 200);
    EXPECT_TRUE(SameBits(first, wantFirst));
    EXPECT_TRUE(SameBits(second, wantSecond));

    // The source may be the first destination.
    ZFilterStatesT<8> again;
    std::vector<float> shared = x, other(200);
    // The first branch overwrites the source here, so the second is right only if it gets the
    // input samples before they are replaced.
    split.RunSplit(again.Get(), shared.data(), shared.data(), other.data(), 200);
    EXPECT_TRUE(SameBits(shared, wantFirst));
    EXPECT_TRUE(SameBits(other, wantSecond));
}
