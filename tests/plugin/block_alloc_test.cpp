// The block wrapper allocates nothing once it has seen the largest block: counted with malloc and
// operator new replaced.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <thread>
#include <vector>

#include "plugin/ZAudioPlugin.h"

#include "CountingAllocator.h"

namespace {

class HalvingPlugin : public ZAudioPlugin {
public:
    // A latency other than 0 gives the bypass something to delay, so that path is measured with
    // its delay at work.
    int32_t GetProcessingLatency() override { return 100; }
    // Each sample is read before its place is written, so inputs and outputs may be the same
    // buffers.
    void Process(float** inputs, float** outputs, int32_t count) override {
        for (int c = 0; c < effectChannelCount; ++c)
            if (inputs[c] && outputs[c])
                for (int32_t i = 0; i < count; ++i)
                    outputs[c][i] = inputs[c][i] * 0.5f;
    }
};

} // namespace

TEST(BlockWrapperAllocation, BlocksAllocateNothingAfterTheLargest) {
#ifndef VANDREL_COUNT_ALLOCATIONS
    // Without the replaced allocator the counter would stay at 0 and the test would pass without
    // having measured anything.
    GTEST_SKIP() << "the sanitizer owns the allocator";
#else
    const int largest = 1024;
    // Host rate, the short FIR filter (factor 2), the long one (factor 8) and the IIR cascade.
    struct Road {
        int factor;
        bool fft;
    } roads[] = {{1, true}, {2, true}, {8, true}, {2, false}};
    for (const Road& road : roads)
        for (int mode : {0, 6}) {
            const int factor = road.factor;
            SCOPED_TRACE(testing::Message()
                         << "factor " << factor << " fft " << road.fft << " mode " << mode);
            HalvingPlugin p;
            // The preparation below sizes everything from these fields, so they are all set before
            // InitProcessing.
            p.hostChannelsPerBus = p.hostInputChannelsPerBus = p.hostOutputChannelsPerBus = 2;
            for (int i = 0; i < 2; ++i) {
                p.inputChannelNames.Add("In");
                p.outputChannelNames.Add("Out");
            }
            p.requestedChannelMode = mode;
            p.oversamplingFactor = factor;
            p.fftOversamplingFilters = road.fft;
            p.gainCompensationRequested = true;
            p.InitProcessing();
            std::vector<std::vector<float>> in(2, std::vector<float>(largest, 0.1f)), out = in;
            float* inputs[128] = {};
            float* outputs[128] = {};
            auto block = [&](int n, bool replacing, bool inPlace) {
                for (int c = 0; c < 2; ++c) {
                    outputs[c] = out[c].data();
                    inputs[c] = inPlace ? outputs[c] : in[c].data();
                }
                p.ProcessBlock(inputs, outputs, n, replacing);
            };
            // The warm-up: what the wrapper allocates for its largest block happens here, before
            // counting starts.
            block(largest, true, false);
            allocations = 0;
            counting = true;
            for (bool bypass : {false, true}) {
                p.bypass = bypass;
                // The sizes go up to the largest and then down to 17, so a buffer resized to fit
                // each block would be caught.
                for (int n : {1, 64, 1000, largest, 17})
                    for (bool replacing : {true, false})
                        for (bool inPlace : {false, true})
                            block(n, replacing, inPlace);
            }
            // Switched off before the checks, because the test framework may allocate for itself.
            counting = false;
            EXPECT_EQ(allocations.load(), 0);

            // The busy state lock: its silent block allocates nothing either.
            p.bypass = false;
            std::atomic<bool> held{false}, release{false};
            // The thread is started and holds the lock before counting begins, since creating it
            // allocates. While counted it does nothing but yield.
            std::thread other([&] {
                p.GetStateLock().Lock(-1);
                held = true;
                while (!release)
                    std::this_thread::yield();
                p.GetStateLock().Unlock();
            });
            while (!held)
                std::this_thread::yield();
            counting = true;
            // The replacing call writes silence and the accumulating one adds nothing to it, so
            // the first output sample must be exactly 0 at the end.
            block(512, true, false);
            block(512, false, false);
            counting = false;
            release = true;
            other.join();
            EXPECT_EQ(allocations.load(), 0);
            EXPECT_EQ(out[0][0], 0.0f);
        }
#endif
}
