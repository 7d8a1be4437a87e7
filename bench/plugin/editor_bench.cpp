// The editor's time in a host's loop and the update road: one pass of the window system with
// nothing pending against an empty poll of the descriptor the host watches, and a parameter
// change queued for the editor from an audio-like thread against a locked append to a vector.
#include <benchmark/benchmark.h>

#include <poll.h>

#include <mutex>
#include <vector>

#include "gui/ZWindows.h"
#include "platform/win32/WindowEmulation.h"
#include "plugin/ZAudioPlugin.h"
#include "plugin/ZEditorEmbedding.h"

namespace {

void PumpPassWithNothingPending(benchmark::State& state) {
    ZWindows root(nullptr, nullptr, nullptr);
    ZGlobalWindows = &root;
    for (auto _ : state)
        ZPumpEditorEvents();
    ZGlobalWindows = nullptr;
}
BENCHMARK(PumpPassWithNothingPending);

void EmptyPollOfTheHostDescriptor(benchmark::State& state) {
    pollfd fd{Win32GetHostLoopDescriptor(), POLLIN, 0};
    for (auto _ : state)
        benchmark::DoNotOptimize(poll(&fd, 1, 0));
}
BENCHMARK(EmptyPollOfTheHostDescriptor);

// Eight adapters changed over and over between two refreshes, as automation does.
void NeedUpdateEditorFromTheAudioThread(benchmark::State& state) {
    ZAudioPlugin plugin;
    ZAudioPlugin::AutomationAdapter adapters[8];
    int64_t n = 0;
    for (auto _ : state) {
        plugin.NeedUpdateEditor(&adapters[n++ & 7]);
        if ((n & 1023) == 0) plugin.OnAutomationUpdateRequest();
    }
}
BENCHMARK(NeedUpdateEditorFromTheAudioThread)->Threads(1);

void LockedPushBack(benchmark::State& state) {
    std::mutex lock;
    std::vector<void*> list;
    ZAudioPlugin::AutomationAdapter adapters[8];
    int64_t n = 0;
    for (auto _ : state) {
        {
            std::lock_guard<std::mutex> guard(lock);
            list.push_back(&adapters[n++ & 7]);
        }
        if ((n & 1023) == 0) list.clear();
    }
}
BENCHMARK(LockedPushBack)->Threads(1);

} // namespace

BENCHMARK_MAIN();
