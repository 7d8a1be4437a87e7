// Blowfish and RSA-512 stream coding, and RSA-512 key generation with a fixed seed.

#include <benchmark/benchmark.h>

#include <vector>

#include "io/ZBlowfishStream.h"
#include "io/ZMemoryStream.h"
#include "io/ZRSAStream.h"

namespace {

// A stream that drops what it gets, so the figures are the cipher's alone.
class NullStream : public ZStream {
public:
    void Write(const void*, int32_t) override {}
};

void BlowfishEncode(benchmark::State& state) {
    std::vector<uint8_t> data(1 << 20, 0x5A);
    NullStream sink;
    // One cipher serves all rounds and its key is set once, so key set-up is outside this figure,
    // unlike in BlowfishDecode.
    ZBlowfishStream cipher(sink);
    cipher.SetKeyText(ZString("benchmark key"));
    for (auto _ : state)
        cipher.Write(data.data(), int32_t(data.size()));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(data.size()));
}
BENCHMARK(BlowfishEncode)->Unit(benchmark::kMillisecond);

void BlowfishDecode(benchmark::State& state) {
    std::vector<uint8_t> data(1 << 20, 0x5A);
    ZMemoryStream coded;
    {
        // The inner block closes and destroys the encoding cipher before the first round reads the
        // coded bytes.
        ZBlowfishStream cipher(coded);
        cipher.SetKeyText(ZString("benchmark key"));
        cipher.Write(data.data(), int32_t(data.size()));
        cipher.Close();
    }
    for (auto _ : state) {
        coded.Seek(0, ZStream::FromStart);
        // A new cipher over the rewound stream makes each round decode the same bytes from the
        // start; setting the key is therefore timed too.
        ZBlowfishStream cipher(coded);
        cipher.SetKeyText(ZString("benchmark key"));
        int32_t n = cipher.Read(data.data(), int32_t(data.size()));
        benchmark::DoNotOptimize(n);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(data.size()));
}
BENCHMARK(BlowfishDecode)->Unit(benchmark::kMillisecond);

ZRSAStream& Keys() {
    // Declared before keys, which is constructed on it; statics are destroyed in reverse order, so
    // the sink outlives the keys.
    static ZMemoryStream sink;
    static ZRSAStream keys(sink, 512);
    static bool made = false;
    // The pair is generated on the first call and shared by the encode and decode benchmarks. The
    // fixed seed repeats the same key from run to run.
    if (!made) {
        keys.SetRandomSeed(2024);
        keys.GenerateKeys(false);
        made = true;
    }
    return keys;
}

void RSA512Encode(benchmark::State& state) {
    ZRSAStream& keys = Keys();
    std::vector<uint8_t> data(32 * 256, 0x33);
    NullStream sink;
    ZRSAStream cipher(sink, 512);
    ZMemoryStream key;
    // Copies the key to the working cipher through a memory stream. The flag given to WriteKey and
    // ReadKey must match, and the stream must be rewound in between.
    keys.WriteKey(key, false);
    key.Seek(0, ZStream::FromStart);
    cipher.ReadKey(key, false);
    for (auto _ : state)
        cipher.Write(data.data(), int32_t(data.size()));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(data.size()));
}
BENCHMARK(RSA512Encode)->Unit(benchmark::kMillisecond);

void RSA512Decode(benchmark::State& state) {
    ZRSAStream& keys = Keys();
    std::vector<uint8_t> data(32 * 64, 0x33);
    ZMemoryStream coded;
    {
        ZRSAStream cipher(coded, 512);
        ZMemoryStream key;
        keys.WriteKey(key, false);
        key.Seek(0, ZStream::FromStart);
        cipher.ReadKey(key, false);
        cipher.Write(data.data(), int32_t(data.size()));
        cipher.Close();
    }
    ZMemoryStream privateKey;
    // Written once with the flag true; the loop rewinds and reads it again each round, so loading
    // the key is part of the decode time.
    keys.WriteKey(privateKey, true);
    for (auto _ : state) {
        coded.Seek(0, ZStream::FromStart);
        privateKey.Seek(0, ZStream::FromStart);
        ZRSAStream cipher(coded, 512);
        cipher.ReadKey(privateKey, true);
        int32_t n = cipher.Read(data.data(), int32_t(data.size()));
        benchmark::DoNotOptimize(n);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(data.size()));
}
BENCHMARK(RSA512Decode)->Unit(benchmark::kMillisecond);

void RSA512KeyGeneration(benchmark::State& state) {
    NullStream sink;
    for (auto _ : state) {
        ZRSAStream keys(sink, 512);
        // The same seed each round repeats the same search for primes, whose length would
        // otherwise vary from key to key.
        keys.SetRandomSeed(2024);
        keys.GenerateKeys(false);
        benchmark::DoNotOptimize(keys.GetModulus().GetWords());
    }
}
BENCHMARK(RSA512KeyGeneration)->Unit(benchmark::kMillisecond);

} // namespace
