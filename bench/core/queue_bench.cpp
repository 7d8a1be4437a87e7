// The float queue as a delay: 2048 samples of prefill, then 256-sample blocks through it.

#include <vector>

#include <benchmark/benchmark.h>

#include "core/ZArrayQueue.h"

static void BM_ZArrayQueue_DelayBlocks(benchmark::State& state) {
    const int block = int(state.range(0));
    ZArrayQueue<float> q;
    q.AppendFill(0.0f, 2048);
    std::vector<float> in(block, 0.25f), out(block);
    for (auto _ : state) {
        q.Append(in.data(), block);
        q.Read(out.data(), block);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * block * int64_t(sizeof(float)));
    state.counters["storage"] = q.GetStorageCapacity();
}
BENCHMARK(BM_ZArrayQueue_DelayBlocks)->Arg(256)->Arg(64);
