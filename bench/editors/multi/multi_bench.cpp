// The multiparameter editor over the product plug-in with 100 targets on multiparameter 1:
// RefreshTargets (µs) against a plain copy of the 100 target records, with "holdMaxUs" the
// longest a second thread waited for the multiparameter lock while the refreshes ran; and
// sorting 20 banks by one target (µs) against std::sort of the same 20 keys. "ratio" is the
// editor's time over the plain one's.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <thread>
#include <vector>

#include "apps/plugin/entries/ZPluginEntries.h"
#include "editors/multi/ZMultiParameterEditor.h"
#include "gui/ZWindows.h"
#include "shell/effect/ZAudioEffectPluginToAudioPluginAdapter.h"
#include "shell/effect/ZMultiParameter.h"

namespace {

using Clock = std::chrono::steady_clock;
using Row = ZMultiParameter::Row;

double Micros(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double, std::micro>(b - a).count();
}

struct Setup {
    Setup() {
        char path[] = "/tmp/vandrel-bench-XXXXXX";
        if (mkdtemp(path)) setenv("XDG_DATA_HOME", path, 1);
        root = new ZWindows(nullptr, nullptr, nullptr);
        ZGlobalWindows = root;
        made.reset(ZCreateOrvanelPlugin());
        shell = dynamic_cast<ZAudioEffectPluginToAudioPluginAdapter*>(made.get());
        if (!shell) return;
        ZMultiParameter& mp = shell->multiParameters[0];
        // The mode, the bank count and all the rows are set before the editor is constructed, so
        // it opens on the full set of targets.
        mp.mode = ZMultiParameterModeBanks;
        mp.bankCount = 20;
        const int32_t count = shell->GetParameterCount();
        for (int32_t i = 0; i < 100; ++i) {
            Row* row = i == 0 ? mp.rows[0] : new Row();
            row->Bind(i % count, *shell);
            row->parameterEnabled = true;
            // Fills the banks with scattered values from 0 to 28/29. Since 29 is prime, the first
            // 20 banks of a row all differ, so sorting by them has no ties: row 3 starts with
            // 21/29, 5/29, 18/29.
            for (int32_t k = 0; k < Row::BankValueCount; ++k)
                row->bankValues[k] = float(((i * 7 + k * 13) % 29) / 29.0);
            if (i > 0) mp.Add(row);
        }
        editor = std::make_unique<ZMultiParameterEditor>(0, &mp, shell);
    }
    // The editor holds pointers to the multiparameter and the shell, both part of the plug-in, so
    // it has to go before the plug-in, and the plug-in before the window root.
    ~Setup() {
        editor.reset();
        made.reset();
        ZGlobalWindows = nullptr;
        delete root;
    }
    ZWindows* root = nullptr;
    std::unique_ptr<ZAudioPlugin> made;
    ZAudioEffectPluginToAudioPluginAdapter* shell = nullptr;
    std::unique_ptr<ZMultiParameterEditor> editor;
};

Setup& Get() {
    static Setup setup;
    return setup;
}

void BM_RefreshTargets(benchmark::State& state) {
    Setup& s = Get();
    // The editor is made last in Setup, so a null here covers a plug-in that wasn't made as well
    // as one of another type.
    if (!s.editor) {
        state.SkipWithError("the plug-in could not be made");
        return;
    }
    ZMultiParameter& mp = s.shell->multiParameters[0];
    std::atomic<bool> running{true};
    std::atomic<double> holdMax{0};
    // Takes and releases the multiparameter lock without pause; a long pass means that the
    // refreshing thread held it. The guard ends before the clock is read, and only this thread
    // writes holdMax.
    std::thread probe([&] {
        while (running) {
            const auto a = Clock::now();
            { ZSynchronizerGuard guard(ZMultiParameter::TargetLock()); }
            const double waited = Micros(a, Clock::now());
            if (waited > holdMax) holdMax = waited;
            std::this_thread::yield();
        }
    });
    double editorUs = 0, plainUs = 0;
    int64_t n = 0;
    // Holds whole Row objects, so the plain side pays for copying each record through its copy
    // constructor. The space is reserved up front and kept by clear, which leaves reallocation out
    // of the time.
    std::vector<Row> copies;
    copies.reserve(100);
    for (auto _ : state) {
        const auto a = Clock::now();
        s.editor->RefreshTargets();
        const auto b = Clock::now();
        copies.clear();
        for (Row* row : mp.rows)
            copies.push_back(*row);
        benchmark::DoNotOptimize(copies.data());
        const auto c = Clock::now();
        editorUs += Micros(a, b);
        plainUs += Micros(b, c);
        ++n;
    }
    running = false;
    // Joined before holdMax is read and before the locals it refers to go out of scope.
    probe.join();
    state.counters["editorUs"] = editorUs / double(n);
    state.counters["plainCopyUs"] = plainUs / double(n);
    state.counters["ratio"] = plainUs > 0 ? editorUs / plainUs : 0;
    state.counters["holdMaxUs"] = holdMax.load();
}
BENCHMARK(BM_RefreshTargets)->Unit(benchmark::kMicrosecond)->Iterations(200);

void BM_SortBanks(benchmark::State& state) {
    Setup& s = Get();
    if (!s.editor) {
        state.SkipWithError("the plug-in could not be made");
        return;
    }
    ZMultiParameter& mp = s.shell->multiParameters[0];
    double editorUs = 0, plainUs = 0;
    int64_t n = 0;
    bool up = true;
    for (auto _ : state) {
        // Chooses the row whose values order the banks, the same row 3 that the plain sort reads;
        // it is set before the clock starts.
        s.editor->selectedTarget = 3;
        const auto a = Clock::now();
        // The direction flips on every iteration, so the editor is never asked for the order it
        // was asked for just before. The first pass has up = true: SortBanks gets false and the
        // plain sort runs ascending.
        s.editor->SortBanks(!up);
        const auto b = Clock::now();
        // Takes the 20 values in use, matching bankCount, into a copy, so the plain sort leaves
        // the banks alone. Making this copy counts towards the plain time.
        std::vector<float> keys(mp.rows[3]->bankValues, mp.rows[3]->bankValues + 20);
        if (up)
            std::sort(keys.begin(), keys.end());
        else
            std::sort(keys.begin(), keys.end(), std::greater<float>());
        benchmark::DoNotOptimize(keys.data());
        const auto c = Clock::now();
        editorUs += Micros(a, b);
        plainUs += Micros(b, c);
        ++n;
        up = !up;
    }
    state.counters["editorUs"] = editorUs / double(n);
    state.counters["stdSortUs"] = plainUs / double(n);
    state.counters["ratio"] = plainUs > 0 ? editorUs / plainUs : 0;
}
// An even, fixed count gives both directions the same weight, 250 iterations each.
BENCHMARK(BM_SortBanks)->Unit(benchmark::kMicrosecond)->Iterations(500);

} // namespace

BENCHMARK_MAIN();
