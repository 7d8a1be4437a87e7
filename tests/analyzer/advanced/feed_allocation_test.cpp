// The audio thread's feed allocates nothing once the settings are applied, with every slot, both
// inputs, the sonogram and the comparison on.

#include <gtest/gtest.h>

#include "tests/analyzer/advanced/AdvancedKit.h"
#include "tests/plugin/CountingAllocator.h"

namespace {

TEST(AdvancedFeedAllocation, FeedingEverythingAllocatesNothing) {
#ifndef VANDREL_COUNT_ALLOCATIONS
    GTEST_SKIP() << "the sanitizer owns the allocator";
#else
    for (int32_t mode : {Advanced::LeftAndRight, Advanced::Mix}) {
        ShownAnalyzer s;
        Advanced& a = s.analyzer;
        for (auto& slot : a.slots)
            slot.enabled = true;
        a.channelMode = mode;
        a.sonogramEnabled = true;
        a.comparison.enabled = true;
        a.superResolution = true;
        a.ApplySettings(96000, true);
        s.Paint(); // the sonogram's ring gets its rows and pending lines
        const std::vector<float> sine = LoadSignal("sine_1k.wav");
        std::vector<float> right(sine.size(), 0.25f), third(sine.size(), -0.5f);
        float* channels[3] = {const_cast<float*>(sine.data()), right.data(), third.data()};
        counting = true;
        for (int block = 0; block + 64 <= int(sine.size()); block += 64) {
            float* at[3] = {channels[0] + block, channels[1] + block, channels[2] + block};
            a.Feed(at, 64, mode == Advanced::Mix ? 3 : 2);
        }
        a.FeedSilence(10000);
        counting = false;
        EXPECT_EQ(allocations.load(), 0) << mode;
        allocations = 0;
        EXPECT_GT(a.GetSonogram().GetPendingCount(), 0);
    }
#endif
}

} // namespace
