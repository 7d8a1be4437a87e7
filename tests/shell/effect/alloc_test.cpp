// The shell's processing road allocates nothing per block once it has seen the largest block:
// counted with malloc and operator new replaced in this program.

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "gui/ZGlobalWindows.h"
#include "tests/shell/effect/ShellFixture.h"

#include "tests/plugin/CountingAllocator.h"

using namespace shelltest;

namespace {

// A meter that keeps only sums, so that recording never allocates.
class SummingMeter : public ZLevelMeterInterface {
public:
    void SetChannelCount(int32_t) override {}
    void SetTimeBase(double) override {}
    void SetValue(int32_t, double v, int32_t) override { sum += v; }
    void SetBlock(int32_t, const float* x, int32_t) override { sum += x[0]; }
    void Reset() override {}
    void ClearMaximum() override {}
    void EndOfBlock() override { ++ends; }
    void SetGroup(ZMeterGroup*) override {}
    double sum = 0;
    int32_t ends = 0;
};

enum class Shell { Idle, Modulating, Ramping, Metering };

} // namespace

// Runs 64 shells: four kinds of load, eight channel modes, with and without gain compensation.
// Each is first warmed up at the largest size on every mix of replacing and bypass, then plays 40
// blocks with counting on.
TEST(ShellAllocation, BlocksAllocateNothingAfterTheLargest) {
#ifndef VANDREL_COUNT_ALLOCATIONS
    GTEST_SKIP() << "the sanitizer owns the allocator";
#else
    // No size below may exceed this one, or buffers could grow while counting is on.
    const int32_t largest = 2048;
    const int32_t sizes[] = {64, 1000, 2048, 1, 333};
    for (Shell kind : {Shell::Idle, Shell::Modulating, Shell::Ramping, Shell::Metering})
        for (int mode = 0; mode < 8; ++mode)
            for (bool compensation : {false, true}) {
                SCOPED_TRACE(testing::Message() << "shell " << int(kind) << " mode " << mode
                                                << " gain compensation " << compensation);
                EffectSetup setup;
                setup.kind = Kind::Delay;
                setup.latency = 50;
                setup.interpolated = kind == Shell::Ramping;
                ShellRig rig(setup);
                ZAudioEffectPluginToAudioPluginAdapter& s = rig.shell;
                SummingMeter meters[ZMeterGroup::MeterCount];
                int dummy = 0;
                if (kind == Shell::Metering) {
                    // A non-null address is all that is wanted here; dummy is not a real ZWindows,
                    // so nothing run in this test may read through the pointer.
                    ZGlobalWindows = reinterpret_cast<ZWindows*>(&dummy);
                    s.meterGroup.invalidator.Attach(&dummy);
                    for (int k = 0; k < ZMeterGroup::MeterCount; ++k)
                        s.meterGroup.meters[k] = &meters[k];
                }
                if (kind == Shell::Modulating) {
                    s.modulators[0].enabled = true;
                    s.multiParameters[3].inTransition = true;
                }
                s.requestedChannelMode = mode;
                s.gainCompensationRequested = compensation;
                // The rig's constructor has already prepared the shell once; this second call
                // comes after the mode, compensation and load are set, and before the warm-up.
                s.InitProcessing();
                for (bool replacing : {true, false}) {
                    // The first parameter change queues its editor update once.
                    if (kind == Shell::Ramping) s.SetParameter(0, replacing ? 1.0 : 0.0, false);
                    // This also sizes the rig's own vectors, which Run grows only when they are
                    // shorter than n, so later calls of Run add no allocations of their own.
                    rig.Run(largest, replacing);
                    s.bypass = true;
                    rig.Run(largest, replacing);
                    s.bypass = false;
                }

                allocations = 0;
                counting = true;
                // The ramping warm-up ended by setting 0.0, so the first counted block sets 1.0
                // and each call after that is a real change.
                double level = 0.0;
                for (int round = 0; round < 2; ++round)
                    for (bool bypass : {false, true})
                        for (bool replacing : {true, false})
                            for (int32_t n : sizes) {
                                s.bypass = bypass;
                                // A changed interpolated parameter ramps over every long block.
                                if (kind == Shell::Ramping) s.SetParameter(0, level = 1.0 - level, false);
                                rig.Run(n, replacing);
                            }
                // Counting stops before the checks, as GoogleTest may allocate.
                counting = false;
                EXPECT_EQ(allocations.load(), 0);
                // Only 44 blocks have run, 4 of warm-up and 40 counted, so more than 100 calls
                // means blocks were split and the modulator ran for the pieces.
                if (kind == Shell::Modulating) EXPECT_GT(s.modulators[0].processCalls, 100);
                if (kind == Shell::Metering) EXPECT_GT(meters[ZMeterGroup::Output].ends, 0);
                // meters and dummy are declared after rig and die before it, so the shell must let
                // go of them here.
                s.meterGroup.Detach();
                ZGlobalWindows = nullptr;
            }
#endif
}

TEST(ShellAllocation, BusyStateLockGivesASilentBlockWithoutAllocating) {
#ifndef VANDREL_COUNT_ALLOCATIONS
    GTEST_SKIP() << "the sanitizer owns the allocator";
#else
    ShellRig rig;
    rig.Run(512);
    std::atomic<bool> held{false}, release{false};
    std::thread other([&] {
        rig.shell.GetStateLock().Lock(-1);
        held = true;
        while (!release)
            std::this_thread::yield();
        rig.shell.GetStateLock().Unlock();
    });
    while (!held)
        std::this_thread::yield();
    // Neither the 0.5 going in nor the 0.75 already in the outputs is 0, so zeros afterwards must
    // have been written by the block.
    for (int c = 0; c < 2; ++c) {
        rig.in[c].assign(512, 0.5f);
        rig.out[c].assign(512, 0.75f);
    }
    // Forgets the warm-up block, so an empty list later shows the effect was not called.
    rig.effect->blocks.clear();
    allocations = 0;
    counting = true;
    rig.Run(512, true);
    counting = false;
    EXPECT_EQ(allocations.load(), 0);
    for (int c = 0; c < 2; ++c)
        for (float v : rig.out[c])
            ASSERT_EQ(v, 0.0f);
    EXPECT_TRUE(rig.effect->blocks.empty());
    release = true;
    other.join();
#endif
}
