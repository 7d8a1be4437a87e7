// The vector road of the channel cascades allocates nothing, from the first block on and whatever
// its length: counted with malloc and operator new replaced.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "equalizer/engine/TorvaneSectionStage.h"

#include "tests/plugin/CountingAllocator.h"

TEST(SectionAllocation, ProcessChannelsAllocatesNothing) {
#ifndef VANDREL_COUNT_ALLOCATIONS
    GTEST_SKIP() << "the sanitizer owns the allocator";
#else
    auto stage = std::make_unique<TorvaneSectionStage>();
    auto states = std::make_unique<TorvaneChannelState[]>(8);
    for (int i = 0; i < 12; ++i)
        stage->sections[i].Design(i % 9, i % 4 ? 5.0 : 0.0, 100.0 * (i + 1), 48000, 1);
    stage->activeSections = 12;
    stage->highPassOn = stage->lowPassOn = true;
    stage->highPass.DesignHighPass(30, 48000, 4);
    stage->lowPass.DesignLowPass(16000, 48000, 4);
    std::vector<std::vector<float>> buffers(8, std::vector<float>(8192, 0.1f));
    float* p[8];
    for (int c = 0; c < 8; ++c)
        p[c] = buffers[size_t(c)].data();
    counting = true;
    for (int mode = 0; mode <= 2; ++mode)
        for (int channels : {1, 2, 3, 8})
            for (int n : {1, 300, 8192}) {
                stage->parallelMode = mode;
                stage->ProcessChannels(states.get(), p, p, channels, n);
            }
    counting = false;
    EXPECT_EQ(allocations.load(), 0);
#endif
}
