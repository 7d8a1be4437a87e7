// The channel cascade: serial and parallel band stages, shared and separate buffers, the graph
// cascades and the frees of a format change.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "equalizer/engine/TorvaneSectionStage.h"

// A fixed generator: the same seed gives the same samples, so a test can build its input again for
// comparison, and different seeds keep channels apart.
static std::vector<float> Noise(int n, uint32_t seed) {
    std::vector<float> v(n);
    for (float& x : v) {
        seed = seed * 214013 + 2531011;
        // The cast to int comes before the subtraction, which would wrap around in unsigned
        // arithmetic. The 15 bits give values from -1 up to just under 1, so 0 becomes -1.
        x = float(int((seed >> 16) & 0x7fff) - 16384) / 16384.0f;
    }
    return v;
}

// Stricter than comparing floats: 0 and -0 count as different. The size check comes first and
// keeps memcmp inside both buffers.
static bool SameBits(const std::vector<float>& a, const std::vector<float>& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0;
}

// The stage and its channel state are large; keep them off the stack.
struct Fixture {
    std::unique_ptr<TorvaneSectionStage> stage = std::make_unique<TorvaneSectionStage>();
    std::unique_ptr<TorvaneChannelState> channel = std::make_unique<TorvaneChannelState>();

    void Sections(int count, double gain) {
        for (int i = 0; i < count; ++i)
            stage->sections[i].Design(ZAudioFilters::Peak, gain, 500.0 * (i + 1), 48000, 1);
        stage->activeSections = count;
    }
    // The channel state lives in the fixture, so a second call continues from the filter memory of
    // the first. A separate output starts as zeros, which exposes samples the stage fails to
    // write.
    std::vector<float> Run(const std::vector<float>& x, bool shared) {
        std::vector<float> out(x.size(), 0.0f);
        if (shared) {
            out = x;
            stage->ProcessChannel(*channel, out.data(), out.data(), int(out.size()));
        } else {
            stage->ProcessChannel(*channel, x.data(), out.data(), int(x.size()));
        }
        return out;
    }
};

// Mode 2 is the plain sum, so three unity branches give 3x. Mode 1 compensates for the number of
// branches and must return x.
TEST(SectionStage, ParallelModesOfUnitySectionsWithSeparateAndSharedBuffers) {
    const std::vector<float> x = Noise(300, 1);
    struct Case {
        int mode;
        float scale;
    };
    for (const Case c : {Case{1, 1.0f}, Case{2, 3.0f}})
        for (bool shared : {false, true}) {
            Fixture f;
            f.Sections(3, 0); // 0 dB peaks: unity apart from the offsets
            f.stage->parallelMode = c.mode;
            const std::vector<float> y = f.Run(x, shared);
            for (size_t i = 0; i < x.size(); ++i)
                ASSERT_NEAR(y[i], c.scale * x[i], 1e-6)
                    << "mode " << c.mode << " shared " << shared << " " << i;
        }
}

TEST(SectionStage, ParallelBranchesEachFilterTheInput) {
    const std::vector<float> x = Noise(256, 2);
    // With a shared buffer the first branch must not overwrite the input that the later branches
    // still have to read.
    for (bool shared : {false, true}) {
        Fixture f;
        f.Sections(3, 9);
        f.stage->parallelMode = 2;
        const std::vector<float> y = f.Run(x, shared);
        // Reference: each section alone on the input, summed.
        std::vector<float> want(256, 0.0f), branch(256);
        for (int i = 0; i < 3; ++i) {
            // A new state per branch, matching the stage's sections, which also start without
            // memory.
            ZFilterState st;
            st.RunSection(f.stage->sections[i], x.data(), branch.data(), 256);
            for (int j = 0; j < 256; ++j)
                want[j] += branch[j];
        }
        // The reference rounds each branch to float before adding it, so the comparison allows a
        // tolerance instead of asking for equal bits.
        for (int j = 0; j < 256; ++j)
            ASSERT_NEAR(y[j], want[j], 1e-5) << shared << " " << j;
    }
}

TEST(SectionStage, SerialRunsTheTableInOrderInPlaceOrNot) {
    const std::vector<float> x = Noise(256, 3);
    // Two fixtures, because a second run on one of them would start from the first run's filter
    // memory.
    Fixture a, b;
    a.Sections(4, -6);
    b.Sections(4, -6);
    const std::vector<float> separate = a.Run(x, false), shared = b.Run(x, true);
    EXPECT_TRUE(SameBits(separate, shared));
    std::vector<float> want = x;
    // Running each section over the whole block before the next one must give the stage's exact
    // bits, rounding included.
    for (int i = 0; i < 4; ++i) {
        ZFilterState st;
        st.RunSection(a.stage->sections[i], want.data(), want.data(), 256);
    }
    EXPECT_TRUE(SameBits(separate, want));
}

TEST(SectionStage, NothingToRunCopiesExactly) {
    const std::vector<float> x = Noise(100, 4);
    Fixture f;
    EXPECT_TRUE(SameBits(f.Run(x, false), x));
    // A disabled engine skips its sections too.
    f.Sections(3, 12);
    // The 12 dB peaks would change the signal clearly if they ran, and the input must still be
    // copied to a separate output.
    f.stage->enabled = false;
    EXPECT_TRUE(SameBits(f.Run(x, false), x));
    EXPECT_TRUE(SameBits(f.Run(x, true), x));
}

TEST(SectionStage, GraphCascadesFollowTheBandStage) {
    const std::vector<float> x = Noise(512, 5);
    Fixture f;
    f.Sections(2, 6);
    f.stage->highPassOn = true;
    f.stage->lowPassOn = true;
    f.stage->highPass.DesignHighPass(100, 48000, 2);
    f.stage->lowPass.DesignLowPass(5000, 48000, 3);
    const std::vector<float> y = f.Run(x, false);
    std::vector<float> want = x;
    // Comparing bits also pins the order of the stages, bands, then high-pass, then low-pass,
    // since another order would round differently.
    ZFilterState s0, s1;
    s0.RunSection(f.stage->sections[0], want.data(), want.data(), 512);
    s1.RunSection(f.stage->sections[1], want.data(), want.data(), 512);
    ZFilterStates hp, lp;
    f.stage->highPass.Run(hp, want.data(), want.data(), 512);
    f.stage->lowPass.Run(lp, want.data(), want.data(), 512);
    EXPECT_TRUE(SameBits(y, want));

    // With no band section the cascades read the input itself.
    Fixture g;
    g.stage->lowPassOn = true;
    g.stage->lowPass.DesignLowPass(5000, 48000, 3);
    std::vector<float> only = x;
    ZFilterStates lp2;
    g.stage->lowPass.Run(lp2, only.data(), only.data(), 512);
    EXPECT_TRUE(SameBits(g.Run(x, false), only));
}

TEST(SectionStage, FreeRestartsBandSectionsAndKeepsTheGraphStates) {
    const std::vector<float> x = Noise(256, 6);
    Fixture f;
    f.Sections(3, 9);
    f.stage->highPassOn = true;
    f.stage->highPass.DesignHighPass(200, 48000, 2);
    f.Run(x, false);
    const double hpMemory = f.channel->highPass[0].delayLine[2];
    // A zero here would make the last check below pass without proving that the memory was kept.
    ASSERT_NE(hpMemory, 0);
    TorvaneSectionStage::FreeFilterStates(*f.channel);
    // The loop covers the channel's whole section array, not just the three sections that ran.
    for (const ZFilterState& s : f.channel->sections) {
        EXPECT_EQ(s.doubled.filter, nullptr);
        EXPECT_EQ(s.delayLine[2], 0);
    }
    // The high-pass keeps both its filter link and its memory, so it can continue without a
    // restart.
    EXPECT_NE(f.channel->highPass[0].doubled.filter, nullptr);
    EXPECT_EQ(f.channel->highPass[0].delayLine[2], hpMemory);
}
