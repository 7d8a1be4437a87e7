// The built plug-in under a host's threads while audio runs (tests/host/ConcurrentLoad.h): random
// parameters, state saves and loads and text queries beside 256-sample blocks, for a fixed time
// with a fixed seed and on until every thread has had its turns. Whatever the other threads do,
// every sample that comes out is finite. Block times are the benchmark's
// (bench/host/realtime_bench.cpp).
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "tests/host/ConcurrentLoad.h"
#include "tests/host/HostLibrary.h"

namespace {

TEST(HostThreads, FourThreadsLeaveEverySampleFinite) {
    void* library = hostlib::Open(VANDREL_PLUGIN_PATH);
    ASSERT_NE(library, nullptr) << dlerror();
    auto main = hostlib::Find<AEffect* (*)(audioMasterCallback)>(library, "VSTPluginMain");
    ASSERT_NE(main, nullptr);
    for (uint32_t seed : {11u, 2027u}) {
        SCOPED_TRACE(seed);
        AEffect* e = main(host2::Callback);
        ASSERT_NE(e, nullptr);
        host2::Start(e, 44100, hostload::BlockFrames);
        // Every thread's turns are counted, not timed: a loaded machine runs longer for them. The
        // limit is only there for a thread that never gets its turn; a quiet machine meets the
        // quota in well under the three seconds.
        hostload::Options options;
        options.quota = {100, 100, 10, 100, 200.0};
        const hostload::Result r = hostload::Run(e, 3.0, seed, options);
        EXPECT_EQ(r.nonFinite, 0);
        EXPECT_GE(r.blocks, options.quota.blocks);
        EXPECT_GE(r.parameterSets, options.quota.parameterSets);
        EXPECT_GE(r.stateRounds, options.quota.stateRounds);
        EXPECT_GE(r.textQueries, options.quota.textQueries);
        // The instance still answers and processes after the load.
        EXPECT_FALSE(host2::Chunk(e).empty());
        host2::Stop(e);
    }
}

// A write that meets a block waits for the lock instead of the host's thread; the host still reads
// back what it wrote at once, and a state saved right after holds it. The audio thread runs
// blocks back to back, so that most writes meet one. The parameters are those whose value reads
// back exactly on a quiet instance.
TEST(HostThreads, ParameterSetWhileBlocksRunReadsBackAndIsSaved) {
    void* library = hostlib::Open(VANDREL_PLUGIN_PATH);
    ASSERT_NE(library, nullptr) << dlerror();
    auto main = hostlib::Find<AEffect* (*)(audioMasterCallback)>(library, "VSTPluginMain");
    ASSERT_NE(main, nullptr);
    AEffect* e = main(host2::Callback);
    AEffect* copy = main(host2::Callback);
    ASSERT_TRUE(e && copy);
    host2::Start(e, 44100, hostload::BlockFrames);
    host2::Start(copy, 44100, hostload::BlockFrames);
    const float values[2] = {0.3125f, 0.6875f};
    std::vector<int32_t> exact;
    for (int32_t p = 0; p < e->numParams && exact.size() < 40; ++p) {
        const float before = e->getParameter(e, p);
        bool same = true;
        for (float v : values) {
            e->setParameter(e, p, v);
            same = same && e->getParameter(e, p) == v;
        }
        if (same) exact.push_back(p);
        e->setParameter(e, p, before);
    }
    ASSERT_GE(exact.size(), 10u);

    std::atomic<bool> stop{false};
    std::thread audio([&] {
        std::vector<float> in[2], out[2];
        float* inputs[2];
        float* outputs[2];
        for (int c = 0; c < 2; ++c) {
            in[c].assign(hostload::BlockFrames, 0.25f);
            out[c].assign(hostload::BlockFrames, 0.0f);
            inputs[c] = in[c].data();
            outputs[c] = out[c].data();
        }
        while (!stop)
            e->processReplacing(e, inputs, outputs, hostload::BlockFrames);
    });
    int32_t readFaults = 0, savedFaults = 0;
    for (int32_t round = 0; round < 4; ++round)
        for (size_t k = 0; k < exact.size(); ++k) {
            const int32_t p = exact[k];
            const float v = values[(round + k) % 2];
            e->setParameter(e, p, v);
            if (e->getParameter(e, p) != v) ++readFaults;
            if (k % 8 == 0) {
                std::vector<uint8_t> chunk = host2::Chunk(e);
                host2::Call(copy, effSetChunk, 0, intptr_t(chunk.size()), chunk.data());
                if (copy->getParameter(copy, p) != v) ++savedFaults;
            }
        }
    stop = true;
    audio.join();
    EXPECT_EQ(readFaults, 0);
    EXPECT_EQ(savedFaults, 0);
    host2::Stop(copy);
    host2::Stop(e);
}

} // namespace
