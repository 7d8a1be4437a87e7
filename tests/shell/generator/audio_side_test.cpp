// The harmonics generation as the audio side runs it at the start of a block allocates nothing
// once the generator is made and has rendered once: with and without a sample, when the analysis
// is read from its cache and when a moved position analyses again, and its outcome text is still
// the one the window shows.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>

#include "shell/ZSignalGenerator.h"
#include "tests/shell/generator/GeneratorTestSupport.h"

// The allocations are counted where every allocation of the system ends: the C library's
// malloc family (operator new and the texts' own blocks both use it). The sanitizers replace that
// family themselves, so their builds leave it alone and skip the test.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define VANDREL_COUNTS_ALLOCATIONS 0
#else
#define VANDREL_COUNTS_ALLOCATIONS 1
#endif

namespace {

thread_local bool counting = false;
std::atomic<int32_t> allocations{0};

} // namespace

#if VANDREL_COUNTS_ALLOCATIONS
extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* p, size_t size);
void __libc_free(void* p);

void* malloc(size_t size) {
    if (counting) allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_malloc(size);
}
void* calloc(size_t count, size_t size) {
    if (counting) allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_calloc(count, size);
}
void* realloc(void* p, size_t size) {
    if (counting) allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_realloc(p, size);
}
void free(void* p) {
    __libc_free(p);
}
}
#endif

namespace {

using generatortest::Str;

// The allocations made by one call on this thread.
template <class F>
int32_t AllocationsOf(F&& call) {
    allocations = 0;
    counting = true;
    call();
    counting = false;
    return allocations.load();
}

} // namespace

TEST(HarmonicsAudioSide, GeneratingAllocatesNothing) {
    if (!VANDREL_COUNTS_ALLOCATIONS) GTEST_SKIP() << "the sanitizer owns malloc in this build";
    // The counter sees a text being made.
    EXPECT_GT(AllocationsOf([] { EXPECT_FALSE(ZString::FromInt64(123456789).IsEmpty()); }), 0);
    ZSignalGenerator g;
    g.mode = ZSignalGenerator::Harmonics;
    g.harmonics.SampleRatio = 0.5;
    g.GenerateHarmonics(); // no sample yet
    g.UpdateWaveTable();
    EXPECT_EQ(AllocationsOf([&] { g.GenerateHarmonics(); }), 0) << "without a sample";
    EXPECT_EQ(Str(g.GetStatusMessage()), "Sample not loaded or too short.");

    g.SetAnalysedSample(generatortest::LoadFixture("tone220.wav"));
    g.GenerateHarmonics();
    const struct {
        double position;
        const char* what;
    } cases[] = {
        // The fixture's 17640 frames start every position from 0.08 on at frame 1256.
        {0.2, "from the cache"},
        {0.01, "a moved position"},
        {0.01, "the cache again"},
        {0.05, "another position"},
    };
    for (const auto& c : cases) {
        g.harmonics.SamplePosition = c.position;
        g.harmonics.Harmonicity = c.position;
        EXPECT_EQ(AllocationsOf([&] { g.GenerateHarmonics(); }), 0) << c.what;
        EXPECT_EQ(Str(g.GetStatusMessage()).rfind("Sample analyzed successfuly.\nDetected pitch ", 0), 0u)
            << c.what;
    }
    // A block that applies host-parameter writes regenerates and renders without allocating.
    g.waveTableToRebuild = true;
    g.harmonicsToRegenerate = true;
    EXPECT_EQ(AllocationsOf([&] { EXPECT_TRUE(g.ApplyPendingChanges()); }), 0);

    // The period the window shows is one channel of 8192 frames at the sample's rate.
    ZAudioSample period;
    g.GetPeriodSample(period);
    EXPECT_EQ(period.GetChannelCount(), 1);
    EXPECT_EQ(period.GetFrameCount(), ZSignalGenerator::TableSize);
    EXPECT_EQ(period.GetSampleRate(), g.GetAnalysedSample()->GetSampleRate());
    ZSignalGenerator fresh;
    fresh.GetPeriodSample(period);
    EXPECT_EQ(period.GetFrameCount(), 0) << "empty before the first analysis";
}
