// After configuration nothing of the analyzer's signal path allocates. Every allocation of the
// process is counted (operator new and, outside the sanitizer builds, the malloc family, which
// the FFT library uses); a measured section must see none.

#include <gtest/gtest.h>

// The replaced operators below pair malloc with free, which the compiler cannot see through.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <memory>
#include <new>
#include <random>
#include <vector>

#include "analyzer/ZAnalyzerT.h"
#include "analyzer/ZButterworthCascade.h"
#include "analyzer/advanced/ZAnalyzerAdvancedT.h"
#include "analyzer/dsp/ZFFTSetup.h"
#include "analyzer/dsp/ZGaussianSmoother.h"

namespace {
// Constant-initialized, so allocations made before main, during the start-up of other globals, are
// counted correctly too. Relaxed order is enough because only the number matters and no other data
// is published through it.
std::atomic<long> gAllocations{0};
void Count() {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
}
} // namespace

// malloc may return null for a size of 0, which must not be taken for a failure, so at least one
// byte is requested. Where malloc is replaced as well, one new counts twice. The tests therefore
// only compare counts with zero.
void* operator new(std::size_t n) {
    Count();
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
// Counted by the operator it calls, so it has no Count of its own.
void* operator new[](std::size_t n) {
    return operator new(n);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
// The sized forms must be replaced along with the plain ones, so that each delete ends in the free
// that matches the malloc above. The size is not needed for that.
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}

#if !defined(__SANITIZE_ADDRESS__)
extern "C" {
// The C library's own entry points. The replacements below have to forward to these, since calling
// malloc from within malloc would recurse without end.
void* __libc_malloc(std::size_t);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);
void* __libc_memalign(std::size_t, std::size_t);
void __libc_free(void*);

void* malloc(std::size_t n) {
    Count();
    return __libc_malloc(n);
}
void* calloc(std::size_t n, std::size_t size) {
    Count();
    return __libc_calloc(n, size);
}
void* realloc(void* p, std::size_t n) {
    Count();
    return __libc_realloc(p, n);
}
// Also serves aligned_alloc and posix_memalign, which call it and so are counted here once.
void* memalign(std::size_t alignment, std::size_t n) {
    Count();
    return __libc_memalign(alignment, n);
}
void* aligned_alloc(std::size_t alignment, std::size_t n) {
    return memalign(alignment, n);
}
// Reports failure through its return value and not through errno, so a null block is turned into
// ENOMEM.
int posix_memalign(void** p, std::size_t alignment, std::size_t n) {
    *p = memalign(alignment, n);
    return *p ? 0 : ENOMEM;
}
// Not counted, as only allocations matter. It is still replaced, so that blocks from the __libc_
// functions go back to the same heap.
void free(void* p) {
    __libc_free(p);
}
}
#endif

namespace {

using Analyzer = ZSpectralAnalyzerT<float, 1024>;

// An analyzer set up for spectra of bins values (Setup sizes the deharmonization scratch).
struct DeharmonizingAnalyzer : Analyzer {
    explicit DeharmonizingAnalyzer(int bins) { Setup(44100.0, 2 * bins, 20000); }
};

// Allocations made by f.
template <class F>
long Allocations(F&& f) {
    // The counter covers the whole process, so an allocation by another thread while f runs is
    // included. Whatever f needs, such as vectors and block sizes, has to be prepared before the
    // call.
    const long before = gAllocations.load();
    f();
    return gAllocations.load() - before;
}

TEST(NoAllocation, CounterSeesAllocations) {
    // Proves that the counter reacts at all. Without this, the zeros expected in the other tests
    // would mean nothing.
    EXPECT_GT(Allocations([] { delete new int(3); }), 0);
#if !defined(__SANITIZE_ADDRESS__)
    // Left out under the address sanitizer, where the malloc family is not replaced and the
    // library's buffers would go unseen.
    ZFFTSpec fft;
    EXPECT_GT(Allocations([&] { fft.Init(1024); }), 0); // the library's aligned buffers
    EXPECT_EQ(Allocations([&] { fft.Init(1024); }), 0); // unchanged size: the plans stay
#endif
}

TEST(NoAllocation, TransformsAndSmoothing) {
    std::vector<float> data(16385, 0.5f), out(16384); // one more for the unaligned start
    for (int n : {1024, 16384}) {
        ZFFTSpec fft;
        fft.Init(n);
        EXPECT_EQ(Allocations([&] {
                      for (int i = 0; i < 10; ++i) {
                          fft.Forward(data.data());
                          fft.Inverse(data.data());
                          fft.Forward(data.data() + 1); // through the plan's own buffer
                          fft.Inverse(data.data() + 1);
                      }
                  }),
                  0)
            << n;
    }
    for (double width : {5.0, 40.0}) {
        ZGaussianSmoother smoother;
        smoother.SetWidth(width);
        // One unmeasured run of each kind lets the smoother size its buffers for this width. The
        // measured calls must then manage with what is there.
        smoother.Smooth(out.data(), data.data(), 1024, true);
        smoother.SmoothMaximum(out.data(), data.data(), 1024);
        EXPECT_EQ(Allocations([&] {
                      for (int i = 0; i < 5; ++i) {
                          smoother.Smooth(out.data(), data.data(), 1024, true);
                          smoother.Smooth(out.data(), data.data(), 1000, true); // same padded length
                          smoother.SmoothMaximum(out.data(), data.data(), 1024);
                      }
                  }),
                  0)
            << width;
    }
}

TEST(NoAllocation, AnalyzerPieces) {
    const double fps = 40;
    std::vector<float> spectrum(2048, -3.0f), result(2048), points(1024);
    std::vector<std::unique_ptr<Analyzer::BlockProcessor>> processors;
    for (int kind = 0; kind < 4; ++kind) {
        // The processors are given the address of fps, not its value. It is declared before them
        // and so outlives them.
        processors.push_back(Analyzer::BlockProcessor::Create(kind));
        processors.back()->Configure(40, 4096, &fps);
    }
    Analyzer::FrequencyMap map;
    map.Configure(4096, 48000, 20, 20000, 1024);
    ZButterworthCascade cascade;
    ZButterworthStates states;
    ZGaussianSmoother smoother;
    smoother.SetWidth(35);
    // Warms the smoother up at the length of 1024 that post.Apply uses inside the measured
    // section.
    smoother.Smooth(points.data(), points.data(), 1024, true);
    double slope = 3, gain = 6;
    int viewType = 1;
    Analyzer::PostProcessor post;
    post.slope = &slope;
    post.gain = &gain;
    post.smoother = &smoother;
    post.viewType = &viewType;

    DeharmonizingAnalyzer analyzer(2048);
    for (int i = 0; i < 2048; ++i)
        spectrum[i] = 1.0f + (i % 5);

    EXPECT_EQ(Allocations([&] {
                  analyzer.Deharmonize(spectrum.data(), 2048, 0.5);
                  for (int i = 0; i < 50; ++i)
                      for (auto& p : processors) {
                          p->Process(spectrum.data(), 2048);
                          p->GetResult(result.data(), 2048);
                      }
                  for (auto& p : processors)
                      p->Reset();
                  map.Map(spectrum.data(), points.data(), true);
                  post.Apply(points.data());
                  // The first run after a reconfiguration creates the section states in place.
                  cascade.Setup(3, 24900, 192000, 4);
                  cascade.Process(states, spectrum.data(), result.data(), 2048);
                  cascade.Setup(3, 1, 4, 4);
                  cascade.Process(states, spectrum.data(), result.data(), 2048);
                  // Dropping the states forces the next Process to make them anew, which must also
                  // happen without the heap.
                  states.Destroy();
                  cascade.Process(states, spectrum.data(), result.data(), 2048);
              }),
              0);
}

// A listener that fetches a spectrum after every frame, as the sonogram does.
struct FetchingListener : Analyzer::Listener {
    // Has to be set before the first frame arrives, because OnSpectrumLine uses it unchecked.
    ZSpectralAnalyzerAdvancedT<float, 1024>* analyzer = nullptr;
    std::vector<float> spectrum = std::vector<float>(1024);
    int lines = 0;
    // Runs inside the measured writes to the first input, so the spectrum is fetched into a vector
    // that was sized beforehand. The line count later proves that frames really came.
    void OnSpectrumLine(Analyzer::Input& input) override {
        analyzer->ComputeSpectrum(input, spectrum.data(), 0, 0.3);
        ++lines;
    }
};

TEST(NoAllocation, FeedingAndFetching) {
    using Advanced = ZSpectralAnalyzerAdvancedT<float, 1024>;
    // A fixed seed repeats the same signal and block sizes on every run, so a failure can be
    // reproduced.
    std::mt19937 random(3);
    std::uniform_real_distribution<float> noise(-0.5f, 0.5f);
    // The upper limit equals the length of signal, so no block reads past its end.
    std::uniform_int_distribution<int> blockSize(1, 4096);
    std::vector<float> signal(4096);
    for (float& v : signal)
        v = noise(random);
    std::vector<float> out(1024);

    for (int n : {1024, 16384})
        for (bool superResolution : {false, true})
            for (double rate : {48000.0, 192000.0}) {
                Advanced a;
                a.Setup(rate, n, 20000);
                Analyzer::InputSettings settings;
                settings.averageTime = 0.5;
                settings.overlapFraction = 0.75;
                settings.superResolution = superResolution;
                settings.logarithmic = true;
                for (bool& enabled : settings.processorEnabled)
                    enabled = true;
                a.ConfigureInput(a.GetInput1(), settings);
                a.ConfigureInput(a.GetInput2(), settings);
                FetchingListener listener;
                listener.analyzer = &a;
                // Only the first input has a listener. The second is polled in the loop below, so
                // both ways of fetching are covered. The listener is declared after the analyzer
                // and is destroyed before it.
                listener.Attach(a.GetInput1());
                std::vector<int> sizes;
                // Drawn ahead of the measurement because push_back allocates. The blocks add up to
                // at least ten seconds: at 48 kHz the loop stops once 480000 samples are reached,
                // after roughly 234 blocks of 2048 samples on average.
                for (long total = 0; total < 10 * static_cast<long>(rate); total += sizes.back())
                    sizes.push_back(blockSize(random));

                // From the first block on: the cascades make their states in place.
                const long allocations = Allocations([&] {
                    for (size_t i = 0; i < sizes.size(); ++i) {
                        // Blocks 15, 31, 47 and so on are silence, so the change between signal
                        // and silence is measured in both directions.
                        if (i % 16 == 15) {
                            a.WriteSilence(a.GetInput1(), sizes[i]);
                            a.WriteSilence(a.GetInput2(), sizes[i]);
                        } else {
                            a.WriteInput(a.GetInput1(), signal.data(), sizes[i]);
                            a.WriteInput(a.GetInput2(), signal.data(), sizes[i]);
                        }
                        // Starts with block 0, so with a size of 16384 the slots are fetched
                        // before enough samples for one transform have been written.
                        if (i % 64 == 0)
                            for (int slot = 0; slot < 4; ++slot)
                                a.ComputeSpectrum(a.GetInput2(), out.data(), slot, 0.5);
                    }
                    // A reset may happen while audio runs, so it belongs to the measured section.
                    a.ResetInput(a.GetInput1());
                });
                EXPECT_EQ(allocations, 0) << n << " " << superResolution << " " << rate;
                // Guards against an empty success, where nothing was allocated because hardly any
                // frame was computed.
                EXPECT_GT(listener.lines, 10);
            }
}

} // namespace
