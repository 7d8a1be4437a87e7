// Float block operations, SSE path against the plain loops.

#include <vector>

#include <benchmark/benchmark.h>

#include "core/ZCPUFeatures.h"
#include "core/ZVector.h"

namespace {

// The 4 spare floats leave room for shifted starts: reading n floats from a + 3 ends at index n +
// 2.
struct Buffers {
    explicit Buffers(int n) : a(n + 4, 0.5f), b(n + 4, 1.25f), d(n + 4, 0.75f) {}
    std::vector<float> a, b, d;
};

// Takes the length from range(0) and the path from range(1). The forced-path setting outlives the
// call, so the previous value is put back after the loop. streams is the number of float arrays
// read or written per element: Mul reads two and writes one, so n = 256 counts 256 * 3 * 4 = 3072
// bytes.
template <class F>
void RunBlock(benchmark::State& state, int streams, F f) {
    const int n = int(state.range(0));
    const bool plain = state.range(1) != 0;
    const bool was = ZCPUFeatures::PlainPathsForced();
    ZCPUFeatures::ForcePlainPaths(plain);
    Buffers buf(n);
    for (auto _ : state) {
        f(buf, n);
        // Makes the compiler treat the written blocks as observed, so the work cannot be dropped.
        benchmark::ClobberMemory();
    }
    ZCPUFeatures::ForcePlainPaths(was);
    state.SetBytesProcessed(int64_t(state.iterations()) * n * streams * int64_t(sizeof(float)));
    state.SetLabel(plain ? "plain" : "sse");
}

void Sizes(benchmark::internal::Benchmark* b) {
    for (int n : {32, 256, 4096})
        for (int plain : {0, 1})
            b->Args({n, plain});
}

} // namespace

static void BM_MulC(benchmark::State& s) {
    // MulC works in place, so a factor of 1 keeps d at 0.75 however many rounds run; another
    // factor would drive it towards zero or infinity.
    RunBlock(s, 2, [](Buffers& b, int n) { ZVector::MulC(b.d.data(), n, 1.0f); });
}
static void BM_Mul(benchmark::State& s) {
    RunBlock(s, 3, [](Buffers& b, int n) { ZVector::Mul(b.d.data(), b.a.data(), b.b.data(), n); });
}
static void BM_MulCTo(benchmark::State& s) {
    RunBlock(s, 2, [](Buffers& b, int n) { ZVector::MulCTo(b.d.data(), b.a.data(), n, 0.5f); });
}
static void BM_AddProductC(benchmark::State& s) {
    // The zero factor keeps the accumulating d from growing over the rounds.
    RunBlock(s, 3, [](Buffers& b, int n) { ZVector::AddProductC(b.d.data(), b.a.data(), n, 0.0f); });
}
static void BM_Sum(benchmark::State& s) {
    RunBlock(s, 1, [](Buffers& b, int n) { benchmark::DoNotOptimize(ZVector::Sum(b.a.data(), n)); });
}
static void BM_MaxAbs(benchmark::State& s) {
    RunBlock(s, 1, [](Buffers& b, int n) { benchmark::DoNotOptimize(ZVector::MaxAbs(b.a.data(), n)); });
}
static void BM_Clamp(benchmark::State& s) {
    RunBlock(s, 2, [](Buffers& b, int n) { ZVector::Clamp(b.d.data(), n, -1.0f, 1.0f); });
}
// Unaligned start: one float past the boundary.
static void BM_MulCToUnaligned(benchmark::State& s) {
    // With both blocks starting on a 16-byte boundary, offsets of 1 and 3 floats mean that source
    // and target are never aligned at the same element.
    RunBlock(s, 2, [](Buffers& b, int n) { ZVector::MulCTo(b.d.data() + 1, b.a.data() + 3, n, 0.5f); });
}
BENCHMARK(BM_MulC)->Apply(Sizes);
BENCHMARK(BM_Mul)->Apply(Sizes);
BENCHMARK(BM_MulCTo)->Apply(Sizes);
BENCHMARK(BM_MulCToUnaligned)->Apply(Sizes);
BENCHMARK(BM_AddProductC)->Apply(Sizes);
BENCHMARK(BM_Sum)->Apply(Sizes);
BENCHMARK(BM_MaxAbs)->Apply(Sizes);
BENCHMARK(BM_Clamp)->Apply(Sizes);
