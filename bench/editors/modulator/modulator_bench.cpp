// The modulator editor over the product plug-in: building the window (ms) in editor mode 0 with
// all five pages against building as many plain trackers into one grid of a window; and the
// longest a second thread waited for the processing lock (µs) while the window copied and while
// it pasted the modulator, against one plain Store of the modulator into an XML item; and
// refreshing a list of 100 targets (µs) against a plain copy of their names and checks, with the
// longest wait a second thread sees on the modulator lock meanwhile. "ratio"
// is the editor's figure over the plain one's.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <thread>
#include <vector>

#include "apps/plugin/entries/ZPluginEntries.h"
#include "controls/ZTracker.h"
#include "editors/modulator/ZModulatorEditor.h"
#include "gui/ZWindow.h"
#include "gui/ZWindows.h"
#include "gui/layout/ZLayoutGrid.h"
#include "shell/effect/ZAudioEffectPluginToAudioPluginAdapter.h"
#include "values/ZValueNumber.h"

namespace {

using Clock = std::chrono::steady_clock;

double Micros(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double, std::micro>(b - a).count();
}

struct Setup {
    Setup() {
        // mkdtemp writes the new name over the X's, so this has to be a writable array. If it
        // fails, it returns null and the environment stays as it was. The variable is set before
        // the windows and the plug-in exist, so what they look up through it lands in the
        // temporary directory.
        char path[] = "/tmp/vandrel-bench-XXXXXX";
        if (mkdtemp(path)) setenv("XDG_DATA_HOME", path, 1);
        root = new ZWindows(nullptr, nullptr, nullptr);
        ZGlobalWindows = root;
        made.reset(ZCreateOrvanelPlugin());
        // Gives null when no plug-in was made or when it is of another type. The constructor then
        // stops, and each benchmark checks shell and reports an error instead of running.
        shell = dynamic_cast<ZAudioEffectPluginToAudioPluginAdapter*>(made.get());
        if (!shell) return;
        ZLFO& m = shell->modulators[0];
        for (int32_t i = 0; i < 3; ++i) {
            // The modulator already has a first row, so i = 0 reuses it and only the later rows
            // are allocated and added. Each row is bound and enabled before Add, so it joins the
            // list complete.
            ZLFO::Row* row = i == 0 ? m.rows[0] : new ZLFO::Row();
            row->Bind(i, *shell);
            row->parameterEnabled = true;
            if (i > 0) m.Add(row);
        }
        // A long target list on the second modulator.
        ZLFO& many = shell->modulators[1];
        const int32_t count = shell->GetParameterCount();
        for (int32_t i = 0; i < 100; ++i) {
            ZLFO::Row* row = i == 0 ? many.rows[0] : new ZLFO::Row();
            // Wraps around when the plug-in has fewer than 100 parameters: with 40 of them, row 45
            // is bound to parameter 5. It needs at least one parameter, as the remainder by 0 is
            // undefined.
            row->Bind(i % count, *shell);
            row->parameterEnabled = true;
            if (i > 0) many.Add(row);
        }
    }
    // The plug-in goes first, while the window root it was created under still exists; then the
    // global pointer is cleared, so it never points at the deleted root.
    ~Setup() {
        made.reset();
        ZGlobalWindows = nullptr;
        delete root;
    }
    ZWindows* root = nullptr;
    std::unique_ptr<ZAudioPlugin> made;
    ZAudioEffectPluginToAudioPluginAdapter* shell = nullptr;
};

// Built on the first call and shared by all benchmarks of the program, so what one of them changes
// in the plug-in is what the next one finds.
Setup& Get() {
    static Setup setup;
    return setup;
}

void BM_BuildWindow(benchmark::State& state) {
    Setup& s = Get();
    if (!s.shell) {
        state.SkipWithError("the plug-in could not be made");
        return;
    }
    s.shell->defaultEditorMode = 0;
    double editorMs = 0, plainMs = 0;
    int64_t n = 0;
    size_t controls = 0;
    // One value for each plain tracker to bind to, which is why the loop below stops at 256 even
    // if the editor has more value controls.
    double values[256] = {};
    for (auto _ : state) {
        const auto a = Clock::now();
        auto* editor = new ZModulatorEditor(0, &s.shell->modulators[0], s.shell);
        const auto b = Clock::now();
        // Read before the editor is deleted; it sets how many trackers the plain window gets.
        // Deleting either window falls outside the timed spans a to b and c to d.
        controls = editor->valueControls.size();
        delete editor;
        const auto c = Clock::now();
        auto* plain = new ZWindow(nullptr, ZString("Plain"), ZString("Plain"));
        // The grid and the trackers are created with the window as their parent, and only the
        // window is deleted here.
        new ZLayoutGrid(plain, 2, 0);
        for (size_t i = 0; i < controls && i < 256; ++i) {
            auto* tracker = new ZTracker(
                plain, ZString("T"),
                new ZValueNumber<double, double, 0, 0>(ZBoundValue<double>(&values[i]), 0, 1), true);
            plain->AddLabeledControl(ZString("Value"), tracker);
        }
        const auto d = Clock::now();
        delete plain;
        editorMs += Micros(a, b) / 1000;
        plainMs += Micros(c, d) / 1000;
        ++n;
    }
    state.counters["editorMs"] = editorMs / double(n);
    state.counters["plainTrackersMs"] = plainMs / double(n);
    state.counters["valueControls"] = double(controls);
    state.counters["ratio"] = plainMs > 0 ? editorMs / plainMs : 0;
}
BENCHMARK(BM_BuildWindow)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_CopyAndPasteLockHold(benchmark::State& state) {
    Setup& s = Get();
    if (!s.shell) {
        state.SkipWithError("the plug-in could not be made");
        return;
    }
    ZLFO& m = s.shell->modulators[0];
    ZModulatorEditor editor(0, &m, s.shell);
    std::atomic<bool> running{true};
    std::atomic<int32_t> phase{0}; // 1 copying, 2 pasting
    std::atomic<double> holdMax[3] = {0, 0, 0};
    // The probe takes the processing lock and releases it at once, over and over; the time this
    // takes shows how long the other thread kept it out. The inner braces end the guard before the
    // clock is read, so the lock isn't held during the bookkeeping.
    std::thread probe([&] {
        while (running) {
            // The phase is read before waiting, so a wait that begins during the copy counts as
            // copying even if it ends during the paste. Waits that begin in phase 0 are left out,
            // so entry 0 of holdMax stays 0.
            const int32_t p = phase;
            const auto a = Clock::now();
            { ZSynchronizerGuard guard(s.shell->GetProcessingLock(), -1); }
            const double waited = Micros(a, Clock::now());
            // Compare and store are two separate steps, which is enough because the probe is the
            // only thread that writes holdMax.
            if (p > 0 && waited > holdMax[p]) holdMax[p] = waited;
            std::this_thread::yield();
        }
    });
    double storeUs = 0;
    int64_t n = 0;
    for (auto _ : state) {
        phase = 1;
        editor.OnCopy();
        phase = 2;
        editor.OnPaste();
        // Back to 0 before the plain Store, so that waits beginning during it aren't charged to
        // the editor.
        phase = 0;
        const auto a = Clock::now();
        ZXmlItem item;
        item.SetName(ZString("Modulator"));
        {
            ZSynchronizerGuard guard(ZLFO::TargetLock);
            // The plain Store runs under the modulator lock, and its time includes making the item
            // and taking that lock.
            m.Store(ZStoreArchive(ZStoreArchive::Save, &item), true);
        }
        storeUs += Micros(a, Clock::now());
        ++n;
    }
    // The probe uses these locals by reference, so it has to be stopped and joined before the
    // function returns; after the join the maxima are final as well.
    running = false;
    probe.join();
    const double plain = storeUs / double(n);
    state.counters["copyHoldMaxUs"] = holdMax[1].load();
    state.counters["pasteHoldMaxUs"] = holdMax[2].load();
    state.counters["plainStoreUs"] = plain;
    // The longest wait is set against the mean Store: a 300 µs wait and a mean of 100 µs give 3.
    state.counters["copyRatio"] = plain > 0 ? holdMax[1].load() / plain : 0;
    state.counters["pasteRatio"] = plain > 0 ? holdMax[2].load() / plain : 0;
}
BENCHMARK(BM_CopyAndPasteLockHold)->Unit(benchmark::kMicrosecond)->Iterations(200);

void BM_RefreshParameterList(benchmark::State& state) {
    Setup& s = Get();
    if (!s.shell) {
        state.SkipWithError("the plug-in could not be made");
        return;
    }
    ZLFO& m = s.shell->modulators[1];
    ZModulatorEditor editor(1, &m, s.shell);
    std::atomic<bool> running{true};
    std::atomic<double> holdMax{0};
    // The probe runs through the whole loop, so its maximum is the longest wait over all 200
    // iterations, not an average.
    std::thread probe([&] {
        while (running) {
            const auto a = Clock::now();
            { ZSynchronizerGuard guard(ZLFO::TargetLock); }
            const double waited = Micros(a, Clock::now());
            if (waited > holdMax) holdMax = waited;
            std::this_thread::yield();
        }
    });
    struct Entry {
        ZString name;
        bool enabled;
    };
    std::vector<Entry> copies;
    // Room for the 100 rows is made once; clear keeps it, so the plain copy never has to grow the
    // vector while timed.
    copies.reserve(100);
    double editorUs = 0, plainUs = 0;
    int64_t n = 0;
    for (auto _ : state) {
        const auto a = Clock::now();
        editor.RefreshParameterList(true);
        const auto b = Clock::now();
        copies.clear();
        for (ZLFO::Row* row : m.rows)
            copies.push_back({row->parameterName, row->parameterEnabled});
        benchmark::DoNotOptimize(copies.data());
        const auto c = Clock::now();
        editorUs += Micros(a, b);
        plainUs += Micros(b, c);
        ++n;
    }
    running = false;
    probe.join();
    state.counters["editorUs"] = editorUs / double(n);
    state.counters["plainCopyUs"] = plainUs / double(n);
    state.counters["ratio"] = plainUs > 0 ? editorUs / plainUs : 0;
    state.counters["lockWaitMaxUs"] = holdMax.load();
}
BENCHMARK(BM_RefreshParameterList)->Unit(benchmark::kMicrosecond)->Iterations(200);

} // namespace

// Expands to main, so only one file with this line can be linked into a program.
BENCHMARK_MAIN();
