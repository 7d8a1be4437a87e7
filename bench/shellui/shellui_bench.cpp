// MIDI learn in the MIDI settings window: 10,000 controller messages of one block reach the shell
// with two rows learning; the learn events they post are delivered on the GUI thread. Against the
// same number of posted events whose handler does nothing.

#include <benchmark/benchmark.h>

#include "core/ZEvent.h"
#include "core/ZEventTarget.h"
#include "core/ZFormat.h"
#include "gui/ZWindows.h"
#include "shell/effect/ZAudioEffectPluginToAudioPluginAdapter.h"
#include "shellui/controllers/ZControllerEditor.h"
#include "tests/gui/support/TestStyle.h"

namespace {

constexpr int32_t Messages = 10000;

struct Root {
    Root() : windows(nullptr, &style, nullptr) { ZGlobalWindows = &windows; }
    ~Root() { ZGlobalWindows = nullptr; }
    TestStyle style;
    ZWindows windows;
};

void LearnEventsOfABlock(benchmark::State& state) {
    Root root;
    ZAudioEffectPluginToAudioPluginAdapter shell;
    ZControllerEditor editor(nullptr, shell, 0);
    editor.controllerLearn[0] = editor.controllerLearn[1] = true;
    for (auto _ : state) {
        state.PauseTiming();
        for (int32_t i = 0; i < Messages; ++i)
            shell.ProcessMIDIController(i, 0, i % 16, i % 128, 0.5);
        state.ResumeTiming();
        ZGlobalEventProcessor.ExecuteEvents();
    }
    benchmark::DoNotOptimize(shell.controllers[0].source);
    state.SetItemsProcessed(state.iterations() * Messages);
}
BENCHMARK(LearnEventsOfABlock)->Unit(benchmark::kMicrosecond);

struct Idle : ZEventTarget {
    void On(ZOnItemParams<ZIntPair>*) {}
};

void EventsWithAnIdleHandler(benchmark::State& state) {
    Root root;
    ZEvent<ZOnItemParams<ZIntPair>> event;
    Idle idle;
    event.AddHandler(&idle, &Idle::On);
    for (auto _ : state) {
        state.PauseTiming();
        for (int32_t i = 0; i < Messages; ++i) {
            ZOnItemParams<ZIntPair> params;
            params.item.first = i % 16 + 1;
            params.item.second = i % 128;
            event.Post(&ZGlobalEventProcessor, params);
        }
        state.ResumeTiming();
        ZGlobalEventProcessor.ExecuteEvents();
    }
    state.SetItemsProcessed(state.iterations() * Messages);
}
BENCHMARK(EventsWithAnIdleHandler)->Unit(benchmark::kMicrosecond);

} // namespace
