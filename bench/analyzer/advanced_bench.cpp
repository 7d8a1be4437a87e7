// The advanced analyzer's GUI-side costs: UpdateGraphs with all ten graphs shown (four slots on
// both inputs, the comparison and the sonogram) at the heaviest display settings (the audio thread
// meets it only spectrum by spectrum, under an input's lock), and under the processing lock
// ApplySettings with reconfiguration and how long OnCompareCopy holds the lock. The
// block period of 64 samples at 96 kHz (667 us) is the budget the audio thread waits within.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include "analyzer/advanced/ZAnalyzerAdvancedT.h"
#include "core/ZEventTarget.h"

namespace {

using Analyzer = ZSpectralAnalyzerAdvancedT<float, 1024>;

struct Shown {
    Analyzer a;
    std::unique_ptr<Analyzer::CustomGraphEditor> editor;
    explicit Shown(bool superResolution, int fftIndex = 2) {
        for (auto& s : a.slots)
            s.enabled = true;
        a.channelMode = Analyzer::LeftAndRight;
        a.sonogramEnabled = true;
        a.comparison.enabled = true;
        a.superResolution = superResolution;
        a.fftSizeIndex = fftIndex;
        editor.reset(a.CreateGraphEditor(nullptr));
        a.ApplySettings(48000, true);
        std::vector<float> l(48000), r(48000);
        for (int i = 0; i < 48000; ++i) {
            l[size_t(i)] = float(0.5 * std::sin(2 * M_PI * 1000 * i / 48000.0));
            r[size_t(i)] = float(0.3 * std::sin(2 * M_PI * 220 * i / 48000.0));
        }
        float* ch[2] = {l.data(), r.data()};
        a.Feed(ch, 48000, 2);
        std::fill(a.comparisonSpectrum, a.comparisonSpectrum + 1024, 1e-3f);
    }
    ~Shown() {
        a.SetGraphEditor(nullptr);
        editor.reset();
        ZGlobalEventProcessor.ExecuteEvents();
    }
};

// Arguments: smoothness half width (1024 takes the FFT path), deharmonize and maximised smoothing.
void UpdateGraphs(benchmark::State& state) {
    Shown s(true);
    s.a.SetTimeScale(double(state.range(0)) / 1024);
    s.a.deharmonize = state.range(1) ? 0.5 : 0.0;
    s.a.maximizedSmoothing = state.range(1) != 0;
    ZLock lock;
    s.a.SetLock(&lock);
    for (auto _ : state)
        s.a.UpdateGraphs();
    state.counters["ratio_to_667us"] = benchmark::Counter(
        667e-6, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    s.a.SetLock(nullptr);
}
BENCHMARK(UpdateGraphs)->Args({1024, 1})->Args({1, 0})->Unit(benchmark::kMicrosecond);

// Arguments: FFT size index, super resolution, whether each call changes the size (16384 and
// 8192 in turn, so the inputs are sized anew every time).
void ApplySettings(benchmark::State& state) {
    Shown s(state.range(1) != 0, int(state.range(0)));
    int64_t i = 0;
    for (auto _ : state) {
        if (state.range(2)) s.a.fftSizeIndex = (i++ & 1) ? 3 : 4;
        s.a.ApplySettings(48000, true);
    }
    ZGlobalEventProcessor.ExecuteEvents();
}
BENCHMARK(ApplySettings)->Args({4, 0, 0})->Args({4, 0, 1})->Args({4, 1, 0})->Unit(benchmark::kMicrosecond);

// The time OnCompareCopy holds the processing lock (its clipboard copy runs after it).
class TimingLock : public ZSynchronizer {
public:
    int32_t Lock(int32_t timeout) override {
        if (depth++ == 0) start = std::chrono::steady_clock::now();
        return lock.Lock(timeout);
    }
    void Unlock() override {
        if (--depth == 0) held += std::chrono::steady_clock::now() - start;
        lock.Unlock();
    }
    ZLock lock;
    int depth = 0;
    std::chrono::steady_clock::time_point start;
    std::chrono::steady_clock::duration held{};
};

void CompareCopyLockHold(benchmark::State& state) {
    Shown s(true);
    TimingLock lock;
    s.a.SetLock(&lock);
    int64_t copies = 0;
    for (auto _ : state) {
        s.a.OnCompareCopy(0);
        ++copies;
    }
    state.counters["lock_hold_us"] =
        double(std::chrono::duration_cast<std::chrono::nanoseconds>(lock.held).count()) / 1000.0 /
        double(copies);
    s.a.SetLock(nullptr);
}
BENCHMARK(CompareCopyLockHold)->Unit(benchmark::kMicrosecond);

} // namespace
