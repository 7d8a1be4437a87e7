// Once the first sub-blocks have grown the work buffers, no mode allocates.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tests/plugin/CountingAllocator.h"
#include "tests/shell/lfo/LFOFixture.h"

using namespace lfotest;

TEST(LFOAlloc, NoModeAllocatesPerSubBlock) {
#ifndef VANDREL_COUNT_ALLOCATIONS
    GTEST_SKIP() << "the sanitizer owns the allocator";
#else
    const int32_t modes[] = {ZLFOModeNormal, ZLFOModeEnvelope, ZLFOModeMIDIEnvelope, ZLFOModeRandom,
                             ZLFOModePitch};
    for (int32_t mode : modes) {
        Rig rig(48000);
        rig.Target(0, 0);
        rig.Target(1, 1);
        rig.lfo.mode = mode;
        ZSideChainSettings& sc = rig.lfo.follower.sideChain;
        sc.DynamicsPsychoAcousticPrefiltering = 1;
        sc.ThreePhaseFiltering = 1;
        sc.SideChainEqEnabled = 1;
        rig.lfo.follower.bandpassMax.v.real.value = std::log10(5000.0);
        rig.lfo.follower.settings.TrueRMS = 1;
        rig.lfo.follower.rmsLength.v.real.value = 0.005;
        rig.lfo.ApplyDetectorSettings();
        std::vector<float> x(256);
        for (int i = 0; i < 256; ++i)
            x[size_t(i)] = float(0.4 * std::sin(0.05 * i));
        float* in[16] = {x.data(), x.data()};
        // Grows the work buffers; the pitch detector sets up its transform with its first frame.
        for (int b = 0; b < 40; ++b)
            rig.Run(256, in);
        for (TestParameter* p : rig.plugin.parameters)
            p->writes.reserve(1000); // the test parameters record every write
        allocations = 0;
        counting = true;
        for (int b = 0; b < 50; ++b)
            rig.Run(256, in);
        counting = false;
        EXPECT_EQ(allocations.load(), 0) << mode;
    }
#endif
}
