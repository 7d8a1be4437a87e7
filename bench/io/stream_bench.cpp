// Throughput of the digest and compression streams, in bytes per second.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "io/ZMD5Stream.h"
#include "io/ZMemoryStream.h"
#include "io/ZRIPEMDStream.h"
#include "io/ZZLibStream.h"

namespace {

// Text shaped like a state document: tags, attribute names and numbers.
std::vector<uint8_t> DocumentLikeText(size_t size) {
    static const char* kWords[] = {"<band ", "gain=\"", "freq=\"", "\" q=\"", "/>\n", "settings", "\t"};
    std::vector<uint8_t> out;
    // A fixed seed gives the same text on every run, so separate runs measure the same input.
    uint32_t state = 1;
    while (out.size() < size) {
        state = state * 1664525u + 1013904223u;
        // The top four bits (0 to 15) choose a number when below 5, so about 5 pieces in 16 are
        // digits. The first state is 1015568748: its top bits give 3, and (state >> 8) % 20000
        // appends "7065".
        std::string piece =
            (state >> 28) < 5 ? std::to_string((state >> 8) % 20000) : kWords[(state >> 16) % 7];
        out.insert(out.end(), piece.begin(), piece.end());
    }
    // The last piece can overshoot size by up to 7 characters; this cuts the text to the exact
    // length the rates are computed from.
    out.resize(size);
    return out;
}

void BM_MD5(benchmark::State& state) {
    std::vector<uint8_t> data = DocumentLikeText(size_t(state.range(0)));
    ZMD5Stream md5;
    for (auto _ : state) {
        // One object serves the whole loop, so each pass has to start a new digest.
        md5.Reset();
        md5.Write(data.data(), int32_t(data.size()));
        md5.Finish();
        benchmark::DoNotOptimize(md5);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}
BENCHMARK(BM_MD5)->Arg(1 << 20);

void BM_RIPEMD160(benchmark::State& state) {
    std::vector<uint8_t> data = DocumentLikeText(size_t(state.range(0)));
    ZRIPEMDStream ripemd;
    for (auto _ : state) {
        ripemd.Reset();
        ripemd.Write(data.data(), int32_t(data.size()));
        ripemd.Finish();
        benchmark::DoNotOptimize(ripemd);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}
BENCHMARK(BM_RIPEMD160)->Arg(1 << 20);

void BM_ZLibCompressLevel9(benchmark::State& state) {
    std::vector<uint8_t> data = DocumentLikeText(size_t(state.range(0)));
    ZMemoryStream target;
    target.Reserve(int32_t(data.size()));
    for (auto _ : state) {
        // Rewinding makes each pass overwrite the last output; appending would keep growing the
        // target while the clock runs.
        target.Seek(0, ZStream::FromStart);
        // Built inside the loop, so the compressor's setup and teardown count towards the rate.
        ZZLibStream zlib(&target, true, 100);
        zlib.Write(data.data(), int32_t(data.size()));
        zlib.Finish();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}
BENCHMARK(BM_ZLibCompressLevel9)->Arg(1 << 20);

void BM_ZLibDecompress(benchmark::State& state) {
    std::vector<uint8_t> data = DocumentLikeText(size_t(state.range(0)));
    ZMemoryStream packed;
    {
        // Packing happens once, before timing, and the inner scope destroys the compressor before
        // packed is read.
        ZZLibStream zlib(&packed, true, 100);
        zlib.Write(data.data(), int32_t(data.size()));
        zlib.Finish();
    }
    std::vector<uint8_t> out(data.size());
    for (auto _ : state) {
        packed.Seek(0, ZStream::FromStart);
        ZZLibStream zlib(&packed, false);
        benchmark::DoNotOptimize(zlib.Read(out.data(), int32_t(out.size())));
    }
    // Counts unpacked bytes, which keeps this rate comparable with the compression one.
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}
BENCHMARK(BM_ZLibDecompress)->Arg(1 << 20);

} // namespace
