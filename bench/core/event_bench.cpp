// Posting and running events through a processor, with the allocations a post costs.
//
// The runtime allocator is wrapped to count every malloc, calloc and realloc the program makes.

#include <atomic>
#include <cstdlib>

#include <benchmark/benchmark.h>

#include "core/ZEvent.h"

extern "C" {
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
void __libc_free(void*);
}

namespace {
std::atomic<long> allocations{0};
}

extern "C" void* malloc(size_t n) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_malloc(n);
}
extern "C" void* calloc(size_t n, size_t m) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_calloc(n, m);
}
extern "C" void* realloc(void* p, size_t n) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_realloc(p, n);
}
extern "C" void free(void* p) {
    __libc_free(p);
}

namespace {

class Sink : public ZEventTarget {
public:
    void OnNotify(ZOnNotifyParams*) { ++calls; }
    long calls = 0;
};

// One post and one run of the processor per iteration: every post meets an empty queue.
void BM_PostAndExecute(benchmark::State& state) {
    ZEventProcessor processor;
    ZEvent<ZOnNotifyParams> event;
    Sink sink;
    event.AddHandler(&sink, &Sink::OnNotify);
    long posts = 0;
    long before = allocations.load();
    for (auto _ : state) {
        event.Post(&processor, ZOnNotifyParams());
        processor.ExecuteEvents();
        ++posts;
    }
    long after = allocations.load();
    state.counters["allocs_per_post"] = double(after - before) / double(posts);
}

// range(0) posts, then one run of the processor; the time and allocations are per post.
void BM_PostBurstThenExecute(benchmark::State& state) {
    const int burst = int(state.range(0));
    ZEventProcessor processor;
    ZEvent<ZOnNotifyParams> event;
    Sink sink;
    event.AddHandler(&sink, &Sink::OnNotify);
    long posts = 0;
    long before = allocations.load();
    for (auto _ : state) {
        for (int i = 0; i < burst; ++i)
            event.Post(&processor, ZOnNotifyParams());
        processor.ExecuteEvents();
        posts += burst;
    }
    long after = allocations.load();
    state.SetItemsProcessed(posts);
    state.counters["allocs_per_post"] = double(after - before) / double(posts);
}

} // namespace

BENCHMARK(BM_PostAndExecute);
BENCHMARK(BM_PostBurstThenExecute)->Arg(16)->Arg(256);
