// The block operations of the gain compensation, the delay line and the oversampler allocate
// nothing once they have seen the largest block: counted with malloc and operator new replaced.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include "equalizer/filters/ZAudioDelay.h"
#include "plugin/ZGainCompensation.h"
#include "plugin/ZOversampler.h"

#include "CountingAllocator.h"

TEST(GainCompensationAllocation, BlocksAllocateNothingAfterTheLargest) {
#ifndef VANDREL_COUNT_ALLOCATIONS
    GTEST_SKIP() << "the sanitizer owns the allocator";
#else
    const int largest = 1024;
    std::vector<std::vector<float>> in(2, std::vector<float>(largest, 0.1f)), out = in;
    float* ip[2] = {in[0].data(), in[1].data()};
    float* op[2] = {out[0].data(), out[1].data()};

    ZGainCompensation gc;
    // The delays are set before the first block, so their buffers belong to the preparation.
    gc.SetDelay(300);
    gc.Initialize(44100, 2);
    ZAudioDelayT<float> delay;
    delay.SetLength(100);
    int32_t factor = 4;
    bool fft = true;
    int32_t rate = 44100;
    ZLock lock;
    ZOversamplerSlots slots(factor, fft, rate, lock);
    ZOversampler* o = slots.GetOversampler(0, true);

    // One block through every operation, with the input measured and then fixed, so both ways into
    // ProcessOutput are counted.
    auto block = [&](int n) {
        gc.AnalyseInput(ip, n, 2);
        gc.ProcessOutput(op, n, 2);
        gc.SetFixedInputLevel();
        gc.ProcessOutput(op, n, 2);
        delay.Process(ip[0], op[0], n);
        // Asking again with unchanged settings belongs to each block and must not build a new
        // oversampler.
        slots.GetOversampler(0, true);
        o->Upsample(ip[0], n);
        o->Downsample(op[0], n, true);
        slots.GetTotalLatency(100);
    };
    // This run may allocate: it brings all buffers to 1024 samples before counting starts.
    block(largest);
    counting = true;
    // Sizes go up and down and back to the largest, so a buffer that were sized anew on any change
    // would be caught.
    for (int n : {1, 64, 1000, largest, 17})
        block(n);
    counting = false;
    EXPECT_EQ(allocations.load(), 0);
#endif
}
