// Oversampling cost: stereo, 512-sample blocks at 44100 Hz, up-sampled, passed through and
// down-sampled, at factors 2, 4, 8 and 16 with the short FIR, the long FIR and the IIR cascade.
// Both FIR lengths run at every factor (the oversampler picks one by the raised rate; the other
// is driven through its own queues at the same rate). "rtf" is processing time over audio time.
//
// OversamplingIIRHeldToSSE2 is the IIR row with the cascade's wavefront held to two sections per
// SSE2 register (four per AVX register otherwise, where the processor has AVX).
//
// ReadMoves replays the moves that the queues' reads make at the same settings (the samples left
// behind shifted down after every read): its rtf over the filter's rtf is their share.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "core/ZCPUFeatures.h"
#include "plugin/ZOversampler.h"

namespace {

constexpr int HostRate = 44100;
constexpr int Block = 512;
constexpr int Channels = 2;

enum Kind { Short = 0, Long = 1, IIR = 2 };

void Prepare(ZOversampler& o, int kind, int factor) {
    o.sampleRate = HostRate;
    o.factor = factor;
    o.fftFilters = kind != IIR;
    o.Configure();
    if (kind != IIR) o.ConfigureFIR(kind == Long);
}

void SetRealTimeFactor(benchmark::State& state) {
    state.counters["rtf"] =
        benchmark::Counter(double(Block) / HostRate,
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_Oversampling(benchmark::State& state) {
    const int kind = int(state.range(0));
    const int factor = int(state.range(1));
    std::unique_ptr<ZOversampler> o[Channels];
    std::vector<float> in[Channels], out[Channels];
    for (int c = 0; c < Channels; ++c) {
        o[c] = std::make_unique<ZOversampler>();
        Prepare(*o[c], kind, factor);
        in[c].resize(Block);
        out[c].resize(Block);
        for (int i = 0; i < Block; ++i)
            in[c][size_t(i)] = float(0.5 * std::sin(0.05 * i + c));
    }
    for (auto _ : state) {
        for (int c = 0; c < Channels; ++c) {
            o[c]->Upsample(in[c].data(), Block);
            std::memcpy(o[c]->GetHighRateOutput(), o[c]->GetHighRateInput(),
                        sizeof(float) * size_t(Block) * factor);
            o[c]->Downsample(out[c].data(), Block, false);
        }
        benchmark::DoNotOptimize(out[0].data());
        benchmark::ClobberMemory();
    }
    SetRealTimeFactor(state);
}

void BM_OversamplingIIRHeldToSSE2(benchmark::State& state) {
    ZCPUFeatures::HoldToSSE2(true);
    BM_Oversampling(state);
    ZCPUFeatures::HoldToSSE2(false);
}

// One read of the queues: n samples taken, rest shifted down.
struct Move {
    int n, rest;
};

// The reads one filter makes in one direction for successive host blocks of n high-rate samples,
// from the state after a reset, by the same bookkeeping as the filter: a block's worth of input
// taken whole, the output read as far as the input came in.
std::vector<std::vector<Move>> SimulateReads(int block, int n, int blocks) {
    std::vector<std::vector<Move>> all;
    int input = 0, output = block;
    for (int b = 0; b < blocks; ++b) {
        std::vector<Move> moves;
        for (int done = 0; done < n;) {
            const int chunk = std::min(n - done, block - input);
            input += chunk;
            if (input == block) {
                moves.push_back({block, 0});
                input = 0;
                output += block;
            }
            moves.push_back({chunk, output - chunk});
            output -= chunk;
            done += chunk;
        }
        all.push_back(moves);
    }
    return all;
}

void BM_ReadMoves(benchmark::State& state) {
    const int kind = int(state.range(0));
    const int factor = int(state.range(1));
    const int block = kind == Long ? 2048 : 512;
    const std::vector<std::vector<Move>> pattern = SimulateReads(block, Block * factor, 64);
    std::vector<float> storage(size_t(2 * block), 0.25f);
    float* p = storage.data();
    size_t at = 0;
    for (auto _ : state) {
        // Two channels, two directions each.
        for (int k = 0; k < 2 * Channels; ++k)
            for (const Move& m : pattern[at])
                std::memmove(p, p + m.n, sizeof(float) * size_t(m.rest));
        at = (at + 1) % pattern.size();
        benchmark::ClobberMemory();
    }
    SetRealTimeFactor(state);
}

void Arguments(benchmark::internal::Benchmark* b, bool withIIR) {
    b->ArgNames({"filter", "factor"});
    for (int kind : {Short, Long, IIR}) {
        if (kind == IIR && !withIIR) continue;
        for (int factor : {2, 4, 8, 16})
            b->Args({kind, factor});
    }
}

} // namespace

BENCHMARK(BM_Oversampling)->Apply([](benchmark::internal::Benchmark* b) { Arguments(b, true); });
BENCHMARK(BM_OversamplingIIRHeldToSSE2)->ArgNames({"filter", "factor"})->Args({IIR, 2})->Args({IIR, 4});
BENCHMARK(BM_ReadMoves)->Apply([](benchmark::internal::Benchmark* b) { Arguments(b, false); });
