// Decompressing about 100 MB of bzip2 data through ZBZIPStream in 1 MiB reads, beside libbz2's
// own one-call decompression of the same data in the same run.

#include <benchmark/benchmark.h>
#include <bzlib.h>

#include <chrono>
#include <vector>

#include "bench/installer/BenchData.h"
#include "installer/ZBZIPStream.h"
#include "io/ZMemoryStream.h"

namespace {

constexpr size_t Size = 100 * 1000 * 1000;

const std::vector<char>& Packed() {
    // Compressed once, on the first call, and kept for later runs, so neither making the data nor
    // packing it falls into a timed round.
    static std::vector<char> packed = [] {
        std::string data = benchdata::Mixed(Size, 11);
        // libbz2 asks for room of 1% plus 600 bytes beyond the input for its worst case, here
        // 101,000,600 bytes. The call then overwrites length with the packed size, to which the
        // buffer is cut.
        unsigned int length = unsigned(Size + Size / 100 + 600);
        std::vector<char> out(length);
        BZ2_bzBuffToBuffCompress(out.data(), &length, data.data(), unsigned(Size), 9, 0, 30);
        out.resize(length);
        return out;
    }();
    return packed;
}

void BM_BzipDecompress(benchmark::State& state) {
    const std::vector<char>& packed = Packed();
    std::vector<char> chunk(1 << 20);
    std::vector<char> whole(Size);
    double ours = 0, reference = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        ZMemoryStream source;
        source.Attach(const_cast<char*>(packed.data()), int32_t(packed.size()));
        ZBZIPStream reader(&source, false, 100);
        size_t total = 0;
        // Each read reuses the same 1 MiB chunk, so only the byte count survives; zero or a
        // negative result ends the loop.
        for (int32_t got; (got = reader.Read(chunk.data(), int32_t(chunk.size()))) > 0;)
            total += size_t(got);
        reader.Close();
        auto t1 = std::chrono::steady_clock::now();
        // Set anew in each round, because libbz2 reads it as the capacity of the output and writes
        // back the bytes produced.
        unsigned int length = unsigned(Size);
        BZ2_bzBuffToBuffDecompress(whole.data(), &length, const_cast<char*>(packed.data()),
                                   unsigned(packed.size()), 0, 0);
        auto t2 = std::chrono::steady_clock::now();
        // Compares sizes only, not contents.
        if (total != Size || length != Size) state.SkipWithError("wrong size");
        ours += std::chrono::duration<double>(t1 - t0).count();
        reference += std::chrono::duration<double>(t2 - t1).count();
    }
    const double n = double(state.iterations());
    state.counters["ours_MBps"] = Size / 1e6 / (ours / n);
    state.counters["libbz2_MBps"] = Size / 1e6 / (reference / n);
    // Reference time over stream time: above 1 means the stream was faster.
    state.counters["ratio"] = reference / ours;
}
BENCHMARK(BM_BzipDecompress)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
