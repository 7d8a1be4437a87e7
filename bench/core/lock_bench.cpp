// Lock costs: the reader/writer lock uncontended and nested, and a writer's latency against four
// busy readers.

#include <atomic>
#include <thread>
#include <vector>

#include <benchmark/benchmark.h>

#include "core/ZERWLock.h"
#include "core/ZLock.h"

static void BM_ZLock_LockUnlock(benchmark::State& state) {
    ZLock lock;
    for (auto _ : state) {
        lock.Lock(-1);
        lock.Unlock();
    }
}
BENCHMARK(BM_ZLock_LockUnlock);

static void BM_ZERWLock_Uncontended(benchmark::State& state) {
    ZERWLock lock;
    const uint32_t mode = uint32_t(state.range(0));
    for (auto _ : state) {
        lock.Acquire(mode);
        lock.Release(mode | ZSynchronizationObject::NoYield);
    }
    state.SetLabel(mode ? "write" : "read");
}
BENCHMARK(BM_ZERWLock_Uncontended)->Arg(0)->Arg(1);

// The freeing release yields, as every window operation's last release does.
static void BM_ZERWLock_UncontendedYielding(benchmark::State& state) {
    ZERWLock lock;
    for (auto _ : state) {
        lock.Acquire(0);
        lock.Release(0);
    }
}
BENCHMARK(BM_ZERWLock_UncontendedYielding);

// A re-entrant acquire while the thread already holds the lock (the common case of controls).
static void BM_ZERWLock_Nested(benchmark::State& state) {
    ZERWLock lock;
    const uint32_t mode = uint32_t(state.range(0));
    lock.Acquire(1);
    for (auto _ : state) {
        lock.Acquire(mode);
        lock.Release(mode);
    }
    lock.Release(1);
    state.SetLabel(mode ? "write in write" : "read in write");
}
BENCHMARK(BM_ZERWLock_Nested)->Arg(0)->Arg(1);

// Time from a writer's request to its admission while four threads keep taking reads.
static void BM_ZERWLock_WriterLatencyFourReaders(benchmark::State& state) {
    ZERWLock lock;
    std::atomic<bool> stop{false};
    std::vector<std::thread> readers;
    for (int i = 0; i < 4; ++i)
        readers.emplace_back([&] {
            while (!stop.load(std::memory_order_relaxed)) {
                lock.Acquire(0);
                benchmark::DoNotOptimize(lock.GetThreadReadHolds());
                lock.Release(0);
            }
        });
    for (auto _ : state) {
        lock.Acquire(1);
        lock.Release(1);
    }
    stop = true;
    for (std::thread& t : readers)
        t.join();
}
BENCHMARK(BM_ZERWLock_WriterLatencyFourReaders)->UseRealTime();
